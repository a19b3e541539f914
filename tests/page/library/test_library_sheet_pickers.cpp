/*
 * Drives the library page's filter sheet with clicks and key presses against a scripted site, and
 * checks both what a field shows and what the next library request carries. Each data row opens
 * the page on a browse query, opens the sheet, uses one picker, reads the field's text and then
 * applies. The rows share one window helper and its request log. That log is cleared before each
 * row, so exactly one request, the page's first load, stands in it until Apply is clicked.
 */
#include "library_page_window.h"
#include "support/test_case.h"

#include "support/fail_on_warnings.h"

#include <QtQml/qqmlextensionplugin.h>

// Statically linked QML plugins are left out of the program unless something refers to them, and
// the page's QML imports would then fail to load.
Q_IMPORT_QML_PLUGIN(Reelmonde_WidgetsPlugin)
Q_IMPORT_QML_PLUGIN(Reelmonde_Pages_LibraryPlugin)

using namespace Qt::StringLiterals;

namespace {

QJsonObject member(int id, const QString &username, const QString &displayName, int posts)
{
    return {
        {u"id"_s, id}, {u"username"_s, username}, {u"display_name"_s, displayName}, {u"authored_post_count"_s, posts}};
}

} // namespace

// The filter sheet's country picker and contributor sheet in the window: what the member types and taps,
// what the field then shows, and what Apply sends.
class TestLibrarySheetPickers : public QObject
{
    Q_OBJECT

    LibraryPageWindow _w;

    // Opens the page on `query` and its filter sheet.
    void openSheet(const QString &query)
    {
        // The parentheses make QML read the braces as an object and not as a block of statements:
        // {pais: "fr"} becomes initialBrowseQuery: ({pais: "fr"}). An empty query sets no
        // property.
        QVERIFY(_w.open(1200, false, query.isEmpty() ? QString() : u"initialBrowseQuery: (%1)"_s.arg(query)));
        _w.click(_w.item(u"libraryFilters"_s));
        QTRY_VERIFY(_w.item(u"filterApply"_s));
    }
    // The picker sheet over the filter sheet closes by its close button.
    void closeTopSheet()
    {
        // Two close buttons mean that the picker lies over the filter sheet, and the last one
        // found is taken as the picker's. Waiting for one to remain keeps a later click on Apply
        // from meeting the closing picker.
        QTRY_COMPARE(_w.items(u"sheetCloseButton"_s).size(), 2);
        _w.click(_w.items(u"sheetCloseButton"_s).constLast());
        QTRY_COMPARE(_w.items(u"sheetCloseButton"_s).size(), 1);
    }
    // Apply closes the sheet and loads page 1 again; the value of `key` in that request, "-" when absent.
    QString applyAndRead(const QString &key)
    {
        // Counted before the click, so the request made by Apply can be told from the one that
        // opened the page.
        const qsizetype before = _w.libraryRequests().size();
        _w.click(_w.item(u"filterApply"_s));
        // The QVERIFY macros return no value and cannot be used here. A failure comes back as
        // text, which the caller's QCOMPARE then prints beside the expected value.
        if (!waitFor([&] { return _w.libraryRequests().size() == before + 1; }, 5000))
            return u"no request"_s;
        if (!waitFor([&] { return !_w.item(u"filterApply"_s); }, 5000))
            return u"the sheet stayed"_s;
        const RecordedRequest request = _w.libraryRequests().constLast();
        // The dash keeps a parameter that was not sent apart from one sent with an empty value.
        return request.hasQueryKey(key) ? request.queryValue(key) : u"-"_s;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(_w.setUp()); }
    // The site double outlives a row, so its log must be emptied for the request counts to hold.
    // Membership is reset because contributorSheet() switches it on.
    void init()
    {
        failOnUnexpectedWarnings();
        _w.site.clearRequests();
        _w.setMember(false);
    }
    void cleanup() { _w.close(); }

