// Reads a 64-entry library page and a 10-review thread from JSON text, as the pages do on every answer,
// and prints reads per second next to a bare QJsonDocument parse of the same text (the reference).
#include "../bench_support.h"
#include "model/library_entry.h"
#include "model/library_review_group.h"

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

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const QByteArray page = bench::libraryPage();
    const QByteArray thread = reviewThread();

    const double pageParse = bench::perSecond([&] { sink += QJsonDocument::fromJson(page).object().size(); });
    const double pageRead = bench::perSecond([&] {
        const QJsonObject body = QJsonDocument::fromJson(page).object();
        QList<LibraryEntry> entries;
        for (const QJsonValue &post : body.value(u"posts").toArray())
            entries.append(LibraryEntry::fromJson(post.toObject()));
        sink += entries.size();
    });
    const double threadParse = bench::perSecond([&] { sink += QJsonDocument::fromJson(thread).object().size(); });
    const double threadRead = bench::perSecond([&] {
        const QJsonObject body = QJsonDocument::fromJson(thread).object();
        sink += LibraryReviewGroup::listFromJson(body, u"groups").size();
    });

    out << "library page (64 entries, " << page.size() << " bytes): " << qRound64(pageRead)
        << " reads/s; JSON parse alone " << qRound64(pageParse) << "/s; ratio " << pageRead / pageParse << '\n';
    out << "review thread (10 reviews + 20 replies, " << thread.size() << " bytes): " << qRound64(threadRead)
        << " reads/s; JSON parse alone " << qRound64(threadParse) << "/s; ratio " << threadRead / threadParse << '\n';
    return sink > 0 ? 0 : 1;
}
