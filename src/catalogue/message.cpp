/*
 * Reads one JSON entry into a fixed text or a list of pieces, and later builds the displayed text
 * from it. Reading goes from fromJson to readPieces, which keeps plurals in a list of their own
 * and leaves only a position in the piece list. Formatting goes from format to append, which asks
 * select for a plural's form and then calls itself on the pieces of that form. Formatting relies
 * on two checks made while reading: a plural has an "other" form, and no form holds another
 * plural.
 */
#include "catalogue/message.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSet>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The position of a name here is its slot in Plural::forms, and formIndex reaches that slot from
// the enum value, so this order must match PluralForm. "few", for instance, is at position 4.
const std::array<QString, 7> formNames = {u"=1"_s, u"zero"_s, u"one"_s, u"two"_s, u"few"_s, u"many"_s, u"other"_s};

constexpr int formIndex(PluralForm form)
{
    return int(form);
}

} // namespace

// Stops at the first fault and drops the half-built message. `error` is written without a null
// test, so the caller must pass a valid pointer.
std::optional<Message> Message::fromJson(const QJsonValue &value, QString *error)
{
    if (!value.isObject()) {
        *error = u"an entry must be an object"_s;
        return std::nullopt;
    }
    const QJsonObject object = value.toObject();
    Message message;
    // Unknown members are refused, so a misspelt "arg" fails the read instead of silently leaving
    // a template without declared arguments.
    for (auto it = object.begin(); it != object.end(); ++it) {
        const QString &member = it.key();
        if (member != u"t" && member != u"p" && member != u"src" && member != u"args") {
            *error = u"unknown member \"%1\""_s.arg(member);
            return std::nullopt;
        }
    }
    if (object.contains(u"src")) {
        // A "src" that is not a string reads as an empty text here and is refused by the test
        // below.
        const QString source = object.value(u"src").toString();
        if (source != u"spec" && source != u"own" && source != u"translated" && source != u"unread") {
            *error = u"\"src\" must be \"spec\", \"own\", \"translated\" or \"unread\""_s;
            return std::nullopt;
        }
        message._source = source;
    }
    const bool hasText = object.contains(u"t");
    const bool hasPieces = object.contains(u"p");
    if (hasText == hasPieces) {
        *error = u"an entry needs exactly one of \"t\" and \"p\""_s;
        return std::nullopt;
    }
    if (hasText) {
        if (!object.value(u"t").isString()) {
            *error = u"\"t\" must be a string"_s;
            return std::nullopt;
        }
        if (object.contains(u"args")) {
            *error = u"a fixed text takes no \"args\""_s;
            return std::nullopt;
        }
        message._text = object.value(u"t").toString();
        return message;
    }
    message._kind = Kind::Template;
    if (!readPieces(object.value(u"p"), message._pieces, &message._plurals, error))
        return std::nullopt;
    if (object.contains(u"args")) {
        const QJsonValue args = object.value(u"args");
        if (!args.isArray() || args.toArray().isEmpty() || args.toArray().size() > 3) {
            *error = u"\"args\" must list one to three arguments"_s;
            return std::nullopt;
        }
        const QJsonArray argList = args.toArray();
        for (const QJsonValue &arg : argList) {
            // An item that is not an object becomes an empty object, so it fails for its missing
            // name.
            const QJsonObject spec = arg.toObject();
            const QString kind = spec.value(u"kind").toString();
            if (spec.value(u"name").toString().isEmpty() || (kind != u"text" && kind != u"integer")) {
                *error = u"each argument needs a \"name\" and a \"kind\" of \"text\" or \"integer\""_s;
                return std::nullopt;
            }
            Parameter parameter {spec.value(u"name").toString(),
                                 kind == u"text" ? ParameterKind::Text : ParameterKind::Integer, std::nullopt};
            if (spec.contains(u"value"))
                parameter.value = qint64(spec.value(u"value").toDouble());
            message._parameters.append(parameter);
        }
        // Arguments are numbered from 1, so a number equal to the list size is still valid. With
        // two declared arguments, the slot {"a": 3} fails as "argument 3 of 2".
        for (int used : message.usedArguments()) {
            if (used > message._parameters.size()) {
                *error = u"the template inserts argument %1 of %2"_s.arg(used).arg(message._parameters.size());
                return std::nullopt;
            }
        }
        for (int counted : message.pluralArguments()) {
            if (message._parameters.at(counted - 1).kind != ParameterKind::Integer) {
                *error = u"plural over argument %1, which is not an integer"_s.arg(counted);
                return std::nullopt;
            }
        }
    }
    return message;
}

