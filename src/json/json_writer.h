#pragma once

#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariant>

#include <utility>

/// A JSON object that keeps its members in insertion order, for request bodies and stored texts whose
/// member order is fixed. QJsonObject sorts its keys and writes 8.0 as 8; this writer keeps both.
class OrderedJsonObject
{
public:
    OrderedJsonObject() = default;
    OrderedJsonObject(std::initializer_list<std::pair<QString, QVariant>> members);

    /// Appends the member, or replaces the value in place when the key is already there.
    OrderedJsonObject &insert(const QString &key, const QVariant &value);
    bool contains(const QString &key) const;
    QVariant value(const QString &key) const;
    QStringList keys() const;
    qsizetype size() const { return _members.size(); }
    bool isEmpty() const { return _members.isEmpty(); }
    const QList<std::pair<QString, QVariant>> &members() const { return _members; }

    /// Compact JSON text in UTF-8.
    QByteArray toJson() const;

    bool operator==(const OrderedJsonObject &other) const = default;

private:
    QList<std::pair<QString, QVariant>> _members;
};

Q_DECLARE_METATYPE(OrderedJsonObject)

/// Compact JSON text of a value: an invalid QVariant or nullptr is null; bool, integer types, double (always
/// written with a decimal point or an exponent), QString, QStringList, QVariantList, QVariantMap (keys sorted),
/// OrderedJsonObject, QJsonValue, QJsonObject and QJsonArray. Any other type is written as its text form.
QByteArray writeJson(const QVariant &value);
