/*
 * Finds the catalogue that answers for the current locale name and formats its messages, with
 * English behind it. A locale name is turned into a list of candidate names; initializeMessages
 * uses them to load and register a catalogue, and active uses them to find a registered one. Texts
 * are then fetched through resolve by their position in the English key list. The active catalogue
 * and its plural rules are cached, so code that changes the registrations or the default locale
 * must clear _activeKnown.
 */
#include "catalogue/message_lookup.h"

#include <QFile>
#include <QLoggingCategory>

#include <unicode/locid.h>

using namespace Qt::StringLiterals;

namespace {

Q_LOGGING_CATEGORY(lcIntl, "reelmonde.intl")

const QString fallbackLocale = u"en_US"_s;

// Cuts at the first "_" or "-" and lowers the case: "pt-BR" gives "pt". A name without a separator
// is kept whole.
QString shortForm(const QString &name)
{
    qsizetype end = 0;
    while (end < name.size() && name.at(end) != u'_' && name.at(end) != u'-')
        ++end;
    return name.left(end).toLower();
}

// The withdrawn and current codes of the same language, both ways.
QString alias(const QString &name)
{
    static const QHash<QString, QString> pairs = {
        {u"in"_s, u"id"_s}, {u"id"_s, u"in"_s}, {u"iw"_s, u"he"_s},
        {u"he"_s, u"iw"_s}, {u"ji"_s, u"yi"_s}, {u"yi"_s, u"ji"_s},
    };
    const QString language = shortForm(name);
    const auto it = pairs.constFind(language);
    if (it == pairs.constEnd())
        return {};
    // Only the language part is swapped and the rest is kept, so "iw_IL" gives "he_IL".
    return *it + name.mid(language.size());
}

// The candidates of the locale matching, in the order they are tried.
QStringList candidates(const QString &name)
{
    const QString canonical = MessageLookup::canonicalName(name);
    const QString shortName = shortForm(name);
    QStringList out;
    // Closer matches come first and the swapped codes last; empty and repeated names are skipped.
    // "pt-br" gives "pt-br", "pt_BR", "pt".
    for (const QString &candidate : {name, canonical, shortName, alias(name), alias(shortName), alias(canonical)}) {
        if (!candidate.isEmpty() && !out.contains(candidate))
            out.append(candidate);
    }
    return out;
}

// Maps a key to its position in the English list, the same position that Loaded::byIndex uses. It
// is built once, on first use.
const QHash<QString, int> &englishIndex()
{
    static const QHash<QString, int> index = [] {
        QHash<QString, int> out;
        const QStringList &keys = MessageLookup::english().keys();
        for (int i = 0; i < keys.size(); ++i)
            out.insert(keys.at(i), i);
        return out;
    }();
    return index;
}

} // namespace

MessageLookup::MessageLookup(Source source, QObject *parent)
    : QObject(parent)
    , _source(std::move(source))
    , _defaultLocale(fallbackLocale)
{
}

MessageLookup::~MessageLookup() = default;

MessageLookup *MessageLookup::instance()
{
    static MessageLookup lookup;
    return &lookup;
}

MessageLookup::Source MessageLookup::resourceSource()
{
    // Empty bytes stand for a file that cannot be opened, and catalogueFor then returns null
    // without logging a warning.
    return [](const QString &code) {
        QFile file(u":/reelmonde/intl/%1.json"_s.arg(code));
        if (!file.open(QIODevice::ReadOnly))
            return QByteArray();
        return file.readAll();
    };
}

const QStringList &MessageLookup::languageCodes()
{
    static const QStringList codes
        = {u"ar"_s, u"ca"_s, u"de"_s, u"en"_s, u"es"_s, u"fr"_s, u"hi"_s, u"id"_s, u"it"_s, u"ja"_s,
           u"ko"_s, u"nl"_s, u"pl"_s, u"pt"_s, u"ro"_s, u"ru"_s, u"sv"_s, u"tr"_s, u"uk"_s, u"zh"_s};
    return codes;
}

