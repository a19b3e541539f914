/*
 * Converts spoiler mark-up in review bodies to elements, picks the styles for the converted body,
 * and reduces review HTML to plain text. The conversion walks the original text and a lowered copy
 * side by side: tags are found in the copy, while the output is cut from the original at the same
 * positions. The style map depends on the converted text, so the conversion has to run first. Both
 * plain-text functions end in the same decoding step.
 */
#include "utils/review_bbcode_html.h"

#include "core/text_helpers.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

// Kept without its "]" so that a tag carrying more text, such as "[spoiler=x]", is found too; the
// bracket is searched for separately.
constexpr QStringView openTag = u"[spoiler";
constexpr QStringView closeTag = u"[/spoiler]";

// Lowers A to Z only, one code unit for one, so that a position found in the copy also holds in
// the original. Full Unicode lowering can change a text's length and would shift the positions.
QString asciiLowered(const QString &text)
{
    QString lowered = text;
    for (QChar &c : lowered) {
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + (u'a' - u'A'));
    }
    return lowered;
}

// One level per call; the depth is bounded, so the recursion is too.
QString convertBlocks(QStringView text, QStringView lowered, int depth)
{
    // The outermost call passes 0, so levels 0 to 15 are converted and the content at level 16 is
    // copied.
    if (depth >= reviewSpoilerMaxDepth)
        return text.toString();
    QString out;
    out.reserve(text.size() + 32);
    qsizetype p = 0;
    while (true) {
        const qsizetype tag = lowered.indexOf(openTag, p);
        if (tag < 0) {
            out += text.mid(p);
            return out;
        }
        out += text.mid(p, tag - p);
        const qsizetype bracket = lowered.indexOf(u']', tag + openTag.size());
        const std::optional<qsizetype> close
            = bracket < 0 ? std::nullopt : findMatchingSpoilerClose(lowered, bracket + 1);
        if (!close) {
            out += text.mid(tag);
            return out;
        }
        const qsizetype innerStart = bracket + 1;
        const qsizetype innerLength = *close - innerStart;
        out += u"<spoiler>";
        // Both views are cut with the same offsets to stay aligned. In "[spoiler]a[/spoiler]" the
        // bracket is at 8, the content starts at 9, the close is at 10 and the search resumes at
        // 20.
        out += convertBlocks(text.mid(innerStart, innerLength), lowered.mid(innerStart, innerLength), depth + 1);
        out += u"</spoiler>";
        p = *close + closeTag.size();
    }
}

ReviewHtmlElementStyle justifiedOnly()
{
    ReviewHtmlElementStyle style;
    style.justified = true;
    return style;
}

} // namespace

std::optional<qsizetype> findMatchingSpoilerClose(QStringView lowered, qsizetype from)
{
    // Starts at 1 because the caller has already passed the opening tag.
    int depth = 1;
    qsizetype a = from;
    // Both next tags are remembered until the search passes them, so deep nesting or a run of closing tags
    // does not search the rest of the text again at every step.
    qsizetype nextOpen = -2;
    // The start value -2 lies below any position, so the first round searches for both tags. For
    // the opening tag -1 means none is left and stops further searches; for the closing tag it
    // ends the function.
    qsizetype nextClose = -2;
    while (a < lowered.size()) {
        if (nextOpen != -1 && nextOpen < a)
            nextOpen = lowered.indexOf(openTag, a);
        if (nextClose < a)
            nextClose = lowered.indexOf(closeTag, a);
        if (nextClose < 0)
            return std::nullopt;
        // The nearer tag decides. In "a[spoiler]b[/spoiler]c[/spoiler]" the depth goes 1, 2, 1,
        // and the second close is returned.
        if (nextOpen < 0 || nextClose < nextOpen) {
            if (depth == 1)
                return nextClose;
            --depth;
            a = nextClose + closeTag.size();
            continue;
        }
        const qsizetype bracket = lowered.indexOf(u']', nextOpen + openTag.size());
        if (bracket < 0)
            return std::nullopt;
        ++depth;
        a = bracket + 1;
    }
    return std::nullopt;
}

QString reviewBbcodeSpoilerBlocksToHtml(const QString &text)
{
    const QString lowered = asciiLowered(text);
    return convertBlocks(text, lowered, 0);
}

QHash<QString, ReviewHtmlElementStyle> libraryReviewCommentHtmlStyleForContent(const ReviewHtmlPalette &palette,
                                                                               const QString &convertedHtml)
{
    ReviewHtmlElementStyle body;
    body.margin = 0;
    body.fontSize = palette.bodyFontSize.value_or(14);
    body.color = palette.onSurface;
    body.justified = true;

    ReviewHtmlElementStyle paragraph;
    // Looks for the element the conversion writes; an unconverted "[spoiler]" would get the wider
    // spacing.
    paragraph.marginBottom = convertedHtml.contains(u"<spoiler") ? 4 : 8;
    paragraph.justified = true;

    ReviewHtmlElementStyle link;
    link.color = palette.secondary;
    link.underlineColor = palette.secondary;

    return {{u"body"_s, body},
            {u"p"_s, paragraph},
            {u"motion"_s, justifiedOnly()},
            {u"div"_s, justifiedOnly()},
            {u"a"_s, link}};
}

QString libraryReviewBodyText(const QString &html)
{
    if (!html.contains(u"&amp;"))
        return decodeWpHtmlEntities(html);
    // The lookahead leaves the reference itself in place, so only the escaped ampersand is
    // replaced. "AT&amp;T" does not match, because no semicolon ends a reference there.
    static const QRegularExpression escapedReference(
        u"&amp;(?=(?:#[0-9]{1,7}|#[xX][0-9a-fA-F]{1,6}|[A-Za-z][A-Za-z0-9]{1,31});)"_s);
    QString once = html;
    once.replace(escapedReference, u"&"_s);
    return decodeWpHtmlEntities(once);
}

QString libraryReviewHtmlToPlain(const QString &html)
{
    using Re = QRegularExpression;
    static const Re breakThenFeed(u"<br\\s*/?>\\s*\\n"_s, Re::CaseInsensitiveOption);
    static const Re feedThenBreak(u"\\n\\s*<br\\s*/?>"_s, Re::CaseInsensitiveOption);
    static const Re lineBreak(u"<br\\s*/?>"_s, Re::CaseInsensitiveOption);
    static const Re paragraphEnd(u"</p>"_s, Re::CaseInsensitiveOption);
    static const Re paragraphStart(u"<p[^>]*>"_s, Re::CaseInsensitiveOption);
    static const Re anyTag(u"<[^>]+>"_s);

    QString text = html;
    // The pair goes first; otherwise "\r\n" would become two line feeds.
    text.replace(u"\r\n"_s, u"\n"_s);
    text.replace(u'\r', u'\n');
    // A break next to a line feed counts as one line. These two replacements must precede the one
    // for lone breaks, which would turn "<br>\n" into two feeds.
    text.replace(breakThenFeed, u"\n"_s);
    text.replace(feedThenBreak, u"\n"_s);
    text.replace(lineBreak, u"\n"_s);
    text.replace(paragraphEnd, u"\n"_s);
    text.remove(paragraphStart);
    // Tags go before decoding, so a typed "<b>" that is still escaped here is not removed as a
    // tag.
    text.remove(anyTag);
    // Decoded as the shown body is: the site's second escape comes off, then one pass over the references.
    return libraryReviewBodyText(text).trimmed();
}
