// Applies a 64-entry library answer as the library page does on every page: the answer's cards read from the
// JSON text into the result map, the cards taken into the page's model, and every row read back as a tile
// reads it. Prints the rate next to a bare QJsonDocument parse of the same text (the reference).
#include "../bench_support.h"
#include "core/json_read.h"
#include "model/library/library_entry.h"
#include "page/library/library_entry_list_model.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTextStream>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

qsizetype sink = 0;

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const QByteArray page = bench::libraryPage();
    LibraryEntryListModel model;

    const auto parse = [&] { sink += QJsonDocument::fromJson(page).object().size(); };
    const auto apply = [&] {
        // The answer: the cards of "posts" in the result map, as the library operation builds it.
        const QJsonObject body = QJsonDocument::fromJson(page).object();
        QVariantList posts;
        for (const QJsonObject &post : objectElements(body, u"posts"))
            posts.append(QVariant::fromValue(LibraryEntry::fromJson(post)));
        const QVariantMap result {{u"posts"_s, posts},
                                  {u"pagination"_s, readObject(body, u"pagination").toVariantMap()}};
        // The page: its model takes the cards; the tiles read every row.
        model.replace(LibraryEntry::listOf(result.value(u"posts"_s).toList()));
        for (int row = 0; row < model.rowCount(); ++row)
            sink += model.index(row).data(LibraryEntryListModel::EntryRole).value<LibraryEntry>().id;
    };
    const bench::Comparison applied = bench::compareInterleaved(apply, parse);

    out << "library page applied (64 entries, " << page.size() << " bytes): " << qRound64(applied.subjectPerSecond)
        << " pages/s; JSON parse alone " << qRound64(applied.referencePerSecond) << "/s (medians, interleaved)\n";
    out << bench::buildNote();
    out.flush();
    char figures[96];
    std::snprintf(figures, sizeof figures, "%.0f/s / %.0f/s", applied.subjectPerSecond, applied.referencePerSecond);
    const bool met
        = bench::reportTarget("library page applied / bare JSON parse", figures, applied.ratio, bench::AtLeast, 0.8);
    return sink > 0 && met ? 0 : 1;
}
