#include "page/login/allowed_characters_validator.h"

AllowedCharactersValidator::AllowedCharactersValidator(QObject *parent)
    : QValidator(parent)
{
}

void AllowedCharactersValidator::setAllowed(const QString &allowed)
{
    if (allowed == _allowed)
        return;
    _allowed = allowed;
    _character = QRegularExpression(QRegularExpression::anchoredPattern(allowed));
    Q_EMIT allowedChanged();
    Q_EMIT changed();
}

void AllowedCharactersValidator::setMaximumLength(int length)
{
    length = qMax(0, length);
    if (length == _maximumLength)
        return;
    _maximumLength = length;
    Q_EMIT maximumLengthChanged();
    Q_EMIT changed();
}

QValidator::State AllowedCharactersValidator::validate(QString &input, int &position) const
{
    QString kept;
    kept.reserve(input.size());
    int caret = 0;
    for (qsizetype i = 0; i < input.size(); ++i) {
        const QChar c = input.at(i);
        // A pair of surrogates is one character and is judged as one.
        const qsizetype width = c.isHighSurrogate() && i + 1 < input.size() ? 2 : 1;
        const QString character = input.mid(i, width);
        if (_allowed.isEmpty() || _character.match(character).hasMatch()) {
            kept += character;
            if (i < position)
                caret += int(width);
        }
        i += width - 1;
    }
    if (_maximumLength > 0 && kept.size() > _maximumLength) {
        // What was just typed or pasted ends at the caret: the excess goes from there, so a full field
        // refuses a new character wherever it is typed, and a paste keeps its start.
        const int excess = int(kept.size()) - _maximumLength;
        const int fromCaret = qMin(excess, caret);
        kept.remove(caret - fromCaret, fromCaret);
        caret -= fromCaret;
        kept.truncate(_maximumLength);
    }
    input = kept;
    position = qMin(caret, int(input.size()));
    return Acceptable;
}

void AllowedCharactersValidator::fixup(QString &input) const
{
    int position = int(input.size());
    validate(input, position);
}
