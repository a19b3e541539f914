#pragma once

#include "catalogue/catalogue.h"

#include <QByteArray>
#include <QSet>
#include <QStringList>

#include <optional>

/// Checks a translated catalogue against the English one: the key set (every English key except the
/// English-only ones, plus the unread extras it may hold), entry kinds, argument counts, the
/// placeholders each template must show and numbers written without grouping.
class CatalogueValidator
{
public:
    /// `keySets` is the data of intl/key_sets.json: {"untranslated": [keys], "unread": [keys]}.
    static std::optional<CatalogueValidator> create(const Catalogue &english, const QByteArray &keySets,
                                                    QString *error);

    /// Every fault of `catalogue`, one line each; empty when it is sound.
    QStringList check(const Catalogue &catalogue) const;
    /// Reads and checks catalogue data; a catalogue that cannot be read gives one fault.
    QStringList check(const QByteArray &data) const;

private:
    CatalogueValidator(const Catalogue &english, QSet<QString> untranslated, QSet<QString> unread);
    void checkEntry(const QString &key, const Message &english, const Message &translated, QStringList &faults) const;

    const Catalogue *_english;
    QSet<QString> _untranslated;
    QSet<QString> _unread;
};
