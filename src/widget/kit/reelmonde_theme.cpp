/*
 * Works out the colours and a few widths of the user interface from one dark flag and, for
 * controls, from the state passed in. Base colours are literals; many others are derived from them
 * by withAlpha, which keeps a colour see-through, or by tinted, which mixes two colours into an
 * opaque one. The getters compute their result at each call, so after setDark the next read gives
 * the new palette, and darkChanged tells readers to ask again.
 */
#include "widget/kit/reelmonde_theme.h"

namespace {

// Accepts whatever converts to the integer, so the text "1" and true both match 1. Text that is no
// number converts to 0 with ok false and is refused, as are null and invalid values.
bool isType(const QVariant &type, int value)
{
    bool ok = false;
    const int v = type.toInt(&ok);
    return type.isValid() && !type.isNull() && ok && v == value;
}

} // namespace

ReelmondeTheme::ReelmondeTheme(QObject *parent)
    : QObject(parent)
{
}

void ReelmondeTheme::setDark(bool dark)
{
    // Without this check, setting the same value again would make all listeners re-read the
    // colours for nothing.
    if (_dark == dark)
        return;
    _dark = dark;
    Q_EMIT darkChanged();
}

QColor ReelmondeTheme::withAlpha(const QColor &c, qreal alpha)
{
    QColor out = c;
    out.setAlphaF(float(c.alphaF() * alpha));
    return out;
}

QColor ReelmondeTheme::primary() const
{
    return QColor(0x31, 0x1B, 0x92);
}
QColor ReelmondeTheme::onPrimary() const
{
    return Qt::white;
}
QColor ReelmondeTheme::primaryFixed() const
{
    return Qt::white;
}
QColor ReelmondeTheme::primaryFixedDim() const
{
    return withAlpha(Qt::white, 0.5);
}
QColor ReelmondeTheme::secondary() const
{
    return QColor(0xE4, 0x00, 0x98);
}
QColor ReelmondeTheme::onSecondary() const
{
    return Qt::white;
}
QColor ReelmondeTheme::tertiary() const
{
    return QColor(0x7C, 0x4D, 0xFF);
}
QColor ReelmondeTheme::tertiaryContainer() const
{
    return QColor(0x4F, 0x2B, 0xC2);
}
QColor ReelmondeTheme::onTertiaryContainer() const
{
    return QColor(0xEE, 0xE6, 0xFF);
}
QColor ReelmondeTheme::error() const
{
    return QColor(0xD5, 0x00, 0x32);
}
QColor ReelmondeTheme::onError() const
{
    return Qt::white;
}
QColor ReelmondeTheme::surface() const
{
    return _dark ? QColor(0x12, 0x12, 0x12) : QColor(0xFA, 0xFA, 0xFA);
}
QColor ReelmondeTheme::onSurface() const
{
    return _dark ? QColor(Qt::white) : QColor(Qt::black);
}
QColor ReelmondeTheme::outline() const
{
    return _dark ? QColor(0x93, 0x8F, 0x99) : QColor(0x79, 0x74, 0x7E);
}
QColor ReelmondeTheme::outlineVariant() const
{
    return _dark ? QColor(0x49, 0x45, 0x4F) : QColor(0xCA, 0xC4, 0xD0);
}

// This and the see-through colours below build on other getters, so a change to secondary,
// tertiary or onSurface carries over to them, and those based on onSurface turn from black to
// white with the dark flag.
QColor ReelmondeTheme::hoverColor() const
{
    return withAlpha(tertiary(), 0.3);
}
QColor ReelmondeTheme::hintColor() const
{
    return withAlpha(onSurface(), 0.42);
}
QColor ReelmondeTheme::focusColor() const
{
    return withAlpha(secondary(), 0.3);
}
QColor ReelmondeTheme::disabledColor() const
{
    return withAlpha(onSurface(), 0.3);
}
QColor ReelmondeTheme::circularTrackColor() const
{
    return withAlpha(onSurface(), 0.08);
}
// See-through in the dark palette, where the card lightens whatever lies beneath it, but opaque in
// the light one. Use raisedSurface where nothing may shine through.
QColor ReelmondeTheme::cardColor() const
{
    return _dark ? withAlpha(onSurface(), 0.05) : surface();
}
QColor ReelmondeTheme::cardBorderColor() const
{
    return withAlpha(onSurface(), 0.2);
}
QColor ReelmondeTheme::tabUnselectedColor() const
{
    return withAlpha(onSurface(), _dark ? 0.72 : 0.55);
}
QColor ReelmondeTheme::inputFillColor() const
{
    return withAlpha(tertiary(), 0.2);
}
QColor ReelmondeTheme::inputDisabledBorderColor() const
{
    return withAlpha(outlineVariant(), 0.3);
}
QColor ReelmondeTheme::inputLabelColor() const
{
    return withAlpha(onSurface(), 0.6);
}
QColor ReelmondeTheme::menuShadowColor() const
{
    return withAlpha(Qt::black, 0.35);
}
QColor ReelmondeTheme::selectionColor() const
{
    return withAlpha(secondary(), 0.35);
}
QColor ReelmondeTheme::menuSelectedColor() const
{
    return withAlpha(secondary(), 0.18);
}
QColor ReelmondeTheme::starColor() const
{
    return QColor(0xFF, 0xD7, 0x00);
}
QColor ReelmondeTheme::successColor() const
{
    return QColor(0x43, 0xA0, 0x47);
}
QColor ReelmondeTheme::warningColor() const
{
    return QColor(0xF5, 0x7C, 0x00);
}
QColor ReelmondeTheme::onlineColor() const
{
    return QColor(0x66, 0xBB, 0x6A);
}
QColor ReelmondeTheme::voteLikeColor() const
{
    // Green 500: readable on both the light and the dark surface.
    return QColor(0x4C, 0xAF, 0x50);
}
// Has the value of tertiary but is a literal of its own, so it does not follow a change there.
QColor ReelmondeTheme::mediaServerAccent() const
{
    return QColor(0x7C, 0x4D, 0xFF);
}
QColor ReelmondeTheme::grabHandleColor() const
{
    return withAlpha(onSurface(), 0.5);
}
QColor ReelmondeTheme::scrimColor() const
{
    return withAlpha(Qt::black, 0.54);
}
QColor ReelmondeTheme::raisedSurface() const
{
    if (!_dark)
        return surface();
    // Qt.tint of the surface with white at 6 %.
    const QColor s = surface();
    // Moves each channel 6 % of its way to 255: the dark surface's 18 becomes 18 + 237 × 0.06 =
    // 32.2, rounded to 32.
    const auto lift = [](int channel) { return qRound(channel + (255 - channel) * 0.06); };
    return QColor(lift(s.red()), lift(s.green()), lift(s.blue()));
}

