/*
 * Checks the rules behind the credits, videos and pictures of an entry: which records are kept,
 * how they are grouped and sorted, and which texts, sizes and URLs come out. Table rows hold JSON
 * text that json() and records() parse for the function under test, and names() reduces a
 * resulting list to one field, so a single comparison covers both content and order. The language
 * catalogue is state shared by the whole run: English is loaded before the first test, and the
 * slot that switches the language puts English back.
 */
#include "generated/s.h"
#include "support/test_case.h"
#include "utils/library_entry_gallery.h"
#include "utils/library_entry_image_urls.h"
#include "utils/library_entry_people.h"
#include "utils/library_entry_videos.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// JSON written with single quotes, which keeps the tables readable.
QJsonValue json(QByteArray text)
{
    // The text is taken by value because replace() edits it in place. It changes every single
    // quote, so names in the tables can't contain an apostrophe.
    text.replace('\'', '"');
    // The wrapping object lets a row hold any JSON kind, not just an object or array. Unparsable
    // text gives Undefined, which toArray() and toObject() turn into something empty, so a typo in
    // a row looks like missing data.
    return QJsonDocument::fromJson("{\"v\":" + text + "}").object().value(u"v");
}

QList<QJsonObject> records(const QByteArray &text)
{
    QList<QJsonObject> list;
    // An element that is no object becomes an empty object and keeps its place, so the list is as
    // long as the array.
    for (const QJsonValue &value : json(text).toArray())
        list.append(value.toObject());
    return list;
}

// The field is returned exactly as the record holds it, blanks included; a missing or non-text
// field shows up as an empty string instead of being skipped. The key can be changed so that
// posters, which have no name, are compared by their URL.
QStringList names(const QList<QJsonObject> &people, QStringView key = u"name")
{
    QStringList list;
    for (const QJsonObject &person : people)
        list.append(person.value(key).toString());
    return list;
}

// This is the TMDB host itself because the thumbnail rows depend on whether a URL's host equals
// the origin.
const QUrl imageOrigin(u"https://image.tmdb.org"_s);
const QUrl localImageOrigin(u"http://127.0.0.1:4567"_s);
// The origins go by position: YouTube thumbnails, Vimeo thumbnails, then the YouTube watch page,
// as the videoCardTexts rows show.
const VideoOrigins videoOrigins {QUrl(u"https://img.youtube.com"_s), QUrl(u"https://vumbnail.com"_s),
                                 QUrl(u"https://www.youtube.com"_s)};

// The catalogue is asked at the time of the call, so groupEntryVideos gets labels in the language
// the current row has loaded. A catalogue must have been loaded by then.
QString catalogueLabel(const QString &key)
{
    return S::current()->lookup(key);
}

} // namespace

