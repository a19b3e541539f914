/*
 * Gives typed access to the preference ini file. Setters go through write or remove, which both
 * end in persist, so a change is on disk or has thrown before the caller goes on. Most getters go
 * through readText or readBool, which tell an absent key from one of the wrong type. Structured
 * values, namely the cached member, the statistics filters and the token index, are kept as JSON
 * text under a single key each.
 */
#include "core/user_preferences.h"

#include "core/app_state.h"
#include "core/json_read.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>

using namespace Qt::StringLiterals;

namespace {

// These names are the keys in the stored file: renaming one makes the value saved under the old
// name unreachable.
const QString languageKey = u"reelmonde_language"_s;
const QString themeKey = u"reelmonde_theme_dark"_s;
const QString cachedUserKey = u"reelmonde_cached_user"_s;
const QString layoutKey = u"reelmonde_library_layout"_s;
const QString nasFilterKey = u"reelmonde_library_nas_filter"_s;
const QString ownedOnlyKey = u"reelmonde_library_owned_only"_s;
const QString gridViewKey = u"reelmonde_members_list_grid_view"_s;
const QString statsFiltersKey = u"reelmonde_profile_stats_filters"_s;
const QString nasTokenIndexKey = u"reelmonde_nas_token_index"_s;

// The first `limit` code units of a text, without the half of a surrogate pair the cut may leave.
QString cutText(const QString &text, qsizetype limit)
{
    // Needs a limit of at least 1, as the unit at limit - 1 is read below. With a limit of 64 and
    // a high surrogate at index 63, 63 units are kept.
    if (text.size() <= limit)
        return text;
    return text.left(text.at(limit - 1).isHighSurrogate() ? limit - 1 : limit);
}

// Ignores case and surrounding blanks, so " Owned " gives "owned"; empty and unknown texts give
// "none".
QString normalizedNasFilter(const QString &mode)
{
    const QString normalized = mode.trimmed().toLower();
    return normalized == u"owned" || normalized == u"not_owned" ? normalized : u"none"_s;
}

} // namespace

// The directory is read once, here; the instance stays with that file afterwards.
UserPreferences::UserPreferences()
    : UserPreferences(AppState::instance().config().resolvedDataDir())
{
}

UserPreferences::UserPreferences(const QString &dataDir)
    : _prefs(fileName(dataDir), QSettings::IniFormat)
{
}

QString UserPreferences::fileName(const QString &dataDir)
{
    return QDir(dataDir).filePath(u"reelmonde_preferences.ini"_s);
}

std::optional<QString> UserPreferences::readText(const QString &key) const
{
    const QVariant value = _prefs.value(key);
    if (!value.isValid())
        return std::nullopt;
    // QSettings reads an ini entry with unquoted commas as a list, for instance after an edit by
    // hand; that is reported instead of passing as an empty text.
    if (value.typeId() != QMetaType::QString)
        throw PreferenceStoreError("preference " + key.toStdString() + " does not hold a text");
    return value.toString();
}

std::optional<bool> UserPreferences::readBool(const QString &key) const
{
    const QVariant value = _prefs.value(key);
    if (!value.isValid())
        return std::nullopt;
    // A value set in this process can still be held as a real boolean, before it has been read
    // back from the file.
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    // The ini format stores booleans as the words true and false.
    if (value.typeId() == QMetaType::QString) {
        if (value.toString() == u"true")
            return true;
        if (value.toString() == u"false")
            return false;
    }
    throw PreferenceStoreError("preference " + key.toStdString() + " does not hold a boolean");
}

void UserPreferences::persist()
{
    // setValue and remove only change QSettings' memory and leave the writing for later; syncing
    // at once lets a failure reach the caller that made the change.
    _prefs.sync();
    if (_prefs.status() != QSettings::NoError)
        throw PreferenceStoreError("the preference store could not be written: " + _prefs.fileName().toStdString());
}

void UserPreferences::write(const QString &key, const QVariant &value)
{
    _prefs.setValue(key, value);
    persist();
}

void UserPreferences::remove(const QString &key)
{
    _prefs.remove(key);
    persist();
}

std::optional<QString> UserPreferences::getLanguage() const
{
    return readText(languageKey);
}

void UserPreferences::setLanguage(const QString &code)
{
    write(languageKey, code);
}

std::optional<bool> UserPreferences::getThemeApp() const
{
    return readBool(themeKey);
}

void UserPreferences::setThemeApp(bool dark)
{
    write(themeKey, dark);
}

qsizetype UserPreferences::cachedUserTextLimit(QStringView key)
{
    if (key == u"description")
        return 4096;
    if (key == u"avatar_url" || key == u"cover_url")
        return 2048;
    if (key == u"username" || key == u"user_email" || key == u"display_name")
        return 256;
    // The language, date format, first day of the week, country and birthdate are short codes.
    return 64;
}

