#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

// The credits of an entry detail's "people" map: the key roles under "groups" and every credit under "all".
// Values of the wrong kind count as empty; texts are trimmed, numbers may arrive as JSON numbers or texts.

/// The key-role groups, in the order the artistic pane shows them ("cast" is the cast section's).
inline constexpr QStringView keyCrewGroupKeys[] = {u"directing", u"writing", u"music", u"photography"};

/// The person records of `people` → "groups" → `group` (or of "all" when `group` is empty): the map items
/// of a list, in order; anything else gives none.
QList<QJsonObject> entryPeopleList(const QJsonObject &people, QStringView group);
/// The records whose trimmed "name" is not blank, in order.
QList<QJsonObject> namedPeople(const QList<QJsonObject> &people);
/// "id_" and the TMDB id when "tmdb_person_id" is 1 or more, else "n_" and the lower-cased trimmed name.
QString personStableKey(const QJsonObject &person);
/// The credits of "all" that the pane lists after the key roles and the cast: named, not acting ("credit_type"
/// "cast" in any letter case), not one of the key-role jobs (exact letter case), each person and job once.
QList<QJsonObject> remainingCrewFromAll(const QList<QJsonObject> &all);
/// The trimmed job, then the trimmed department when it differs from it, joined with " · ".
QString crewJobSubtitleLine(const QJsonObject &person);
/// The site's person id ("person_id"), 0 when absent or unreadable.
qint64 entryPersonId(const QJsonObject &person);

/// Width of a person card and gap between the cards of a role group card.
inline constexpr qreal personCardWidth = 76;
inline constexpr qreal roleGroupCardGap = 8;
/// The smallest width of a role group card that fits its title, from the title's width on one line in the
/// header's text style: that width plus 16, or 92 for an empty title.
qreal keyCrewRoleTitleMinOuterWidth(bool titleEmpty, qreal oneLineTitleWidth);
/// A role group card's width: its cards with their gaps and 4 px of padding on each side, or the title's
/// minimum outer width when that is wider.
qreal keyCrewRoleGroupCardWidth(int personCount, qreal titleMinOuterWidth);
