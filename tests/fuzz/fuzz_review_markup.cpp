#include "utils/review_bbcode_html.h"
#include "widget/review/render/review_html_tree_builder.h"

#include <QRegularExpression>
#include <QString>
#include <cstdint>
#include <cstdlib>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

// A paragraph holds escaped text and only the inline marks, and a link only a web or mail target: nothing that
// could load a resource or run code, whatever the body holds.
void checkParagraph(const QString &html)
{
    static const QRegularExpression tag(
        QString::fromLatin1(R"re(</?(b|i|u|s|sub|sup)>|<br/>|</a>|<a href="(#|(https?|mailto):[^"<>]*)">)re"),
        QRegularExpression::CaseInsensitiveOption);
    for (qsizetype at = html.indexOf(u'<'); at >= 0; at = html.indexOf(u'<', at + 1))
        check(tag.match(html, at, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption)
                  .hasMatch());
}

void checkBlocks(const std::vector<ReviewHtmlBlock> &blocks, int depth)
{
    check(depth <= reviewSpoilerMaxDepth + 1);
    for (const ReviewHtmlBlock &block : blocks) {
        checkParagraph(block.html);
        if (block.kind == ReviewHtmlBlock::Kind::Spoiler)
            check(block.html.isEmpty());
        else
            check(block.children.empty());
        checkBlocks(block.children, depth + 1);
    }
}

} // namespace

// The input is a review body as the site sends it: the spoiler conversion, the style map, the plain texts and
// the sanitising tree of the body and of a member's description.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString converted = reviewBbcodeSpoilerBlocksToHtml(text);
    const QString lowered = text.toLower();
    for (qsizetype from = lowered.indexOf(u']'); from >= 0 && from < 64; from = lowered.indexOf(u']', from + 1)) {
        const std::optional<qsizetype> close = findMatchingSpoilerClose(lowered, from + 1);
        check(!close || (*close > from && lowered.sliced(*close).startsWith(u"[/spoiler]")));
    }
    const ReviewHtmlPalette palette {14.0, QColor(20, 20, 20), QColor(200, 0, 0)};
    check(libraryReviewCommentHtmlStyleForContent(palette, converted).contains(QStringLiteral("p")));
    (void)libraryReviewBodyText(text);
    (void)libraryReviewHtmlToPlain(text);
    checkBlocks(ReviewHtmlTreeBuilder::build(converted), 0);
    checkBlocks(ReviewHtmlTreeBuilder::build(text, ReviewHtmlTreeBuilder::Allowed::ProfileDescription), 0);
    return 0;
}
