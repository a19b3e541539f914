/*
 * Maps badge keys to an image path and to names in the current catalogue. Keys are normalised for
 * the comparison alone, so " Oro " finds gold while an unknown name comes back as it was received.
 */
#include "core/badge_localization.h"

#include "generated/s.h"

using namespace Qt::StringLiterals;

namespace {

// Expects a trimmed, lower-case key. The list must match the one in localizeReelmondeBadgeMetal,
// or a metal would show the bronze image beside its own name.
bool isMetal(const QString &key)
{
    return key == u"bronce" || key == u"plata" || key == u"oro" || key == u"platino" || key == u"diamante";
}

} // namespace

QString reelmondeBadgeMetalAsset(const QString &metal)
{
    const QString key = metal.trimmed().toLower();
    return u"assets/webp/insignia_%1.webp"_s.arg(isMetal(key) ? key : u"bronce"_s);
}

QString localizeReelmondeBadgeMetal(const QString &metal)
{
    S *s = S::current();
    const QString key = metal.trimmed().toLower();
    if (key == u"bronce")
        return s->badgeMetalBronze();
    if (key == u"plata")
        return s->badgeMetalSilver();
    if (key == u"oro")
        return s->badgeMetalGold();
    if (key == u"platino")
        return s->badgeMetalPlatinum();
    if (key == u"diamante")
        return s->badgeMetalDiamond();
    // Returns the argument rather than key, so an unknown metal keeps its capitals and spacing.
    return metal;
}

QString localizeReelmondeBadgeCategory(const QString &category)
{
    S *s = S::current();
    const QString key = category.trimmed().toLower();
    if (key == u"visitante")
        return s->badgeCategoryVisitor();
    if (key == u"espectador")
        return s->badgeCategoryViewer();
    if (key == u"valorador")
        return s->badgeCategoryRater();
    if (key == u"comentador")
        return s->badgeCategoryCommenter();
    if (key == u"coleccionista")
        return s->badgeCategoryCollector();
    if (key == u"aportador")
        return s->badgeCategoryContributor();
    return category;
}
