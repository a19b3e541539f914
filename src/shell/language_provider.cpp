/*
 * Chooses the interface language at construction, keeps it in the preferences and loads its
 * message catalogue. A supported stored code wins, then the platform's language, then "en". Later
 * switches follow the same order of steps: the code is set and stored, the catalogue loaded, the
 * change announced, and the site told last.
 */
#include "shell/language_provider.h"

#include "shell/shell_preferences.h"
#include "shell/shell_services.h"

#include "catalogue/message_lookup.h"

#include <QHash>
#include <QLocale>
#include <QPointer>
#include <QQmlEngine>

using namespace Qt::StringLiterals;

LanguageProvider::LanguageProvider(ShellPreferences *preferences, Hooks hooks, const QString &platformLocale,
                                   QObject *parent)
    : QObject(parent)
    , _preferences(preferences)
    , _hooks(std::move(hooks))
{
    loadLanguage(platformLocale);
}

LanguageProvider *LanguageProvider::create(QQmlEngine *qmlEngine, QJSEngine *)
{
    auto *provider = ShellServices::fromEngine(qmlEngine)->language();
    // The object belongs to the shell services; without this the QML engine could take ownership
    // and delete it.
    QQmlEngine::setObjectOwnership(provider, QQmlEngine::CppOwnership);
    return provider;
}

const QStringList &LanguageProvider::languages()
{
    return MessageLookup::languageCodes();
}

bool LanguageProvider::writtenRightToLeft(const QString &code)
{
    return QLocale(code).textDirection() == Qt::RightToLeft;
}

QString LanguageProvider::normalizedLanguageCode(const QString &localeName)
{
    static const QHash<QString, QString> deprecated {{u"in"_s, u"id"_s}, {u"iw"_s, u"he"_s}, {u"mo"_s, u"ro"_s},
                                                     {u"ji"_s, u"yi"_s}, {u"jw"_s, u"jv"_s}, {u"tl"_s, u"fil"_s}};
    // Cuts encoding and modifier before the region: "pt_BR.UTF-8" becomes "pt_BR", then "pt";
    // "iw-IL" becomes "iw", then "he".
    QString code = localeName.section(u'.', 0, 0).section(u'@', 0, 0);
    code = code.section(u'_', 0, 0).section(u'-', 0, 0).toLower();
    return deprecated.value(code, code);
}

void LanguageProvider::loadCatalogue(const QString &code)
{
    if (_hooks.loadCatalogue && _hooks.loadCatalogue(code))
        return;
    // Callers set _currentLanguage first, so the fallback must overwrite it here. The preference
    // keeps the requested code, which is tried again at the next start.
    _currentLanguage = u"en"_s;
    if (_hooks.loadCatalogue)
        _hooks.loadCatalogue(_currentLanguage);
}

void LanguageProvider::loadLanguage(const QString &platformLocale)
{
    const QString stored = _preferences->language();
    if (!stored.isEmpty() && languages().contains(stored)) {
        _currentLanguage = stored;
        loadCatalogue(stored);
        Q_EMIT changed();
        return;
    }
    const QString platform = normalizedLanguageCode(platformLocale);
    _currentLanguage = languages().contains(platform) ? platform : u"en"_s;
    // Stored at once, so a later change of the platform's locale no longer alters the language; an
    // unsupported stored code is replaced here too.
    _preferences->setLanguage(_currentLanguage);
    loadCatalogue(_currentLanguage);
    Q_EMIT changed();
}

void LanguageProvider::changeLanguage(const QString &code)
{
    // The task is dropped on purpose of the call's form: a QCoro task starts at once and runs on
    // without its handle.
    switchLanguage(code);
}

QCoro::Task<> LanguageProvider::switchLanguage(QString code)
{
    if (code == _currentLanguage || !languages().contains(code))
        co_return;
    QPointer<LanguageProvider> self(this);
    _currentLanguage = code;
    _preferences->setLanguage(code);
    loadCatalogue(code);
    Q_EMIT changed();
    // Sends _currentLanguage rather than code, since a failed catalogue load may have turned it
    // into "en".
    if (_hooks.tellSite)
        co_await _hooks.tellSite(_currentLanguage);
}
