/*
 * Wraps a selection in spoiler tags and works out the caret position just before the closing tag,
 * as a plain function and as a map for QML.
 */
#include "widget/review/spoiler_tag_inserter.h"

using namespace Qt::StringLiterals;

SpoilerTagInserter::Edit SpoilerTagInserter::insertSpoilerTags(const QString &text, int start, int end)
{
    static const QString open = u"[SPOILER]"_s;
    static const QString close = u"[/SPOILER]"_s;
    const int length = int(text.size());
    if (start < 0 || end < 0)
        start = end = length;
    // For "abcdef" with 4 and 2, s is 2 and e is 4; the cursor becomes 2 + 9 + 2 = 13.
    const int s = std::clamp(std::min(start, end), 0, length);
    const int e = std::clamp(std::max(start, end), 0, length);
    const QString selected = text.mid(s, e - s);
    QString result = text.left(s) + open + selected + close + text.mid(e);
    return {std::move(result), int(s + open.size() + selected.size())};
}

QVariantMap SpoilerTagInserter::insert(const QString &text, int start, int end) const
{
    const Edit edit = insertSpoilerTags(text, start, end);
    return {{u"text"_s, edit.text}, {u"cursor"_s, edit.cursor}};
}
