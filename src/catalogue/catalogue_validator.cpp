/*
 * Compares a translated catalogue with the English one and returns the faults as readable lines;
 * an empty list means it passed. create() reads the key sets and refuses those that contradict
 * English, then check() compares the keys in both directions and hands shared entries to
 * checkEntry() for their structure. Naming a language adds the lint rules on key count,
 * provenance, characters and wording. The validator keeps a pointer to the English catalogue,
 * which must outlive it.
 */
#include "catalogue/catalogue_validator.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

// A missing or non-array value gives an empty set, which lets create() treat optional lists as
// empty. Duplicates collapse.
QSet<QString> keyList(const QJsonObject &object, const QString &name)
{
    QSet<QString> out;
    const QJsonArray keys = object.value(name).toArray();
    for (const QJsonValue &key : keys)
        out.insert(key.toString());
    return out;
}

QString joinNumbers(const QList<int> &numbers)
{
    QStringList out;
    for (int number : numbers)
        out.append(u"{%1}"_s.arg(number));
    return out.isEmpty() ? u"none"_s : out.join(u' ');
}

// Grouped numbers ("3.000", "12 345"): numbers are written without grouping in every language, so a
// translation may hold one only where its English text has the same.
QStringList groupedNumbers(const QStringList &literals)
{
    // One to three digits, then one or more groups of a separator and exactly three digits. The
    // outer conditions reject parts of longer numbers: "1.234.567" matches whole, while "3.14",
    // "3.1415" and "1234.567" do not match.
    static const QRegularExpression grouped(u"(?<!\\d)\\d{1,3}(?:[,.'\u00a0\u202f\u2009 ]\\d{3})+(?!\\d)"_s);
    QStringList out;
    for (const QString &literal : literals) {
        for (const auto &match : grouped.globalMatch(literal))
            out.append(match.captured());
    }
    return out;
}

// Marks that force a direction. A catalogue leaves direction to the paragraph and the window; a mark
// inside a text would also break every comparison of the text.
bool isDirectionMark(char32_t c)
{
    return c == 0x200e || c == 0x200f || c == 0x061c || (c >= 0x202a && c <= 0x202e) || (c >= 0x2066 && c <= 0x2069);
}

QString codePoint(char32_t c)
{
    // Padded to four digits: 0x061c gives "U+061C".
    return u"U+"_s + QString::number(uint(c), 16).toUpper().rightJustified(4, u'0');
}

QString leadingBlanks(const QString &text)
{
    qsizetype end = 0;
    // isSpace() also accepts line breaks and no-break spaces, so these count as blanks. A text of
    // blanks alone is returned whole, here and in trailingBlanks().
    while (end < text.size() && text.at(end).isSpace())
        ++end;
    return text.left(end);
}

QString trailingBlanks(const QString &text)
{
    qsizetype start = text.size();
    while (start > 0 && text.at(start - 1).isSpace())
        --start;
    return text.mid(start);
}

// The entry as a member reads it, for comparing a translation with English: text arguments show as
// "{n}", numbers as 7, and plurals choose their form for 7 under each language's rules.
QString wording(const Message &message, const Message &english, const PluralRules &rules)
{
    QList<MessageArgument> arguments;
    // The parameters come from English because translations declare none. An integer followed by a
    // text gives the arguments 7 and "{2}", the same for both languages, so a difference in the
    // result stems from the wording.
    for (int i = 0; i < english.parameters().size(); ++i) {
        if (english.parameters().at(i).kind == Message::ParameterKind::Integer)
            arguments.append(MessageArgument(qint64(7)));
        else
            arguments.append(MessageArgument(u"{%1}"_s.arg(i + 1)));
    }
    return message.format(arguments, rules);
}

// Blanks written so a report shows them.
QString visible(const QString &blanks)
{
    QString out = blanks;
    out.replace(u'\n', u"\\n"_s);
    return u'"' + out + u'"';
}

} // namespace

CatalogueValidator::CatalogueValidator(const Catalogue &english, QSet<QString> untranslated, QSet<QString> unread)
    : _english(&english)
    , _untranslated(std::move(untranslated))
    , _unread(std::move(unread))
{
}

