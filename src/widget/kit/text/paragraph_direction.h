#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

/// Lays a text item's paragraph out right to left in a mirrored (right-to-left) window even when it begins
/// with a Latin word: Qt Quick takes a paragraph's direction from its first strong letter, so an Arabic
/// text that starts with a product or member name would read left to right. The catalogues hold no
/// direction marks; this puts a right-to-left mark in front of such a text when it is shown (and takes it
/// away again when the window stops being mirrored). Texts without right-to-left letters keep their own
/// direction: a Latin name alone stays as written.
class ParagraphDirection : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    /// The text item (Text, Label) whose `text` is shown.
    Q_PROPERTY(QQuickItem *target READ target WRITE setTarget NOTIFY targetChanged FINAL)
    /// The window is mirrored: paragraphs holding right-to-left letters start at the right.
    Q_PROPERTY(bool rightToLeft READ rightToLeft WRITE setRightToLeft NOTIFY rightToLeftChanged FINAL)

public:
    /// The mark put in front of a text: U+200F RIGHT-TO-LEFT MARK.
    static constexpr char16_t mark = u'\u200F';

    using QObject::QObject;

    QQuickItem *target() const { return _target; }
    void setTarget(QQuickItem *target);
    bool rightToLeft() const { return _rightToLeft; }
    void setRightToLeft(bool rightToLeft);

    /// `text` as shown in a window of that direction: with the mark in front when the window is right to
    /// left, the text holds right-to-left letters and its first strong letter is a left-to-right one.
    static QString shown(const QString &text, bool rightToLeft);

Q_SIGNALS:
    void targetChanged();
    void rightToLeftChanged();

private Q_SLOTS:
    void apply();

private:
    QPointer<QQuickItem> _target;
    bool _rightToLeft = false;
    // The text this object last gave the target, with its mark: only that one loses the mark again.
    QString _marked;
};
