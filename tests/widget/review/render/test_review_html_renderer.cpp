/*
 * Turns review bodies, written as HTML or with bracketed spoiler tags, into block trees and checks
 * them at three levels: the blocks themselves, the map that layoutOf() prepares for QML, and the
 * body component drawn in a real window. The tests on block structure and direction flatten the
 * blocks recursively into one string, so a row's expected value shows order and nesting at once.
 * The window tests share no state: each sets up its own shell and view, loads the component with
 * its html already set, then finds delegates by object name and opens or clicks them.
 */
#include "doubles/recording_url_opener.h"
#include "doubles/site_double.h"
#include "support/fail_on_warnings.h"
#include "support/kit_shell.h"
#include "support/test_case.h"
#include "utils/review_bbcode_html.h"
#include "widget/kit/widget_setup.h"
#include "widget/review/render/review_html_renderer.h"
#include "widget/review/render/review_html_tree_builder.h"

#include <QDesktopServices>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTextDocument>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

// A static QML plugin has to be referenced by name, or the linker may leave it out and the engine
// won't find the module's types.
Q_IMPORT_QML_PLUGIN(Reelmonde_WidgetsPlugin)

using namespace Qt::StringLiterals;

namespace {

// A tree written compactly: "p(html)" for a paragraph (with "q" and "l" counts and a marker when set),
// "spoiler[...]" for a spoiler, blocks separated by " | ".
QString shape(const std::vector<ReviewHtmlBlock> &blocks)
{
    QStringList parts;
    for (const ReviewHtmlBlock &block : blocks) {
        // Only the children of a spoiler are written out. Its own marker and depths don't show, so
        // a row can't tell a spoiler inside a list from one outside it.
        if (block.kind == ReviewHtmlBlock::Kind::Spoiler) {
            parts.append(u"spoiler["_s + shape(block.children) + u']');
            continue;
        }
        QString prefix;
        // A depth of 0 adds nothing, and the order is fixed as quote, list, marker. "l21.p(c)"
        // therefore reads as list depth 2, marker "1.", paragraph "c".
        if (block.quoteDepth > 0)
            prefix += u"q%1"_s.arg(block.quoteDepth);
        if (block.listDepth > 0)
            prefix += u"l%1"_s.arg(block.listDepth);
        if (!block.marker.isEmpty())
            prefix += block.marker;
        // The html goes in as the builder made it, without further escaping, so expected strings
        // must spell out entities such as &lt; themselves.
        parts.append(prefix + u"p("_s + block.html + u')');
    }
    return parts.join(u" | "_s);
}

// Length of the longest chain of spoilers, not their number: siblings don't add up. "spoiler[p(b)
// | spoiler[p(c)]]" gives 2, and a list without spoilers gives 0.
int spoilerDepth(const std::vector<ReviewHtmlBlock> &blocks)
{
    int depth = 0;
    for (const ReviewHtmlBlock &block : blocks) {
        if (block.kind == ReviewHtmlBlock::Kind::Spoiler)
            depth = qMax(depth, 1 + spoilerDepth(block.children));
    }
    return depth;
}

// Items of the visual tree under `root` with that object name (delegates are not QObject children).
QList<QQuickItem *> itemsNamed(QQuickItem *root, const QString &name)
{
    QList<QQuickItem *> found;
    // Walks with an explicit stack, starting with the root itself, which must not be null. Taking
    // from the end visits later siblings first, so callers can't rely on the matches being in
    // visual order.
    QList<QQuickItem *> pending {root};
    while (!pending.isEmpty()) {
        QQuickItem *item = pending.takeLast();
        if (item->objectName() == name)
            found.append(item);
        pending.append(item->childItems());
    }
    return found;
}

// Catches whatever the application would hand to the desktop to open.
class DesktopOpenTrap : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> opened;

public Q_SLOTS:
    // Has to be a slot taking a QUrl, because QDesktopServices finds its handler by method name
    // through the meta-object.
    void open(const QUrl &url) { opened.append(url); }
};

} // namespace

