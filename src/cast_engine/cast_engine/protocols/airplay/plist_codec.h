#pragma once

#include "cast_engine/protocols/airplay/airplay_playback_info.h"
#include "cast_engine/protocols/airplay/airplay_server_info.h"

#include <QList>
#include <QString>
#include <QStringView>
#include <QVariant>
#include <QVariantMap>

#include <optional>
#include <stdexcept>

namespace cast_engine {

/// An answer whose property list holds a value of another kind than its key needs.
class PlistValueError : public std::runtime_error
{
public:
    explicit PlistValueError(const QString &message)
        : std::runtime_error(message.toStdString())
    {
    }
};

/// Reads the XML property lists AirPlay receivers answer with. Stateless.
///
/// A tolerant reader, not an XML parser: the outer dict is the greedy match up to the last "</dict>"
/// before the closing plist element; character entities are left as they are; elements it does not know
/// (date, data, self-closed dicts and arrays) and text outside tags are skipped. Values are doubles
/// ("real"), qint64 ("integer"), QString ("string"), bool, nested QVariantMap and QVariantList, or an
/// invalid QVariant for a value that reads as absent.
///
/// Hostile answers: nesting of dict and array elements is bounded by `maxDepth` (a deeper document reads
/// as an empty map, so the reader's recursion cannot exhaust the stack), and every search runs in time
/// linear in the text, so a crafted answer cannot hold the event loop.
class PlistCodec
{
public:
    /// Levels of dict and array elements, the outer dict counted.
    static constexpr int maxDepth = 64;

    /// Empty for empty text, a binary or non-XML list, a top-level element other than a dict, a document
    /// nested deeper than `maxDepth`, or any failure while reading.
    static QVariantMap parseXmlPlist(const QString &text);
    /// Raises PlistValueError when a key holds another kind of value than its field.
    static ServerInfo parseServerInfo(const QString &text);
    /// Raises PlistValueError when a key holds another kind of value than its field; an integer is
    /// taken for a real.
    static PlaybackInfo parsePlaybackInfo(const QString &text);

private:
    /// One element the reader took: its tag and, but for true and false, the text inside it.
    struct Token
    {
        QString tag;
        std::optional<QStringView> inner;
    };

    static QVariantMap parseDict(QStringView text, int depth);
    static QVariantList parseArray(QStringView text, int depth);
    static QVariant tokenValue(const Token &token, int depth);
    static QList<Token> tokenize(QStringView text, int depth);
    /// The position of the closing tag that matches an opening one just before `from`, or -1.
    static qsizetype findMatchingClose(QStringView text, qsizetype from, QStringView tag, int depth);
};

} // namespace cast_engine
