/*
 * Reads the XML property lists of AirPlay receivers into QVariant maps and picks typed fields out
 * of them. The outer dict is located first; its text is cut into tokens, and each token becomes a
 * value, with nested dicts and arrays going through the same steps one level deeper. This is a
 * scanner for fixed tag spellings, not an XML parser: it passes over what it does not know and
 * leaves entities undecoded. Text without an outer dict, or nested too deeply, gives an empty map,
 * while a known field of the wrong type raises PlistValueError. Tokens are views into the caller's
 * string, which must outlive them.
 */
#include "cast_engine/protocols/airplay/plist_codec.h"

#include <array>
#include <utility>

using namespace Qt::StringLiterals;

namespace cast_engine {

namespace {

/// Raised when the nesting passes the bound; the whole document then reads as empty.
struct TooDeep
{
};

// The order must match that of the closing-tag searches in tokenize(), which uses one index for
// both.
constexpr std::array<QStringView, 4> simpleTags {u"key", u"real", u"integer", u"string"};

/// The next occurrence of `needle` at or after `from`, remembered so that later searches from further on
/// cost nothing until it is passed: every search of one text stays linear however many times it is asked.
class NextOccurrence
{
public:
    explicit NextOccurrence(QString needle)
        : _needle(std::move(needle))
    {
    }

    const QString &needle() const { return _needle; }

