/*
 * Keeps one pixel ratio for the whole application current: each screen, present at the start or
 * added later, is watched, and its changes lead to refresh(), which signals only a ratio that
 * really differs.
 */
#include "widget/kit/display_density.h"

#include <QGuiApplication>
#include <QScreen>

DisplayDensity::DisplayDensity(QObject *parent)
    : QObject(parent)
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    for (QScreen *screen : screens)
        watch(screen);
    // A screen plugged in later needs its own connections and may raise the ratio at once.
    connect(qApp, &QGuiApplication::screenAdded, this, [this](QScreen *screen) {
        watch(screen);
        refresh();
    });
    connect(qApp, &QGuiApplication::screenRemoved, this, &DisplayDensity::refresh);
    refresh();
}

void DisplayDensity::watch(QScreen *screen)
{
    // A changed scale factor shows as a new logical DPI or geometry of the screen.
    connect(screen, &QScreen::logicalDotsPerInchChanged, this, &DisplayDensity::refresh);
    connect(screen, &QScreen::geometryChanged, this, &DisplayDensity::refresh);
}

void DisplayDensity::refresh()
{
    const qreal ratio = qApp->devicePixelRatio();
    if (qFuzzyCompare(ratio, _devicePixelRatio))
        return;
    _devicePixelRatio = ratio;
    Q_EMIT devicePixelRatioChanged();
}
