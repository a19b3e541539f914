/*
 * Extracts credit records from an entry's people map and derives from them the filtered lists,
 * identity keys, subtitle texts and card widths of the crew display. Record lists keep their
 * incoming order through every filter. remainingCrewFromAll relies on personStableKey to recognise
 * a repeated credit, so a change to the key format or its fallback changes which credits are
 * merged. The functions hold no state apart from a constant job list.
 */
#include "utils/library_entry_people.h"

#include "core/json_read.h"

#include <QSet>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

QString trimmedText(const QJsonObject &record, QStringView key)
{
    return jsonTextForm(record.value(key)).trimmed();
}

bool isKeyRoleJob(const QString &job)
{
    // The comparison is case-sensitive: "director" is not a key role here and stays among the
    // remaining crew.
    static const QStringList jobs {u"Director"_s, u"Writer"_s, u"Screenplay"_s, u"Original Music Composer"_s,
                                   u"Director of Photography"_s};
    return jobs.contains(job);
}

} // namespace

QList<QJsonObject> entryPeopleList(const QJsonObject &people, QStringView group)
{
    if (group.isEmpty())
        return objectElements(arrayIfArray(people, u"all"));
    // A missing or wrongly typed "groups" becomes an empty object, so the lookup below finds no
    // records instead of needing its own check.
    const QJsonObject groups = objectIfObject(people, u"groups").value_or(QJsonObject());
    return objectElements(arrayIfArray(groups, group));
}

QList<QJsonObject> namedPeople(const QList<QJsonObject> &people)
{
    QList<QJsonObject> named;
    std::copy_if(people.cbegin(), people.cend(), std::back_inserter(named),
                 [](const QJsonObject &person) { return !trimmedText(person, u"name").isEmpty(); });
    return named;
}

QString personStableKey(const QJsonObject &person)
{
    const qint64 tmdbId = looseInt64(person.value(u"tmdb_person_id"));
    // Without a usable id, two people who share a name also share a key. The prefixes keep id keys
    // and name keys apart.
    if (tmdbId >= 1)
        return u"id_"_s + QString::number(tmdbId);
    return u"n_"_s + trimmedText(person, u"name").toLower();
}

QList<QJsonObject> remainingCrewFromAll(const QList<QJsonObject> &all)
{
    QList<QJsonObject> kept;
    QSet<QString> seen;
    for (const QJsonObject &person : all) {
        if (trimmedText(person, u"name").isEmpty())
            continue;
        if (trimmedText(person, u"credit_type").toLower() == u"cast")
            continue;
        const QString job = trimmedText(person, u"job");
        if (isKeyRoleJob(job))
            continue;
        // The job is part of the key, so person 7 as Producer and as Editor gives "id_7|Producer"
        // and "id_7|Editor" and both stay. A second Producer credit is dropped, and the first
        // record wins.
        const QString key = personStableKey(person) + u'|' + job;
        if (seen.contains(key))
            continue;
        seen.insert(key);
        kept.append(person);
    }
    return kept;
}

QString crewJobSubtitleLine(const QJsonObject &person)
{
    const QString job = trimmedText(person, u"job");
    const QString department = trimmedText(person, u"department");
    QStringList parts;
    if (!job.isEmpty())
        parts.append(job);
    if (!department.isEmpty() && department != job)
        parts.append(department);
    return parts.join(u" · "_s);
}

qint64 entryPersonId(const QJsonObject &person)
{
    return looseInt64(person.value(u"person_id"));
}

qreal keyCrewRoleTitleMinOuterWidth(bool titleEmpty, qreal oneLineTitleWidth)
{
    return titleEmpty ? 92 : oneLineTitleWidth + 16;
}

qreal keyCrewRoleGroupCardWidth(int personCount, qreal titleMinOuterWidth)
{
    const int n = std::max(personCount, 0);
    // The inner max stops an empty group from subtracting a gap. Three people give 3 * 76 + 2 * 8
    // + 8 = 252, none give 8.
    const qreal cards = n * personCardWidth + std::max(n - 1, 0) * roleGroupCardGap + 8;
    return std::max(cards, titleMinOuterWidth);
}
