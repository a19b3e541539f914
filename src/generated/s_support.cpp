/*
 * Turns loosely typed values from scripts into the typed arguments a message expects, and builds
 * the script functions that supply such values. The English catalogue decides the parameters and
 * their kinds, whatever language is shown. The functions made here call back into the accessor's
 * formatAt or lookupKey with their arguments gathered in an array.
 */
#include "generated/s_support.h"

#include "generated/message_lookup.h"

#include <QJSEngine>

using namespace Qt::StringLiterals;

namespace {

MessageArgument convert(const QVariant &value, Message::ParameterKind kind)
{
    // Going through double accepts whole and fractional script numbers alike; the fraction is cut
    // off, so 3.9 gives 3. A missing value gives 0.
    if (kind == Message::ParameterKind::Integer)
        return MessageArgument(qint64(value.toDouble()));
    return MessageArgument(value.toString());
}

QList<MessageArgument> convert(const Message &message, const QVariantList &values)
{
    QList<MessageArgument> out;
    qsizetype next = 0;
    for (const Message::Parameter &parameter : message.parameters()) {
        // A parameter with its own value uses up none of the caller's: for a fixed, a text and an
        // integer parameter, the values ["a"] give the fixed value, "a" and 0. Surplus values are
        // ignored.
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
        // With no English message to name the kinds, the value's own type decides: 2.7 is passed
        // as the integer 2, a boolean as text.
        const bool number = value.typeId() == QMetaType::Int || value.typeId() == QMetaType::Double
            || value.typeId() == QMetaType::LongLong;
        out.append(number ? MessageArgument(qint64(value.toDouble())) : MessageArgument(value.toString()));
    }
    return out;
}

// The cache must serve one accessor only, since each stored function is bound to the accessor it
// was made for. A negative index asks for the lookup by key.
QJSValue SSupport::function(const QObject *accessor, QHash<int, QJSValue> &cache, int index)
{
    if (const auto it = cache.constFind(index); it != cache.constEnd())
        return *it;
    QJSEngine *engine = qjsEngine(accessor);
    // Nothing is cached here, so a later call can succeed once the accessor belongs to an engine.
    if (!engine)
        return {};
    // The function reads the accessor's current language at each call; the property that hands it out
    // notifies languageChanged, so a binding calling it is evaluated again after a switch.
    static const QString textFunction = u"(function (s, i) { return function () {"
                                        " return s.formatAt(i, Array.prototype.slice.call(arguments)); }; })"_s;
    static const QString lookupFunction = u"(function (s) { return function (key) {"
                                          " return s.lookupKey(key, Array.prototype.slice.call(arguments, 1)); }; })"_s;
    const QJSValue self = engine->toScriptValue(const_cast<QObject *>(accessor));
    const QJSValue made = index < 0 ? engine->evaluate(lookupFunction).call({self})
                                    : engine->evaluate(textFunction).call({self, index});
    cache.insert(index, made);
    return made;
}
