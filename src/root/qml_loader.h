#pragma once

class QQmlApplicationEngine;

/// Loads the root window of the `Reelmonde` QML module into `engine`. Qt 6.4 has no
/// `loadFromModule`, so every entry point (the app, tests) goes through this one place.
/// Returns false when the window could not be created.
bool loadMainQml(QQmlApplicationEngine &engine);