const Catalogue &MessageLookup::english()
{
    static const Catalogue catalogue = [] {
        QString error;
        // Read straight from the compiled-in resources and kept for the whole run, so setSource
        // does not change the key order that indexes depend on.
        std::optional<Catalogue> read = Catalogue::fromJson(resourceSource()(u"en"_s), &error);
        if (!read) {
            qCCritical(lcIntl) << "the English catalogue is unreadable:" << error;
            return Catalogue();
        }
        return std::move(*read);
    }();
    return catalogue;
}

QString MessageLookup::canonicalName(const QString &name)
{
    icu::Locale locale(name.toUtf8().constData());
    UErrorCode status = U_ZERO_ERROR;
    locale.canonicalize(status);
    // A name that ICU cannot handle is handed back unchanged, so callers still have something to
    // match.
    if (U_FAILURE(status) || locale.isBogus())
        return name;
    return QString::fromUtf8(locale.getName());
}

QString MessageLookup::localeName(const QString &language, const QString &script, const std::optional<QString> &country)
{
    // An absent country and an empty one differ. "zh" with "Hant" gives "zh_Hant" when the country
    // is absent, but "zh" when it is empty, as the script is dropped too.
    if (country && country->isEmpty())
        return canonicalName(language);
    QStringList parts = {language};
    if (!script.isEmpty())
        parts.append(script);
    if (country)
        parts.append(*country);
    return canonicalName(parts.join(u'_'));
}

bool MessageLookup::isSupported(const QString &language)
{
    return languageCodes().contains(shortForm(canonicalName(language)));
}

// Accepts only exact codes, so "pt_BR" gives null and the caller has to try "pt". Failed reads are
// not stored, so a later call asks the source again.
std::shared_ptr<MessageLookup::Loaded> MessageLookup::catalogueFor(const QString &code)
{
    if (!languageCodes().contains(code))
        return nullptr;
    if (const auto it = _loaded.constFind(code); it != _loaded.constEnd())
        return *it;
    std::optional<Catalogue> catalogue;
    if (code == u"en") {
        catalogue = english();
    } else {
        const QByteArray data = _source(code);
        if (data.isEmpty())
            return nullptr;
        QString error;
        catalogue = Catalogue::fromJson(data, &error);
        if (!catalogue) {
            qCWarning(lcIntl) << "the catalogue of" << code << "is unreadable:" << error;
            return nullptr;
        }
    }
    auto loaded = std::make_shared<Loaded>();
    loaded->code = code;
    loaded->catalogue = std::move(*catalogue);
    const QStringList &keys = english().keys();
    loaded->byIndex.reserve(keys.size());
    // Position i holds the message for English key i, or null where this catalogue lacks it. The
    // pointers are taken from the catalogue inside `loaded`, not from the local one, because they
    // must last as long as `loaded` does.
    for (const QString &key : keys)
        loaded->byIndex.append(loaded->catalogue.message(key));
    _loaded.insert(code, loaded);
    return loaded;
}

std::shared_ptr<MessageLookup::Loaded> MessageLookup::findGeneratedMessagesFor(const QString &name)
{
    for (const QString &candidate : candidates(name)) {
        if (auto loaded = catalogueFor(candidate))
            return loaded;
    }
    return nullptr;
}

// The result tells whether a code matched, not whether its catalogue could be read: an unreadable
// one registers nothing and still gives true.
bool MessageLookup::initializeMessages(const QString &localeName)
{
    QString code;
    for (const QString &candidate : candidates(localeName)) {
        if (languageCodes().contains(candidate)) {
            code = candidate;
            break;
        }
    }
    if (code.isEmpty())
        return false;
    if (_registered.contains(code))
        return true;
    const QString canonical = canonicalName(code);
    if (auto loaded = findGeneratedMessagesFor(canonical)) {
        // The code and its canonical form are often the same name; the test keeps it from being
        // listed twice.
        for (const QString &name : {code, canonical}) {
            if (!_registered.contains(name)) {
                _registered.insert(name, loaded);
                _registrationOrder.append(name);
            }
        }
        // A new registration can supply a better candidate for a name resolved earlier, so both
        // the remembered matches and the active catalogue are looked up afresh.
        _found.clear();
        _activeKnown = false;
    }
    return true;
}

