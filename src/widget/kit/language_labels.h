#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

/// How the language selector shows an interface language: its name in that language and its flag. The
/// languages themselves and the current one belong to `LanguageProvider`.
class LanguageLabels : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    /// Name of language `code` in that language, with its first letter in capitals (ICU).
    Q_INVOKABLE static QString name(const QString &code);
    /// The name without a parenthesised part.
    Q_INVOKABLE static QString nativeName(const QString &code);
    /// Flag emoji of the country that stands for language `code`.
    Q_INVOKABLE static QString flag(const QString &code);
};
