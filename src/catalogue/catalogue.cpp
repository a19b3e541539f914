/*
 * Parses the JSON table of a language into a hash for lookup and a sorted key list. Reading is all
 * or nothing: the first bad entry ends it with an error and no catalogue. On failure the error is
 * written through the pointer, so callers must pass a valid one.
 */
#include "catalogue/catalogue.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <algorithm>

using namespace Qt::StringLiterals;

std::optional<Catalogue> Catalogue::fromJson(const QByteArray &data, QString *error)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(data, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        *error = u"not JSON: %1 at offset %2"_s.arg(parseError.errorString()).arg(parseError.offset);
        return std::nullopt;
    }
    if (!document.isObject()) {
        *error = u"a catalogue must be a JSON object"_s;
        return std::nullopt;
    }
    const QJsonObject object = document.object();
    Catalogue catalogue;
    catalogue._messages.reserve(object.size());
    for (auto it = object.begin(); it != object.end(); ++it) {
        QString entryError;
        std::optional<Message> message = Message::fromJson(it.value(), &entryError);
        if (!message) {
            *error = u"%1: %2"_s.arg(it.key(), entryError);
            return std::nullopt;
        }
        // List and hash are filled together, so each key in keys() has a message.
        catalogue._keys.append(it.key());
        catalogue._messages.insert(it.key(), *message);
    }
    std::sort(catalogue._keys.begin(), catalogue._keys.end());
    return catalogue;
}

const Message *Catalogue::message(const QString &key) const
{
    const auto it = _messages.constFind(key);
    // The pointer leads into this catalogue's hash and must not outlive the catalogue.
    return it == _messages.constEnd() ? nullptr : &*it;
}
