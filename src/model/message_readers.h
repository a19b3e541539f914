#pragma once

#include <QDateTime>
#include <QJsonValue>

/// The lenient readers of the private-message records: the messages endpoints mix numbers, texts and
/// booleans for the same fields.
/// A number's integer part; any other value's text parsed as a decimal integer; 0 when that fails.
qint64 parseMessageInt(const QJsonValue &value);
/// JSON booleans as sent, a non-zero JSON integer, or the exact texts "1" and "true".
bool parseMessageBool(const QJsonValue &value);
/// "YYYY-MM-DD HH:MM:SS[.fff]" (space or "T") is UTC with the fraction dropped; any other text is ISO-8601
/// with its own offset, or local time without one. Invalid for a blank or unreadable text or a non-text.
QDateTime parseMessageDate(const QJsonValue &value);
