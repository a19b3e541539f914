#pragma once

#include "widget/kit/load/paged_list.h"
#include "widget/kit/sheet/reelmonde_sheet_user_row_data.h"

#include <QAbstractListModel>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <qcoro/qcorotask.h>

/// Members of a sheet list, fetched page by page by offset on the kit's paged list. The page loader answers a
/// map with "success" (exactly true for a good page), "users", "has_more" (exactly true for more), "limit"
/// and, on failure, "errorMessage". The next offset is the requested one plus the reply's limit; an empty page
/// that says there are more is followed at once. A page the site does not answer within the page time-out
/// fails with the connection text.
class PaginatedUserListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built by page controllers")

    /// The pages, for the list that shows them.
    Q_PROPERTY(PagedList *pages READ pages CONSTANT FINAL)
    /// The first page is being fetched.
    Q_PROPERTY(bool loading READ loading NOTIFY stateChanged FINAL)
    /// A further page is being fetched.
    Q_PROPERTY(bool loadingMore READ loadingMore NOTIFY stateChanged FINAL)
    /// More pages exist.
    Q_PROPERTY(bool hasMore READ hasMore NOTIFY stateChanged FINAL)
    /// Failure of the first page, shown with a retry button; empty when none.
    Q_PROPERTY(QString errorText READ errorText NOTIFY stateChanged FINAL)
    /// Offset of the next page.
    Q_PROPERTY(int offset READ offset NOTIFY stateChanged FINAL)
    /// Distance from the end of the list at which the next page is requested (160 px).
    Q_PROPERTY(qreal loadMoreDistance READ loadMoreDistance WRITE setLoadMoreDistance NOTIFY stateChanged FINAL)

public:
    using PageLoader = std::function<QCoro::Task<QVariantMap>(int offset)>;
    using RowBuilder = std::function<ReelmondeSheetUserRowData(const QVariantMap &member)>;
    using ErrorTextBuilder = std::function<QString(const QString &errorMessage)>;

    enum Role {
        UserIdRole = Qt::UserRole + 1,
        TitleRole,
        AvatarUrlRole,
        SubtitleRole,
        TrailingTextRole,
        TrailingBoldRole
    };

    /// Consecutive empty pages after which the list stops asking, though the site says there are more.
    static constexpr int maxEmptyPageRun = 5;

    PaginatedUserListModel(int defaultLimit, PageLoader loader, RowBuilder rowBuilder, ErrorTextBuilder errorText,
                           QObject *parent = nullptr);

    /// The row of a member map with the site's keys ("id", "display_name", "username", "avatar_url").
    static ReelmondeSheetUserRowData defaultRow(const QVariantMap &member);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    PagedList *pages() { return &_pages; }
    /// Before the first load, as while it runs.
    bool loading() const { return !_pages.loadState().loaded() && !_pages.loadState().failed(); }
    bool loadingMore() const { return _pages.loadingMore(); }
    bool hasMore() const { return _pages.hasMore(); }
    QString errorText() const { return _pages.loadState().errorText(); }
    int offset() const { return _pages.nextPage(); }
    qreal loadMoreDistance() const { return _loadMoreDistance; }
    void setLoadMoreDistance(qreal d);
    ReelmondeSheetUserRowData row(int i) const { return _rows.value(i); }
    /// How long a page may take before the list gives up on it (30 s).
    void setRequestTimeout(std::chrono::milliseconds timeout) { _pages.setRequestTimeout(timeout); }

    /// Starts again from offset 0 (the first load and Retry).
    Q_INVOKABLE void reload();
    /// Fetches the next page unless one is on its way or none is left.
    Q_INVOKABLE void loadMore() { _pages.loadMore(); }
    /// The list scrolled to `position` of at most `maxExtent`: near the end, the next page is fetched.
    Q_INVOKABLE void scrolled(qreal position, qreal maxExtent) { _pages.scrolled(position, maxExtent); }

Q_SIGNALS:
    void stateChanged();
    /// A further page failed; the list is kept and `text` is shown in an error snack bar.
    void furtherPageFailed(const QString &text);
    /// The first page of the current list arrived with `reply` (the page loader's answer); a reply of an
    /// earlier list is never reported.
    void firstPageLoaded(const QVariantMap &reply);

private:
    PagedList::Outcome applyPage(const QVariantMap &reply, PagedList::Request request);

    int _defaultLimit;
    PageLoader _loader;
    RowBuilder _rowBuilder;
    ErrorTextBuilder _errorTextBuilder;
    QList<QVariantMap> _items;
    QList<ReelmondeSheetUserRowData> _rows;
    PagedList _pages;
    qreal _loadMoreDistance = 160;
    /// Empty pages in a row that said there are more.
    int _emptyRun = 0;
};
