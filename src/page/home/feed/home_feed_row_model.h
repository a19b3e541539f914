#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

/// One horizontal row of the home feed: per card the row's own record and the catalogue card to draw
/// (the site's card, or a bare entry with the row's id). The rows are replaced as a whole when an answer
/// arrives.
class HomeFeedRowModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A row of the home feed")
    Q_PROPERTY(int count READ count NOTIFY countChanged FINAL)

public:
    enum Role { ItemRole = Qt::UserRole + 1, EntryRole };

    struct Row
    {
        /// The row's record as QML reads it.
        QVariant item;
        /// The LibraryEntry card; null for rows without one (members).
        QVariant entry;
    };

    explicit HomeFeedRowModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return static_cast<int>(_rows.size()); }
    void replace(QList<Row> rows);

Q_SIGNALS:
    void countChanged();

private:
    QList<Row> _rows;
};
