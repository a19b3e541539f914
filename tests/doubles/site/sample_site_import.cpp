#include "doubles/site/sample_site_import.h"

#include "doubles/recorded_request.h"
#include "doubles/scripted_response.h"
#include "doubles/site_double.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

struct Counts
{
    int imported = 0;
    int updated = 0;
    int skipped = 0;
};

ScriptedResponse counted(const Counts &counts)
{
    return SampleSite::ok(
        {{u"imported"_s, counts.imported}, {u"updated"_s, counts.updated}, {u"skipped"_s, counts.skipped}});
}

ScriptedResponse invalidPayload(const QByteArray &message)
{
    return ScriptedResponse::error(400, "rest_invalid_param", message);
}

std::optional<QJsonObject> bodyOf(const RecordedRequest &request)
{
    const QJsonDocument document = QJsonDocument::fromJson(request.body);
    if (!document.isObject())
        return std::nullopt;
    return document.object();
}

// The ids of a list that must hold whole numbers; none when it is missing or holds anything else.
std::optional<QList<int>> entryIdsOf(const QJsonObject &body)
{
    const QJsonValue value = body.value(u"entry_ids");
    if (!value.isArray())
        return std::nullopt;
    QList<int> ids;
    for (const QJsonValue &id : value.toArray()) {
        if (!id.isDouble())
            return std::nullopt;
        ids.append(id.toInt());
    }
    return ids;
}

} // namespace

SampleSiteImport::SampleSiteImport(SampleSite &site, SampleSiteCatalogue &catalogue)
    : _site(site)
    , _catalogue(catalogue)
{
}

void SampleSiteImport::addEntries(const QUrl &origin)
{
    const QString pictures = origin.toString(QUrl::RemovePath | QUrl::StripTrailingSlash) + u"/t/p/w342/"_s;
    const auto entry = [&pictures](int id, const QString &title, const QString &type, int year, const QString &country,
                                   const QString &director, const QString &poster) {
        SampleSite::Entry added {id, title, type, year, country};
        added.director = director;
        added.thumbnailUrl = pictures + poster;
        return added;
    };
    SampleSite::Entry amelie
        = entry(205, u"Amélie"_s, u"pelicula"_s, 2001, u"FR,DE"_s, u"Jean-Pierre Jeunet"_s, u"cleo-poster.png"_s);
    amelie.originalTitle = u"Le Fabuleux Destin d'Amélie Poulain"_s;
    _site.entries.append({
        entry(201, u"Solaris"_s, u"pelicula"_s, 1972, u"SU"_s, u"Andréi Tarkovski"_s, u"twinpeaks-poster.png"_s),
        entry(202, u"Solaris"_s, u"pelicula"_s, 2002, u"US"_s, u"Steven Soderbergh"_s, u"jetee-poster.png"_s),
        entry(203, u"Thelma & Louise"_s, u"pelicula"_s, 1991, u"US"_s, u"Ridley Scott"_s, u"cleo-poster.png"_s),
        entry(204, u"Romeo + Juliet"_s, u"pelicula"_s, 1996, u"US,MX"_s, u"Baz Luhrmann"_s, u"colmena-poster.png"_s),
        amelie,
        entry(206, u"Cría cuervos"_s, u"pelicula"_s, 1976, u"ES"_s, u"Carlos Saura"_s, u"colmena-poster-fr.png"_s),
        entry(207, u"The Thing"_s, u"pelicula"_s, 1951, u"US"_s, u"Christian Nyby"_s, u"jetee-poster.png"_s),
        entry(208, u"The Thing"_s, u"pelicula"_s, 1982, u"US"_s, u"John Carpenter"_s, u"twinpeaks-poster.png"_s),
        entry(209, u"The Thing"_s, u"pelicula"_s, 2011, u"US,CA"_s, u"Matthijs van Heijningen"_s,
              u"colmena-poster-en.png"_s),
        entry(210, u"L'Atalante"_s, u"pelicula"_s, 1934, u"FR"_s, u"Jean Vigo"_s, u"cleo-poster.png"_s),
        entry(211, u"Stalker"_s, u"pelicula"_s, 1979, u"SU"_s, u"Andréi Tarkovski"_s, u"colmena-poster-plain.png"_s),
    });
}

