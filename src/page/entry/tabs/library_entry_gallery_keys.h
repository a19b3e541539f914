#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QtQml/qqmlregistration.h>

/// The gallery's arrow keys, heard on the whole window for as long as this object lives, whatever holds
/// the keyboard focus: a press of Left or Right asks for the previous or next picture (the other way round in a
/// mirrored window, where the next picture stands to the left) and is reported as handled, also at the ends of
/// the gallery; repeats of a held key, releases and other keys pass on untouched.
class LibraryEntryGalleryKeys : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    /// The window whose keys are heard (Window.window of the gallery).
    Q_PROPERTY(QQuickWindow *window READ window WRITE setWindow NOTIFY windowChanged FINAL)
    /// The gallery is laid out right to left: Left goes on, Right goes back.
    Q_PROPERTY(bool mirrored READ mirrored WRITE setMirrored NOTIFY mirroredChanged FINAL)

public:
    using QObject::QObject;
    ~LibraryEntryGalleryKeys() override;

    QQuickWindow *window() const { return _window; }
    void setWindow(QQuickWindow *window);
    bool mirrored() const { return _mirrored; }
    void setMirrored(bool mirrored);

    bool eventFilter(QObject *watched, QEvent *event) override;

Q_SIGNALS:
    void windowChanged();
    void mirroredChanged();
    void previousRequested();
    void nextRequested();

private:
    QPointer<QQuickWindow> _window;
    bool _mirrored = false;
};
