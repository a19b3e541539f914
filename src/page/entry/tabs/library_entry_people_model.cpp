/*
 * Splits an entry's credits into key-role groups, cast and remaining crew, and turns each person
 * into a card map for the credits pane. Everything is rebuilt in setDetail(), so the lists and the
 * flag belong to the same detail when detailChanged() is emitted.
 */
#include "page/entry/tabs/library_entry_people_model.h"

#include "core/json_read.h"
#include "page/entry/hero/library_entry_hero_banner_model.h"
#include "utils/library_entry_people.h"

using namespace Qt::StringLiterals;

namespace {

enum class Subtitle { None, Character, Job };

// The subtitle choice selects the second line: the trimmed character for cast, the job line for
// crew, and an empty string for the key-role groups.
QVariantList personCards(const QList<QJsonObject> &people, Subtitle subtitle)
{
    QVariantList cards;
    for (const QJsonObject &person : people) {
        QString line;
        if (subtitle == Subtitle::Character)
            line = jsonTextForm(person.value(u"character")).trimmed();
        else if (subtitle == Subtitle::Job)
            line = crewJobSubtitleLine(person);
        cards.append(QVariantMap {
            {u"name"_s, jsonTextForm(person.value(u"name")).trimmed()},
            {u"profileUrl"_s, jsonTextForm(person.value(u"profile_url")).trimmed()},
            {u"subtitle"_s, line},
            {u"record"_s, person.toVariantMap()},
        });
    }
    return cards;
}

} // namespace

void LibraryEntryPeopleModel::setDetail(const QVariant &detail)
{
    _detail = detail;
    const QJsonObject entry = LibraryEntryHeroBannerModel::detailObject(detail);
    const QJsonObject people = objectIfObject(entry, u"people").value_or(QJsonObject());

    // Set from the unfiltered groups: a directing group holding only unnamed people adds no row to
    // _keyCrewGroups but still makes _hasCredits true.
    bool anyGroup = false;
    _keyCrewGroups.clear();
    // The rows take the order of keyCrewGroupKeys, so changing that list reorders the pane.
    for (const QStringView role : keyCrewGroupKeys) {
        const QList<QJsonObject> group = entryPeopleList(people, role);
        anyGroup = anyGroup || !group.isEmpty();
        const QList<QJsonObject> named = namedPeople(group);
        if (!named.isEmpty())
            _keyCrewGroups.append(
                QVariantMap {{u"role"_s, role.toString()}, {u"people"_s, personCards(named, Subtitle::None)}});
    }
    const QList<QJsonObject> cast = entryPeopleList(people, u"cast");
    anyGroup = anyGroup || !cast.isEmpty();
    _cast = personCards(namedPeople(cast), Subtitle::Character);
    // The empty role stands for the whole crew list here, from which remainingCrewFromAll() picks
    // the people to show.
    _remainingCrew = personCards(remainingCrewFromAll(entryPeopleList(people, {})), Subtitle::Job);
    _hasCredits = anyGroup || !_remainingCrew.isEmpty();
    Q_EMIT detailChanged();
}
