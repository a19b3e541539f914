// Paints the default roulette wheel at its largest side (440 px) into an image, at pixel ratios 1 and 2 and at
// angles that change every frame as a turn does, and prints the median time per paint against the budget of
// a quarter of a 60 Hz frame (16.7 ms ÷ 4): a turning wheel repaints every frame, and the rest of the frame
// belongs to the scene graph and the page.

#include "../bench_support.h"

#include "page/roulette/roulette_wheel_item.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTextStream>

#include <vector>

namespace {

constexpr double side = 440;
constexpr double budgetMs = 1000.0 / 60 / 4;

// Milliseconds per paint, measured over `rounds` paints of a turning wheel.
double paintMs(double pixelRatio, int rounds)
{
    QImage image(QSize(int(side * pixelRatio), int(side * pixelRatio)), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(pixelRatio);
    const QList<RouletteWheelSegment> segments = RouletteWheelSegment::defaultWheel();
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < rounds; ++i) {
        image.fill(Qt::transparent);
        QPainter painter(&image);
        RouletteWheelItem::paintWheel(&painter, QSizeF(side, side), 0.07 * i, segments, Qt::white,
                                      QStringLiteral("AGAIN"));
    }
    return static_cast<double>(timer.nsecsElapsed()) / 1e6 / rounds;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QTextStream out(stdout);
    bool met = true;
    for (const double ratio : {1.0, 2.0}) {
        paintMs(ratio, 10); // warm the font and glyph caches
        std::vector<double> samples;
        for (int i = 0; i < 15; ++i)
            samples.push_back(paintMs(ratio, 20));
        const bench::Spread spread = bench::spreadOf(samples);
        const double share = spread.median / budgetMs;
        out << "440 px wheel at pixel ratio " << ratio << ": " << QString::fromStdString(bench::spreadText(spread, 3))
            << " ms per paint; " << share << " of the budget of " << budgetMs
            << " ms (a quarter of a 60 Hz frame; target at most 1)\n";
        if (share > 1)
            met = false;
    }
    return met ? 0 : 1;
}
