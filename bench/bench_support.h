#pragma once

// What the benchmarks share: the rate of a body, a comparison with a reference run in alternating slices,
// the median, and the 64-entry library answer the catalogue pages read.

#include <QByteArray>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace bench {

using namespace Qt::StringLiterals;

// Runs the body for about the given time (half a second unless said) and gives the rate per second.
inline double perSecond(const std::function<void()> &body, qint64 milliseconds = 500)
{
    QElapsedTimer timer;
    timer.start();
    qint64 rounds = 0;
    while (timer.elapsed() < milliseconds) {
        body();
        ++rounds;
    }
    return rounds * 1000.0 / static_cast<double>(timer.nsecsElapsed() / 1'000'000.0);
}

/// The median of the values (the mean of the middle two for an even count); 0 for none.
inline double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

/// The median of a set of measures with their lowest and highest values: the spread every figure is
/// printed with.
struct Spread
{
    double median = 0;
    double low = 0;
    double high = 0;
};

inline Spread spreadOf(const std::vector<double> &values)
{
    if (values.empty())
        return {};
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    return {median(values), *low, *high};
}

/// "median (low-high)" with `decimals` digits after the point.
inline std::string spreadText(const Spread &spread, int decimals = 2)
{
    char text[96];
    std::snprintf(text, sizeof text, "%.*f (%.*f-%.*f)", decimals, spread.median, decimals, spread.low, decimals,
                  spread.high);
    return text;
}

/// Rates of a subject and of its reference, and the subject's share of the reference's rate.
struct Comparison
{
    double subjectPerSecond = 0;
    double referencePerSecond = 0;
    double ratio = 0;
};

/// Runs the reference and the subject in alternating slices of about 60 ms each, so that a machine whose
/// load changes slows both alike, and gives the medians of the rates and of the per-slice ratios.
inline Comparison compareInterleaved(const std::function<void()> &subject, const std::function<void()> &reference,
                                     int rounds = 15)
{
    std::vector<double> subjects;
    std::vector<double> references;
    std::vector<double> ratios;
    for (int round = 0; round < rounds; ++round) {
        const double referenceRate = perSecond(reference, 60);
        const double subjectRate = perSecond(subject, 60);
        references.push_back(referenceRate);
        subjects.push_back(subjectRate);
        ratios.push_back(subjectRate / referenceRate);
    }
    return {median(subjects), median(references), median(ratios)};
}

/// A line that says whether the figures come from an optimised build: an unoptimised one slows the client's
/// own code far more than the system's Qt, so its ratios to a Qt reference are lower than the shipped ones.
inline const char *buildNote()
{
#ifdef __OPTIMIZE__
    return "build: optimised\n";
#else
    return "build: unoptimised (debug); ratios to Qt's own code read lower than in an optimised build\n";
#endif
}

/// Which side of its limit a figure must stay on.
enum Bound { AtMost, AtLeast };

/// Prints one target line, which scripts/bench gathers into its table, and says whether it is met:
/// "target<TAB>measure<TAB>figures<TAB>value<TAB><= limit<TAB>met" (or "not met"). The value is the ratio the
/// target judges (or the figure itself where the target is an amount).
inline bool reportTarget(const char *measure, const std::string &figures, double value, Bound bound, double limit)
{
    const bool met = bound == AtMost ? value <= limit : value >= limit;
    std::printf("target\t%s\t%s\t%.3f\t%s %g\t%s\n", measure, figures.c_str(), value,
                bound == AtMost ? "<=" : ">=", limit, met ? "met" : "not met");
    std::fflush(stdout);
    return met;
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
