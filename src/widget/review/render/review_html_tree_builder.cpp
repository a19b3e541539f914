/*
 * Turns the HTML of a review into a tree of blocks in one pass from left to right. The parser cuts
 * the input at each "<": text is escaped into one shared buffer, while tags change the stacks of
 * open blocks and inline marks. When a block or spoiler starts or ends, the buffer is finished as
 * a paragraph whose quote and list depths are read from the stacks at that moment, so the flush
 * has to come before the stacks change. A spoiler within the depth bound gets a frame with its own
 * stacks and blocks, and becomes a single block of the enclosing frame when it closes.
 */
#include "widget/review/render/review_html_tree_builder.h"

#include "utils/review_bbcode_html.h"

#include <QRegularExpression>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

// One tag as readMarkup found it. The name is in lower case, so later comparisons can be exact;
// href is the raw attribute value and passes through safeHref before it is written.
struct Tag
{
    QString name;
    bool closing = false;
    bool selfClosing = false;
    QString href;
};

// Elements whose whole content is dropped with them: scripts, styles, frames, forms, embedded objects.
bool dropsContent(const QString &name)
{
    static const QStringList names {u"script"_s, u"style"_s,  u"iframe"_s,   u"frame"_s,  u"frameset"_s, u"object"_s,
                                    u"embed"_s,  u"applet"_s, u"svg"_s,      u"math"_s,   u"noscript"_s, u"template"_s,
                                    u"form"_s,   u"select"_s, u"textarea"_s, u"button"_s, u"title"_s,    u"head"_s,
                                    u"video"_s,  u"audio"_s,  u"canvas"_s,   u"xmp"_s,    u"noembed"_s,  u"noframes"_s};
    return names.contains(name);
}

// Inline marks kept, under the name written out.
QString inlineName(const QString &name)
{
    // Synonyms share one name on the mark stack, so what "strong" opened can be closed by "b".
    if (name == u"b" || name == u"strong")
        return u"b"_s;
    if (name == u"i" || name == u"em" || name == u"cite" || name == u"var")
        return u"i"_s;
    if (name == u"u" || name == u"ins")
        return u"u"_s;
    if (name == u"s" || name == u"strike" || name == u"del")
        return u"s"_s;
    if (name == u"sub" || name == u"sup" || name == u"a")
        return name;
    return {};
}

enum class BlockKind { None, Paragraph, Heading, List, OrderedList, Item, Quote };

BlockKind blockKind(const QString &name)
{
    // Table parts and definition lists have no form of their own in the tree: as paragraphs, a row
    // or a cell merely starts a new one.
    static const QStringList paragraphs {u"p"_s,       u"div"_s,    u"motion"_s, u"center"_s,  u"pre"_s,
                                         u"table"_s,   u"tr"_s,     u"td"_s,     u"th"_s,      u"section"_s,
                                         u"article"_s, u"header"_s, u"footer"_s, u"figure"_s,  u"figcaption"_s,
                                         u"dl"_s,      u"dt"_s,     u"dd"_s,     u"address"_s, u"hr"_s};
    if (paragraphs.contains(name))
        return BlockKind::Paragraph;
    // The size is tested first because at(1) needs a second character. The level is not kept, and
    // "h7" ends up as None.
    if (name.size() == 2 && name.at(0) == u'h' && name.at(1) >= u'1' && name.at(1) <= u'6')
        return BlockKind::Heading;
    if (name == u"ul")
        return BlockKind::List;
    if (name == u"ol")
        return BlockKind::OrderedList;
    if (name == u"li")
        return BlockKind::Item;
    if (name == u"blockquote")
        return BlockKind::Quote;
    // For None, apply drops the tag alone; the text around it is still read.
    return BlockKind::None;
}

// A link keeps its target only when it is a web or mail address; the body never opens it anyway.
QString safeHref(const QString &value)
{
    const QUrl url(value.trimmed());
    // A relative address such as "/film/1" has an empty scheme and so becomes "#", as does a link
    // without any target.
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != u"http" && scheme != u"https" && scheme != u"mailto"))
        return u"#"_s;
    return url.toString(QUrl::FullyEncoded);
}

// The colon keeps prefixed names whole: without it "a:b" would be cut to "a" and taken for a link.
bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'-' || c == u'_' || c == u':';
}

// Good for one run only, since run moves the result out. The HTML is held by reference, so the
// string must outlive the parser, as it does in build.
class Parser
{
public:
    Parser(const QString &html, ReviewHtmlTreeBuilder::Allowed allowed)
        : _html(html)
        , _allowed(allowed)
    {
        // The bottom frame collects the top-level blocks. It is never popped, so frame() has
        // something to return at any time.
        _frames.push_back(Frame());
    }