std::optional<CatalogueValidator> CatalogueValidator::create(const Catalogue &english, const QByteArray &keySets,
                                                             QString *error, const QString &language)
{
    const QJsonDocument document = QJsonDocument::fromJson(keySets);
    // Text that is not JSON gives a document without an object, so it ends in this same error.
    if (!document.isObject() || !document.object().value(u"untranslated").isArray()
        || !document.object().value(u"unread").isArray()) {
        *error = u"the key sets must be an object with the arrays \"untranslated\" and \"unread\""_s;
        return std::nullopt;
    }
    QSet<QString> untranslated = keyList(document.object(), u"untranslated"_s);
    QSet<QString> unread = keyList(document.object(), u"unread"_s);
    // English-only keys must exist in English and unread keys must not. The two sets therefore
    // cannot overlap, which the arithmetic in expectedSize() relies on.
    for (const QString &key : untranslated) {
        if (!english.message(key)) {
            *error = u"the English-only key %1 is no English key"_s.arg(key);
            return std::nullopt;
        }
    }
    for (const QString &key : unread) {
        if (english.message(key)) {
            *error = u"the unread key %1 is an English key"_s.arg(key);
            return std::nullopt;
        }
    }
    CatalogueValidator validator(english, std::move(untranslated), std::move(unread));
    // Without a language the optional lists are not read and the lint rules stay off.
    if (!language.isEmpty()) {
        const QJsonValue lists = document.object().value(u"sameAsEnglish");
        if (!lists.isUndefined() && !lists.isObject()) {
            *error = u"\"sameAsEnglish\" must map language codes to key lists"_s;
            return std::nullopt;
        }
        const QJsonValue holders = document.object().value(u"holdingUnread");
        if (!holders.isUndefined() && !holders.isArray()) {
            *error = u"\"holdingUnread\" must list the language codes whose catalogues hold the unread keys"_s;
            return std::nullopt;
        }
        validator._lint = true;
        validator._language = language;
        // When the list is absent the language counts as not holding the unread keys.
        validator._holdsUnread = keyList(document.object(), u"holdingUnread"_s).contains(language);
        validator._sameAsEnglish = keyList(lists.toObject(), language);
        for (const QString &key : std::as_const(validator._sameAsEnglish)) {
            // An English-only key is refused here, since a translation must not hold it and there
            // would be nothing to compare.
            const bool translatedKey = english.message(key) && !validator._untranslated.contains(key);
            if (!translatedKey && !validator._unread.contains(key)) {
                *error = u"%1 lists %2 as equal to English, but it is no translated key"_s.arg(language, key);
                return std::nullopt;
            }
        }
    }
    return validator;
}

QStringList CatalogueValidator::check(const QByteArray &data) const
{
    QString error;
    const std::optional<Catalogue> catalogue = Catalogue::fromJson(data, &error);
    // Data that cannot be read gives this one fault and no further checks.
    if (!catalogue)
        return {error};
    return check(*catalogue);
}

qsizetype CatalogueValidator::expectedSize() const
{
    // With 500 English keys, 20 of them English-only, and 30 unread keys, a catalogue holds 480
    // keys, or 510 if its language keeps the unread ones.
    return _english->size() - _untranslated.size() + (_holdsUnread ? _unread.size() : 0);
}

QStringList CatalogueValidator::check(const Catalogue &catalogue) const
{
    QStringList faults;
    // A wrong count is reported in addition to the faults below, which name the keys concerned.
    if (_lint && catalogue.size() != expectedSize())
        faults.append(
            u"holds %1 keys; a %2 catalogue holds %3"_s.arg(catalogue.size()).arg(_language).arg(expectedSize()));
    // This pass goes from English to the translation and finds absent keys; the last loop goes the
    // other way and finds surplus ones.
    for (const QString &key : _english->keys()) {
        if (_untranslated.contains(key)) {
            if (catalogue.message(key))
                faults.append(u"%1: English-only key; every language shows the English text"_s.arg(key));
        } else if (!catalogue.message(key)) {
            faults.append(u"%1: missing"_s.arg(key));
        }
    }
    if (_lint && _holdsUnread) {
        // A set has no stable order; sorting makes the report the same on every run.
        QStringList unread(_unread.begin(), _unread.end());
        unread.sort();
        for (const QString &key : std::as_const(unread)) {
            if (!catalogue.message(key))
                faults.append(u"%1: missing"_s.arg(key));
        }
    }
    for (const QString &key : catalogue.keys()) {
        const Message &translated = *catalogue.message(key);
        const Message *english = _english->message(key);
        if (english) {
            // The first pass has already reported this key.
            if (_untranslated.contains(key))
                continue;
            checkEntry(key, *english, translated, faults);
        } else if (!_unread.contains(key)) {
            faults.append(u"%1: no such key"_s.arg(key));
            continue;
        } else if (_lint && !_holdsUnread) {
            faults.append(u"%1: nothing reads it, and a %2 catalogue leaves such keys out"_s.arg(key, _language));
            continue;
        }
        // An unread key that the language holds arrives here with a null `english`.
        if (_lint)
            lintEntry(key, english, translated, faults);
    }
    return faults;
}

