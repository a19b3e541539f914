// The translated catalogues compiled into the program: each passes the validator and the lint of its
// language, reports its own code, and the Spanish, German, French, Hindi, Indonesian and Italian texts
// read as those languages require them.
#include "catalogue/catalogue_validator.h"
#include "catalogue/message_lookup.h"
#include "generated/s.h"
#include "support/test_case.h"

#include <QFile>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Reads the whole key set file as bytes for CatalogueValidator::create(). A file that cannot be
// opened gives an empty array, the same result as an empty file, so the reason is not reported
// from here.
QByteArray keySets()
{
    // QStringLiteral takes only a literal, so the macro has to expand to a quoted path. The
    // directory is therefore fixed when the test is compiled, and the test reads the file from
    // that place at run time, not from the program's resources.
    QFile file(QStringLiteral(REELMONDE_INTL_DIR) + u"/key_sets.json"_s);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The translated languages whose catalogue the program holds.
QStringList shippedLanguages()
{
    // Walks the codes MessageLookup knows and keeps those for which the resource source returns
    // some bytes. English is left out because it is the reference the others are checked against.
    // A code without a compiled catalogue is passed over silently, so a caller that needs a
    // certain language has to ask for it, as shippedCatalogueIsSound_data() does.
    QStringList out;
    for (const QString &code : MessageLookup::languageCodes()) {
        // The source is called directly, not through the shared lookup, so collecting the codes
        // leaves the active language alone. The order of the two conditions also spares reading
        // anything for English.
        if (code != u"en" && !MessageLookup::resourceSource()(code).isEmpty())
            out.append(code);
    }
    return out;
}

} // namespace