OrderedJsonObject UserPreferences::userToJson(const ReelmondeUser &user)
{
    // Taking key and limit from the same argument keeps each text tied to its own limit; a key
    // that cachedUserTextLimit does not name gets 64.
    const auto text = [](QStringView key, const QString &value) {
        return std::pair {key.toString(), QVariant(cutText(value, cachedUserTextLimit(key)))};
    };
    return {{u"id"_s, user.id},
            text(u"username", user.username),
            text(u"user_email", user.email),
            text(u"display_name", user.displayName),
            text(u"description", user.description),
            text(u"avatar_url", user.avatarUrl),
            text(u"cover_url", user.coverUrl),
            text(u"language", user.language),
            text(u"date_format", user.dateFormat),
            text(u"start_day_week", user.startDayWeek),
            text(u"country", user.country),
            text(u"birthdate", user.birthdate),
            {u"marketing_consent"_s, user.marketingConsent}};
}

bool UserPreferences::setCachedUser(const ReelmondeUser &user)
{
    // The member is stored again on every refresh from the site; an unchanged one costs no write.
    const QString text = QString::fromUtf8(userToJson(user).toJson());
    // The comparison works because userToJson writes its keys in a fixed order. It uses toString()
    // and not readText(), so a stored value of another type is replaced instead of throwing.
    if (_prefs.value(cachedUserKey).toString() == text)
        return false;
    write(cachedUserKey, text);
    return true;
}

void UserPreferences::clearCachedUser()
{
    remove(cachedUserKey);
}

std::optional<QString> UserPreferences::getCachedUserText() const
{
    return readText(cachedUserKey);
}

std::optional<QString> UserPreferences::getLibraryLayout() const
{
    return readText(layoutKey);
}

void UserPreferences::setLibraryLayout(const QString &layout)
{
    write(layoutKey, layout);
}

// Not const, because it may rewrite the store. While the old flag exists it wins over the stored
// mode: true gives "owned", false "none". Once it is removed, later calls read the mode key alone.
QString UserPreferences::getLibraryNasFilterMode()
{
    if (_prefs.contains(ownedOnlyKey)) {
        const bool ownedOnly = readBool(ownedOnlyKey).value_or(false);
        remove(ownedOnlyKey);
        const QString mode = ownedOnly ? u"owned"_s : u"none"_s;
        write(nasFilterKey, mode);
        return mode;
    }
    return normalizedNasFilter(readText(nasFilterKey).value_or(QString()));
}

void UserPreferences::setLibraryNasFilterMode(const QString &mode)
{
    write(nasFilterKey, normalizedNasFilter(mode));
    // A flag left behind would make the next getLibraryNasFilterMode overwrite the mode just
    // chosen.
    if (_prefs.contains(ownedOnlyKey))
        remove(ownedOnlyKey);
}

bool UserPreferences::getMembersListGridView() const
{
    // The grid is the default when nothing is stored; a stored value that is no boolean still
    // throws.
    return readBool(gridViewKey).value_or(true);
}

void UserPreferences::setMembersListGridView(bool grid)
{
    write(gridViewKey, grid);
}

// Only the outer object is checked; callers must expect missing or odd members. A stored value
// that is not a text throws.
std::optional<QJsonObject> UserPreferences::getProfileStatsFilters() const
{
    const std::optional<QString> text = readText(statsFiltersKey);
    if (!text || text->isEmpty())
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(text->toUtf8());
    if (!document.isObject())
        return std::nullopt;
    return document.object();
}

void UserPreferences::setProfileStatsFilters(const QString &period, int year, int month)
{
    // One JSON text under one key keeps the three values together in a single write.
    write(
        statsFiltersKey,
        QString::fromUtf8(OrderedJsonObject {{u"period"_s, period}, {u"year"_s, year}, {u"month"_s, month}}.toJson()));
}

NasTokenIndex UserPreferences::getNasTokenIndex() const
{
    const QVariant value = _prefs.value(nasTokenIndexKey);
    // Bypasses readText, so a value of the wrong type ends as an empty index and not as an
    // exception.
    const QJsonDocument document = QJsonDocument::fromJson(value.toString().toUtf8());
    if (!document.isObject())
        return {};
    NasTokenIndex index;
    index.ownerId = looseInt(document.object().value(u"owner"));
    const QJsonArray keys = document.object().value(u"keys").toArray();
    for (const QJsonValue &key : keys) {
        // Other entries are dropped one by one: ["a", 5, ""] gives just "a".
        if (key.isString() && !key.toString().isEmpty())
            index.cacheKeys.append(key.toString());
    }
    return index;
}

void UserPreferences::setNasTokenIndex(const NasTokenIndex &index)
{
    // Without keys the owner is not kept either: an index with owner 7 and no keys reads back as
    // owner 0.
    if (index.cacheKeys.isEmpty()) {
        remove(nasTokenIndexKey);
        return;
    }
    const OrderedJsonObject json {{u"owner"_s, index.ownerId}, {u"keys"_s, index.cacheKeys}};
    write(nasTokenIndexKey, QString::fromUtf8(json.toJson()));
}
