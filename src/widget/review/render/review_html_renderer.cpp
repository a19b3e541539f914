/*
 * Turns a review body's HTML into what QML can draw. The spoiler mark-up is converted first, the
 * tree builder then makes paragraphs and spoilers from the result, and the tree is finally
 * flattened into nested variant maps, with the look taken from the style map. No state is kept
 * between calls, so each call converts and builds afresh.
 */
#include "widget/review/render/review_html_renderer.h"

#include "utils/review_bbcode_html.h"
#include "widget/kit/text/text_direction.h"
#include "widget/review/render/review_html_tree_builder.h"

#include <QTextDocumentFragment>

using namespace Qt::StringLiterals;

std::vector<ReviewHtmlBlock> ReviewHtmlRenderer::blocksOf(const QString &contentHtml)
{
    return ReviewHtmlTreeBuilder::build(reviewBbcodeSpoilerBlocksToHtml(contentHtml));
}

QVariantMap ReviewHtmlRenderer::layoutOf(const QString &contentHtml, const QColor &onSurface, const QColor &secondary,
                                         qreal bodyFontSize)
{
    const QString converted = reviewBbcodeSpoilerBlocksToHtml(contentHtml);
    // A size of zero or below counts as unset: 0 passes no size to the style map, while 16 passes
    // 16.0.
    const ReviewHtmlPalette palette {.bodyFontSize
                                     = bodyFontSize > 0 ? std::optional(double(bodyFontSize)) : std::nullopt,
                                     .onSurface = onSurface,
                                     .secondary = secondary};
    // Styles are chosen from the same converted text the tree is built from, so both see the
    // spoilers in their HTML form. A tag missing from the map yields a default-constructed style.
    const QHash<QString, ReviewHtmlElementStyle> styles = libraryReviewCommentHtmlStyleForContent(palette, converted);
    const ReviewHtmlElementStyle body = styles.value(u"body"_s);
    const ReviewHtmlElementStyle paragraph = styles.value(u"p"_s);
    const ReviewHtmlElementStyle link = styles.value(u"a"_s);
    return {{u"blocks"_s, toVariant(ReviewHtmlTreeBuilder::build(converted))},
            {u"paragraphSpacing"_s, paragraph.marginBottom.value_or(8)},
            {u"fontSize"_s, body.fontSize.value_or(14)},
            {u"textColor"_s, body.color.value_or(onSurface)},
            {u"linkColor"_s, link.color.value_or(secondary)},
            {u"justified"_s, paragraph.justified}};
}

QVariantList ReviewHtmlRenderer::toVariant(const std::vector<ReviewHtmlBlock> &blocks)
{
    // Spoilers nest at most reviewSpoilerMaxDepth deep, so this recursion is bounded.
    QVariantList list;
    list.reserve(qsizetype(blocks.size()));
    for (const ReviewHtmlBlock &block : blocks) {
        const bool spoiler = block.kind == ReviewHtmlBlock::Kind::Spoiler;
        QVariantMap item {{u"kind"_s, spoiler ? u"spoiler"_s : u"paragraph"_s},
                          {u"html"_s, block.html},
                          {u"quoteDepth"_s, block.quoteDepth},
                          {u"listDepth"_s, block.listDepth},
                          {u"marker"_s, block.marker},
                          {u"children"_s, spoiler ? toVariant(block.children) : QVariantList()}};
        // A member's paragraph, with its list marker and indent, is laid out in its own direction whatever the
        // window's; one without a letter (a number, an emoji) follows the window.
        if (!spoiler) {
            // Tags are stripped before the search, since the Latin "b" of "<b>שלום</b>" would
            // otherwise be found ahead of the Hebrew text.
            const TextDirection::Strong strong
                = TextDirection::firstStrong(QTextDocumentFragment::fromHtml(block.html).toPlainText());
            // The key is left out rather than set to false, because false means a left-to-right
            // paragraph.
            if (strong != TextDirection::Strong::None)
                item.insert(u"rightToLeft"_s, strong == TextDirection::Strong::RightToLeft);
        }
        list.append(item);
    }
    return list;
}
