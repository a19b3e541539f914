#pragma once

#include <functional>

class QObject;
class QQuickWindow;

/// Runs `step` once, after the next frame of `window`. A window that draws nothing (hidden, minimised) falls
/// back to a short timer so that the step still runs; without a window it runs at the loop's next turn. The
/// step is dropped when `context` is destroyed first.
void runAfterNextFrame(QQuickWindow *window, QObject *context, std::function<void()> step);
