/*
 * Checks value helpers that need no window or network: character counting and limiting, paragraph
 * marks, direction isolates and the date picker's state. The text checks are table-driven, and
 * each row goes through one or more direct calls with the result compared. The date picker is
 * stateful, so its tests set the mode and the first and last dates before opening it, then tap
 * days and read back the view and the selection. Months are counted from zero in the picker's view
 * but from one in QDate.
 */
#include "support/test_case.h"
#include "widget/kit/dialog/date_picker_state.h"
#include "widget/kit/field/reelmonde_character_limit.h"
#include "widget/kit/text/paragraph_direction.h"
#include "widget/kit/text/text_direction.h"

#include <QtTest>

using namespace Qt::StringLiterals;

// The kit's field helpers: a length counted in user-perceived characters, the date picker's range, and
// the direction mark a right-to-left window puts in front of a paragraph that starts with a Latin word, and the
// isolates a site value gets inside a composed text.
class TestKitFields : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The count follows neither UTF-16 units nor code points. The accented e is two code points,
    // the flag is two code points in four units, and the family is three emoji and two joiners in
    // eight units, yet each counts as one. A line break counts like any other character.
    void userPerceivedCharacters_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("count");
        QTest::newRow("empty") << QString() << 0;
        QTest::newRow("plain") << u"abc"_s << 3;
        QTest::newRow("e with a combining accent") << u"e\u0301"_s << 1;
        QTest::newRow("flag: two regional indicators") << u"🇪🇸"_s << 1;
        QTest::newRow("family joined by zero-width joiners") << u"👨‍👩‍👧"_s << 1;
        QTest::newRow("line break") << u"a\nb"_s << 3;
    }

    void userPerceivedCharacters()
    {
        QFETCH(QString, text);
        QFETCH(int, count);
        QCOMPARE(ReelmondeCharacterLimit::count(text), count);
    }

    void limitRefusesGrowthBeyondTheMaximum_data()
    {
        QTest::addColumn<QString>("oldText");
        QTest::addColumn<QString>("newText");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<bool>("accepted");
        // 500 characters but 503 UTF-16 units, since the flag alone takes four. A limit that
        // compared QString::size() with 500 would wrongly refuse this text.
        const QString full = QString(499, u'a') + u"🇪🇸"_s;
        QTest::newRow("the 500th character") << QString(499, u'a') << full << full << true;
        QTest::newRow("the 501st is refused") << full << full + u'b' << full << false;
        QTest::newRow("shrinking is accepted") << full << QString(10, u'a') << QString(10, u'a') << true;
        // A text that was over the limit from the start cannot simply fall back to its old
        // content, which is also too long. It is cut to the first 500 characters and still
        // reported as not accepted.
        QTest::newRow("a text already too long is cut")
            << QString(600, u'a') << QString(601, u'a') << QString(500, u'a') << false;
    }

    void limitRefusesGrowthBeyondTheMaximum()
    {
        QFETCH(QString, oldText);
        QFETCH(QString, newText);
        QFETCH(QString, kept);
        QFETCH(bool, accepted);
        ReelmondeCharacterLimit limit;
        limit.setMaxLength(500);
        // The cursor positions are UTF-16 offsets, here the end of either text, while the limit
        // itself counts characters.
        const QVariantMap result = limit.format(oldText, int(oldText.size()), newText, int(newText.size()));
        QCOMPARE(result.value(u"text"_s).toString(), kept);
        QCOMPARE(result.value(u"accepted"_s).toBool(), accepted);
        // A refused character leaves the typed cursor one past the kept text, 504 against 503 in
        // the second row, so the returned cursor has to be brought back inside.
        QVERIFY(result.value(u"cursor"_s).toInt() <= kept.size());
    }

    void paragraphDirectionInAMirroredWindow_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("rightToLeft");
        QTest::addColumn<bool>("marked");
        const QString title = u"Vertigo (الأصلي)"_s;
        // Three things must come together for a mark: a mirrored window, a Latin letter as the
        // first strong one, and right-to-left letters somewhere in the text, even on a later line.
        // Digits, emoji and punctuation have no strong direction and are passed over in finding
        // the first letter.
        QTest::newRow("Latin title first, mirrored") << title << true << true;
        QTest::newRow("Latin title first, not mirrored") << title << false << false;
        QTest::newRow("product name first") << u"Reelmonde: مرحبا بك"_s << true << true;
        QTest::newRow("emoji and punctuation before the Latin word") << u"🎬 «Plex» متصل"_s << true << true;
        QTest::newRow("second line in Arabic") << u"Plex\nالخادم غير متصل"_s << true << true;
        QTest::newRow("Arabic first") << u"مرحبا Reelmonde"_s << true << false;
        QTest::newRow("digits before Arabic") << u"12 ردود"_s << true << false;
        QTest::newRow("Latin only: a name stays as written") << u"cinefilo (beta)"_s << true << false;
        // The text already begins with the right-to-left mark, so shown() can be applied to its
        // own result without stacking marks.
        QTest::newRow("already marked") << u"\u200FVertigo (الأصلي)"_s << true << false;
        QTest::newRow("empty") << QString() << true << false;
    }

    void paragraphDirectionInAMirroredWindow()
    {
        QFETCH(QString, text);
        QFETCH(bool, rightToLeft);
        QFETCH(bool, marked);
        const QString shown = ParagraphDirection::shown(text, rightToLeft);
        QCOMPARE(shown, marked ? QChar(ParagraphDirection::mark) + text : text);
    }

    // A site value put into a composed text is isolated only when it holds letters against the window; a row of
    // value items reads by its first strong letter outside any isolate, the window's way when it has none.
    void siteValuesInTheWindowsDirection_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("windowRightToLeft");
        QTest::addColumn<bool>("isolated");
        QTest::addColumn<bool>("readsRightToLeft");
        QTest::newRow("Latin title in a mirrored window") << u"Vertigo (1958)."_s << true << true << false;
        QTest::newRow("Latin title in a left-to-right window") << u"Vertigo (1958)."_s << false << false << false;
        QTest::newRow("Arabic name in a left-to-right window") << u"سينما"_s << false << true << true;
        QTest::newRow("Arabic name in a mirrored window") << u"سينما"_s << true << false << true;
        // No strong letters, so nothing speaks against the window: the value stays unwrapped and
        // follows the window's direction, as the next row shows for the other side.
        QTest::newRow("digits and signs only") << u"1958 – 120"_s << true << false << true;
        QTest::newRow("digits and signs only, left to right") << u"1958 – 120"_s << false << false << false;
        QTest::newRow("Arabic after Latin") << u"Cinema سينما"_s << true << true << false;
        // Letters between the isolate characters do not decide the direction. Without that rule
        // Vertigo would come first and the value would read left to right.
        QTest::newRow("a nested isolate is passed over") << u"\u2068Vertigo\u2069 سينما"_s << false << true << true;
        // Shows that the test is for left-to-right letters in general and not for the Latin
        // script.
        QTest::newRow("Devanagari reads left to right") << u"फ़िल्म"_s << true << true << false;
        QTest::newRow("empty") << QString() << true << false << true;
    }

    void siteValuesInTheWindowsDirection()
    {
        QFETCH(QString, value);
        QFETCH(bool, windowRightToLeft);
        QFETCH(bool, isolated);
        QFETCH(bool, readsRightToLeft);
        // U+2068 opens an isolate whose direction comes from its first strong letter, and U+2069
        // closes it. Both are needed, or the isolate would run on into the text composed around
        // the value.
        const QString wrapped = u"\u2068"_s + value + u"\u2069"_s;
        QCOMPARE(TextDirection::isolated(value, windowRightToLeft), isolated ? wrapped : value);
        // isolatedFor() takes a language code in place of the flag and has to agree with
        // isolated(): "ar" stands for a mirrored window and "en" for a left-to-right one.
        QCOMPARE(TextDirection::isolatedFor(value, windowRightToLeft ? u"ar"_s : u"en"_s), isolated ? wrapped : value);
        QCOMPARE(TextDirection::readsRightToLeft(value, windowRightToLeft), readsRightToLeft);
    }

    void datePickerStaysInItsRange()
    {
        DatePickerState picker;
        picker.setFirstDate(QDate(1900, 1, 1));
        picker.setLastDate(QDate(2012, 1, 1));
        // Opening beyond the range shows the nearest month of it, without a chosen day.
        picker.openAt(QDate(2020, 6, 15));
        // June 2020 is brought back to January 2012, the month of the last date, and January reads
        // as 0.
        QCOMPARE(picker.year(), 2012);
        QCOMPARE(picker.month(), 0);
        QVERIFY(!picker.canGoForward());
        QVERIFY(picker.canGoBack());
        QVERIFY(!picker.selectedDate().isValid());

        // The limit works by day and not by month: within the January on view, the 1st can be
        // chosen and the 2nd cannot. A tap on a refused day changes nothing.
        QVERIFY(picker.isSelectable(QDate(2012, 1, 1)));
        QVERIFY(!picker.isSelectable(QDate(2012, 1, 2)));
        picker.select(QDate(2012, 1, 2));
        QVERIFY(!picker.selectedDate().isValid());
        picker.select(QDate(2011, 12, 31));
        QCOMPARE(picker.selectedDate(), QDate(2011, 12, 31));

        picker.showNextMonth();
        QCOMPARE(picker.year(), 2012);
        picker.showYear(1900);
        QCOMPARE(picker.year(), 1900);
        QCOMPARE(picker.month(), 0);
        QVERIFY(!picker.canGoBack());
        // January 1900 is the first month of the range, so stepping back from it leaves the view
        // where it is.
        picker.showPreviousMonth();
        QCOMPARE(picker.year(), 1900);
        // The list of years runs from newest to oldest with both ends included: 2012 - 1900 + 1 =
        // 113.
        QCOMPARE(picker.years().constFirst().toInt(), 2012);
        QCOMPARE(picker.years().constLast().toInt(), 1900);
        QCOMPARE(picker.years().size(), 113);

        picker.openAt(QDate(1987, 5, 9));
        QCOMPARE(picker.year(), 1987);
        QCOMPARE(picker.month(), 4);
        // openAt() moves the view without choosing the day, and it also drops the 31 December 2011
        // selected earlier.
        QVERIFY(!picker.selectedDate().isValid());
    }

    void datePickerRanges_data()
    {
        QTest::addColumn<QDate>("openStart");
        QTest::addColumn<QDate>("openEnd");
        QTest::addColumn<QList<QDate>>("taps");
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QDate>("end");
        // These repeat the first and last dates set in the test function below; the two places
        // have to change together, or the clamping row fails.
        const QDate first(2019, 2, 23);
        const QDate last(2026, 5, 10);
        QTest::newRow("opened with a span")
            << QDate(2024, 3, 1) << QDate(2024, 3, 3) << QList<QDate> {} << QDate(2024, 3, 1) << QDate(2024, 3, 3);
        QTest::newRow("a reversed span is put in order")
            << QDate(2024, 3, 3) << QDate(2024, 3, 1) << QList<QDate> {} << QDate(2024, 3, 1) << QDate(2024, 3, 3);
        // Each end is clamped separately, 2018 up to the first date and 2027 down to the last.
        QTest::newRow("a span outside the range is brought in")
            << QDate(2018, 1, 1) << QDate(2027, 1, 1) << QList<QDate> {} << first << last;
        QTest::newRow("two taps") << QDate() << QDate() << QList<QDate> {QDate(2024, 3, 1), QDate(2024, 3, 3)}
                                  << QDate(2024, 3, 1) << QDate(2024, 3, 3);
        // The order of the taps does not matter, as the earlier day always becomes the start.
        // Tapping one day twice gives a complete span of a single day, as in the next row.
        QTest::newRow("second tap before the first")
            << QDate() << QDate() << QList<QDate> {QDate(2024, 3, 3), QDate(2024, 3, 1)} << QDate(2024, 3, 1)
            << QDate(2024, 3, 3);
        QTest::newRow("one day") << QDate() << QDate() << QList<QDate> {QDate(2024, 3, 3), QDate(2024, 3, 3)}
                                 << QDate(2024, 3, 3) << QDate(2024, 3, 3);
        // The span is already complete, so a further tap discards it and becomes a new start; the
        // end is invalid until another day is tapped.
        QTest::newRow("a third tap starts again") << QDate(2024, 3, 1) << QDate(2024, 3, 3)
                                                  << QList<QDate> {QDate(2024, 4, 9)} << QDate(2024, 4, 9) << QDate();
        // One day outside at either end. Neither tap is stored, so the range stays empty instead
        // of being clamped.
        QTest::newRow("days out of range are not taken")
            << QDate() << QDate() << QList<QDate> {QDate(2019, 2, 22), QDate(2026, 5, 11)} << QDate() << QDate();
    }

    void datePickerRanges()
    {
        QFETCH(QDate, openStart);
        QFETCH(QDate, openEnd);
        QFETCH(QList<QDate>, taps);
        QFETCH(QDate, start);
        QFETCH(QDate, end);
        DatePickerState picker;
        picker.setRangeMode(true);
        picker.setFirstDate(QDate(2019, 2, 23));
        picker.setLastDate(QDate(2026, 5, 10));
        // The range limits must be set by now, because openRange() orders and clamps the span
        // against them. Two invalid dates open the picker without a span.
        picker.openRange(openStart, openEnd);
        for (const QDate &tap : taps)
            picker.select(tap);
        QCOMPARE(picker.rangeStart(), start);
        QCOMPARE(picker.rangeEnd(), end);
        QCOMPARE(picker.rangeComplete(), start.isValid() && end.isValid());
        // In range mode taps fill the start and the end, and the single selected date stays unset.
        QVERIFY(!picker.selectedDate().isValid());
        if (picker.rangeComplete()) {
            QVERIFY(picker.rangeStart() <= picker.rangeEnd());
            QVERIFY(picker.inSelectedRange(start));
            QVERIFY(picker.inSelectedRange(end));
            // Both ends belong to the span and the day after the end does not.
            QVERIFY(!picker.inSelectedRange(end.addDays(1)));
        }
        // Checked only for rows without taps, where the expected start is also the month the
        // picker opened on. In the third-tap row it opened on a March span while the expected
        // start is in April. QDate months begin at 1, so March 2024 is month 2 in the view.
        if (taps.isEmpty() && start.isValid()) {
            QCOMPARE(picker.year(), start.year());
            QCOMPARE(picker.month(), start.month() - 1);
        }
    }
};

REELMONDE_GUILESS_TEST_CASE(TestKitFields)
#include "test_kit_fields.moc"
