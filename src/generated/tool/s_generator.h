#pragma once

#include "generated/catalogue.h"

#include <QString>

/// Writes the message accessor `S` (s.h and s.cpp) for the English catalogue: one accessor per key,
/// named as the key, each a thin call into the lookup by the key's index.
class SGenerator
{
public:
    explicit SGenerator(const Catalogue &english);

    /// Checks that every key can be an accessor; false with `error` set otherwise.
    bool check(QString *error) const;
    QString header() const;
    QString source() const;

private:
    QString signature(const Message &message, bool withNames) const;
    static bool isQmlPropertyName(const QString &key);

    const Catalogue &_english;
};
