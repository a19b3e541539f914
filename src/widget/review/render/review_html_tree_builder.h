#pragma once

#include "widget/review/render/review_html_block.h"

#include <QString>

#include <vector>

/// The sanitising parser of review bodies: reads the HTML of a review (after the spoiler conversion)
/// tolerantly and answers a well-formed tree of paragraphs and spoilers. Only emphasis, line breaks, lists,
/// quotes, links (their target only, and only a web or mail one) and `<spoiler>` survive; every other
/// element, every other attribute, and the content of scripts, styles, frames, forms and embedded objects is
/// dropped, so nothing that could load a resource reaches the text items. Mis-nesting is mended: inline marks
/// are closed and reopened around block and spoiler boundaries, and a closing tag without its opening is
/// ignored. Spoilers nest at most `reviewSpoilerMaxDepth` deep (deeper ones are read as their content); the
/// parser keeps its own stacks and never recurses.
class ReviewHtmlTreeBuilder
{
public:
    /// `ReviewBody` keeps what is listed above; `ProfileDescription` (a member's description) keeps only b, i,
    /// u, em, strong, br, p, a, ul, ol and li, and reads every other element, `<spoiler>` included, as its text.
    enum class Allowed { ReviewBody, ProfileDescription };

    static std::vector<ReviewHtmlBlock> build(const QString &html, Allowed allowed = Allowed::ReviewBody);
};
