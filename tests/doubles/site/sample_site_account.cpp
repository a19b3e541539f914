/*
 * Lets signed-in members change their profile, avatar and cover, and serves the stored pictures.
 * An update is split into form parts, a new picture is checked by refusePicture() and paid for
 * through charge(), and only then is it stored and its address written to the member. The picture
 * bytes live in the avatars and covers hashes by member id, while the member itself, held by the
 * sample site, carries just the URL. Both must change together, or the profile would point at a
 * picture that is not served.
 */
#include "doubles/site/sample_site_account.h"

#include "doubles/site_double.h"

#include <QBuffer>
#include <QImage>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

// A multipart/form-data body as the client sends it: parts between "--boundary" lines, each with its
// headers, an empty line and the content.
QList<SampleSiteAccount::FormPart> SampleSiteAccount::formParts(const RecordedRequest &request)
{
    // Takes the boundary with or without quotes and stops at a quote or semicolon, so parameters
    // after it are left out.
    static const QRegularExpression boundaryRule(u"boundary=\"?([^\";]+)\"?"_s);
    const QRegularExpressionMatch match = boundaryRule.match(QString::fromLatin1(request.header("Content-Type")));
    if (!match.hasMatch())
        return {};
    const QByteArray delimiter = "--" + match.captured(1).toLatin1();
    QList<FormPart> parts;
    qsizetype at = request.body.indexOf(delimiter);
    while (at >= 0) {
        const qsizetype start = at + delimiter.size();
        // Two dashes right after the delimiter mark the end of the form.
        if (request.body.mid(start, 2) == "--")
            break;
        const qsizetype next = request.body.indexOf(delimiter, start);
        // A part with no delimiter after it is incomplete and is dropped.
        if (next < 0)
            break;
        // Cuts off the line break after the delimiter and the one before the next, two bytes each.
        // With start at 10 and next at 50 it takes 36 bytes, 12 to 47, so the content keeps its
        // exact bytes, which a picture needs.
        const QByteArray raw = request.body.mid(start + 2, next - start - 4);
        const qsizetype split = raw.indexOf("\r\n\r\n");
        if (split >= 0) {
            const QString head = QString::fromUtf8(raw.left(split));
            // This pattern also fits inside filename="...", so it relies on the name coming first
            // in the part's header. A part without a file name gets an empty one, which is how the
            // update route tells a text field from an upload.
            static const QRegularExpression nameRule(u"name=\"([^\"]*)\""_s);
            static const QRegularExpression fileRule(u"filename=\"([^\"]*)\""_s);
            parts.append({nameRule.match(head).captured(1), fileRule.match(head).captured(1), raw.mid(split + 4)});
        }
        at = next;
    }
    return parts;
}

// The double becomes the QObject parent and deletes this object, so the caller that creates it
// with new keeps no ownership.
SampleSiteAccount::SampleSiteAccount(SampleSite &site, SiteDouble *double_)
    : QObject(double_)
    , _site(site)
    , _double(double_)
{
}

SampleSite::Member *SampleSiteAccount::memberFor(const RecordedRequest &request)
{
    // The site hands out a const member only; the loop finds the same one by id in the list that
    // can be edited.
    const SampleSite::Member *found = _site.memberFor(request);
    for (SampleSite::Member &member : _site.members) {
        if (found && member.id == found->id)
            return &member;
    }
    return nullptr;
}

QString SampleSiteAccount::pictureUrl(const QString &kind, int memberId, int version) const
{
    // Each stored picture gets a new version, so its address changes and a client that caches by
    // URL loads it again. The lookup uses only the kind and the id: avatar, 2 and 1 give a path
    // ending in /avatar/2?v=1.
    return _double->origin().toString() + u"/sample-media/"_s + kind + u'/' + QString::number(memberId) + u"?v="_s
        + QString::number(version);
}

std::optional<ScriptedResponse> SampleSiteAccount::refusePicture(const QByteArray &bytes)
{
    // The size is tested first, so an oversized upload is never decoded. Exactly 5,242,880 bytes
    // still pass; empty or undecodable data gets the 400 below.
    if (bytes.size() > 5 * 1024 * 1024)
        return ScriptedResponse::error(413, "profile_image_too_large", "The image is too large");
    if (QImage::fromData(bytes).isNull())
        return ScriptedResponse::error(400, "profile_image_invalid", "The image cannot be read");
    return std::nullopt;
}

