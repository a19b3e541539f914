// Another member's hostile review bodies (ten thousand nested or unclosed spoilers, in mark-up and in
// elements) through the review renderer's conversion and tree, against QTextDocument::setHtml on an ordinary
// body of the same length, in the same run. Prints each time and their ratio: a hostile body should cost no
// more than Qt's own parse of an ordinary one of its size, since the tree stops nesting at its depth limit.
#include "../bench_support.h"
#include "utils/review_bbcode_html.h"
#include "widget/review/render/review_html_tree_builder.h"

#include <QGuiApplication>
#include <QTextDocument>
#include <QTextStream>

using namespace Qt::StringLiterals;

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QList<std::pair<QString, QString>> bodies {
        {u"nested spoilers"_s,
         QString(u"[spoiler]"_s).repeated(10'000) + u"deep"_s + QString(u"[/spoiler]"_s).repeated(10'000)},
        {u"unclosed mark-up"_s, QString(u"[spoiler]"_s).repeated(10'000)},
        {u"unclosed elements"_s, QString(u"<spoiler><b>"_s).repeated(10'000)},
    };
    QTextStream out(stdout);
    bool met = true;
    for (const auto &[name, body] : bodies) {
        // The reference: paragraphs of ordinary text as long as the hostile body.
        QString ordinary;
        while (ordinary.size() < body.size())
            ordinary += u"<p>A film that takes its time with its characters, and the night is <b>superb</b>.</p>"_s;
        const auto tree = [&body] {
            const std::vector<ReviewHtmlBlock> blocks
                = ReviewHtmlTreeBuilder::build(reviewBbcodeSpoilerBlocksToHtml(body));
            Q_UNUSED(blocks);
        };
        const auto document = [&ordinary] {
            QTextDocument text;
            text.setHtml(ordinary);
        };
        const bench::Comparison compared = bench::compareInterleaved(tree, document);
        out << name << " (" << body.size() << " characters): renderer tree "
            << QString::number(1e3 / compared.subjectPerSecond, 'f', 2) << " ms, setHtml of an ordinary body "
            << QString::number(1e3 / compared.referencePerSecond, 'f', 2) << " ms (medians, interleaved)\n";
        out << "ratio tree / setHtml (" << name << "): " << QString::number(1.0 / compared.ratio, 'f', 3)
            << " (target <= 1.0)\n";
        out.flush();
        char figures[96];
        std::snprintf(figures, sizeof figures, "%.2f ms / %.2f ms", 1e3 / compared.subjectPerSecond,
                      1e3 / compared.referencePerSecond);
        met &= bench::reportTarget((std::string("hostile review body tree / setHtml: ") + name.toStdString()).c_str(),
                                   figures, 1.0 / compared.ratio, bench::AtMost, 1.0);
    }
    out << bench::buildNote();
    return met ? 0 : 1;
}
