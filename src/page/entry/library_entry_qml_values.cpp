/*
 * Normalises values coming from QML: script values are unwrapped first, so that the type tests
 * after it see the held type.
 */
#include "page/entry/library_entry_qml_values.h"

#include <QJSValue>
#include <QJsonObject>

#include <exception>

namespace LibraryEntryQmlValues {

QVariant plain(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<QJSValue>())
        return value.value<QJSValue>().toVariant();
    return value;
}

std::optional<LibraryEntry> entryCard(const QVariant &given)
{
    const QVariant value = plain(given);
    if (value.metaType() == QMetaType::fromType<LibraryEntry>())
        return value.value<LibraryEntry>();
    if (value.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    const QJsonObject json = QJsonObject::fromVariantMap(value.toMap());
    try {
        return LibraryEntry::fromJson(json);
    } catch (const std::exception &) {
        // A map that fromJson rejects by throwing still gives a card with just its id, or id 0
        // when "id" is no whole number.
        LibraryEntry entry;
        entry.id = json.value(QLatin1String("id")).toInt();
        return entry;
    }
}

} // namespace LibraryEntryQmlValues
