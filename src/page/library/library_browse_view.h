#pragma once

#include "core/url_encoding.h"

#include <QString>
#include <QVariantMap>

#include <optional>

/// The three layouts of the catalogue, in cycling order, stored by name ("compact", "comfortable", "list").
enum class LibraryLayoutMode { Compact, Comfortable, List };
/// The media-server ownership filter, stored as "none", "owned" or "not_owned".
enum class LibraryNasFilterMode { None, Owned, NotOwned };

/// The layout whose stored name equals the text exactly; none for any other text.
std::optional<LibraryLayoutMode> libraryLayoutModeFromStorage(const QString &text);
QString libraryLayoutModeName(LibraryLayoutMode mode);
/// The trimmed, lower-cased text: "owned", "not_owned", anything else none.
LibraryNasFilterMode libraryNasFilterModeFromStorage(const QString &text);
QString libraryNasFilterModeName(LibraryNasFilterMode mode);

/// What the browse request depends on beyond the view itself.
struct LibraryQueryContext
{
    /// The current local year: the upper year bound is sent only below it.
    int currentYear = 0;
    /// The member's related-site flag: only then are the contribution filters sent.
    bool vintoriumUser = false;
    /// One of the member's media servers uses an access token: only then is the ownership filter sent.
    bool nasFilterAvailable = false;
    /// The owner the opener named (0 when none).
    int pageListOwnerId = 0;
    /// The signed-in member (0 when signed out).
    int currentUserId = 0;
};

/// The applied view of the catalogue browser and its search bar's pending values: every request is built
/// from it. A value type; the page holds one.
struct LibraryBrowseView
{
    static constexpr int firstYear = 1890;

    QString orderby = QStringLiteral("date");
    QString searchOption = QStringLiteral("title");
    QString searchText;
    std::optional<int> personId;
    /// Held upper-case, sent lower-case.
    QString country;
    QString category;
    QString sagaGroup;
    QString sagaGroupLabel;
    QString styleSlugsCsv;
    QString style;
    QString genreSlugsCsv;
    QString genre;
    QString subgenreSlugsCsv;
    QString subgenre;
    int yearMin = firstYear;
    int yearMax = 0;
    QString ageRating;
    QString aporteRank;
    QString aporteQuality;
    QString aporteAudio;
    QString aporteSubtitles;
    std::optional<int> aportadorId;
    LibraryNasFilterMode nasFilterMode = LibraryNasFilterMode::None;
    QString listFilterKey;
    std::optional<int> listOwnerId;

    // The search bar: the text in its field, the option of its menu, a person picked for it.
    QString searchFieldText;
    QString draftSearchOption = QStringLiteral("title");
    std::optional<int> pendingPersonId;

    /// A fresh view in `currentYear`.
    static LibraryBrowseView fresh(int currentYear);

    /// The trimmed list key; none outside list mode.
    std::optional<QString> activeListFilterKey() const;
    bool isUserListBrowse() const { return activeListFilterKey().has_value(); }
    QString defaultOrderby() const;

    /// Copies the browse keys of an opener's query, in a fixed key order so that later keys override
    /// earlier ones; blank values and every other key are ignored (the ownership filter never comes from
    /// a query).
    void applyInitialBrowseQuery(const QVariantMap &query, int currentYear);
    /// In list mode, maps the catalogue's sort keys to the list's ("date" and, when asked, an unset sort to
    /// "list_added_desc"; "date_asc" to "list_added_asc").
    void normalizeUserListOrderby(bool useDefaultWhenUnset = false);
    /// The request's browse pairs in their fixed order, without "page" and "per_page". The same pairs are the
    /// share link's query and the browse query handed to the entry page.
    QueryItems queryParams(const LibraryQueryContext &context) const;
};
