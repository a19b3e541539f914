#pragma once

#include <QFont>
#include <QGlyphRun>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRectF>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTextDocument>
#include <QTextLayout>

using namespace Qt::StringLiterals;

#include <algorithm>
#include <optional>

// How a window's texts read on screen, for the translated walks: which text items show and where, the order
// their letters stand in from left to right, the letters no font could draw, which texts cover each other and
// which are cut by a box that does not scroll, and which stand side by side off each other's baseline.

/// A text item that shows something: its letters, the part of its laid-out text the window shows (cut by every
/// clipping item above it) and whether a box that does not scroll cuts it.
struct ShownText
{
    QQuickItem *item = nullptr;
    QString text;
    QRectF shown;
    bool cut = false;
};

/// The letters an item shows: a rich text's mark-up read as a document reads it.
inline QString plainTextOf(QQuickItem *item)
{
    const QString text = item->property("text").toString();
    if (item->property("textFormat").toInt() != Qt::RichText)
        return text;
    QTextDocument document;
    document.setHtml(text);
    return document.toPlainText();
}

namespace screen_reading_detail {

struct Clip
{
    QRectF box;
    // The box scrolls its content that way (a list, a flickable; the window downwards, where the page scrolls
    // on): a text half out of it is half scrolled away, not cut.
    bool scrollsAcross = false;
    bool scrollsDown = false;
};

inline void collect(QQuickItem *item, QList<Clip> clips, QList<ShownText> &out)
{
    if (!item || !item->isVisible() || item->opacity() <= 0.01)
        return;
    if (item->inherits("QQuickFlickable")) {
        // What it holds scrolls under every box around it too.
        for (Clip &clip : clips)
            clip.scrollsAcross = clip.scrollsDown = true;
    }
    if (item->clip())
        clips.append({item->mapRectToScene(QRectF(0, 0, item->width(), item->height())),
                      item->inherits("QQuickFlickable"), item->inherits("QQuickFlickable")});
    if (item->inherits("QQuickText") || item->inherits("QQuickTextEdit")) {
        const QString text = plainTextOf(item);
        if (!text.trimmed().isEmpty()) {
            const QRectF laidOut = item->mapRectToScene(item->boundingRect());
            QRectF shown = laidOut;
            bool cut = false;
            for (const Clip &clip : std::as_const(clips)) {
                const QRectF kept = shown.intersected(clip.box);
                // Half a pixel of a line's leading beyond a box is not a cut letter.
                if (!kept.isEmpty()
                    && ((!clip.scrollsAcross && kept.width() < shown.width() - 1)
                        || (!clip.scrollsDown && kept.height() < shown.height() - 2)))
                    cut = true;
                shown = kept;
            }
            if (shown.width() > 0.5 && shown.height() > 0.5)
                out.append({item, text, shown, cut});
        }
    }
    for (QQuickItem *child : item->childItems())
        collect(child, clips, out);
}

} // namespace screen_reading_detail

/// The visible text items of the window that it shows at least in part, in tree order.
inline QList<ShownText> shownTexts(QQuickWindow *window)
{
    QList<ShownText> out;
    screen_reading_detail::collect(window->contentItem(), {{QRectF(QPointF(), window->size()), false, true}}, out);
    return out;
}

/// The visible text items in `root` (the item itself or below it) with their whole laid-out text, whether the
/// window shows it now or it is scrolled away.
inline QList<ShownText> laidOutTextsIn(QQuickItem *root)
{
    QList<ShownText> out;
    screen_reading_detail::collect(root, {}, out);
    return out;
}

/// The pairs of shown texts that cover each other by more than a hair, as readable lines.
inline QStringList overlappingTexts(const QList<ShownText> &texts)
{
    QStringList found;
    for (qsizetype i = 0; i < texts.size(); ++i) {
        for (qsizetype j = i + 1; j < texts.size(); ++j) {
            const QRectF common = texts.at(i).shown.intersected(texts.at(j).shown);
            if (common.width() > 1.5 && common.height() > 1.5)
                found.append(u'"' + texts.at(i).text + u"\" over \"" + texts.at(j).text + u"\" at "_s
                             + QString::number(common.x()) + u',' + QString::number(common.y()) + u' '
                             + QString::number(common.width()) + u'x' + QString::number(common.height()));
        }
    }
    return found;
}

/// A text laid out in a font as Qt Quick lays out a plain paragraph (its direction from its first strong letter
/// outside isolates), each line of it on a line of its own, without a width limit.
class LaidOutText
{
public:
    LaidOutText(const QString &text, const QFont &font)
        : _text(QString(text).replace(u'\n', QChar::LineSeparator))
        , _layout(_text, font)
    {
        _layout.beginLayout();
        for (QTextLine line = _layout.createLine(); line.isValid(); line = _layout.createLine())
            line.setLineWidth(1.0e6);
        _layout.endLayout();
    }

