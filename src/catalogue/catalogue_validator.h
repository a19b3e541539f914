#pragma once

#include "catalogue/catalogue.h"

#include <QByteArray>
#include <QSet>
#include <QStringList>

#include <optional>

/// Checks a translated catalogue against the English one: the key set (every English key except the
/// English-only ones, plus the unread extras it may hold), entry kinds, argument counts, the
/// placeholders each template must show and numbers written without grouping.
///
/// Made for a language, the key set is exact: the unread keys are there exactly when the language is
/// one of those that hold them, and a catalogue whose size differs says so with the size it must have.
/// It also lints the wording: every entry states its provenance, no text equals
/// its English one unless the language lists it as equal (and a listed one does equal it), leading
/// and trailing blanks and line breaks are those of English, and no text holds a direction mark, a
/// control character other than the line break, or a form other than NFC.
class CatalogueValidator
{
public:
    /// `keySets` is the data of intl/key_sets.json: {"untranslated": [keys], "unread": [keys],
    /// "holdingUnread": [codes], "sameAsEnglish": {code: [keys]}}. An empty `language` checks the form only.
    static std::optional<CatalogueValidator> create(const Catalogue &english, const QByteArray &keySets, QString *error,
                                                    const QString &language = {});

    /// Every fault of `catalogue`, one line each; empty when it is sound.
    QStringList check(const Catalogue &catalogue) const;
    /// Reads and checks catalogue data; a catalogue that cannot be read gives one fault.
    QStringList check(const QByteArray &data) const;
    /// How many keys a catalogue of the validator's language holds; for the form check, the least it may hold.
    qsizetype expectedSize() const;

private:
    CatalogueValidator(const Catalogue &english, QSet<QString> untranslated, QSet<QString> unread);
    void checkEntry(const QString &key, const Message &english, const Message &translated, QStringList &faults) const;
    void lintEntry(const QString &key, const Message *english, const Message &translated, QStringList &faults) const;

    const Catalogue *_english;
    QSet<QString> _untranslated;
    QSet<QString> _unread;
    bool _lint = false;
    QString _language;
    /// The language's catalogue holds the unread keys as well (only meaningful with `_lint`).
    bool _holdsUnread = false;
    QSet<QString> _sameAsEnglish;
};
