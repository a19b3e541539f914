// The translated catalogues compiled into the program: each passes the validator and the lint of its
// language, reports its own code, and the Spanish, German, French, Hindi, Indonesian and Italian texts
// read as those languages require them.
#include "catalogue/catalogue_validator.h"
#include "catalogue/message_lookup.h"
#include "generated/s.h"

#include <QFile>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

QByteArray keySets()
{
    QFile file(QStringLiteral(REELMONDE_INTL_DIR) + u"/key_sets.json"_s);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The translated languages whose catalogue the program holds.
QStringList shippedLanguages()
{
    QStringList out;
    for (const QString &code : MessageLookup::languageCodes()) {
        if (code != u"en" && !MessageLookup::resourceSource()(code).isEmpty())
            out.append(code);
    }
    return out;
}

} // namespace

class TestTranslatedCatalogues : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { QTest::failOnWarning(QRegularExpression(u".*"_s)); }
    void cleanup() { S::load(u"en"_s); }

    void shippedCatalogueIsSound_data()
    {
        QTest::addColumn<QString>("language");
        const QStringList languages = shippedLanguages();
        for (const QString &required : {u"es"_s, u"de"_s, u"fr"_s, u"hi"_s, u"id"_s, u"it"_s})
            QVERIFY2(languages.contains(required), qPrintable(required + u" is not compiled in"_s));
        for (const QString &code : languages)
            QTest::newRow(qPrintable(code)) << code;
    }

    void shippedCatalogueIsSound()
    {
        QFETCH(QString, language);
        QString error;
        const std::optional<CatalogueValidator> validator
            = CatalogueValidator::create(MessageLookup::english(), keySets(), &error, language);
        QVERIFY2(validator, qPrintable(error));
        const QStringList faults = validator->check(MessageLookup::resourceSource()(language));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

    // Arguments arrive as QML passes them; keys nothing reads are asked for by name all the same.
    void texts_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariantList>("arguments");
        QTest::addColumn<QString>("text");

        const auto row
            = [](const char *name, const QString &language, const QString &key, const QVariantList &arguments,
                 const QString &text) { QTest::newRow(name) << language << key << arguments << text; };
        // Chinese (simplified, code zh): full-width punctuation, Latin words set off by spaces, one form.
        row("zh app name", u"zh"_s, u"appName"_s, {}, u"Reelmonde"_s);
        row("zh own name", u"zh"_s, u"languageChinese"_s, {}, u"中文"_s);
        row("zh imdb", u"zh"_s, u"libraryEntryImdbLabel"_s, {}, u"IMDB"_s);
        row("zh English-only key", u"zh"_s, u"homeForYouTitle"_s, {}, u"Para ti"_s);
        row("zh pack price", u"zh"_s, u"ticketBuyPackPriceEur"_s, {u"5.00"_s}, u"5.00 \u20ac"_s);
        row("zh faq question", u"zh"_s, u"faq1Question"_s, {}, u"什么是 Reelmonde？"_s);
        row("zh blocked", u"zh"_s, u"blockedLabel"_s, {}, u"已屏蔽"_s);
        row("zh blocked page", u"zh"_s, u"blockedUsersPageTitle"_s, {}, u"已屏蔽"_s);
        row("zh new version", u"zh"_s, u"dialogErrorAppVersion"_s, {},
            u"有新版本的 Reelmonde 可用。\n请更新应用以继续"_s);
        row("zh conflict hint", u"zh"_s, u"letterboxdConflictHint"_s, {},
            u"标有 \u26a0\ufe0f 的行有多个结果，请选择正确的一个或删除它们。"_s);
        row("zh comment minimum", u"zh"_s, u"reviewsCommentMin150"_s, {}, u"评论必须至少包含200个字符"_s);
        row("zh title order", u"zh"_s, u"libraryOrderTitle"_s, {}, u"标题（A-Z）"_s);
        row("zh age 13", u"zh"_s, u"libraryFilterAgeRatingUnder13"_s, {}, u"13岁以下（<13）"_s);
        row("zh amount", u"zh"_s, u"ticketTransferAmountInvalid"_s, {}, u"请输入有效数量（最少 1）"_s);
        row("zh tickets", u"zh"_s, u"menuTickets"_s, {}, u"积分"_s);
        row("zh session", u"zh"_s, u"errorApiSession"_s, {}, u"会话无效，请重新登录。"_s);
        row("zh unauthorized", u"zh"_s, u"errorApiUnauthorized"_s, {}, u"会话无效，请重新登录。"_s);
        row("zh close", u"zh"_s, u"buttonClose"_s, {}, u"关闭"_s);
        row("zh subtitles off", u"zh"_s, u"playerSubtitlesOff"_s, {}, u"关闭"_s);
        row("zh loading", u"zh"_s, u"loading"_s, {}, u"加载中..."_s);
        row("zh next episode", u"zh"_s, u"playerLoadingNextEpisode"_s, {}, u"正在加载下一集\u2026"_s);
        row("zh slash spaced", u"zh"_s, u"libraryTaxonomySubMusica"_s, {}, u"音乐 / 舞蹈"_s);
        row("zh letterboxd export", u"zh"_s, u"letterboxdImportDescription"_s, {},
            u"从 letterboxd.com 导出数据（个人资料 \u2192 设置 \u2192 数据与导出），解压 ZIP 并在此上传以下文件之一："_s);
        row("zh reply hint passes 100", u"zh"_s, u"reviewsReplyHint"_s, {}, u"您的回复...（最少 100 个字符）"_s);
        row("zh transfer recipient first", u"zh"_s, u"ticketTransferSuccess"_s, {5, u"小明"_s},
            u"已向 小明 发送 5 积分"_s);
        row("zh playing on", u"zh"_s, u"castPlayingOn"_s, {u"客厅"_s}, u"正在 客厅 上播放"_s);
        row("zh done added touches", u"zh"_s, u"letterboxdDoneAdded"_s, {u"想看"_s, 40}, u"已添加到想看：40"_s);
        row("zh list added spaced", u"zh"_s, u"entryListToggleAdded"_s, {u"想看"_s}, u"已添加到 想看"_s);
        row("zh owner first", u"zh"_s, u"listFilterOwnerLabel"_s, {u"lin"_s}, u"lin 的列表"_s);
        row("zh year tooltip", u"zh"_s, u"profileStatsChartTooltipYear"_s, {u"2024"_s, 12}, u"2024 年：12 次观看"_s);
        row("zh page of", u"zh"_s, u"reviewsPageOf"_s, {2, 9}, u"第 2 页，共 9 页"_s);
        row("zh unknown file", u"zh"_s, u"letterboxdErrUnknownFile"_s, {u"x.csv"_s},
            u"无法识别文件：\"x.csv\"。\n请确保使用说明中指定的文件之一。"_s);
        row("zh countdown", u"zh"_s, u"loginCountdownMessage"_s, {30}, u"用户名或密码错误。\n请等待 30 秒后再试"_s);
        row("zh welcome", u"zh"_s, u"splashWelcomeUser"_s, {u"小明"_s}, u"欢迎，小明！"_s);

        // Ukrainian: counts take one, few, many or other; only exactly 1 takes the one form.
        row("uk app name", u"uk"_s, u"appName"_s, {}, u"Reelmonde"_s);
        row("uk own name", u"uk"_s, u"languageUkrainian"_s, {}, u"Українська"_s);
        row("uk id", u"uk"_s, u"IDlabel"_s, {}, u"ID"_s);
        row("uk external id", u"uk"_s, u"libraryEntryExternalIdLabel"_s, {}, u"Reelmonde ID"_s);
        row("uk related site in Cyrillic", u"uk"_s, u"libraryVintoriumSectionTitle"_s, {}, u"Вінторіум"_s);
        row("uk English-only key", u"uk"_s, u"adsFreeActiveTitle"_s, {}, u"Publicidad desactivada"_s);
        row("uk letter case matters", u"uk"_s, u"AppName"_s, {}, QString());
        row("uk pack price", u"uk"_s, u"ticketBuyPackPriceEur"_s, {u"5.00"_s}, u"5.00 \u20ac"_s);
        row("uk delete account", u"uk"_s, u"dialogDeleteAccount"_s, {},
            u"Ви впевнені, що хочете видалити свій обліковий запис? Ця дія є незворотною.\n"
            u"Введіть пароль для підтвердження."_s);
        row("uk first version", u"uk"_s, u"appVersion10Description"_s, {}, u"\u00b7Початкова версія Reelmonde."_s);
        row("uk conflict hint", u"uk"_s, u"letterboxdConflictHint"_s, {},
            u"Рядки, позначені \u26a0\ufe0f, мають кілька результатів \u2014 виберіть правильний або видаліть їх."_s);
        row("uk comment minimum", u"uk"_s, u"reviewsCommentMin150"_s, {},
            u"Коментар має містити щонайменше 200 символів"_s);
        row("uk critique minimum", u"uk"_s, u"reviewsCritiqueMin150"_s, {},
            u"Рецензія має містити щонайменше 200 символів."_s);
        row("uk title order", u"uk"_s, u"libraryOrderTitle"_s, {}, u"Назва (А-Я)"_s);
        row("uk title order desc", u"uk"_s, u"libraryOrderTitleDesc"_s, {}, u"Назва (Я-А)"_s);
        row("uk email", u"uk"_s, u"email"_s, {}, u"Email"_s);
        row("uk mail label", u"uk"_s, u"socialMailLabel"_s, {}, u"Email"_s);
        row("uk user email", u"uk"_s, u"userEmail"_s, {}, u"Email"_s);
        row("uk faq question", u"uk"_s, u"faq1Question"_s, {}, u"Що таке Reelmonde?"_s);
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
        row("uk section count", u"uk"_s, u"profileActivitySectionCount"_s, {u"A"_s, 3}, u"A: 3"_s);
        row("uk section period", u"uk"_s, u"profileActivitySectionPeriod"_s, {u"A"_s, 3}, u"A: 3"_s);
        row("uk date range", u"uk"_s, u"profileStatsRangeCustom"_s, {u"a"_s, u"b"_s}, u"a \u2013 b"_s);
        row("uk rewatches 2", u"uk"_s, u"profileActivitySectionWithRepeats"_s, {u"A"_s, 7, 2},
            u"A: 7 (2 повторних переглядів)"_s);
        row("uk replies 3", u"uk"_s, u"reviewsRepliesCount"_s, {3}, u"3 відповідей"_s);
        row("uk titles few 22", u"uk"_s, u"mediaSettingsNasIndexCount"_s, {22}, u"22 назви у вашій бібліотеці"_s);
        row("uk titles few 4", u"uk"_s, u"mediaSettingsNasIndexCount"_s, {4}, u"4 назви у вашій бібліотеці"_s);
        row("uk titles many 5", u"uk"_s, u"mediaSettingsNasIndexCount"_s, {5}, u"5 назв у вашій бібліотеці"_s);
        row("uk titles many 12", u"uk"_s, u"mediaSettingsNasIndexCount"_s, {12}, u"12 назв у вашій бібліотеці"_s);
        row("uk titles many 14", u"uk"_s, u"mediaSettingsNasIndexCount"_s, {14}, u"14 назв у вашій бібліотеці"_s);
        row("uk titles other 101", u"uk"_s, u"mediaSettingsNasIndexCount"_s, {101}, u"101 назв у вашій бібліотеці"_s);
        row("uk unknown file", u"uk"_s, u"letterboxdErrUnknownFile"_s, {u"x.csv"_s},
            u"Файл не розпізнано: \"x.csv\".\nПереконайтеся, що ви використовуєте один із файлів, зазначених в "
            u"інструкціях."_s);

        // Turkish: endings after an argument follow an apostrophe and never change with the argument.
        row("tr app name", u"tr"_s, u"appName"_s, {}, u"Reelmonde"_s);
        row("tr own name", u"tr"_s, u"languageTurkish"_s, {}, u"Türkçe"_s);
        row("tr English-only key", u"tr"_s, u"homeForYouTitle"_s, {}, u"Para ti"_s);
        row("tr pack price", u"tr"_s, u"ticketBuyPackPriceEur"_s, {u"5.00"_s}, u"5.00 \u20ac"_s);
        row("tr new version", u"tr"_s, u"dialogErrorAppVersion"_s, {},
            u"Reelmonde'ın yeni bir sürümü mevcut.\nDevam etmek için uygulamayı güncelleyin"_s);
        row("tr conflict hint", u"tr"_s, u"letterboxdConflictHint"_s, {},
            u"\u26a0\ufe0f ile işaretlenen satırlarda birden fazla sonuç var \u2014 doğrusunu seçin veya kaldırın."_s);
        row("tr spin, dotted capital I", u"tr"_s, u"rouletteSpinHint"_s, {}, u"ÇEV\u0130R"_s);
        row("tr app version", u"tr"_s, u"currentAppVersionText"_s, {}, u"Mevcut sürüm"_s);
        row("tr server version", u"tr"_s, u"currentServerVersionText"_s, {}, u"Mevcut sürüm"_s);
        row("tr comment minimum", u"tr"_s, u"reviewsCommentMin150"_s, {}, u"Yorum en az 200 karakter içermelidir"_s);
        row("tr critique minimum", u"tr"_s, u"reviewsCritiqueMin150"_s, {},
            u"\u0130nceleme en az 200 karakter içermelidir."_s);
        row("tr close button", u"tr"_s, u"buttonClose"_s, {}, u"Kapat"_s);
        row("tr close", u"tr"_s, u"close"_s, {}, u"Kapat"_s);
        row("tr all", u"tr"_s, u"allLabel"_s, {}, u"Tümü"_s);
        row("tr faqs", u"tr"_s, u"userSectionFAQs"_s, {}, u"SSS"_s);
        row("tr blog hint", u"tr"_s, u"webBlogHint"_s, {}, u"[https://www.example.com](https://www.example.com)"_s);
        row("tr tmdb export", u"tr"_s, u"importDescriptionTmdb"_s, {},
            u"Verilerinizi www.themoviedb.org'dan dışa aktarın (Puanlarım \u2192 CSV dışa aktar, Favorilerim \u2192 "
            u"CSV "
            u"dışa aktar veya \u0130zleme listeleri \u2192 CSV dışa aktar) ve aşağıdaki dosyalardan birini buraya "
            u"yükleyin:"_s);
        row("tr rating scale", u"tr"_s, u"libraryEntryMyRatingInstructions"_s, {},
            u"Puanlar gerçek görüşünüzü yansıtmalıdır (1'den 10'a kadar). \u0130zlemediğiniz bir şeyi puanlamayın.\n"
            u"Puanların mümkün olduğunca nesnel olması beklenir; çünkü puanınız doğrudan genel ortalamayı etkiler ve "
            u"diğer kullanıcıların içerik keşfetmesine yardımcı olan temel bir faktördür."_s);
        row("tr processing total first", u"tr"_s, u"letterboxdProcessing"_s, {3, 10}, u"10 içinden 3 işleniyor..."_s);
        row("tr transfer recipient first", u"tr"_s, u"ticketTransferSuccess"_s, {5, u"Ayşe"_s},
            u"Ayşe kullanıcısına 5 bilet gönderdiniz"_s);
        row("tr reply hint passes 100", u"tr"_s, u"reviewsReplyHint"_s, {}, u"Yanıtınız... (en az 100 karakter)"_s);
        row("tr playing on nothing", u"tr"_s, u"castPlayingOn"_s, {u""_s}, u"'de oynatılıyor"_s);
        row("tr playing on", u"tr"_s, u"castPlayingOn"_s, {u"Salon"_s}, u"Salon'de oynatılıyor"_s);
        row("tr added", u"tr"_s, u"entryListToggleAdded"_s, {u"Favoriler"_s}, u"Favoriler'e eklendi"_s);
        row("tr removed", u"tr"_s, u"entryListToggleRemoved"_s, {u"Listem"_s}, u"Listem'den kaldırıldı"_s);
        row("tr importing", u"tr"_s, u"letterboxdImporting"_s, {u"Liste"_s}, u"Liste'e içe aktarılıyor..."_s);
        row("tr from", u"tr"_s, u"ticketHistoryTransferFrom"_s, {u"ali"_s}, u"ali'den"_s);
        row("tr to", u"tr"_s, u"ticketHistoryTransferTo"_s, {u"ali"_s}, u"ali'e"_s);
        row("tr ratings overwrite", u"tr"_s, u"letterboxdRatingsOverwriteHint"_s, {u"Letterboxd"_s},
            u"Reelmonde'ta zaten bir puanınız varsa, Letterboxd'daki puan ile değiştirilecek"_s);
        row("tr voters", u"tr"_s, u"entryRatingVotersSummary"_s, {12, u"7.4"_s}, u"12 Puan\nOrtalama 7.4"_s);
        row("tr unknown file", u"tr"_s, u"letterboxdErrUnknownFile"_s, {u"x.csv"_s},
            u"Dosya tanınmadı: \"x.csv\".\nTalimatlarda belirtilen dosyalardan birini kullandığınızdan emin olun."_s);
        row("tr page short", u"tr"_s, u"libraryDetailPageShort"_s, {2, 9}, u"Sayfa 2 / 9"_s);
        row("tr reviews page", u"tr"_s, u"reviewsPageOf"_s, {2, 9}, u"Sayfa 2 / 9"_s);
        row("tr history page", u"tr"_s, u"ticketHistoryPageOf"_s, {2, 9}, u"Sayfa 2 / 9"_s);
        row("tr my reviews", u"tr"_s, u"reviewsMyReviewsTitle"_s, {3}, u"\u0130NCELEMELER\u0130N\u0130Z (3)"_s);
        row("tr profile subject", u"tr"_s, u"profileShareSubject"_s, {u"ayse"_s}, u"Reelmonde'ta @ayse profili"_s);
        row("tr rewatches 0", u"tr"_s, u"profileActivitySectionWithRepeats"_s, {u"Filmler"_s, 12, 0},
            u"Filmler: 12 (0 tekrar izleme)"_s);

        // Swedish: Ö ends the alphabet, compounds of the product name take a hyphen.
        row("sv app name", u"sv"_s, u"appName"_s, {}, u"Reelmonde"_s);
        row("sv own name", u"sv"_s, u"languageSwedish"_s, {}, u"Svenska"_s);
        row("sv related site", u"sv"_s, u"libraryVintoriumSectionTitle"_s, {}, u"Vintorium"_s);
        row("sv quiz title", u"sv"_s, u"gamesQuizTitle"_s, {}, u"Reelmonde Quiz"_s);
        row("sv English-only key", u"sv"_s, u"homeForYouTitle"_s, {}, u"Para ti"_s);
        row("sv English-only template", u"sv"_s, u"adsFreeActiveUntil"_s, {u"3/4/2026"_s},
            u"Válido hasta el 3/4/2026"_s);
        row("sv pack price", u"sv"_s, u"ticketBuyPackPriceEur"_s, {u"5.00"_s}, u"5.00 \u20ac"_s);
        row("sv new version", u"sv"_s, u"dialogErrorAppVersion"_s, {},
            u"En ny version av Reelmonde finns tillgänglig.\nUppdatera appen för att fortsätta"_s);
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
        row("sv title order", u"sv"_s, u"libraryOrderTitle"_s, {}, u"Titel (A-Ö)"_s);
        row("sv title order desc", u"sv"_s, u"libraryOrderTitleDesc"_s, {}, u"Titel (Ö-A)"_s);
        row("sv blog hint bare", u"sv"_s, u"webBlogHint"_s, {}, u"https://www.exempel.se"_s);
        row("sv session", u"sv"_s, u"errorApiSession"_s, {}, u"Ogiltig session. Logga in igen."_s);
        row("sv unauthorized", u"sv"_s, u"errorApiUnauthorized"_s, {}, u"Ogiltig session. Logga in igen."_s);
        row("sv server id", u"sv"_s, u"libraryEntryExternalIdLabel"_s, {}, u"Reelmonde-ID"_s);
        row("sv username rule", u"sv"_s, u"errorAuthInvalidUsername"_s, {},
            u"Användarnamnet måste vara 4\u201320 tecken och får bara innehålla bokstäver, siffror, bindestreck och "
            u"understreck."_s);
        row("sv conflict hint", u"sv"_s, u"letterboxdConflictHint"_s, {},
            u"Rader markerade \u26a0\ufe0f har flera resultat \u2014 välj rätt eller ta bort dem."_s);
        row("sv checking", u"sv"_s, u"mediaSettingsNasStatusChecking"_s, {}, u"Kontrollerar\u2026"_s);
        row("sv loading", u"sv"_s, u"loading"_s, {}, u"Laddar..."_s);
        row("sv connected", u"sv"_s, u"castConnectedTo"_s, {u"Vardagsrum"_s}, u"Ansluten: Vardagsrum"_s);
        row("sv playing on nothing", u"sv"_s, u"castPlayingOn"_s, {u""_s}, u"Spelar på "_s);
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
        row("sv date range", u"sv"_s, u"profileStatsRangeCustom"_s, {u"2024-02-01"_s, u"2024-02-15"_s},
            u"2024-02-01 \u2013 2024-02-15"_s);
        row("sv page of", u"sv"_s, u"ticketHistoryPageOf"_s, {2, 9}, u"Sida 2 av 9"_s);
        row("sv entry subject", u"sv"_s, u"libraryEntryShareSubject"_s, {u"Persona"_s},
            u"Filmsida: @Persona på Reelmonde"_s);
        row("sv welcome", u"sv"_s, u"splashWelcomeUser"_s, {u"Astrid"_s}, u"Välkommen, Astrid!"_s);

        // Spanish templates: the arguments in the English order, placed once and as they stand.
        row("es cast", u"es"_s, u"castPlayingOn"_s, {u"Salón"_s}, u"Reproduciendo en Salón"_s);
        row("es transfer", u"es"_s, u"ticketTransferSuccess"_s, {5, u"ana"_s}, u"Has enviado 5 tickets a ana"_s);
        row("es transfer 25", u"es"_s, u"ticketTransferSuccess"_s, {25, u"luis"_s}, u"Has enviado 25 tickets a luis"_s);
        row("es argument text kept", u"es"_s, u"ticketTransferSuccess"_s, {3, u"<b>a{1}%2</b>"_s},
            u"Has enviado 3 tickets a <b>a{1}%2</b>"_s);
        row("es welcome", u"es"_s, u"splashWelcomeUser"_s, {u"ana"_s}, u"¡Bienvenid@, ana!"_s);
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
        row("es replies 1", u"es"_s, u"reviewsRepliesCount"_s, {1}, u"1 respuesta"_s);
        row("es replies 2", u"es"_s, u"reviewsRepliesCount"_s, {2}, u"2 respuestas"_s);
        row("es watches 0", u"es"_s, u"homePopularWatchCount"_s, {0}, u"0 visionados"_s);
        row("es watches 1", u"es"_s, u"homePopularWatchCount"_s, {1}, u"1 visionado"_s);
        row("es watches million", u"es"_s, u"homePopularWatchCount"_s, {1000000}, u"1000000 visionados"_s);
        row("es titles million", u"es"_s, u"mediaSettingsNasIndexCount"_s, {1000000},
            u"1000000 títulos en tu biblioteca"_s);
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
        row("es welcome", u"es"_s, u"welcome"_s, {}, u"Bienvenid@!"_s);
        row("es age +0", u"es"_s, u"libraryFilterAgeRatingTp"_s, {}, u"Todos los públicos (+0)"_s);
        row("es age <13", u"es"_s, u"libraryFilterAgeRatingUnder13"_s, {}, u"Menores de 13 años (<13)"_s);
        row("es imdb hint, unread", u"es"_s, u"librarySearchImdbHint"_s, {}, u"tt1234567 (exacto)"_s);
        row("es critique minimum", u"es"_s, u"reviewsCritiqueMin150"_s, {},
            u"La reseña debe tener al menos 200 caracteres."_s);
        row("es posters label", u"es"_s, u"libraryDetailPosters"_s, {}, u"Pósters:"_s);
        row("es original suffix, unread", u"es"_s, u"libraryEntryOriginalSuffix"_s, {}, u" (Original)"_s);
        row("es English-only key", u"es"_s, u"ticketBuyTitle"_s, {}, u"Comprar tickets"_s);

        // German templates keep the English order too.
        row("de transfer", u"de"_s, u"ticketTransferSuccess"_s, {5, u"anna"_s},
            u"Du hast 5 Tickets an anna gesendet"_s);
        row("de reviews page", u"de"_s, u"reviewsPageOf"_s, {2, 9}, u"Seite 2 von 9"_s);
        row("de history page", u"de"_s, u"ticketHistoryPageOf"_s, {2, 9}, u"Seite 2 von 9"_s);
        row("de detail page", u"de"_s, u"libraryDetailPageShort"_s, {2, 9}, u"Seite 2 / 9"_s);
        row("de name length, unread", u"de"_s, u"userListsNameMaxLength"_s, {50}, u"Maximal 50 Zeichen"_s);
        row("de description length, unread", u"de"_s, u"userListsDescriptionMaxLength"_s, {50},
            u"Maximal 50 Zeichen"_s);
        row("de reply hint passes 100", u"de"_s, u"reviewsReplyHint"_s, {},
            u"Ihre Antwort... (mindestens 100 Zeichen)"_s);
        row("de unknown file", u"de"_s, u"letterboxdErrUnknownFile"_s, {u"ratings.csv"_s},
            u"Datei nicht erkannt: \"ratings.csv\".\nStellen Sie sicher, dass Sie eine der in den Anweisungen angegebenen Dateien verwenden."_s);
        row("de conflicts chip", u"de"_s, u"letterboxdChipConflicts"_s, {4}, u"⚠️ 4 Konflikte"_s);
        row("de voters", u"de"_s, u"entryRatingVotersSummary"_s, {12, u"7.5"_s}, u"12 Bewertungen\nDurchschnitt 7.5"_s);
        // German plurals: one holds the integer 1 alone, 0 takes the other form, no digit grouping.
        row("de replies 1", u"de"_s, u"reviewsRepliesCount"_s, {1}, u"1 Antwort"_s);
        row("de replies 0", u"de"_s, u"reviewsRepliesCount"_s, {0}, u"0 Antworten"_s);
        row("de replies 2", u"de"_s, u"reviewsRepliesCount"_s, {2}, u"2 Antworten"_s);
        row("de watches 1", u"de"_s, u"homePopularWatchCount"_s, {1}, u"1 Aufruf"_s);
        row("de watches 1000", u"de"_s, u"homePopularWatchCount"_s, {1000}, u"1000 Aufrufe"_s);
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
        row("de server name", u"de"_s, u"mediaSettingsServerErrorUnreachable"_s, {},
            u"Server nicht gefunden. Prüfen Sie, ob Reelmonde-server läuft und erreichbar ist."_s);
        row("de English-only key", u"de"_s, u"ticketBuyTitle"_s, {}, u"Comprar tickets"_s);

        // French: a plain space before ":", "?" and "!", never a no-break one.
        row("fr welcome", u"fr"_s, u"splashWelcomeUser"_s, {u"Léa"_s}, u"Bienvenue, Léa !"_s);
        row("fr rewatches 3", u"fr"_s, u"profileActivitySectionWithRepeats"_s, {u"T"_s, 12, 3},
            u"T : 12 (3 revisionnages)"_s);
        row("fr section count", u"fr"_s, u"profileActivitySectionCount"_s, {u"Avis"_s, 12}, u"Avis : 12"_s);
        row("fr section period", u"fr"_s, u"profileActivitySectionPeriod"_s, {u"Stats"_s, u"Ce mois-ci"_s},
            u"Stats : Ce mois-ci"_s);
        row("fr cast", u"fr"_s, u"castConnectedTo"_s, {u"Salon"_s}, u"Connecté : Salon"_s);
        row("fr entry subject", u"fr"_s, u"libraryEntryShareSubject"_s, {u"Vertigo"_s},
            u"Fiche : @Vertigo sur Reelmonde"_s);
        row("fr profile subject", u"fr"_s, u"profileShareSubject"_s, {u"lea"_s}, u"Profil de @lea sur Reelmonde"_s);
        row("fr transfer", u"fr"_s, u"ticketTransferSuccess"_s, {5, u"Léa"_s}, u"Vous avez envoyé 5 tickets à Léa"_s);
        row("fr done added", u"fr"_s, u"letterboxdDoneAdded"_s, {u"Vus"_s, 40}, u"Ajoutés à Vus : 40"_s);
        row("fr processing", u"fr"_s, u"letterboxdProcessing"_s, {3, 120}, u"Traitement de 3 sur 120..."_s);
        row("fr unknown file", u"fr"_s, u"letterboxdErrUnknownFile"_s, {u"x.csv"_s},
            u"Fichier non reconnu : \"x.csv\".\nAssurez-vous d'utiliser l'un des fichiers indiqués dans les instructions."_s);
        row("fr countdown", u"fr"_s, u"loginCountdownMessage"_s, {1},
            u"Nom d'utilisateur ou mot de passe incorrect.\nVeuillez attendre 1 secondes avant de réessayer"_s);
        row("fr results total", u"fr"_s, u"libraryResultsTotal"_s, {1}, u"1 résultats"_s);
        row("fr results large", u"fr"_s, u"libraryResultsTotal"_s, {12345}, u"12345 résultats"_s);
        row("fr review counter", u"fr"_s, u"reviewsMyReviewsTitle"_s, {3}, u"VOS AVIS (3)"_s);
        row("fr others counter", u"fr"_s, u"reviewsOthersTitle"_s, {14}, u"AVIS (14)"_s);
        row("fr date range", u"fr"_s, u"profileStatsRangeCustom"_s, {u"01/02/2024"_s, u"15/02/2024"_s},
            u"01/02/2024 – 15/02/2024"_s);
        row("fr score tooltip", u"fr"_s, u"profileStatsRatingDistributionTooltip"_s, {u"7.5"_s, 9},
            u"Score 7.5 : 9 notes"_s);
        row("fr reply hint passes 100", u"fr"_s, u"reviewsReplyHint"_s, {},
            u"Votre réponse... (minimum 100 caractères)"_s);
        row("fr faq question", u"fr"_s, u"faq1Question"_s, {}, u"Qu'est-ce que Reelmonde ?"_s);
        row("fr username rule", u"fr"_s, u"errorAuthInvalidUsername"_s, {},
            u"Le nom d'utilisateur doit comporter entre 4 et 20 caractères et ne peut contenir que des lettres, des chiffres, des tirets et des underscores."_s);
        row("fr watchlist", u"fr"_s, u"entryListWatchlist"_s, {}, u"À regarder"_s);
        row("fr soulmates", u"fr"_s, u"userScopeSoulmates"_s, {}, u"Âmes sœurs"_s);
        row("fr rank rookie", u"fr"_s, u"rankRookie"_s, {}, u"Rookie"_s);
        row("fr likes given", u"fr"_s, u"profileStatsReviewsLikesGiven"_s, {}, u"Likes donnés"_s);
        row("fr age 13", u"fr"_s, u"libraryFilterAgeRatingUnder13"_s, {}, u"Moins de 13 ans (<13)"_s);
        row("fr gothic", u"fr"_s, u"libraryTaxonomySubAmericanGothic"_s, {}, u"Gothic américain"_s);
        row("fr checking", u"fr"_s, u"mediaSettingsNasStatusChecking"_s, {}, u"Vérification…"_s);
        row("fr English-only key", u"fr"_s, u"homeForYouTitle"_s, {}, u"Para ti"_s);

        // Italian: "ticket" stays the same for every number; no space before ":" or "!".
        row("it transfer 1", u"it"_s, u"ticketTransferSuccess"_s, {1, u"Marco"_s}, u"Hai inviato 1 ticket a Marco"_s);
        row("it transfer 5", u"it"_s, u"ticketTransferSuccess"_s, {5, u"Giulia"_s}, u"Hai inviato 5 ticket a Giulia"_s);
        row("it welcome", u"it"_s, u"splashWelcomeUser"_s, {u"Giulia"_s}, u"Benvenuto/a, Giulia!"_s);
        row("it section count", u"it"_s, u"profileActivitySectionCount"_s, {u"Recensioni"_s, 12}, u"Recensioni: 12"_s);
        row("it cast", u"it"_s, u"castPlayingOn"_s, {u"Salotto"_s}, u"In riproduzione su Salotto"_s);
        row("it entry subject", u"it"_s, u"libraryEntryShareSubject"_s, {u"Vertigo"_s},
            u"Scheda: @Vertigo su Reelmonde"_s);
        row("it original title", u"it"_s, u"libraryEntryTitleOriginalLine"_s, {u"Vertigo"_s}, u"Vertigo (Originale)"_s);
        row("it rank with user", u"it"_s, u"libraryAporteRequiredRankWithUser"_s, {u"Maestro"_s, u"Fan"_s},
            u"Maestro (sei Fan)"_s);
        row("it countdown", u"it"_s, u"loginCountdownMessage"_s, {5},
            u"Nome utente o password errati.\nAttendi 5 secondi prima di riprovare"_s);
        row("it unknown file", u"it"_s, u"letterboxdErrUnknownFile"_s, {u"x.csv"_s},
            u"File non riconosciuto: \"x.csv\".\nAssicurati di usare uno dei file indicati nelle istruzioni."_s);
        row("it review counter", u"it"_s, u"reviewsMyReviewsTitle"_s, {3}, u"LE TUE RECENSIONI (3)"_s);
        row("it others counter", u"it"_s, u"reviewsOthersTitle"_s, {0}, u"RECENSIONI (0)"_s);
        row("it score tooltip", u"it"_s, u"profileStatsRatingDistributionTooltip"_s, {u"8"_s, 3},
            u"Punteggio 8: 3 voti"_s);
        row("it results total", u"it"_s, u"libraryResultsTotal"_s, {1}, u"1 risultati"_s);
        row("it reply hint passes 100", u"it"_s, u"reviewsReplyHint"_s, {},
            u"La tua risposta... (minimo 100 caratteri)"_s);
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
        row("id history page", u"id"_s, u"ticketHistoryPageOf"_s, {1, 3}, u"Halaman 1 dari 3"_s);
        row("id transfer", u"id"_s, u"ticketTransferSuccess"_s, {5, u"Budi"_s}, u"Anda mengirim 5 tiket ke Budi"_s);
        row("id welcome", u"id"_s, u"splashWelcomeUser"_s, {u"Sari"_s}, u"Selamat datang, Sari!"_s);
        row("id voters", u"id"_s, u"entryRatingVotersSummary"_s, {12, u"7.5"_s}, u"12 Penilaian\nRata-rata 7.5"_s);
        row("id rank with user", u"id"_s, u"libraryAporteRequiredRankWithUser"_s, {u"Master"_s, u"Fan"_s},
            u"Master (Anda adalah Fan)"_s);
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
        row("id results total", u"id"_s, u"libraryResultsTotal"_s, {250}, u"250 hasil"_s);
        row("id username rule", u"id"_s, u"errorAuthInvalidUsername"_s, {},
            u"Nama pengguna harus 4–20 karakter dan hanya mengandung huruf, angka, tanda hubung, dan garis bawah."_s);
        row("id soulmates", u"id"_s, u"userScopeSoulmates"_s, {}, u"Soulmates"_s);
        row("id rank legend", u"id"_s, u"rankLegend"_s, {}, u"Legend"_s);
        row("id Chinese", u"id"_s, u"languageChinese"_s, {}, u"Mandarin"_s);
        row("id quiz", u"id"_s, u"gamesQuizTitle"_s, {}, u"Reelmonde Quiz"_s);
        row("id quinqui", u"id"_s, u"libraryTaxonomyGenreCineQuinqui"_s, {}, u"Quinqui cinema"_s);
        row("id age 16", u"id"_s, u"libraryFilterAgeRatingUnder16"_s, {}, u"Di bawah 16 tahun (<16)"_s);
        row("id English-only key", u"id"_s, u"homeForYouTitle"_s, {}, u"Para ti"_s);

        // Hindi: ASCII digits; the argument before its postposition, two templates in another order.
        row("hi transfer", u"hi"_s, u"ticketTransferSuccess"_s, {5, u"R"_s}, u"आपने R को 5 टिकट भेजे"_s);
        row("hi transfer digits", u"hi"_s, u"ticketTransferSuccess"_s, {12, u"Ravi"_s}, u"आपने Ravi को 12 टिकट भेजे"_s);
        row("hi processing", u"hi"_s, u"letterboxdProcessing"_s, {3, 10}, u"10 में से 3 प्रोसेस हो रहे हैं..."_s);
        row("hi added", u"hi"_s, u"entryListToggleAdded"_s, {u"पसंदीदा"_s}, u"पसंदीदा में जोड़ा गया"_s);
        row("hi done added", u"hi"_s, u"letterboxdDoneAdded"_s, {u"देखा"_s, 40}, u"देखा में जोड़े गए: 40"_s);
        row("hi from", u"hi"_s, u"ticketHistoryTransferFrom"_s, {u"Asha"_s}, u"Asha से"_s);
        row("hi to", u"hi"_s, u"ticketHistoryTransferTo"_s, {u"Asha"_s}, u"Asha को"_s);
        row("hi owner lists", u"hi"_s, u"listFilterOwnerLabel"_s, {u"Asha"_s}, u"Asha की सूचियाँ"_s);
        row("hi reviews page", u"hi"_s, u"reviewsPageOf"_s, {2, 9}, u"पृष्ठ 2 / 9"_s);
        row("hi entry subject", u"hi"_s, u"libraryEntryShareSubject"_s, {u"Sholay"_s}, u"Reelmonde पर एंट्री: @Sholay"_s);
        row("hi profile subject", u"hi"_s, u"profileShareSubject"_s, {u"asha"_s}, u"Reelmonde पर @asha की प्रोफ़ाइल"_s);
        row("hi unknown file", u"hi"_s, u"letterboxdErrUnknownFile"_s, {u"x.csv"_s},
            u"फ़ाइल पहचानी नहीं गई: \"x.csv\"।\nनिर्देशों में बताई गई फ़ाइलों में से एक का उपयोग करें।"_s);
        row("hi countdown", u"hi"_s, u"loginCountdownMessage"_s, {30},
            u"उपयोगकर्ता नाम या पासवर्ड गलत है।\nकृपया पुनः प्रयास करने से पहले 30 सेकंड प्रतीक्षा करें"_s);
        row("hi voters", u"hi"_s, u"entryRatingVotersSummary"_s, {120, u"7.5"_s}, u"120 रेटिंग\nऔसत 7.5"_s);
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
    }

    // No catalogue holds the pack price, so every language shows the English default, a euro amount.
    void packPriceShowsTheEuroSign_data()
    {
        QTest::addColumn<QString>("language");
        for (const char *code : {"fr", "hi", "id", "it"})
            QTest::newRow(code) << QString::fromLatin1(code);
    }

    void packPriceShowsTheEuroSign()
    {
        QFETCH(QString, language);
        const S *s = S::load(language);
        QCOMPARE(s->ticketBuyPackPriceEur(u"5.00"_s), u"5.00 \u20ac"_s);
    }

    // The plural messages of the translated languages for 0, 1, 2, 11, 21, 100 and a large count: only
    // exactly 1 takes the one form ("#" in the other form stands for the count).
    void plurals_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariantList>("before");
        QTest::addColumn<QString>("one");
        QTest::addColumn<QString>("other");

        const auto row = [](const char *name, const QString &language, const QString &key, const QVariantList &before,
                            const QString &one,
                            const QString &other) { QTest::newRow(name) << language << key << before << one << other; };
        row("zh watches", u"zh"_s, u"homePopularWatchCount"_s, {}, u"1 次观看"_s, u"# 次观看"_s);
        row("zh titles", u"zh"_s, u"mediaSettingsNasIndexCount"_s, {}, u"您的媒体库中有 1 个标题"_s,
            u"您的媒体库中有 # 个标题"_s);
        row("zh replies", u"zh"_s, u"reviewsRepliesCount"_s, {}, u"1 条回复"_s, u"# 条回复"_s);
        row("zh rewatches", u"zh"_s, u"profileActivitySectionWithRepeats"_s, {u"电影"_s, 12}, u"电影：12（1 次重看）"_s,
            u"电影：12（# 次重看）"_s);
        row("uk watches", u"uk"_s, u"homePopularWatchCount"_s, {}, u"1 перегляд"_s, u"# переглядів"_s);
        row("uk replies", u"uk"_s, u"reviewsRepliesCount"_s, {}, u"1 відповідь"_s, u"# відповідей"_s);
        row("uk rewatches", u"uk"_s, u"profileActivitySectionWithRepeats"_s, {u"A"_s, 7},
            u"A: 7 (1 повторний перегляд)"_s, u"A: 7 (# повторних переглядів)"_s);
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
        row("fr watches", u"fr"_s, u"homePopularWatchCount"_s, {}, u"1 visionnage"_s, u"# visionnages"_s);
        row("fr titles", u"fr"_s, u"mediaSettingsNasIndexCount"_s, {}, u"1 titre dans votre bibliothèque"_s,
            u"# titres dans votre bibliothèque"_s);
        row("fr replies", u"fr"_s, u"reviewsRepliesCount"_s, {}, u"1 réponse"_s, u"# réponses"_s);
        row("fr rewatches", u"fr"_s, u"profileActivitySectionWithRepeats"_s, {u"Films"_s, 12},
            u"Films : 12 (1 revisionnage)"_s, u"Films : 12 (# revisionnages)"_s);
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
        row("it watches", u"it"_s, u"homePopularWatchCount"_s, {}, u"1 visione"_s, u"# visioni"_s);
        row("it titles", u"it"_s, u"mediaSettingsNasIndexCount"_s, {}, u"1 titolo nella tua libreria"_s,
            u"# titoli nella tua libreria"_s);
        row("it replies", u"it"_s, u"reviewsRepliesCount"_s, {}, u"1 risposta"_s, u"# risposte"_s);
        row("it rewatches", u"it"_s, u"profileActivitySectionWithRepeats"_s, {u"Film"_s, 12},
            u"Film: 12 (1 revisione)"_s, u"Film: 12 (# revisioni)"_s);
    }

    void plurals()
    {
        QFETCH(QString, language);
        QFETCH(QString, key);
        QFETCH(QVariantList, before);
        QFETCH(QString, one);
        QFETCH(QString, other);
        const S *s = S::load(language);
        for (const int count : {0, 1, 2, 11, 21, 100, 1000000}) {
            const QString expected = count == 1 ? one : QString(other).replace(u'#', QString::number(count));
            QCOMPARE(s->lookupKey(s->localeName(), key, QVariantList(before) << count), expected);
        }
    }

    // Each catalogue names its own language by the bare code it is found under, and no two answer alike.
    void catalogueReportsItsCode_data()
    {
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
    }

    // The older code "in" finds the Indonesian catalogue, which still reports "id".
    void olderIndonesianCodeFindsIndonesian()
    {
        const S *s = S::load(u"in"_s);
        QCOMPARE(MessageLookup::instance()->activeLanguage(), u"id"_s);
        QCOMPARE(s->signIn(), u"Masuk"_s);
    }

    void catalogueReportsItsCode()
    {
        QFETCH(QString, language);
        QFETCH(QString, signIn);
        const S *s = S::load(language);
        QCOMPARE(s->localeName(), language);
        QCOMPARE(MessageLookup::instance()->activeLanguage(), language);
        QCOMPARE(s->signIn(), signIn);
    }

    void texts()
    {
        QFETCH(QString, language);
        QFETCH(QString, key);
        QFETCH(QVariantList, arguments);
        QFETCH(QString, text);
        const S *s = S::load(language);
        QCOMPARE(s->lookupKey(s->localeName(), key, arguments), text);
    }

    // The typed accessors the pages call answer the same as the lookup by name.
    void accessorsAnswerInTheActiveLanguage()
    {
        S::load(u"de"_s);
        QCOMPARE(S::current()->ticketTransferSuccess(5, u"anna"_s), u"Du hast 5 Tickets an anna gesendet"_s);
        QCOMPARE(S::current()->signIn(), u"Anmelden"_s);
        S::load(u"es"_s);
        QCOMPARE(S::current()->homePopularWatchCount(1), u"1 visionado"_s);
        QCOMPARE(S::current()->signIn(), u"Iniciar sesión"_s);
    }

    void catalogueIsReadOnceAcrossSwitches()
    {
        QHash<QString, int> reads;
        MessageLookup lookup([&reads](const QString &code) {
            ++reads[code];
            return MessageLookup::resourceSource()(code);
        });
        for (const QString &code : {u"es"_s, u"de"_s, u"es"_s, u"en"_s, u"es"_s})
            lookup.load(code);
        QCOMPARE(reads.value(u"es"_s), 1);
        QCOMPARE(reads.value(u"de"_s), 1);
        QCOMPARE(lookup.activeLanguage(), u"es"_s);
        // French, then Italian, then French again: French is read once and answers again.
        for (const QString &code : {u"fr"_s, u"it"_s, u"fr"_s})
            lookup.load(code);
        QCOMPARE(reads.value(u"fr"_s), 1);
        QCOMPARE(reads.value(u"it"_s), 1);
        QCOMPARE(lookup.activeLanguage(), u"fr"_s);
        QCOMPARE(lookup.message(u"signIn"_s), u"Se connecter"_s);
    }
};

QTEST_GUILESS_MAIN(TestTranslatedCatalogues)
#include "test_translated_catalogues.moc"
