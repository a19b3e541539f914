#pragma once

#include "json/json_writer.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class SiteDouble;
struct RecordedRequest;
struct ScriptedResponse;

/// A small stateful community site for the run script and end-to-end tests: a few members who all use the
/// sample password, a few catalogue entries and the status endpoint. Each site operation is one handler
/// installed by install(); adding an operation means adding one handler there.
class SampleSite
{
public:
    static constexpr QStringView samplePassword = u"reelmonde-sample";

    struct Member
    {
        int id = 0;
        QString username;
        QString email;
        QString displayName;
        QString language;
        QString country;
        int ticketsCurrent = 0;
        int ticketsTotal = 0;
        QString rankSlug;
        // The account page's fields; the pictures are served by the double at these URLs.
        QString description;
        QString website;
        QString birthdate;
        bool marketingConsent = false;
        QString avatarUrl;
        QString coverUrl;
        // The general settings' fields.
        QString dateFormat = QStringLiteral("dd/MM/yyyy");
        QString startDayWeek = QStringLiteral("monday");
        QString titleDisplayPreference = QStringLiteral("localized");
        /// Catalogue posts the member wrote (the library's contributors have at least one).
        int authoredPostCount = 0;
        /// The member's account is linked to the classic-film site, whose contributions the entry page offers.
        bool vintoriumUser = false;
    };

    struct Entry
    {
        int id = 0;
        QString title;
        QString contentType;
        int year = 0;
        QString country;
        QStringList styles;
        QStringList genres;
        QStringList subgenres;
        QString director;
        int directorId = 0;
        std::optional<double> rating;
        int ratingTotal = 0;
        /// The poster's address when the entry has one of its own; otherwise the double serves one.
        QString thumbnailUrl;
        /// The title in the entry's own language when it differs; its card carries it and the title search
        /// finds it too.
        QString originalTitle;
    };
    /// What the members did with an entry, for its detail: the viewer's rating, the community's ratings and
    /// how many members hold it in each system list or reviewed it.
    struct EntryActivity
    {
        std::optional<double> myRating;
        int ratingCount = 0;
        double ratingSum = 0;
        int likes = 0;
        int favorites = 0;
        int watchlist = 0;
        int watched = 0;
        int reviews = 0;
        bool viewerHasReview = false;
    };
    /// One entry of a member list: the entry and when it was added.
    struct ListedEntry
    {
        int entryId = 0;
        QString addedAt;
    };

    SampleSite();

    /// Installs every route on the double. The site keeps its state in this object, which must outlive it.
    void install(SiteDouble &site);

    /// Site version reported by /status, and its open state (0 = maintenance).
    QString version = QStringLiteral("1.0.0");
    int status = 1;
    QList<Member> members;
    /// The member with the id, or null.
    Member *member(int id);
    const Member *member(int id) const;
    /// In publication order, the most recent first.
    QList<Entry> entries;
    /// The entries of a member's list by key and owner, for the library's list mode; none by default.
    std::function<QList<ListedEntry>(const QString &listKey, int ownerId)> listEntries;

    /// The members' activity on an entry for the viewer; none by default (the catalogue half sets it).
    std::function<EntryActivity(int entryId, int viewerId)> entryActivity;

    /// Appends `count` generated entries after the fixed ones (see SampleSiteLibrary).
    void generateCatalogue(int count);

    /// A success answer: "success" true, then the body's members.
    static ScriptedResponse ok(const OrderedJsonObject &body = {});
    /// The refusal of a request without the token of a signed-in member.
    static ScriptedResponse notSignedIn();
    /// A nested object for an ordered reply body.
    static QVariant object(const OrderedJsonObject &json) { return QVariant::fromValue(json); }
    /// The text, or JSON null when it is empty.
    static QVariant textOrNull(const QString &text);
    /// A site time stamp ("yyyy-MM-dd HH:mm:ss") read as UTC.
    static QDateTime utcStamp(const QString &text);

    static OrderedJsonObject memberJson(const Member &member);
    /// The entry's card; its "thumbnail_url" is the poster of posterUrl().
    OrderedJsonObject entryJson(const Entry &entry) const;
    /// The entry's poster: its own address when set, else the picture the double serves for it at "w342" (a
    /// fixed entry's own, a generated one for the others); empty before install().
    QString posterUrl(const Entry &entry) const;
    /// Where the double serves its pictures, "http://127.0.0.1:<port>/t/p/"; empty before install().
    QString pictureFolder() const { return _pictureFolder; }

private:
    friend class SampleSiteCommunity;
    friend class SampleSiteCatalogue;
    friend class SampleSiteInbox;
    friend class SampleSiteAuth;
    friend class SampleMediaServers;
    friend class SampleSiteAccount;
    friend class SampleSiteRatingVoters;
    friend class SampleSiteEpisodes;
    friend class SampleSiteEntryNeighbours;
    friend class SampleSiteAporte;
    friend class SampleSiteImport;
    friend class SampleSiteProfileActivity;
    friend class SampleSiteWatchStats;
    friend class SampleSiteTicketLog;
    friend class SampleSiteLeaderboard;
    /// The member signed in with the request's bearer token, or null.
    const Member *memberFor(const RecordedRequest &request) const;

    QString _pictureFolder;
    QHash<QString, int> _sessions;
    int _nextToken = 1;
};
