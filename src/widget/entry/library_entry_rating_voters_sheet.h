#pragma once

#include "widget/kit/sheet/paginated_user_list_model.h"

#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

/// The sheet of the members who rated an entry: their pages of 100 (the kit's paged member list), the
/// summary of the first page (count, average, the distribution by half point) and the choice between all
/// members and the followed ones. The first page loads when the entry id is first set.
class LibraryEntryRatingVotersModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    /// The entry whose voters are listed.
    Q_PROPERTY(int entryId READ entryId WRITE setEntryId NOTIFY entryIdChanged FINAL)
    /// The entry's average and number of ratings as the opener knows them (null / 0 when unknown); the first
    /// page's own values win.
    Q_PROPERTY(QVariant ratingAverage READ ratingAverage WRITE setRatingAverage NOTIFY summaryChanged FINAL)
    Q_PROPERTY(int ratingTotal READ ratingTotal WRITE setRatingTotal NOTIFY summaryChanged FINAL)
    /// The voters loaded so far, with their paging state.
    Q_PROPERTY(PaginatedUserListModel *pages READ pages CONSTANT FINAL)
    /// "all" or "following".
    Q_PROPERTY(QString userScope READ userScope NOTIFY summaryChanged FINAL)
    /// The scope menu is offered: the member is signed in.
    Q_PROPERTY(bool canFilterByFollowing READ canFilterByFollowing NOTIFY summaryChanged FINAL)
    /// The total shown: the first page's "total", else `ratingTotal`.
    Q_PROPERTY(int shownTotal READ shownTotal NOTIFY summaryChanged FINAL)
    /// "12 Ratings\nAverage 7.4" (or without the average); empty when the total is not above 0.
    Q_PROPERTY(QString summaryText READ summaryText NOTIFY summaryChanged FINAL)
    /// The header has anything to show.
    Q_PROPERTY(bool headerShown READ headerShown NOTIFY summaryChanged FINAL)
    /// The 19 buckets of the first page's distribution, as {score, count} maps.
    Q_PROPERTY(QVariantList distribution READ distribution NOTIFY summaryChanged FINAL)

public:
    explicit LibraryEntryRatingVotersModel(QObject *parent = nullptr);

    int entryId() const { return _entryId; }
    void setEntryId(int id);
    QVariant ratingAverage() const;
    void setRatingAverage(const QVariant &average);
    int ratingTotal() const { return _ratingTotal; }
    void setRatingTotal(int total);
    PaginatedUserListModel *pages() { return _pages.get(); }
    QString userScope() const { return _userScope; }
    bool canFilterByFollowing() const;
    int shownTotal() const;
    QString summaryText() const;
    bool headerShown() const { return shownTotal() > 0 || canFilterByFollowing(); }
    QVariantList distribution() const { return _distribution; }

    /// A voter's row: name, picture, the date of "updated_at" (else "created_at") and the rating with one
    /// decimal.
    static ReelmondeSheetUserRowData voterRow(const QVariantMap &voter);
    /// The voter's date in local time with the member's date format and the time; empty when neither date
    /// is set.
    static QString voterDate(const QVariantMap &voter);
    /// The failure text of a reply: its message when not blank, else "Could not load ratings".
    static QString errorText(const QString &errorMessage);

    /// Another scope ("all" or "following"); ignored while a page loads.
    Q_INVOKABLE void setUserScope(const QString &scope);
    /// The tooltip of a bar: "Score 7.5: 3 Ratings".
    Q_INVOKABLE static QString bucketTooltip(double score, int count);

Q_SIGNALS:
    void entryIdChanged();
    void summaryChanged();

private:
    void readSummary(const QVariantMap &reply);

    int _entryId = 0;
    std::optional<double> _ratingAverage;
    int _ratingTotal = 0;
    QString _userScope = QStringLiteral("all");
    std::optional<int> _total;
    std::optional<double> _average;
    QVariantList _distribution;
    std::unique_ptr<PaginatedUserListModel> _pages;
};
