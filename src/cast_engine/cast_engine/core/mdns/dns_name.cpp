/*
 * Builds domain names from labels or escaped text and gives them back as text or as a comparison
 * key. fromText() ends in the label constructor, which checks each label and the total length, so
 * holders of a DnsName can rely on those limits. Equality compares keys, whose length bytes keep a
 * dot inside a label distinct from a break between two labels.
 */
#include "cast_engine/core/mdns/dns_name.h"

#include "cast_engine/core/mdns/dns_format_error.h"

using namespace Qt::StringLiterals;

namespace cast_engine {

namespace {

QString escapedLabel(const QByteArray &label)
{
    QString text = QString::fromUtf8(label);
    // Backslashes go first; after the dots, this would double the backslashes just added for them.
    text.replace(u'\\', u"\\\\"_s);
    text.replace(u'.', u"\\."_s);
    return text;
}

void checkLabel(const QByteArray &label)
{
    if (label.isEmpty())
        throw DnsFormatError(u"empty label in a domain name"_s);
    if (label.size() > DnsName::maxLabelBytes)
        throw DnsFormatError(u"a label of %1 bytes in a domain name"_s.arg(label.size()));
}

} // namespace

DnsName::DnsName(QList<QByteArray> labels)
    : _labels(std::move(labels))
{
    for (const QByteArray &label : std::as_const(_labels))
        checkLabel(label);
    if (wireLength() > maxWireBytes)
        throw DnsFormatError(u"a domain name of %1 bytes"_s.arg(wireLength()));
}

// Splits at unescaped dots, and a backslash makes the next character literal: "a\.b.local" gives
// the labels "a.b" and "local". Empty labels inside the text, as in "a..b", are left for the
// constructor to reject.
DnsName DnsName::fromText(const QString &text)
{
    QList<QByteArray> labels;
    QString label;
    bool escaped = false;
    for (const QChar c : text) {
        if (escaped) {
            label.append(c);
            escaped = false;
        } else if (c == u'\\') {
            escaped = true;
        } else if (c == u'.') {
            labels.append(label.toUtf8());
            label.clear();
        } else {
            label.append(c);
        }
    }
    // A backslash with nothing after it stands for itself.
    if (escaped)
        label.append(u'\\');
    // A final dot closes the name; the root alone is "." or the empty text.
    if (!label.isEmpty())
        labels.append(label.toUtf8());
    else if (!labels.isEmpty() && labels.size() == 1 && labels.constFirst().isEmpty())
        labels.clear();
    return DnsName(std::move(labels));
}

QString DnsName::toText() const
{
    QStringList parts;
    parts.reserve(_labels.size());
    for (const QByteArray &label : _labels)
        parts.append(escapedLabel(label));
    return parts.join(u'.');
}

QByteArray DnsName::key() const
{
    QByteArray wire;
    wire.reserve(wireLength());
    for (const QByteArray &label : _labels) {
        wire.append(char(label.size()));
        // Only ASCII letters fold; the other bytes of a UTF-8 label stay as they are.
        for (const char c : label)
            wire.append(c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c);
    }
    wire.append('\0');
    return wire;
}

int DnsName::wireLength() const
{
    // One for the closing zero, then a length byte per label: "a.local" takes 1 + 2 + 6 = 9.
    int length = 1;
    for (const QByteArray &label : _labels)
        length += 1 + int(label.size());
    return length;
}

bool operator==(const DnsName &a, const DnsName &b)
{
    return a.key() == b.key();
}

} // namespace cast_engine
