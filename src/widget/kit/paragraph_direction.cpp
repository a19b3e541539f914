#include "widget/kit/paragraph_direction.h"

#include <QQmlProperty>
#include <QQuickItem>
#include <QStringView>

using namespace Qt::StringLiterals;

namespace {

enum class Strong { None, LeftToRight, RightToLeft };

bool isRightToLeft(QChar::Direction direction)
{
    return direction == QChar::DirR || direction == QChar::DirAL || direction == QChar::DirRLE
        || direction == QChar::DirRLO || direction == QChar::DirRLI;
}

bool isLeftToRight(QChar::Direction direction)
{
    return direction == QChar::DirL || direction == QChar::DirLRE || direction == QChar::DirLRO
        || direction == QChar::DirLRI;
}

// The direction of the first strong letter, and whether any right-to-left letter follows anywhere.
std::pair<Strong, bool> scan(QStringView text)
{
    Strong first = Strong::None;
    bool anyRightToLeft = false;
    for (const char32_t code : text.toUcs4()) {
        const QChar::Direction direction = QChar::direction(code);
        if (isRightToLeft(direction)) {
            anyRightToLeft = true;
            if (first == Strong::None)
                first = Strong::RightToLeft;
            break;
        }
        if (first == Strong::None && isLeftToRight(direction))
            first = Strong::LeftToRight;
    }
    return {first, anyRightToLeft};
}

} // namespace

QString ParagraphDirection::shown(const QString &text, bool rightToLeft)
{
    if (!rightToLeft || text.isEmpty())
        return text;
    const auto [first, anyRightToLeft] = scan(text);
    if (first != Strong::LeftToRight || !anyRightToLeft)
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