// `english` is null for a key nothing reads: such a text has no English wording to follow.
void CatalogueValidator::lintEntry(const QString &key, const Message *english, const Message &translated,
                                   QStringList &faults) const
{
    if (translated.source().isEmpty())
        faults.append(u"%1: states no provenance (\"src\")"_s.arg(key));
    else if (english ? translated.source() == u"unread" : translated.source() != u"unread")
        faults.append(english ? u"%1: is read, so its provenance cannot be \"unread\""_s.arg(key)
                              : u"%1: nothing reads it, so its provenance must be \"unread\""_s.arg(key));

    for (const QString &literal : translated.literals()) {
        // Whole code points are examined, so a character outside the basic plane is not seen as
        // two surrogates. Direction marks are format characters, which the control test would
        // miss. The line feed is the one control character allowed; a tab is a fault.
        for (char32_t c : literal.toUcs4()) {
            if (isDirectionMark(c))
                faults.append(u"%1: holds the direction mark %2"_s.arg(key, codePoint(c)));
            else if (c != u'\n' && QChar::category(c) == QChar::Other_Control)
                faults.append(u"%1: holds the control character %2"_s.arg(key, codePoint(c)));
        }
        // An "é" written as "e" plus a combining accent looks the same as the single character but
        // compares as different.
        if (literal.normalized(QString::NormalizationForm_C) != literal)
            faults.append(u"%1: is not in NFC"_s.arg(key));
    }
    if (!english)
        return;

    // Each text follows the plural rules of its own language, while both get arguments built from
    // the English parameters.
    const QString translatedWording = wording(translated, *english, PluralRules::forLocale(_language));
    const QString englishWording = wording(*english, *english, PluralRules::forLocale(u"en"_s));
    // The list binds both ways: a listed key must equal English, and an unlisted one must differ.
    // An entry left in the list after its text was translated is therefore reported too.
    if (_sameAsEnglish.contains(key)) {
        if (translatedWording != englishWording)
            faults.append(u"%1: listed as equal to English, but differs from \"%2\""_s.arg(key, englishWording));
    } else if (translatedWording == englishWording) {
        faults.append(u"%1: equals the English text but is not listed as equal"_s.arg(key));
    }
    // The blanks are compared exactly, so a no-break space does not stand in for a plain one. If
    // English ends with a space and the translation does not, the report shows "" against " ".
    if (leadingBlanks(translatedWording) != leadingBlanks(englishWording))
        faults.append(u"%1: begins with %2, English with %3"_s.arg(key, visible(leadingBlanks(translatedWording)),
                                                                   visible(leadingBlanks(englishWording))));
    if (trailingBlanks(translatedWording) != trailingBlanks(englishWording))
        faults.append(u"%1: ends with %2, English with %3"_s.arg(key, visible(trailingBlanks(translatedWording)),
                                                                 visible(trailingBlanks(englishWording))));
    // Counts breaks anywhere in the text, so one missing at the end is reported here as well as
    // among the trailing blanks.
    if (translatedWording.count(u'\n') != englishWording.count(u'\n'))
        faults.append(u"%1: holds %2 line breaks, English %3"_s.arg(key)
                          .arg(translatedWording.count(u'\n'))
                          .arg(englishWording.count(u'\n')));
}

void CatalogueValidator::checkEntry(const QString &key, const Message &english, const Message &translated,
                                    QStringList &faults) const
{
    // Parameters and plurals of a fixed text and a template cannot be compared, so this fault ends
    // the check of the entry.
    if (english.kind() != translated.kind()) {
        faults.append(english.kind() == Message::Kind::Fixed ? u"%1: must be a fixed text"_s.arg(key)
                                                             : u"%1: must be a template"_s.arg(key));
        return;
    }
    if (!translated.parameters().isEmpty())
        faults.append(u"%1: declares \"args\"; only English does"_s.arg(key));
    if (english.kind() == Message::Kind::Template) {
        const qsizetype count = english.parameters().size();
        QList<int> required;
        // Arguments are numbered from 1. The lists are compared whole, so order and repeats would
        // count: for two parameters and a translation that uses the first, the report says it
        // places {1} and must place each of {1} {2}.
        for (int i = 1; i <= count; ++i)
            required.append(i);
        const QList<int> used = translated.usedArguments();
        if (used != required)
            faults.append(u"%1: places %2, must place each of %3"_s.arg(key, joinNumbers(used), joinNumbers(required)));
        const QList<int> counted = translated.pluralArguments();
        // The plural must hang on the same arguments as in English, even where the language's
        // forms differ.
        if (counted != english.pluralArguments())
            faults.append(u"%1: counts %2 for its plural, English counts %3"_s.arg(
                key, joinNumbers(counted), joinNumbers(english.pluralArguments())));
    }
    const QStringList englishGrouped = groupedNumbers(english.literals());
    for (const QString &number : groupedNumbers(translated.literals())) {
        // The match is literal: an English "3.000" permits "3.000" in the translation but not
        // "3,000". Each literal is searched alone, so digits divided between two pieces are not
        // joined.
        if (!englishGrouped.contains(number))
            faults.append(u"%1: groups the digits of \"%2\""_s.arg(key, number));
    }
}
