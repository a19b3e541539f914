#pragma once

#include "model/library/library_entry.h"

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>

/// The loaded catalogue cards of the library page, in result order. The page replaces them with a first
/// page and appends further pages; the tiles read them through the "entry" role.
class LibraryEntryListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The library page owns its entries")
    /// Number of loaded cards.
    Q_PROPERTY(int count READ count NOTIFY countChanged FINAL)

public:
    enum Role { EntryRole = Qt::UserRole + 1, EntryIdRole, TitleRole };

    explicit LibraryEntryListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(_entries.size()); }
    const QList<LibraryEntry> &entries() const { return _entries; }

    /// The cards of a new first page in place of every loaded one.
    void replace(QList<LibraryEntry> entries);
    /// The cards of a further page after the loaded ones.
    void append(const QList<LibraryEntry> &entries);

Q_SIGNALS:
    void countChanged();

private:
    QList<LibraryEntry> _entries;
};
