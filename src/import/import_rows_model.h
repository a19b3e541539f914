#pragma once

#include "import/import_row.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

/// The rows of the loaded file, in file order, with their matching state and the counts the review screen
/// shows. Loading a file replaces the rows; after that every change (a row matched, omitted, restored or
/// chosen) updates that row alone, so a view keeps its place while matching fills the rows in.
class ImportRowsModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by ImportDataController")

    /// Rows with status found.
    Q_PROPERTY(int foundCount READ foundCount NOTIFY countsChanged FINAL)
    /// Rows with status multiple.
    Q_PROPERTY(int conflictCount READ conflictCount NOTIFY countsChanged FINAL)
    /// Rows not found or left out.
    Q_PROPERTY(int notFoundCount READ notFoundCount NOTIFY countsChanged FINAL)
    /// Rows not searched yet.
    Q_PROPERTY(int pendingCount READ pendingCount NOTIFY countsChanged FINAL)
    /// Rows found or multiple with a selected match: the rows an import posts.
    Q_PROPERTY(int applicableCount READ applicableCount NOTIFY countsChanged FINAL)
    /// Applicable rows whose review is long enough to post.
    Q_PROPERTY(int applicableWithReviewCount READ applicableWithReviewCount NOTIFY countsChanged FINAL)
    /// Language of the countries' names ("en", "es", …).
    Q_PROPERTY(QString language READ language WRITE setLanguage NOTIFY languageChanged FINAL)

public:
    enum Role {
        /// The title as read from the file.
        TitleRole = Qt::UserRole + 1,
        /// The year as read from the file (may be empty).
        YearRole,
        /// The watched date as written in the file, or null.
        WatchedAtRole,
        /// The rating on the site's scale, or null.
        RatingRole,
        /// The review text, or null.
        ReviewRole,
        /// ImportTypes.RowStatus.
        StatusRole,
        /// The candidates in the site's order, each a map of the match's fields.
        CandidatesRole,
        /// The selected match's map, or null.
        SelectedRole,
        /// Whether the row is posted by an import.
        ApplicableRole,
        /// The shown match (the selected one, else the first candidate) exists.
        HasShownMatchRole,
        /// The tile's title: the shown match's, once matching found one (also for a left-out row with
        /// candidates), else the file's.
        DisplayTitleRole,
        /// The shown match's year, content type, thumbnail address and director; empty without one.
        MatchYearRole,
        MatchContentTypeRole,
        MatchThumbnailUrlRole,
        MatchDirectorRole,
        /// The shown match's countries as flags and names in `language`, joined by " · ".
        MatchCountriesRole,
    };
    Q_ENUM(Role)

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<ImportRow> &rows() const { return _rows; }
    /// Replaces every row (a file loaded, or none).
    void setRows(QList<ImportRow> rows);
    /// The applicable rows in row order.
    QList<ImportRow> applicableRows() const;

    /// Records a search's result: none gives not found, one found and selected, more multiple without a
    /// selection.
    void recordMatches(int row, const QList<ImportMatch> &matches);
    /// A found row whose entry an earlier found row of another title or year already takes becomes the
    /// member's choice (multiple, its candidates kept): two rows never post one entry unseen. The same title
    /// and year again is the same film, sent once.
    void askWhereEntriesRepeat();
    /// Leaves the row out, keeping its candidates and selection (rows already left out or pending stay).
    Q_INVOKABLE void omitRow(int row);
    /// Brings a left-out row back: found with a selection and at most one candidate, else not found without
    /// candidates, else multiple.
    Q_INVOKABLE void restoreRow(int row);
    /// Leaves out every row with several matches, clearing its selection.
    Q_INVOKABLE void omitAllConflicts();
    /// The member picked this match by hand: the row is found with it as its only candidate.
    void chooseMatch(int row, const ImportMatch &match);

    int foundCount() const { return count(ImportRowStatus::Found); }
    int conflictCount() const { return count(ImportRowStatus::Multiple); }
    int notFoundCount() const { return count(ImportRowStatus::NotFound) + count(ImportRowStatus::Removed); }
    int pendingCount() const { return count(ImportRowStatus::Pending); }
    int applicableCount() const;
    int applicableWithReviewCount() const;

    QString language() const { return _language; }
    void setLanguage(const QString &language);

Q_SIGNALS:
    void countsChanged();
    void languageChanged();

private:
    int count(ImportRowStatus status) const;
    bool isRow(int row) const { return row >= 0 && row < _rows.size(); }
    void rowChanged(int row);

    QList<ImportRow> _rows;
    QString _language = QStringLiteral("en");
};
