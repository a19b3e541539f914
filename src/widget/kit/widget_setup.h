#pragma once

class QQmlEngine;

/// The colour emoji font: the emoji panel's, and the first fallback of the application's font.
inline constexpr char16_t emojiFontFamily[] = u"Noto Color Emoji";

/// Adds what the widget kit needs on an engine besides its QML module: the resource import path, the icon image
/// provider and the colour emoji font as the application font's first fallback.
/// Call once per engine before loading QML.
void installWidgetKit(QQmlEngine &engine);
