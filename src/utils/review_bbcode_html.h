#pragma once

#include <QColor>
#include <QHash>
#include <QString>

#include <optional>

/// Spoiler blocks deeper than this stay as written, in the conversion and in the rendering, so that a review
/// with absurd nesting cannot exhaust the stack or build thousands of nested blocks.
inline constexpr int reviewSpoilerMaxDepth = 16;

/// Turns every matched "[spoiler…]…[/spoiler]" block (any letter case, nested) into a `<spoiler>` element.
/// An opening tag without "]" or without a matching close ends the conversion: it and everything after it
/// stay as written; a stray closing tag stays as text. Blocks below `reviewSpoilerMaxDepth` levels are kept
/// as written.
QString reviewBbcodeSpoilerBlocksToHtml(const QString &text);

/// The position of the "[/spoiler]" that closes the block whose content starts at `from`, searched in
/// `lowered` (the text with ASCII capitals lowered); none when the block is never closed.
std::optional<qsizetype> findMatchingSpoilerClose(QStringView lowered, qsizetype from);

/// The look of one element of a review body; unset fields inherit.
struct ReviewHtmlElementStyle
{
    std::optional<double> margin;
    std::optional<double> marginBottom;
    std::optional<double> fontSize;
    std::optional<QColor> color;
    std::optional<QColor> underlineColor;
    bool justified = false;
    bool operator==(const ReviewHtmlElementStyle &) const = default;
};

/// The theme colours and size a review body is drawn with.
struct ReviewHtmlPalette
{
    /// The theme's body-medium size; none gives 14.
    std::optional<double> bodyFontSize;
    QColor onSurface;
    QColor secondary;
};

/// The style map of a converted review body, keyed by element name ("body", "p", "motion", "div", "a").
/// Paragraphs are spaced 4 px when the body holds a spoiler, 8 px otherwise.
QHash<QString, ReviewHtmlElementStyle> libraryReviewCommentHtmlStyleForContent(const ReviewHtmlPalette &palette,
                                                                               const QString &convertedHtml);

/// The plain text of one run of a review body's HTML, decoded once: the site escapes bodies twice, so an
/// escaped ampersand that begins a character reference is read with it ("It&amp;#39;s" is "It's",
/// "&amp;lt;" is "<"); then the references are decoded in one left-to-right pass. References the decoder does
/// not know stay as written. The result is text: whoever shows it escapes it, so a "<" never becomes mark-up.
QString libraryReviewBodyText(const QString &html);

/// The plain text that pre-fills the edit of a review that has no typed text: line breaks and paragraphs
/// become line feeds, every other tag goes, and the text is decoded once as `libraryReviewBodyText` decodes
/// the shown body (so the site's "It&amp;#39;s" is "It's", while a typed "&#39;" or "&lt;" comes back as
/// typed). Spoiler mark-up stays.
QString libraryReviewHtmlToPlain(const QString &html);
