/*
 * Works on subtitle text held whole in memory, without parsing cues: SubRip is recognised by its
 * first line and converted line by line, and time-stamp mappings are cut out by a pattern. The
 * functions keep no state between calls, and each returns a new string or a verdict.
 */
#include "cast_engine/core/proxy/subtitle_converter.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace cast_engine {

namespace {

bool isWhiteSpace(QChar c)
{
    // QChar::isSpace() does not count the byte-order mark, which would otherwise hide the first
    // cue number.
    return c.isSpace() || c == QChar(0xFEFF);
}

QStringView trimmedWhiteSpace(QStringView text)
{
    while (!text.isEmpty() && isWhiteSpace(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && isWhiteSpace(text.back()))
        text.chop(1);
    return text;
}

bool isDigits(QStringView text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

} // namespace

bool SubtitleConverter::isSrt(const QString &text)
{
    QStringView rest(text);
    while (!rest.isEmpty() && isWhiteSpace(rest.front()))
        rest = rest.sliced(1);
    if (rest.startsWith(u"WEBVTT"))
        return false;
    // Without the multiline option "^" matches only at the start, so a number further down does
    // not count; "\s*" admits the "\r" of a CRLF file.
    static const QRegularExpression cueNumber(u"^[0-9]+\\s*\\n"_s);
    return cueNumber.match(rest).hasMatch();
}

QString SubtitleConverter::srtToVtt(const QString &text)
{
    QString out = u"WEBVTT\n\n"_s;
    out.reserve(text.size() + out.size());
    for (QStringView line : QStringView(text).split(u'\n')) {
        if (line.contains(u" --> ")) {
            // "00:00:01,500 --> 00:00:02,000" becomes "00:00:01.500 --> 00:00:02.000"; commas in
            // spoken text stay, as those lines take the other branch.
            out += line.toString().replace(u',', u'.');
            out += u'\n';
        } else if (!isDigits(trimmedWhiteSpace(line))) {
            // Blank lines are not digits, so they pass and keep the cues apart.
            out += line;
            out += u'\n';
        }
    }
    return out;
}

QString SubtitleConverter::stripTimestampMap(const QString &text)
{
    // Whole lines only: cutting from the name to the line's end would join what stands before it to the next
    // line, which can spell the name anew.
    static const QRegularExpression header(u"^[^\\n]*X-TIMESTAMP-MAP[^\\n]*(?:\\n|$)"_s,
                                           QRegularExpression::CaseInsensitiveOption
                                               | QRegularExpression::MultilineOption);
    return QString(text).remove(header);
}

} // namespace cast_engine