    // The text itself is not remembered, so one object may serve only a single text. A search from
    // before the remembered start is made anew.
    qsizetype from(QStringView text, qsizetype position)
    {
        // The first occurrence at or after an earlier start is also the first after a later one, until
        // the later one passes it; and none after an earlier start means none after a later one.
        if (_searched && _searchedFrom <= position && (_found < 0 || _found >= position))
            return _found;
        _searched = true;
        _searchedFrom = position;
        _found = text.indexOf(_needle, position);
        return _found;
    }

private:
    QString _needle;
    // Tells "not searched yet" from "searched and not found", since _found is -1 in both cases.
    bool _searched = false;
    qsizetype _searchedFrom = 0;
    qsizetype _found = -1;
};

/// "<true/>" or "<false/>" (blanks allowed before the slash) at `at`: the tag and the position after it.
std::optional<std::pair<QString, qsizetype>> booleanAt(QStringView text, qsizetype at)
{
    for (const QStringView tag : {u"true", u"false"}) {
        const qsizetype nameEnd = at + 1 + tag.size();
        if (!text.sliced(at + 1).startsWith(tag))
            continue;
        // With the tag at 0 and one blank before the slash, the name "true" ends at 5, the cursor
        // moves to 6 and the position returned is 8. A longer name that merely begins with "true"
        // fails, as neither a blank nor the closing slash follows.
        qsizetype cursor = nameEnd;
        while (cursor < text.size() && text[cursor].isSpace())
            ++cursor;
        if (text.sliced(cursor).startsWith(u"/>"))
            return std::pair(tag.toString(), cursor + 2);
    }
    return std::nullopt;
}

/// The text of the outer dict of "<plist …> <dict> … </dict> </plist>": the first plist element
/// followed by a dict, up to the last "</dict>" that only blanks separate from a closing plist element.
std::optional<QStringView> outerDict(QStringView text)
{
    qsizetype searchFrom = 0;
    // Both positions are kept between rounds, so several plist openings before the same closing
    // angle share one scan. The start value -2 lies below any position and forces the first
    // search.
    qsizetype closingAngle = -2;
    qsizetype afterBlanks = -1;
    while (true) {
        const qsizetype plist = text.indexOf(u"<plist", searchFrom);
        if (plist < 0)
            return std::nullopt;
        if (closingAngle < plist + 6) {
            closingAngle = text.indexOf(u'>', plist + 6);
            afterBlanks = -1;
        }
        // No ">" after this plist: none after a later one either.
        if (closingAngle < 0)
            return std::nullopt;
        if (afterBlanks < 0) {
            afterBlanks = closingAngle + 1;
            while (afterBlanks < text.size() && text[afterBlanks].isSpace())
                ++afterBlanks;
        }
        if (text.sliced(afterBlanks).startsWith(u"<dict>"))
            break;
        // This plist is not directly followed by a dict, so the search goes on with the next one.
        searchFrom = plist + 1;
    }
    // 6 is the length of the opening dict tag, and the 7 used below that of the closing one.
    const qsizetype groupStart = afterBlanks + 6;
    // Searching backwards from the last closing plist keeps the closing tags of inner dicts from
    // ending the outer one. With no blanks and a single character as content, the content starts
    // at 13, the closing plist lies at 21, and the one character at 13 is returned.
    qsizetype closing = text.lastIndexOf(u"</plist>");
    while (closing >= groupStart) {
        qsizetype end = closing;
        while (end > groupStart && text[end - 1].isSpace())
            --end;
        if (end - 7 >= groupStart && text.sliced(end - 7, 7) == u"</dict>")
            return text.sliced(groupStart, end - 7 - groupStart);
        closing = closing > 0 ? text.lastIndexOf(u"</plist>", closing - 1) : -1;
    }
    return std::nullopt;
}

} // namespace

QVariantMap PlistCodec::parseXmlPlist(const QString &text)
{
    if (text.isEmpty())
        return {};
    const std::optional<QStringView> dict = outerDict(text);
    if (!dict)
        return {};
    try {
        return parseDict(*dict, 1);
    } catch (const TooDeep &) {
        // Whatever was read before the bound was passed is discarded with the exception.
        return {};
    }
}

QVariantMap PlistCodec::parseDict(QStringView text, int depth)
{
    const QList<Token> tokens = tokenize(text, depth);
    QVariantMap map;
    for (qsizetype i = 0; i < tokens.size();) {
        if (tokens.at(i).tag == u"key"_s && i + 1 < tokens.size()) {
            // The key takes the next token whatever it is. If that is another key, the value is an
            // invalid QVariant, which the field readers treat as missing, and the second key is
            // used up. A repeated key keeps its last value.
            map.insert(tokens.at(i).inner->toString(), tokenValue(tokens.at(i + 1), depth));
            i += 2;
        } else {
            // A value without a key before it is passed over.
            ++i;
        }
    }
    return map;
}

QVariantList PlistCodec::parseArray(QStringView text, int depth)
{
    const QList<Token> tokens = tokenize(text, depth);
    QVariantList list;
    list.reserve(tokens.size());
    for (const Token &token : tokens)
        list.append(tokenValue(token, depth));
    return list;
}

QVariant PlistCodec::tokenValue(const Token &token, int depth)
{
    // Text that is no number reads as 0 instead of failing, and so does an integer too large for
    // 64 bits. Boolean tokens have no inner text, so inner may be read only for the other tags.
    if (token.tag == u"real"_s) {
        bool ok = false;
        const double value = token.inner->trimmed().toDouble(&ok);
        return ok ? value : 0.0;
    }
    if (token.tag == u"integer"_s) {
        bool ok = false;
        const qint64 value = token.inner->trimmed().toLongLong(&ok, 10);
        return ok ? value : qint64(0);
    }
    if (token.tag == u"string"_s)
        return token.inner->toString();
    if (token.tag == u"true"_s)
        return true;
    if (token.tag == u"false"_s)
        return false;
    const bool isDict = token.tag == u"dict"_s;
    if (!isDict && token.tag != u"array"_s)
        return {};
    // findMatchingClose() counts only nesting of one tag, so dicts and arrays that alternate are
    // bounded here.
    if (depth + 1 > PlistCodec::maxDepth)
        throw TooDeep {};
    if (isDict)
        return parseDict(*token.inner, depth + 1);
    return parseArray(*token.inner, depth + 1);
}

QList<PlistCodec::Token> PlistCodec::tokenize(QStringView text, int depth)
{
    // These live as long as the whole scan, so many openings without a closing tag do not each
    // search the rest of the text again.
    std::array<NextOccurrence, 4> closings {NextOccurrence(u"</key>"_s), NextOccurrence(u"</real>"_s),
                                            NextOccurrence(u"</integer>"_s), NextOccurrence(u"</string>"_s)};
    QList<Token> tokens;
    qsizetype at = 0;
    while (at < text.size()) {
        if (text[at] != u'<') {
            ++at;
            continue;
        }
        if (const auto boolean = booleanAt(text, at)) {
            tokens.append({boolean->first, std::nullopt});
            at = boolean->second;
            continue;
        }
        bool taken = false;
        for (std::size_t i = 0; i < simpleTags.size() && !taken; ++i) {
            const QStringView tag = simpleTags.at(i);
            const QStringView rest = text.sliced(at + 1);
            if (!rest.startsWith(tag) || !rest.sliced(tag.size()).startsWith(u'>'))
                continue;
            // The 2 stands for the angle brackets. A key element at 0 holding "rate" has its
            // content at 5 and its closing tag at 9, giving 4 characters, and the scan goes on at
            // 15.
            const qsizetype innerStart = at + tag.size() + 2;
            const qsizetype closing = closings.at(i).from(text, innerStart);
            if (closing >= 0) {
                // The first closing tag ends the element, since these four do not nest; tags
                // inside the content are kept as plain text.
                tokens.append({tag.toString(), text.sliced(innerStart, closing - innerStart)});
                at = closing + closings.at(i).needle().size();
                taken = true;
            }
            // An element without its closing tag is no token, like any other text.
            break;
        }
        if (taken)
            continue;
        for (const QStringView tag : {u"dict", u"array"}) {
            const QStringView rest = text.sliced(at + 1);
            if (!rest.startsWith(tag) || !rest.sliced(tag.size()).startsWith(u'>'))
                continue;
            const qsizetype innerStart = at + tag.size() + 2;
            // Dicts and arrays can contain themselves, so the first closing tag may belong to an
            // inner element and the matching one has to be counted out.
            const qsizetype closing = findMatchingClose(text, innerStart, tag, depth);
            if (closing >= 0) {
                tokens.append({tag.toString(), text.sliced(innerStart, closing - innerStart)});
                at = closing + tag.size() + 3;
                taken = true;
            }
            break;
        }
        // Only one character is skipped, so elements inside an unknown or unclosed element are
        // still found as tokens of this level.
        if (!taken)
            ++at;
    }
    return tokens;
}

qsizetype PlistCodec::findMatchingClose(QStringView text, qsizetype from, QStringView tag, int depth)
{
    NextOccurrence opening(u'<' + tag + u'>');
    NextOccurrence closing(u"</"_s + tag + u'>');
    // The element whose content starts at `from` is already open. With one inner element of the
    // same tag, its opening raises the level to 2, the first closing tag lowers it to 1 and the
    // second is the one returned.
    int level = 1;
    qsizetype at = from;
    while (true) {
        const qsizetype nextClose = closing.from(text, at);
        if (nextClose < 0)
            return -1;
        const qsizetype nextOpen = opening.from(text, at);
        if (nextOpen >= 0 && nextOpen < nextClose) {
            // The element this one opens sits one level further in.
            if (depth + ++level > maxDepth)
                throw TooDeep {};
            at = nextOpen + opening.needle().size();
        } else if (level == 1) {
            return nextClose;
        } else {
            --level;
            at = nextClose + closing.needle().size();
        }
    }
}

namespace {

// A missing key gives the default, whereas a present value of another type is an error; the
// readers below follow the same rule.
QString textOf(const QVariantMap &map, const QString &key)
{
    const QVariant value = map.value(key);
    if (!value.isValid())
        return {};
    if (value.typeId() != QMetaType::QString)
        throw PlistValueError(u"\""_s + key + u"\" is no text"_s);
    return value.toString();
}

qint64 integerOf(const QVariantMap &map, const QString &key)
{
    const QVariant value = map.value(key);
    if (!value.isValid())
        return 0;
    if (value.typeId() != QMetaType::LongLong)
        throw PlistValueError(u"\""_s + key + u"\" is no integer"_s);
    return value.toLongLong();
}

double realOf(const QVariantMap &map, const QString &key)
{
    const QVariant value = map.value(key);
    if (!value.isValid())
        return 0.0;
    // A whole number is accepted too, so a duration sent as the integer 120 reads as 120.0. The
    // reverse does not hold: integerOf() refuses a real.
    if (value.typeId() != QMetaType::Double && value.typeId() != QMetaType::LongLong)
        throw PlistValueError(u"\""_s + key + u"\" is no number"_s);
    return value.toDouble();
}

std::optional<bool> booleanOf(const QVariantMap &map, const QString &key)
{
    const QVariant value = map.value(key);
    // Missing stays distinct from false, and the caller picks the default.
    if (!value.isValid())
        return std::nullopt;
    if (value.typeId() != QMetaType::Bool)
        throw PlistValueError(u"\""_s + key + u"\" is no boolean"_s);
    return value.toBool();
}

} // namespace

ServerInfo PlistCodec::parseServerInfo(const QString &text)
{
    const QVariantMap map = parseXmlPlist(text);
    return {textOf(map, u"deviceid"_s), integerOf(map, u"features"_s), textOf(map, u"model"_s)};
}

PlaybackInfo PlistCodec::parsePlaybackInfo(const QString &text)
{
    const QVariantMap map = parseXmlPlist(text);
    PlaybackInfo info;
    info.duration = realOf(map, u"duration"_s);
    info.position = realOf(map, u"position"_s);
    info.rate = realOf(map, u"rate"_s);
    info.readyToPlay = booleanOf(map, u"readyToPlay"_s).value_or(false);
    // Read, as receivers send them, but not kept.
    booleanOf(map, u"playbackBufferEmpty"_s);
    // The result is dropped but the type check still counts: a value that is no boolean raises
    // PlistValueError and fails the whole answer.
    booleanOf(map, u"playbackLikelyToKeepUp"_s);
    return info;
}

} // namespace cast_engine