    std::vector<ReviewHtmlBlock> run()
    {
        qsizetype i = 0;
        // Both readers return a position beyond i, even for broken markup; the loop relies on that
        // to end.
        while (i < _html.size()) {
            if (_html.at(i) == u'<')
                i = readMarkup(i);
            else
                i = readText(i);
        }
        // Text behind the last tag is still in the buffer. Spoilers left open are closed from the
        // innermost outwards, while open blocks need no closing, because placed blocks already
        // carry their depths.
        flush();
        while (_frames.size() > 1)
            closeSpoiler();
        return std::move(_frames.front().blocks);
    }

private:
    struct OpenBlock
    {
        // Closing tags are matched by name, not by kind: a closing "div" does not end a "section",
        // though both are paragraphs.
        QString name;
        BlockKind kind;
        // The number of the last item opened in an ordered list. Each list has its own, so a
        // nested list does not disturb the numbering around it.
        int counter = 0;
    };

    struct OpenMark
    {
        QString name;
        // Already passed through safeHref, and kept so that the link can be reopened with the same
        // target in the next paragraph.
        QString href;
        /// The number of open blocks when the mark opened: closing those blocks closes it.
        size_t blockLevel;
    };

    // What is open inside one spoiler or at the top level. Only the last frame is consulted, so a
    // closing tag inside a spoiler cannot end something opened outside it, and outer marks are not
    // reopened within.
    struct Frame
    {
        std::vector<ReviewHtmlBlock> blocks;
        std::vector<OpenBlock> openBlocks;
        std::vector<OpenMark> marks;
        /// Spoiler openings beyond the depth bound, read as their content; their closings are skipped.
        int ignoredSpoilers = 0;
    };

    Frame &frame() { return _frames.back(); }

    qsizetype readText(qsizetype i)
    {
        const qsizetype end = _html.indexOf(u'<', i);
        const qsizetype stop = end < 0 ? _html.size() : end;
        appendText(QStringView(_html).mid(i, stop - i));
        return stop;
    }

    qsizetype readMarkup(qsizetype i)
    {
        const QStringView rest = QStringView(_html).mid(i);
        if (rest.startsWith(u"<!--")) {
            // A comment that is never closed takes the rest of the text with it, and so does an
            // unended declaration further down.
            const qsizetype end = _html.indexOf(u"-->", i + 4);
            return end < 0 ? _html.size() : end + 3;
        }
        const QChar next = rest.size() > 1 ? rest.at(1) : QChar();
        const bool closing = next == u'/';
        // At the end of the text the empty QChar stands in; it is not a letter, so a lone "<"
        // there is written as text.
        const QChar first = closing ? (rest.size() > 2 ? rest.at(2) : QChar()) : next;
        if (next == u'!' || next == u'?') {
            const qsizetype end = _html.indexOf(u'>', i);
            return end < 0 ? _html.size() : end + 1;
        }
        // A "<" without a letter behind it was typed as a character, as in "3 < 5". Only that
        // character is consumed, so tags further on are still recognised.
        if (!first.isLetter()) {
            appendText(u"<");
            return i + 1;
        }
        Tag tag;
        tag.closing = closing;
        const qsizetype nameStart = i + (closing ? 2 : 1);
        qsizetype p = nameStart;
        while (p < _html.size() && isNameChar(_html.at(p)))
            ++p;
        tag.name = _html.mid(nameStart, p - nameStart).toLower();
        p = readAttributes(p, tag);
        if (p < 0) {
            // A tag that never ends is not markup.
            appendText(rest.left(1));
            return i + 1;
        }
        apply(tag);
        // Decided here and not in apply, so the content is skipped for either value of Allowed. A
        // closing or self-closed tag has no content to skip.
        if (!tag.closing && !tag.selfClosing && dropsContent(tag.name))
            return skipContent(p, tag.name);
        return p;
    }