    /// The letters from left to right as the eye meets them, line by line. A bracket in a right-to-left run is
    /// drawn as its mirror image, so it reads as that image; marks and isolates are not drawn.
    QString leftToRight() const
    {
        struct Placed
        {
            int line;
            qreal x;
            QChar letter;
        };
        QList<Placed> placed;
        for (qsizetype i = 0; i < _text.size(); ++i) {
            const QChar letter = _text.at(i);
            if (letter.category() == QChar::Other_Format || letter == QChar::LineSeparator)
                continue;
            const QList<QGlyphRun> runs = _layout.glyphRuns(int(i), 1);
            if (runs.isEmpty())
                continue;
            QRectF box;
            for (const QGlyphRun &run : runs)
                box |= run.boundingRect();
            const bool mirrored = runs.constFirst().isRightToLeft() && letter.hasMirrored();
            placed.append({_layout.lineForTextPosition(int(i)).lineNumber(), box.center().x(),
                           mirrored ? letter.mirroredChar() : letter});
        }
        std::stable_sort(placed.begin(), placed.end(), [](const Placed &a, const Placed &b) {
            return a.line != b.line ? a.line < b.line : a.x < b.x;
        });
        QString out;
        int line = placed.isEmpty() ? 0 : placed.constFirst().line;
        for (const Placed &letter : std::as_const(placed)) {
            if (letter.line != line)
                out.append(u'\n');
            line = letter.line;
            out.append(letter.letter);
        }
        return out;
    }

    /// The letters that no font of the fallback chain could draw (drawn as a box).
    QString missingLetters() const
    {
        QString missing;
        for (qsizetype i = 0; i < _text.size(); ++i) {
            for (const QGlyphRun &run : _layout.glyphRuns(int(i), 1)) {
                if (run.glyphIndexes().contains(0) && !_text.at(i).isSpace()
                    && _text.at(i).category() != QChar::Other_Format)
                    missing.append(_text.at(i));
            }
        }
        return missing;
    }

private:
    QString _text;
    QTextLayout _layout;
};

/// How a shown text reads from left to right in its item's font.
inline QString readLeftToRight(const ShownText &text)
{
    return LaidOutText(text.text, text.item->property("font").value<QFont>()).leftToRight();
}

/// Shown texts that stand side by side (a row of separate items) read from left to right, without the gaps
/// between them.
inline QString readRowLeftToRight(QList<ShownText> texts)
{
    std::stable_sort(texts.begin(), texts.end(),
                     [](const ShownText &a, const ShownText &b) { return a.shown.left() < b.shown.left(); });
    QString out;
    for (const ShownText &text : std::as_const(texts))
        out.append(readLeftToRight(text));
    return out.remove(u' ');
}

/// The window's y of a text item's first baseline.
inline qreal baselineOf(const QQuickItem *item)
{
    return item->mapToScene(QPointF(0, item->baselineOffset())).y();
}

/// The pairs of one-line texts with letters or digits that stand side by side on one line (a label and its
/// count, a name and its rank) whose baselines lie more than a pixel apart, as readable lines. Texts of signs or
/// pictures alone (a flag, a separating dot) are placed as icons are and left out.
inline QStringList unevenBaselines(const QList<ShownText> &texts)
{
    static const QRegularExpression wordy(u"[\\p{L}\\p{N}]"_s);
    const auto oneLineWords = [](const ShownText &text) {
        return text.text.contains(wordy) && text.item->property("lineCount").toInt() == 1;
    };
    QStringList found;
    for (const ShownText &a : texts) {
        if (!oneLineWords(a))
            continue;
        for (const ShownText &b : texts) {
            if (a.item == b.item || a.shown.left() > b.shown.left() || !oneLineWords(b))
                continue;
            const qreal gap = b.shown.left() - a.shown.right();
            const qreal common = std::min(a.shown.bottom(), b.shown.bottom()) - std::max(a.shown.top(), b.shown.top());
            if (gap < -0.5 || gap > 16 || common < 0.5 * std::min(a.shown.height(), b.shown.height()))
                continue;
            const qreal apart = baselineOf(b.item) - baselineOf(a.item);
            if (std::abs(apart) > 1)
                found.append(u'"' + a.text + u"\" and \""_s + b.text + u"\" "_s + QString::number(apart, 'f', 1)
                             + u" px apart"_s);
        }
    }
    return found;
}
