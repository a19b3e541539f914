// Turns a long review (about 7 KB: paragraphs, emphasis, links, a list and nested spoilers) into the review
// renderer's tree, and sets the same HTML on a QTextDocument, in the same run; prints the time of each and
// their ratio. The tree should cost at most as much as Qt's own parse.
#include "../bench_support.h"
#include "utils/review_bbcode_html.h"
#include "widget/review/render/review_html_tree_builder.h"

#include <QGuiApplication>
#include <QTextDocument>
#include <QTextStream>

using namespace Qt::StringLiterals;

namespace {

QString longReview()
{
    QString html;
    for (int i = 0; i < 12; ++i) {
        html
            += u"<p>Part %1: a film that takes its time with its characters, and the night photography is "
               u"<strong>superb</strong>; the score stays with you long after the credits. See the "
               u"<a href=\"https://example.org/notes/%1\">composer's notes</a> &amp; the <em>interview</em>.</p>"_s.arg(
                   i);
        html += u"[spoiler]<p>In the end the letters come from his sister.<br/>Nobody expects it.</p>"
                u"[spoiler=Twist]<p>And she is <b>still alive</b>, living two streets away.</p>[/spoiler]"
                u"<p>The last scene at the station says it all.</p>[/spoiler]"_s;
        html += u"<ul><li>Slow, but never dull</li><li>Best seen on a <i>big</i> screen</li></ul>"_s;
    }
    return html;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QString review = longReview();
    // The text document gets the converted HTML, which is what a renderer without our tree would parse.
    const std::vector<ReviewHtmlBlock> sample = ReviewHtmlTreeBuilder::build(reviewBbcodeSpoilerBlocksToHtml(review));
    const auto tree = [&review] {
        const std::vector<ReviewHtmlBlock> blocks
            = ReviewHtmlTreeBuilder::build(reviewBbcodeSpoilerBlocksToHtml(review));
        Q_UNUSED(blocks);
    };
    const auto document = [&review] {
        QTextDocument text;
        text.setHtml(review);
    };
    const bench::Comparison compared = bench::compareInterleaved(tree, document);
    const double treeMicros = 1e6 / compared.subjectPerSecond;
    const double documentMicros = 1e6 / compared.referencePerSecond;
    QTextStream out(stdout);
    out << "review: " << review.size() << " characters, " << sample.size() << " top-level blocks\n";
    out << "renderer tree (conversion + sanitising parse): " << QString::number(treeMicros, 'f', 1)
        << " us (median, interleaved)\n";
    out << "QTextDocument::setHtml: " << QString::number(documentMicros, 'f', 1) << " us (median, interleaved)\n";
    out << bench::buildNote();
    // Time over time: the reference's rate over the tree's.
    out << "ratio tree / setHtml: " << QString::number(1.0 / compared.ratio, 'f', 3) << " (target <= 1.0)\n";
    out.flush();
    char figures[96];
    std::snprintf(figures, sizeof figures, "%.1f us / %.1f us", treeMicros, documentMicros);
    return bench::reportTarget("review renderer tree / setHtml", figures, 1.0 / compared.ratio, bench::AtMost, 1.0) ? 0
                                                                                                                    : 1;
}