// A null `plurals` means that the pieces belong to a plural form, where another plural is refused.
// This keeps the recursion, here and in append, one level deep. On failure `pieces` may already
// hold the items read so far, so the caller must discard it.
bool Message::readPieces(const QJsonValue &value, QList<Piece> &pieces, QList<Plural> *plurals, QString *error)
{
    if (!value.isArray()) {
        *error = u"\"p\" and every plural form must be arrays"_s;
        return false;
    }
    const QJsonArray items = value.toArray();
    for (const QJsonValue &item : items) {
        if (item.isString()) {
            pieces.append({Piece::Type::Literal, item.toString(), 0});
            continue;
        }
        const QJsonObject object = item.toObject();
        if (item.isObject() && object.size() == 1 && object.contains(u"a")) {
            // toInt gives 0 for anything but a whole number, so {"a": "2"} and {"a": 1.5} fail the
            // range test as well.
            const int argument = object.value(u"a").toInt();
            if (argument < 1 || argument > 3) {
                *error = u"an argument slot must be 1, 2 or 3"_s;
                return false;
            }
            pieces.append({Piece::Type::Argument, {}, argument});
            continue;
        }
        if (item.isObject() && object.contains(u"plural")) {
            if (!plurals) {
                *error = u"a plural form cannot hold another plural"_s;
                return false;
            }
            Plural plural;
            plural.argument = object.value(u"plural").toInt();
            if (plural.argument < 1 || plural.argument > 3) {
                *error = u"a plural must count argument 1, 2 or 3"_s;
                return false;
            }
            for (auto it = object.begin(); it != object.end(); ++it) {
                if (it.key() == u"plural")
                    continue;
                const auto name = std::find(formNames.begin(), formNames.end(), it.key());
                if (name == formNames.end()) {
                    *error = u"unknown plural form \"%1\""_s.arg(it.key());
                    return false;
                }
                QList<Piece> form;
                if (!readPieces(it.value(), form, nullptr, error))
                    return false;
                plural.forms[name - formNames.begin()] = form;
            }
            // select falls back to this form without testing that it is there, so a plural lacking
            // it must not get past this point. An empty array counts as present and prints
            // nothing.
            if (!plural.forms[formIndex(PluralForm::Other)]) {
                *error = u"a plural needs an \"other\" form"_s;
                return false;
            }
            // The size before the append is the position the plural is about to take: 0 for the
            // first one, 1 for the second.
            pieces.append({Piece::Type::Plural, {}, int(plurals->size())});
            plurals->append(plural);
            continue;
        }
        *error = u"a piece must be a string, {\"a\": n} or a plural object"_s;
        return false;
    }
    return true;
}

QString Message::format(const QList<MessageArgument> &arguments, const PluralRules &rules) const
{
    if (_kind == Kind::Fixed)
        return _text;
    QString out;
    append(out, _pieces, arguments, rules);
    return out;
}

void Message::append(QString &out, const QList<Piece> &pieces, const QList<MessageArgument> &arguments,
                     const PluralRules &rules) const
{
    for (const Piece &piece : pieces) {
        switch (piece.type) {
        case Piece::Type::Literal:
            out += piece.literal;
            break;
        case Piece::Type::Argument:
            if (piece.index <= arguments.size())
                out += arguments.at(piece.index - 1).text();
            break;
        case Piece::Type::Plural: {
            const Plural &plural = _plurals.at(piece.index);
            // A missing argument counts as 0. So does a text argument, even one reading "5",
            // because only arguments built from a number set number().
            const qint64 count = plural.argument <= arguments.size() ? arguments.at(plural.argument - 1).number() : 0;
            // The form gets the whole argument list, so its slots keep the numbering of the outer
            // template.
            append(out, select(plural, count, rules), arguments, rules);
            break;
        }
        }
    }
}