    // Typed, offered first, replaced, removed or left: the field's text and the "pais" that Apply sends.
    void countryPicker_data()
    {
        QTest::addColumn<QString>("applied");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("fieldText");
        QTest::addColumn<QString>("sent");
        QTest::newRow("a name typed") << QString() << u"pick"_s << u"Spain"_s << u"🇪🇸 Spain"_s << u"es"_s;
        QTest::newRow("a code typed") << QString() << u"pick"_s << u"jp"_s << u"🇯🇵 Japan"_s << u"jp"_s;
        // Nothing is typed here, so the top row of the unfiltered list is taken. It must be France
        // because the query already holds fr.
        QTest::newRow("the applied country is offered first")
            << u"fr"_s << u"pick"_s << QString() << u"🇫🇷 France"_s << u"fr"_s;
        QTest::newRow("another country replaces it") << u"fr"_s << u"pick"_s << u"Italy"_s << u"🇮🇹 Italy"_s << u"it"_s;
        QTest::newRow("closed without a choice keeps it")
            << u"fr"_s << u"close"_s << QString() << u"🇫🇷 France"_s << u"fr"_s;
        QTest::newRow("removed") << u"fr"_s << u"remove"_s << QString() << QString() << u"-"_s;
    }
    void countryPicker()
    {
        QFETCH(QString, applied);
        QFETCH(QString, action);
        QFETCH(QString, typed);
        QFETCH(QString, fieldText);
        QFETCH(QString, sent);
        openSheet(applied.isEmpty() ? QString() : u"{pais: \"%1\"}"_s.arg(applied));
        QQuickItem *field = _w.item(u"filterCountry"_s);
        LibraryPageWindow::scrollIntoView(field);
        if (action == u"remove"_s) {
            _w.click(_w.item(u"filterCountryClear"_s));
        } else {
            _w.click(field);
            QTRY_VERIFY(_w.item(u"countryList"_s));
            QQuickItem *list = _w.item(u"countryList"_s);
            // Looks the row up afresh on each call, since filtering can replace the delegates.
            // itemAtIndex gives null while no delegate exists for the index, which the waits treat
            // as not ready.
            const auto firstRow = [list] {
                QQuickItem *row = nullptr;
                QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, row), Q_ARG(int, 0));
                return row && row->isVisible() ? row : nullptr;
            };
            QTRY_VERIFY(firstRow());
            // The click puts the focus in the search field; without it the keys would not reach
            // it.
            if (!typed.isEmpty()) {
                // Each key filters the list again.
                _w.click(_w.item(u"countrySearch"_s));
                for (const QChar key : typed)
                    QTest::keyClick(_w.window, key.toLatin1());
            }
            if (action == u"close"_s) {
                closeTopSheet();
            } else {
                // The top row is the one clicked, so a typed "jp" passes only if Japan is ranked
                // first.
                QTRY_VERIFY(firstRow() && list->property("count").toInt() >= 1);
                _w.click(firstRow());
                QTRY_VERIFY(!_w.item(u"countryList"_s));
            }
        }
        QTRY_COMPARE(field->property("text").toString(), fieldText);
        // Choosing, closing or removing must send nothing by itself: the single request is still
        // the one from opening the page.
        QCOMPARE(_w.libraryRequests().size(), 1);
        QCOMPARE(applyAndRead(u"pais"_s), sent);
    }

    // Only authors are offered, in the site's order; the chosen one labels the field and is sent.
    void contributorSheet_data()
    {
        // "chosen" is an index into the offered rows, not a user id, and -1 closes the sheet
        // without a choice. "before" and "after" are the field's text around that step.
        QTest::addColumn<QString>("applied");
        QTest::addColumn<int>("chosen");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("sent");
        QTest::newRow("the second author") << QString() << 1 << u"All"_s << u"Leo Ruiz (4)"_s << u"5"_s;
        // The display name of ana is a single space, which counts as none, so the label falls back
        // to the username.
        QTest::newRow("an author without a display name") << QString() << 0 << u"All"_s << u"ana (12)"_s << u"3"_s;
        QTest::newRow("closed without a choice") << QString() << -1 << u"All"_s << u"All"_s << u"-"_s;
        QTest::newRow("the query's contributor shows its digits until loaded")
            << u"5"_s << -1 << u"5"_s << u"Leo Ruiz (4)"_s << u"5"_s;
        QTest::newRow("a contributor not among the loaded stays digits")
            << u"99"_s << -1 << u"99"_s << u"99"_s << u"99"_s;
    }
    void contributorSheet()
    {
        QFETCH(QString, applied);
        QFETCH(int, chosen);
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(QString, sent);
        // Membership and the users answer are set before the page opens, so they are in place
        // whenever the page asks.
        _w.setMember(true);
        _w.site.route("GET", SiteDouble::apiPath(u"/users"),
                      ScriptedResponse::json(
                          200,
                          QJsonObject {{u"users"_s,
                                        QJsonArray {member(3, u"ana"_s, u" "_s, 12), member(4, u"eva"_s, u"Eva"_s, 0),
                                                    member(5, u"leo"_s, u"Leo Ruiz"_s, 4)}}}));
        openSheet(applied.isEmpty() ? QString() : u"{aportador: \"%1\"}"_s.arg(applied));
        QQuickItem *field = _w.item(u"filterContributor"_s);
        LibraryPageWindow::scrollIntoView(field);
        QCOMPARE(field->property("text").toString(), before);
        _w.click(field);
        // Three users are answered but eva has no posts. The double sends her in spite of
        // authors_only, so two rows show that the page leaves her out itself.
        QTRY_COMPARE(_w.items(u"libraryPickRow"_s).size(), 2);
        QStringList titles;
        QStringList subtitles;
        for (QQuickItem *row : _w.items(u"libraryPickRow"_s)) {
            titles.append(row->property("title").toString());
            subtitles.append(row->property("subtitle").toString());
        }
        QCOMPARE(titles, (QStringList {u"ana (12)"_s, u"Leo Ruiz (4)"_s}));
        QCOMPARE(subtitles, (QStringList {u"ana"_s, u"leo"_s}));
        const QList<RecordedRequest> asked = _w.site.requestsTo(SiteDouble::apiPath(u"/users"));
        QCOMPARE(asked.size(), 1);
        const QList<std::pair<QString, QString>> expected {{u"page"_s, u"1"_s},
                                                           {u"per_page"_s, u"128"_s},
                                                           {u"orderby"_s, u"authored_post_count"_s},
                                                           {u"order"_s, u"DESC"_s},
                                                           {u"authors_only"_s, u"1"_s}};
        for (const auto &[key, value] : expected)
            QCOMPARE(asked.constFirst().queryValue(key), value);
        if (chosen >= 0)
            _w.click(_w.items(u"libraryPickRow"_s).at(chosen));
        else
            closeTopSheet();
        QTRY_VERIFY(_w.items(u"libraryPickRow"_s).isEmpty());
        QTRY_COMPARE(field->property("text").toString(), after);
        QCOMPARE(_w.libraryRequests().size(), 1);
        QCOMPARE(applyAndRead(u"aportador"_s), sent);
    }
};

REELMONDE_TEST_CASE(TestLibrarySheetPickers)
#include "test_library_sheet_pickers.moc"
