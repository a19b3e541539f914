#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace cast_engine {

/// A domain name as its labels, each 1 to 63 bytes, 255 bytes at most on the wire. DNS-SD instance
/// labels may hold dots and any UTF-8, so the labels are kept as they came; the text form escapes a dot
/// or backslash inside a label with a backslash. Names compare without regard to ASCII case.
class DnsName
{
public:
    static constexpr int maxLabelBytes = 63;
    /// Length bytes, labels and the closing zero.
    static constexpr int maxWireBytes = 255;

    /// The root name.
    DnsName() = default;
    /// Raises DnsFormatError for an empty, overlong or too many labels.
    explicit DnsName(QList<QByteArray> labels);

    /// Reads the text form ("Living Room._googlecast._tcp.local", a final dot optional); raises
    /// DnsFormatError for an empty label or one that breaks the length rules.
    static DnsName fromText(const QString &text);

    const QList<QByteArray> &labels() const { return _labels; }
    bool isRoot() const { return _labels.isEmpty(); }
    /// The labels as UTF-8 joined by dots, without a final dot.
    QString toText() const;
    /// The wire form with ASCII letters lowered: equal exactly for names that are the same name.
    QByteArray key() const;
    /// The name's size on the wire without compression.
    int wireLength() const;

    friend bool operator==(const DnsName &a, const DnsName &b);

private:
    QList<QByteArray> _labels;
};

} // namespace cast_engine
