#pragma once

#include "model/library/entry_watch.h"

#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariant>

#include <optional>

/// One page of an entry's watch log; errorMessage is none on success.
class EntryWatchPage
{
    Q_GADGET
    Q_PROPERTY(QList<EntryWatch> entries MEMBER entries FINAL)
    Q_PROPERTY(int total MEMBER total FINAL)
    Q_PROPERTY(int page MEMBER page FINAL)
    Q_PROPERTY(int perPage MEMBER perPage FINAL)
    Q_PROPERTY(QVariant errorMessage READ errorMessageValue FINAL)
    /// Pages in all: total / perPage rounded up, at least 1.
    Q_PROPERTY(int pageCount READ pageCount FINAL)

public:
    QList<EntryWatch> entries;
    int total = 0;
    int page = 1;
    int perPage = 0;
    std::optional<QString> errorMessage;

    static EntryWatchPage failed(int perPage, const QString &errorMessage);

    int pageCount() const;
    QVariant errorMessageValue() const;

    bool operator==(const EntryWatchPage &) const = default;
};

Q_DECLARE_METATYPE(EntryWatchPage)
