// Reads a 64-entry library page and a 10-review thread from JSON text, as the pages do on every answer,
// and prints reads per second next to a bare QJsonDocument parse of the same text (the reference), measured
// in alternating slices; the ratios come last.
#include "../bench_support.h"
#include "core/json_read.h"
#include "model/library/library_entry.h"
#include "model/review/library_review_group.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTextStream>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

QJsonObject review(int id, int parent)
{
    return QJsonObject {
        {u"id"_s, id},
        {u"user_id"_s, 100 + id},
        {u"parent_id"_s, parent},
        {u"author_name"_s, u"Autora %1"_s.arg(id)},
        {u"avatar_url"_s, u"https://image.example/avatar%1.png"_s.arg(id)},
        {u"content_html"_s, u"<p>Una reseña con <strong>algo</strong> de texto, número %1.</p>"_s.arg(id)},
        {u"content_raw"_s, u"Una reseña con **algo** de texto, número %1."_s.arg(id)},
        {u"rating"_s, 7.5},
        {u"kind"_s, u"critique"_s},
        {u"date_gmt"_s, u"2024-05-01 12:34:56"_s},
        {u"likes"_s, 12},
        {u"dislikes"_s, 1},
        {u"score"_s, 11},
        {u"my_vote"_s, 1},
        {u"lang"_s, u"es-ES"_s}};
}

QByteArray reviewThread()
{
    QJsonArray groups;
    for (int i = 1; i <= 10; ++i) {
        QJsonObject root = review(i * 10, 0);
        QJsonArray replies;
        for (int r = 1; r <= 2; ++r)
            replies.append(review(i * 10 + r, i * 10));
        root.insert(u"replies"_s, replies);
        root.insert(u"replies_total"_s, 2);
        groups.append(QJsonObject {{u"user"_s, QJsonObject {{u"id"_s, 100 + i}, {u"name"_s, u"Autora"_s}}},
                                   {u"entries"_s, QJsonArray {root}}});
    }
    const QJsonObject thread {{u"success"_s, true}, {u"my_groups"_s, QJsonArray()}, {u"groups"_s, groups}};
    return QJsonDocument(thread).toJson(QJsonDocument::Compact);
}

qsizetype sink = 0;

// Every text of a parsed value copied out as a QString, numbers and booleans read: the least a reader that
// keeps the answer's texts in its records must do after the parse.
void copyTexts(QJsonValueConstRef value)
{
    switch (value.type()) {
    case QJsonValue::String:
        sink += value.toString().size();
        break;
    case QJsonValue::Double:
        sink += qsizetype(value.toDouble() != 0);
        break;
    case QJsonValue::Bool:
        sink += qsizetype(value.toBool());
        break;
    case QJsonValue::Array:
        for (const QJsonValueConstRef element : value.toArray())
            copyTexts(element);
        break;
    case QJsonValue::Object:
        for (const QJsonValueConstRef field : value.toObject())
            copyTexts(field);
        break;
    default:
        break;
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const QByteArray page = bench::libraryPage();
    const QByteArray thread = reviewThread();

    const auto parsePage = [&] { sink += QJsonDocument::fromJson(page).object().size(); };
    const auto readPage = [&] {
        // As the library operation reads its answer.
        const QJsonObject body = QJsonDocument::fromJson(page).object();
        const QList<QJsonObject> posts = objectElements(body, u"posts");
        QVariantList entries;
        entries.reserve(posts.size());
        for (const QJsonObject &post : posts)
            entries.append(QVariant::fromValue(LibraryEntry::fromJson(post)));
        sink += entries.size();
    };
    const auto parseThread = [&] { sink += QJsonDocument::fromJson(thread).object().size(); };
    const auto readThread = [&] {
        const QJsonObject body = QJsonDocument::fromJson(thread).object();
        sink += LibraryReviewGroup::listFromJson(body, u"groups").size();
    };
    // The floor of any reader over Qt's JSON reader: the parse and a copy of every text.
    const auto floorPage = [&] {
        const QJsonObject body = QJsonDocument::fromJson(page).object();
        for (const QJsonValueConstRef field : body)
            copyTexts(field);
    };
    const auto floorThread = [&] {
        const QJsonObject body = QJsonDocument::fromJson(thread).object();
        for (const QJsonValueConstRef field : body)
            copyTexts(field);
    };
    // "--profile page" or "--profile thread" runs that read alone for a few seconds, for a profiler.
    const QStringList arguments = app.arguments();
    if (const qsizetype at = arguments.indexOf(u"--profile"_s); at >= 0) {
        const bool threadOnly = arguments.value(at + 1) == u"thread";
        bench::perSecond(threadOnly ? std::function<void()>(readThread) : std::function<void()>(readPage), 4000);
        return 0;
    }
    const bench::Comparison pageRead = bench::compareInterleaved(readPage, parsePage);
    const bench::Comparison threadRead = bench::compareInterleaved(readThread, parseThread);
    const bench::Comparison pageFloor = bench::compareInterleaved(floorPage, parsePage);
    const bench::Comparison threadFloor = bench::compareInterleaved(floorThread, parseThread);

    out << "library page (64 entries, " << page.size() << " bytes): " << qRound64(pageRead.subjectPerSecond)
        << " reads/s; JSON parse alone " << qRound64(pageRead.referencePerSecond) << "/s\n";
    out << "review thread (10 reviews + 20 replies, " << thread.size()
        << " bytes): " << qRound64(threadRead.subjectPerSecond) << " reads/s; JSON parse alone "
        << qRound64(threadRead.referencePerSecond) << "/s\n";
    out << "the floor, parse and a copy of every text: library page " << qRound64(pageFloor.subjectPerSecond) << "/s ("
        << pageFloor.ratio << " of the parse), review thread " << qRound64(threadFloor.subjectPerSecond) << "/s ("
        << threadFloor.ratio << " of the parse)\n";
    out << bench::buildNote();
    out.flush();
    // The ratios last: medians of interleaved slices.
    char figures[96];
    std::snprintf(figures, sizeof figures, "%.0f/s / %.0f/s", pageRead.subjectPerSecond, pageRead.referencePerSecond);
    bool met = bench::reportTarget("library page read / bare JSON parse", figures, pageRead.ratio, bench::AtLeast, 0.8);
    std::snprintf(figures, sizeof figures, "%.0f/s / %.0f/s", threadRead.subjectPerSecond,
                  threadRead.referencePerSecond);
    met &= bench::reportTarget("review thread read / bare JSON parse", figures, threadRead.ratio, bench::AtLeast, 0.8);
    return sink > 0 && met ? 0 : 1;
}
