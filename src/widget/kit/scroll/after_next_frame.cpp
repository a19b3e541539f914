#include "widget/kit/scroll/after_next_frame.h"

#include <QQuickWindow>
#include <QTimer>

#include <memory>

void runAfterNextFrame(QQuickWindow *window, QObject *context, std::function<void()> step)
{
    // Whichever of the frame and the timer comes first runs the step; the other finds it gone.
    auto once = std::make_shared<std::function<void()>>(std::move(step));
    const auto run = [once] {
        if (*once)
            std::exchange(*once, {})();
    };
    if (window)
        QObject::connect(window, &QQuickWindow::frameSwapped, context, run, Qt::SingleShotConnection);
    QTimer::singleShot(window ? 100 : 0, context, run);
}