    // Reads up to and past the tag's ">", keeping a link's target; -1 when there is no ">".
    qsizetype readAttributes(qsizetype p, Tag &tag)
    {
        while (p < _html.size()) {
            const QChar c = _html.at(p);
            if (c == u'>')
                return p + 1;
            if (c == u'/') {
                tag.selfClosing = p + 1 < _html.size() && _html.at(p + 1) == u'>';
                ++p;
                continue;
            }
            if (c.isSpace()) {
                ++p;
                continue;
            }
            const qsizetype nameStart = p;
            while (p < _html.size() && !_html.at(p).isSpace() && _html.at(p) != u'>' && _html.at(p) != u'='
                   && _html.at(p) != u'/')
                ++p;
            const QStringView name = QStringView(_html).mid(nameStart, p - nameStart);
            // Only a stray "=" leaves the name empty here; stepping over it keeps the loop moving.
            if (name.isEmpty()) {
                ++p;
                continue;
            }
            while (p < _html.size() && _html.at(p).isSpace())
                ++p;
            // An attribute without a value. By now p stands on the next attribute or on the ">",
            // so the loop can simply go on.
            if (p >= _html.size() || _html.at(p) != u'=')
                continue;
            ++p;
            while (p < _html.size() && _html.at(p).isSpace())
                ++p;
            qsizetype valueStart = p;
            qsizetype valueEnd = p;
            if (p < _html.size() && (_html.at(p) == u'"' || _html.at(p) == u'\'')) {
                const QChar quote = _html.at(p);
                // Between quotes a ">" belongs to the value. Without the second quote the tag
                // counts as unended, and readMarkup writes its "<" as text.
                const qsizetype end = _html.indexOf(quote, p + 1);
                if (end < 0)
                    return -1;
                valueStart = p + 1;
                valueEnd = end;
                p = end + 1;
            } else {
                // Slashes belong to an unquoted value, since addresses contain them. In "href=a/>"
                // the value is therefore "a/" and the tag is not self-closed.
                while (p < _html.size() && !_html.at(p).isSpace() && _html.at(p) != u'>')
                    ++p;
                valueEnd = p;
            }
            // Other attributes are read only to find where they end. If href occurs more than
            // once, the last one counts.
            if (name.compare(u"href", Qt::CaseInsensitive) == 0)
                tag.href = _html.mid(valueStart, valueEnd - valueStart);
        }
        return -1;
    }

    // Skips everything up to the end of the element named `name` (or of the text).
    qsizetype skipContent(qsizetype p, const QString &name)
    {
        const QString closing = u"</"_s + name;
        while (true) {
            const qsizetype at = _html.indexOf(closing, p, Qt::CaseInsensitive);
            if (at < 0)
                return _html.size();
            const qsizetype after = at + closing.size();
            // The name must end here: while "script" is being skipped, a closing tag named
            // "scripts" is passed over and the search goes on behind it.
            if (after >= _html.size() || !isNameChar(_html.at(after))) {
                const qsizetype end = _html.indexOf(u'>', after);
                return end < 0 ? _html.size() : end + 1;
            }
            p = after;
        }
    }

    void apply(const Tag &tag)
    {
        // A member's description keeps only its short list of elements; the others are read as their text.
        static const QStringList descriptionElements {u"b"_s, u"i"_s, u"u"_s,  u"em"_s, u"strong"_s, u"br"_s,
                                                      u"p"_s, u"a"_s, u"ul"_s, u"ol"_s, u"li"_s};
        if (_allowed == ReviewHtmlTreeBuilder::Allowed::ProfileDescription && !descriptionElements.contains(tag.name))
            return;
        if (tag.name == u"spoiler") {
            if (tag.closing)
                endSpoiler();
            else if (!tag.selfClosing)
                startSpoiler();
            return;
        }
        // Breaks ahead of the first visible text are dropped here; flush removes those at the end.
        if (tag.name == u"br") {
            if (_hasContent)
                _buffer += u"<br/>";
            return;
        }
        const QString mark = inlineName(tag.name);
        if (!mark.isEmpty()) {
            if (tag.closing)
                closeMark(mark);
            else if (!tag.selfClosing)
                openMark(mark, tag.href);
            return;
        }
        const BlockKind kind = blockKind(tag.name);
        if (kind == BlockKind::None)
            return;
        // A rule cannot hold content, so "hr" is treated as void: it ends the paragraph before it
        // and stays off the stack.
        if (tag.closing)
            closeBlock(tag.name);
        else
            openBlock(tag.name, kind, tag.selfClosing || tag.name == u"hr");
    }