// `over` laid on `base` at `amount`, as Qt.tint does with a translucent colour.
static QColor tinted(const QColor &base, const QColor &over, double amount)
{
    // The difference may be negative, so the same formula also darkens. Amount 0 gives the base
    // and 1 gives `over`; the alpha of both colours is ignored and the result is opaque.
    const auto mix = [amount](int from, int to) { return qRound(from + (to - from) * amount); };
    return QColor(mix(base.red(), over.red()), mix(base.green(), over.green()), mix(base.blue(), over.blue()));
}

// The colour is the base here and the surface the tint, so a larger amount makes it fade further
// into the surface.
QColor ReelmondeTheme::mutedTowardsSurface(const QColor &c, qreal amount) const
{
    return tinted(c, surface(), amount);
}

// Goes towards the text colour, so bubbles are lighter than a dark surface (18 becomes 37) and
// darker than a light one (250 becomes 235).
QColor ReelmondeTheme::chatBubbleColor() const
{
    return tinted(surface(), onSurface(), _dark ? 0.08 : 0.06);
}

// Smaller amounts than for a normal bubble, so a deleted one stands out less from the surface: 32
// instead of 37 in the dark palette.
QColor ReelmondeTheme::chatDeletedBubbleColor() const
{
    return tinted(surface(), onSurface(), _dark ? 0.06 : 0.03);
}

QColor ReelmondeTheme::chatReadMarkColor() const
{
    return tinted(secondary(), Qt::white, 0.55);
}

QColor ReelmondeTheme::chatOwnMetaColor() const
{
    return withAlpha(onPrimary(), 0.7);
}

QColor ReelmondeTheme::errorSnackBarColor() const
{
    return QColor(0xB7, 0x1C, 0x1C);
}
QColor ReelmondeTheme::successSnackBarColor() const
{
    return QColor(0x38, 0x8E, 0x3C);
}

// Reduces any value to three kinds: -1 for error, 1 for success and 0 for the rest, such as null,
// 2 or unreadable text. Background and foreground both go through it, so they always agree on the
// kind.
int ReelmondeTheme::snackBarKind(const QVariant &type)
{
    if (isType(type, -1))
        return -1;
    return isType(type, 1) ? 1 : 0;
}

QColor ReelmondeTheme::snackBarBackground(const QVariant &type) const
{
    switch (snackBarKind(type)) {
    case -1:
        return errorSnackBarColor();
    case 1:
        return successSnackBarColor();
    default:
        return onSurface();
    }
}

QColor ReelmondeTheme::snackBarForeground(const QVariant &type) const
{
    // The neutral kind swaps the surface pair: its background is onSurface, so its text must be
    // surface. The error and success backgrounds are the same in both palettes and take white.
    return snackBarKind(type) == 0 ? surface() : QColor(Qt::white);
}

QColor ReelmondeTheme::raisedButtonBackground(bool enabled, bool destructive) const
{
    const QColor base = destructive ? error() : secondary();
    return enabled ? base : withAlpha(base, 0.4);
}

QColor ReelmondeTheme::raisedButtonForeground(bool enabled, bool destructive) const
{
    const QColor base = destructive ? onError() : onPrimary();
    // The label keeps more of its alpha than the background does when disabled (0.6 against 0.4),
    // so it stays the stronger of the two.
    return enabled ? base : withAlpha(base, 0.6);
}

QColor ReelmondeTheme::textButtonForeground(bool enabled) const
{
    return enabled ? secondary() : withAlpha(secondary(), 0.4);
}

QColor ReelmondeTheme::inputBorderColor(bool enabled, bool focused, bool hasError) const
{
    // Disabled is tested first, so a disabled field does not show the error colour.
    if (!enabled)
        return inputDisabledBorderColor();
    return hasError ? error() : secondary();
}

qreal ReelmondeTheme::inputBorderWidth(bool enabled, bool focused, bool hasError) const
{
    return enabled && focused ? 2 : 1;
}

QColor ReelmondeTheme::switchThumbColor(bool enabled, bool checked) const
{
    if (!enabled)
        return withAlpha(secondary(), 0.3);
    // An enabled switch that is off gets an invalid QColor, here and for the track, so callers
    // must check for it before painting. When disabled, the checked state makes no difference.
    return checked ? secondary() : QColor();
}

QColor ReelmondeTheme::switchTrackColor(bool enabled, bool checked) const
{
    if (!enabled)
        return withAlpha(onSurface(), 0.3);
    return checked ? withAlpha(secondary(), 0.3) : QColor();
}
