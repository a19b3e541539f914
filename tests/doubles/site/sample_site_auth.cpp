/*
 * Answers the sign-in, registration and password routes of the sample site. Members and sessions
 * live in the SampleSite; changed passwords and pending reset codes live here, keyed by member id.
 * Login, registration and the two reset steps find the member by the login in the body, while
 * changing a password and deleting the account need a session. A reset takes two calls:
 * forgot-password stores a code with an expiry, and reset-password consumes it.
 */
#include "doubles/site/sample_site_auth.h"

#include "doubles/site_double.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTextStream>

using namespace Qt::StringLiterals;

// The double becomes the QObject parent and deletes this object with itself, which bounds the life
// of the `this` captured by the handlers.
SampleSiteAuth::SampleSiteAuth(SampleSite &site, SiteDouble *double_)
    : QObject(double_)
    , _site(site)
{
    // Draws from 0 to 999999 and pads with zeros to six digits, so 42 becomes "000042".
    nextCode = [] { return u"%1"_s.arg(QRandomGenerator::global()->bounded(1'000'000), 6, 10, QChar(u'0')); };
}

// Matches user name or email, ignoring case. The pointer refers into the site's member list, so it
// must not be kept across an append or a removal.
SampleSite::Member *SampleSiteAuth::memberByLogin(const QString &login)
{
    for (SampleSite::Member &member : _site.members) {
        if (member.username.compare(login, Qt::CaseInsensitive) == 0
            || member.email.compare(login, Qt::CaseInsensitive) == 0)
            return &member;
    }
    return nullptr;
}

QString SampleSiteAuth::passwordOf(const SampleSite::Member &member) const
{
    // Only members who registered or changed their password have an entry; the others sign in with
    // the sample password.
    return passwords.value(member.id, SampleSite::samplePassword.toString());
}

QString SampleSiteAuth::signIn(const SampleSite::Member &member)
{
    // The running number makes each token distinct, so a second sign-in adds a session instead of
    // replacing the first. Member 3 with number 12 gets "sample-token-3-12".
    const QString token = u"sample-token-%1-%2"_s.arg(member.id).arg(_site._nextToken++);
    _site._sessions.insert(token, member.id);
    return token;
}