    void appendText(QStringView html)
    {
        // The run is read as the text its author typed; only then escaped for the rich text.
        const QString plain = libraryReviewBodyText(html.toString());
        const QStringView text(plain);
        static const QRegularExpression entity(u"^&(#[0-9]{1,7}|#[xX][0-9a-fA-F]{1,6}|[A-Za-z][A-Za-z0-9]{1,31});"_s);
        QString escaped;
        escaped.reserve(text.size() + 8);
        bool visible = false;
        qsizetype runStart = 0;
        // Plain runs are copied whole; only the three special characters are looked at one by one.
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text.at(i);
            if (c != u'&' && c != u'<' && c != u'>') {
                visible = visible || !c.isSpace();
                continue;
            }
            escaped += text.mid(runStart, i - runStart);
            visible = true;
            if (c == u'&') {
                // An entity in the text is copied as it stands, while a bare ampersand is escaped:
                // "AT&T" becomes "AT&amp;T", but "&lt;" is left alone.
                const QRegularExpressionMatch match = entity.match(text.mid(i));
                if (match.hasMatch()) {
                    escaped += match.capturedView(0);
                    // In "a&lt;b" the match starts at 1 and is 4 long: i moves to 4, runStart to
                    // 5, and the loop continues at the "b".
                    i += match.capturedLength(0) - 1;
                } else {
                    escaped += u"&amp;";
                }
            } else {
                escaped += c == u'<' ? u"&lt;" : u"&gt;";
            }
            runStart = i + 1;
        }
        escaped += text.mid(runStart);
        // White space between blocks starts no paragraph. The first visible text does, and only
        // then are the open marks written, so marks without text leave nothing behind.
        if (!_hasContent) {
            if (!visible)
                return;
            _hasContent = true;
            for (const OpenMark &mark : frame().marks)
                _buffer += openingOf(mark);
        }
        _buffer += escaped;
    }

    static QString openingOf(const OpenMark &mark)
    {
        // The target stands between double quotes, hence the escaping. The other names come from
        // inlineName or the heading mark and can be written directly.
        if (mark.name == u"a")
            return u"<a href=\""_s + mark.href.toHtmlEscaped() + u"\">"_s;
        return u"<"_s + mark.name + u">"_s;
    }

    void openMark(const QString &name, const QString &href)
    {
        // A link inside a link ends the outer one first.
        if (name == u"a")
            closeMark(name);
        OpenMark mark {name, name == u"a" ? safeHref(href) : QString(), frame().openBlocks.size()};
        // Before any visible text the mark is only put on the stack; appendText writes it once the
        // paragraph begins.
        if (_hasContent)
            _buffer += openingOf(mark);
        frame().marks.push_back(std::move(mark));
    }

    // Closes the innermost open mark of that name and reopens the ones opened inside it.
    void closeMark(const QString &name)
    {
        std::vector<OpenMark> &marks = frame().marks;
        auto found = std::find_if(marks.rbegin(), marks.rend(), [&](const OpenMark &m) { return m.name == name; });
        if (found == marks.rend())
            return;
        // base() points one past the element found, hence the - 1. With b and then i open and b
        // being closed, index is 0: i and b are closed in that order and i is opened again, which
        // keeps the output nested.
        const auto index = std::distance(marks.begin(), found.base()) - 1;
        if (_hasContent) {
            for (auto j = qsizetype(marks.size()) - 1; j >= index; --j)
                _buffer += u"</"_s + marks.at(j).name + u">"_s;
            for (auto j = index + 1; j < qsizetype(marks.size()); ++j)
                _buffer += openingOf(marks.at(j));
        }
        marks.erase(marks.begin() + index);
    }

    void openBlock(const QString &name, BlockKind kind, bool isVoid)
    {
        flush();
        std::vector<OpenBlock> &blocks = frame().openBlocks;
        // A paragraph ends where any other block starts; a list item where the next one starts.
        if (!blocks.empty() && (blocks.back().name == u"p" || blocks.back().kind == BlockKind::Heading))
            popBlocksTo(blocks.size() - 1);
        // Only the innermost block is tested. An item of a nested list therefore leaves the outer
        // item open, because the nested list lies between them.
        if (kind == BlockKind::Item && !blocks.empty() && blocks.back().kind == BlockKind::Item)
            popBlocksTo(blocks.size() - 1);
        if (isVoid)
            return;
        if (kind == BlockKind::Item) {
            int listLevel = 0;
            OpenBlock *list = nullptr;
            // The last list found is the innermost, the one this item belongs to. The level counts
            // both kinds of list, so bullets inside a numbered list start at the second sign.
            for (OpenBlock &open : blocks) {
                if (open.kind == BlockKind::List || open.kind == BlockKind::OrderedList) {
                    list = &open;
                    ++listLevel;
                }
            }
            // Levels one to three take these in turn and the fourth starts over, as 3 % 3 is 0. An
            // item outside a list has level 0 and gets the first.
            static const QStringList bullets {u"•"_s, u"◦"_s, u"▪"_s};
            // The pointer leads into blocks, so it has to be used before the push_back below,
            // which may move the elements.
            if (list && list->kind == BlockKind::OrderedList)
                _marker = QString::number(++list->counter) + u'.';
            else
                _marker = bullets.at(qMax(0, listLevel - 1) % bullets.size());
        }
        blocks.push_back({name, kind});
        // A heading becomes a bold paragraph. The mark is added after its block, so its level is
        // one that popBlocksTo removes together with the heading.
        if (kind == BlockKind::Heading)
            frame().marks.push_back({u"b"_s, QString(), blocks.size()});
    }

    void closeBlock(const QString &name)
    {
        std::vector<OpenBlock> &blocks = frame().openBlocks;
        for (auto j = qsizetype(blocks.size()) - 1; j >= 0; --j) {
            // The innermost block of that name is closed along with everything opened inside it:
            // with ul and li open, a closing ul ends both. Without a match nothing is flushed, so
            // a stray closing tag does not split the paragraph.
            if (blocks.at(j).name == name) {
                flush();
                popBlocksTo(size_t(j));
                return;
            }
        }
    }

    // Closes the open blocks from `level` on, and the marks opened inside them.
    void popBlocksTo(size_t level)
    {
        // Callers flush first, so marks can be removed here without writing their closing tags.
        Frame &f = frame();
        f.openBlocks.resize(level);
        // For level 1, a mark opened inside the second block has blockLevel 2 and goes; one opened
        // before that block has at most 1 and carries on into the next paragraph.
        std::erase_if(f.marks, [&](const OpenMark &mark) { return mark.blockLevel > level; });
    }

    void startSpoiler()
    {
        // The bottom frame is counted too: with a bound of 3, four frames mean three open
        // spoilers, and one more opening is merely counted.
        if (int(_frames.size()) > reviewSpoilerMaxDepth) {
            ++frame().ignoredSpoilers;
            return;
        }
        flush();
        _frames.push_back(Frame());
    }

    void endSpoiler()
    {
        // Ignored openings lie innermost, so their closings are used up first; only then does a
        // closing tag end the frame itself.
        if (frame().ignoredSpoilers > 0) {
            --frame().ignoredSpoilers;
            return;
        }
        if (_frames.size() > 1)
            closeSpoiler();
    }

    void closeSpoiler()
    {
        flush();
        ReviewHtmlBlock spoiler;
        spoiler.kind = ReviewHtmlBlock::Kind::Spoiler;
        // The children are taken before the frame is popped, and the spoiler is placed afterwards,
        // so it lands in the enclosing frame with that frame's depths. A spoiler without content
        // is placed as well.
        spoiler.children = std::move(frame().blocks);
        _frames.pop_back();
        placeBlock(std::move(spoiler));
    }

    void placeBlock(ReviewHtmlBlock block)
    {
        // A quote inside a list item gives 1 for both depths. Inside a spoiler they count from
        // that spoiler, not from the top level.
        for (const OpenBlock &open : frame().openBlocks) {
            if (open.kind == BlockKind::Quote)
                ++block.quoteDepth;
            else if (open.kind == BlockKind::List || open.kind == BlockKind::OrderedList)
                ++block.listDepth;
        }
        // The marker is handed out once, so a second paragraph of the same item has none.
        block.marker = std::exchange(_marker, QString());
        frame().blocks.push_back(std::move(block));
    }

    // Ends the paragraph being written: closes its marks (they reopen in the next one) and drops trailing
    // line breaks.
    void flush()
    {
        if (!_hasContent)
            return;
        // This has to precede the closing of the marks, whose tags would hide the breaks from
        // endsWith.
        while (_buffer.endsWith(u"<br/>"))
            _buffer.chop(5);
        const std::vector<OpenMark> &marks = frame().marks;
        for (auto j = marks.rbegin(); j != marks.rend(); ++j)
            _buffer += u"</"_s + j->name + u">"_s;
        ReviewHtmlBlock paragraph;
        paragraph.html = std::exchange(_buffer, QString()).trimmed();
        _hasContent = false;
        placeBlock(std::move(paragraph));
    }

    const QString &_html;
    ReviewHtmlTreeBuilder::Allowed _allowed;
    std::vector<Frame> _frames;
    // The paragraph being written. One buffer serves all frames, because text is flushed before a
    // frame is added or removed. It is empty while _hasContent is false; otherwise the marks open
    // in it are those of the current frame.
    QString _buffer;
    bool _hasContent = false;
    QString _marker;
};

} // namespace

std::vector<ReviewHtmlBlock> ReviewHtmlTreeBuilder::build(const QString &html, Allowed allowed)
{
    return Parser(html, allowed).run();
}
