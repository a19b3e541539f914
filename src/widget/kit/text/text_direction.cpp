/*
 * Finds the direction a text reads in from its characters' Unicode bidi classes, and wraps values
 * that would disturb the text around them. Two scans over whole code points do the work:
 * firstStrong() skips what isolates enclose, while holds() looks inside them too. The wrapping and
 * row-direction helpers build on these scans. Nothing here keeps state, so calls may come in any
 * order.
 */
#include "widget/kit/text/text_direction.h"

#include "shell/language_provider.h"

namespace {

bool isRightToLeft(QChar::Direction direction)
{
    return direction == QChar::DirR || direction == QChar::DirAL || direction == QChar::DirRLE
        || direction == QChar::DirRLO;
}

bool isLeftToRight(QChar::Direction direction)
{
    return direction == QChar::DirL || direction == QChar::DirLRE || direction == QChar::DirLRO;
}

bool opensIsolate(QChar::Direction direction)
{
    return direction == QChar::DirLRI || direction == QChar::DirRLI || direction == QChar::DirFSI;
}

TextDirection::Strong strongOf(char32_t code)
{
    const QChar::Direction direction = QChar::direction(code);
    if (isRightToLeft(direction))
        return TextDirection::Strong::RightToLeft;
    if (isLeftToRight(direction))
        return TextDirection::Strong::LeftToRight;
    return TextDirection::Strong::None;
}

} // namespace

// The counter holds the isolate depth, and a strong character counts only at depth 0. With an
// isolated "Amélie" followed by Arabic, the Latin letters pass at depth 1 and the answer is
// RightToLeft. An isolate left open hides the rest of the text.
TextDirection::Strong TextDirection::firstStrong(QStringView text)
{
    int isolates = 0;
    for (const char32_t code : text.toUcs4()) {
        const QChar::Direction direction = QChar::direction(code);
        if (opensIsolate(direction)) {
            ++isolates;
        } else if (direction == QChar::DirPDI) {
            // A closing mark without an opener leaves the depth at 0; a negative depth would hide
            // every later strong letter.
            isolates = std::max(0, isolates - 1);
        } else if (const Strong strong = strongOf(code); isolates == 0 && strong != Strong::None) {
            return strong;
        }
    }
    return Strong::None;
}

bool TextDirection::holds(QStringView text, Strong direction)
{
    for (const char32_t code : text.toUcs4()) {
        if (strongOf(code) == direction)
            return true;
    }
    return false;
}

QString TextDirection::isolated(const QString &value, bool rightToLeft)
{
    // Digits and punctuation are not strong, so "1984" comes back unchanged in either window
    // direction.
    if (!holds(value, rightToLeft ? Strong::LeftToRight : Strong::RightToLeft))
        return value;
    return QChar(firstStrongIsolate) + value + QChar(popIsolate);
}

QString TextDirection::isolatedFor(const QString &value, const QString &languageCode)
{
    return isolated(value, LanguageProvider::writtenRightToLeft(languageCode));
}

bool TextDirection::readsRightToLeft(const QString &text, bool windowRightToLeft)
{
    const Strong strong = firstStrong(text);
    return strong == Strong::None ? windowRightToLeft : strong == Strong::RightToLeft;
}