// Exactly one always takes the one form. Otherwise the CLDR category decides, except that a
// category "one" (French 0, Ukrainian 21) takes the one form only when that form shows the count: a
// literal "1 …" form would print the wrong number.
const QList<Message::Piece> &Message::select(const Plural &plural, qint64 count, const PluralRules &rules) const
{
    const auto &forms = plural.forms;
    // The return type is spelled out to keep this a reference. A deduced type would copy the form,
    // and select would then return a reference into a dead temporary.
    const auto form = [&](PluralForm f) -> const std::optional<QList<Piece>> & { return forms[formIndex(f)]; };
    if (count == 1) {
        if (form(PluralForm::ExactlyOne))
            return *form(PluralForm::ExactlyOne);
        if (form(PluralForm::One))
            return *form(PluralForm::One);
        return *form(PluralForm::Other);
    }
    switch (rules.category(count)) {
    case PluralForm::One:
        // With argument 1 as the count, Ukrainian 21 takes [{"a": 1}, " день"] and prints "21
        // день", but passes over ["1 день"] and goes on to "other".
        if (form(PluralForm::One) && shows(*form(PluralForm::One), plural.argument))
            return *form(PluralForm::One);
        break;
    case PluralForm::Two:
        if (form(PluralForm::Two))
            return *form(PluralForm::Two);
        // A plural without a "two" form uses "few" before "other".
        if (form(PluralForm::Few))
            return *form(PluralForm::Few);
        break;
    case PluralForm::Zero:
    case PluralForm::Few:
    case PluralForm::Many: {
        const auto &chosen = form(rules.category(count));
        if (chosen)
            return *chosen;
        break;
    }
    // These take the "other" form below, as does a category above that found no form to use.
    case PluralForm::ExactlyOne:
    case PluralForm::Other:
        break;
    }
    return *form(PluralForm::Other);
}

// Looking at the pieces of one level is enough, since a plural form cannot hold another plural. A
// slot for a different argument does not count.
bool Message::shows(const QList<Piece> &pieces, int argument) const
{
    return std::any_of(pieces.begin(), pieces.end(), [argument](const Piece &piece) {
        return piece.type == Piece::Type::Argument && piece.index == argument;
    });
}

// Counts inserted slots only. A plural over argument 1 whose forms insert just argument 2 gives
// [2] here and [1] from pluralArguments.
QList<int> Message::usedArguments() const
{
    QSet<int> used;
    const auto collect = [&used](const QList<Piece> &pieces) {
        for (const Piece &piece : pieces) {
            if (piece.type == Piece::Type::Argument)
                used.insert(piece.index);
        }
    };
    collect(_pieces);
    for (const Plural &plural : _plurals) {
        for (const auto &form : plural.forms) {
            if (form)
                collect(*form);
        }
    }
    QList<int> sorted(used.begin(), used.end());
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

QList<int> Message::pluralArguments() const
{
    QList<int> counted;
    for (const Plural &plural : _plurals) {
        if (!counted.contains(plural.argument))
            counted.append(plural.argument);
    }
    std::sort(counted.begin(), counted.end());
    return counted;
}

// Literals come in storage order, not reading order: the top-level ones first, then those of the
// forms. "in ", a plural with "a day" and " days", then "!" gives "in ", "!", "a day", " days".
QStringList Message::literals() const
{
    if (_kind == Kind::Fixed)
        return {_text};
    QStringList out;
    const auto collect = [&out](const QList<Piece> &pieces) {
        for (const Piece &piece : pieces) {
            if (piece.type == Piece::Type::Literal)
                out.append(piece.literal);
        }
    };
    collect(_pieces);
    for (const Plural &plural : _plurals) {
        for (const auto &form : plural.forms) {
            if (form)
                collect(*form);
        }
    }
    return out;
}
