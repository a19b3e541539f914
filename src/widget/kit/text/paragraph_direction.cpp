#include "widget/kit/text/paragraph_direction.h"

#include "widget/kit/text/text_direction.h"

#include <QQmlProperty>
#include <QQuickItem>

using namespace Qt::StringLiterals;

QString ParagraphDirection::shown(const QString &text, bool rightToLeft)
{
    if (!rightToLeft || text.isEmpty())
        return text;
    if (TextDirection::firstStrong(text) != TextDirection::Strong::LeftToRight
        || !TextDirection::holds(text, TextDirection::Strong::RightToLeft))
        return text;
    return QChar(mark) + text;
}

void ParagraphDirection::setTarget(QQuickItem *target)
{
    if (target == _target)
        return;
    if (_target)
        disconnect(_target, nullptr, this, nullptr);
    _target = target;
    _marked.clear();
    // Text items are private types of Qt Quick: their text is reached through the meta-object.
    if (_target)
        QQmlProperty(_target, u"text"_s).connectNotifySignal(this, metaObject()->indexOfSlot("apply()"));
    apply();
    Q_EMIT targetChanged();
}

void ParagraphDirection::setRightToLeft(bool rightToLeft)
{
    if (rightToLeft == _rightToLeft)
        return;
    _rightToLeft = rightToLeft;
    apply();
    Q_EMIT rightToLeftChanged();
}

void ParagraphDirection::apply()
{
    if (!_target)
        return;
    const QString text = _target->property("text").toString();
    // A text with this object's mark goes back to the text it was given before it is looked at again.
    const QString given = !_marked.isEmpty() && text == _marked ? text.mid(1) : text;
    const QString wanted = shown(given, _rightToLeft);
    _marked = wanted != given ? wanted : QString();
    if (wanted != text)
        _target->setProperty("text", wanted);
}