// The rules of the entry page's three tab panes as tables: the credits, the videos and the pictures.
class TestLibraryEntryTabRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this slot before the others, and if it fails none of the tests run.
    void initTestCase() { QVERIFY(S::load(u"en"_s)); }

    void remainingCrewFromAll_data()
    {
        QTest::addColumn<QByteArray>("all");
        QTest::addColumn<QStringList>("kept");
        // The credit type is trimmed and compared without letter case, so " Cast " removes A even
        // though a job is given. Only C has both a name and a crew credit.
        QTest::newRow("blank names and acting credits in any letter case are left out")
            << QByteArray("[{'name':' '},{'name':'A','credit_type':' Cast ','job':'Stunts'},"
                          "{'name':'B','credit_type':'cast'},{'name':'C','job':'Editor'}]")
            << QStringList {u"C"_s};
        // The job is trimmed, so " Screenplay " still counts as a key role, but its letter case
        // matters: "director" is not "Director", and d stays among the remaining crew.
        QTest::newRow("key-role jobs match letter case exactly")
            << QByteArray("[{'name':'D','job':'Director'},{'name':'d','job':'director'},"
                          "{'name':'W','job':' Screenplay '},{'name':'M','job':'Original Music Composer'},"
                          "{'name':'P','job':'Director of Photography'},{'name':'X','job':'Writer'}]")
            << QStringList {u"d"_s};
        // With an id, the person is the id and the name plays no part: E2 has id 7 and, once
        // trimmed, the job Editor, so it repeats the first record. The Producer credit has another
        // job and is kept, which gives E twice.
        QTest::newRow("same person and job once, two jobs twice")
            << QByteArray("[{'name':'E','tmdb_person_id':7,'job':'Editor'},{'name':'E2','tmdb_person_id':7,"
                          "'job':'Editor '},{'name':'E','tmdb_person_id':7,'job':'Producer'}]")
            << QStringList {u"E"_s, u"E"_s};
        // An id of 0 counts as no id. All three records are then compared by name without letter
        // case and by job, and the first one is kept.
        QTest::newRow("without a TMDB id, names differing in letter case are one person")
            << QByteArray("[{'name':'Ana Ruiz','job':'Editor'},{'name':'ana ruiz','job':'Editor'},"
                          "{'name':'Ana Ruiz','tmdb_person_id':0,'job':'Editor'}]")
            << QStringList {u"Ana Ruiz"_s};
        QTest::newRow("a TMDB id as a text is the same person as the number")
            << QByteArray("[{'name':'F','tmdb_person_id':'12','job':'Editor'},"
                          "{'name':'G','tmdb_person_id':12,'job':'Editor'}]")
            << QStringList {u"F"_s};
    }
    void remainingCrewFromAll()
    {
        QFETCH(QByteArray, all);
        QFETCH(QStringList, kept);
        // The leading :: is needed: the slot has the same name as the function, and inside the
        // class the plain name would find the slot.
        QCOMPARE(names(::remainingCrewFromAll(records(all))), kept);
    }

    void peopleListsToleratesWrongKinds()
    {
        const QJsonObject people = json("{'groups':{'cast':[1,'x',{'name':'A'},null,{'name':' '}],"
                                        "'music':'none'},'all':{'name':'B'}}")
                                       .toObject();
        // Of the five cast elements only the two objects are kept, and the one with a blank name
        // is among them. Dropping it is the work of namedPeople, checked on the next line.
        QCOMPARE(entryPeopleList(people, u"cast").size(), 2);
        QCOMPARE(names(namedPeople(entryPeopleList(people, u"cast"))), QStringList {u"A"_s});
        QVERIFY(entryPeopleList(people, u"music").isEmpty());
        // The "all" of this JSON is a single object and not a list, so person B must not come out
        // when no group is named.
        QVERIFY(entryPeopleList(people, {}).isEmpty());
        // Here "groups" itself is of the wrong kind, an array where an object keyed by group is
        // expected.
        QVERIFY(entryPeopleList(json("{'groups':[1]}").toObject(), u"cast").isEmpty());
    }

    // Two different ids are in play: tmdb_person_id goes into the stable key, while person_id is
    // what entryPersonId returns, with 0 for none.
    void personTexts_data()
    {
        QTest::addColumn<QByteArray>("person");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("jobLine");
        QTest::addColumn<qint64>("personId");
        // The fraction of the TMDB id is cut off and not rounded: 42.7 gives id_42, not id_43.
        QTest::newRow("TMDB id, job and department")
            << QByteArray("{'name':'A','tmdb_person_id':42.7,'job':' Editor ','department':'Editing','person_id':9}")
            << u"id_42"_s << u"Editor · Editing"_s << qint64(9);
        // Without a TMDB id the key is n_ plus the trimmed name in lower case, accented letters
        // included. The person id may also be a text holding a number.
        QTest::newRow("department equal to the job is not repeated")
            << QByteArray("{'name':' Bé ','job':'Sound','department':'Sound','person_id':'15'}") << u"n_bé"_s
            << u"Sound"_s << qint64(15);
        // A TMDB id of 0 counts as missing, so the key falls back to the name; otherwise all such
        // people would share id_0.
        QTest::newRow("department alone")
            << QByteArray("{'name':'C','tmdb_person_id':0,'department':'Art'}") << u"n_c"_s << u"Art"_s << qint64(0);
        QTest::newRow("neither") << QByteArray("{'name':'D','person_id':null}") << u"n_d"_s << u""_s << qint64(0);
        QTest::newRow("a person id of the wrong kind is none")
            << QByteArray("{'name':'E','person_id':[3]}") << u"n_e"_s << u""_s << qint64(0);
    }
    void personTexts()
    {
        QFETCH(QByteArray, person);
        QFETCH(QString, key);
        QFETCH(QString, jobLine);
        QFETCH(qint64, personId);
        const QJsonObject record = json(person).toObject();
        QCOMPARE(personStableKey(record), key);
        QCOMPARE(crewJobSubtitleLine(record), jobLine);
        QCOMPARE(entryPersonId(record), personId);
    }

    // The width is the larger of 84 per person and the title's minimum. Five people need 5 × 84 =
    // 420. A title of 110 needs 110 + 16 = 126, which beats one person's 84, while a title of 60
    // needs only 76. An empty title needs 92, which two people exceed with 168.
    void roleGroupCardWidth_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("titleEmpty");
        QTest::addColumn<qreal>("titleWidth");
        QTest::addColumn<qreal>("width");
        QTest::newRow("five people") << 5 << false << 60.0 << 420.0;
        QTest::newRow("one person") << 1 << false << 60.0 << 84.0;
        QTest::newRow("one person under a wide title") << 1 << false << 110.0 << 126.0;
        QTest::newRow("an empty title needs 92") << 1 << true << 0.0 << 92.0;
        QTest::newRow("two people beat an empty title") << 2 << true << 0.0 << 168.0;
    }
    void roleGroupCardWidth()
    {
        QFETCH(int, count);
        QFETCH(bool, titleEmpty);
        QFETCH(qreal, titleWidth);
        QFETCH(qreal, width);
        QCOMPARE(keyCrewRoleGroupCardWidth(count, keyCrewRoleTitleMinOuterWidth(titleEmpty, titleWidth)), width);
    }

    // The lists are tried in the order items, all, trailers, and the first one with a usable
    // record is taken whole; lists are not merged.
    void videoRecordsChooseTheFirstNonEmptyList_data()
    {
        QTest::addColumn<QByteArray>("videos");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("items") << QByteArray("{'items':[{'name':'i'}],'all':[{'name':'a'}]}") << QStringList {u"i"_s};
        QTest::newRow("empty items: all")
            << QByteArray("{'items':[],'all':[{'name':'a'}],'trailers':[{'name':'t'}]}") << QStringList {u"a"_s};
        // What counts is the number of objects, not of elements: items has two elements here but
        // no object, so it is passed over like an empty list.
        QTest::newRow("items without maps: all")
            << QByteArray("{'items':[1,'x'],'all':[{'name':'a'}]}") << QStringList {u"a"_s};
        QTest::newRow("both empty: trailers")
            << QByteArray("{'items':[],'all':null,'trailers':[{'name':'t'}]}") << QStringList {u"t"_s};
        QTest::newRow("none") << QByteArray("{'items':{},'all':'x'}") << QStringList();
    }
    void videoRecordsChooseTheFirstNonEmptyList()
    {
        QFETCH(QByteArray, videos);
        QFETCH(QStringList, shown);
        QCOMPARE(names(entryVideoRecords(json(videos).toObject())), shown);
    }

    // Rows and their order for an interface language: each row as "title: name, name".
    void videoGroupsAndOrder_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QByteArray>("videos");
        QTest::addColumn<QStringList>("rows");

        // The input is in none of the expected orders, and languages and countries come in mixed
        // letter case. Only "en a" is official, and "none" has no language.
        const QByteArray mixedTrailers = "[{'name':'it','video_type':'Trailer','iso_639_1':'it'},"
                                         "{'name':'en b','video_type':'Trailer','iso_639_1':'EN'},"
                                         "{'name':'es mx','video_type':'Trailer','iso_639_1':'es','iso_3166_1':'mx'},"
                                         "{'name':'none','video_type':'Trailer'},"
                                         "{'name':'en a','video_type':'Trailer','iso_639_1':'en','official':true},"
                                         "{'name':'es es','video_type':'Trailer','iso_639_1':'es','iso_3166_1':'es'}]";
        // Both Spanish videos come before the English ones, and es_ES puts the one from Spain
        // ahead of the one from Mexico. Within English the official "en a" leads.
        QTest::newRow("Spanish interface: Spanish (own country first), English, then the rest")
            << u"es"_s << u"es_ES"_s << mixedTrailers << QStringList {u"Tráileres:|es es,es mx,en a,en b,it,none"_s};
        QTest::newRow("English interface: English first, the rest by official flag and name")
            << u"en"_s << u"en_US"_s << mixedTrailers << QStringList {u"Trailers:|en a,en b,es es,es mx,it,none"_s};
        QTest::newRow("a group without the interface language puts English first")
            << u"es"_s << u"es_ES"_s
            << QByteArray("[{'name':'it','video_type':'Teaser','iso_639_1':'it'},"
                          "{'name':'en','video_type':'Teaser','iso_639_1':'en'}]")
            << QStringList {u"Teasers / avances:|en,it"_s};
        // The number 1 and the text "true" don't count as official, so only d moves ahead and b
        // and c follow by name. Videos without a type share the "Other videos" row.
        QTest::newRow("official only for JSON true")
            << u"en"_s << u"en"_s
            << QByteArray("[{'name':'b','official':1},{'name':'c','official':'true'},{'name':'d','official':true}]")
            << QStringList {u"Other videos:|d,b,c"_s};
        // "trailer" and "Trailer" get the same label but stay separate rows, y before v as in the
        // input. Types outside the known ones are labelled with their own text and sorted without
        // letter case, hence alpha, Other videos, Zeta; a plain character comparison would put
        // alpha last.
        QTest::newRow("types differing in letter case are two rows; known types by rank, others by label")
            << u"en"_s << u"en"_s
            << QByteArray("[{'name':'x','video_type':'Zeta'},{'name':'y','video_type':'trailer'},"
                          "{'name':'z'},{'name':'w','video_type':'Featurette'},{'name':'v','video_type':'Trailer'},"
                          "{'name':'u','video_type':'alpha'},{'name':'t','video_type':'Clip'}]")
            << QStringList {u"Trailers:|y"_s, u"Trailers:|v"_s,     u"Scenes:|t"_s, u"Featurettes:|w"_s,
                            u"alpha:|u"_s,    u"Other videos:|z"_s, u"Zeta:|x"_s};
        // With the locale "es" there is no own country to prefer, so the Mexican video gets no
        // advantage or penalty, and the name puts a before b.
        QTest::newRow("without a country every own-language video ties on country")
            << u"es"_s << u"es"_s
            << QByteArray("[{'name':'b','iso_639_1':'es','iso_3166_1':'MX'},{'name':'a','iso_639_1':'es'}]")
            << QStringList {u"Otros vídeos:|a,b"_s};
    }
    void videoGroupsAndOrder()
    {
        QFETCH(QString, language);
        QFETCH(QString, locale);
        QFETCH(QByteArray, videos);
        QFETCH(QStringList, rows);
        QVERIFY(S::load(language));
        // The guard runs however the slot ends, also when QCOMPARE returns early on a failure;
        // otherwise the next tests would start with this row's language. It needs a name: an
        // unnamed temporary would be destroyed, and run, at once.
        const auto restore = qScopeGuard([] { S::load(u"en"_s); });
        QStringList shown;
        // Each group becomes one text, its label and then its names after ":|", so one comparison
        // covers the order of the groups as well as that of the videos in them.
        for (const VideoTypeGroup &group :
             groupEntryVideos(records(videos), VideoInterfaceLocale::fromLocaleName(locale), catalogueLabel))
            shown.append(group.label + u":|"_s + names(group.videos).join(u','));
        QCOMPARE(shown, rows);
    }

    void videoCardTexts_data()
    {
        QTest::addColumn<QByteArray>("video");
        QTest::addColumn<QString>("thumbnail");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("detailLine");
        // The key is trimmed before it goes into both URLs. The detail line joins type, language
        // with country in capitals, and the official mark, leaving out whatever is missing.
        QTest::newRow("YouTube key") << QByteArray(
            "{'site':'YouTube','video_key':' abc ','video_type':'Trailer','iso_639_1':'en',"
            "'iso_3166_1':'us','official':true}")
                                     << u"https://img.youtube.com/vi/abc/hqdefault.jpg"_s
                                     << u"https://www.youtube.com/watch?v=abc"_s << u"Trailer · EN-US · Official"_s;
        // The site name is compared without letter case. The video's own URL, trimmed, is opened
        // in preference to one built from the key, while the thumbnail still comes from the key.
        QTest::newRow("Vimeo key with its own URL")
            << QByteArray("{'site':'vimeo','video_key':'123','url':' https://vimeo.com/123 ','iso_639_1':'es'}")
            << u"https://vumbnail.com/123.jpg"_s << u"https://vimeo.com/123"_s << u"ES"_s;
        QTest::newRow("another site: no thumbnail, the key still opens on YouTube")
            << QByteArray("{'site':'Dailymotion','video_key':'x9'}") << u""_s << u"https://www.youtube.com/watch?v=x9"_s
            << u""_s;
        QTest::newRow("neither URL nor key") << QByteArray("{'site':'YouTube','name':'n'}") << u""_s << u""_s << u""_s;
        // The key is percent-encoded in both URLs. Left as it is, "&" would end the v parameter
        // after "a", and "/" would split the thumbnail path into one more segment.
        QTest::newRow("a key with delimiters stays one value")
            << QByteArray("{'site':'youtube','video_key':'a&b/c'}")
            << u"https://img.youtube.com/vi/a%26b%2Fc/hqdefault.jpg"_s << u"https://www.youtube.com/watch?v=a%26b%2Fc"_s
            << u""_s;
    }
    void videoCardTexts()
    {
        QFETCH(QByteArray, video);
        QFETCH(QString, thumbnail);
        QFETCH(QString, target);
        QFETCH(QString, detailLine);
        const QJsonObject record = json(video).toObject();
        QCOMPARE(videoThumbnailUrl(record, videoOrigins), thumbnail);
        QCOMPARE(videoOpenTarget(record, videoOrigins), target);
        QCOMPARE(videoDetailLine(record, u"Official"_s), detailLine);
    }

    // In these rows a target opens only with the scheme http or https and a host. Blank text is
    // reported as Missing and not as Invalid, so the two cases can be told apart.
    void videoTargetCheck_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("check");
        const int openable = int(VideoTargetCheck::Openable);
        const int invalid = int(VideoTargetCheck::Invalid);
        QTest::newRow("https") << u"https://vimeo.com/1"_s << openable;
        QTest::newRow("http in capitals") << u"HTTP://example.org/v"_s << openable;
        QTest::newRow("blank") << u"  "_s << int(VideoTargetCheck::Missing);
        QTest::newRow("file URL") << u"file:///etc/passwd"_s << invalid;
        QTest::newRow("script") << u"javascript:alert(1)"_s << invalid;
        QTest::newRow("a system handler") << u"ms-msdt:/id"_s << invalid;
        // Without a scheme the whole text parses as a relative path, so it is refused even though
        // it looks like a web address; no https is added.
        QTest::newRow("no scheme") << u"www.youtube.com/watch?v=1"_s << invalid;
        QTest::newRow("no host") << u"https://"_s << invalid;
        // The host contains a space and the port is above 65535, the highest there is.
        QTest::newRow("unparsable") << u"http://exa mple.org:99999"_s << invalid;
    }
    void videoTargetCheck()
    {
        QFETCH(QString, target);
        QFETCH(int, check);
        QCOMPARE(int(checkVideoTarget(target)), check);
    }

    // From 650 up the card takes 30 % of the window, kept between 300 and 430; below that it takes
    // 84 %, kept between 250 and 340. So 1600 gives 480, cut to 430, and 650 gives 195, raised to
    // 300. One step lower, 649 gives about 545, cut to 340, while 350 gives 294 and stays.
    void videoCardWidths_data()
    {
        QTest::addColumn<qreal>("window");
        QTest::addColumn<qreal>("width");
        QTest::newRow("1000: 30 %") << 1000.0 << 300.0;
        QTest::newRow("1200: 30 %") << 1200.0 << 360.0;
        QTest::newRow("1600: capped") << 1600.0 << 430.0;
        QTest::newRow("650: at least 300") << 650.0 << 300.0;
        QTest::newRow("649: 84 % capped") << 649.0 << 340.0;
        QTest::newRow("500: 84 % capped") << 500.0 << 340.0;
        QTest::newRow("350: 84 %") << 350.0 << 294.0;
        QTest::newRow("200: at least 250") << 200.0 << 250.0;
    }
    void videoCardWidths()
    {
        QFETCH(qreal, window);
        QFETCH(qreal, width);
        QCOMPARE(videoCardWidth(window), width);
        // The height follows from the card width: 320 at 16:9 is 180 high, and a fixed 46 is
        // added. It doesn't depend on the row.
        QCOMPARE(videoRowHeight(320), 180.0 + 46);
    }

    // The size column reaches only the thumbnail function. The full URL ignores it and uses w780
    // when it is built from a file path.
    void imageUrls_data()
    {
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<QString>("size");
        QTest::addColumn<QString>("full");
        QTest::addColumn<QString>("thumb");
        QTest::newRow("file path without a slash")
            << QByteArray("{'tmdb_file_path':' abc.jpg '}") << u"w342"_s << u"https://image.tmdb.org/t/p/w780/abc.jpg"_s
            << u"https://image.tmdb.org/t/p/w342/abc.jpg"_s;
        QTest::newRow("file path of a logo")
            << QByteArray("{'tmdb_file_path':'/l.png'}") << u"w185"_s << u"https://image.tmdb.org/t/p/w780/l.png"_s
            << u"https://image.tmdb.org/t/p/w185/l.png"_s;
        // The direct URL beats the file path for both results. The full image keeps w500 as given,
        // and only the thumbnail has that segment replaced by w342.
        QTest::newRow("TMDB image URL downscaled")
            << QByteArray("{'image_url':'https://image.tmdb.org/t/p/w500/x.jpg','tmdb_file_path':'/y.jpg'}")
            << u"w342"_s << u"https://image.tmdb.org/t/p/w500/x.jpg"_s << u"https://image.tmdb.org/t/p/w342/x.jpg"_s;
        QTest::newRow("TMDB URL among the logos")
            << QByteArray("{'tmdb_url':'https://image.tmdb.org/t/p/w500/x.png'}") << u"w185"_s
            << u"https://image.tmdb.org/t/p/w500/x.png"_s << u"https://image.tmdb.org/t/p/w185/x.png"_s;
        QTest::newRow("only the first size segment changes")
            << QByteArray("{'image_url':'https://image.tmdb.org/t/p/w500/t/p/w92/x.jpg'}") << u"w342"_s
            << u"https://image.tmdb.org/t/p/w500/t/p/w92/x.jpg"_s << u"https://image.tmdb.org/t/p/w342/t/p/w92/x.jpg"_s;
        // "original" has no digits after a w, so there is no size to replace, and the thumbnail is
        // the full image even on the TMDB host.
        QTest::newRow("a size that is not w and digits stays")
            << QByteArray("{'image_url':'https://image.tmdb.org/t/p/original/x.jpg'}") << u"w342"_s
            << u"https://image.tmdb.org/t/p/original/x.jpg"_s << u"https://image.tmdb.org/t/p/original/x.jpg"_s;
        QTest::newRow("another host stays")
            << QByteArray("{'image_url':'https://cdn.example.org/t/p/w500/x.jpg'}") << u"w342"_s
            << u"https://cdn.example.org/t/p/w500/x.jpg"_s << u"https://cdn.example.org/t/p/w500/x.jpg"_s;
        // The local copy is deliberately given a TMDB address with a w500 segment: it still isn't
        // downscaled, so the exemption comes from the field and not from the host.
        QTest::newRow("local copy unchanged for both")
            << QByteArray("{'local_url':' https://image.tmdb.org/t/p/w500/l.jpg ','image_url':'https://a/b.jpg'}")
            << u"w342"_s << u"https://image.tmdb.org/t/p/w500/l.jpg"_s << u"https://image.tmdb.org/t/p/w500/l.jpg"_s;
        QTest::newRow("no URL at all") << QByteArray("{'iso_639_1':'en','tmdb_file_path':null}") << u"w342"_s << u""_s
                                       << u""_s;
    }
    void imageUrls()
    {
        QFETCH(QByteArray, record);
        QFETCH(QString, size);
        QFETCH(QString, full);
        QFETCH(QString, thumb);
        const QJsonObject image = json(record).toObject();
        QCOMPARE(galleryImageUrl(image, imageOrigin), full);
        QCOMPARE(galleryThumbImageUrl(image, imageOrigin, size), thumb);
    }

    void downscalingOnALoopbackImageService()
    {
        // The image service's host is the configured one, port included.
        QCOMPARE(downscaleTmdbImageUrl(u"http://127.0.0.1:4567/t/p/w780/a.png"_s, u"w185"_s, localImageOrigin),
                 u"http://127.0.0.1:4567/t/p/w185/a.png"_s);
        // The host is the same but the port differs from the origin's 4567, so the URL belongs to
        // another service and keeps its w780.
        QCOMPARE(downscaleTmdbImageUrl(u"http://127.0.0.1:9999/t/p/w780/a.png"_s, u"w185"_s, localImageOrigin),
                 u"http://127.0.0.1:9999/t/p/w780/a.png"_s);
        QCOMPARE(downscaleTmdbImageUrl(u"  "_s, u"w185"_s, localImageOrigin), QString());
    }

    // The width is logical size times pixel ratio, rounded and kept between 64 and 720. A backdrop
    // at ratio 5 gives 176 × 5 = 880, cut to 720; 20 × 1 is raised to 64; 100.25 × 2 = 200.5
    // becomes 201.
    void memCacheWidths_data()
    {
        QTest::addColumn<qreal>("logical");
        QTest::addColumn<qreal>("ratio");
        QTest::addColumn<int>("pixels");
        QTest::newRow("posters at 2") << 100.0 << 2.0 << 200;
        QTest::newRow("backdrops at 2") << 110 * 1.6 << 2.0 << 352;
        QTest::newRow("logos at 2") << 80 * 1.6 << 2.0 << 256;
        QTest::newRow("posters at 5") << 100.0 << 5.0 << 500;
        QTest::newRow("backdrops at 5: capped") << 110 * 1.6 << 5.0 << 720;
        QTest::newRow("too small: 64") << 20.0 << 1.0 << 64;
        QTest::newRow("half rounds up") << 100.25 << 2.0 << 201;
    }
    void memCacheWidths()
    {
        QFETCH(qreal, logical);
        QFETCH(qreal, ratio);
        QFETCH(int, pixels);
        QCOMPARE(posterMemCacheWidth(logical, ratio), pixels);
    }

    void posterOrder_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QByteArray>("posters");
        QTest::addColumn<QStringList>("order");
        // Seven records go in and six come out, as the one without a URL is dropped despite its
        // language and sort order. The sort order may be a number, a text or missing; a missing
        // one sorts like 0.
        const QByteArray posters = "[{'image_url':'https://p/none','sort_order':0},"
                                   "{'image_url':'https://p/en2','iso_639_1':'en','sort_order':2},"
                                   "{'image_url':'https://p/fr-b','iso_639_1':'FR','sort_order':'1'},"
                                   "{'image_url':'https://p/fr-a','iso_639_1':' fr ','sort_order':1},"
                                   "{'image_url':'https://p/de0','iso_639_1':'de'},"
                                   "{'iso_639_1':'fr','sort_order':0},"
                                   "{'image_url':'https://p/fr0','iso_639_1':'fr','sort_order':0.9}]";
        // The language group decides first, so "none" comes last although its sort order is 0. The
        // text '1' equals the number 1, so fr-a and fr-b tie and the URL decides. The 0.9 must not
        // be rounded to 1: fr0 would then tie with them and land behind, since "-" sorts before
        // "0".
        QTest::newRow("French: own language, then others, then none; by sort order, then URL")
            << u"fr"_s << posters << QStringList {u"https://p/fr0"_s, u"https://p/fr-a"_s, u"https://p/fr-b"_s,
                                                  u"https://p/de0"_s, u"https://p/en2"_s,  u"https://p/none"_s};
        // The languages that are not the interface's form one group, ordered by sort order across
        // languages: de0 and the three French ones follow each other by number, then URL.
        QTest::newRow("English") << u"en"_s << posters
                                 << QStringList {u"https://p/en2"_s,  u"https://p/de0"_s,  u"https://p/fr0"_s,
                                                 u"https://p/fr-a"_s, u"https://p/fr-b"_s, u"https://p/none"_s};
    }
    void posterOrder()
    {
        QFETCH(QString, language);
        QFETCH(QByteArray, posters);
        QFETCH(QStringList, order);
        QCOMPARE(names(sortedLibraryPosterGallery(records(posters), language, imageOrigin), u"image_url"), order);
    }

    void galleryList()
    {
        const QList<QJsonObject> posters
            = records("[{'image_url':'https://p/poster.jpg'},{'image_url':' https://p/b '}]");
        const QList<QJsonObject> backdrops
            = records("[{'image_url':'https://p/B'},{'image_url':'https://p/b'},{},{'tmdb_file_path':'k.jpg'}]");
        const QList<QJsonObject> logos
            = records("[{'local_url':'https://p/poster.jpg'},{'image_url':'https://p/logo'}]");
        // The result doesn't follow the argument order: the entry's poster comes first, then the
        // other posters, the backdrops and the logos. Three arguments have the same type, so
        // swapping two of them compiles and only changes the order.
        const QStringList urls
            = libraryEntryFlatGalleryUrls(backdrops, u" https://p/poster.jpg "_s, logos, posters, imageOrigin);
        // The poster once and first; letter case tells URLs apart; empty ones dropped.
        QCOMPARE(urls,
                 (QStringList {u"https://p/poster.jpg"_s, u"https://p/b"_s, u"https://p/B"_s,
                               u"https://image.tmdb.org/t/p/w780/k.jpg"_s, u"https://p/logo"_s}));
        QCOMPARE(galleryStartIndex(urls, u" HTTPS://P/B "_s), 1);
        QCOMPARE(galleryStartIndex(urls, u"https://p/B"_s), 1);
        QCOMPARE(galleryStartIndex(urls, u"https://p/logo"_s), 4);
        // A URL that isn't in the list gives 0, the first picture, so the result alone doesn't
        // tell whether the URL was found.
        QCOMPARE(galleryStartIndex(urls, u"https://elsewhere"_s), 0);
        // A blank poster adds no entry, so without any pictures the list is empty instead of
        // holding one empty URL.
        QVERIFY(libraryEntryFlatGalleryUrls({}, u" "_s, {}, {}, imageOrigin).isEmpty());
    }
};

REELMONDE_GUILESS_TEST_CASE(TestLibraryEntryTabRules)
#include "test_library_entry_tab_rules.moc"
