#include "catalogue/catalogue_validator.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

QSet<QString> keyList(const QJsonObject &object, const QString &name)
{
    QSet<QString> out;
    for (const QJsonValue &key : object.value(name).toArray())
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
    static const QRegularExpression grouped(u"(?<!\\d)\\d{1,3}(?:[,.'\u00a0\u202f\u2009 ]\\d{3})+(?!\\d)"_s);
    QStringList out;
    for (const QString &literal : literals) {
        for (const auto &match : grouped.globalMatch(literal))
            out.append(match.captured());
    }
    return out;
}

} // namespace

CatalogueValidator::CatalogueValidator(const Catalogue &english, QSet<QString> untranslated, QSet<QString> unread)
    : _english(&english)
    , _untranslated(std::move(untranslated))
    , _unread(std::move(unread))
{
}

std::optional<CatalogueValidator> CatalogueValidator::create(const Catalogue &english, const QByteArray &keySets,
                                                             QString *error)
{
    const QJsonDocument document = QJsonDocument::fromJson(keySets);
    if (!document.isObject() || !document.object().value(u"untranslated").isArray()
        || !document.object().value(u"unread").isArray()) {
        *error = u"the key sets must be an object with the arrays \"untranslated\" and \"unread\""_s;
        return std::nullopt;
    }
    QSet<QString> untranslated = keyList(document.object(), u"untranslated"_s);
    QSet<QString> unread = keyList(document.object(), u"unread"_s);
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
    return CatalogueValidator(english, std::move(untranslated), std::move(unread));
}

QStringList CatalogueValidator::check(const QByteArray &data) const
{
    QString error;
    const std::optional<Catalogue> catalogue = Catalogue::fromJson(data, &error);
    if (!catalogue)
        return {error};
    return check(*catalogue);
}

QStringList CatalogueValidator::check(const Catalogue &catalogue) const
{
    QStringList faults;
    for (const QString &key : _english->keys()) {
        if (_untranslated.contains(key)) {
            if (catalogue.message(key))
                faults.append(u"%1: English-only key; every language shows the English text"_s.arg(key));
        } else if (!catalogue.message(key)) {
            faults.append(u"%1: missing"_s.arg(key));
        }
    }
    for (const QString &key : catalogue.keys()) {
        const Message &translated = *catalogue.message(key);
        if (const Message *english = _english->message(key)) {
            if (!_untranslated.contains(key))
                checkEntry(key, *english, translated, faults);
        } else if (!_unread.contains(key)) {
            faults.append(u"%1: no such key"_s.arg(key));
        }
    }
    return faults;
}

void CatalogueValidator::checkEntry(const QString &key, const Message &english, const Message &translated,
                                    QStringList &faults) const
{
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
        for (int i = 1; i <= count; ++i)
            required.append(i);
        const QList<int> used = translated.usedArguments();
        if (used != required)
            faults.append(u"%1: places %2, must place each of %3"_s.arg(key, joinNumbers(used), joinNumbers(required)));
        const QList<int> counted = translated.pluralArguments();
        if (counted != english.pluralArguments())
            faults.append(u"%1: counts %2 for its plural, English counts %3"_s.arg(
                key, joinNumbers(counted), joinNumbers(english.pluralArguments())));
    }
    const QStringList englishGrouped = groupedNumbers(english.literals());
    for (const QString &number : groupedNumbers(translated.literals())) {
        if (!englishGrouped.contains(number))
            faults.append(u"%1: groups the digits of \"%2\""_s.arg(key, number));
    }
}
