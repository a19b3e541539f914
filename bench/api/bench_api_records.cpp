// Reads a 64-entry library page and a 10-review thread from JSON text, as the pages do on every answer,
// and prints reads per second next to a bare QJsonDocument parse of the same text (the reference).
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

QByteArray libraryPage()
{
    QJsonArray posts;
    for (int i = 1; i <= 64; ++i) {
        posts.append(QJsonObject {{u"id"_s, i},
                                  {u"title"_s, u"Película número %1"_s.arg(i)},
                                  {u"thumbnail_url"_s, u"https://image.example/t/p/w342/poster%1.jpg"_s.arg(i)},
                                  {u"year"_s, QString::number(1950 + i)},
                                  {u"rating_average"_s, 5.0 + (i % 10) / 2.0},
                                  {u"director"_s, u"Directora %1"_s.arg(i)},
                                  {u"pais"_s, u"es"_s},
                                  {u"content_type"_s, u"pelicula"_s},
                                  {u"aporte_calidad"_s, u" BDRip "_s},
                                  {u"aporte_resolucion"_s, u"1080p"_s},
                                  {u"aporte_audio_first"_s, u"castellano"_s},
                                  {u"aporte_has_subtitles"_s, true},
                                  {u"aporte_rango"_s, u"aficionado"_s},
                                  {u"user_list_keys"_s, QJsonArray {u"likes"_s, u"watchlist"_s}}});
    }
    const QJsonObject page {{u"success"_s, true},
                            {u"posts"_s, posts},
                            {u"pagination"_s, QJsonObject {{u"page"_s, 1}, {u"total_pages"_s, 9}, {u"total"_s, 560}}}};
    return QJsonDocument(page).toJson(QJsonDocument::Compact);
}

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

// Runs the body for about half a second and gives the rate per second.
double perSecond(const std::function<void()> &body)
{
    QElapsedTimer timer;
    timer.start();
    qint64 rounds = 0;
    while (timer.elapsed() < 500) {
        body();
        ++rounds;
    }
    return rounds * 1000.0 / static_cast<double>(timer.elapsed());
}

qsizetype sink = 0;

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const QByteArray page = libraryPage();
    const QByteArray thread = reviewThread();

    const double pageParse = perSecond([&] { sink += QJsonDocument::fromJson(page).object().size(); });
    const double pageRead = perSecond([&] {
        const QJsonObject body = QJsonDocument::fromJson(page).object();
        QList<LibraryEntry> entries;
        for (const QJsonValue &post : body.value(u"posts").toArray())
            entries.append(LibraryEntry::fromJson(post.toObject()));
        sink += entries.size();
    });
    const double threadParse = perSecond([&] { sink += QJsonDocument::fromJson(thread).object().size(); });
    const double threadRead = perSecond([&] {
        const QJsonObject body = QJsonDocument::fromJson(thread).object();
        sink += LibraryReviewGroup::listFromJson(body, u"groups").size();
    });

    out << "library page (64 entries, " << page.size() << " bytes): " << qRound64(pageRead)
        << " reads/s; JSON parse alone " << qRound64(pageParse) << "/s; ratio " << pageRead / pageParse << '\n';
    out << "review thread (10 reviews + 20 replies, " << thread.size() << " bytes): " << qRound64(threadRead)
        << " reads/s; JSON parse alone " << qRound64(threadParse) << "/s; ratio " << threadRead / threadParse << '\n';
    return sink > 0 ? 0 : 1;
}
