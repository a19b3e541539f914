#pragma once

class QQmlEngine;

/// The colour emoji font: the emoji panel's, and a fallback of the application's font.
inline constexpr char16_t emojiFontFamily[] = u"Noto Color Emoji";

/// Adds what the widget kit needs on an engine besides its QML module: the resource import path, the icon image
/// provider, and the fallbacks of the application's font: the Devanagari face, then the colour emoji font.
/// Call once per engine before loading QML.
void installWidgetKit(QQmlEngine &engine);