// QtTest pairs each test slot with the slot of the same name ending in _data and runs it once per
// row, so the position of the two in the class does not matter: texts() stands far below
// texts_data(). Most tests load their row's language, ask for one message and compare the whole
// string. The active language is shared state between them, which is why cleanup() goes back to
// English.
class TestTranslatedCatalogues : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The setting lasts for one run of a test function, hence its place in init(). It makes the
    // lookups strict: a key that falls back to the default text, or one that is not known at all,
    // has to be answered without a warning.
    void init() { QTest::failOnWarning(QRegularExpression(u".*"_s)); }
    // Runs after each row, also after a failed one, so no row starts with the language the row
    // before it left active. Tests that set a language halfway through need no clean-up of their
    // own.
    void cleanup() { S::load(u"en"_s); }

    // Supplies one row per compiled catalogue. The six languages named here have to be present,
    // since a catalogue dropped from the build would otherwise just mean fewer rows and the test
    // would still pass.
    void shippedCatalogueIsSound_data()
    {
        QTest::addColumn<QString>("language");
        // Taken once and used twice below, for the presence check and for the rows. Each call to
        // shippedLanguages() reads the catalogues of all known codes again.
        const QStringList languages = shippedLanguages();
        // QVERIFY2 returns from this function on the first absent language, before any row is
        // added, and the message names the code that was not found.
        for (const QString &required : {u"es"_s, u"de"_s, u"fr"_s, u"hi"_s, u"id"_s, u"it"_s})
            QVERIFY2(languages.contains(required), qPrintable(required + u" is not compiled in"_s));
        // Goes over all compiled languages, not only the six required ones. A newly compiled
        // catalogue is therefore validated without any change here, while its texts still need
        // rows of their own further down.
        for (const QString &code : languages)
            QTest::newRow(qPrintable(code)) << code;
    }

    // Checks one catalogue as raw bytes, without loading it into the shared lookup. The validator
    // is built from the English catalogue, the key sets and the language, so each row gets a
    // validator of its own for that language.
    void shippedCatalogueIsSound()
    {
        QFETCH(QString, language);
        QString error;
        // create() gives an empty optional when it cannot build a validator and leaves the reason
        // in error. The optional has to be tested before the arrow below it is used.
        const std::optional<CatalogueValidator> validator
            = CatalogueValidator::create(MessageLookup::english(), keySets(), &error, language);
        QVERIFY2(validator, qPrintable(error));
        // check() returns a list of faults and an empty list means the catalogue passed. All
        // faults are joined with line breaks into one message, so a single run shows everything
        // that has to be corrected in that language.
        const QStringList faults = validator->check(MessageLookup::resourceSource()(language));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

    // Arguments arrive as QML passes them; keys nothing reads are asked for by name all the same.
    void texts_data()
    {
        // The columns are filled by position, so their order has to match the order in which the
        // row helper streams its values. The types matter as well: texts() fetches each column by
        // the same name and type.
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariantList>("arguments");
        QTest::addColumn<QString>("text");

        // Keeps each row short and fixes the streaming order in one place. An empty brace pair as
        // the fourth value is an empty argument list. Numbers and strings in the braces become
        // QVariants, which keep their type: 5 arrives as an integer and "5.00" as a string.
        const auto row
            = [](const char *name, const QString &language, const QString &key, const QVariantList &arguments,
                 const QString &text) { QTest::newRow(name) << language << key << arguments << text; };
        // Chinese (simplified, code zh): full-width punctuation, Latin words set off by spaces, one form.
        row("zh app name", u"zh"_s, u"appName"_s, {}, u"Reelmonde"_s);
        // The languages name themselves in their own script, so this text has to be the same one a
        // reader of Chinese looks for. The Ukrainian, Turkish, Swedish, Romanian and Russian
        // blocks have a row of the same kind.
        row("zh own name", u"zh"_s, u"languageChinese"_s, {}, u"中文"_s);
        row("zh imdb", u"zh"_s, u"libraryEntryImdbLabel"_s, {}, u"IMDB"_s);
        // The Chinese catalogue has no text for this key, so the default text comes back. That
        // default reads "Para ti", and the Turkish, Swedish, French, Italian, Indonesian and Hindi
        // rows for the same key expect exactly these words too.
        row("zh English-only key", u"zh"_s, u"homeForYouTitle"_s, {}, u"Para ti"_s);
        // The amount is passed as the string "5.00" and not as a number, so its two decimals and
        // its point stay as they are. The template adds only a space and the euro sign.
        row("zh pack price", u"zh"_s, u"ticketBuyPackPriceEur"_s, {u"5.00"_s}, u"5.00 \u20ac"_s);
        row("zh faq question", u"zh"_s, u"faq1Question"_s, {}, u"什么是 Reelmonde？"_s);
        // This key and the page title in the next row share one text. Each has its own row, so
        // changing one of them alone is noticed.
        row("zh blocked", u"zh"_s, u"blockedLabel"_s, {}, u"已屏蔽"_s);
        row("zh blocked page", u"zh"_s, u"blockedUsersPageTitle"_s, {}, u"已屏蔽"_s);
        // The \n is part of the message and splits it into two lines. The comparison covers it, so
        // a catalogue with a space or a doubled break at that place fails.
        row("zh new version", u"zh"_s, u"dialogErrorAppVersion"_s, {},
            u"有新版本的 Reelmonde 可用。\n请更新应用以继续"_s);
        // The sign is written as two code points, the warning sign and the selector U+FE0F after
        // it. Strings are compared code unit by code unit, so a catalogue that drops the invisible
        // selector fails although the text may look the same.
        row("zh conflict hint", u"zh"_s, u"letterboxdConflictHint"_s, {},
            u"标有 \u26a0\ufe0f 的行有多个结果，请选择正确的一个或删除它们。"_s);
        // The number in the key is part of its name and does not reach the text: the sentence says
        // 200. The rows for the same key in Ukrainian, Turkish, Swedish, Portuguese and Romanian
        // say 200 as well.
        row("zh comment minimum", u"zh"_s, u"reviewsCommentMin150"_s, {}, u"评论必须至少包含200个字符"_s);
        row("zh title order", u"zh"_s, u"libraryOrderTitle"_s, {}, u"标题（A-Z）"_s);
        row("zh age 13", u"zh"_s, u"libraryFilterAgeRatingUnder13"_s, {}, u"13岁以下（<13）"_s);
        row("zh amount", u"zh"_s, u"ticketTransferAmountInvalid"_s, {}, u"请输入有效数量（最少 1）"_s);
        row("zh tickets", u"zh"_s, u"menuTickets"_s, {}, u"积分"_s);
        // Two keys, this one and errorApiUnauthorized, give the same sentence. The Swedish and
        // Portuguese blocks repeat the pair, so the two have to be changed together.
        row("zh session", u"zh"_s, u"errorApiSession"_s, {}, u"会话无效，请重新登录。"_s);
        row("zh unauthorized", u"zh"_s, u"errorApiUnauthorized"_s, {}, u"会话无效，请重新登录。"_s);
        // The word for closing something and the word for subtitles being off are the same in
        // Chinese. A third key, notificationsStatusOff, shares it further down. The keys stay
        // separate because other languages tell them apart: Turkish has "Kapat" for the button and
        // Ukrainian has "Вимк." for the subtitles.
        row("zh close", u"zh"_s, u"buttonClose"_s, {}, u"关闭"_s);
        row("zh subtitles off", u"zh"_s, u"playerSubtitlesOff"_s, {}, u"关闭"_s);
        // Ends in three full stops, while the next row ends in the single character U+2026. Both
        // look alike on screen but are different strings, and each key keeps its own form.
        row("zh loading", u"zh"_s, u"loading"_s, {}, u"加载中..."_s);
        row("zh next episode", u"zh"_s, u"playerLoadingNextEpisode"_s, {}, u"正在加载下一集\u2026"_s);
        row("zh slash spaced", u"zh"_s, u"libraryTaxonomySubMusica"_s, {}, u"音乐 / 舞蹈"_s);
        row("zh letterboxd export", u"zh"_s, u"letterboxdImportDescription"_s, {},
            u"从 letterboxd.com 导出数据（个人资料 \u2192 设置 \u2192 数据与导出），解压 ZIP 并在此上传以下文件之一："_s);
        // No argument is passed, yet the text shows 100. The number is a default that the lookup
        // supplies for this key, so the catalogue holds only a place for it. Each language block
        // has this row, since a template without that place would lose the minimum.
        row("zh reply hint passes 100", u"zh"_s, u"reviewsReplyHint"_s, {}, u"您的回复...（最少 100 个字符）"_s);
        // The arguments keep the order (amount, recipient) in every language and the template
        // decides where they land. Here the recipient is placed before the amount, so 5 comes
        // second in the sentence although it is passed first.
        row("zh transfer recipient first", u"zh"_s, u"ticketTransferSuccess"_s, {5, u"小明"_s},
            u"已向 小明 发送 5 积分"_s);
        row("zh playing on", u"zh"_s, u"castPlayingOn"_s, {u"客厅"_s}, u"正在 客厅 上播放"_s);
        // The list name touches the words before it here, while the next row expects a space
        // before the same name. Both forms are deliberate parts of their own templates, so the
        // spacing cannot be unified without changing one of these rows.
        row("zh done added touches", u"zh"_s, u"letterboxdDoneAdded"_s, {u"想看"_s, 40}, u"已添加到想看：40"_s);
        row("zh list added spaced", u"zh"_s, u"entryListToggleAdded"_s, {u"想看"_s}, u"已添加到 想看"_s);
        row("zh owner first", u"zh"_s, u"listFilterOwnerLabel"_s, {u"lin"_s}, u"lin 的列表"_s);
        // The year is passed as a string and the number of watches as an integer. Both are placed
        // as plain digits, so the caller need not turn the count into text first.
        row("zh year tooltip", u"zh"_s, u"profileStatsChartTooltipYear"_s, {u"2024"_s, 12}, u"2024 年：12 次观看"_s);
        row("zh page of", u"zh"_s, u"reviewsPageOf"_s, {2, 9}, u"第 2 页，共 9 页"_s);
        // The file name stands between plain ASCII quotation marks even though the punctuation
        // around it is full-width. The escaped quotes in the expected text are those marks and not
        // a leftover of the JSON.
        row("zh unknown file", u"zh"_s, u"letterboxdErrUnknownFile"_s, {u"x.csv"_s},
            u"无法识别文件：\"x.csv\"。\n请确保使用说明中指定的文件之一。"_s);
        row("zh countdown", u"zh"_s, u"loginCountdownMessage"_s, {30}, u"用户名或密码错误。\n请等待 30 秒后再试"_s);
        row("zh welcome", u"zh"_s, u"splashWelcomeUser"_s, {u"小明"_s}, u"欢迎，小明！"_s);

        // Ukrainian: counts take one, few, many or other; only exactly 1 takes the one form.
        row("uk app name", u"uk"_s, u"appName"_s, {}, u"Reelmonde"_s);
        // From here on the rows follow the same pattern as the Chinese ones: product name, own
        // name, default texts, fixed texts, then templates. The row names start with the language
        // code, which makes it possible to run or find one language by its tag.
        row("uk own name", u"uk"_s, u"languageUkrainian"_s, {}, u"Українська"_s);
        row("uk id", u"uk"_s, u"IDlabel"_s, {}, u"ID"_s);
        row("uk external id", u"uk"_s, u"libraryEntryExternalIdLabel"_s, {}, u"Reelmonde ID"_s);
        row("uk related site in Cyrillic", u"uk"_s, u"libraryVintoriumSectionTitle"_s, {}, u"Вінторіум"_s);
        row("uk English-only key", u"uk"_s, u"adsFreeActiveTitle"_s, {}, u"Publicidad desactivada"_s);
        // Keys are compared with regard to case: "appName" exists and "AppName" does not. The
        // answer is then an empty string, neither the key itself nor the English text. QCOMPARE
        // treats a null and an empty QString as equal, so the row does not tell these two apart.
        row("uk letter case matters", u"uk"_s, u"AppName"_s, {}, QString());
        row("uk pack price", u"uk"_s, u"ticketBuyPackPriceEur"_s, {u"5.00"_s}, u"5.00 \u20ac"_s);
        row("uk delete account", u"uk"_s, u"dialogDeleteAccount"_s, {},
            u"Ви впевнені, що хочете видалити свій обліковий запис? Ця дія є незворотною.\n"
            u"Введіть пароль для підтвердження."_s);
        // The middle dot U+00B7 stands directly before the first word without a space. The Swedish
        // and Romanian version notes have the same form.
        row("uk first version", u"uk"_s, u"appVersion10Description"_s, {}, u"\u00b7Початкова версія Reelmonde."_s);
        row("uk conflict hint", u"uk"_s, u"letterboxdConflictHint"_s, {},
            u"Рядки, позначені \u26a0\ufe0f, мають кілька результатів \u2014 виберіть правильний або видаліть їх."_s);
        row("uk comment minimum", u"uk"_s, u"reviewsCommentMin150"_s, {},
            u"Коментар має містити щонайменше 200 символів"_s);
        row("uk critique minimum", u"uk"_s, u"reviewsCritiqueMin150"_s, {},
            u"Рецензія має містити щонайменше 200 символів."_s);
        // The range names the first and last letter of the Ukrainian alphabet, and the descending
        // order swaps them in the next row. Swedish ends in Ö for the same reason and Korean runs
        // from 가 to 하, while Japanese keeps the Latin letters.
        row("uk title order", u"uk"_s, u"libraryOrderTitle"_s, {}, u"Назва (А-Я)"_s);
        row("uk title order desc", u"uk"_s, u"libraryOrderTitleDesc"_s, {}, u"Назва (Я-А)"_s);
        // Three different keys share the text "Email". They are asked for one by one because each
        // is an entry of its own in the catalogue.
        row("uk email", u"uk"_s, u"email"_s, {}, u"Email"_s);
        row("uk mail label", u"uk"_s, u"socialMailLabel"_s, {}, u"Email"_s);
        row("uk user email", u"uk"_s, u"userEmail"_s, {}, u"Email"_s);
        row("uk faq question", u"uk"_s, u"faq1Question"_s, {}, u"Що таке Reelmonde?"_s);
        // The apostrophe is the plain ASCII one. A typographic apostrophe would look right but
        // would be another character, and the comparison would fail.
        row("uk username apostrophe", u"uk"_s, u"username"_s, {}, u"Ім'я користувача"_s);
        row("uk guillemets", u"uk"_s, u"continueWatchingRemoveConfirmTitle"_s, {},
            u"Видалити з «Продовжити перегляд»"_s);
        row("uk subtitles off", u"uk"_s, u"playerSubtitlesOff"_s, {}, u"Вимк."_s);
        row("uk reply hint passes 100", u"uk"_s, u"reviewsReplyHint"_s, {},
            u"Ваша відповідь... (мінімум 100 символів)"_s);
        row("uk transfer", u"uk"_s, u"ticketTransferSuccess"_s, {5, u"B"_s}, u"Ви надіслали 5 квитків користувачу B"_s);
        row("uk omit conflicts", u"uk"_s, u"letterboxdOmitAllConflicts"_s, {3}, u"Пропустити всі конфлікти (3)"_s);
        row("uk countdown", u"uk"_s, u"loginCountdownMessage"_s, {5},
            u"Невірне ім'я користувача або пароль.\nБудь ласка, зачекайте 5 секунд перед наступною спробою"_s);
        // The two section messages give the same text for the same arguments. In the French block
        // the second message gets words in place of the number, which shows that the place takes
        // any text.
        row("uk section count", u"uk"_s, u"profileActivitySectionCount"_s, {u"A"_s, 3}, u"A: 3"_s);
        row("uk section period", u"uk"_s, u"profileActivitySectionPeriod"_s, {u"A"_s, 3}, u"A: 3"_s);
        row("uk date range", u"uk"_s, u"profileStatsRangeCustom"_s, {u"a"_s, u"b"_s}, u"a \u2013 b"_s);
        // The third argument, 2, is the count that chooses the form, and 7 is only shown. This
        // message has no separate form for small counts in Ukrainian, so 2 gets the same words as
        // a large number would.
        row("uk rewatches 2", u"uk"_s, u"profileActivitySectionWithRepeats"_s, {u"A"_s, 7, 2},
            u"A: 7 (2 повторних переглядів)"_s);
        // Like the repeated views above, 3 replies take the general form. Only the titles message
        // that follows has wording of its own for 2 to 4.
        row("uk replies 3", u"uk"_s, u"reviewsRepliesCount"_s, {3}, u"3 відповідей"_s);
        // Few goes by the last digits: 22 ends in 2 and its last two digits are not 12, 13 or 14,
        // so it takes "назви". The row below shows the same for 4.
        row("uk titles few 22", u"uk"_s, u"mediaSettingsNasIndexCount"_s, {22}, u"22 назви у вашій бібліотеці"_s);
        row("uk titles few 4", u"uk"_s, u"mediaSettingsNasIndexCount"_s, {4}, u"4 назви у вашій бібліотеці"_s);
        // 5 ends in a digit outside 2 to 4 and takes the many form. 12 and 14 take it as well
        // although they end in 2 and 4, because the numbers 12 to 14 are excluded from few.
        // Testing the last digit alone would get these two wrong.
        row("uk titles many 5", u"uk"_s, u"mediaSettingsNasIndexCount"_s, {5}, u"5 назв у вашій бібліотеці"_s);
        row("uk titles many 12", u"uk"_s, u"mediaSettingsNasIndexCount"_s, {12}, u"12 назв у вашій бібліотеці"_s);
        row("uk titles many 14", u"uk"_s, u"mediaSettingsNasIndexCount"_s, {14}, u"14 назв у вашій бібліотеці"_s);
        // 101 ends in 1 but does not take the one form, which in this catalogue belongs to exactly
        // 1. Russian differs: the table in pluralsByCount_data() expects the singular for 101.
        row("uk titles other 101", u"uk"_s, u"mediaSettingsNasIndexCount"_s, {101}, u"101 назв у вашій бібліотеці"_s);
        row("uk unknown file", u"uk"_s, u"letterboxdErrUnknownFile"_s, {u"x.csv"_s},
            u"Файл не розпізнано: \"x.csv\".\nПереконайтеся, що ви використовуєте один із файлів, зазначених в "
            u"інструкціях."_s);

        // Turkish: endings after an argument follow an apostrophe and never change with the argument.
        row("tr app name", u"tr"_s, u"appName"_s, {}, u"Reelmonde"_s);
        row("tr own name", u"tr"_s, u"languageTurkish"_s, {}, u"Türkçe"_s);
        row("tr English-only key", u"tr"_s, u"homeForYouTitle"_s, {}, u"Para ti"_s);
        row("tr pack price", u"tr"_s, u"ticketBuyPackPriceEur"_s, {u"5.00"_s}, u"5.00 \u20ac"_s);
        // The ending after the product name is part of the fixed text, with a plain apostrophe
        // before it. Other Turkish texts need other endings on the same name, such as the one in
        // the ratings hint below.
        row("tr new version", u"tr"_s, u"dialogErrorAppVersion"_s, {},
            u"Reelmonde'ın yeni bir sürümü mevcut.\nDevam etmek için uygulamayı güncelleyin"_s);
        row("tr conflict hint", u"tr"_s, u"letterboxdConflictHint"_s, {},
            u"\u26a0\ufe0f ile işaretlenen satırlarda birden fazla sonuç var \u2014 doğrusunu seçin veya kaldırın."_s);
        row("tr spin, dotted capital I", u"tr"_s, u"rouletteSpinHint"_s, {}, u"ÇEV\u0130R"_s);
        row("tr app version", u"tr"_s, u"currentAppVersionText"_s, {}, u"Mevcut sürüm"_s);
        row("tr server version", u"tr"_s, u"currentServerVersionText"_s, {}, u"Mevcut sürüm"_s);
        // Ends without a full stop, while the longer critique message in the next row has one. The
        // two keys are worded separately, and the Ukrainian, Swedish and Portuguese rows show the
        // same difference.
        row("tr comment minimum", u"tr"_s, u"reviewsCommentMin150"_s, {}, u"Yorum en az 200 karakter içermelidir"_s);
        row("tr critique minimum", u"tr"_s, u"reviewsCritiqueMin150"_s, {},
            u"\u0130nceleme en az 200 karakter içermelidir."_s);
        row("tr close button", u"tr"_s, u"buttonClose"_s, {}, u"Kapat"_s);
        row("tr close", u"tr"_s, u"close"_s, {}, u"Kapat"_s);
        row("tr all", u"tr"_s, u"allLabel"_s, {}, u"Tümü"_s);
        row("tr faqs", u"tr"_s, u"userSectionFAQs"_s, {}, u"SSS"_s);
        // The text is a Markdown link whose label and target are the same address. Swedish gives a
        // bare address for this key, so whoever shows the text has to cope with both forms.
        row("tr blog hint", u"tr"_s, u"webBlogHint"_s, {}, u"[https://www.example.com](https://www.example.com)"_s);
        // Five adjacent literals make up this one text. Where one is cut in the middle of a
        // phrase, the space at its end is the only thing that keeps two words apart, so it has to
        // survive a re-wrap of the lines.
        row("tr tmdb export", u"tr"_s, u"importDescriptionTmdb"_s, {},
            u"Verilerinizi www.themoviedb.org'dan dışa aktarın (Puanlarım \u2192 CSV dışa aktar, Favorilerim \u2192 "
            u"CSV "
            u"dışa aktar veya \u0130zleme listeleri \u2192 CSV dışa aktar) ve aşağıdaki dosyalardan birini buraya "
            u"yükleyin:"_s);
        row("tr rating scale", u"tr"_s, u"libraryEntryMyRatingInstructions"_s, {},
            u"Puanlar gerçek görüşünüzü yansıtmalıdır (1'den 10'a kadar). \u0130zlemediğiniz bir şeyi puanlamayın.\n"
            u"Puanların mümkün olduğunca nesnel olması beklenir; çünkü puanınız doğrudan genel ortalamayı etkiler ve "
            u"diğer kullanıcıların içerik keşfetmesine yardımcı olan temel bir faktördür."_s);
        // The arguments are (done, total) = (3, 10), but the sentence names the total first: "10
        // içinden 3". Hindi and Japanese turn the two round in the same way, while French and
        // Dutch keep the order.
        row("tr processing total first", u"tr"_s, u"letterboxdProcessing"_s, {3, 10}, u"10 içinden 3 işleniyor..."_s);
        row("tr transfer recipient first", u"tr"_s, u"ticketTransferSuccess"_s, {5, u"Ayşe"_s},
            u"Ayşe kullanıcısına 5 bilet gönderdiniz"_s);
        row("tr reply hint passes 100", u"tr"_s, u"reviewsReplyHint"_s, {}, u"Yanıtınız... (en az 100 karakter)"_s);
        row("tr playing on nothing", u"tr"_s, u"castPlayingOn"_s, {u""_s}, u"'de oynatılıyor"_s);
        // The name is joined to a fixed ending: "Salon" and then "'de". The ending does not adapt
        // to the vowels of the name, so the template stays a plain insertion for whatever device
        // name arrives.
        row("tr playing on", u"tr"_s, u"castPlayingOn"_s, {u"Salon"_s}, u"Salon'de oynatılıyor"_s);
        // This and the following rows each fix another ending: "'e" for adding to a list, "'den"
        // for removing from it. They use different names so that an ending wrongly stored with its
        // name would show.
        row("tr added", u"tr"_s, u"entryListToggleAdded"_s, {u"Favoriler"_s}, u"Favoriler'e eklendi"_s);
        row("tr removed", u"tr"_s, u"entryListToggleRemoved"_s, {u"Listem"_s}, u"Listem'den kaldırıldı"_s);
        row("tr importing", u"tr"_s, u"letterboxdImporting"_s, {u"Liste"_s}, u"Liste'e içe aktarılıyor..."_s);
        // From and to differ only in the ending after the same name: "ali'den" against "ali'e".
        // Mixing up the two templates would turn the direction of a transfer round, and this pair
        // would catch it.
        row("tr from", u"tr"_s, u"ticketHistoryTransferFrom"_s, {u"ali"_s}, u"ali'den"_s);
        row("tr to", u"tr"_s, u"ticketHistoryTransferTo"_s, {u"ali"_s}, u"ali'e"_s);
        // The argument lands in the middle of the sentence with an ending attached to it, while
        // the product name at the start is fixed text with an ending of its own.
        row("tr ratings overwrite", u"tr"_s, u"letterboxdRatingsOverwriteHint"_s, {u"Letterboxd"_s},
            u"Reelmonde'ta zaten bir puanınız varsa, Letterboxd'daki puan ile değiştirilecek"_s);
        // The average is passed as the string "7.4" and keeps its point. A number formatted for
        // Turkish would show a comma, so the formatting is left to the caller.
        row("tr voters", u"tr"_s, u"entryRatingVotersSummary"_s, {12, u"7.4"_s}, u"12 Puan\nOrtalama 7.4"_s);
        row("tr unknown file", u"tr"_s, u"letterboxdErrUnknownFile"_s, {u"x.csv"_s},
            u"Dosya tanınmadı: \"x.csv\".\nTalimatlarda belirtilen dosyalardan birini kullandığınızdan emin olun."_s);
        // Three keys for page numbers share one form here. In Swedish, German and Portuguese the
        // page keys use a word between the numbers, and in some languages the short detail form
        // differs from the other two.
        row("tr page short", u"tr"_s, u"libraryDetailPageShort"_s, {2, 9}, u"Sayfa 2 / 9"_s);
        row("tr reviews page", u"tr"_s, u"reviewsPageOf"_s, {2, 9}, u"Sayfa 2 / 9"_s);
        row("tr history page", u"tr"_s, u"ticketHistoryPageOf"_s, {2, 9}, u"Sayfa 2 / 9"_s);
        // The heading is in capitals with the dotted İ three times, each written as an escape. The
        // count stands in brackets behind it, and the message has no plural forms.
        row("tr my reviews", u"tr"_s, u"reviewsMyReviewsTitle"_s, {3}, u"\u0130NCELEMELER\u0130N\u0130Z (3)"_s);
        row("tr profile subject", u"tr"_s, u"profileShareSubject"_s, {u"ayse"_s}, u"Reelmonde'ta @ayse profili"_s);
        // A count of 0 takes the general form and shows its digit. There is no special text for
        // zero, so a section without repeated views still has the bracket.
        row("tr rewatches 0", u"tr"_s, u"profileActivitySectionWithRepeats"_s, {u"Filmler"_s, 12, 0},
            u"Filmler: 12 (0 tekrar izleme)"_s);

        // Swedish: Ö ends the alphabet, compounds of the product name take a hyphen.
        row("sv app name", u"sv"_s, u"appName"_s, {}, u"Reelmonde"_s);
        row("sv own name", u"sv"_s, u"languageSwedish"_s, {}, u"Svenska"_s);
        row("sv related site", u"sv"_s, u"libraryVintoriumSectionTitle"_s, {}, u"Vintorium"_s);
        row("sv quiz title", u"sv"_s, u"gamesQuizTitle"_s, {}, u"Reelmonde Quiz"_s);
        // The two default rows cover both kinds of message. This one is a fixed text, and the next
        // one is a template in which the default text takes the argument just as a translated one
        // would: the date appears inside the sentence.
        row("sv English-only key", u"sv"_s, u"homeForYouTitle"_s, {}, u"Para ti"_s);
        row("sv English-only template", u"sv"_s, u"adsFreeActiveUntil"_s, {u"3/4/2026"_s},
            u"Válido hasta el 3/4/2026"_s);
        row("sv pack price", u"sv"_s, u"ticketBuyPackPriceEur"_s, {u"5.00"_s}, u"5.00 \u20ac"_s);
        row("sv new version", u"sv"_s, u"dialogErrorAppVersion"_s, {},
            u"En ny version av Reelmonde finns tillgänglig.\nUppdatera appen för att fortsätta"_s);
        // The longest Swedish text, with an empty line made by \n\n between its two paragraphs.
        // Product names joined to another word take a hyphen, as in the server names here.
        row("sv nas hint", u"sv"_s, u"mediaSettingsNasSectionHint"_s, {},
            u"Installera Reelmonde-Server på din NAS eller PC och njut av ditt media (filmer, serier m.m.) var som "
            u"helst och utan gränser. Dela ditt bibliotek gratis med andra användare och belasta servern knappt "
            u"alls (till skillnad från appar som Plex, Emby eller Jellyfin).\n\nNedan visas Reelmonde-servrarna du "
            u"har åtkomst till (egna eller delade med dig). För att återkalla någons åtkomst måste administratören "
            u"göra det i serverpanelen."_s);
        row("sv first version", u"sv"_s, u"appVersion10Description"_s, {}, u"\u00b7Första versionen av Reelmonde."_s);
        row("sv comment minimum", u"sv"_s, u"reviewsCommentMin150"_s, {}, u"Kommentaren måste ha minst 200 tecken"_s);
        row("sv critique minimum", u"sv"_s, u"reviewsCritiqueMin150"_s, {},
            u"Recensionen måste ha minst 200 tecken."_s);
        // The Swedish alphabet ends in Ö, so the label says A-Ö, and Ö-A for the reverse order in
        // the next row. The label only describes the order and sorts nothing itself.
        row("sv title order", u"sv"_s, u"libraryOrderTitle"_s, {}, u"Titel (A-Ö)"_s);
        row("sv title order desc", u"sv"_s, u"libraryOrderTitleDesc"_s, {}, u"Titel (Ö-A)"_s);
        row("sv blog hint bare", u"sv"_s, u"webBlogHint"_s, {}, u"https://www.exempel.se"_s);
        row("sv session", u"sv"_s, u"errorApiSession"_s, {}, u"Ogiltig session. Logga in igen."_s);
        row("sv unauthorized", u"sv"_s, u"errorApiUnauthorized"_s, {}, u"Ogiltig session. Logga in igen."_s);
        // The product name and "ID" are joined by a hyphen in Swedish. The Ukrainian and
        // Portuguese rows for the same key have a space there.
        row("sv server id", u"sv"_s, u"libraryEntryExternalIdLabel"_s, {}, u"Reelmonde-ID"_s);
        // The range 4 to 20 is written with the en dash U+2013 and not with a hyphen. The escape
        // makes the difference visible in the source, where the two are hard to tell apart.
        row("sv username rule", u"sv"_s, u"errorAuthInvalidUsername"_s, {},
            u"Användarnamnet måste vara 4\u201320 tecken och får bara innehålla bokstäver, siffror, bindestreck och "
            u"understreck."_s);
        row("sv conflict hint", u"sv"_s, u"letterboxdConflictHint"_s, {},
            u"Rader markerade \u26a0\ufe0f har flera resultat \u2014 välj rätt eller ta bort dem."_s);
        row("sv checking", u"sv"_s, u"mediaSettingsNasStatusChecking"_s, {}, u"Kontrollerar\u2026"_s);
        row("sv loading", u"sv"_s, u"loading"_s, {}, u"Laddar..."_s);
        row("sv connected", u"sv"_s, u"castConnectedTo"_s, {u"Vardagsrum"_s}, u"Ansluten: Vardagsrum"_s);
        row("sv playing on nothing", u"sv"_s, u"castPlayingOn"_s, {u""_s}, u"Spelar på "_s);
        // "svar" is the same word for one and for many, so this row shows the number and the word
        // but not which form was chosen.
        row("sv replies 7", u"sv"_s, u"reviewsRepliesCount"_s, {7}, u"7 svar"_s);
        row("sv rewatches 3", u"sv"_s, u"profileActivitySectionWithRepeats"_s, {u"Filmer"_s, 12, 3},
            u"Filmer: 12 (3 omvisningar)"_s);
        row("sv reply hint passes 100", u"sv"_s, u"reviewsReplyHint"_s, {}, u"Ditt svar... (minst 100 tecken)"_s);
        row("sv unknown file", u"sv"_s, u"letterboxdErrUnknownFile"_s, {u"x.csv"_s},
            u"Filen kändes inte igen: \"x.csv\".\nSe till att du använder en av filerna som anges i instruktionerna."_s);
        row("sv voters", u"sv"_s, u"entryRatingVotersSummary"_s, {12, u"7.4"_s}, u"12 Betyg\nGenomsnitt 7.4"_s);
        row("sv countdown", u"sv"_s, u"loginCountdownMessage"_s, {30},
            u"Fel användarnamn eller lösenord.\nVänta 30 sekunder innan du försöker igen"_s);
        row("sv transfer", u"sv"_s, u"ticketTransferSuccess"_s, {5, u"Astrid"_s},
            u"Du skickade 5 biljetter till Astrid"_s);
        row("sv chip found", u"sv"_s, u"letterboxdChipFound"_s, {40}, u"\u2705 40 hittade"_s);
        row("sv import heading", u"sv"_s, u"importHeading"_s, {u"Letterboxd"_s},
            u"Importera din Letterboxd-historik"_s);
        // Both dates are strings and come out unchanged, with an en dash between them. Other rows
        // for this key pass dates in other notations, which shows that no language reformats them.
        row("sv date range", u"sv"_s, u"profileStatsRangeCustom"_s, {u"2024-02-01"_s, u"2024-02-15"_s},
            u"2024-02-01 \u2013 2024-02-15"_s);
        row("sv page of", u"sv"_s, u"ticketHistoryPageOf"_s, {2, 9}, u"Sida 2 av 9"_s);
        row("sv entry subject", u"sv"_s, u"libraryEntryShareSubject"_s, {u"Persona"_s},
            u"Filmsida: @Persona på Reelmonde"_s);
        row("sv welcome", u"sv"_s, u"splashWelcomeUser"_s, {u"Astrid"_s}, u"Välkommen, Astrid!"_s);

        // The keys nothing reads, held by all four all the same: asked for by name they answer in the language.
        row("sv original suffix, unread", u"sv"_s, u"libraryEntryOriginalSuffix"_s, {}, u" (Original)"_s);
        // The unread keys have to be asked for by their name, since no page shows them. Their rows
        // keep the catalogue complete: an entry that were simply deleted would bring back the
        // default text and fail here.
        row("sv welcome label, unread", u"sv"_s, u"splashWelcomeLabel"_s, {}, u"VÄLKOMMEN"_s);
        row("sv imdb hint, unread", u"sv"_s, u"librarySearchImdbHint"_s, {}, u"tt1234567 (exact)"_s);
        row("sv path hint, unread", u"sv"_s, u"mediaSettingsPathHint"_s, {}, u"C:/Absolut/Mapp/Sökväg"_s);
        row("sv spinning, unread", u"sv"_s, u"rouletteSpinning"_s, {}, u"Snurrar..."_s);
        row("sv browser settings, unread", u"sv"_s, u"notificationsWebSettingsBody"_s, {},
            u"Av säkerhetsskäl kan vi inte öppna webbläsarinställningarna. Tryck på hänglåset bredvid adressen "
            u"\u2192 Webbplatsinställningar \u2192 Aviseringar för att tillåta eller blockera."_s);
        // A template with one number at its end. Unread templates are filled by the same lookup as
        // the others, so the argument is tested along with the text.
        row("sv audio track, unread", u"sv"_s, u"playerAudioTrackN"_s, {2}, u"Spår 2"_s);
        // Both numbers have four digits and are expected without a space or other grouping mark,
        // although Swedish usually groups thousands with a space in running text. Digits are
        // inserted as the integer prints.
        row("sv all time, unread", u"sv"_s, u"profileStatsAllTimeHint"_s, {1200, 1500},
            u"All tid: 1200 titlar \u00b7 1500 poster"_s);
        // The second argument already contains its word, "1200 biljetter", so the template needs
        // no plural for it. Only the position comes as a number, and the template puts "#" before
        // it.
        row("sv ranking position, unread", u"sv"_s, u"userRankingYourPosition"_s, {4, u"1200 biljetter"_s},
            u"Din position: #4 \u00b7 1200 biljetter"_s);
        row("tr quiz badge, unread", u"tr"_s, u"gamesQuizBadge"_s, {}, u"TR\u0130V\u0130A"_s);
        row("tr welcome label, unread", u"tr"_s, u"splashWelcomeLabel"_s, {}, u"HOŞ GELD\u0130N\u0130Z"_s);
        row("tr tmdb hint, unread", u"tr"_s, u"librarySearchTmdbHint"_s, {}, u"movie/123 veya tv/123 (tam eşleşme)"_s);
        row("tr video url, unread", u"tr"_s, u"playerErrorUrl"_s, {}, u"Video URL'si geçerli değil"_s);
        row("tr qr, unread", u"tr"_s, u"qrTitle"_s, {u"ayse"_s}, u"@ayse için QR"_s);
        // The third argument is the number of distinct titles and comes after the word "farklı".
        // Unlike the message about repeated views, this one chooses no form by it.
        row("tr distinct, unread", u"tr"_s, u"profileActivitySectionWithUnique"_s, {u"Filmler"_s, 12, 9},
            u"Filmler: 12 (farklı 9)"_s);
        // The leading space belongs to the text and is compared. The Chinese version of this key
        // has full-width brackets and no space, so code that adds a space of its own would double
        // it in some languages.
        row("uk original suffix, unread", u"uk"_s, u"libraryEntryOriginalSuffix"_s, {}, u" (Оригінал)"_s);
        row("uk off, unread", u"uk"_s, u"notificationsStatusOff"_s, {}, u"ВИМК."_s);
        row("uk push, unread", u"uk"_s, u"pushNotificationsLabel"_s, {}, u"Push-сповіщення"_s);
        row("uk title search, unread", u"uk"_s, u"librarySearchPlaceholder"_s, {}, u"Пошук за назвою..."_s);
        row("uk entries word, unread", u"uk"_s, u"userListsEntriesLabel"_s, {}, u"записів"_s);
        row("uk name limit, unread", u"uk"_s, u"userListsNameMaxLength"_s, {50}, u"Максимум 50 символів"_s);
        // The points arrive as the string "120" here and as a whole phrase in the Swedish row for
        // the same key. The template treats both alike, so the word for points is up to the
        // caller.
        row("uk position, unread", u"uk"_s, u"userRankingYourPosition"_s, {3, u"120"_s},
            u"Ваша позиція: #3 \u00b7 120"_s);
        row("zh original suffix, unread", u"zh"_s, u"libraryEntryOriginalSuffix"_s, {}, u"（原版）"_s);
        // Shares its text with the close button and the subtitles entry tested above. That the key
        // answers in Chinese at all is the point of the row, since the default text would differ.
        row("zh off shares close, unread", u"zh"_s, u"notificationsStatusOff"_s, {}, u"关闭"_s);
        row("zh type, unread", u"zh"_s, u"playerInfoType"_s, {}, u"类型"_s);
        row("zh imdb hint, unread", u"zh"_s, u"librarySearchImdbHint"_s, {}, u"tt1234567（精确）"_s);
        row("zh path hint, unread", u"zh"_s, u"mediaSettingsPathHint"_s, {}, u"C:/绝对/文件夹/路径"_s);
        // The code number 403 is placed inside full-width brackets in the middle of the sentence.
        // It is an argument, so any other code would be shown in the same way.
        row("zh inline fallback, unread", u"zh"_s, u"libraryVideoInlineOpenFallbackWithCode"_s, {403},
            u"无法在应用内播放（错误 403），已在外部打开。"_s);
        row("zh user id, unread", u"zh"_s, u"ticketHistoryLogUserId"_s, {42}, u"用户 ID 42"_s);

        // Spanish templates: the arguments in the English order, placed once and as they stand.
        row("es cast", u"es"_s, u"castPlayingOn"_s, {u"Salón"_s}, u"Reproduciendo en Salón"_s);
        // Spanish keeps the English order: 5 first, then the recipient. The row after it repeats
        // the text with other values, so a catalogue that had one of them built in would fail.
        row("es transfer", u"es"_s, u"ticketTransferSuccess"_s, {5, u"ana"_s}, u"Has enviado 5 tickets a ana"_s);
        row("es transfer 25", u"es"_s, u"ticketTransferSuccess"_s, {25, u"luis"_s}, u"Has enviado 25 tickets a luis"_s);
        // The recipient's name looks like markup and contains "{1}" and "%2". It has to come out
        // unchanged: filling the template must not scan inserted text for places again. If it did,
        // "{1}" might turn into 3 and the name would be altered.
        row("es argument text kept", u"es"_s, u"ticketTransferSuccess"_s, {3, u"<b>a{1}%2</b>"_s},
            u"Has enviado 3 tickets a <b>a{1}%2</b>"_s);
        row("es welcome", u"es"_s, u"splashWelcomeUser"_s, {u"ana"_s}, u"¡Bienvenid@, ana!"_s);
        // This page text has a word between the numbers, the short one in the next row a slash.
        // The same two arguments, 2 and 7, are used for both, so only the template makes the
        // difference.
        row("es history page", u"es"_s, u"ticketHistoryPageOf"_s, {2, 7}, u"Página 2 de 7"_s);
        row("es detail page", u"es"_s, u"libraryDetailPageShort"_s, {2, 7}, u"Página 2 / 7"_s);
        row("es date range", u"es"_s, u"profileStatsRangeCustom"_s, {u"01/02/2024"_s, u"15/02/2024"_s},
            u"01/02/2024 – 15/02/2024"_s);
        row("es reply hint passes 100", u"es"_s, u"reviewsReplyHint"_s, {},
            u"Tu respuesta... (mínimo 100 caracteres)"_s);
        row("es profile subject", u"es"_s, u"profileShareSubject"_s, {u"ana"_s}, u"Perfil de @ana en Reelmonde"_s);
        row("es entry subject", u"es"_s, u"libraryEntryShareSubject"_s, {u"Vértigo"_s},
            u"Ficha: @Vértigo en Reelmonde"_s);
        row("es review counter", u"es"_s, u"reviewsMyReviewsTitle"_s, {3}, u"TUS RESEÑAS (3)"_s);
        row("es conflicts chip", u"es"_s, u"letterboxdChipConflicts"_s, {4}, u"⚠️ 4 conflictos"_s);
        row("es unknown file", u"es"_s, u"letterboxdErrUnknownFile"_s, {u"x.csv"_s},
            u"Archivo no reconocido: \"x.csv\".\nAsegúrate de usar uno de los archivos indicados en las instrucciones."_s);
        row("es countdown", u"es"_s, u"loginCountdownMessage"_s, {30},
            u"Usuario o contraseña incorrectos.\nPor favor espera 30 segundos para intentarlo de nuevo"_s);
        row("es ranking position, unread", u"es"_s, u"userRankingYourPosition"_s, {4, u"1200 tickets"_s},
            u"Tu posición: #4 · 1200 tickets"_s);
        // Spanish plurals: one holds 1 alone; whole millions fall back to the other form.
        row("es replies 0", u"es"_s, u"reviewsRepliesCount"_s, {0}, u"0 respuestas"_s);
        // The three reply counts stand on both sides of the singular: 0 and 2 give "respuestas", 1
        // gives "respuesta". Zero is plural in Spanish, while the Portuguese table further down
        // expects the singular for it.
        row("es replies 1", u"es"_s, u"reviewsRepliesCount"_s, {1}, u"1 respuesta"_s);
        row("es replies 2", u"es"_s, u"reviewsRepliesCount"_s, {2}, u"2 respuestas"_s);
        row("es watches 0", u"es"_s, u"homePopularWatchCount"_s, {0}, u"0 visionados"_s);
        row("es watches 1", u"es"_s, u"homePopularWatchCount"_s, {1}, u"1 visionado"_s);
        // A whole million is a plural class of its own in the rules for Spanish. The catalogue has
        // no text for that class, so the general form is used. Without that fallback this count
        // would have no text although all smaller ones work.
        row("es watches million", u"es"_s, u"homePopularWatchCount"_s, {1000000}, u"1000000 visionados"_s);
        row("es titles million", u"es"_s, u"mediaSettingsNasIndexCount"_s, {1000000},
            u"1000000 títulos en tu biblioteca"_s);
        // The arguments are (section, total, repeated) = ("Películas", 12, 1). The form follows
        // the last one, so 1 gives "revisión" although the total is 12.
        row("es rewatches 1", u"es"_s, u"profileActivitySectionWithRepeats"_s, {u"Películas"_s, 12, 1},
            u"Películas: 12 (1 revisión)"_s);
        row("es rewatches 3", u"es"_s, u"profileActivitySectionWithRepeats"_s, {u"Películas"_s, 12, 3},
            u"Películas: 12 (3 revisiones)"_s);
        row("es rewatches series", u"es"_s, u"profileActivitySectionWithRepeats"_s, {u"Series"_s, 4, 1},
            u"Series: 4 (1 revisión)"_s);
        // Spanish texts the language fixes.
        row("es rank rookie", u"es"_s, u"rankRookie"_s, {}, u"Novato"_s);
        row("es rank titan", u"es"_s, u"rankTitan"_s, {}, u"Titán"_s);
        row("es welcome label, unread", u"es"_s, u"splashWelcomeLabel"_s, {}, u"BIENVENID@"_s);
        // A different text from the key in the row above it: mixed case and an exclamation mark at
        // the end only. Each of the two is compared with its own spelling, so neither can replace
        // the other.
        row("es welcome", u"es"_s, u"welcome"_s, {}, u"Bienvenid@!"_s);
        row("es age +0", u"es"_s, u"libraryFilterAgeRatingTp"_s, {}, u"Todos los públicos (+0)"_s);
        row("es age <13", u"es"_s, u"libraryFilterAgeRatingUnder13"_s, {}, u"Menores de 13 años (<13)"_s);
        row("es imdb hint, unread", u"es"_s, u"librarySearchImdbHint"_s, {}, u"tt1234567 (exacto)"_s);
        row("es critique minimum", u"es"_s, u"reviewsCritiqueMin150"_s, {},
            u"La reseña debe tener al menos 200 caracteres."_s);
        // The colon is part of the text. A page that shows this label must not add another one.
        row("es posters label", u"es"_s, u"libraryDetailPosters"_s, {}, u"Pósters:"_s);
        row("es original suffix, unread", u"es"_s, u"libraryEntryOriginalSuffix"_s, {}, u" (Original)"_s);
        row("es English-only key", u"es"_s, u"ticketBuyTitle"_s, {}, u"Comprar tickets"_s);

        // German templates keep the English order too.
        row("de transfer", u"de"_s, u"ticketTransferSuccess"_s, {5, u"anna"_s},
            u"Du hast 5 Tickets an anna gesendet"_s);
        // Both page keys use "von" between the numbers, and the detail page in the third row uses
        // a slash. All three rows pass (2, 9).
        row("de reviews page", u"de"_s, u"reviewsPageOf"_s, {2, 9}, u"Seite 2 von 9"_s);
        row("de history page", u"de"_s, u"ticketHistoryPageOf"_s, {2, 9}, u"Seite 2 von 9"_s);
        row("de detail page", u"de"_s, u"libraryDetailPageShort"_s, {2, 9}, u"Seite 2 / 9"_s);
        // The limits for the name and for the description share one sentence, and the number comes
        // from the argument. 50 is only this row's value and not a limit kept in the catalogue.
        row("de name length, unread", u"de"_s, u"userListsNameMaxLength"_s, {50}, u"Maximal 50 Zeichen"_s);
        row("de description length, unread", u"de"_s, u"userListsDescriptionMaxLength"_s, {50},
            u"Maximal 50 Zeichen"_s);
        row("de reply hint passes 100", u"de"_s, u"reviewsReplyHint"_s, {},
            u"Ihre Antwort... (mindestens 100 Zeichen)"_s);
        // The file name is put between ASCII quotation marks, not the German ones. The sentence
        // after the break uses the formal address, as does the reply hint above, while the
        // transfer texts use the informal one.
        row("de unknown file", u"de"_s, u"letterboxdErrUnknownFile"_s, {u"ratings.csv"_s},
            u"Datei nicht erkannt: \"ratings.csv\".\nStellen Sie sicher, dass Sie eine der in den Anweisungen angegebenen Dateien verwenden."_s);
        row("de conflicts chip", u"de"_s, u"letterboxdChipConflicts"_s, {4}, u"⚠️ 4 Konflikte"_s);
        row("de voters", u"de"_s, u"entryRatingVotersSummary"_s, {12, u"7.5"_s}, u"12 Bewertungen\nDurchschnitt 7.5"_s);
        // German plurals: one holds the integer 1 alone, 0 takes the other form, no digit grouping.
        row("de replies 1", u"de"_s, u"reviewsRepliesCount"_s, {1}, u"1 Antwort"_s);
        // Zero takes the plural in German, so 0 and 2 share "Antworten" and only 1 has "Antwort".
        row("de replies 0", u"de"_s, u"reviewsRepliesCount"_s, {0}, u"0 Antworten"_s);
        row("de replies 2", u"de"_s, u"reviewsRepliesCount"_s, {2}, u"2 Antworten"_s);
        row("de watches 1", u"de"_s, u"homePopularWatchCount"_s, {1}, u"1 Aufruf"_s);
        // Expected as "1000" and not "1.000": the lookup inserts the plain digits, without the
        // grouping point German would have in print.
        row("de watches 1000", u"de"_s, u"homePopularWatchCount"_s, {1000}, u"1000 Aufrufe"_s);
        // "Titel" is the same in singular and plural, so both rows for this key differ only in the
        // number. They show that both forms exist and are filled, not which one was taken.
        row("de titles 1", u"de"_s, u"mediaSettingsNasIndexCount"_s, {1}, u"1 Titel in Ihrer Bibliothek"_s);
        row("de titles 25", u"de"_s, u"mediaSettingsNasIndexCount"_s, {25}, u"25 Titel in Ihrer Bibliothek"_s);
        row("de rewatches 1", u"de"_s, u"profileActivitySectionWithRepeats"_s, {u"Filme"_s, 12, 1},
            u"Filme: 12 (1 Wiedersichtung)"_s);
        row("de rewatches 3", u"de"_s, u"profileActivitySectionWithRepeats"_s, {u"Filme"_s, 12, 3},
            u"Filme: 12 (3 Wiedersichtungen)"_s);
        // German texts the language fixes.
        row("de formal address", u"de"_s, u"passwordMinLength"_s, {}, u"Mindestens 6 Zeichen"_s);
        row("de informal transfer intro", u"de"_s, u"ticketTransferIntro"_s, {},
            u"Du kannst Tickets an einen anderen Reelmonde-Nutzer übertragen"_s);
        row("de now playing, unread", u"de"_s, u"playerInfoNowPlaying"_s, {}, u"JETZT LÄUFT"_s);
        row("de spin hint", u"de"_s, u"rouletteSpinHint"_s, {}, u"DREHEN"_s);
        row("de age 18", u"de"_s, u"libraryFilterAgeRatingOver18"_s, {}, u"Nur für Erwachsene (+18)"_s);
        row("de tmdb hint, unread", u"de"_s, u"librarySearchTmdbHint"_s, {}, u"movie/123 oder tv/123 (exakt)"_s);
        // The product name is followed by "-server" with a small s in this text. The Swedish text
        // about servers has a capital there, so the spelling is a matter of each catalogue.
        row("de server name", u"de"_s, u"mediaSettingsServerErrorUnreachable"_s, {},
            u"Server nicht gefunden. Prüfen Sie, ob Reelmonde-server läuft und erreichbar ist."_s);
        row("de English-only key", u"de"_s, u"ticketBuyTitle"_s, {}, u"Comprar tickets"_s);

        // French: a plain space before ":", "?" and "!", never a no-break one.
        row("fr welcome", u"fr"_s, u"splashWelcomeUser"_s, {u"Léa"_s}, u"Bienvenue, Léa !"_s);
        // The colon has a plain space on both sides, and the comparison would notice a no-break
        // space. The total 12 is shown and the form follows 3.
        row("fr rewatches 3", u"fr"_s, u"profileActivitySectionWithRepeats"_s, {u"T"_s, 12, 3},
            u"T : 12 (3 revisionnages)"_s);
        row("fr section count", u"fr"_s, u"profileActivitySectionCount"_s, {u"Avis"_s, 12}, u"Avis : 12"_s);
        // The second argument is a phrase, not a number. The place after the colon takes whatever
        // text the caller passes, here the name of a period.
        row("fr section period", u"fr"_s, u"profileActivitySectionPeriod"_s, {u"Stats"_s, u"Ce mois-ci"_s},
            u"Stats : Ce mois-ci"_s);
        row("fr cast", u"fr"_s, u"castConnectedTo"_s, {u"Salon"_s}, u"Connecté : Salon"_s);
        row("fr entry subject", u"fr"_s, u"libraryEntryShareSubject"_s, {u"Vertigo"_s},
            u"Fiche : @Vertigo sur Reelmonde"_s);
        row("fr profile subject", u"fr"_s, u"profileShareSubject"_s, {u"lea"_s}, u"Profil de @lea sur Reelmonde"_s);
        row("fr transfer", u"fr"_s, u"ticketTransferSuccess"_s, {5, u"Léa"_s}, u"Vous avez envoyé 5 tickets à Léa"_s);
        row("fr done added", u"fr"_s, u"letterboxdDoneAdded"_s, {u"Vus"_s, 40}, u"Ajoutés à Vus : 40"_s);
        row("fr processing", u"fr"_s, u"letterboxdProcessing"_s, {3, 120}, u"Traitement de 3 sur 120..."_s);
        // Also here a plain space precedes the colon before the quoted file name, whereas the text
        // after the line break ends in a full stop without one.
        row("fr unknown file", u"fr"_s, u"letterboxdErrUnknownFile"_s, {u"x.csv"_s},
            u"Fichier non reconnu : \"x.csv\".\nAssurez-vous d'utiliser l'un des fichiers indiqués dans les instructions."_s);
        // The countdown text has no plural forms, so 1 gets the same word as any other number of
        // seconds. The row records that the template is filled and nothing more is chosen.
        row("fr countdown", u"fr"_s, u"loginCountdownMessage"_s, {1},
            u"Nom d'utilisateur ou mot de passe incorrect.\nVeuillez attendre 1 secondes avant de réessayer"_s);
        // Like the countdown, the results total is a plain template: 1 is followed by the plural
        // word. Italian, Portuguese and Dutch have matching rows. Counts that need a singular
        // belong to the messages in plurals_data().
        row("fr results total", u"fr"_s, u"libraryResultsTotal"_s, {1}, u"1 résultats"_s);
        // Five digits without a separator. French print would have a space after 12, so this row
        // shows that no grouping is applied to the argument.
        row("fr results large", u"fr"_s, u"libraryResultsTotal"_s, {12345}, u"12345 résultats"_s);
        row("fr review counter", u"fr"_s, u"reviewsMyReviewsTitle"_s, {3}, u"VOS AVIS (3)"_s);
        row("fr others counter", u"fr"_s, u"reviewsOthersTitle"_s, {14}, u"AVIS (14)"_s);
        row("fr date range", u"fr"_s, u"profileStatsRangeCustom"_s, {u"01/02/2024"_s, u"15/02/2024"_s},
            u"01/02/2024 – 15/02/2024"_s);
        // The score is a string, so "7.5" keeps its point, and the number of ratings is an
        // integer. Only the space before the colon belongs to the language.
        row("fr score tooltip", u"fr"_s, u"profileStatsRatingDistributionTooltip"_s, {u"7.5"_s, 9},
            u"Score 7.5 : 9 notes"_s);
        row("fr reply hint passes 100", u"fr"_s, u"reviewsReplyHint"_s, {},
            u"Votre réponse... (minimum 100 caractères)"_s);
        row("fr faq question", u"fr"_s, u"faq1Question"_s, {}, u"Qu'est-ce que Reelmonde ?"_s);
        row("fr username rule", u"fr"_s, u"errorAuthInvalidUsername"_s, {},
            u"Le nom d'utilisateur doit comporter entre 4 et 20 caractères et ne peut contenir que des lettres, des chiffres, des tirets et des underscores."_s);
        row("fr watchlist", u"fr"_s, u"entryListWatchlist"_s, {}, u"À regarder"_s);
        // The ligature œ is one letter here. Spelling it as o and e would be readable but would
        // not match.
        row("fr soulmates", u"fr"_s, u"userScopeSoulmates"_s, {}, u"Âmes sœurs"_s);
        row("fr rank rookie", u"fr"_s, u"rankRookie"_s, {}, u"Rookie"_s);
        row("fr likes given", u"fr"_s, u"profileStatsReviewsLikesGiven"_s, {}, u"Likes donnés"_s);
        row("fr age 13", u"fr"_s, u"libraryFilterAgeRatingUnder13"_s, {}, u"Moins de 13 ans (<13)"_s);
        row("fr gothic", u"fr"_s, u"libraryTaxonomySubAmericanGothic"_s, {}, u"Gothic américain"_s);
        row("fr checking", u"fr"_s, u"mediaSettingsNasStatusChecking"_s, {}, u"Vérification…"_s);
        row("fr English-only key", u"fr"_s, u"homeForYouTitle"_s, {}, u"Para ti"_s);

        // Italian: "ticket" stays the same for every number; no space before ":" or "!".
        row("it transfer 1", u"it"_s, u"ticketTransferSuccess"_s, {1, u"Marco"_s}, u"Hai inviato 1 ticket a Marco"_s);
        // One ticket and five tickets share the word "ticket", so Italian needs no plural choice
        // for this message. The two rows show that a plain template gives correct text for both.
        row("it transfer 5", u"it"_s, u"ticketTransferSuccess"_s, {5, u"Giulia"_s}, u"Hai inviato 5 ticket a Giulia"_s);
        row("it welcome", u"it"_s, u"splashWelcomeUser"_s, {u"Giulia"_s}, u"Benvenuto/a, Giulia!"_s);
        row("it section count", u"it"_s, u"profileActivitySectionCount"_s, {u"Recensioni"_s, 12}, u"Recensioni: 12"_s);
        row("it cast", u"it"_s, u"castPlayingOn"_s, {u"Salotto"_s}, u"In riproduzione su Salotto"_s);
        row("it entry subject", u"it"_s, u"libraryEntryShareSubject"_s, {u"Vertigo"_s},
            u"Scheda: @Vertigo su Reelmonde"_s);
        row("it original title", u"it"_s, u"libraryEntryTitleOriginalLine"_s, {u"Vertigo"_s}, u"Vertigo (Originale)"_s);
        // The first argument is the rank asked for and the second the one the user has: "Maestro
        // (sei Fan)". Swapping them would still give a readable text, so the order is worth
        // checking in every language that has this row.
        row("it rank with user", u"it"_s, u"libraryAporteRequiredRankWithUser"_s, {u"Maestro"_s, u"Fan"_s},
            u"Maestro (sei Fan)"_s);
        row("it countdown", u"it"_s, u"loginCountdownMessage"_s, {5},
            u"Nome utente o password errati.\nAttendi 5 secondi prima di riprovare"_s);
        row("it unknown file", u"it"_s, u"letterboxdErrUnknownFile"_s, {u"x.csv"_s},
            u"File non riconosciuto: \"x.csv\".\nAssicurati di usare uno dei file indicati nelle istruzioni."_s);
        row("it review counter", u"it"_s, u"reviewsMyReviewsTitle"_s, {3}, u"LE TUE RECENSIONI (3)"_s);
        // Zero is shown like any other count, and the heading stays in the plural. The message
        // does not depend on the number at all.
        row("it others counter", u"it"_s, u"reviewsOthersTitle"_s, {0}, u"RECENSIONI (0)"_s);
        row("it score tooltip", u"it"_s, u"profileStatsRatingDistributionTooltip"_s, {u"8"_s, 3},
            u"Punteggio 8: 3 voti"_s);
        row("it results total", u"it"_s, u"libraryResultsTotal"_s, {1}, u"1 risultati"_s);
        row("it reply hint passes 100", u"it"_s, u"reviewsReplyHint"_s, {},
            u"La tua risposta... (minimo 100 caratteri)"_s);
        // The degree sign after 1 marks the ordinal. Portuguese uses another character for it in
        // the same key, so the two must not be copied from one another.
        row("it ordinal", u"it"_s, u"profileStatsRangeYear"_s, {}, u"Dal 1° gennaio a oggi"_s);
        row("it welcome fixed", u"it"_s, u"welcome"_s, {}, u"Benvenuto/a!"_s);
        row("it watchlist", u"it"_s, u"entryListWatchlist"_s, {}, u"Lista da vedere"_s);
        row("it rank label", u"it"_s, u"profileRankLabel"_s, {}, u"Grado"_s);
        row("it subtitles off", u"it"_s, u"playerSubtitlesOff"_s, {}, u"Off"_s);
        row("it replies received", u"it"_s, u"profileStatsReviewsReceived"_s, {}, u"Risposte ricevute"_s);
        row("it dislikes given", u"it"_s, u"profileStatsReviewsDislikesGiven"_s, {}, u"Dislike dati"_s);
        row("it age 7", u"it"_s, u"libraryFilterAgeRatingUnder7"_s, {}, u"Sotto i 7 anni (<7)"_s);
        row("it English-only key", u"it"_s, u"homeForYouTitle"_s, {}, u"Para ti"_s);

        // Indonesian: the formal Anda, the arguments in the English order.
        row("id reviews page", u"id"_s, u"reviewsPageOf"_s, {2, 5}, u"Halaman 2 dari 5"_s);
        // Uses (1, 3) where the row above uses (2, 5), so the numbers in the text can only come
        // from the arguments.
        row("id history page", u"id"_s, u"ticketHistoryPageOf"_s, {1, 3}, u"Halaman 1 dari 3"_s);
        row("id transfer", u"id"_s, u"ticketTransferSuccess"_s, {5, u"Budi"_s}, u"Anda mengirim 5 tiket ke Budi"_s);
        row("id welcome", u"id"_s, u"splashWelcomeUser"_s, {u"Sari"_s}, u"Selamat datang, Sari!"_s);
        row("id voters", u"id"_s, u"entryRatingVotersSummary"_s, {12, u"7.5"_s}, u"12 Penilaian\nRata-rata 7.5"_s);
        row("id rank with user", u"id"_s, u"libraryAporteRequiredRankWithUser"_s, {u"Master"_s, u"Fan"_s},
            u"Master (Anda adalah Fan)"_s);
        // Here the 100 is passed by the caller. The reply hint in the next row shows 100 as well
        // but gets no argument, so only that key has the built-in number. Calling this one without
        // an argument is a case the rows do not cover.
        row("id reply edit", u"id"_s, u"reviewsReplyUpdateHintPrefix"_s, {100},
            u"Perbarui jawaban Anda (minimum 100 karakter)"_s);
        row("id reply hint passes 100", u"id"_s, u"reviewsReplyHint"_s, {},
            u"Balasan Anda... (minimal 100 karakter)"_s);
        row("id unknown file", u"id"_s, u"letterboxdErrUnknownFile"_s, {u"x.csv"_s},
            u"File tidak dikenali: \"x.csv\".\nPastikan Anda menggunakan salah satu file yang ditunjukkan dalam instruksi."_s);
        row("id countdown", u"id"_s, u"loginCountdownMessage"_s, {3},
            u"Nama pengguna atau kata sandi salah.\nHarap tunggu 3 detik sebelum mencoba lagi"_s);
        row("id review counter", u"id"_s, u"reviewsMyReviewsTitle"_s, {2}, u"ULASAN ANDA (2)"_s);
        row("id original title", u"id"_s, u"libraryEntryTitleOriginalLine"_s, {u"Vertigo"_s}, u"Vertigo (Asli)"_s);
        // Indonesian does not change the word after a number, so "250 hasil" would have the same
        // word for 1.
        row("id results total", u"id"_s, u"libraryResultsTotal"_s, {250}, u"250 hasil"_s);
        row("id username rule", u"id"_s, u"errorAuthInvalidUsername"_s, {},
            u"Nama pengguna harus 4–20 karakter dan hanya mengandung huruf, angka, tanda hubung, dan garis bawah."_s);
        row("id soulmates", u"id"_s, u"userScopeSoulmates"_s, {}, u"Soulmates"_s);
        row("id rank legend", u"id"_s, u"rankLegend"_s, {}, u"Legend"_s);
        row("id Chinese", u"id"_s, u"languageChinese"_s, {}, u"Mandarin"_s);
        // The title of the game stays in English in this catalogue. The rows around it also fix
        // names that Indonesian keeps, such as the rank, so that a later translation pass does not
        // alter them unnoticed.
        row("id quiz", u"id"_s, u"gamesQuizTitle"_s, {}, u"Reelmonde Quiz"_s);
        row("id quinqui", u"id"_s, u"libraryTaxonomyGenreCineQuinqui"_s, {}, u"Quinqui cinema"_s);
        row("id age 16", u"id"_s, u"libraryFilterAgeRatingUnder16"_s, {}, u"Di bawah 16 tahun (<16)"_s);
        row("id English-only key", u"id"_s, u"homeForYouTitle"_s, {}, u"Para ti"_s);

        // Hindi: ASCII digits; the argument before its postposition, two templates in another order.
        row("hi transfer", u"hi"_s, u"ticketTransferSuccess"_s, {5, u"R"_s}, u"आपने R को 5 टिकट भेजे"_s);
        // The arguments are (12, name) and the text shows the name first, followed by its
        // postposition, then the number. The digits stay ASCII and are not turned into Devanagari
        // ones.
        row("hi transfer digits", u"hi"_s, u"ticketTransferSuccess"_s, {12, u"Ravi"_s}, u"आपने Ravi को 12 टिकट भेजे"_s);
        // The total comes first here too: (3, 10) is read as "3 out of 10" but is written with 10
        // in front.
        row("hi processing", u"hi"_s, u"letterboxdProcessing"_s, {3, 10}, u"10 में से 3 प्रोसेस हो रहे हैं..."_s);
        row("hi added", u"hi"_s, u"entryListToggleAdded"_s, {u"पसंदीदा"_s}, u"पसंदीदा में जोड़ा गया"_s);
        row("hi done added", u"hi"_s, u"letterboxdDoneAdded"_s, {u"देखा"_s, 40}, u"देखा में जोड़े गए: 40"_s);
        // The postposition follows the name after a space, so the name itself is not changed. From
        // and to differ by that one word.
        row("hi from", u"hi"_s, u"ticketHistoryTransferFrom"_s, {u"Asha"_s}, u"Asha से"_s);
        row("hi to", u"hi"_s, u"ticketHistoryTransferTo"_s, {u"Asha"_s}, u"Asha को"_s);
        row("hi owner lists", u"hi"_s, u"listFilterOwnerLabel"_s, {u"Asha"_s}, u"Asha की सूचियाँ"_s);
        row("hi reviews page", u"hi"_s, u"reviewsPageOf"_s, {2, 9}, u"पृष्ठ 2 / 9"_s);
        // The product name comes first and the title last, the reverse of the order in most
        // European texts for this key. The sign @ stays directly before the title.
        row("hi entry subject", u"hi"_s, u"libraryEntryShareSubject"_s, {u"Sholay"_s}, u"Reelmonde पर एंट्री: @Sholay"_s);
        row("hi profile subject", u"hi"_s, u"profileShareSubject"_s, {u"asha"_s}, u"Reelmonde पर @asha की प्रोफ़ाइल"_s);
        // The sentences end in the danda "।" and not in a full stop. The first one stands after
        // the closing quotation mark and directly before the line break.
        row("hi unknown file", u"hi"_s, u"letterboxdErrUnknownFile"_s, {u"x.csv"_s},
            u"फ़ाइल पहचानी नहीं गई: \"x.csv\"।\nनिर्देशों में बताई गई फ़ाइलों में से एक का उपयोग करें।"_s);
        row("hi countdown", u"hi"_s, u"loginCountdownMessage"_s, {30},
            u"उपयोगकर्ता नाम या पासवर्ड गलत है।\nकृपया पुनः प्रयास करने से पहले 30 सेकंड प्रतीक्षा करें"_s);
        row("hi voters", u"hi"_s, u"entryRatingVotersSummary"_s, {120, u"7.5"_s}, u"120 रेटिंग\nऔसत 7.5"_s);
        // Written as 12345 without the comma that Indian or Western grouping would put in.
        row("hi results large", u"hi"_s, u"libraryResultsTotal"_s, {12345}, u"12345 परिणाम"_s);
        row("hi review counter", u"hi"_s, u"reviewsMyReviewsTitle"_s, {3}, u"आपकी समीक्षाएँ (3)"_s);
        row("hi reply hint passes 100", u"hi"_s, u"reviewsReplyHint"_s, {}, u"आपका उत्तर... (न्यूनतम 100 वर्ण)"_s);
        row("hi follows you", u"hi"_s, u"followsYouLabel"_s, {}, u"आपको फ़ॉलो करता/करती है"_s);
        row("hi username rule", u"hi"_s, u"errorAuthInvalidUsername"_s, {},
            u"उपयोगकर्ता नाम 4–20 अक्षरों का होना चाहिए और केवल अक्षर, अंक, हाइफ़न और अंडरस्कोर हो सकते हैं।"_s);
        row("hi rank titan", u"hi"_s, u"rankTitan"_s, {}, u"Titan"_s);
        row("hi ninja", u"hi"_s, u"libraryTaxonomySubNinjas"_s, {}, u"Ninja"_s);
        row("hi watchlist", u"hi"_s, u"entryListWatchlist"_s, {}, u"वॉचलिस्ट"_s);
        row("hi age 18", u"hi"_s, u"libraryFilterAgeRatingOver18"_s, {}, u"केवल वयस्क (+18)"_s);
        row("hi English-only key", u"hi"_s, u"homeForYouTitle"_s, {}, u"Para ti"_s);

        // Portuguese (Brazilian, with the European forms the catalogue keeps): the templates as written,
        // one text shared only where two keys say the same.
        row("pt cast", u"pt"_s, u"castConnectedTo"_s, {u"Sala"_s}, u"Conectado: Sala"_s);
        row("pt cast empty name", u"pt"_s, u"castConnectedTo"_s, {u""_s}, u"Conectado: "_s);
        row("pt transfer", u"pt"_s, u"ticketTransferSuccess"_s, {5, u"Ana"_s}, u"Enviou 5 tickets para Ana"_s);
        // The name contains @, quotation marks and a line break, and all of them have to arrive
        // unchanged. Nothing is escaped or trimmed on the way into the template.
        row("pt argument text kept", u"pt"_s, u"ticketTransferSuccess"_s, {2, u"@a \"b\"\nc"_s},
            u"Enviou 2 tickets para @a \"b\"\nc"_s);
        row("pt welcome", u"pt"_s, u"splashWelcomeUser"_s, {u"Ana"_s}, u"Bem-vindo(a), Ana!"_s);
        row("pt import heading", u"pt"_s, u"importHeading"_s, {u"Letterboxd"_s},
            u"Importar seu histórico do Letterboxd"_s);
        row("pt profile subject", u"pt"_s, u"profileShareSubject"_s, {u"ana"_s}, u"Perfil de @ana no Reelmonde"_s);
        row("pt entry subject", u"pt"_s, u"libraryEntryShareSubject"_s, {u"Vertigo"_s},
            u"Ficha: @Vertigo no Reelmonde"_s);
        row("pt omit conflicts", u"pt"_s, u"letterboxdOmitAllConflicts"_s, {4}, u"Omitir os 4 conflitos"_s);
        row("pt review counter", u"pt"_s, u"reviewsMyReviewsTitle"_s, {3}, u"MINHAS RESENHAS (3)"_s);
        row("pt reviews page", u"pt"_s, u"reviewsPageOf"_s, {2, 7}, u"Página 2 de 7"_s);
        row("pt history page", u"pt"_s, u"ticketHistoryPageOf"_s, {2, 7}, u"Página 2 de 7"_s);
        row("pt detail page", u"pt"_s, u"libraryDetailPageShort"_s, {2, 7}, u"Pág. 2 / 7"_s);
        // The number is the integer 12 here and the string "12" in the next row, yet both texts
        // are the same. An argument is shown by its text form, whichever type QML passes.
        row("pt section count", u"pt"_s, u"profileActivitySectionCount"_s, {u"Filmes"_s, 12}, u"Filmes: 12"_s);
        row("pt section period", u"pt"_s, u"profileActivitySectionPeriod"_s, {u"Filmes"_s, u"12"_s}, u"Filmes: 12"_s);
        row("pt name limit, unread", u"pt"_s, u"userListsNameMaxLength"_s, {50}, u"Máximo de 50 caracteres"_s);
        row("pt description limit, unread", u"pt"_s, u"userListsDescriptionMaxLength"_s, {50},
            u"Máximo de 50 caracteres"_s);
        row("pt all-time hint, unread", u"pt"_s, u"profileStatsAllTimeHint"_s, {12, 30},
            u"Total: 12 títulos · 30 entradas"_s);
        // The number of tickets arrives as the string "3" and is placed after the colon. No form
        // depends on it, so a string works as well as a number.
        row("pt download started", u"pt"_s, u"libraryDownloadStarted"_s, {u"3"_s},
            u"Download iniciado. Tickets descontados: 3"_s);
        row("pt voters", u"pt"_s, u"entryRatingVotersSummary"_s, {12, u"7.5"_s}, u"12 Avaliações\nMédia 7.5"_s);
        row("pt date range", u"pt"_s, u"profileStatsRangeCustom"_s, {u"01/02/2024"_s, u"15/02/2024"_s},
            u"01/02/2024 – 15/02/2024"_s);
        row("pt original title", u"pt"_s, u"libraryEntryTitleOriginalLine"_s, {u"Vertigo"_s}, u"Vertigo (Original)"_s);
        row("pt results total", u"pt"_s, u"libraryResultsTotal"_s, {1}, u"1 resultados"_s);
        row("pt reply hint passes 100", u"pt"_s, u"reviewsReplyHint"_s, {},
            u"Sua resposta... (mínimo 100 caracteres)"_s);
        row("pt unknown file", u"pt"_s, u"letterboxdErrUnknownFile"_s, {u"x.csv"_s},
            u"Arquivo não reconhecido: \"x.csv\".\nCertifique-se de usar um dos arquivos indicados nas instruções."_s);
        row("pt countdown", u"pt"_s, u"loginCountdownMessage"_s, {30},
            u"Nome de usuário ou senha incorretos.\nAguarde 30 segundos para tentar novamente"_s);
        row("pt original suffix, unread", u"pt"_s, u"libraryEntryOriginalSuffix"_s, {}, u" (Original)"_s);
        row("pt conflict hint", u"pt"_s, u"letterboxdConflictHint"_s, {},
            u"Linhas marcadas com \u26a0\ufe0f têm múltiplos resultados — escolha o correto ou remova-as."_s);
        row("pt session", u"pt"_s, u"errorApiSession"_s, {}, u"Sessão inválida. Entre novamente."_s);
        row("pt unauthorized", u"pt"_s, u"errorApiUnauthorized"_s, {}, u"Sessão inválida. Entre novamente."_s);
        // This text and the one for an amount that is too high are the same. The third key in the
        // group, for content, begins with "Você" and so has wording of its own.
        row("pt transfer short", u"pt"_s, u"errorTicketTransferInsufficient"_s, {}, u"Não tem tickets suficientes"_s);
        row("pt amount too high", u"pt"_s, u"ticketTransferAmountTooHigh"_s, {}, u"Não tem tickets suficientes"_s);
        row("pt content short", u"pt"_s, u"errorLibraryAporteNotEnoughTickets"_s, {},
            u"Você não tem tickets suficientes"_s);
        row("pt all", u"pt"_s, u"allLabel"_s, {}, u"Todos"_s);
        row("pt all content", u"pt"_s, u"libraryFilterNasContentAll"_s, {}, u"Tudo"_s);
        // The button describes an action in progress, "Seguindo", and the page title names the
        // people, "Seguidos". The two rows keep them from being merged.
        row("pt following button", u"pt"_s, u"followingButtonLabel"_s, {}, u"Seguindo"_s);
        row("pt following page", u"pt"_s, u"followingPageTitle"_s, {}, u"Seguidos"_s);
        row("pt comment minimum", u"pt"_s, u"reviewsCommentMin150"_s, {},
            u"O comentário deve ter pelo menos 200 caracteres"_s);
        row("pt critique minimum", u"pt"_s, u"reviewsCritiqueMin150"_s, {},
            u"A resenha deve ter pelo menos 200 caracteres."_s);
        row("pt reply minimum", u"pt"_s, u"reviewsReplyMin100"_s, {},
            u"A resposta deve ter pelo menos 100 caracteres"_s);
        row("pt captcha", u"pt"_s, u"recaptchaError"_s, {}, u"Não foi possível validar o captcha. Tente novamente."_s);
        row("pt loading", u"pt"_s, u"loading"_s, {}, u"Carregando..."_s);
        row("pt next episode", u"pt"_s, u"playerLoadingNextEpisode"_s, {}, u"Carregando o próximo episódio…"_s);
        row("pt checking", u"pt"_s, u"mediaSettingsNasStatusChecking"_s, {}, u"A verificar…"_s);
        row("pt app name", u"pt"_s, u"appName"_s, {}, u"Reelmonde"_s);
        row("pt related site", u"pt"_s, u"libraryVintoriumSectionTitle"_s, {}, u"Vintorium"_s);
        row("pt external id", u"pt"_s, u"libraryEntryExternalIdLabel"_s, {}, u"Reelmonde ID"_s);
        row("pt id copied", u"pt"_s, u"libraryEntryVintoriumIdCopied"_s, {},
            u"ID copiado para a área de transferência"_s);
        row("pt access blocked", u"pt"_s, u"accessBlockedTitle"_s, {}, u"Acesso bloqueado"_s);
        row("pt faq question", u"pt"_s, u"faq1Question"_s, {}, u"O que é o Reelmonde?"_s);
        // The ordinal sign after 1 is the raised o, not the degree sign Italian has in its text
        // for this key.
        row("pt year range", u"pt"_s, u"profileStatsRangeYear"_s, {}, u"De 1º de janeiro até hoje"_s);
        row("pt watchlist", u"pt"_s, u"entryListWatchlist"_s, {}, u"Assistir depois"_s);
        row("pt English-only key", u"pt"_s, u"adsFreeActiveTitle"_s, {}, u"Publicidad desactivada"_s);
        row("pt pack price in euros", u"pt"_s, u"ticketBuyPackPriceEur"_s, {u"5.00"_s}, u"5.00 \u20ac"_s);

        // Romanian: the familiar "tu", comma-below ș and ț, no "de" after a count a template inserts.
        row("ro cast", u"ro"_s, u"castPlayingOn"_s, {u"Sufragerie"_s}, u"Se redă pe Sufragerie"_s);
        // 25 stands directly before the noun. Romanian grammar would ask for "de" from 20 on, but
        // a template cannot add it for some numbers only, so this text does without it.
        row("ro transfer", u"ro"_s, u"ticketTransferSuccess"_s, {25, u"Ana"_s}, u"Ai trimis 25 tichete către Ana"_s);
        row("ro welcome", u"ro"_s, u"splashWelcomeUser"_s, {u"Ana"_s}, u"Bun venit, Ana!"_s);
        row("ro import heading", u"ro"_s, u"importHeading"_s, {u"Letterboxd"_s}, u"Importă istoricul Letterboxd"_s);
        row("ro profile subject", u"ro"_s, u"profileShareSubject"_s, {u"ana"_s}, u"Profilul lui @ana pe Reelmonde"_s);
        row("ro entry subject", u"ro"_s, u"libraryEntryShareSubject"_s, {u"Vertigo"_s},
            u"Fișă: @Vertigo pe Reelmonde"_s);
        row("ro omit conflicts", u"ro"_s, u"letterboxdOmitAllConflicts"_s, {4}, u"Omite cele 4 conflicte"_s);
        row("ro review counter", u"ro"_s, u"reviewsMyReviewsTitle"_s, {3}, u"RECENZIILE TALE (3)"_s);
        row("ro reviews page", u"ro"_s, u"reviewsPageOf"_s, {2, 7}, u"Pagina 2 din 7"_s);
        row("ro history page", u"ro"_s, u"ticketHistoryPageOf"_s, {2, 7}, u"Pagina 2 din 7"_s);
        row("ro rank with user", u"ro"_s, u"libraryAporteRequiredRankWithUser"_s, {u"Master"_s, u"Fan"_s},
            u"Master (ești Fan)"_s);
        row("ro name limit, unread", u"ro"_s, u"userListsNameMaxLength"_s, {50}, u"Maximum 50 caractere"_s);
        row("ro description limit, unread", u"ro"_s, u"userListsDescriptionMaxLength"_s, {50},
            u"Maximum 50 caractere"_s);
        row("ro reply hint passes 100", u"ro"_s, u"reviewsReplyHint"_s, {},
            u"Răspunsul tău... (minimum 100 caractere)"_s);
        row("ro unknown file", u"ro"_s, u"letterboxdErrUnknownFile"_s, {u"x.csv"_s},
            u"Fișier nerecunoscut: \"x.csv\".\nAsigură-te că folosești unul din fișierele indicate în instrucțiuni."_s);
        row("ro countdown", u"ro"_s, u"loginCountdownMessage"_s, {30},
            u"Nume de utilizator sau parolă incorectă.\nAșteaptă 30 secunde înainte de a încerca din nou"_s);
        row("ro original title", u"ro"_s, u"libraryEntryTitleOriginalLine"_s, {u"Vertigo"_s}, u"Vertigo (Original)"_s);
        row("ro related site", u"ro"_s, u"libraryVintoriumSectionTitle"_s, {}, u"Vintoriumă"_s);
        row("ro app name", u"ro"_s, u"appName"_s, {}, u"Reelmonde"_s);
        row("ro original suffix, unread", u"ro"_s, u"libraryEntryOriginalSuffix"_s, {}, u" (Original)"_s);
        // The letter is written as U+0219, s with a comma below. The similar s with a cedilla,
        // U+015F, is another character, and the escape shows which one the catalogue must hold.
        row("ro and", u"ro"_s, u"andLabel"_s, {}, u"\u0219i"_s);
        row("ro conflict hint", u"ro"_s, u"letterboxdConflictHint"_s, {},
            u"Rândurile marcate \u26a0\ufe0f au mai multe rezultate — alege pe cel corect sau elimină-le."_s);
        row("ro version note", u"ro"_s, u"appVersion10Description"_s, {}, u"\u00b7Versiunea inițială Reelmonde."_s);
        row("ro captcha", u"ro"_s, u"recaptchaError"_s, {}, u"Captcha nu a putut fi validat. Încearcă din nou."_s);
        // Two categories share the word "Copii". They are separate keys, so each has a row and may
        // get a different word later without touching the other.
        row("ro children", u"ro"_s, u"libraryTaxonomySubInfantil"_s, {}, u"Copii"_s);
        row("ro kids", u"ro"_s, u"libraryTaxonomySubNinos"_s, {}, u"Copii"_s);
        // Two keys with almost the same meaning use different words, "destule" and "suficiente".
        // Portuguese, too, words the content message differently from the other.
        row("ro content short", u"ro"_s, u"errorLibraryAporteNotEnoughTickets"_s, {}, u"Nu ai destule tichete"_s);
        row("ro amount too high", u"ro"_s, u"ticketTransferAmountTooHigh"_s, {}, u"Nu ai suficiente tichete"_s);
        // Three keys that could all be called "all" have three forms here: "Toți" for people,
        // "Toate" for things and "Tot" for content as a whole.
        row("ro all people", u"ro"_s, u"allLabel"_s, {}, u"Toți"_s);
        row("ro all things", u"ro"_s, u"ticketRefGroupAll"_s, {}, u"Toate"_s);
        row("ro all content", u"ro"_s, u"libraryFilterNasContentAll"_s, {}, u"Tot"_s);
        row("ro delete", u"ro"_s, u"buttonDelete"_s, {}, u"Șterge"_s);
        row("ro country", u"ro"_s, u"libraryDetailCountry"_s, {}, u"Țară"_s);
        row("ro servers polite", u"ro"_s, u"mediaSettingsNasEmpty"_s, {}, u"Nu aveți niciun server atribuit."_s);
        // The number is part of the fixed text, so the sentence can have "de" after 200. Where the
        // number is inserted, as in the name limit above, the "de" is left out.
        row("ro comment minimum", u"ro"_s, u"reviewsCommentMin150"_s, {},
            u"Comentariul trebuie să aibă cel puțin 200 de caractere"_s);
        row("ro password minimum", u"ro"_s, u"passwordMinLength"_s, {}, u"Minimum 6 caractere"_s);
        row("ro loading", u"ro"_s, u"loading"_s, {}, u"Se încarcă..."_s);
        row("ro checking", u"ro"_s, u"mediaSettingsNasStatusChecking"_s, {}, u"Se verifică…"_s);
        row("ro year range", u"ro"_s, u"profileStatsRangeYear"_s, {}, u"De la 1 ianuarie până astăzi"_s);
        row("ro language name", u"ro"_s, u"languageRomanian"_s, {}, u"Română"_s);
        row("ro id copied", u"ro"_s, u"libraryEntryVintoriumIdCopied"_s, {}, u"ID copiat în clipboard"_s);
        row("ro English-only key", u"ro"_s, u"adsFreeActiveTitle"_s, {}, u"Publicidad desactivada"_s);
        row("ro pack price in euros", u"ro"_s, u"ticketBuyPackPriceEur"_s, {u"5.00"_s}, u"5.00 \u20ac"_s);

        // Russian: the polite "вы", ё kept, fixed count words in the genitive plural, the product in Latin
        // letters and the related site in Cyrillic.
        row("ru cast", u"ru"_s, u"castConnectedTo"_s, {u"Гостиная"_s}, u"Подключено: Гостиная"_s);
        // This row and the next one use the same word for 5 tickets and for 1. The transfer
        // message has no plural forms, so the word stays in the genitive plural whatever the
        // amount is.
        row("ru transfer", u"ru"_s, u"ticketTransferSuccess"_s, {5, u"Иван"_s},
            u"Вы отправили 5 билетов пользователю Иван"_s);
        row("ru transfer 1", u"ru"_s, u"ticketTransferSuccess"_s, {1, u"Иван"_s},
            u"Вы отправили 1 билетов пользователю Иван"_s);
        row("ru welcome", u"ru"_s, u"splashWelcomeUser"_s, {u"Анна"_s}, u"Добро пожаловать, Анна!"_s);
        row("ru import heading", u"ru"_s, u"importHeading"_s, {u"Letterboxd"_s}, u"Импортировать историю Letterboxd"_s);
        row("ru profile subject", u"ru"_s, u"profileShareSubject"_s, {u"anna"_s}, u"Профиль @anna в Reelmonde"_s);
        row("ru entry subject", u"ru"_s, u"libraryEntryShareSubject"_s, {u"Солярис"_s},
            u"Карточка фильма: @Солярис в Reelmonde"_s);
        row("ru omit conflicts", u"ru"_s, u"letterboxdOmitAllConflicts"_s, {4}, u"Пропустить все конфликты (4)"_s);
        row("ru review counter", u"ru"_s, u"reviewsMyReviewsTitle"_s, {3}, u"МОИ РЕЦЕНЗИИ (3)"_s);
        row("ru qr, unread", u"ru"_s, u"qrTitle"_s, {u"anna"_s}, u"QR @anna"_s);
        row("ru reviews page", u"ru"_s, u"reviewsPageOf"_s, {2, 7}, u"Страница 2 из 7"_s);
        row("ru history page", u"ru"_s, u"ticketHistoryPageOf"_s, {2, 7}, u"Страница 2 из 7"_s);
        row("ru detail page", u"ru"_s, u"libraryDetailPageShort"_s, {2, 7}, u"Стр. 2 / 7"_s);
        // 21 would take the singular in a message with plural forms, as the table for reply counts
        // shows. The results total is a plain template, so its word does not change.
        row("ru results total", u"ru"_s, u"libraryResultsTotal"_s, {21}, u"21 результатов"_s);
        row("ru records", u"ru"_s, u"ticketHistoryRecordCount"_s, {2}, u"2 записей"_s);
        row("ru name limit, unread", u"ru"_s, u"userListsNameMaxLength"_s, {50}, u"Максимум 50 символов"_s);
        row("ru description limit, unread", u"ru"_s, u"userListsDescriptionMaxLength"_s, {50},
            u"Максимум 50 символов"_s);
        row("ru reply hint passes 100", u"ru"_s, u"reviewsReplyHint"_s, {}, u"Ваш ответ... (минимум 100 символов)"_s);
        row("ru unknown file", u"ru"_s, u"letterboxdErrUnknownFile"_s, {u"x.csv"_s},
            u"Файл не распознан: \"x.csv\".\nУбедитесь, что вы используете один из файлов, указанных в инструкции."_s);
        row("ru countdown", u"ru"_s, u"loginCountdownMessage"_s, {30},
            u"Неверное имя пользователя или пароль.\nПодождите 30 секунд перед повторной попыткой"_s);
        row("ru original title", u"ru"_s, u"libraryEntryTitleOriginalLine"_s, {u"Солярис"_s}, u"Солярис (Оригинал)"_s);
        row("ru original suffix, unread", u"ru"_s, u"libraryEntryOriginalSuffix"_s, {}, u" (Оригинал)"_s);
        row("ru app name", u"ru"_s, u"appName"_s, {}, u"Reelmonde"_s);
        row("ru related site", u"ru"_s, u"libraryVintoriumSectionTitle"_s, {}, u"Винториум"_s);
        // Two keys with related meaning use two Russian words, "Отзывы" for the general label and
        // "Рецензии" for the list of an entry.
        row("ru reviews label", u"ru"_s, u"reviewsLabel"_s, {}, u"Отзывы"_s);
        row("ru entry reviews", u"ru"_s, u"entryListReviews"_s, {}, u"Рецензии"_s);
        row("ru social menu", u"ru"_s, u"menuActivity"_s, {}, u"Сообщество"_s);
        row("ru community menu, unread", u"ru"_s, u"menuCommunity"_s, {}, u"Сообщество"_s);
        row("ru again", u"ru"_s, u"rouletteRetrySegmentLabel"_s, {}, u"ЕЩЁ"_s);
        row("ru language name", u"ru"_s, u"languageRussian"_s, {}, u"Русский"_s);
        row("ru Hindi", u"ru"_s, u"languageHindi"_s, {}, u"Хинди"_s);
        row("ru captcha", u"ru"_s, u"recaptchaError"_s, {}, u"Не удалось подтвердить капчу. Попробуйте снова."_s);
        row("ru loading", u"ru"_s, u"loading"_s, {}, u"Загрузка..."_s);
        row("ru checking", u"ru"_s, u"mediaSettingsNasStatusChecking"_s, {}, u"Проверка…"_s);
        row("ru dropdown", u"ru"_s, u"letterboxdDropdownHint"_s, {}, u"Выберите правильный результат…"_s);
        row("ru next episode", u"ru"_s, u"playerLoadingNextEpisode"_s, {}, u"Загрузка следующего эпизода…"_s);
        row("ru years", u"ru"_s, u"userYears"_s, {}, u"лет"_s);
        row("ru in common", u"ru"_s, u"memberSoulmateCommonSuffix"_s, {}, u"общих"_s);
        row("ru month range", u"ru"_s, u"profileStatsRangeMonth"_s, {}, u"С 1-го по сегодня этого месяца"_s);
        row("ru year range", u"ru"_s, u"profileStatsRangeYear"_s, {}, u"С 1 января по сегодня"_s);
        // The two words differ in one letter only, е against ё. Replacing ё by е, as is often done
        // in Russian text, would make them equal and this pair would lose its meaning.
        row("ru all", u"ru"_s, u"allLabel"_s, {}, u"Все"_s);
        row("ru all content", u"ru"_s, u"libraryFilterNasContentAll"_s, {}, u"Всё"_s);
        row("ru following", u"ru"_s, u"followingButtonLabel"_s, {}, u"Подписан"_s);
        row("ru exit question", u"ru"_s, u"dialogCloseAppContent"_s, {}, u"Действительно выйти из приложения?"_s);
        row("ru id copied", u"ru"_s, u"libraryEntryVintoriumIdCopied"_s, {}, u"ID скопирован в буфер обмена"_s);
        row("ru English-only key", u"ru"_s, u"adsFreeActiveTitle"_s, {}, u"Publicidad desactivada"_s);
        row("ru pack price in euros", u"ru"_s, u"ticketBuyPackPriceEur"_s, {u"5.00"_s}, u"5.00 \u20ac"_s);
        // Japanese: counters straight after the number, full-width marks, some arguments reordered.
        row("ja watches 0", u"ja"_s, u"homePopularWatchCount"_s, {0}, u"0件の視聴"_s);
        // Japanese has one wording for every count, so 0, 1, 2 and 5 differ in the digit alone.
        // The counter follows the number without a space.
        row("ja watches 1", u"ja"_s, u"homePopularWatchCount"_s, {1}, u"1件の視聴"_s);
        row("ja watches 2", u"ja"_s, u"homePopularWatchCount"_s, {2}, u"2件の視聴"_s);
        row("ja watches 5", u"ja"_s, u"homePopularWatchCount"_s, {5}, u"5件の視聴"_s);
        // (3, 10) becomes "10 of these, 3": total first, then the number done, each with its
        // counter. The Korean text has the same order without counters.
        row("ja processing", u"ja"_s, u"letterboxdProcessing"_s, {3, 10}, u"10件中3件を処理中..."_s);
        row("ja voters", u"ja"_s, u"entryRatingVotersSummary"_s, {12, u"7.5"_s}, u"12件の評価\n平均 7.5"_s);
        row("ja apply import", u"ja"_s, u"letterboxdApplyImport"_s, {4}, u"インポートを適用 (4)"_s);
        row("ja rank with user", u"ja"_s, u"libraryAporteRequiredRankWithUser"_s, {u"マスター"_s, u"ファン"_s},
            u"マスター（あなたはファン）"_s);
        // The product name leads and the title comes after a full-width colon. The title itself
        // follows @ without a space, as in the other languages.
        row("ja entry subject", u"ja"_s, u"libraryEntryShareSubject"_s, {u"七人の侍"_s},
            u"Reelmonde の作品ページ：@七人の侍"_s);
        row("ja code sent", u"ja"_s, u"codeSent"_s, {}, u"アカウントが存在する場合、メールにコードを送信しました"_s);
        row("ja members load error", u"ja"_s, u"entryListMembersLoadError"_s, {},
            u"ユーザーリストを読み込めませんでした。"_s);
        row("ja transfer", u"ja"_s, u"ticketTransferSuccess"_s, {5, u"さくら"_s}, u"さくらに5チケットを送りました"_s);
        // This message has spaces around the number, unlike the counts of watches and replies. The
        // rows from 0 to 1000 fix that spacing and show that thousands are not grouped.
        row("ja titles 0", u"ja"_s, u"mediaSettingsNasIndexCount"_s, {0}, u"ライブラリに 0 タイトル"_s);
        row("ja titles 1", u"ja"_s, u"mediaSettingsNasIndexCount"_s, {1}, u"ライブラリに 1 タイトル"_s);
        row("ja titles 2", u"ja"_s, u"mediaSettingsNasIndexCount"_s, {2}, u"ライブラリに 2 タイトル"_s);
        row("ja titles 1000", u"ja"_s, u"mediaSettingsNasIndexCount"_s, {1000}, u"ライブラリに 1000 タイトル"_s);
        row("ja replies 1", u"ja"_s, u"reviewsRepliesCount"_s, {1}, u"1件の返信"_s);
        row("ja replies 3", u"ja"_s, u"reviewsRepliesCount"_s, {3}, u"3件の返信"_s);
        row("ja rewatches 1", u"ja"_s, u"profileActivitySectionWithRepeats"_s, {u"映画"_s, 12, 1},
            u"映画：12（1件の再視聴）"_s);
        row("ja rewatches 4", u"ja"_s, u"profileActivitySectionWithRepeats"_s, {u"映画"_s, 12, 4},
            u"映画：12（4件の再視聴）"_s);
        // The second argument is 1 and the third is 5. The bracket has to show 5, so the count is
        // taken from the third place. The Dutch and Polish blocks test the same mix.
        row("ja rewatches counted by the third", u"ja"_s, u"profileActivitySectionWithRepeats"_s, {u"映画"_s, 1, 5},
            u"映画：1（5件の再視聴）"_s);
        row("ja reply hint passes 100", u"ja"_s, u"reviewsReplyHint"_s, {}, u"返信を入力...（100文字以上）"_s);
        row("ja countdown", u"ja"_s, u"loginCountdownMessage"_s, {30},
            u"ユーザー名またはパスワードが正しくありません。\n30 秒待ってから再試行してください"_s);
        row("ja reviews page", u"ja"_s, u"reviewsPageOf"_s, {2, 5}, u"2ページ / 5ページ"_s);
        row("ja history page", u"ja"_s, u"ticketHistoryPageOf"_s, {2, 5}, u"2ページ / 5ページ"_s);
        row("ja date range", u"ja"_s, u"profileStatsRangeCustom"_s, {u"2024/02/01"_s, u"2024/02/15"_s},
            u"2024/02/01〜2024/02/15"_s);
        row("ja terms accept", u"ja"_s, u"registerTermsAndConditionsAccept"_s, {}, u"以下を読み、同意します："_s);
        row("ja welcome", u"ja"_s, u"splashWelcomeUser"_s, {u"さくら"_s}, u"さくらさん、ようこそ！"_s);
        row("ja unknown file", u"ja"_s, u"letterboxdErrUnknownFile"_s, {u"x.csv"_s},
            u"ファイルが認識されません：\"x.csv\"。\n手順に示されているファイルのいずれかを使用していることを確認してください。"_s);
        row("ja results large", u"ja"_s, u"libraryResultsTotal"_s, {12345}, u"12345件の結果"_s);
        // A negative number is placed with its ASCII minus sign. The results total has no plural
        // forms, so nothing has to be chosen for a value below zero.
        row("ja results negative", u"ja"_s, u"libraryResultsTotal"_s, {-3}, u"-3件の結果"_s);
        row("ja loading", u"ja"_s, u"loading"_s, {}, u"読み込み中…"_s);
        row("ja search members", u"ja"_s, u"membersSearchHint"_s, {}, u"ユーザーを検索..."_s);
        row("ja title order", u"ja"_s, u"libraryOrderTitle"_s, {}, u"タイトル（A〜Z）"_s);
        row("ja rules title, English-only key", u"ja"_s, u"ticketsRulesSectionTitle"_s, {}, u"Normas"_s);

        // Korean: the formal polite style, counters straight after the number, ASCII marks.
        row("ko watches 0", u"ko"_s, u"homePopularWatchCount"_s, {0}, u"0회 시청"_s);
        // As in Japanese, one wording serves all counts and the counter is attached to the number.
        // The catalogue still has to answer for 1, which the lookup treats as a case of its own.
        row("ko watches 1", u"ko"_s, u"homePopularWatchCount"_s, {1}, u"1회 시청"_s);
        row("ko watches 2", u"ko"_s, u"homePopularWatchCount"_s, {2}, u"2회 시청"_s);
        row("ko watches 5", u"ko"_s, u"homePopularWatchCount"_s, {5}, u"5회 시청"_s);
        row("ko processing", u"ko"_s, u"letterboxdProcessing"_s, {3, 10}, u"10 중 3 처리 중..."_s);
        // The page word stands at the end, after both numbers, and the other two page keys further
        // down give the same form.
        row("ko detail page", u"ko"_s, u"libraryDetailPageShort"_s, {2, 7}, u"2 / 7 페이지"_s);
        row("ko voters", u"ko"_s, u"entryRatingVotersSummary"_s, {12, u"7.5"_s}, u"12개의 평점\n평균 7.5"_s);
        row("ko unknown file", u"ko"_s, u"letterboxdErrUnknownFile"_s, {u"x.csv"_s},
            u"파일을 인식할 수 없습니다: \"x.csv\".\n지침에 표시된 파일 중 하나를 사용하고 있는지 확인하세요."_s);
        row("ko entry subject", u"ko"_s, u"libraryEntryShareSubject"_s, {u"기생충"_s}, u"항목: Reelmonde의 @기생충"_s);
        // A count of 1 in a template without plural forms. Korean needs no other word for it, so
        // the text reads like that for any number.
        row("ko found chip 1", u"ko"_s, u"letterboxdChipFound"_s, {1}, u"✅ 1개 발견"_s);
        row("ko titles 0", u"ko"_s, u"mediaSettingsNasIndexCount"_s, {0}, u"라이브러리에 0개 제목"_s);
        row("ko titles 1", u"ko"_s, u"mediaSettingsNasIndexCount"_s, {1}, u"라이브러리에 1개 제목"_s);
        row("ko titles 5", u"ko"_s, u"mediaSettingsNasIndexCount"_s, {5}, u"라이브러리에 5개 제목"_s);
        row("ko replies 1", u"ko"_s, u"reviewsRepliesCount"_s, {1}, u"1개의 답글"_s);
        row("ko replies 2", u"ko"_s, u"reviewsRepliesCount"_s, {2}, u"2개의 답글"_s);
        row("ko rewatches 1", u"ko"_s, u"profileActivitySectionWithRepeats"_s, {u"영화"_s, 12, 1},
            u"영화: 12 (1회 재관람)"_s);
        row("ko rewatches 3", u"ko"_s, u"profileActivitySectionWithRepeats"_s, {u"영화"_s, 1, 3},
            u"영화: 1 (3회 재관람)"_s);
        // The recipient comes first with the particle attached, then the number with the counter
        // for tickets. The arguments are still passed as (5, name).
        row("ko transfer", u"ko"_s, u"ticketTransferSuccess"_s, {5, u"민준"_s}, u"민준에게 티켓 5장을 보냈습니다"_s);
        row("ko reply hint passes 100", u"ko"_s, u"reviewsReplyHint"_s, {}, u"답글을 입력하세요... (최소 100자)"_s);
        row("ko countdown", u"ko"_s, u"loginCountdownMessage"_s, {30},
            u"사용자명 또는 비밀번호가 잘못되었습니다.\n30초 후에 다시 시도해 주세요"_s);
        row("ko reviews page", u"ko"_s, u"reviewsPageOf"_s, {2, 7}, u"2 / 7 페이지"_s);
        row("ko history page", u"ko"_s, u"ticketHistoryPageOf"_s, {2, 7}, u"2 / 7 페이지"_s);
        row("ko profile subject", u"ko"_s, u"profileShareSubject"_s, {u"minjun"_s}, u"Reelmonde의 @minjun 프로필"_s);
        row("ko welcome", u"ko"_s, u"splashWelcomeUser"_s, {u"민준"_s}, u"민준님, 환영합니다!"_s);
        row("ko vintorium", u"ko"_s, u"libraryVintoriumSectionTitle"_s, {}, u"빈토리움"_s);
        row("ko title order", u"ko"_s, u"libraryOrderTitle"_s, {}, u"제목 (가-하)"_s);
        row("ko shop title, English-only key", u"ko"_s, u"ticketBuyTitle"_s, {}, u"Comprar tickets"_s);
        row("ko sign-in needed, English-only key", u"ko"_s, u"loginRequiredForThis"_s, {},
            u"Debes iniciar sesión para esto"_s);

        // Dutch: the informal je, sentence case, the arguments in the English order.
        row("nl watches 0", u"nl"_s, u"homePopularWatchCount"_s, {0}, u"0 weergaven"_s);
        // Dutch has a singular for exactly 1, "weergave", and the plural for 0 and 2. Compare the
        // busiest day further down, where the same noun stays in the plural for 1.
        row("nl watches 1", u"nl"_s, u"homePopularWatchCount"_s, {1}, u"1 weergave"_s);
        row("nl watches 2", u"nl"_s, u"homePopularWatchCount"_s, {2}, u"2 weergaven"_s);
        row("nl results 1", u"nl"_s, u"libraryResultsTotal"_s, {1}, u"1 resultaten"_s);
        row("nl processing", u"nl"_s, u"letterboxdProcessing"_s, {3, 10}, u"3 van 10 verwerken..."_s);
        row("nl import heading", u"nl"_s, u"importHeading"_s, {u"Letterboxd"_s},
            u"Je Letterboxd-geschiedenis importeren"_s);
        row("nl unknown file", u"nl"_s, u"letterboxdErrUnknownFile"_s, {u"x.csv"_s},
            u"Bestand niet herkend: \"x.csv\".\nZorg ervoor dat je een van de bestanden gebruikt die in de instructies worden vermeld."_s);
        row("nl voters", u"nl"_s, u"entryRatingVotersSummary"_s, {12, u"7.5"_s}, u"12 Beoordelingen\nGemiddeld 7.5"_s);
        // The title consists of two words, and @ stands only before the first. The argument is
        // inserted as a whole and is not cut at the space.
        row("nl entry subject", u"nl"_s, u"libraryEntryShareSubject"_s, {u"Turks fruit"_s},
            u"Filmfiche: @Turks fruit op Reelmonde"_s);
        row("nl conflicts chip", u"nl"_s, u"letterboxdChipConflicts"_s, {2}, u"\u26a0\ufe0f 2 conflicten"_s);
        row("nl found chip", u"nl"_s, u"letterboxdChipFound"_s, {2}, u"\u2705 2 gevonden"_s);
        row("nl titles 0", u"nl"_s, u"mediaSettingsNasIndexCount"_s, {0}, u"0 titels in je bibliotheek"_s);
        row("nl titles 1", u"nl"_s, u"mediaSettingsNasIndexCount"_s, {1}, u"1 titel in je bibliotheek"_s);
        row("nl titles 5", u"nl"_s, u"mediaSettingsNasIndexCount"_s, {5}, u"5 titels in je bibliotheek"_s);
        row("nl replies 1", u"nl"_s, u"reviewsRepliesCount"_s, {1}, u"1 antwoord"_s);
        row("nl replies 2", u"nl"_s, u"reviewsRepliesCount"_s, {2}, u"2 antwoorden"_s);
        row("nl rewatches 1", u"nl"_s, u"profileActivitySectionWithRepeats"_s, {u"Films"_s, 12, 1},
            u"Films: 12 (1 keer herbekeken)"_s);
        // The total is 1 and the repeated views are 5, so the two possible counts point to
        // different forms. The expected "5 keer" shows that the last argument is the one inserted
        // in the bracket.
        row("nl rewatches counted by the third", u"nl"_s, u"profileActivitySectionWithRepeats"_s, {u"Films"_s, 1, 5},
            u"Films: 1 (5 keer herbekeken)"_s);
        // This message and the ratings count in the next row have no plural forms, so 1 is
        // followed by the plural noun. They are separate keys from the watches above, which do
        // choose a form.
        row("nl busiest day 1", u"nl"_s, u"profileStatsBusiestDayDetail"_s, {1}, u"1 weergaven"_s);
        row("nl ratings count 1", u"nl"_s, u"profileStatsRatingsCount"_s, {1}, u"1 Beoordelingen"_s);
        row("nl reply hint passes 100", u"nl"_s, u"reviewsReplyHint"_s, {},
            u"Jouw antwoord... (minimaal 100 tekens)"_s);
        row("nl countdown", u"nl"_s, u"loginCountdownMessage"_s, {30},
            u"Gebruikersnaam of wachtwoord onjuist.\nWacht 30 seconden voordat je het opnieuw probeert"_s);
        row("nl transfer", u"nl"_s, u"ticketTransferSuccess"_s, {5, u"Sanne"_s},
            u"Je hebt 5 tickets naar Sanne gestuurd"_s);
        row("nl reviews page", u"nl"_s, u"reviewsPageOf"_s, {2, 7}, u"Pagina 2 van 7"_s);
        row("nl history page", u"nl"_s, u"ticketHistoryPageOf"_s, {2, 7}, u"Pagina 2 van 7"_s);
        row("nl profile subject", u"nl"_s, u"profileShareSubject"_s, {u"sanne"_s},
            u"Profiel van @sanne op Reelmonde"_s);
        row("nl date range", u"nl"_s, u"profileStatsRangeCustom"_s, {u"01-02-2024"_s, u"15-02-2024"_s},
            u"01-02-2024 \u2013 15-02-2024"_s);
        row("nl posters", u"nl"_s, u"libraryDetailPosters"_s, {}, u"Posters:"_s);
        row("nl daily spin", u"nl"_s, u"rouletteDailyHint"_s, {}, u"Één gratis draai per dag"_s);
        row("nl shop title, English-only key", u"nl"_s, u"ticketBuyTitle"_s, {}, u"Comprar tickets"_s);

        // Polish: one, few and many only where the language asks for them; other counts keep the genitive plural.
        row("pl watches 1", u"pl"_s, u"homePopularWatchCount"_s, {1}, u"1 obejrzenie"_s);
        // This message has only two wordings in Polish: one for exactly 1 and the genitive plural
        // for the rest. 2, 4 and 22 would be few by the grammar, but without a text for that class
        // they take the same form as 5 and 12.
        row("pl watches 2", u"pl"_s, u"homePopularWatchCount"_s, {2}, u"2 obejrzeń"_s);
        row("pl watches 5", u"pl"_s, u"homePopularWatchCount"_s, {5}, u"5 obejrzeń"_s);
        row("pl watches 12", u"pl"_s, u"homePopularWatchCount"_s, {12}, u"12 obejrzeń"_s);
        row("pl watches 21", u"pl"_s, u"homePopularWatchCount"_s, {21}, u"21 obejrzeń"_s);
        row("pl watches 22", u"pl"_s, u"homePopularWatchCount"_s, {22}, u"22 obejrzeń"_s);
        row("pl watches 112", u"pl"_s, u"homePopularWatchCount"_s, {112}, u"112 obejrzeń"_s);
        row("pl watches 0", u"pl"_s, u"homePopularWatchCount"_s, {0}, u"0 obejrzeń"_s);
        row("pl watches 4", u"pl"_s, u"homePopularWatchCount"_s, {4}, u"4 obejrzeń"_s);
        // The titles message has three wordings, so the rows from here to 112 walk along the
        // borders between them. 1 alone takes the singular "tytuł".
        row("pl titles 1", u"pl"_s, u"mediaSettingsNasIndexCount"_s, {1}, u"1 tytuł w twojej bibliotece"_s);
        // Few holds the counts whose last digit is 2, 3 or 4, unless the last two digits are 12,
        // 13 or 14. 22 and 104 are in: 104 ends in 4 and its last two digits are 04.
        row("pl titles 2", u"pl"_s, u"mediaSettingsNasIndexCount"_s, {2}, u"2 tytuły w twojej bibliotece"_s);
        row("pl titles 3", u"pl"_s, u"mediaSettingsNasIndexCount"_s, {3}, u"3 tytuły w twojej bibliotece"_s);
        row("pl titles 4", u"pl"_s, u"mediaSettingsNasIndexCount"_s, {4}, u"4 tytuły w twojej bibliotece"_s);
        row("pl titles 22", u"pl"_s, u"mediaSettingsNasIndexCount"_s, {22}, u"22 tytuły w twojej bibliotece"_s);
        row("pl titles 104", u"pl"_s, u"mediaSettingsNasIndexCount"_s, {104}, u"104 tytuły w twojej bibliotece"_s);
        row("pl titles 0", u"pl"_s, u"mediaSettingsNasIndexCount"_s, {0}, u"0 tytułów w twojej bibliotece"_s);
        row("pl titles 5", u"pl"_s, u"mediaSettingsNasIndexCount"_s, {5}, u"5 tytułów w twojej bibliotece"_s);
        // The counts 11 to 14 take the genitive plural although 12, 13 and 14 end in a few digit.
        // The row for 112 repeats this above a hundred: its last two digits are 12.
        row("pl titles 11", u"pl"_s, u"mediaSettingsNasIndexCount"_s, {11}, u"11 tytułów w twojej bibliotece"_s);
        row("pl titles 12", u"pl"_s, u"mediaSettingsNasIndexCount"_s, {12}, u"12 tytułów w twojej bibliotece"_s);
        row("pl titles 13", u"pl"_s, u"mediaSettingsNasIndexCount"_s, {13}, u"13 tytułów w twojej bibliotece"_s);
        row("pl titles 14", u"pl"_s, u"mediaSettingsNasIndexCount"_s, {14}, u"14 tytułów w twojej bibliotece"_s);
        // 21 ends in 1 but is not singular in Polish, where only the number 1 itself is. Russian
        // treats 21 the other way.
        row("pl titles 21", u"pl"_s, u"mediaSettingsNasIndexCount"_s, {21}, u"21 tytułów w twojej bibliotece"_s);
        row("pl titles 25", u"pl"_s, u"mediaSettingsNasIndexCount"_s, {25}, u"25 tytułów w twojej bibliotece"_s);
        row("pl titles 112", u"pl"_s, u"mediaSettingsNasIndexCount"_s, {112}, u"112 tytułów w twojej bibliotece"_s);
        row("pl replies 1", u"pl"_s, u"reviewsRepliesCount"_s, {1}, u"1 odpowiedź"_s);
        // "odpowiedzi" is the same in both plural cases, so 2, 5, 0 and 22 look alike. Only the
        // row for 1 can show a wrong choice of form here.
        row("pl replies 2", u"pl"_s, u"reviewsRepliesCount"_s, {2}, u"2 odpowiedzi"_s);
        row("pl replies 5", u"pl"_s, u"reviewsRepliesCount"_s, {5}, u"5 odpowiedzi"_s);
        row("pl replies 0", u"pl"_s, u"reviewsRepliesCount"_s, {0}, u"0 odpowiedzi"_s);
        row("pl replies 22", u"pl"_s, u"reviewsRepliesCount"_s, {22}, u"22 odpowiedzi"_s);
        row("pl rewatches 1", u"pl"_s, u"profileActivitySectionWithRepeats"_s, {u"Filmy"_s, 12, 1},
            u"Filmy: 12 (1 ponowne obejrzenie)"_s);
        row("pl rewatches 3", u"pl"_s, u"profileActivitySectionWithRepeats"_s, {u"Filmy"_s, 12, 3},
            u"Filmy: 12 (3 ponownych obejrzeń)"_s);
        // With total 1 and repeated views 22, choosing by the wrong argument would give the
        // singular "ponowne obejrzenie". The expected genitive plural proves that 22 decides.
        row("pl rewatches counted by the third", u"pl"_s, u"profileActivitySectionWithRepeats"_s, {u"Filmy"_s, 1, 22},
            u"Filmy: 1 (22 ponownych obejrzeń)"_s);
        // Neither this message nor the conflicts chip after it has plural forms, so 1 is followed
        // by the plural noun in both.
        row("pl voters", u"pl"_s, u"entryRatingVotersSummary"_s, {1, u"7.5"_s}, u"1 Ocen\nŚrednia 7.5"_s);
        row("pl conflicts chip 1", u"pl"_s, u"letterboxdChipConflicts"_s, {1}, u"\u26a0\ufe0f 1 konfliktów"_s);
        row("pl found chip", u"pl"_s, u"letterboxdChipFound"_s, {3}, u"\u2705 3 znaleziono"_s);
        row("pl unknown file", u"pl"_s, u"letterboxdErrUnknownFile"_s, {u"x.csv"_s},
            u"Nierozpoznany plik: \"x.csv\".\nUpewnij się, że używasz jednego z plików wskazanych w instrukcjach."_s);
        row("pl rank with user", u"pl"_s, u"libraryAporteRequiredRankWithUser"_s, {u"Mistrz"_s, u"Miłośnik"_s},
            u"Mistrz (Twoja ranga: Miłośnik)"_s);
        row("pl entry subject", u"pl"_s, u"libraryEntryShareSubject"_s, {u"Rejs"_s}, u"Karta: @Rejs w Reelmonde"_s);
        row("pl wintorium", u"pl"_s, u"libraryVintoriumSectionTitle"_s, {}, u"Wintorium"_s);
        row("pl countdown", u"pl"_s, u"loginCountdownMessage"_s, {5},
            u"Nieprawidłowa nazwa użytkownika lub hasło.\nPoczekaj 5 sekund przed ponowną próbą"_s);
        row("pl reply hint passes 100", u"pl"_s, u"reviewsReplyHint"_s, {},
            u"Twoja odpowiedź... (minimum 100 znaków)"_s);
        row("pl busiest day 1", u"pl"_s, u"profileStatsBusiestDayDetail"_s, {1}, u"1 obejrzeń"_s);
        // The transfer is a plain template here too, so 3 gets the genitive plural that a count of
        // 5 would have.
        row("pl transfer", u"pl"_s, u"ticketTransferSuccess"_s, {3, u"Ola"_s}, u"Wysłałeś 3 biletów do Ola"_s);
        row("pl review counter", u"pl"_s, u"reviewsMyReviewsTitle"_s, {3}, u"MOJE RECENZJE (3)"_s);
        row("pl date range", u"pl"_s, u"profileStatsRangeCustom"_s, {u"01.02.2024"_s, u"15.02.2024"_s},
            u"01.02.2024 \u2013 15.02.2024"_s);
        row("pl live action", u"pl"_s, u"libraryTaxonomyStyleLiveaction"_s, {}, u"Live action"_s);
        row("pl thriller", u"pl"_s, u"libraryTaxonomyGenreThriller"_s, {}, u"Thriller"_s);
        row("pl rules title, English-only key", u"pl"_s, u"ticketsRulesSectionTitle"_s, {}, u"Normas"_s);
    }

    // No catalogue holds the pack price, so every language shows the English default, a euro amount.
    void packPriceShowsTheEuroSign_data()
    {
        // Covers the languages that have no pack price row in texts_data(): Chinese, Ukrainian,
        // Turkish, Swedish, Portuguese, Romanian and Russian are tested there by key. The rows
        // here need only the language, since the amount and the expected text are the same for
        // all.
        QTest::addColumn<QString>("language");
        for (const char *code : {"fr", "hi", "id", "it"})
            QTest::newRow(code) << QString::fromLatin1(code);
        for (const char *code : {"ja", "ko", "nl", "pl"})
            QTest::newRow(code) << QString::fromLatin1(code);
    }

    void packPriceShowsTheEuroSign()
    {
        // Asks through the typed accessor and not by key, so the path the shop page would use
        // gives the default template its argument. "5.00" plus a space and the euro sign is the
        // whole expected text.
        QFETCH(QString, language);
        const S *s = S::load(language);
        QCOMPARE(s->ticketBuyPackPriceEur(u"5.00"_s), u"5.00 \u20ac"_s);
    }

    // The plural messages of the translated languages for 0, 1, 2, 11, 21, 100 and a large count: only
    // exactly 1 takes the one form ("#" in the other form stands for the count).
    void plurals_data()
    {
        // The before column holds the arguments that come ahead of the count, and plurals()
        // appends the count as the last one. one is compared as it stands, while other is a
        // pattern in which "#" is replaced, so a text with a "#" of its own could not be tested by
        // this table.
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariantList>("before");
        QTest::addColumn<QString>("one");
        QTest::addColumn<QString>("other");

        // Streams in the order of the columns above. Both one and other are strings, so swapping
        // them would compile and only show as failing rows.
        const auto row = [](const char *name, const QString &language, const QString &key, const QVariantList &before,
                            const QString &one,
                            const QString &other) { QTest::newRow(name) << language << key << before << one << other; };
        // Chinese has the same words for both forms. The rows still test two entries of the
        // catalogue, because the lookup treats 1 apart from the other counts.
        row("zh watches", u"zh"_s, u"homePopularWatchCount"_s, {}, u"1 次观看"_s, u"# 次观看"_s);
        row("zh titles", u"zh"_s, u"mediaSettingsNasIndexCount"_s, {}, u"您的媒体库中有 1 个标题"_s,
            u"您的媒体库中有 # 个标题"_s);
        row("zh replies", u"zh"_s, u"reviewsRepliesCount"_s, {}, u"1 条回复"_s, u"# 条回复"_s);
        // The section name and the total 12 come before the count. For 21 repeated views the
        // arguments become ("电影", 12, 21) and the 12 must stay in the text unchanged.
        row("zh rewatches", u"zh"_s, u"profileActivitySectionWithRepeats"_s, {u"电影"_s, 12}, u"电影：12（1 次重看）"_s,
            u"电影：12（# 次重看）"_s);
        // Ukrainian titles are not in this table, because that message also has few and many forms
        // and two patterns cannot describe it. Its counts are rows of texts_data(). Polish titles
        // are left out for the same reason.
        row("uk watches", u"uk"_s, u"homePopularWatchCount"_s, {}, u"1 перегляд"_s, u"# переглядів"_s);
        row("uk replies", u"uk"_s, u"reviewsRepliesCount"_s, {}, u"1 відповідь"_s, u"# відповідей"_s);
        row("uk rewatches", u"uk"_s, u"profileActivitySectionWithRepeats"_s, {u"A"_s, 7},
            u"A: 7 (1 повторний перегляд)"_s, u"A: 7 (# повторних переглядів)"_s);
        // Turkish keeps the noun in the singular after any number, so one and other read alike
        // apart from the count.
        row("tr watches", u"tr"_s, u"homePopularWatchCount"_s, {}, u"1 izlenme"_s, u"# izlenme"_s);
        row("tr titles", u"tr"_s, u"mediaSettingsNasIndexCount"_s, {}, u"kütüphanenizde 1 başlık"_s,
            u"kütüphanenizde # başlık"_s);
        row("tr replies", u"tr"_s, u"reviewsRepliesCount"_s, {}, u"1 yanıt"_s, u"# yanıt"_s);
        row("tr rewatches", u"tr"_s, u"profileActivitySectionWithRepeats"_s, {u"Filmler"_s, 12},
            u"Filmler: 12 (1 tekrar izleme)"_s, u"Filmler: 12 (# tekrar izleme)"_s);
        row("sv watches", u"sv"_s, u"homePopularWatchCount"_s, {}, u"1 visning"_s, u"# visningar"_s);
        row("sv titles", u"sv"_s, u"mediaSettingsNasIndexCount"_s, {}, u"1 titel i ditt bibliotek"_s,
            u"# titlar i ditt bibliotek"_s);
        row("sv replies", u"sv"_s, u"reviewsRepliesCount"_s, {}, u"1 svar"_s, u"# svar"_s);
        row("sv rewatches", u"sv"_s, u"profileActivitySectionWithRepeats"_s, {u"Filmer"_s, 12},
            u"Filmer: 12 (1 omvisning)"_s, u"Filmer: 12 (# omvisningar)"_s);
        // Zero is expected in the plural, "0 visionnages", although French grammar often counts 0
        // with the singular. The rule that only 1 takes the one form holds for this catalogue as
        // for the others in the table.
        row("fr watches", u"fr"_s, u"homePopularWatchCount"_s, {}, u"1 visionnage"_s, u"# visionnages"_s);
        row("fr titles", u"fr"_s, u"mediaSettingsNasIndexCount"_s, {}, u"1 titre dans votre bibliothèque"_s,
            u"# titres dans votre bibliothèque"_s);
        row("fr replies", u"fr"_s, u"reviewsRepliesCount"_s, {}, u"1 réponse"_s, u"# réponses"_s);
        row("fr rewatches", u"fr"_s, u"profileActivitySectionWithRepeats"_s, {u"Films"_s, 12},
            u"Films : 12 (1 revisionnage)"_s, u"Films : 12 (# revisionnages)"_s);
        // The two words differ in their ending, so the Hindi watches show which form was chosen.
        // The titles and replies below do not, because their noun is the same in both.
        row("hi watches", u"hi"_s, u"homePopularWatchCount"_s, {}, u"1 व्यू"_s, u"# व्यूज़"_s);
        row("hi titles", u"hi"_s, u"mediaSettingsNasIndexCount"_s, {}, u"आपकी लाइब्रेरी में 1 शीर्षक"_s,
            u"आपकी लाइब्रेरी में # शीर्षक"_s);
        row("hi replies", u"hi"_s, u"reviewsRepliesCount"_s, {}, u"1 उत्तर"_s, u"# उत्तर"_s);
        row("hi rewatches", u"hi"_s, u"profileActivitySectionWithRepeats"_s, {u"फ़िल्में"_s, 12}, u"फ़िल्में: 12 (1 पुनर्दर्शन)"_s,
            u"फ़िल्में: 12 (# पुनर्दर्शन)"_s);
        row("id watches", u"id"_s, u"homePopularWatchCount"_s, {}, u"1 tontonan"_s, u"# tontonan"_s);
        row("id titles", u"id"_s, u"mediaSettingsNasIndexCount"_s, {}, u"1 judul di perpustakaan Anda"_s,
            u"# judul di perpustakaan Anda"_s);
        row("id replies", u"id"_s, u"reviewsRepliesCount"_s, {}, u"1 balasan"_s, u"# balasan"_s);
        row("id rewatches", u"id"_s, u"profileActivitySectionWithRepeats"_s, {u"Film"_s, 12},
            u"Film: 12 (1 tontonan ulang)"_s, u"Film: 12 (# tontonan ulang)"_s);
        // All four Italian messages change their noun between 1 and the rest, so each of them
        // would reveal a wrong choice.
        row("it watches", u"it"_s, u"homePopularWatchCount"_s, {}, u"1 visione"_s, u"# visioni"_s);
        row("it titles", u"it"_s, u"mediaSettingsNasIndexCount"_s, {}, u"1 titolo nella tua libreria"_s,
            u"# titoli nella tua libreria"_s);
        row("it replies", u"it"_s, u"reviewsRepliesCount"_s, {}, u"1 risposta"_s, u"# risposte"_s);
        row("it rewatches", u"it"_s, u"profileActivitySectionWithRepeats"_s, {u"Film"_s, 12},
            u"Film: 12 (1 revisione)"_s, u"Film: 12 (# revisioni)"_s);
        // The "#" touches the counter, just as the digits will. In the titles row it has a space
        // on each side, and the replacement leaves those spaces alone.
        row("ja watches", u"ja"_s, u"homePopularWatchCount"_s, {}, u"1件の視聴"_s, u"#件の視聴"_s);
        row("ja titles", u"ja"_s, u"mediaSettingsNasIndexCount"_s, {}, u"ライブラリに 1 タイトル"_s,
            u"ライブラリに # タイトル"_s);
        row("ja replies", u"ja"_s, u"reviewsRepliesCount"_s, {}, u"1件の返信"_s, u"#件の返信"_s);
        row("ja rewatches", u"ja"_s, u"profileActivitySectionWithRepeats"_s, {u"映画"_s, 12},
            u"映画：12（1件の再視聴）"_s, u"映画：12（#件の再視聴）"_s);
        row("ko watches", u"ko"_s, u"homePopularWatchCount"_s, {}, u"1회 시청"_s, u"#회 시청"_s);
        row("ko titles", u"ko"_s, u"mediaSettingsNasIndexCount"_s, {}, u"라이브러리에 1개 제목"_s,
            u"라이브러리에 #개 제목"_s);
        row("ko replies", u"ko"_s, u"reviewsRepliesCount"_s, {}, u"1개의 답글"_s, u"#개의 답글"_s);
        row("ko rewatches", u"ko"_s, u"profileActivitySectionWithRepeats"_s, {u"영화"_s, 12},
            u"영화: 12 (1회 재관람)"_s, u"영화: 12 (#회 재관람)"_s);
        row("nl watches", u"nl"_s, u"homePopularWatchCount"_s, {}, u"1 weergave"_s, u"# weergaven"_s);
        row("nl titles", u"nl"_s, u"mediaSettingsNasIndexCount"_s, {}, u"1 titel in je bibliotheek"_s,
            u"# titels in je bibliotheek"_s);
        row("nl replies", u"nl"_s, u"reviewsRepliesCount"_s, {}, u"1 antwoord"_s, u"# antwoorden"_s);
        row("nl rewatches", u"nl"_s, u"profileActivitySectionWithRepeats"_s, {u"Films"_s, 12},
            u"Films: 12 (1 keer herbekeken)"_s, u"Films: 12 (# keer herbekeken)"_s);
        // For these messages 2 and 21 share the general pattern: "2 obejrzeń" and "21 obejrzeń".
        // No few form is expected even where the grammar has one.
        row("pl watches", u"pl"_s, u"homePopularWatchCount"_s, {}, u"1 obejrzenie"_s, u"# obejrzeń"_s);
        row("pl replies", u"pl"_s, u"reviewsRepliesCount"_s, {}, u"1 odpowiedź"_s, u"# odpowiedzi"_s);
        row("pl rewatches", u"pl"_s, u"profileActivitySectionWithRepeats"_s, {u"Filmy"_s, 12},
            u"Filmy: 12 (1 ponowne obejrzenie)"_s, u"Filmy: 12 (# ponownych obejrzeń)"_s);
    }

    // Runs all seven counts for one message in a single row. The first mismatch ends the row, so
    // later counts are not tried until it is corrected.
    void plurals()
    {
        QFETCH(QString, language);
        QFETCH(QString, key);
        QFETCH(QVariantList, before);
        QFETCH(QString, one);
        QFETCH(QString, other);
        const S *s = S::load(language);
        // 0 and 2 stand next to the singular, 11 and 21 end in 1 without being 1, 100 is a round
        // number, and a million checks the class some languages have for whole millions.
        for (const int count : {0, 1, 2, 11, 21, 100, 1000000}) {
            // replace() changes the string it is called on, so it works on a copy and the pattern
            // still has its "#" for the next count. For Swedish watches and 21 the pattern "#
            // visningar" becomes "21 visningar". At 1 the text is taken unchanged.
            const QString expected = count == 1 ? one : QString(other).replace(u'#', QString::number(count));
            // The count is appended to a copy of before. Appending to before itself would make the
            // list longer with each pass, and the second count would no longer be in its place.
            QCOMPARE(s->lookupKey(s->localeName(), key, QVariantList(before) << count), expected);
        }
    }

    // Plural messages whose one form shows the count, and the languages with few and many forms: the
    // expected text for each count as the language's plural rules give it.
    void pluralsByCount_data()
    {
        // Unlike plurals_data(), each count has a written-out text here. That is needed where more
        // than the number 1 takes the singular, or where a message has more than two forms. The
        // arguments column already includes the count.
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariantList>("arguments");
        QTest::addColumn<QString>("text");
        // Turns one message and its list of (count, text) pairs into one row per pair. A failure
        // then names a single count, and the remaining ones still run.
        const auto rows = [](const QString &language, const QString &key, const QVariantList &before,
                             const QList<std::pair<int, QString>> &cases) {
            for (const auto &[count, text] : cases) {
                // Builds tags such as "pt homePopularWatchCount 0" from the language, key and
                // count. A count listed twice for the same message would give two rows with one
                // name.
                const QString name = language + u' ' + key + u' ' + QString::number(count);
                QTest::newRow(qPrintable(name)) << language << key << (QVariantList(before) << count) << text;
            }
        };
        // Portuguese: 0 and 1 take the one form and show their count; whole millions fall back to other.
        rows(u"pt"_s, u"homePopularWatchCount"_s, {},
             {{0, u"0 visualização"_s},
              {1, u"1 visualização"_s},
              {2, u"2 visualizações"_s},
              {11, u"11 visualizações"_s},
              {21, u"21 visualizações"_s},
              {100, u"100 visualizações"_s},
              {1000000, u"1000000 visualizações"_s}});
        // Zero replies give "0 resposta" in the singular, with the digit 0 and not 1. That is why
        // the one form has to insert the count and cannot have a fixed 1 in it. A million falls
        // back to the plural.
        rows(u"pt"_s, u"reviewsRepliesCount"_s, {},
             {{0, u"0 resposta"_s}, {1, u"1 resposta"_s}, {2, u"2 respostas"_s}, {1000000, u"1000000 respostas"_s}});
        rows(u"pt"_s, u"mediaSettingsNasIndexCount"_s, {},
             {{0, u"0 título na sua biblioteca"_s},
              {1, u"1 título na sua biblioteca"_s},
              {2, u"2 títulos na sua biblioteca"_s},
              {21, u"21 títulos na sua biblioteca"_s}});
        // The section and total come first, as in the other tables. Zero is not listed for this
        // message, so only 1 is tested in the singular.
        rows(u"pt"_s, u"profileActivitySectionWithRepeats"_s, {u"Filmes"_s, 12},
             {{1, u"Filmes: 12 (1 reassistência)"_s},
              {3, u"Filmes: 12 (3 reassistências)"_s},
              {100, u"Filmes: 12 (100 reassistências)"_s}});
        // Romanian: the one form is the literal "1 …"; every other count, 0, 2-19, 101 included, takes other.
        rows(u"ro"_s, u"homePopularWatchCount"_s, {},
             {{0, u"0 vizionări"_s},
              {1, u"1 vizionare"_s},
              {2, u"2 vizionări"_s},
              {19, u"19 vizionări"_s},
              {20, u"20 vizionări"_s},
              {100, u"100 vizionări"_s},
              {101, u"101 vizionări"_s}});
        // 21 and 101 take the plural like 2 does. The ending of the number plays no part here, in
        // contrast to the Russian table below.
        rows(u"ro"_s, u"reviewsRepliesCount"_s, {},
             {{0, u"0 răspunsuri"_s},
              {1, u"1 răspuns"_s},
              {2, u"2 răspunsuri"_s},
              {21, u"21 răspunsuri"_s},
              {101, u"101 răspunsuri"_s}});
        // 20 and 101 lie on the two sides of a border in the Romanian rules, but the catalogue has
        // the same wording for both, without "de" after the number.
        rows(u"ro"_s, u"mediaSettingsNasIndexCount"_s, {},
             {{0, u"0 titluri în biblioteca dvs."_s},
              {1, u"1 titlu în biblioteca dvs."_s},
              {20, u"20 titluri în biblioteca dvs."_s},
              {101, u"101 titluri în biblioteca dvs."_s}});
        rows(u"ro"_s, u"profileActivitySectionWithRepeats"_s, {u"Filme"_s, 12},
             {{1, u"Filme: 12 (1 revizionare)"_s}, {3, u"Filme: 12 (3 revizionări)"_s}});
        // Russian: one holds 1, 21, 101 and shows the count; the one/other messages give every other count,
        // 2 included, the genitive plural; the titles count has few and many forms of its own.
        rows(u"ru"_s, u"reviewsRepliesCount"_s, {},
             {{0, u"0 ответов"_s},
              {1, u"1 ответ"_s},
              {2, u"2 ответов"_s},
              {3, u"3 ответов"_s},
              {5, u"5 ответов"_s},
              {11, u"11 ответов"_s},
              {21, u"21 ответ"_s},
              {22, u"22 ответов"_s},
              {25, u"25 ответов"_s},
              {31, u"31 ответ"_s},
              {101, u"101 ответ"_s},
              {111, u"111 ответов"_s},
              {1000000, u"1000000 ответов"_s}});
        // 21 gives "21 просмотр", the singular with its own number, and 3 gives the genitive
        // plural since this message has no few form.
        rows(u"ru"_s, u"homePopularWatchCount"_s, {},
             {{0, u"0 просмотров"_s}, {1, u"1 просмотр"_s}, {3, u"3 просмотров"_s}, {21, u"21 просмотр"_s}});
        // This message has all the forms. 21 and 101 end in 1 and are singular, but 11 and 111 end
        // in 11 and are not. 2 to 4, 22 and 104 take "названия", while 12 and 14 are excluded and
        // take "названий" together with 0, 5, 20 and 25.
        rows(u"ru"_s, u"mediaSettingsNasIndexCount"_s, {},
             {{0, u"0 названий в вашей библиотеке"_s},
              {1, u"1 название в вашей библиотеке"_s},
              {2, u"2 названия в вашей библиотеке"_s},
              {3, u"3 названия в вашей библиотеке"_s},
              {4, u"4 названия в вашей библиотеке"_s},
              {5, u"5 названий в вашей библиотеке"_s},
              {11, u"11 названий в вашей библиотеке"_s},
              {12, u"12 названий в вашей библиотеке"_s},
              {14, u"14 названий в вашей библиотеке"_s},
              {20, u"20 названий в вашей библиотеке"_s},
              {21, u"21 название в вашей библиотеке"_s},
              {22, u"22 названия в вашей библиотеке"_s},
              {25, u"25 названий в вашей библиотеке"_s},
              {101, u"101 название в вашей библиотеке"_s},
              {104, u"104 названия в вашей библиотеке"_s},
              {111, u"111 названий в вашей библиотеке"_s}});
        // The form follows the third value again: 21 repeated views give the singular although the
        // total beside them is 12.
        rows(u"ru"_s, u"profileActivitySectionWithRepeats"_s, {u"Фильмы"_s, 12},
             {{1, u"Фильмы: 12 (1 повторный просмотр)"_s},
              {3, u"Фильмы: 12 (3 повторных просмотров)"_s},
              {21, u"Фильмы: 12 (21 повторный просмотр)"_s}});
    }

    // Takes the finished argument list from the row and asks by key, the same way as texts(). It
    // has a function of its own so that the plural rows appear under their own name in the test
    // output.
    void pluralsByCount()
    {
        QFETCH(QString, language);
        QFETCH(QString, key);
        QFETCH(QVariantList, arguments);
        QFETCH(QString, text);
        const S *s = S::load(language);
        QCOMPARE(s->lookupKey(s->localeName(), key, arguments), text);
    }

    // A regional code finds the catalogue of its language, which reports the bare code.
    void regionalCodeFindsItsLanguage_data()
    {
        // The code column is what is asked for and the language column the bare code expected
        // back. For the plain codes both are equal, which gives a base to compare the regional
        // ones with.
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("signIn");
        QTest::newRow("pt") << u"pt"_s << u"pt"_s << u"Entrar"_s;
        // Brazil and Portugal are both answered from the one Portuguese catalogue, so no separate
        // regional text is expected.
        QTest::newRow("pt_BR") << u"pt_BR"_s << u"pt"_s << u"Entrar"_s;
        QTest::newRow("pt_PT") << u"pt_PT"_s << u"pt"_s << u"Entrar"_s;
        QTest::newRow("ro") << u"ro"_s << u"ro"_s << u"Conectare"_s;
        QTest::newRow("ro_MD") << u"ro_MD"_s << u"ro"_s << u"Conectare"_s;
        QTest::newRow("ru") << u"ru"_s << u"ru"_s << u"Войти"_s;
        // The region does not change the language: a Russian code with the region UA has to find
        // Russian and not Ukrainian, whose sign-in text is another one.
        QTest::newRow("ru_UA") << u"ru_UA"_s << u"ru"_s << u"Войти"_s;
    }

    void regionalCodeFindsItsLanguage()
    {
        QFETCH(QString, code);
        QFETCH(QString, language);
        QFETCH(QString, signIn);
        const S *s = S::load(code);
        // Checks the code that the lookup reports, and the next line checks a text. Both are
        // needed: the right code with the default texts, or the right text under the regional
        // code, would each pass one of the two.
        QCOMPARE(MessageLookup::instance()->activeLanguage(), language);
        QCOMPARE(s->signIn(), signIn);
    }

    // Each catalogue names its own language by the bare code it is found under, and no two answer alike.
    void catalogueReportsItsCode_data()
    {
        // The sign-in text serves as a mark for each catalogue, because it differs in all twelve
        // rows. Portuguese, Romanian and Russian are covered by the regional test above.
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("signIn");
        QTest::newRow("zh") << u"zh"_s << u"登录"_s;
        QTest::newRow("uk") << u"uk"_s << u"Увійти"_s;
        QTest::newRow("tr") << u"tr"_s << u"Giriş yap"_s;
        QTest::newRow("sv") << u"sv"_s << u"Logga in"_s;
        QTest::newRow("fr") << u"fr"_s << u"Se connecter"_s;
        QTest::newRow("hi") << u"hi"_s << u"साइन इन करें"_s;
        QTest::newRow("id") << u"id"_s << u"Masuk"_s;
        QTest::newRow("it") << u"it"_s << u"Accedi"_s;
        QTest::newRow("ja") << u"ja"_s << u"ログイン"_s;
        QTest::newRow("ko") << u"ko"_s << u"로그인"_s;
        QTest::newRow("nl") << u"nl"_s << u"Inloggen"_s;
        QTest::newRow("pl") << u"pl"_s << u"Zaloguj się"_s;
    }

    // The older code "in" finds the Indonesian catalogue, which still reports "id".
    void olderIndonesianCodeFindsIndonesian()
    {
        // Nothing is compiled in under "in", so the request has to be turned into "id" before the
        // catalogue is looked for. The sign-in text is the one listed for "id" in the rows above.
        const S *s = S::load(u"in"_s);
        QCOMPARE(MessageLookup::instance()->activeLanguage(), u"id"_s);
        QCOMPARE(s->signIn(), u"Masuk"_s);
    }

    void catalogueReportsItsCode()
    {
        QFETCH(QString, language);
        QFETCH(QString, signIn);
        const S *s = S::load(language);
        // The language is checked in two places, the locale name of the loaded texts and the
        // active language of the shared lookup. They have to agree, because the other tests pass
        // the locale name back into lookupKey().
        QCOMPARE(s->localeName(), language);
        QCOMPARE(MessageLookup::instance()->activeLanguage(), language);
        QCOMPARE(s->signIn(), signIn);
    }

    // Runs the long table from texts_data(). The language is loaded anew for each row, so the rows
    // do not depend on their order and any one of them can be run alone.
    void texts()
    {
        QFETCH(QString, language);
        QFETCH(QString, key);
        QFETCH(QVariantList, arguments);
        QFETCH(QString, text);
        const S *s = S::load(language);
        // Compares the complete string, including line breaks, kinds of spaces and punctuation.
        // The arguments are handed over as a list of variants, so one call serves fixed texts and
        // templates alike.
        QCOMPARE(s->lookupKey(s->localeName(), key, arguments), text);
    }

    // The typed accessors the pages call answer the same as the lookup by name.
    void accessorsAnswerInTheActiveLanguage()
    {
        // Two languages are loaded one after the other in the same test, so the second half also
        // shows that no German text stays behind after the switch.
        S::load(u"de"_s);
        QCOMPARE(S::current()->ticketTransferSuccess(5, u"anna"_s), u"Du hast 5 Tickets an anna gesendet"_s);
        QCOMPARE(S::current()->signIn(), u"Anmelden"_s);
        S::load(u"es"_s);
        // A typed accessor with a plural: 1 gives the singular, the same text that the lookup by
        // key gives in the table of Spanish rows.
        QCOMPARE(S::current()->homePopularWatchCount(1), u"1 visionado"_s);
        QCOMPARE(S::current()->signIn(), u"Iniciar sesión"_s);
    }

    // Shows that a catalogue, once read, is kept. The source is wrapped in a function that counts
    // its calls per code, so reading again on a later switch would raise a number above 1.
    void catalogueIsReadOnceAcrossSwitches()
    {
        // Declared before the lookup because the source function holds a reference to it. Locals
        // are destroyed in reverse order, so the counter outlives the lookup that may call into
        // it.
        QHash<QString, int> reads;
        // A lookup of its own, not the shared instance: catalogues that earlier tests have already
        // loaded would not be read again, and the counts would depend on the order of the tests.
        MessageLookup lookup([&reads](const QString &code) {
            ++reads[code];
            return MessageLookup::resourceSource()(code);
        });
        // Spanish is loaded three times, with German and then English in between. Coming back
        // after either of them must not read it a second time. The English count is not tested.
        for (const QString &code : {u"es"_s, u"de"_s, u"es"_s, u"en"_s, u"es"_s})
            lookup.load(code);
        QCOMPARE(reads.value(u"es"_s), 1);
        QCOMPARE(reads.value(u"de"_s), 1);
        // The last load decides the active language. Without this check a lookup that ignored
        // repeated loads would also read each catalogue once and pass.
        QCOMPARE(lookup.activeLanguage(), u"es"_s);
        // French, then Italian, then French again: French is read once and answers again.
        for (const QString &code : {u"fr"_s, u"it"_s, u"fr"_s})
            lookup.load(code);
        // French is loaded twice with Italian in between and still counts 1. The counter also goes
        // on from the first loop, so these codes start at 0 because nothing asked for them there.
        QCOMPARE(reads.value(u"fr"_s), 1);
        QCOMPARE(reads.value(u"it"_s), 1);
        QCOMPARE(lookup.activeLanguage(), u"fr"_s);
        // The text comes from the French catalogue that was kept, so returning to a language
        // brings back its messages and not only its code.
        QCOMPARE(lookup.message(u"signIn"_s), u"Se connecter"_s);
    }
};

// The include below this line brings in the code that moc generates for the class. It is needed
// because a class with Q_OBJECT is defined in a source file and not in a header.
REELMONDE_GUILESS_TEST_CASE(TestTranslatedCatalogues)
#include "test_translated_catalogues.moc"
