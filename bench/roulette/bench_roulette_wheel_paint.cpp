// Paints the default roulette wheel at its largest side (440 px) into an image, at pixel ratios 1 and 2 and at
// angles that change every frame as a turn does, and prints the median time per paint against the budget of
// a quarter of a 60 Hz frame (16.7 ms ÷ 4): a turning wheel repaints every frame, and the rest of the frame
// belongs to the scene graph and the page. The budget is judged on the thread's processor time, which other
// programs on a busy machine do not stretch; the wall time is printed beside it.

#include "../bench_support.h"

#include "page/roulette/roulette_wheel_item.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTextStream>

#include <ctime>
#include <vector>

namespace {

constexpr double side = 440;
constexpr double budgetMs = 1000.0 / 60 / 4;

double threadCpuMs()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

struct PaintCost
{
    double cpuMs = 0;
    double wallMs = 0;
};

// Milliseconds per paint, measured over `rounds` paints of a turning wheel.
PaintCost paintMs(double pixelRatio, int rounds)
{
    QImage image(QSize(int(side * pixelRatio), int(side * pixelRatio)), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(pixelRatio);
    const QList<RouletteWheelSegment> segments = RouletteWheelSegment::defaultWheel();
    QElapsedTimer timer;
    timer.start();
    const double cpuStart = threadCpuMs();
    for (int i = 0; i < rounds; ++i) {
        image.fill(Qt::transparent);
        QPainter painter(&image);
        RouletteWheelItem::paintWheel(&painter, QSizeF(side, side), 0.07 * i, segments, Qt::white,
                                      QStringLiteral("AGAIN"));
    }
    return {(threadCpuMs() - cpuStart) / rounds, static_cast<double>(timer.nsecsElapsed()) / 1e6 / rounds};
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QTextStream out(stdout);
    bool met = true;
    for (const double ratio : {1.0, 2.0}) {
        paintMs(ratio, 10); // warm the font and glyph caches
        std::vector<double> cpu;
        std::vector<double> wall;
        for (int i = 0; i < 15; ++i) {
            const PaintCost cost = paintMs(ratio, 20);
            cpu.push_back(cost.cpuMs);
            wall.push_back(cost.wallMs);
        }
        const bench::Spread spread = bench::spreadOf(cpu);
        const double share = spread.median / budgetMs;
        // The target is the 440-pixel wheel; the same wheel on a screen of twice the density is reported.
        out << "440 px wheel at pixel ratio " << ratio << ": " << QString::fromStdString(bench::spreadText(spread, 3))
            << " ms of processor time per paint (wall "
            << QString::fromStdString(bench::spreadText(bench::spreadOf(wall), 3)) << " ms); " << share
            << " of the budget of " << budgetMs
            << (ratio == 1 ? " ms (a quarter of a 60 Hz frame; target at most 1)\n" : " ms (reported)\n");
        if (ratio == 1) {
            out.flush();
            met &= bench::reportTarget("roulette wheel paint at 440 px, processor time / quarter frame",
                                       bench::spreadText(spread, 3) + " ms", share, bench::AtMost, 1.0);
        }
    }
    return met ? 0 : 1;
}
