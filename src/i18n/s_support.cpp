/*
 * Turns the loose values of a QML call into typed message arguments, steered by the parameter
 * kinds of the English catalogue.
 */
#include "i18n/s_support.h"

#include "catalogue/message_lookup.h"

namespace {

MessageArgument convert(const QVariant &value, Message::ParameterKind kind)
{
    // The cast drops the fraction: 3.7 becomes 3.
    if (kind == Message::ParameterKind::Integer)
        return MessageArgument(qint64(value.toDouble()));
    return MessageArgument(value.toString());
}

QList<MessageArgument> convert(const Message &message, const QVariantList &values)
{
    QList<MessageArgument> out;
    qsizetype next = 0;
    // A parameter with its own value uses up none of the caller's: for text, fixed, integer and
    // the values x and 5, x goes first and 5 third. Missing values become 0 or an empty string;
    // extra ones are ignored.
    for (const Message::Parameter &parameter : message.parameters()) {
        if (parameter.value)
            out.append(MessageArgument(*parameter.value));
        else
            out.append(convert(next < values.size() ? values.at(next++) : QVariant(), parameter.kind));
    }
    return out;
}

} // namespace

QList<MessageArgument> SSupport::arguments(int index, const QVariantList &values)
{
    const Catalogue &english = MessageLookup::english();
    if (index < 0 || index >= english.keys().size())
        return {};
    return convert(*english.message(english.keys().at(index)), values);
}

QList<MessageArgument> SSupport::arguments(const QString &key, const QVariantList &values)
{
    if (const Message *message = MessageLookup::english().message(key))
        return convert(*message, values);
    QList<MessageArgument> out;
    for (const QVariant &value : values) {
        // With no declared kinds the value's own type decides, so a bool goes out as text.
        const bool number = value.typeId() == QMetaType::Int || value.typeId() == QMetaType::Double
            || value.typeId() == QMetaType::LongLong;
        out.append(number ? MessageArgument(qint64(value.toDouble())) : MessageArgument(value.toString()));
    }
    return out;
}
