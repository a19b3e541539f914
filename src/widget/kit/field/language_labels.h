#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

/// How the language selector shows an interface language: the active catalogue's name of it and its flag.
/// The languages themselves and the current one belong to `LanguageProvider`.
class LanguageLabels : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    /// The name the active catalogue gives language `code`; the code itself for any other code. Pass
    /// `S.localeName` as `localeName` so that a binding follows a language switch.
    Q_INVOKABLE static QString name(const QString &code, const QString &localeName);
    /// The name without a parenthesised part.
    Q_INVOKABLE static QString nativeName(const QString &code, const QString &localeName);
    /// Flag emoji that stands for language `code`; a globe for any other code.
    Q_INVOKABLE static QString flag(const QString &code);
};
