#pragma once

#include "generated/message_argument.h"

#include <QHash>
#include <QJSValue>
#include <QList>
#include <QVariantList>

class QObject;

/// What the generated accessor `S` shares with hand-written code: the QML functions of the texts
/// with arguments and the conversion of QML values to message arguments.
namespace SSupport {

/// The arguments of the English key at `index`, in its declared kinds: integers from numbers (QML
/// passes doubles), texts as strings; a message that supplies its own argument takes its value.
QList<MessageArgument> arguments(int index, const QVariantList &values);
/// The same for a key by name; a key English lacks takes the values as they come.
QList<MessageArgument> arguments(const QString &key, const QVariantList &values);

/// The QML function of the key at `index` (or of the lookup by key, for -1), made once per
/// instance and kept in `cache`. Empty when `accessor` belongs to no engine.
QJSValue function(const QObject *accessor, QHash<int, QJSValue> &cache, int index);

} // namespace SSupport
