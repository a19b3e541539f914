#pragma once

#include "model/member/reelmonde_user.h"
#include "json/json_writer.h"

#include <QJsonObject>
#include <QSettings>
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>

/// A preference store that cannot be written, or a key read as a type it does not hold.
class PreferenceStoreError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

/// The media-server token entries the registry wrote to the secure store and the member they belong to:
/// cache keys only, never a secret.
struct NasTokenIndex
{
    int ownerId = 0;
    QStringList cacheKeys;

    bool operator==(const NasTokenIndex &other) const = default;
};

/// The only accessor of the preference store (an ini file in the data directory). Holds no state of its own:
/// every instance on the same directory sees the same store. Writes are persisted before they return and
/// throw PreferenceStoreError when that fails. Interface thread only.
class UserPreferences
{
public:
    /// The store of the current AppState's data directory.
    UserPreferences();
    explicit UserPreferences(const QString &dataDir);

    static QString fileName(const QString &dataDir);

    std::optional<QString> getLanguage() const;
    void setLanguage(const QString &code);
    std::optional<bool> getThemeApp() const;
    void setThemeApp(bool dark);
    /// Stores userToJson of the member unless the store already holds that text; true when it wrote.
    bool setCachedUser(const ReelmondeUser &user);
    void clearCachedUser();
    std::optional<QString> getCachedUserText() const;
    std::optional<QString> getLibraryLayout() const;
    void setLibraryLayout(const QString &layout);
    /// "owned", "not_owned" or "none"; moves the older "owned only" flag over on first read.
    QString getLibraryNasFilterMode();
    void setLibraryNasFilterMode(const QString &mode);
    bool getMembersListGridView() const;
    void setMembersListGridView(bool grid);
    /// Absent for a missing or empty text, text that is not JSON and JSON that is not an object.
    std::optional<QJsonObject> getProfileStatsFilters() const;
    void setProfileStatsFilters(const QString &period, int year, int month);

    /// An absent or unreadable index reads as empty.
    NasTokenIndex getNasTokenIndex() const;
    void setNasTokenIndex(const NasTokenIndex &index);

    /// The cached member: 13 keys in their fixed order, each text cut to cachedUserTextLimit(key).
    static OrderedJsonObject userToJson(const ReelmondeUser &user);
    /// The longest a text of the cached member is kept, in UTF-16 code units: far above what a real member
    /// holds, so that a record of megabytes from a faulty site never reaches the preference file whole.
    static qsizetype cachedUserTextLimit(QStringView key);

private:
    std::optional<QString> readText(const QString &key) const;
    std::optional<bool> readBool(const QString &key) const;
    void write(const QString &key, const QVariant &value);
    void remove(const QString &key);
    void persist();

    mutable QSettings _prefs;
};
