#pragma once

#include "catalogue/message.h"

#include <QByteArray>
#include <QHash>
#include <QStringList>

#include <optional>

/// The table of one language: message key to entry, read once from its data file
/// (`{"key": {"t": "fixed text"}}` or `{"key": {"p": [pieces…]}}`) and never changed afterwards.
class Catalogue
{
public:
    /// Reads a catalogue. On malformed data returns nothing and sets `error` (naming the key at fault).
    static std::optional<Catalogue> fromJson(const QByteArray &data, QString *error);

    /// The keys in code-unit order.
    const QStringList &keys() const { return _keys; }
    /// The entry of `key`, or null when the catalogue lacks it.
    const Message *message(const QString &key) const;
    qsizetype size() const { return _keys.size(); }

private:
    QStringList _keys;
    QHash<QString, Message> _messages;
};
