#pragma once

class QQmlEngine;

/// Adds what the widget kit needs on an engine besides its QML module: the resource import path and the icon image
/// provider.
/// Call once per engine before loading QML.
void installWidgetKit(QQmlEngine &engine);
