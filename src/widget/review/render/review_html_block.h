#pragma once

#include <QString>

#include <vector>

/// One block of a review body as the renderer draws it: a paragraph of allow-listed rich text, or a spoiler
/// that holds blocks of its own.
struct ReviewHtmlBlock
{
    enum class Kind { Paragraph, Spoiler };

    Kind kind = Kind::Paragraph;
    /// A paragraph's inline rich text: escaped text, <b>, <i>, <u>, <s>, <sub>, <sup>, <br/> and <a href>,
    /// always well nested. Empty for a spoiler.
    QString html;
    /// Quotes and lists the block stands in, for its indentation.
    int quoteDepth = 0;
    int listDepth = 0;
    /// The list marker drawn before the first paragraph of a list item ("•", "3."); empty otherwise.
    QString marker;
    /// A spoiler's content.
    std::vector<ReviewHtmlBlock> children;

    bool operator==(const ReviewHtmlBlock &) const = default;
};
