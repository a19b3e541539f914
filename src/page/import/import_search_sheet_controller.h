#pragma once

#include "api/api_client.h"
#include "model/library/library_entry.h"
#include "widget/kit/load/request_turn.h"

#include <QAbstractListModel>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

#include <chrono>
#include <functional>

/// The entries the manual search of an import row found, in the site's order, further pages appended.
class ImportSearchResultsModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by ImportSearchSheetController")

public:
    enum Role {
        EntryIdRole = Qt::UserRole + 1,
        /// The entry's display title, trimmed.
        TitleRole,
        /// The year and the trimmed content type, joined by " · " when both are there.
        DetailsRole,
        ThumbnailUrlRole,
    };
    Q_ENUM(Role)

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<LibraryEntry> &entries() const { return _entries; }
    void clear();
    void append(const QList<LibraryEntry> &entries);

private:
    QList<LibraryEntry> _entries;
};

/// The manual search sheet of one import row: a title and a year field, searched by title and year first
/// and by the title alone when that finds nothing, in pages of 24 that load as the list nears its end.
/// Every search carries a generation: the first page or a further page of a search that a newer one
/// replaced is dropped, whatever the fields hold by then.
class ImportSearchSheetController : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    /// The query field's text; typing alone searches nothing.
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged FINAL)
    /// The year field's text.
    Q_PROPERTY(QString year READ year WRITE setYear NOTIFY yearChanged FINAL)
    /// The year field trimmed when it holds exactly four digits, else empty.
    Q_PROPERTY(QString yearFilter READ yearFilter NOTIFY yearChanged FINAL)
    Q_PROPERTY(ImportSearchResultsModel *results READ results CONSTANT FINAL)
    /// A first page is being searched.
    Q_PROPERTY(bool loading READ loading NOTIFY stateChanged FINAL)
    /// The results answer the last search started.
    Q_PROPERTY(bool searched READ searched NOTIFY stateChanged FINAL)
    /// A further page is being loaded.
    Q_PROPERTY(bool loadingMore READ loadingMore NOTIFY stateChanged FINAL)
    /// The results were searched with the year.
    Q_PROPERTY(bool yearApplied READ yearApplied NOTIFY stateChanged FINAL)
    /// The last loaded page and the pages the site reported.
    Q_PROPERTY(int page READ page NOTIFY stateChanged FINAL)
    Q_PROPERTY(int totalPages READ totalPages NOTIFY stateChanged FINAL)

public:
    static constexpr int perPage = 24;
    /// A further page loads once the list is scrolled this close to its end.
    static constexpr qreal loadMoreDistance = 280;

    explicit ImportSearchSheetController(QObject *parent = nullptr);

    QString query() const { return _query; }
    void setQuery(const QString &query);
    QString year() const { return _year; }
    void setYear(const QString &year);
    QString yearFilter() const;
    ImportSearchResultsModel *results() { return &_results; }
    bool loading() const { return _loading; }
    bool searched() const { return _searched; }
    bool loadingMore() const { return _loadingMore; }
    bool yearApplied() const { return _yearApplied; }
    int page() const { return _page; }
    int totalPages() const { return _totalPages; }

    /// How long a search may go unanswered before it counts as finding nothing (30 s); tests shorten it.
    void setRequestTimeout(std::chrono::milliseconds timeout) { _requestTurn.setTimeout(timeout); }

    /// Fills the fields from the row (a year that is not four digits leaves its field empty) and searches.
    Q_INVOKABLE void start(const QString &title, const QString &year);
    /// Searches the fields' contents, unless that search is the one shown or under way.
    Q_INVOKABLE void applySearch();
    /// Empties the query field and the results, without a request.
    Q_INVOKABLE void clearQuery();
    /// Empties the year field and searches again.
    Q_INVOKABLE void clearYear();
    /// The list was scrolled to `offset` of at most `maxOffset`: near the end, the next page loads.
    Q_INVOKABLE void scrolled(qreal offset, qreal maxOffset);
    /// Loads the next page of the shown search.
    Q_INVOKABLE void loadMore();
    /// The result at `index` (a LibraryEntry), or nothing.
    Q_INVOKABLE QVariant entryAt(int index) const;

Q_SIGNALS:
    void queryChanged();
    void yearChanged();
    void stateChanged();

private:
    QCoro::Task<> searchFirstPage(QString query, QString year, quint64 generation);
    QCoro::Task<> searchFurtherPage(QString query, QString year, bool useYear, int page, quint64 generation);
    /// One library request (a failed one finds nothing); `onTimeout` runs instead when it stays unanswered.
    QCoro::Task<QVariantMap> fetch(QueryItems filters, int page, std::function<void()> onTimeout);
    void finishFirstPage(const QVariantMap &answer, bool useYear);
    void finishFurtherPage(const QVariantMap &answer, int requestedPage);
    void reset();

    QString _query;
    QString _year;
    QString _lastQuery;
    QString _lastYear;
    ImportSearchResultsModel _results;
    bool _loading = false;
    bool _searched = false;
    bool _loadingMore = false;
    bool _yearApplied = false;
    int _page = 1;
    int _totalPages = 1;
    /// Raised by every search started or reset and by a time-out: answers of another generation are dropped.
    quint64 _generation = 0;
    /// The request waited for: a time-out acts only on it.
    RequestTurn _requestTurn {this};
};
