/*
 * Points a fresh AppState at a local site double and a temporary data directory, then signs a
 * member in, so that code under test makes its requests without leaving the machine. Dialog
 * requests of the kit are collected in a list, while snack bar texts are read from the kit itself.
 */
#pragma once

#include "core/app_state.h"
#include "doubles/site_double.h"
#include "generated/s.h"
#include "widget/kit/ui_kit.h"

#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// A signed-in member against the scripted site double, with a kit that records what it was asked to show.
struct LibraryEntrySiteFixture
{
    SiteDouble site;
    QTemporaryDir dataDir;
    std::unique_ptr<AppState> state;
    UiKit kit;
    // QPointer turns null when a request is destroyed, so check an entry before using it.
    QList<QPointer<DialogRequest>> dialogs;

    LibraryEntrySiteFixture()
    {
        if (!site.listen())
            qFatal("The site double cannot listen on 127.0.0.1");
        AppConfig config = AppConfig::defaults();
        config.siteOrigin = site.origin();
        config.dataDir = dataDir.path();
        state = std::make_unique<AppState>(config);
        state->setAppVersion(QStringLiteral("1.0.0"));
        S::load(QStringLiteral("en"));
        signIn();
        QObject::connect(&kit, &UiKit::dialogRequested, &kit,
                         [this](DialogRequest *request) { dialogs.append(request); });
    }

    void signIn()
    {
        state->setAuthToken(QStringLiteral("member-token"));
        ReelmondeUser user;
        user.id = 7;
        user.username = QStringLiteral("member");
        state->setCurrentUser(user);
    }
    // Clears token and user together, the two things signIn() sets.
    void signOut()
    {
        state->setAuthToken(QString());
        state->setCurrentUser(ReelmondeUser());
    }

    QString snackMessage() { return kit.snackBar()->message(); }
    QVariant snackType() { return kit.snackBar()->type(); }
};
