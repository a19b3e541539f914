#pragma once

// What the benchmarks share: the rate of a body, and the 64-entry library answer the catalogue pages read.

#include <QByteArray>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <functional>

namespace bench {

using namespace Qt::StringLiterals;

// Runs the body for about half a second and gives the rate per second.
inline double perSecond(const std::function<void()> &body)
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

/// A "/library" answer of 64 full cards, as compact JSON text.
inline QByteArray libraryPage()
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

} // namespace bench
