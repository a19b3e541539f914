/*
 * Builds the account page with generated pictures, checks its geometry, pixels and dialogs, and
 * saves a screenshot per row. screens makes a fresh Page for each row: start fills the sample
 * member, logs in and opens the window, then open goes to the account page and waits for both
 * pictures. The order counts, because the login answer carries the member's data into the state,
 * so the sample has to be filled before it. The checks then look items up by object name,
 * scrolling to buttons before clicking them.
 */
#include "support/test_case.h"
#include "support/users_page_fixture.h"

#include "api/reelmonde_api.h"
#include "doubles/site/sample_site.h"
#include "doubles/site/sample_site_account.h"
#include "doubles/site_double.h"
#include "page/account/account_profile_controller.h"
#include "support/fail_on_warnings.h"
#include "support/task_wait.h"

#include <QBuffer>
#include <QJsonObject>
#include <QLinearGradient>
#include <QPainter>
#include <QQuickStyle>

using namespace Qt::StringLiterals;

namespace {

QByteArray png(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A cover as a member would pick one: a dusk sky over a dark horizon, bright up to its corners.
QImage cover()
{
    // 1920 by 720 is 8 : 3, the shape screens expects of the cover box.
    QImage image(1920, 720, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, 0, 720);
    sky.setColorAt(0, QColor(0xFF, 0x9E, 0x40));
    sky.setColorAt(0.7, QColor(0xC2, 0x18, 0x5B));
    sky.setColorAt(1, QColor(0x4A, 0x14, 0x8C));
    painter.fillRect(image.rect(), sky);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xFF, 0xE0, 0x82));
    painter.drawEllipse(QPointF(1300, 470), 150, 150);
    painter.setBrush(QColor(0x1A, 0x12, 0x30));
    // Drawn last to hide the foot of the circle: that reaches from y 320 to 620 and the band
    // starts at 560.
    painter.drawRect(0, 560, 1920, 160);
    return image;
}

QImage avatar()
{
    QImage image(512, 512, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient ground(0, 0, 512, 512);
    ground.setColorAt(0, QColor(0x26, 0xA6, 0x9A));
    ground.setColorAt(1, QColor(0x1E, 0x3A, 0x8A));
    painter.fillRect(image.rect(), ground);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xFF, 0xF3, 0xE0));
    painter.drawEllipse(QPointF(256, 200), 96, 96);
    painter.drawEllipse(QPointF(256, 520), 190, 170);
    return image;
}

// Sum of the three channel differences, from 0 for equal colours to 765 for black against white;
// alpha does not count.
double distance(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
}

} // namespace

// The account page in a real window against the sample site: both modes and both dialogs, in both themes at
// a narrow and a wide width and once right to left, saved as pictures for review; the stored cover keeps
// 8 : 3 and its round corners.
class TestAccountPage : public QObject
{
    Q_OBJECT

    struct Page
    {
        // Members are destroyed in reverse order, so the window goes first, while the site it
        // talks to still exists.
        SiteDouble site;
        SampleSite sample;
        UsersPageFixture window;

        bool start(int width, bool dark, const QString &language)
        {
            if (!site.listen())
                return false;
            sample.install(site);
            auto *account = site.findChild<SampleSiteAccount *>();
            // The first member has to be the one signed in below as cinefilo, or the prepared
            // pictures would belong to someone else.
            SampleSite::Member &member = sample.members.first();
            const QString media = site.origin().toString() + u"/sample-media/"_s;
            account->covers.insert(member.id, {png(cover()), u"cover.png"_s, QDateTime::currentDateTimeUtc()});
            account->avatars.insert(member.id, {png(avatar()), u"avatar.png"_s, QDateTime::currentDateTimeUtc()});
            member.coverUrl = media + u"cover/"_s + QString::number(member.id) + u"?v=1"_s;
            member.avatarUrl = media + u"avatar/"_s + QString::number(member.id) + u"?v=1"_s;
            member.description = u"Cine club de los jueves: clásicos, cine negro y alguna rareza."_s;
            member.website = u"https://cine.example.org"_s;
            member.country = u"ES"_s;
            member.birthdate = u"1990-04-12"_s;
            AppConfig config = window.shell.state.config();
            config.siteOrigin = site.origin();
            window.shell.state.setConfig(config);
            // Stored before the window starts; the ar rows later check that the layout direction
            // followed.
            UserPreferencesShellPreferences(window.shell.dataDir.path()).setLanguage(language);
            const QVariantMap result
                = awaitTask(ReelmondeApi::login(u"cinefilo"_s, SampleSite::samplePassword.toString()));
            if (!result.value(u"success"_s).toBool())
                return false;
            window.shell.state.setAuthToken(result.value(u"token"_s).toString());
            window.shell.state.setCurrentUser(
                ReelmondeUser::fromJson(QJsonObject::fromVariantMap(result.value(u"user"_s).toMap())));
            window.shell.state.setKeepsSignIn(false);
            return window.start(width, 900, dark);
        }

        bool open(bool editing)
        {
            window.shell.navigation->openAccountProfile(editing, QJSValue());
            if (!window.settled() || window.topPage()->objectName() != u"accountProfilePage"_s)
                return false;
            // Both pictures load on their own after the page is up, and a screenshot taken too
            // early would miss them. False covers a wrong page, a missing item and a picture that
            // is not ready in time.
            QQuickItem *picture = window.item(u"coverPicture"_s);
            QQuickItem *avatar = window.item(u"avatarPicture"_s);
            if (!picture || !avatar)
                return false;
            // The avatar's picture is the network image inside it.
            const auto avatarShown = [avatar] {
                for (QQuickItem *child : avatar->childItems()) {
                    if (child->property("ready").toBool())
                        return true;
                }
                return false;
            };
            return waitFor([&] { return picture->property("ready").toBool() && avatarShown(); }, 5000);
        }

