#pragma once

#include "doubles/scripted_response.h"
#include "doubles/site/sample_site.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>

#include <functional>
#include <optional>

class SiteDouble;
struct RecordedRequest;

/// The account half of the sample site that changes the member: "/user/update" applies every field it is
/// sent and stores an uploaded avatar, "/user/cover" stores or removes the cover, and the double serves both
/// pictures at loopback URLs. A cover change and an avatar replacement cost 100 tickets, free for a first
/// avatar and within 3 hours of the same picture's last change; each charge is a ledger row. Owned by the
/// double it is installed on; changes the members of the SampleSite it was built on, which must outlive it.
class SampleSiteAccount : public QObject
{
    Q_OBJECT

public:
    static constexpr int changeCost = 100;
    static constexpr int freeChangeHours = 3;

    struct LedgerRow
    {
        int memberId = 0;
        QString reference;
        int amount = 0;
    };

    struct StoredPicture
    {
        QByteArray bytes;
        QString fileName;
        QDateTime changed;
    };

    /// One part of a multipart form: its field name, its file name (empty for a text field) and its content.
    struct FormPart
    {
        QString name;
        QString fileName;
        QByteArray body;
    };

    SampleSiteAccount(SampleSite &site, SiteDouble *double_);

    /// The parts of a multipart/form-data request, in the order sent.
    static QList<FormPart> formParts(const RecordedRequest &request);

    void install(SiteDouble &site);

    /// The ticket charges, oldest first.
    QList<LedgerRow> ledger;
    /// Stored pictures by member id.
    QHash<int, StoredPicture> avatars;
    QHash<int, StoredPicture> covers;
    /// Replaceable so tests can pick the clock.
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTimeUtc(); };

private:
    /// Charges a change of a picture unless it is free: false when the member lacks the tickets.
    bool charge(SampleSite::Member &member, bool free, const QString &reference);
    /// The picture was changed within the free hours.
    bool changedRecently(const QHash<int, StoredPicture> &store, int memberId) const;
    /// The refusal of an unusable picture, or nothing when the bytes can be stored.
    static std::optional<ScriptedResponse> refusePicture(const QByteArray &bytes);
    SampleSite::Member *memberFor(const RecordedRequest &request);
    QString pictureUrl(const QString &kind, int memberId, int version) const;

    SampleSite &_site;
    SiteDouble *_double;
    int _version = 0;
};
