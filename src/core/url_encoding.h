#pragma once

#include <QList>
#include <QString>

#include <optional>
#include <utility>

/// Query pairs in the order they are sent.
using QueryItems = QList<std::pair<QString, QString>>;

/// Form encoding of one key or value: space as "+", ASCII letters, digits and "-._~" kept, every other
/// UTF-8 byte percent-encoded (so "+" is "%2B"). QUrlQuery leaves "+" alone, which a PHP site reads as space.
QString formEncode(const QString &text);
/// "k1=v1&k2=v2" in the given order; empty for no pairs.
QString formQuery(const QueryItems &items);
/// Reads a query ("k1=v1&k2=v2", without "?") as a form: "+" is a blank, percent sequences are UTF-8 bytes,
/// a pair without "=" has an empty value, empty pairs are skipped. A key that occurs again keeps its last
/// value at the place of its first occurrence.
QueryItems formDecode(QStringView query);
/// The value of key in decoded pairs; none when the key is absent.
std::optional<QString> queryValue(const QueryItems &items, QStringView key);
/// encodeURIComponent: letters, digits and "-_.!~*'()" kept, everything else percent-encoded.
QString encodeUriComponent(const QString &text);
/// A path with characters not allowed in a URI path percent-encoded; "%XX" sequences already present are kept.
QString encodePath(const QString &path);
