#pragma once

#include "catalogue/message_argument.h"
#include "catalogue/plural_rules.h"

#include <QJsonValue>
#include <QList>
#include <QString>

#include <array>
#include <optional>

/// One entry of a catalogue: a fixed text, or a template of literal pieces, argument slots and plural
/// selections. Templates are tokenised once when the catalogue is read; formatting walks the pieces
/// once, so a "%2" or "{2}" inside an argument is inserted as it stands and never substituted again.
class Message
{
public:
    enum class Kind { Fixed, Template };
    enum class ParameterKind { Text, Integer };

    /// A declared argument of an English template: its name, kind and, for the messages that supply
    /// their own argument, the value passed in place of the caller's.
    struct Parameter
    {
        QString name;
        ParameterKind kind = ParameterKind::Text;
        std::optional<qint64> value;
    };

    /// Reads one entry (`{"t": …}` or `{"p": […]}`, with optional "src" and "args"). On failure
    /// returns nothing and sets `error` to a description.
    static std::optional<Message> fromJson(const QJsonValue &value, QString *error);

    Kind kind() const { return _kind; }
    /// The provenance of the entry ("spec", "own" for a text the client adds itself, "translated", "unread"),
    /// empty when not given.
    const QString &source() const { return _source; }
    /// The declared arguments; only the English catalogue declares them.
    const QList<Parameter> &parameters() const { return _parameters; }

    /// The text of a fixed entry (empty for a template).
    const QString &text() const { return _text; }

    /// Builds the text with `arguments` (the first is argument 1), choosing plural forms under `rules`.
    /// A slot without an argument stays empty.
    QString format(const QList<MessageArgument> &arguments, const PluralRules &rules) const;

    /// The argument numbers (1-based) this entry inserts anywhere, sorted, each once.
    QList<int> usedArguments() const;
    /// The argument numbers that select a plural form, sorted, each once.
    QList<int> pluralArguments() const;
    /// Every literal piece of the entry, including those inside plural forms.
    QStringList literals() const;

private:
    struct Piece
    {
        enum class Type { Literal, Argument, Plural } type = Type::Literal;
        QString literal;
        int index = 0; // the argument number, or the position in `_plurals`
    };
    struct Plural
    {
        int argument = 0;
        std::array<std::optional<QList<Piece>>, 7> forms;
    };

    static bool readPieces(const QJsonValue &value, QList<Piece> &pieces, QList<Plural> *plurals, QString *error);
    void append(QString &out, const QList<Piece> &pieces, const QList<MessageArgument> &arguments,
                const PluralRules &rules) const;
    const QList<Piece> &select(const Plural &plural, qint64 count, const PluralRules &rules) const;
    bool shows(const QList<Piece> &pieces, int argument) const;

    Kind _kind = Kind::Fixed;
    QString _source;
    QString _text;
    QList<Parameter> _parameters;
    QList<Piece> _pieces;
    QList<Plural> _plurals;
};