void SampleSiteImport::install(SiteDouble &site)
{
    const auto known = [this](int entryId) {
        return std::any_of(_site.entries.cbegin(), _site.entries.cend(),
                           [entryId](const SampleSite::Entry &entry) { return entry.id == entryId; });
    };

    // Watches: one a day and one without a date per member and entry, as the site keeps them; a date it
    // cannot read is skipped.
    site.route("POST", SiteDouble::apiPath(u"/migrate/watches"), [this, known](const RecordedRequest &request) {
        const SampleSite::Member *member = _site.memberFor(request);
        if (!member)
            return SampleSite::notSignedIn();
        const std::optional<QJsonObject> body = bodyOf(request);
        if (!body || !body->value(u"watches").isArray())
            return invalidPayload("watches must be a list");
        Counts counts;
        for (const QJsonValue &item : body->value(u"watches").toArray()) {
            const int entryId = item.toObject().value(u"entry_id").toInt();
            const QJsonValue watchedAt = item.toObject().value(u"watched_at");
            const QDate parsed = QDate::fromString(watchedAt.toString(), u"yyyy-MM-dd"_s);
            if (!watchedAt.isNull() && !parsed.isValid()) {
                ++counts.skipped;
                continue;
            }
            const QString date = parsed.isValid() ? parsed.toString(u"yyyy-MM-dd"_s) : QString();
            const bool taken = std::any_of(_catalogue.watches.cbegin(), _catalogue.watches.cend(),
                                           [member, entryId, &date](const SampleSiteCatalogue::Watch &watch) {
                                               return watch.userId == member->id && watch.entryId == entryId
                                                   && watch.watchedAt == date;
                                           });
            if (!known(entryId) || taken) {
                ++counts.skipped;
                continue;
            }
            _catalogue.watches.append({_catalogue._nextWatch++, member->id, entryId, date});
            ++counts.imported;
        }
        return counted(counts);
    });

    // Ratings out of 10 in half points; a member's rating stays unless the import overwrites it.
    site.route("POST", SiteDouble::apiPath(u"/migrate/ratings"), [this, known](const RecordedRequest &request) {
        const SampleSite::Member *member = _site.memberFor(request);
        if (!member)
            return SampleSite::notSignedIn();
        const std::optional<QJsonObject> body = bodyOf(request);
        if (!body || !body->value(u"ratings").isArray())
            return invalidPayload("ratings must be a list");
        const bool overwrite = body->value(u"overwrite").toBool();
        Counts counts;
        for (const QJsonValue &item : body->value(u"ratings").toArray()) {
            const int entryId = item.toObject().value(u"entry_id").toInt();
            const QJsonValue rating = item.toObject().value(u"rating");
            if (!known(entryId) || !rating.isDouble() || rating.toDouble() < 1 || rating.toDouble() > 10) {
                ++counts.skipped;
                continue;
            }
            const double stored = std::round(rating.toDouble() * 2) / 2;
            const std::pair<int, int> key {member->id, entryId};
            if (!_catalogue.ratings.contains(key)) {
                _catalogue.ratings.insert(key, stored);
                ++counts.imported;
            } else if (overwrite && _catalogue.ratings.value(key) != stored) {
                _catalogue.ratings.insert(key, stored);
                ++counts.updated;
            } else {
                ++counts.skipped;
            }
        }
        return counted(counts);
    });

    // Reviews become the member's critique of the entry; an existing one is replaced only when overwriting.
    site.route("POST", SiteDouble::apiPath(u"/migrate/reviews"), [this, known](const RecordedRequest &request) {
        const SampleSite::Member *member = _site.memberFor(request);
        if (!member)
            return SampleSite::notSignedIn();
        const std::optional<QJsonObject> body = bodyOf(request);
        if (!body || !body->value(u"reviews").isArray())
            return invalidPayload("reviews must be a list");
        const bool overwrite = body->value(u"overwrite").toBool();
        Counts counts;
        for (const QJsonValue &item : body->value(u"reviews").toArray()) {
            const int entryId = item.toObject().value(u"entry_id").toInt();
            const QString content = item.toObject().value(u"content").toString().trimmed();
            if (!known(entryId) || content.isEmpty()) {
                ++counts.skipped;
                continue;
            }
            const auto own = std::find_if(_catalogue.reviews.begin(), _catalogue.reviews.end(),
                                          [member, entryId](const SampleSiteCatalogue::Review &review) {
                                              return review.entryId == entryId && review.userId == member->id
                                                  && review.parentId == 0;
                                          });
            if (own == _catalogue.reviews.end()) {
                _catalogue.reviews.append({_catalogue._nextReview++, entryId, member->id, 0, content, u"critique"_s,
                                           member->language, _catalogue.stamp()});
                ++counts.imported;
            } else if (overwrite) {
                own->content = content;
                own->html.clear();
                ++counts.updated;
            } else {
                ++counts.skipped;
            }
        }
        return counted(counts);
    });

    // A custom list of the member found by its name (any letter case) or made for the import.
    site.route("POST", SiteDouble::apiPath(u"/migrate/custom-list"), [this, known](const RecordedRequest &request) {
        const SampleSite::Member *member = _site.memberFor(request);
        if (!member)
            return SampleSite::notSignedIn();
        const std::optional<QJsonObject> body = bodyOf(request);
        const std::optional<QList<int>> ids = body ? entryIdsOf(*body) : std::nullopt;
        const QString name = body ? body->value(u"list_name").toString().trimmed() : QString();
        if (!ids)
            return invalidPayload("entry_ids must be a list of ids");
        if (name.isEmpty())
            return invalidPayload("The list needs a name");
        SampleSiteCatalogue::List *target = nullptr;
        for (SampleSiteCatalogue::List *list : _catalogue.listsOf(member->id)) {
            if (!list->isSystem && list->name.compare(name, Qt::CaseInsensitive) == 0)
                target = list;
        }
        if (!target) {
            const int id = _catalogue._nextList++;
            _catalogue.lists.append(
                {id, member->id, u"custom_"_s + QString::number(id), name, {}, false, false, {}, _catalogue.stamp()});
            target = &_catalogue.lists.last();
        }
        Counts counts;
        for (const int entryId : *ids) {
            if (!known(entryId) || target->entryIds.contains(entryId)) {
                ++counts.skipped;
                continue;
            }
            target->entryIds.append(entryId);
            target->addedAt.insert(entryId, _catalogue.stamp());
            ++counts.imported;
        }
        return counted(counts);
    });

    // The favourites and watchlist of every source land in the member's system lists.
    site.route("POST", SiteDouble::apiPath(u"/migrate/letterboxd"), [this, known](const RecordedRequest &request) {
        const SampleSite::Member *member = _site.memberFor(request);
        if (!member)
            return SampleSite::notSignedIn();
        const std::optional<QJsonObject> body = bodyOf(request);
        const std::optional<QList<int>> ids = body ? entryIdsOf(*body) : std::nullopt;
        const QString key = body ? body->value(u"list_key").toString() : QString();
        if (!ids)
            return invalidPayload("entry_ids must be a list of ids");
        if (key != u"favorites" && key != u"watchlist")
            return invalidPayload("list_key must be favorites or watchlist");
        SampleSiteCatalogue::List *target = nullptr;
        for (SampleSiteCatalogue::List *list : _catalogue.listsOf(member->id)) {
            if (list->isSystem && list->key == key)
                target = list;
        }
        Counts counts;
        for (const int entryId : *ids) {
            if (!target || !known(entryId) || target->entryIds.contains(entryId)) {
                ++counts.skipped;
                continue;
            }
            target->entryIds.append(entryId);
            target->addedAt.insert(entryId, _catalogue.stamp());
            ++counts.imported;
        }
        return counted(counts);
    });
}
