#pragma once

#include "doubles/site/sample_site.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QString>

#include <functional>

class SiteDouble;

/// The account half of the sample site: sign-in with each member's own password, registration that
/// creates members who can then sign in, and the two-step password reset whose six-digit code the double
/// prints on standard error ("password reset code for <login>: <code>"), as the site would e-mail it.
/// Owned by the double it is installed on; changes the members of the SampleSite it was built on, which
/// must outlive it.
class SampleSiteAuth : public QObject
{
    Q_OBJECT

public:
    struct PendingReset
    {
        QString code;
        QDateTime expires;
        int failedAttempts = 0;
    };

    static constexpr int maxResetAttempts = 5;
    static constexpr int resetCodeMinutes = 15;

    SampleSiteAuth(SampleSite &site, SiteDouble *double_);

    void install(SiteDouble &site);

    /// The password of members who changed it or registered here; the others use the sample password.
    QHash<int, QString> passwords;
    /// Pending reset codes by member id.
    QHash<int, PendingReset> resets;
    /// Replaceable so tests can pick the codes and the clock.
    std::function<QString()> nextCode;
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTimeUtc(); };

    /// The member whose user name or e-mail address is `login` (case-insensitive), or null.
    SampleSite::Member *memberByLogin(const QString &login);
    QString passwordOf(const SampleSite::Member &member) const;

private:
    QString signIn(const SampleSite::Member &member);

    SampleSite &_site;
};
