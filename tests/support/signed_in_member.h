#pragma once

#include "core/app_state.h"
#include "doubles/site_double.h"
#include "generated/s.h"

#include <QTemporaryDir>

#include <memory>

// A member signed in to a scripted site double on 127.0.0.1 (member `memberId`, "cinefilo"), with a data
// folder of its own and the interface in English: the base of the fixtures that test a page's controller
// without a window.
struct SignedInMember
{
    SiteDouble site;
    QTemporaryDir dataDir;
    std::unique_ptr<AppState> state;

    explicit SignedInMember(int memberId = 1)
    {
        if (!site.listen())
            qFatal("The site double cannot listen on 127.0.0.1");
        AppConfig config = AppConfig::defaults();
        config.siteOrigin = site.origin();
        config.dataDir = dataDir.path();
        state = std::make_unique<AppState>(config);
        state->setAuthToken(QStringLiteral("member-token"));
        ReelmondeUser user;
        user.id = memberId;
        user.username = QStringLiteral("cinefilo");
        state->setCurrentUser(user);
        S::load(QStringLiteral("en"));
    }
};
