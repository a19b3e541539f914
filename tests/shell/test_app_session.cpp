#include "shell/app_session.h"

#include <QSignalSpy>
#include <QtTest>

#include <stdexcept>

using namespace Qt::StringLiterals;
namespace {

// An in-memory account: the stored token, the site's answer to it and the calls made.
struct Account
{
    QString storedToken = {};
    enum class Answer { Member, Refused, Unreachable } answer = Answer::Member;
    bool cacheFails = false;
    QString token = {};
    QString username = {};
    QStringList calls = {};
};

AppSession::Backend backendFor(Account *account)
{
    AppSession::Backend backend;
    // The copy matters: GCC 12 moves from an lvalue named in co_return, even a member reached by pointer.
    backend.readStoredToken = [account]() -> QCoro::Task<QString> { co_return QString(account->storedToken); };
    backend.validateToken = [account](QString token) -> QCoro::Task<std::optional<QJsonObject>> {
        account->calls.append(u"validate "_s + token);
        if (account->answer == Account::Answer::Unreachable)
            throw std::runtime_error("connection refused");
        if (account->answer == Account::Answer::Refused)
            co_return std::nullopt;
        co_return QJsonObject {{u"username"_s, u"cinefilo"_s}};
    };
    backend.removeStoredToken = [account]() -> QCoro::Task<> {
        account->calls.append(u"remove token"_s);
        account->storedToken.clear();
        co_return;
    };
    backend.installSignIn = [account](const QString &token, const QJsonObject &member) {
        account->token = token;
        account->username = member.value(u"username"_s).toString();
    };
    backend.currentUsername = [account] { return account->username; };
    backend.storeCachedMember = [account](QJsonObject) -> QCoro::Task<> {
        account->calls.append(u"cache"_s);
        if (account->cacheFails)
            throw std::runtime_error("disk full");
        co_return;
    };
    backend.clearCachedMember = [account]() -> QCoro::Task<> {
        account->calls.append(u"clear cache"_s);
        co_return;
    };
    backend.loadRegistry = [account]() -> QCoro::Task<> {
        account->calls.append(u"load registry"_s);
        co_return;
    };
    backend.disconnectRegistry = [account]() -> QCoro::Task<> {
        account->calls.append(u"disconnect registry"_s);
        co_return;
    };
    backend.logoutAndClear = [account]() -> QCoro::Task<> {
        account->calls.append(u"logout"_s);
        account->token.clear();
        account->username.clear();
        account->storedToken.clear();
        co_return;
    };
    return backend;
}

} // namespace

class TestAppSession : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { QTest::failOnWarning(QRegularExpression(u".*"_s)); }

    void loginUser_data()
    {
        QTest::addColumn<QString>("storedToken");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("cacheFails");
        QTest::addColumn<bool>("restored");
        QTest::addColumn<QStringList>("calls");

        QTest::newRow("no stored token") << QString() << int(Account::Answer::Member) << false << false
                                         << QStringList();
        QTest::newRow("refused token") << u"t1"_s << int(Account::Answer::Refused) << false << false
                                       << QStringList {u"validate t1"_s, u"remove token"_s};
        QTest::newRow("site unreachable")
            << u"t1"_s << int(Account::Answer::Unreachable) << false << false << QStringList {u"validate t1"_s};
        QTest::newRow("accepted token") << u"t1"_s << int(Account::Answer::Member) << false << true
                                        << QStringList {u"validate t1"_s, u"cache"_s, u"load registry"_s};
        QTest::newRow("cache write fails after sign-in")
            << u"t1"_s << int(Account::Answer::Member) << true << true << QStringList {u"validate t1"_s, u"cache"_s};
    }

    void loginUser()
    {
        QFETCH(QString, storedToken);
        QFETCH(int, answer);
        QFETCH(bool, cacheFails);
        QFETCH(bool, restored);
        QFETCH(QStringList, calls);
        Account account {storedToken, Account::Answer(answer), cacheFails};
        AppSession session(backendFor(&account));
        QSignalSpy changed(&session, &AppSession::signedInChanged);
        if (cacheFails)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"disk full"_s));
        if (answer == int(Account::Answer::Unreachable))
            QTest::ignoreMessage(QtInfoMsg, QRegularExpression(u"connection refused"_s));

        QCOMPARE(QCoro::waitFor(session.loginUser()), restored);
        QCOMPARE(session.isSignedIn(), restored);
        QCOMPARE(account.calls, calls);
        QCOMPARE(account.token, restored ? storedToken : QString());
        // Only a refusal by the site deletes the stored token; a lost connection keeps it.
        QCOMPARE(account.storedToken, answer == int(Account::Answer::Refused) ? QString() : storedToken);
        QCOMPARE(changed.count(), restored ? 1 : 0);
    }

    void logoutUserInOrder()
    {
        Account account {u"t1"_s};
        AppSession session(backendFor(&account));
        QVERIFY(QCoro::waitFor(session.loginUser()));
        account.calls.clear();
        QSignalSpy changed(&session, &AppSession::signedInChanged);

        QCoro::waitFor(session.logoutUser());
        QCOMPARE(account.calls, (QStringList {u"disconnect registry"_s, u"logout"_s, u"clear cache"_s}));
        QVERIFY(!session.isSignedIn());
        QVERIFY(account.storedToken.isEmpty());
        QCOMPARE(changed.count(), 1);
    }
};

QTEST_GUILESS_MAIN(TestAppSession)
#include "test_app_session.moc"
