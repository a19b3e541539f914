#pragma once

#include "core/app_state.h"
#include "doubles/site_double.h"
#include "support/task_wait.h"

#include <QJsonObject>
#include <QTemporaryDir>
#include <QVariantMap>

#include <QCoroTask>

#include <memory>

// A client state pointed at a fresh site double on 127.0.0.1, with a throwaway data directory.
class CommunityApiFixture
{
public:
    CommunityApiFixture();

    SiteDouble site;
    QTemporaryDir dataDir;
    std::unique_ptr<AppState> state;

    void signIn(const QString &token = QStringLiteral("test-token"));
    void signOut();
    // The one request the double received; fails the test when there was not exactly one.
    RecordedRequest onlyRequest() const;
    static QJsonObject jsonBody(const RecordedRequest &request);

    template<typename T> static T run(QCoro::Task<T> &&task) { return awaitTask(std::move(task)); }
};

// The texts the operations must show, from the error mapping they share.
QString sessionText();
QString networkText();
QString mappedText(int status, const QByteArray &body);