void SampleSiteAuth::install(SiteDouble &site)
{
    site.route("POST", SiteDouble::apiPath(u"/auth/login"), [this](const RecordedRequest &request) {
        const QJsonObject body = QJsonDocument::fromJson(request.body).object();
        const QString login = body.value(u"login").toString().trimmed();
        if (login.isEmpty())
            return ScriptedResponse::error(400, "missing_login", "Missing login");
        const SampleSite::Member *member = memberByLogin(login);
        // An unknown login and a wrong password give the same answer.
        if (!member || body.value(u"password").toString() != passwordOf(*member))
            return ScriptedResponse::error(401, "invalid_credentials", "Invalid credentials");
        return SampleSite::ok(
            {{u"token"_s, signIn(*member)}, {u"user"_s, SampleSite::object(SampleSite::memberJson(*member))}});
    });

    site.route("POST", SiteDouble::apiPath(u"/auth/register"), [this](const RecordedRequest &request) {
        const QJsonObject body = QJsonDocument::fromJson(request.body).object();
        SampleSite::Member member;
        // One above the last member's id, which stays unique as long as the list is kept in
        // ascending id order.
        member.id = _site.members.isEmpty() ? 1 : _site.members.constLast().id + 1;
        member.username = body.value(u"username").toString().trimmed();
        member.email = body.value(u"email").toString().trimmed();
        // The fallback applies when the field is absent or not a string; an empty string sent by
        // the client is kept.
        member.displayName = body.value(u"display_name").toString(member.username);
        member.language = body.value(u"language").toString(u"en"_s);
        member.rankSlug = u"novato"_s;
        const QString password = body.value(u"password").toString();
        if (member.username.isEmpty() || member.email.isEmpty() || password.isEmpty())
            return ScriptedResponse::error(400, "missing_fields", "Missing fields");
        // Four to twenty ASCII letters, digits, "_" or "-": "ana" is refused, "ana_1" passes.
        // Static, so the pattern is built once.
        static const QRegularExpression validName(u"^[a-zA-Z0-9_-]{4,20}$"_s);
        if (!validName.match(member.username).hasMatch())
            return ScriptedResponse::error(400, "invalid_username", "Invalid username");
        if (!member.email.contains(u'@') || !member.email.contains(u'.'))
            return ScriptedResponse::error(400, "invalid_email", "Invalid email");
        if (password.size() < 6)
            return ScriptedResponse::error(400, "invalid_password", "Invalid password");
        // The lookup ignores case, so "Maria" is taken once "maria" exists.
        if (memberByLogin(member.username))
            return ScriptedResponse::error(409, "username_exists", "Username already exists");
        if (memberByLogin(member.email))
            return ScriptedResponse::error(409, "email_exists", "Email already exists");
        // Reached only after every check, so a refused registration leaves no member behind.
        _site.members.append(member);
        // Without this entry passwordOf() would fall back to the sample password for the new
        // member.
        passwords.insert(member.id, password);
        const OrderedJsonObject answer {{u"success"_s, true},
                                        {u"token"_s, signIn(member)},
                                        {u"user"_s, SampleSite::object(SampleSite::memberJson(member))}};
        return ScriptedResponse::json(201, answer);
    });

    site.route("POST", SiteDouble::apiPath(u"/auth/forgot-password"), [this](const RecordedRequest &request) {
        const QString login = QJsonDocument::fromJson(request.body).object().value(u"login").toString().trimmed();
        if (login.isEmpty())
            return ScriptedResponse::error(400, "missing_login", "Missing login");
        // The same answer whether or not the account exists, so the form reveals no members.
        if (const SampleSite::Member *member = memberByLogin(login)) {
            const PendingReset reset {nextCode(), now().addSecs(resetCodeMinutes * 60)};
            // Replaces a pending reset of the same member: the earlier code stops working and the
            // count of failed attempts starts afresh.
            resets.insert(member->id, reset);
            // The answer does not carry the code, so it is printed here for whoever runs the
            // double; Qt::endl flushes it at once.
            QTextStream(stderr) << "password reset code for " << login << ": " << reset.code << Qt::endl;
        }
        return SampleSite::ok({{u"message"_s, u"If the account exists, a code was sent."_s}});
    });

    site.route("POST", SiteDouble::apiPath(u"/auth/reset-password"), [this](const RecordedRequest &request) {
        const QJsonObject body = QJsonDocument::fromJson(request.body).object();
        const QString login = body.value(u"login").toString().trimmed();
        const QString code = body.value(u"code").toString();
        const QString newPassword = body.value(u"new_password").toString();
        if (login.isEmpty() || code.isEmpty() || newPassword.isEmpty())
            return ScriptedResponse::error(400, "missing_fields", "Missing fields");
        const SampleSite::Member *member = memberByLogin(login);
        // An unknown login and a member without a pending reset both end at end() and get the same
        // "invalid_code".
        auto reset = member ? resets.find(member->id) : resets.end();
        if (reset == resets.end())
            return ScriptedResponse::error(400, "invalid_code", "Invalid code");
        // Checked before the code, so a late try does not count as a failed attempt. The exact
        // moment of expiry is still accepted.
        if (now() > reset->expires) {
            resets.erase(reset);
            return ScriptedResponse::error(400, "expired_code", "The code has expired");
        }
        if (reset->code != code) {
            // The attempt that reaches the limit gets the 429 and drops the reset; after that even
            // the right code is "invalid_code" until a new one is requested.
            if (++reset->failedAttempts >= maxResetAttempts) {
                resets.erase(reset);
                return ScriptedResponse::error(429, "too_many_attempts", "Too many attempts");
            }
            return ScriptedResponse::error(400, "invalid_code", "Invalid code");
        }
        // Leaves the reset in place, so the member can send a longer password with the same code.
        if (newPassword.size() < 6)
            return ScriptedResponse::error(400, "invalid_password", "Invalid password");
        // A code works once.
        resets.erase(reset);
        passwords.insert(member->id, newPassword);
        return SampleSite::ok({{u"message"_s, u"Password changed."_s}});
    });

    site.route("POST", SiteDouble::apiPath(u"/auth/change-password"), [this](const RecordedRequest &request) {
        const SampleSite::Member *member = _site.memberFor(request);
        if (!member)
            return SampleSite::notSignedIn();
        const QJsonObject body = QJsonDocument::fromJson(request.body).object();
        // Shares its error code with the too-short password below; only the message tells them
        // apart.
        if (body.value(u"current_password").toString() != passwordOf(*member))
            return ScriptedResponse::error(400, "invalid_password", "Wrong current password");
        const QString newPassword = body.value(u"new_password").toString();
        if (newPassword.size() < 6)
            return ScriptedResponse::error(400, "invalid_password", "Invalid password");
        passwords.insert(member->id, newPassword);
        return SampleSite::ok({});
    });
    site.route("POST", SiteDouble::apiPath(u"/auth/delete-account"), [this](const RecordedRequest &request) {
        const SampleSite::Member *member = _site.memberFor(request);
        if (!member)
            return SampleSite::notSignedIn();
        if (QJsonDocument::fromJson(request.body).object().value(u"password").toString() != passwordOf(*member))
            return ScriptedResponse::error(400, "invalid_password", "Wrong password");
        // Copied because removing the member below invalidates the pointer.
        const int id = member->id;
        // Ids can be handed out again: when the last member is deleted, the next registration gets
        // the same one. Entries left here would pass to that new member.
        passwords.remove(id);
        resets.remove(id);
        _site.members.removeIf([id](const SampleSite::Member &m) { return m.id == id; });
        return SampleSite::ok({});
    });
}
