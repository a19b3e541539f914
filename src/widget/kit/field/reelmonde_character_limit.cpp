/*
 * Counts, cuts and checks text along the same grapheme boundaries, so limit and cut agree on what
 * one character is. format lets a fitting edit pass, otherwise returns to the old text, and cuts
 * the new one only when the old text is over the limit too.
 */
#include "widget/kit/field/reelmonde_character_limit.h"

#include <QTextBoundaryFinder>

using namespace Qt::StringLiterals;

ReelmondeCharacterLimit::ReelmondeCharacterLimit(QObject *parent)
    : QObject(parent)
{
}

void ReelmondeCharacterLimit::setMaxLength(int maxLength)
{
    if (maxLength == _maxLength)
        return;
    _maxLength = maxLength;
    Q_EMIT maxLengthChanged();
}

int ReelmondeCharacterLimit::count(const QString &text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int characters = 0;
    // The finder returns -1 once no boundary is left, so an empty text counts 0.
    while (finder.toNextBoundary() > 0)
        ++characters;
    return characters;
}

QString ReelmondeCharacterLimit::truncated(const QString &text, int length)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype end = 0;
    for (int i = 0; i < length; ++i) {
        const qsizetype next = finder.toNextBoundary();
        if (next < 0)
            break;
        // Stays on the last boundary reached: a shorter text comes back whole, and a length of 0
        // or less gives an empty one.
        end = next;
    }
    return text.left(end);
}

QVariantMap ReelmondeCharacterLimit::format(const QString &oldText, int oldCursor, const QString &newText,
                                            int newCursor) const
{
    if (_maxLength <= 0 || count(newText) <= _maxLength)
        return {{u"text"_s, newText}, {u"cursor"_s, newCursor}, {u"accepted"_s, true}};
    if (count(oldText) <= _maxLength)
        return {{u"text"_s, oldText}, {u"cursor"_s, oldCursor}, {u"accepted"_s, false}};
    const QString cut = truncated(newText, _maxLength);
    // The cursor counts UTF-16 units, not graphemes, so it is held to cut.size(): cursor 9 with a
    // cut of 5 units becomes 5.
    return {{u"text"_s, cut}, {u"cursor"_s, qMin<int>(newCursor, cut.size())}, {u"accepted"_s, false}};
}
