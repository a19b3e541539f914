#pragma once

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

/// The twenty interface languages in menu order, with their names and flags for the language
/// selector, and the current language's layout direction.
class InterfaceLanguages : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    /// Codes in menu order: ar, ca, de, en, es, fr, hi, id, it, ja, ko, nl, pl, pt, ro, ru, sv, tr, uk, zh.
    Q_PROPERTY(QStringList codes READ codes CONSTANT FINAL)
    /// The interface language; the language provider sets it.
    Q_PROPERTY(QString current READ current WRITE setCurrent NOTIFY currentChanged FINAL)
    /// True when the current language is written right to left (Arabic): layouts mirror.
    Q_PROPERTY(bool rightToLeft READ rightToLeft NOTIFY currentChanged FINAL)

public:
    explicit InterfaceLanguages(QObject *parent = nullptr);

    static QStringList codes();
    QString current() const { return _current; }
    void setCurrent(const QString &code);
    bool rightToLeft() const;

    /// Name of language `code` in that language, with its first letter in capitals (ICU).
    Q_INVOKABLE static QString name(const QString &code);
    /// The name without a parenthesised part.
    Q_INVOKABLE static QString nativeName(const QString &code);
    /// Flag emoji of the country that stands for language `code`.
    Q_INVOKABLE static QString flag(const QString &code);

Q_SIGNALS:
    void currentChanged();
    /// The member chose `code` in a language selector; the language provider applies it.
    void languageChosen(const QString &code);

public:
    /// Reports a choice made in a selector (both forms).
    Q_INVOKABLE void choose(const QString &code);

private:
    QString _current = QStringLiteral("en");
};