        // The control named `name`, scrolled into the window.
        QQuickItem *reveal(const QString &name) const
        {
            QQuickItem *item = window.item(name);
            if (!item)
                return nullptr;
            // Climbs to the nearest flickable and scrolls just that one; an item outside any
            // flickable comes back as it is.
            for (QQuickItem *flickable = item->parentItem(); flickable; flickable = flickable->parentItem()) {
                if (!flickable->inherits("QQuickFlickable"))
                    continue;
                const qreal bottom = item->mapToItem(flickable->property("contentItem").value<QQuickItem *>(),
                                                     QPointF(0, item->height()))
                                         .y();
                // The contentY that shows the item's bottom with 16 to spare: a bottom at 1500 in
                // a view 900 high gives 1500 - 900 + 16 = 616. The bottom is measured in content
                // coordinates, so the current scroll position does not shift it. The view moves
                // down to this value but not back up.
                const qreal overflow = bottom - flickable->height() + 16;
                if (overflow > flickable->property("contentY").toReal())
                    flickable->setProperty("contentY", overflow);
                break;
            }
            return item;
        }

        // The dialog named `name` over the window, once it has finished opening.
        QObject *dialog(const QString &name) const
        {
            // A popup is a QObject and not an item, so it is found in the object tree; opened
            // turns true once the opening transition ends. Null means absent or not opened in
            // time.
            QObject *popup = window.shell.window()->findChild<QObject *>(name);
            return popup && waitFor([popup] { return popup->property("opened").toBool(); }, 3000) ? popup : nullptr;
        }

        // The visible item named `name` anywhere in the window, the overlay's popups included.
        QQuickItem *anywhere(const QString &name) const
        {
            QList<QQuickItem *> found;
            collect(window.shell.window()->contentItem(), name, found);
            return found.value(0);
        }

    private:
        static void collect(QQuickItem *item, const QString &name, QList<QQuickItem *> &found)
        {
            // A hidden item ends the search of its whole branch, so a name below it is not found.
            // Parents are listed before their children, and the caller takes the first match, or
            // null when there is none.
            if (!item || !item->isVisible())
                return;
            if (item->objectName() == name)
                found.append(item);
            for (QQuickItem *child : item->childItems())
                collect(child, name, found);
        }
    };

private Q_SLOTS:
    // The style has to be chosen before any Controls QML is loaded, hence once ahead of the rows.
    void initTestCase() { QQuickStyle::setStyle(u"Material"_s); }
    void init() { failOnUnexpectedWarnings(); }
    // The loaded texts outlast a row, so an ar row would otherwise leave them to the next one.
    void cleanup() { S::load(u"en"_s); }

    void screens_data()
    {
        // This call also has to declare the columns mode, dark, width and language in that order,
        // since the two rows below fill them without an addColumn here.
        addScreenRows({u"view"_s, u"edit"_s, u"password"_s, u"delete"_s});
        QTest::newRow("view-rtl") << u"view"_s << false << 1200 << u"ar"_s;
        QTest::newRow("edit-rtl") << u"edit"_s << true << 1200 << u"ar"_s;
    }

    void screens()
    {
        QFETCH(QString, mode);
        QFETCH(bool, dark);
        QFETCH(int, width);
        QFETCH(QString, language);
        Page page;
        QVERIFY(page.start(width, dark, language));
        QVERIFY(page.open(mode == u"edit"_s));
        UsersPageFixture &window = page.window;

        QQuickItem *box = window.item(u"coverBox"_s);
        QVERIFY(box);
        // For a box 800 wide the height has to be about 300; less than one pixel of difference is
        // let through for rounding.
        QVERIFY(std::abs(box->width() * 3 / 8 - box->height()) < 1);
        if (mode == u"view"_s) {
            // The picture follows the box's round corners: its very corner shows the page, not the sky.
            const QImage shot = window.shell.window()->grabWindow();
            // Scene positions serve as image pixels, which holds at a device pixel ratio of 1. The
            // first point lies 1 pixel in from the corner, outside the rounding; the second 24
            // pixels in, on the picture; the third 3 pixels above the box, on the page.
            const QPoint topLeft = box->mapToScene(QPointF(1, 1)).toPoint();
            const QPoint inside = box->mapToScene(QPointF(24, 24)).toPoint();
            const QPoint outside = box->mapToScene(QPointF(box->width() / 2, -3)).toPoint();
            QVERIFY(distance(shot.pixel(topLeft), shot.pixel(outside)) < 60);
            // Without this second check a cover that was not drawn at all would pass. The sky's
            // top colour (255, 158, 64) is 0 + 97 + 191 = 288 away from white and 477 from black,
            // well over 150.
            QVERIFY(distance(shot.pixel(inside), shot.pixel(outside)) > 150);
        } else if (mode == u"password"_s) {
            window.click(page.reveal(u"changePasswordButton"_s));
            QVERIFY(page.dialog(u"changePasswordDialog"_s));
            QVERIFY(page.anywhere(u"currentPasswordFieldInput"_s));
        } else if (mode == u"delete"_s) {
            window.click(page.reveal(u"deleteAccountButton"_s));
            QVERIFY(page.dialog(u"deleteAccountDialog"_s));
            QVERIFY(page.anywhere(u"deletePasswordFieldInput"_s));
        }
        if (language == u"ar")
            QVERIFY(window.shell.language->rightToLeft());
        // A failed check returns before this, so such a row saves no picture; the row's tag names
        // the file.
        window.saveScreenshot(QString::fromLatin1(QTest::currentDataTag()));
    }
};

REELMONDE_TEST_CASE(TestAccountPage)
#include "test_account_page.moc"
