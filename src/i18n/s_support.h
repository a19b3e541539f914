#pragma once

#include "catalogue/message_argument.h"

#include <QList>
#include <QVariantList>

/// The conversion of QML values to message arguments, for the generated accessor `S`.
namespace SSupport {

/// The arguments of the English key at `index`, in its declared kinds: integers from numbers (QML
/// passes doubles), texts as strings; a message that supplies its own argument takes its value.
QList<MessageArgument> arguments(int index, const QVariantList &values);
/// The same for a key by name; a key English lacks takes the values as they come.
QList<MessageArgument> arguments(const QString &key, const QVariantList &values);

} // namespace SSupport
