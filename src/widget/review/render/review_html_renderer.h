#pragma once

#include "widget/review/render/review_html_block.h"

#include <QColor>
#include <QObject>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

/// What a review body draws, for `LibraryReviewHtmlBody`: the spoiler mark-up converted, the sanitised tree
/// of paragraphs and spoilers, and the look the body's style map gives it.
class ReviewHtmlRenderer : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    /// The tree of a review's HTML content after the spoiler conversion.
    static std::vector<ReviewHtmlBlock> blocksOf(const QString &contentHtml);

    /// {blocks, paragraphSpacing, fontSize, textColor, linkColor, justified} of a review's HTML content.
    /// Each block is {kind: "paragraph" or "spoiler", html, quoteDepth, listDepth, marker, children}; a paragraph
    /// with a letter also has rightToLeft, the direction of its first strong letter.
    Q_INVOKABLE static QVariantMap layoutOf(const QString &contentHtml, const QColor &onSurface,
                                            const QColor &secondary, qreal bodyFontSize);

    static QVariantList toVariant(const std::vector<ReviewHtmlBlock> &blocks);
};
