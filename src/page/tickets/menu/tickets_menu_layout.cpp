/*
 * Derives the tickets menu's measures from the width or height passed in, without keeping any
 * state between calls.
 */
#include "tickets_menu_layout.h"

#include "page/tickets/how_it_works/tickets_how_it_works_tables.h"

#include <algorithm>
#include <cmath>

TicketsMenuLayout::TicketsMenuLayout(QObject *parent)
    : QObject(parent)
{
}

QVariantList TicketsMenuLayout::flexes()
{
    return {1, 1, 2, 1};
}

bool TicketsMenuLayout::compact(double windowWidth)
{
    return windowWidth < 600;
}

double TicketsMenuLayout::quizCardHeight(double width)
{
    const double given = std::isfinite(width) && width > 0 ? width : 360.0;
    // A width of 600 gives 252; the 360 fallback gives 151.2, which is raised to 220.
    return std::clamp(0.42 * given, 220.0, 320.0);
}

double TicketsMenuLayout::quizPictureHeight(double cardHeight)
{
    return std::clamp(0.58 * cardHeight, 72.0, 190.0);
}

QString TicketsMenuLayout::quizPicture()
{
    return kitPictureName(reelmondeQuizAsset());
}
