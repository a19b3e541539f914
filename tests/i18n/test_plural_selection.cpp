/*
 * Checks which plural form a message takes for a given count, in languages whose rules differ
 * widely. A message is parsed from JSON by Message::fromJson() and formatted with the rules
 * PluralRules::forLocale() returns, so message and rules can be combined freely without a
 * catalogue or a lookup. forms() holds the messages and selectsForm_data() pairs them with a
 * language and a list of counts. Two further tests cover a plural inside a longer template and the
 * one case where a category borrows another's form.
 */
#include "catalogue/message.h"
#include "support/test_case.h"

#include <QJsonDocument>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Plural messages as the languages write them: some one forms show the count ("{1} ответ"), others
// are a literal "1 …" that only the count 1 may take.
const QHash<QString, QByteArray> &forms()
{
    // The keys are labels, not always language codes: "ru nas" and "ru repeats" only pick a
    // message, and the language is given separately. The asterisks are part of the test texts and
    // mark the "other" form, so that it cannot be mistaken for a form with the same wording, as
    // "few" and "other" would be in "uk nas". The last message needs the delimiter j because its
    // JSON contains a closing bracket followed by a quote, which would end a plain raw string.
    static const QHash<QString, QByteArray> messages = {
        {u"en"_s, R"({"p": [{"plural": 1, "one": ["1 watch"], "other": [{"a": 1}, " watches"]}]})"},
        {u"fr"_s, R"({"p": [{"plural": 1, "one": ["1 visionnage"], "other": [{"a": 1}, " visionnages"]}]})"},
        {u"hi"_s, R"({"p": [{"plural": 1, "one": ["1 व्यू"], "other": [{"a": 1}, " व्यू"]}]})"},
        {u"ar"_s, R"({"p": [{"plural": 1, "one": ["رد واحد"], "other": [{"a": 1}, " ردود"]}]})"},
        {u"ja"_s, R"({"p": [{"plural": 1, "one": ["1件の返信"], "other": [{"a": 1}, "件の返信"]}]})"},
        {u"ko"_s, R"({"p": [{"plural": 1, "one": ["답글 1개"], "other": ["답글 ", {"a": 1}, "개"]}]})"},
        {u"nl"_s, R"({"p": [{"plural": 1, "one": ["1 reactie"], "other": [{"a": 1}, " reacties"]}]})"},
        {u"pt"_s,
         R"({"p": [{"plural": 1, "one": [{"a": 1}, " visualização"], "other": [{"a": 1}, " visualizações"]}]})"},
        {u"ro"_s, R"({"p": [{"plural": 1, "one": ["1 vizionare"], "other": [{"a": 1}, " vizionări"]}]})"},
        {u"ru"_s, R"({"p": [{"plural": 1, "one": [{"a": 1}, " ответ"], "other": [{"a": 1}, " ответов"]}]})"},
        {u"ru nas"_s, R"({"p": [{"plural": 1, "one": [{"a": 1}, " название"], "few": [{"a": 1}, " названия"],
                           "many": [{"a": 1}, " названий"], "other": [{"a": 1}, " названий"]}]})"},
        {u"pl"_s, R"({"p": [{"plural": 1, "one": ["1 obejrzenie"], "other": [{"a": 1}, " obejrzeń"]}]})"},
        {u"pl nas"_s, R"({"p": [{"plural": 1, "one": ["1 tytuł"], "few": [{"a": 1}, " tytuły"],
                           "many": [{"a": 1}, " tytułów"], "other": [{"a": 1}, " tytułu"]}]})"},
        {u"uk"_s, R"({"p": [{"plural": 1, "one": ["1 перегляд"], "other": [{"a": 1}, " переглядів"]}]})"},
        {u"uk nas"_s, R"({"p": [{"plural": 1, "one": ["1 назва у вашій бібліотеці"], "few": [{"a": 1}, " назви"],
                           "many": [{"a": 1}, " назв"], "other": [{"a": 1}, " назви*"]}]})"},
        {u"sv"_s, R"({"p": [{"plural": 1, "one": ["1 svar"], "other": [{"a": 1}, " svar*"]}]})"},
        {u"tr"_s, R"({"p": [{"plural": 1, "one": ["1 yanıt"], "other": [{"a": 1}, " yanıt*"]}]})"},
        {u"zh"_s, R"({"p": [{"plural": 1, "one": ["1 条回复"], "other": [{"a": 1}, " 条回复*"]}]})"},
        {u"es"_s, R"({"p": [{"plural": 1, "one": ["1 respuesta"], "other": [{"a": 1}, " respuestas"]}]})"},
        {u"ca"_s, R"({"p": [{"plural": 1, "one": ["1 resposta"], "other": [{"a": 1}, " respostes"]}]})"},
        {u"ru repeats"_s,
         R"j({"p": [{"a": 1}, ": ", {"a": 2}, " (", {"plural": 3, "one": [{"a": 3}, " повторный просмотр"],
                               "other": [{"a": 3}, " повторных просмотров"]}, ")"]})j"},
    };
    // The caller gets a reference to the static table, so nothing is copied and it stays valid for
    // the whole run.
    return messages;
}

} // namespace

