#pragma once

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <functional>

class QJSEngine;
class QQmlEngine;

class ShellPreferences;

/// The interface language, one of the twenty supported codes, kept in the preference store. It loads
/// the message catalogue and tells the site a signed-in member's new language.
class LanguageProvider : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    /// The active language code; "en" until the stored choice is loaded.
    Q_PROPERTY(QString currentLanguage READ currentLanguage NOTIFY changed FINAL)
    /// True while the active language is written right to left (Arabic): the whole window mirrors.
    Q_PROPERTY(bool rightToLeft READ rightToLeft NOTIFY changed FINAL)
    /// The twenty interface languages in menu order, "ar" … "zh".
    Q_PROPERTY(QStringList languages READ languages CONSTANT FINAL)

public:
    struct Hooks
    {
        /// Makes the catalogue of a language code current; false when it cannot be loaded.
        std::function<bool(const QString &code)> loadCatalogue;
        /// Tells the site the member's language when a member is signed in (best effort).
        std::function<QCoro::Task<>(QString code)> tellSite;
    };

    /// `platformLocale` is a locale name such as "pt_BR"; it decides when nothing valid is stored.
    LanguageProvider(ShellPreferences *preferences, Hooks hooks, const QString &platformLocale,
                     QObject *parent = nullptr);

    static LanguageProvider *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);

    /// The codes accepted as a stored, chosen or platform language: the catalogue registry's twenty.
    static const QStringList &languages();
    /// The language code of a platform locale name, with deprecated codes replaced ("in" → "id").
    static QString normalizedLanguageCode(const QString &localeName);

    /// True for a language written right to left (Arabic), by its code ("ar").
    static bool writtenRightToLeft(const QString &code);

    QString currentLanguage() const { return _currentLanguage; }
    bool rightToLeft() const { return writtenRightToLeft(_currentLanguage); }
    /// Switches the interface language; does nothing for the active or an unknown code.
    Q_INVOKABLE void changeLanguage(const QString &code);
    QCoro::Task<> switchLanguage(QString code);

Q_SIGNALS:
    void changed();

private:
    void loadLanguage(const QString &platformLocale);
    void loadCatalogue(const QString &code);

    ShellPreferences *_preferences;
    Hooks _hooks;
    QString _currentLanguage = QStringLiteral("en");
};
