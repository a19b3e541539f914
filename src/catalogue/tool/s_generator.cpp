#include "catalogue/tool/s_generator.h"

#include <QRegularExpression>
#include <QSet>

using namespace Qt::StringLiterals;

namespace {

// Names an accessor may not take in C++ or that the accessor class uses itself.
const QSet<QString> &cppReserved()
{
    static const QSet<QString> names = [] {
        QSet<QString> out;
        const auto words
            = QStringView(
                  u"alignas alignof and and_eq asm auto bitand bitor bool break case catch char char8_t char16_t "
                  u"char32_t class compl concept const consteval constexpr constinit const_cast continue co_await "
                  u"co_return co_yield decltype default delete do double dynamic_cast else enum explicit export "
                  u"extern false float for friend goto if inline int long mutable namespace new noexcept not not_eq "
                  u"nullptr operator or or_eq private protected public register reinterpret_cast requires return "
                  u"short signed sizeof static static_assert static_cast struct switch template this thread_local "
                  u"throw true try typedef typeid typename union unsigned using virtual void volatile wchar_t while "
                  u"xor xor_eq objectName setObjectName objectNameChanged destroyed deleteLater parent setParent "
                  u"children connect disconnect event eventFilter timerEvent childEvent customEvent sender "
                  u"senderSignalIndex receivers isSignalConnected thread moveToThread blockSignals signalsBlocked "
                  u"inherits metaObject staticMetaObject property setProperty dumpObjectInfo dumpObjectTree "
                  u"dynamicPropertyNames tr findChild findChildren isWidgetType isWindowType isQuickItemType "
                  u"startTimer killTimer installEventFilter removeEventFilter bindingStorage qt_metacall qt_metacast "
                  u"current load create localeName lookup lookupKey formatAt languageChanged function")
                  .split(u' ');
        for (const auto &word : words)
            out.insert(word.toString());
        return out;
    }();
    return names;
}

// Names a QML property of the singleton may not take.
const QSet<QString> &qmlReserved()
{
    static const QSet<QString> names = [] {
        QSet<QString> out;
        const auto words
            = QStringView(
                  u"break case catch class const continue debugger default delete do else enum export extends "
                  u"false finally for function if import in instanceof new null return super switch this throw "
                  u"true try typeof var void while with yield let static implements interface package private "
                  u"protected public await arguments eval undefined NaN Infinity toString valueOf hasOwnProperty "
                  u"isPrototypeOf propertyIsEnumerable toLocaleString constructor signal property readonly alias")
                  .split(u' ');
        for (const auto &word : words)
            out.insert(word.toString());
        return out;
    }();
    return names;
}

QString comment(const QString &text)
{
    QString out = text;
    out.replace(u'\\', u"\\\\"_s).replace(u'\n', u"\\n"_s);
    return out;
}

} // namespace

SGenerator::SGenerator(const Catalogue &english)
    : _english(english)
{
}

bool SGenerator::isQmlPropertyName(const QString &key)
{
    static const QRegularExpression lowerIdentifier(u"^[a-z][A-Za-z0-9_]*$"_s);
    if (!lowerIdentifier.match(key).hasMatch() || qmlReserved().contains(key))
        return false;
    // QML reads a name "on" + capital as a signal handler.
    return !(key.size() > 2 && key.startsWith(u"on") && key.at(2).isUpper());
}

bool SGenerator::check(QString *error) const
{
    static const QRegularExpression identifier(u"^[A-Za-z][A-Za-z0-9]*$"_s);
    for (const QString &key : _english.keys()) {
        if (!identifier.match(key).hasMatch() || cppReserved().contains(key)) {
            *error = u"the key \"%1\" cannot name an accessor"_s.arg(key);
            return false;
        }
        const Message &message = *_english.message(key);
        if (message.kind() == Message::Kind::Template && message.parameters().isEmpty()) {
            *error = u"%1: an English template must declare its \"args\""_s.arg(key);
            return false;
        }
        for (const Message::Parameter &parameter : message.parameters()) {
            if (!identifier.match(parameter.name).hasMatch() || cppReserved().contains(parameter.name)) {
                *error = u"%1: the argument name \"%2\" is no C++ name"_s.arg(key, parameter.name);
                return false;
            }
        }
    }
    return true;
}

