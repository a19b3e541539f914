#pragma once

#include <QObject>
#include <QString>
#include <QStringView>
#include <QtQml/qqmlregistration.h>

/// The direction rule of the interface's texts, in one place. A text of the interface (a catalogue text, a
/// label) reads in the window's direction and stands at the window's start edge. A value from the site (a title,
/// a name, a genre, a synopsis) is laid out in its own direction, from its first strong letter, wherever it
/// stands: alone in a text item that is Qt Quick's own rule; inside a composed text ("Synopsis: …", a template
/// with a title) the value goes between a first-strong isolate and its end, so that a Latin title keeps its
/// brackets and its full stop inside an Arabic sentence and an Arabic name keeps its own inside an English one.
/// The catalogues hold no direction marks; only what is shown gets them.
class TextDirection : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    /// The kind of a text's first strong letter.
    enum class Strong { None, LeftToRight, RightToLeft };

    /// U+2068 FIRST STRONG ISOLATE and U+2069 POP DIRECTIONAL ISOLATE.
    static constexpr char16_t firstStrongIsolate = u'\u2068';
    static constexpr char16_t popIsolate = u'\u2069';

    using QObject::QObject;

    /// The first strong letter of `text`, letters inside isolates left out (as the paragraph's direction is
    /// found).
    static Strong firstStrong(QStringView text);
    /// `text` holds a strong letter of the given direction (inside isolates too).
    static bool holds(QStringView text, Strong direction);

    /// `value` as it is put into a text of a window of that direction: isolated when it holds a letter that
    /// reads against the window, unchanged otherwise (so a Latin value in a left-to-right window stays as it is).
    Q_INVOKABLE static QString isolated(const QString &value, bool rightToLeft);
    /// The same for a window in `languageCode`'s direction, for texts composed outside the window.
    static QString isolatedFor(const QString &value, const QString &languageCode);
    /// Whether a row of separate value items (links in a flow) lays out right to left: by the first strong
    /// letter of their joined text, the window's direction when it has none.
    Q_INVOKABLE static bool readsRightToLeft(const QString &text, bool windowRightToLeft);
};