class TestPluralSelection : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void selectsForm_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QList<qint64>>("counts");
        // In the rows a # marks where the count goes; a text without it is expected exactly as
        // written.
        QTest::addColumn<QString>("form"); // which form: a literal expected text, or {n} + suffix

        // The parameter types turn a bare {0, 2} into the QList<qint64> that the column was
        // declared with. The values are streamed in column order, so a new column has to be added
        // in both places.
        const auto row
            = [](const char *name, const QString &language, const QString &message, const QList<qint64> &counts,
                 const QString &form) { QTest::newRow(name) << language << message << counts << form; };
        row("en one", u"en"_s, u"en"_s, {1}, u"1 watch"_s);
        row("en other", u"en"_s, u"en"_s, {0, 2, 21, 100}, u"# watches"_s);
        // French and Hindi count 0 as "one", whose form here is a literal 1.
        row("fr one", u"fr"_s, u"fr"_s, {1}, u"1 visionnage"_s);
        // 0 therefore gives "0 visionnages": taking the "one" form would print a literal 1 for a
        // count of 0.
        row("fr other", u"fr"_s, u"fr"_s, {0, 2, 11, 21, 100}, u"# visionnages"_s);
        row("hi other", u"hi"_s, u"hi"_s, {0, 2, 11, 21, 100}, u"# व्यू"_s);
        row("ar one", u"ar"_s, u"ar"_s, {1}, u"رد واحد"_s);
        // These counts fall into five different Arabic categories: zero, two, few, many and other.
        // The message has a form for only the last, so it serves them all.
        row("ar other", u"ar"_s, u"ar"_s, {0, 2, 3, 11, 100}, u"# ردود"_s);
        // Japanese rules know no "one" category, yet the count 1 takes the "one" form when the
        // message offers it. The same holds for Korean below.
        row("ja one", u"ja"_s, u"ja"_s, {1}, u"1件の返信"_s);
        row("ja other", u"ja"_s, u"ja"_s, {0, 2}, u"#件の返信"_s);
        row("ko one", u"ko"_s, u"ko"_s, {1}, u"답글 1개"_s);
        row("ko other", u"ko"_s, u"ko"_s, {0, 2}, u"답글 #개"_s);
        row("nl other", u"nl"_s, u"nl"_s, {0, 2}, u"# reacties"_s);
        // Portuguese counts 0 as "one", and its one form shows the count.
        row("pt one", u"pt"_s, u"pt"_s, {0, 1}, u"# visualização"_s);
        // A whole million is "many" in Portuguese too, and without such a form the message uses
        // "other".
        row("pt other", u"pt"_s, u"pt"_s, {2, 1000000}, u"# visualizações"_s);
        row("ro one", u"ro"_s, u"ro"_s, {1}, u"1 vizionare"_s);
        // Romanian puts 0, 2, 19 and 101 in "few" and 20 and 100 in "other"; without a "few" form
        // they end up alike.
        row("ro other", u"ro"_s, u"ro"_s, {0, 2, 19, 20, 100, 101}, u"# vizionări"_s);
        // 21 and 31 may take this form because it prints the count, giving "21 ответ". Compare
        // Ukrainian below, where the form has a fixed 1.
        row("ru one", u"ru"_s, u"ru"_s, {1, 21, 31}, u"# ответ"_s);
        // 2 and 3 are "few", and 0, 5 and 11 are "many". This message has neither, so "other"
        // stands in.
        row("ru other", u"ru"_s, u"ru"_s, {0, 2, 3, 5, 11}, u"# ответов"_s);
        row("ru nas one", u"ru"_s, u"ru nas"_s, {1, 21, 101}, u"# название"_s);
        row("ru nas few", u"ru"_s, u"ru nas"_s, {2, 3, 4, 22, 104}, u"# названия"_s);
        row("ru nas many", u"ru"_s, u"ru nas"_s, {0, 5, 11, 12, 14, 20, 111}, u"# названий"_s);
        row("pl one", u"pl"_s, u"pl"_s, {1}, u"1 obejrzenie"_s);
        row("pl other", u"pl"_s, u"pl"_s, {0, 2, 5, 21, 22}, u"# obejrzeń"_s);
        row("pl nas one", u"pl"_s, u"pl nas"_s, {1}, u"1 tytuł"_s);
        row("pl nas few", u"pl"_s, u"pl nas"_s, {2, 3, 4, 22, 104}, u"# tytuły"_s);
        // 21 is "many" in Polish, where only 1 itself is "one"; that differs from Russian,
        // although 22 is "few" in both.
        row("pl nas many", u"pl"_s, u"pl nas"_s, {0, 5, 11, 12, 13, 14, 21, 25}, u"# tytułów"_s);
        // Ukrainian 21 is CLDR "one", but the one form is a literal 1: the other form.
        row("uk one", u"uk"_s, u"uk"_s, {1}, u"1 перегляд"_s);
        row("uk other", u"uk"_s, u"uk"_s, {0, 2, 21, 22, 101}, u"# переглядів"_s);
        row("uk nas one", u"uk"_s, u"uk nas"_s, {1}, u"1 назва у вашій бібліотеці"_s);
        row("uk nas few", u"uk"_s, u"uk nas"_s, {2, 22}, u"# назви"_s);
        row("uk nas many", u"uk"_s, u"uk nas"_s, {0, 5, 11, 12}, u"# назв"_s);
        // With all four forms present, 21 and 101 still go to "other", not to "few" or "many". The
        // asterisk proves it, as the wording is otherwise that of "few".
        row("uk nas other", u"uk"_s, u"uk nas"_s, {21, 101}, u"# назви*"_s);
        row("sv other", u"sv"_s, u"sv"_s, {0, 2, 21}, u"# svar*"_s);
        row("tr other", u"tr"_s, u"tr"_s, {0, 2, 21}, u"# yanıt*"_s);
        row("zh one", u"zh"_s, u"zh"_s, {1}, u"1 条回复"_s);
        row("zh other", u"zh"_s, u"zh"_s, {0, 2, 21}, u"# 条回复*"_s);
        // Whole millions are "many" in Spanish and Catalan, which give no many form.
        row("es million", u"es"_s, u"es"_s, {1000000, 0, 2}, u"# respuestas"_s);
        row("ca million", u"ca"_s, u"ca"_s, {1000000, 0, 2}, u"# respostes"_s);
        // A name with a region must find the rules of its language. 0 shows it, because
        // English-style rules would choose "other" here.
        row("regional name", u"pt_BR"_s, u"pt"_s, {0}, u"# visualização"_s);
    }

    void selectsForm()
    {
        QFETCH(QString, language);
        QFETCH(QString, message);
        QFETCH(QList<qint64>, counts);
        QFETCH(QString, form);
        QString error;
        const std::optional<Message> parsed
            = Message::fromJson(QJsonDocument::fromJson(forms().value(message)).object(), &error);
        // The parse must have succeeded before the optional is dereferenced in the loop; otherwise
        // the parser's own error text is reported.
        QVERIFY2(parsed, qPrintable(error));
        for (qint64 count : counts) {
            // A fresh copy for every count, since replace() changes the string in place. With "#
            // watches" and 21 it becomes "21 watches".
            QString expected = form;
            expected.replace(u'#', QString::number(count));
            QCOMPARE(parsed->format({count}, PluralRules::forLocale(language)), expected);
        }
    }

    void selectsInsideATemplate()
    {
        QString error;
        const std::optional<Message> parsed
            = Message::fromJson(QJsonDocument::fromJson(forms().value(u"ru repeats"_s)).object(), &error);
        QVERIFY2(parsed, qPrintable(error));
        const PluralRules &rules = PluralRules::forLocale(u"ru"_s);
        // The plural names argument 3, so 21 picks the "one" form while the 40 before it has no
        // influence. The brackets and the first two arguments are ordinary pieces around it.
        QCOMPARE(parsed->format({u"Просмотры"_s, 40, 21}, rules), u"Просмотры: 40 (21 повторный просмотр)"_s);
        QCOMPARE(parsed->format({u"Просмотры"_s, 40, 5}, rules), u"Просмотры: 40 (5 повторных просмотров)"_s);
        QCOMPARE(parsed->pluralArguments(), QList<int> {3});
        // Argument 3 occurs as the selector and again inside both forms, but is listed once, in
        // ascending order with the others.
        QCOMPARE(parsed->usedArguments(), (QList<int> {1, 2, 3}));
    }

    // Only "two" may borrow the few form; a form of another category is never taken for "two".
    void twoFallsBackToFew()
    {
        QString error;
        const std::optional<Message> withFew = Message::fromJson(
            QJsonDocument::fromJson(
                R"({"p": [{"plural": 1, "one": ["1 x"], "few": [{"a": 1}, " few"], "other": [{"a": 1}, " other"]}]})")
                .object(),
            &error);
        QVERIFY2(withFew, qPrintable(error));
        // Slovenian: 2 is "two", 3 is "few", 5 is "other".
        const PluralRules &sl = PluralRules::forLocale(u"sl"_s);
        // The message has no "two" form, so 2 takes "few"; going straight to "other" would give "2
        // other". 3 reaches "few" by its own category, and 5 shows that the borrowing does not
        // spread to "other".
        QCOMPARE(withFew->format({2}, sl), u"2 few"_s);
        QCOMPARE(withFew->format({3}, sl), u"3 few"_s);
        QCOMPARE(withFew->format({5}, sl), u"5 other"_s);
    }
};

// The moc output is included after the class, as Q_OBJECT in a .cpp file requires.
REELMONDE_GUILESS_TEST_CASE(TestPluralSelection)
#include "test_plural_selection.moc"