QString SGenerator::signature(const Message &message, bool withNames) const
{
    QStringList parameters;
    for (const Message::Parameter &parameter : message.parameters()) {
        if (parameter.value)
            continue;
        QString type = parameter.kind == Message::ParameterKind::Integer ? u"int"_s : u"const QString &"_s;
        if (withNames)
            type += (type.endsWith(u'&') ? u""_s : u" "_s) + parameter.name;
        parameters.append(type);
    }
    return parameters.join(u", "_s);
}

QString SGenerator::header() const
{
    QString properties;
    QString accessors;
    const QStringList &keys = _english.keys();
    for (int i = 0; i < keys.size(); ++i) {
        const QString &key = keys.at(i);
        const Message &message = *_english.message(key);
        const bool qml = isQmlPropertyName(key);
        if (message.kind() == Message::Kind::Fixed) {
            if (qml)
                properties += u"    Q_PROPERTY(QString %1 READ %1 NOTIFY languageChanged FINAL)\n"_s.arg(key);
            accessors += u"    /// %1\n    QString %2() const;\n"_s.arg(comment(message.text()), key);
        } else {
            accessors += u"    QString %1(%2) const;\n"_s.arg(key, signature(message, true));
        }
    }
    return uR"(#pragma once
// Generated by reelmonde-catalogue-tool from intl/en.json. Do not edit.

#include "catalogue/message_argument.h"

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

/// The message accessor: one accessor per message key, named as the key, answering in the active
/// language with the English text as fall-back.
///
/// In QML, `S` is the singleton of S.qml, built on this type: a fixed text is a property
/// (`S.appName`) and a text with arguments a function of S.qml (`S.castPlayingOn(name)`) that reads
/// `localeName`, so bindings of both kinds re-evaluate on `languageChanged`. `S.lookup(key, …)` reaches
/// every key, also those that are no valid property names (`IDlabel`).
///
/// Instances hold no texts: every instance answers alike, from the process-wide lookup. QML creates
/// one per engine; `current()` is the process-wide instance for code without an engine.
class S : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(MessageAccessor)
    /// The default locale name that picks the answering catalogue.
    Q_PROPERTY(QString localeName READ localeName NOTIFY languageChanged FINAL)
%1
public:
    explicit S(QObject *parent = nullptr);

    /// The instance of the most recent `load`; before the first load, a process-wide instance that
    /// answers with the English texts.
    static S *current();
    /// Makes a language active: initialises the catalogue that the locale matches, makes its name the
    /// default locale name, replaces `current()` and emits `languageChanged` on every instance.
    /// `country` given but empty means the language alone ("pt" with "" → "pt"; "pt", "BR" → "pt_BR").
    static S *load(const QString &language, const QString &script = {},
                   const std::optional<QString> &country = std::nullopt);

    QString localeName() const;
    /// The language code of the locale name, lower case ("pt" of "pt_BR"): what the site and the records
    /// take as the interface's language.
    QString languageCode() const;
    /// The text of `key` with `arguments` in the English order; empty for an unknown key.
    QString lookup(const QString &key, const QList<MessageArgument> &arguments = {}) const;
    /// For the functions of S.qml: the key at `index` with `arguments` converted to the declared kinds.
    /// The caller passes `localeName` as read in its binding, which ties the binding to the language.
    Q_INVOKABLE QString formatAt(const QString &localeName, int index, const QVariantList &arguments) const;
    /// For `S.lookup` in QML; `localeName` as for `formatAt`.
    Q_INVOKABLE QString lookupKey(const QString &localeName, const QString &key,
                                  const QVariantList &arguments) const;

%2
Q_SIGNALS:
    /// The active language changed.
    void languageChanged();

};
)"_s.arg(properties, accessors);
}

