/*
 * Works out which text and cursor should stand after an edit of a multi-line note.
 * formatEditUpdate unifies line breaks, strips leading ones, shortens long runs and only then
 * checks the line limit, so breaks that are dropped anyway do not count as lines. It answers with
 * the old value, the new value untouched, or a tidied text with a shifted cursor. It keeps no
 * state between edits; format wraps it for callers that work with maps.
 */
#include "widget/kit/field/reelmonde_notes_input_formatter.h"

using namespace Qt::StringLiterals;

ReelmondeNotesInputFormatter::ReelmondeNotesInputFormatter(QObject *parent)
    : QObject(parent)
{
}

ReelmondeNotesInputFormatter::ReelmondeNotesInputFormatter(int maxLineCount, int maxConsecutiveNewlines,
                                                           QObject *parent)
    : QObject(parent)
    , _maxLineCount(maxLineCount)
    , _maxConsecutiveNewlines(maxConsecutiveNewlines)
{
}

void ReelmondeNotesInputFormatter::setMaxLineCount(int n)
{
    if (_maxLineCount == n)
        return;
    _maxLineCount = n;
    Q_EMIT changed();
}

void ReelmondeNotesInputFormatter::setMaxConsecutiveNewlines(int n)
{
    if (_maxConsecutiveNewlines == n)
        return;
    _maxConsecutiveNewlines = n;
    Q_EMIT changed();
}

ReelmondeNotesInputFormatter::Value ReelmondeNotesInputFormatter::formatEditUpdate(const Value &oldValue,
                                                                                   const Value &newValue) const
{
    const int n = std::max(1, _maxConsecutiveNewlines);
    const QString breaks(n, u'\n');

    // One more break after a run that is already full is undone whole, which also puts the cursor
    // back where it was.
    if (newValue.text == oldValue.text + u'\n' && oldValue.text.endsWith(breaks))
        return oldValue;

    QString text = newValue.text;
    // Pairs go first: replacing the single carriage return before them would turn each pair into
    // two breaks.
    text.replace(u"\r\n"_s, u"\n"_s);
    text.replace(u'\r', u'\n');
    qsizetype lead = 0;
    while (lead < text.size() && text.at(lead) == u'\n')
        ++lead;
    text.remove(0, lead);
    QString collapsed;
    collapsed.reserve(text.size());
    int run = 0;
    for (const QChar c : std::as_const(text)) {
        // Any other character resets the run. With n = 2, four breaks in a row leave the first
        // two.
        run = c == u'\n' ? run + 1 : 0;
        if (run <= n)
            collapsed.append(c);
    }

    if (_maxLineCount > 0 && collapsed.count(u'\n') + 1 > _maxLineCount) {
        // Refuse an edit that adds lines beyond the limit, but never cut lines the member did not
        // delete: a longer text set from outside stays whole while it is being shortened.
        const qsizetype oldLines = oldValue.text.count(u'\n') + 1;
        // With a limit of 3 and 6 old lines, an edit to 5 passes although it is still over the
        // limit; an edit to 7 is refused.
        if (collapsed.count(u'\n') + 1 > oldLines)
            return oldValue;
    }

    if (collapsed == newValue.text)
        return newValue;
    // Shifts the cursor by the change in length: cursor 4 in 5 characters becomes 2 when 3 remain.
    // The clamp catches a cursor smaller than the number of characters removed.
    const qsizetype cursor = newValue.cursor + (collapsed.size() - newValue.text.size());
    return {collapsed, int(std::clamp<qsizetype>(cursor, 0, collapsed.size()))};
}

QVariantMap ReelmondeNotesInputFormatter::format(const QString &oldText, int oldCursor, const QString &newText,
                                                 int newCursor) const
{
    const Value in {newText, newCursor};
    const Value out = formatEditUpdate({oldText, oldCursor}, in);
    // Compares text and cursor together, so a tidied edit reports false just as a refused one
    // does.
    return {{u"text"_s, out.text}, {u"cursor"_s, out.cursor}, {u"accepted"_s, out == in}};
}
