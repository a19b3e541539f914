#pragma once

#include "widget/kit/sheet/reelmonde_sheet_user_row_data.h"

#include <QAbstractListModel>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <qcoro/qcorotask.h>

/// Members of a sheet list, fetched page by page by offset. The page loader answers a map with
/// "success" (exactly true for a good page), "users", "has_more" (exactly true for more), "limit" and,
/// on failure, "errorMessage". The next offset is the requested one plus the reply's limit.
class PaginatedUserListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built by page controllers")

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

    bool loading() const { return _loading; }
    bool loadingMore() const { return _loadingMore; }
    bool hasMore() const { return _hasMore; }
    QString errorText() const { return _errorText; }
    int offset() const { return _offset; }
    qreal loadMoreDistance() const { return _loadMoreDistance; }
    void setLoadMoreDistance(qreal d);
    ReelmondeSheetUserRowData row(int i) const { return _rows.value(i); }

    /// Starts again from offset 0 (the first load and Retry).
    Q_INVOKABLE void reload();
    /// Fetches the next page unless one is on its way or none is left.
    Q_INVOKABLE void loadMore();
    /// The list scrolled to `position` of at most `maxExtent`: near the end, the next page is fetched.
    Q_INVOKABLE void scrolled(qreal position, qreal maxExtent);

Q_SIGNALS:
    void stateChanged();
    /// A further page failed; the list is kept and `text` is shown in an error snack bar.
    void furtherPageFailed(const QString &text);
    /// The first page of the current list arrived with `reply` (the page loader's answer); a reply of an
    /// earlier list is never reported.
    void firstPageLoaded(const QVariantMap &reply);

private:
    QCoro::Task<> loadPage(bool reset);

    int _defaultLimit;
    PageLoader _loader;
    RowBuilder _rowBuilder;
    ErrorTextBuilder _errorTextBuilder;
    QList<QVariantMap> _items;
    QList<ReelmondeSheetUserRowData> _rows;
    int _offset = 0;
    bool _hasMore = true;
    bool _loading = true;
    bool _loadingMore = false;
    QString _errorText;
    qreal _loadMoreDistance = 160;
    int _generation = 0;
    int _emptyRun = 0;
};