QString SGenerator::qml() const
{
    QString functions;
    const QStringList &keys = _english.keys();
    for (int i = 0; i < keys.size(); ++i) {
        const QString &key = keys.at(i);
        const Message &message = *_english.message(key);
        if (message.kind() != Message::Kind::Template || !isQmlPropertyName(key))
            continue;
        QStringList parameters;
        QStringList names;
        for (const Message::Parameter &parameter : message.parameters()) {
            if (parameter.value)
                continue;
            parameters.append(parameter.name
                              + (parameter.kind == Message::ParameterKind::Integer ? u": int"_s : u": string"_s));
            names.append(parameter.name);
        }
        functions += u"\n    function %1(%2): string {\n        return formatAt(localeName, %3, [%4]);\n    }\n"_s.arg(
            key, parameters.join(u", "_s), QString::number(i), names.join(u", "_s));
    }
    return uR"(// Generated by reelmonde-catalogue-tool from intl/en.json. Do not edit.
pragma Singleton

import Reelmonde.I18n

// The texts with arguments as functions. Each reads localeName, so a binding that calls one is
// evaluated again when the language changes.
MessageAccessor {
    function lookup(key: string, first, second, third): string {
        return lookupKey(localeName, key, Array.prototype.slice.call(arguments, 1));
    }
%1}
)"_s.arg(functions);
}

QString SGenerator::source() const
{
    QString definitions;
    const QStringList &keys = _english.keys();
    for (int i = 0; i < keys.size(); ++i) {
        const QString &key = keys.at(i);
        const Message &message = *_english.message(key);
        if (message.kind() == Message::Kind::Fixed) {
            definitions += u"QString S::%1() const\n{\n    return lookupInstance()->text(%2);\n}\n\n"_s.arg(key).arg(i);
            continue;
        }
        QStringList arguments;
        for (const Message::Parameter &parameter : message.parameters())
            arguments.append(parameter.value ? u"MessageArgument(qint64(%1))"_s.arg(*parameter.value)
                                             : u"MessageArgument(%1)"_s.arg(parameter.name));
        definitions += u"QString S::%1(%2) const\n{\n    return lookupInstance()->format(%3, {%4});\n}\n\n"_s.arg(
            key, signature(message, true), QString::number(i), arguments.join(u", "_s));
    }
    return uR"(// Generated by reelmonde-catalogue-tool from intl/en.json. Do not edit.
#include "generated/s.h"

#include "catalogue/message_lookup.h"
#include "i18n/s_support.h"

#include <QJSEngine>

namespace {

MessageLookup *lookupInstance()
{
    return MessageLookup::instance();
}

S *&currentInstance()
{
    static S *instance = nullptr;
    return instance;
}

// Instances made for C++ belong to the process-wide lookup, whatever QML does with them.
S *processInstance()
{
    auto *instance = new S(lookupInstance());
    QJSEngine::setObjectOwnership(instance, QJSEngine::CppOwnership);
    return instance;
}

} // namespace

S::S(QObject *parent)
    : QObject(parent)
{
    connect(lookupInstance(), &MessageLookup::languageChanged, this, &S::languageChanged);
}

S *S::current()
{
    if (!currentInstance())
        currentInstance() = processInstance();
    return currentInstance();
}

// Earlier instances stay valid: callers may keep the pointer they got, and all instances answer alike.
S *S::load(const QString &language, const QString &script, const std::optional<QString> &country)
{
    lookupInstance()->load(language, script, country);
    currentInstance() = processInstance();
    return currentInstance();
}

QString S::localeName() const
{
    return lookupInstance()->defaultLocale();
}

QString S::languageCode() const
{
    return localeName().section(u'_', 0, 0).toLower();
}

QString S::lookup(const QString &key, const QList<MessageArgument> &arguments) const
{
    return lookupInstance()->message(key, arguments);
}

QString S::formatAt(const QString &, int index, const QVariantList &arguments) const
{
    return lookupInstance()->format(index, SSupport::arguments(index, arguments));
}

QString S::lookupKey(const QString &, const QString &key, const QVariantList &arguments) const
{
    return lookupInstance()->message(key, SSupport::arguments(key, arguments));
}

%1)"_s.arg(definitions);
}
