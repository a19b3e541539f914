/*
 * Checks the handling of spoiler blocks and HTML in review texts: BBCode spoiler tags become
 * spoiler elements, element styles are chosen for a text, and HTML is reduced to plain text. The
 * conversion and the search for a matching close are tested separately, because the nesting rules
 * of the first rest on the same pairing that the second shows. The bounds on nesting are checked
 * with texts of ten thousand tags.
 */
#include "support/test_case.h"
#include "utils/review_bbcode_html.h"

#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// A count of zero or less gives an empty string.
QString repeated(const QString &piece, int times)
{
    QString out;
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

} // namespace

class TestReviewBbcodeHtml : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Tags are matched without regard to letter case, and the value of an opening tag is dropped.
    // Whatever cannot be paired stays in the text as written.
    void conversion_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("html");
        QTest::newRow("one block") << u"a[spoiler]b[/spoiler]c"_s << u"a<spoiler>b</spoiler>c"_s;
        QTest::newRow("letter case ignored") << u"[SPOILER]b[/Spoiler]"_s << u"<spoiler>b</spoiler>"_s;
        QTest::newRow("opening tag with a value") << u"[spoiler=Plot]b[/spoiler]"_s << u"<spoiler>b</spoiler>"_s;
        // The accented capitals must survive: tags are found in any letter case, yet the text
        // between them has to be cut from the original and not from a lower-cased copy.
        QTest::newRow("cutting keeps the original letters")
            << u"Ä[SPOILER]ÉxY[/SPOILER]Z"_s << u"Ä<spoiler>ÉxY</spoiler>Z"_s;
        QTest::newRow("nested") << u"[spoiler]a[spoiler]b[/spoiler]c[/spoiler]"_s
                                << u"<spoiler>a<spoiler>b</spoiler>c</spoiler>"_s;
        // The only close belongs to the inner opening, so the outer one has no match. Conversion
        // stops there, and even the complete inner block stays as BBCode.
        QTest::newRow("outer block never closed")
            << u"[spoiler]a [spoiler]b[/spoiler]"_s << u"[spoiler]a [spoiler]b[/spoiler]"_s;
        QTest::newRow("stray close") << u"x[/spoiler]y"_s << u"x[/spoiler]y"_s;
        QTest::newRow("opening without bracket") << u"x[spoiler"_s << u"x[spoiler"_s;
        QTest::newRow("two in a row") << u"[spoiler]a[/spoiler][spoiler]b[/spoiler]"_s
                                      << u"<spoiler>a</spoiler><spoiler>b</spoiler>"_s;
        // A block converted before the unmatched opening keeps its result; everything from that
        // opening on is left alone.
        QTest::newRow("unmatched opening ends the conversion")
            << u"[spoiler]a[/spoiler] [spoiler]b [spoiler]c[/spoiler]"_s
            << u"<spoiler>a</spoiler> [spoiler]b [spoiler]c[/spoiler]"_s;
        // Tags are replaced where they stand. The crossing of paragraph and spoiler is carried
        // over to the output, so whatever reads the HTML has to cope with it.
        QTest::newRow("mis-nested with paragraphs")
            << u"<p>a [spoiler]b</p><p>c[/spoiler]</p>"_s << u"<p>a <spoiler>b</p><p>c</spoiler></p>"_s;
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("sixteen levels convert")
            << repeated(u"[spoiler]"_s, 16) + u"x"_s + repeated(u"[/spoiler]"_s, 16)
            << repeated(u"<spoiler>"_s, 16) + u"x"_s + repeated(u"</spoiler>"_s, 16);
        // Depth 16 is the last that converts. The innermost pair of seventeen remains as text,
        // while the sixteen around it are converted as usual.
        QTest::newRow("the seventeenth level stays as written")
            << repeated(u"[spoiler]"_s, 17) + u"x"_s + repeated(u"[/spoiler]"_s, 17)
            << repeated(u"<spoiler>"_s, 16) + u"[spoiler]x[/spoiler]"_s + repeated(u"</spoiler>"_s, 16);
    }

    void conversion()
    {
        QFETCH(QString, text);
        QFETCH(QString, html);
        QCOMPARE(reviewBbcodeSpoilerBlocksToHtml(text), html);
    }

    // The search begins inside a block, just after its opening tag, and returns the index of the
    // closing tag's bracket. Each further opening on the way uses up one close.
    void matchingClose_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("from");
        // -1: no match.
        QTest::addColumn<int>("close");
        QTest::newRow("plain") << u"ab[/spoiler]"_s << 0 << 2;
        // The nested block fills positions 1 to 20: the opening 1 to 9, b at 10 and its close from
        // 11 to 20. After c at 21 the wanted close starts at 22.
        QTest::newRow("skips a nested block") << u"a[spoiler]b[/spoiler]c[/spoiler]"_s << 0 << 22;
        QTest::newRow("nested opening with a value") << u"[spoiler=x]b[/spoiler][/spoiler]"_s << 0 << 22;
        QTest::newRow("never closed") << u"a[spoiler]b[/spoiler]"_s << 0 << -1;
        QTest::newRow("nested opening without bracket") << u"a[spoiler [/spoiler"_s << 0 << -1;
        QTest::newRow("no close at all") << u"abc"_s << 0 << -1;
        // A start beyond the text is a plain miss and not an error.
        QTest::newRow("start past the end") << u"ab"_s << 5 << -1;
    }

    void matchingClose()
    {
        QFETCH(QString, text);
        QFETCH(int, from);
        QFETCH(int, close);
        const std::optional<qsizetype> found = findMatchingSpoilerClose(text, from);
        // An index is never negative, so -1 can stand for an empty optional in the int column.
        QCOMPARE(found.has_value() ? int(*found) : -1, close);
    }

    // Another member's review must not nest without bound or exhaust the stack, closed or not.
    void tenThousandOpeningsAreBounded_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("never closed") << repeated(u"[spoiler]"_s, 10'000) + u"x"_s;
        QTest::newRow("all closed") << repeated(u"[SPOILER]"_s, 10'000) + u"x"_s + repeated(u"[/spoiler]"_s, 10'000);
        QTest::newRow("closes first") << repeated(u"[/spoiler]"_s, 10'000) + repeated(u"[spoiler]"_s, 10'000);
    }

    void tenThousandOpeningsAreBounded()
    {
        QFETCH(QString, text);
        const QString html = reviewBbcodeSpoilerBlocksToHtml(text);
        // Counting elements measures the depth here because no row holds closed blocks side by
        // side; for a text with many separate blocks this bound would not apply.
        QVERIFY(html.count(u"<spoiler>"_s) <= reviewSpoilerMaxDepth);
        // An element opened without its end would show as unequal counts. The count of openings
        // does not include the end tags, as those have a slash after the bracket.
        QCOMPARE(html.count(u"<spoiler>"_s), html.count(u"</spoiler>"_s));
    }

    void styleMap()
    {
        const ReviewHtmlPalette palette {.bodyFontSize = std::nullopt, .onSurface = Qt::black, .secondary = Qt::blue};
        const QHash<QString, ReviewHtmlElementStyle> plain
            = libraryReviewCommentHtmlStyleForContent(palette, u"<p>a</p>"_s);
        // The five are body, p, motion, div and a, which are read below. The count matters because
        // value() gives a default style for a missing key instead of failing.
        QCOMPARE(plain.keys().size(), 5);
        // With no size in the palette the body falls back to 14; the second palette shows that a
        // given size is taken unchanged.
        QCOMPARE(plain.value(u"body"_s).fontSize, 14.0);
        QCOMPARE(plain.value(u"body"_s).margin, 0.0);
        QCOMPARE(plain.value(u"body"_s).color, QColor(Qt::black));
        QVERIFY(plain.value(u"body"_s).justified);
        QCOMPARE(plain.value(u"p"_s).marginBottom, 8.0);
        QVERIFY(plain.value(u"motion"_s).justified);
        QVERIFY(plain.value(u"div"_s).justified);
        QCOMPARE(plain.value(u"a"_s).color, QColor(Qt::blue));
        QCOMPARE(plain.value(u"a"_s).underlineColor, QColor(Qt::blue));
        QVERIFY(!plain.value(u"a"_s).justified);

        const ReviewHtmlPalette sized {.bodyFontSize = 15.5, .onSurface = Qt::black, .secondary = Qt::blue};
        const QHash<QString, ReviewHtmlElementStyle> spoiled
            = libraryReviewCommentHtmlStyleForContent(sized, u"<p>a</p><spoiler>b</spoiler>"_s);
        // The spoiler element in the content halves the space below paragraphs from 8 to 4, so the
        // style map depends on the text and has to be built anew for each one.
        QCOMPARE(spoiled.value(u"p"_s).marginBottom, 4.0);
        QCOMPARE(spoiled.value(u"body"_s).fontSize, 15.5);
    }

    // Line ends are unified, breaks and paragraph borders become line feeds, other tags are
    // removed and character references are decoded twice.
    void plainText_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("plain");
        // A break and the line feed next to it count as one line end. The apostrophe needs both
        // decoding rounds: "&amp;#39;" becomes "&#39;" and then "'".
        QTest::newRow("break then line feed, escaped twice")
            << u"<p>One<br/>\nTwo</p><p>It&amp;#39;s</p>"_s << u"One\nTwo\nIt's"_s;
        // Three levels of escaping are the sign of a reference typed by hand. Two rounds take
        // "&amp;amp;#39;" to "&amp;#39;" and then "&#39;", and a third would wrongly make it an
        // apostrophe.
        QTest::newRow("typed references kept")
            << u"It&amp;amp;#39;s &amp;amp;lt;b&amp;amp;gt; a &amp;lt; b"_s << u"It&#39;s &lt;b&gt; a < b"_s;
        QTest::newRow("escaped ampersand on its own") << u"R&amp;amp;B &amp; co"_s << u"R&B & co"_s;
        QTest::newRow("line feed then break") << u"One\n  <BR>Two"_s << u"One\nTwo"_s;
        QTest::newRow("carriage returns") << u"a\r\nb\rc"_s << u"a\nb\nc"_s;
        QTest::newRow("remaining breaks") << u"a<br>b<br />c"_s << u"a\nb\nc"_s;
        QTest::newRow("paragraph with attributes") << u"<P class=\"x\">a</P>"_s << u"a"_s;
        QTest::newRow("other tags removed") << u"<strong>a</strong> <a href=\"u\">b</a>"_s << u"a b"_s;
        QTest::newRow("less-than decoded") << u"a &lt; b"_s << u"a < b"_s;
        QTest::newRow("named and numeric references")
            << u"&quot;x&quot; &#39;y&#39; &#x41;&nbsp;&amp;"_s << u"\"x\" 'y' A &"_s;
        // BBCode is no HTML tag, so the removal of tags must leave it in the plain text.
        QTest::newRow("spoiler mark-up stays") << u"<p>[spoiler]x[/spoiler]</p>"_s << u"[spoiler]x[/spoiler]"_s;
        QTest::newRow("outer white space trimmed") << u"  <p> a </p>\n"_s << u"a"_s;
    }

    void plainText()
    {
        QFETCH(QString, html);
        QFETCH(QString, plain);
        QCOMPARE(libraryReviewHtmlToPlain(html), plain);
    }
};

REELMONDE_GUILESS_TEST_CASE(TestReviewBbcodeHtml)
#include "test_review_bbcode_html.moc"