class TestReviewHtmlRenderer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QtTest calls init() before every test function and again for every data row, so the check is
    // set up afresh for each.
    void init() { failOnUnexpectedWarnings(); }

    void tree_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("tree");
        QTest::newRow("paragraphs") << u"<p>One</p><p>Two</p>"_s << u"p(One) | p(Two)"_s;
        QTest::newRow("loose text is a paragraph") << u"Hello <b>you</b>"_s << u"p(Hello <b>you</b>)"_s;
        QTest::newRow("emphasis names unified")
            << u"<strong>a</strong><em>b</em><del>c</del>"_s << u"p(<b>a</b><i>b</i><s>c</s>)"_s;
        // The open paragraph ends where the spoiler begins, losing its trailing space, and the
        // paragraph break inside the spoiler splits the content in two.
        QTest::newRow("spoiler splits the paragraph it stands in")
            << u"<p>a <spoiler>b</p><p>c</spoiler></p>"_s << u"p(a) | spoiler[p(b) | p(c)]"_s;
        // The outer bold doesn't reach into the spoiler, and the </b> inside can't close it from
        // there. It is closed before the spoiler and reopened after it, which leaves " d" bold.
        // The space in "a " survives here because it stands inside the mark.
        QTest::newRow("marks reopen after a spoiler")
            << u"<p><b>a <spoiler>b</b> c</spoiler> d</b></p>"_s << u"p(<b>a </b>) | spoiler[p(b c)] | p(<b> d</b>)"_s;
        // When </b> arrives, <i> is still open inside it, so <i> is closed first and opened again
        // afterwards to keep the output properly nested.
        QTest::newRow("crossed marks are mended") << u"<b>a<i>b</b>c</i>"_s << u"p(<b>a<i>b</i></b><i>c</i>)"_s;
        // With nothing open to match, even </p> doesn't break the text, so "a" and "b" stay in one
        // paragraph.
        QTest::newRow("a stray closing tag is ignored") << u"a</b></p></spoiler>b"_s << u"p(ab)"_s;
        QTest::newRow("an unclosed mark ends with its paragraph")
            << u"<p><i>a</p><p>b</p>"_s << u"p(<i>a</i>) | p(b)"_s;
        // Where the mark was opened decides: inside a paragraph it ends there, as in the row
        // above, while outside it is repeated in each paragraph until its own closing tag, so "c"
        // is plain.
        QTest::newRow("a mark around paragraphs carries over")
            << u"<b><p>a</p><p>b</p></b><p>c</p>"_s << u"p(<b>a</b>) | p(<b>b</b>) | p(c)"_s;
        QTest::newRow("line breaks kept, trailing ones dropped") << u"<p>a<br>b<br/><br /></p>"_s << u"p(a<br/>b)"_s;
        QTest::newRow("empty paragraphs dropped") << u"<p> </p><p><br></p><p>x</p>"_s << u"p(x)"_s;
        // List nesting is a number on each block, not a tree: the inner item follows its parent as
        // a sibling with depth 2.
        QTest::newRow("lists") << u"<ul><li>a</li><li>b<ol><li>c</li></ol></li></ul>"_s
                               << u"l1•p(a) | l1•p(b) | l21.p(c)"_s;
        QTest::newRow("quote") << u"<blockquote><p>q</p></blockquote><p>r</p>"_s << u"q1p(q) | p(r)"_s;
        QTest::newRow("heading is bold") << u"<h2>T</h2>x"_s << u"p(<b>T</b>) | p(x)"_s;
        QTest::newRow("images, styles and their attributes dropped")
            << u"<p style=\"background:url(http://x/y)\" class=\"c\">a<img src=\"http://x/p.png\">b</p>"_s
            << u"p(ab)"_s;
        // The "t" goes too, because it stands inside the form. <input> has no closing tag and must
        // not upset the search for the form's end.
        QTest::newRow("scripts, styles, frames and forms dropped with their content")
            << u"a<script>alert(1)</script><style>p{}</style><iframe src=x>f</iframe><form><input>t</form>b"_s
            << u"p(ab)"_s;
        // A target that isn't a web address becomes "#", while the link and its text stay.
        // Attributes other than href are dropped.
        QTest::newRow("link keeps a web target only")
            << u"<a href=\"https://x.example/a?b=1&amp;c\" onclick=\"e()\" style=\"color:red\">l</a>"
               u"<a href=\"javascript:alert(1)\">j</a>"_s
            << u"p(<a href=\"https://x.example/a?b=1&amp;amp;c\">l</a><a href=\"#\">j</a>)"_s;
        // A "<" followed by a space opens no tag and a lone "&" starts no entity, so both are
        // escaped. &eacute; is already an entity and passes through unchanged.
        QTest::newRow("text is escaped, entities kept")
            << u"1 < 2 &amp; 3 > 2 &eacute; & x"_s << u"p(1 &lt; 2 &amp; 3 &gt; 2 &eacute; &amp; x)"_s;
        QTest::newRow("comments and declarations dropped") << u"<!DOCTYPE html><!-- c -->a"_s << u"p(a)"_s;
        QTest::newRow("a tag that never ends is text") << u"a <b"_s << u"p(a &lt;b)"_s;
        QTest::newRow("unknown elements keep their text")
            << u"<span lang=\"x\"><font color=red>a</font></span>"_s << u"p(a)"_s;
    }

    void tree()
    {
        QFETCH(QString, html);
        QFETCH(QString, tree);
        // The rows spell spoilers as elements because they go straight to the builder. The
        // bracketed form is tested through blocksOf() further down.
        QCOMPARE(shape(ReviewHtmlTreeBuilder::build(html)), tree);
    }

    // What the member reads of a body the site escaped twice: the text its author typed, decoded once, and
    // never mark-up made of escaped brackets.
    void bodyTextIsDecodedOnce_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("shown");
        // The apostrophe was escaped to &#39; and then its ampersand was escaped again. One level
        // has to be undone before display, since the document below decodes only once.
        QTest::newRow("double-escaped apostrophe") << u"<p>It&amp;#39;s</p>"_s << u"It's"_s;
        QTest::newRow("double-escaped quotes and ampersand")
            << u"&amp;quot;Tom &amp;amp; Jerry&amp;quot;"_s << u"\"Tom & Jerry\""_s;
        QTest::newRow("double-escaped tag is text")
            << u"a &amp;lt;b&amp;gt;bold&amp;lt;/b&amp;gt;"_s << u"a <b>bold</b>"_s;
        QTest::newRow("literal less-than is text") << u"1 &lt;b&gt; 2"_s << u"1 <b> 2"_s;
        QTest::newRow("single escapes") << u"Tom &amp; Jerry&#8217;s &eacute;"_s << u"Tom & Jerry’s é"_s;
        // Without its semicolon &amp is not taken as an entity, so the reader sees those four
        // characters as typed.
        QTest::newRow("a bare ampersand") << u"AT&T &amp x"_s << u"AT&T &amp x"_s;
    }
    void bodyTextIsDecodedOnce()
    {
        QFETCH(QString, html);
        QFETCH(QString, shown);
        const std::vector<ReviewHtmlBlock> blocks = ReviewHtmlTreeBuilder::build(html);
        // A failed QCOMPARE returns from the test, so front() below is never called on an empty
        // vector. The cast gives both sides the same type, which QCOMPARE requires.
        QCOMPARE(blocks.size(), size_t(1));
        QTextDocument document;
        // Laying the html out as rich text decodes the remaining entities, which gives the text a
        // reader would see.
        document.setHtml(blocks.front().html);
        QCOMPARE(document.toPlainText(), shown);
        // Nothing the text holds became a mark.
        QVERIFY2(!blocks.front().html.contains(u"<b>"_s), qPrintable(blocks.front().html));
    }

    void nestedSpoilersFromMarkup()
    {
        const std::vector<ReviewHtmlBlock> blocks
            = ReviewHtmlRenderer::blocksOf(u"<p>a</p>[spoiler]b[spoiler=x]c[/spoiler]d[/spoiler]"_s);
        // The inner spoiler cuts the outer one's text, so "b" and "d" become separate paragraphs
        // around it. The value in [spoiler=x] isn't part of the shape.
        QCOMPARE(shape(blocks), u"p(a) | spoiler[p(b) | spoiler[p(c)] | p(d)]"_s);
    }

    // Literal spoiler elements in the site's HTML are bounded as well as converted mark-up.
    void spoilerDepthIsBounded_data()
    {
        QTest::addColumn<QString>("html");
        QTest::newRow("elements") << QString(u"<spoiler>"_s).repeated(40) + u"x"_s
                + QString(u"</spoiler>"_s).repeated(40);
        QTest::newRow("mark-up") << QString(u"[spoiler]"_s).repeated(10'000) + u"x"_s
                + QString(u"[/spoiler]"_s).repeated(10'000);
        QTest::newRow("unclosed mark-up") << QString(u"[spoiler]"_s).repeated(10'000);
        QTest::newRow("unclosed elements") << QString(u"<spoiler><b>"_s).repeated(10'000);
    }

    void spoilerDepthIsBounded()
    {
        QFETCH(QString, html);
        const std::vector<ReviewHtmlBlock> blocks = ReviewHtmlRenderer::blocksOf(html);
        QVERIFY(spoilerDepth(blocks) <= reviewSpoilerMaxDepth);
        // The unclosed rows hold nothing but tags and must still give a block, so keeping to the
        // bound by discarding the whole body would fail here.
        QVERIFY(!blocks.empty());
    }

    // Each paragraph, list item and quote is laid out in its own direction, found past its mark-up and
    // entities; one without a letter, and a spoiler, follow the window.
    void paragraphsTakeTheirOwnDirection_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("directions");
        QTest::newRow("Arabic, then English") << u"<p>مرحبا بالجميع</p><p>Hello everyone</p>"_s << u"rtl ltr"_s;
        // The first letter decides, not the majority: "V" makes the paragraph left to right
        // although the rest is Arabic.
        QTest::newRow("a Latin word opening an Arabic paragraph") << u"<p>Vertigo فيلم رائع</p>"_s << u"ltr"_s;
        // The tag names, the address and the entity name "laquo" are all Latin letters. Reading
        // any of them as text would wrongly give "ltr".
        QTest::newRow("mark-up and an entity before the first letter")
            << u"<p><b>&laquo;</b> <a href=\"https://x.example\">فيلم</a></p>"_s << u"rtl"_s;
        QTest::newRow("list items and a quote")
            << u"<ul><li>أول</li><li>second</li></ul><blockquote><p>اقتباس</p></blockquote>"_s << u"rtl ltr rtl"_s;
        QTest::newRow("digits and an emoji only") << u"<p>1958 🎬</p>"_s << u"window"_s;
        QTest::newRow("a spoiler follows the window, its paragraphs their own")
            << u"<p>a</p>[spoiler]<p>سر</p>[/spoiler]"_s << u"ltr window[rtl]"_s;
    }

    void paragraphsTakeTheirOwnDirection()
    {
        QFETCH(QString, html);
        QFETCH(QString, directions);
        // A lambda can't name itself, so it receives itself as its first argument. The return type
        // is written out because a recursive call can't use one that is still being deduced.
        const auto shown = [](const auto &self, const QVariantList &blocks) -> QString {
            QStringList words;
            for (const QVariant &block : blocks) {
                const QVariantMap map = block.toMap();
                // A missing key means the block follows the window and must be told apart from
                // false. Reading the value alone would turn both into "ltr".
                QString word = !map.contains(u"rightToLeft"_s) ? u"window"_s
                    : map.value(u"rightToLeft"_s).toBool()     ? u"rtl"_s
                                                               : u"ltr"_s;
                if (map.value(u"kind"_s) == u"spoiler"_s)
                    word += u'[' + self(self, map.value(u"children"_s).toList()) + u']';
                words.append(word);
            }
            return words.join(u' ');
        };
        const QVariantMap layout = ReviewHtmlRenderer::layoutOf(html, Qt::black, Qt::blue, 0);
        QCOMPARE(shown(shown, layout.value(u"blocks"_s).toList()), directions);
    }

    void layoutFollowsTheStyleMap()
    {
        // With 0 as the last argument the font size is 14. The second call passes 15 and gets 15,
        // and its body with a spoiler has a paragraph spacing of 4 instead of 8.
        const QVariantMap plain = ReviewHtmlRenderer::layoutOf(u"<p>a</p>"_s, Qt::black, Qt::blue, 0);
        QCOMPARE(plain.value(u"paragraphSpacing"_s).toDouble(), 8.0);
        QCOMPARE(plain.value(u"fontSize"_s).toDouble(), 14.0);
        QCOMPARE(plain.value(u"linkColor"_s).value<QColor>(), QColor(Qt::blue));
        const QVariantMap spoiled = ReviewHtmlRenderer::layoutOf(u"[spoiler]a[/spoiler]"_s, Qt::black, Qt::blue, 15);
        QCOMPARE(spoiled.value(u"paragraphSpacing"_s).toDouble(), 4.0);
        QCOMPARE(spoiled.value(u"fontSize"_s).toDouble(), 15.0);
    }

    // Ten thousand nested spoilers from another member draw as many levels as the bound leaves, each of which
    // can be opened, down to the text that stays as written (bench_review_deep_body measures their cost).
    void deepBodyOpensDownToItsDepthLimit()
    {
        // Declared before the view so that it is destroyed after it: the engine never outlives the
        // shell attached to it.
        KitShell shell;
        QQuickView view;
        installWidgetKit(*view.engine());
        shell.attachTo(view.engine());
        const QString html
            = QString(u"[spoiler]"_s).repeated(10'000) + u"deep"_s + QString(u"[/spoiler]"_s).repeated(10'000);
        // Initial properties are applied when the component is created, so they must be set before
        // setSource(), as must the kit and the shell.
        view.setInitialProperties({{u"html"_s, html}});
        view.setSource(QUrl(u"qrc:/qt/qml/Reelmonde/Widgets/review/render/LibraryReviewHtmlBody.qml"_s));
        QCOMPARE(view.status(), QQuickView::Ready);
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        view.resize(500, 900);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view, scaledMs(5000)));
        // A closed spoiler has no content items yet, so pass 1 finds one header, pass 2 finds two,
        // and so on. Setting expanded again on those already open changes nothing. The next pass
        // counts without waiting, so opening a spoiler must create its content at once.
        for (int level = 1; level <= reviewSpoilerMaxDepth; ++level) {
            const QList<QQuickItem *> headers = itemsNamed(view.rootObject(), u"spoilerHeader"_s);
            QCOMPARE(headers.size(), level);
            for (QQuickItem *header : headers)
                header->parentItem()->setProperty("expanded", true);
        }
        QTRY_VERIFY(!itemsNamed(view.rootObject(), u"reviewParagraph"_s).isEmpty());
        // Opening the last level adds no further header: the spoiler tags left over beyond the
        // bound are not drawn as spoilers.
        QCOMPARE(itemsNamed(view.rootObject(), u"spoilerHeader"_s).size(), reviewSpoilerMaxDepth);
    }

    // A body with a tracking picture, a style that names a picture and a link: drawn in a real window it
    // asks the local server for nothing, and clicking the link opens nothing.
    void bodyLoadsNothingAndLinksAreInert()
    {
        SiteDouble site;
        QVERIFY(site.listen());
        const QString origin = site.origin().toString();
        RecordingUrlOpener opener;
        opener.openableSchemes = {u"http"_s, u"https"_s};
        DesktopOpenTrap trap;
        // Watches the second way out: a link could go through the opener service or straight to
        // QDesktopServices, and both are checked at the end.
        QDesktopServices::setUrlHandler(u"http"_s, &trap, "open");
        QDesktopServices::setUrlHandler(u"https"_s, &trap, "open");
        // The handlers belong to the whole process while the trap is local. Declared after the
        // trap, the guard runs before it is destroyed, also when a failed check returns early.
        auto unsetHandlers = qScopeGuard([] {
            QDesktopServices::unsetUrlHandler(u"http"_s);
            QDesktopServices::unsetUrlHandler(u"https"_s);
        });

        KitShell shell;
        shell.services.setUrlOpener(&opener);
        QQuickView view;
        installWidgetKit(*view.engine());
        shell.attachTo(view.engine());
        // The adjacent literals join into one string before arg() runs, so it puts the server's
        // origin in place of every %1.
        const QString html = u"<p>Seen <img src=\"%1/pixel.png\" width=\"1\"> here.</p>"
                             u"<p style=\"background-image:url(%1/bg.png)\">Styled.</p>"
                             u"<p><a href=\"%1/link\">LINKLINKLINKLINKLINK</a></p>"
                             u"[spoiler]<img src=\"%1/hidden.png\">[/spoiler]"_s.arg(origin);
        view.setInitialProperties({{u"html"_s, html}});
        view.setSource(QUrl(u"qrc:/qt/qml/Reelmonde/Widgets/review/render/LibraryReviewHtmlBody.qml"_s));
        QCOMPARE(view.status(), QQuickView::Ready);
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        view.resize(500, 400);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view, scaledMs(5000)));

        // Open the spoiler too.
        const QList<QQuickItem *> headers = itemsNamed(view.rootObject(), u"spoilerHeader"_s);
        QCOMPARE(headers.size(), 1);
        QQuickItem *header = headers.constFirst();
        QTest::mouseClick(&view, Qt::LeftButton, {}, header->mapToScene(QPointF(20, 20)).toPoint());
        // Waits until the spoiler's content item exists. Otherwise the picture inside it might not
        // have had its chance to load before requests are counted.
        QTRY_VERIFY(
            itemsNamed(view.rootObject(), u"spoilerContent"_s).constFirst()->property("item").value<QObject *>());
        // Gives late fetches time to arrive, so a passing run spends the whole 1.5 seconds here.
        QVERIFY(!site.waitForRequests(1, 1500));

        QQuickItem *linkParagraph = nullptr;
        for (QQuickItem *item : itemsNamed(view.rootObject(), u"reviewParagraph"_s)) {
            if (item->property("text").toString().contains(u"LINKLINK"_s))
                linkParagraph = item;
        }
        QVERIFY(linkParagraph);
        QString target;
        // Proves that the point clicked below really lies on the link. Without this, a click that
        // missed would also leave the lists empty and the test would pass for the wrong reason. If
        // the call itself fails, the target stays empty and the comparison catches it.
        QMetaObject::invokeMethod(linkParagraph, "linkAt", Q_RETURN_ARG(QString, target), Q_ARG(qreal, 20),
                                  Q_ARG(qreal, linkParagraph->height() / 2));
        QCOMPARE(target, origin + u"/link"_s);
        QTest::mouseClick(&view, Qt::LeftButton, {},
                          linkParagraph->mapToScene(QPointF(20, linkParagraph->height() / 2)).toPoint());

        // Delivers whatever the click left queued, so that an opening or a request already under
        // way is seen by the checks.
        QCoreApplication::processEvents();
        QVERIFY(site.requests().isEmpty());
        QVERIFY(opener.calls.isEmpty());
        QVERIFY(trap.opened.isEmpty());
    }
};

REELMONDE_TEST_CASE(TestReviewHtmlRenderer)
#include "test_review_html_renderer.moc"