bool SampleSiteAccount::changedRecently(const QHash<int, StoredPicture> &store, int memberId) const
{
    // Without contains() a member with no stored picture would be judged by the date of a default
    // record. A change made exactly freeChangeHours ago no longer counts as recent.
    return store.contains(memberId) && store.value(memberId).changed.secsTo(now()) < freeChangeHours * 3600;
}

// Returns whether the change may go ahead. A free change leaves no ledger line, and a refusal
// touches neither balance nor ledger. Payment lowers only the current balance, not the total, and
// a balance equal to changeCost is enough, leaving 0.
bool SampleSiteAccount::charge(SampleSite::Member &member, bool free, const QString &reference)
{
    if (free)
        return true;
    if (member.ticketsCurrent < changeCost)
        return false;
    member.ticketsCurrent -= changeCost;
    ledger.append({member.id, reference, -changeCost});
    return true;
}

void SampleSiteAccount::install(SiteDouble &site)
{
    // The other sample members start with a small picture each, so avatars in the member rows and feeds
    // load from the double; the first member keeps none, as a new account would.
    const QList<QColor> colours {QColor(0x2f, 0x6f, 0xb0), QColor(0xb0, 0x5a, 0x2f)};
    for (SampleSite::Member &member : _site.members) {
        // The id range also guards colours.at() below, where ids 2 and 3 become indexes 0 and 1; a
        // wider range needs more colours.
        if (member.id < 2 || member.id > 3 || !member.avatarUrl.isEmpty())
            continue;
        QImage image(48, 48, QImage::Format_RGB32);
        image.fill(colours.at(member.id - 2));
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        // Dated 30 days back, so replacing this picture counts as a recent change only if
        // freeChangeHours is above 720.
        avatars.insert(member.id, {png, u"avatar.png"_s, now().addDays(-30)});
        member.avatarUrl = pictureUrl(u"avatar"_s, member.id, ++_version);
    }
    // The profiles show a cover and a description: kinofan's cover is a wide picture the double serves, and
    // its description mixes harmless mark-up with a remote picture and a script link, which the client must
    // neither fetch nor open.
    for (SampleSite::Member &member : _site.members) {
        if (member.id == 2 && member.description.isEmpty()) {
            member.description = u"<p>Cinema is <b>light</b> and <i>time</i>. Favourites:</p>"
                                 "<ul><li>Tarkovsky</li><li>Varda</li></ul>"
                                 "Notes on <a href=\"https://example.org/notes\">my film diary</a>."_s;
            // Has no scheme, unlike the https address of member 3, so both forms occur in the
            // sample data.
            member.website = u"moviegoer.example.org"_s;
            member.birthdate = u"1988-04-12"_s;
        }
        if (member.id == 3 && member.coverUrl.isEmpty()) {
            QImage cover(960, 360, QImage::Format_RGB32);
            // Draws a gradient: red runs from 40 at the left edge to 159 at x = 959, green from 30
            // at the top to 89 at the bottom. Multiplying before dividing matters, as x / width
            // alone would be 0 in whole numbers.
            for (int y = 0; y < cover.height(); ++y) {
                for (int x = 0; x < cover.width(); ++x)
                    cover.setPixel(x, y, qRgb(40 + x * 120 / cover.width(), 30 + y * 60 / cover.height(), 90));
            }
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            cover.save(&buffer, "PNG");
            covers.insert(member.id, {png, u"cover.png"_s, now().addDays(-30)});
            member.coverUrl = pictureUrl(u"cover"_s, member.id, ++_version);
            member.description = u"Silent films and <strong>Berlin</strong> nights.\n"
                                 "<img src=\""_s
                + _double->origin().toString()
                + u"/sample-media/tracker.png\">"
                  "<a href=\"javascript:alert(1)\">free tickets</a> · <a href=\"file:///etc/passwd\">files</a>"
                  " · <a href=\"https://example.org/kino\">Kino</a>"_s;
            member.website = u"https://kinofan.example.org"_s;
        }
    }
    site.route("POST", SiteDouble::apiPath(u"/user/update"), [this](const RecordedRequest &request) {
        SampleSite::Member *member = memberFor(request);
        if (!member)
            return SampleSite::notSignedIn();
        const QList<FormPart> parts = formParts(request);
        const FormPart *avatar = nullptr;
        // Points into parts, which must therefore stay alive and unchanged until the picture is
        // stored. If several avatar files are sent, the last one counts.
        for (const FormPart &part : parts) {
            if (part.name == u"avatar"_s && !part.fileName.isEmpty())
                avatar = &part;
        }
        // The picture is checked and charged before any field changes, so a refusal changes nothing.
        if (avatar) {
            if (const std::optional<ScriptedResponse> refusal = refusePicture(avatar->body))
                return *refusal;
            // A first avatar is free, also after a deletion, since that clears the URL; so is
            // another change soon after the last one.
            const bool free = member->avatarUrl.isEmpty() || changedRecently(avatars, member->id);
            if (!charge(*member, free, u"reelmonde_profile_avatar"_s))
                return ScriptedResponse::error(402, "profile_avatar_not_enough_tickets", "Not enough tickets");
        }
        // Fields the form leaves out keep their value and unknown names are ignored. Any consent
        // value other than "true" withdraws it.
        for (const FormPart &part : parts) {
            const QString value = QString::fromUtf8(part.body);
            if (part.name == u"user_email"_s)
                member->email = value;
            else if (part.name == u"user_url"_s)
                member->website = value;
            else if (part.name == u"display_name"_s)
                member->displayName = value;
            else if (part.name == u"description"_s)
                member->description = value;
            else if (part.name == u"language"_s)
                member->language = value;
            else if (part.name == u"date_format"_s)
                member->dateFormat = value;
            else if (part.name == u"start_day_week"_s)
                member->startDayWeek = value;
            else if (part.name == u"title_display_preference"_s)
                member->titleDisplayPreference = value;
            else if (part.name == u"country"_s)
                member->country = value;
            else if (part.name == u"birthdate"_s)
                member->birthdate = value;
            else if (part.name == u"marketing_consent"_s)
                member->marketingConsent = value == u"true"_s;
            else if (part.name == u"delete_avatar"_s && value == u"true"_s) {
                avatars.remove(member->id);
                member->avatarUrl.clear();
            }
        }
        // Stored after the loop, so a delete_avatar in the same form removes the old picture and
        // not the new one.
        if (avatar) {
            avatars.insert(member->id, {avatar->body, avatar->fileName, now()});
            member->avatarUrl = pictureUrl(u"avatar"_s, member->id, ++_version);
        }
        return SampleSite::ok({{u"user"_s, SampleSite::object(SampleSite::memberJson(*member))}});
    });

    site.route("POST", SiteDouble::apiPath(u"/user/cover"), [this](const RecordedRequest &request) {
        SampleSite::Member *member = memberFor(request);
        if (!member)
            return SampleSite::notSignedIn();
        // The first delete_cover or cover part decides the answer, and later parts are not looked
        // at.
        for (const FormPart &part : formParts(request)) {
            if (part.name == u"delete_cover"_s && part.body == "true") {
                covers.remove(member->id);
                member->coverUrl.clear();
                return SampleSite::ok({{u"user"_s, SampleSite::object(SampleSite::memberJson(*member))}});
            }
            if (part.name != u"cover"_s)
                continue;
            if (const std::optional<ScriptedResponse> refusal = refusePicture(part.body))
                return *refusal;
            // Unlike an avatar, a first cover is not free: with nothing in covers,
            // changedRecently() is false and the member pays.
            if (!charge(*member, changedRecently(covers, member->id), u"reelmonde_profile_cover"_s))
                return ScriptedResponse::error(402, "profile_cover_not_enough_tickets", "Not enough tickets");
            covers.insert(member->id, {part.body, part.fileName, now()});
            member->coverUrl = pictureUrl(u"cover"_s, member->id, ++_version);
            return SampleSite::ok({{u"user"_s, SampleSite::object(SampleSite::memberJson(*member))}});
        }
        // Reached when the form has neither a cover nor a delete_cover set to "true", or could not
        // be split into parts.
        return ScriptedResponse::error(400, "missing_cover", "No cover given");
    });

    for (const QString &kind : {u"avatar"_s, u"cover"_s}) {
        // The kind is captured by value because the handler runs long after the loop variable is
        // gone.
        site.routePattern("GET", u"/sample-media/"_s + kind + u"/{}"_s, [this, kind](const RecordedRequest &request) {
            const int id = request.path.section(u'/', -1).toInt();
            const QHash<int, StoredPicture> &store = kind == u"avatar"_s ? avatars : covers;
            if (!store.contains(id))
                return ScriptedResponse::error(404, "rest_not_found", "No picture");
            // The generic type is sent for every picture, so a client has to recognise the format
            // from the bytes.
            return ScriptedResponse::raw(200, store.value(id).bytes, "application/octet-stream");
        });
    }
}