QString MessageLookup::load(const QString &language, const QString &script, const std::optional<QString> &country)
{
    const QString name = localeName(language, script, country);
    // Registration must come before setDefaultLocale, whose signal may make listeners read texts
    // at once. Loading "pt" with "BR" registers "pt" and sets "pt_BR", which active later matches
    // through its short form.
    initializeMessages(name);
    setDefaultLocale(name);
    return name;
}

void MessageLookup::setDefaultLocale(const QString &name)
{
    _defaultLocale = name;
    // Cleared before the signal, so that a listener reading a text does not get the previous
    // language. The signal is sent even if the name is unchanged.
    _activeKnown = false;
    Q_EMIT languageChanged();
}

QStringList MessageLookup::registeredNames() const
{
    return _registrationOrder;
}

QString MessageLookup::activeLanguage() const
{
    const Loaded *loaded = active();
    return loaded ? loaded->code : QString();
}

void MessageLookup::setSource(Source source)
{
    _source = std::move(source);
    // Clearing these maps can free the catalogue that _active points to, so _activeKnown has to be
    // reset before anything reads a text. The signal from setDefaultLocale comes last, when the
    // old state is gone.
    _loaded.clear();
    _registered.clear();
    _registrationOrder.clear();
    _found.clear();
    _activeKnown = false;
    setDefaultLocale(fallbackLocale);
}

// Works out the answering catalogue once and reuses it until _activeKnown is cleared. _active does
// not own its target; the entries in _registered and _found keep it alive. Null means that no
// registered catalogue matches.
const MessageLookup::Loaded *MessageLookup::active() const
{
    if (_activeKnown)
        return _active;
    _active = nullptr;
    if (const auto it = _found.constFind(_defaultLocale); it != _found.constEnd()) {
        _active = it->get();
    } else {
        for (const QString &candidate : candidates(_defaultLocale)) {
            if (const auto registered = _registered.constFind(candidate); registered != _registered.constEnd()) {
                _found.insert(_defaultLocale, *registered);
                _active = registered->get();
                break;
            }
        }
    }
    // The rules follow the default locale name and are set even when no catalogue matches, so
    // _rules can be used after any call to active.
    _rules = &PluralRules::forLocale(_defaultLocale);
    _activeKnown = true;
    return _active;
}

QString MessageLookup::resolve(int index, const QList<MessageArgument> &arguments) const
{
    const QStringList &keys = english().keys();
    if (index < 0 || index >= keys.size())
        return {};
    // This call must come before _rules is used, since it is what sets it.
    const Loaded *loaded = active();
    if (loaded) {
        // A null entry is a key this catalogue lacks; it falls through to the English message.
        if (const Message *message = loaded->byIndex.at(index))
            return message->format(arguments, *_rules);
    }
    return english().message(keys.at(index))->format(arguments, *_rules);
}

QString MessageLookup::text(int index) const
{
    return resolve(index, {});
}

QString MessageLookup::format(int index, const QList<MessageArgument> &arguments) const
{
    return resolve(index, arguments);
}

QString MessageLookup::message(const QString &key, const QList<MessageArgument> &arguments) const
{
    const auto it = englishIndex().constFind(key);
    if (it != englishIndex().constEnd())
        return resolve(*it, arguments);
    // A key outside the English list has no index and no English text to fall back on, so only the
    // active catalogue can answer it.
    if (const Loaded *loaded = active()) {
        if (const Message *message = loaded->catalogue.message(key))
            return message->format(arguments, *_rules);
    }
    return {};
}
