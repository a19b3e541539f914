#pragma once

#include "catalogue/catalogue.h"

#include <QString>

/// Writes the message accessor `S` (s.h, s.cpp and the QML singleton S.qml) for the English catalogue: one accessor per
/// key, named as the key, each a thin call into the lookup by the key's index.
class SGenerator
{
public:
    explicit SGenerator(const Catalogue &english);

    /// Checks that every key can be an accessor; false with `error` set otherwise.
    bool check(QString *error) const;
    QString header() const;
    QString source() const;
    /// The QML singleton `S` (S.qml): the accessor type with a function per text with arguments.
    QString qml() const;

private:
    QString signature(const Message &message, bool withNames) const;
    static bool isQmlPropertyName(const QString &key);

    const Catalogue &_english;
};
