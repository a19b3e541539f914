#pragma once

#include "model/ticket/mycred_ref_group_option.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

class S;

/// The myCRED references of ticket ledger rows folded into nineteen groups: their labels, the "refs" value of
/// a group chosen in the ledger's filter, and which references a ledger card may link to a catalogue entry.
/// Static only; its one state is the reverse table, built on first use.
class MycredTicketRefCatalog
{
public:
    MycredTicketRefCatalog() = delete;

    /// The groups in table order, each with the references sent for it (aliases excluded).
    static const QList<std::pair<QString, QStringList>> refsByGroup;

    /// The group of a reference (trimmed, case kept); none for a blank or unknown one.
    static std::optional<QString> groupIdForRef(const QString &ref);
    /// The label of a group id (also "link_click"); any other id, "all" included, comes back unchanged.
    static QString groupLabel(const S &s, const QString &groupId);
    /// The activity a ledger card names for a reference: its group's label, else "Other activity (ref)",
    /// else "Reference" for a blank one.
    static QString activityLabelForRef(const S &s, const QString &ref);
    /// The "refs" query value of a group: its references joined with ","; none for "all", blank or unknown.
    static std::optional<QString> refsParamForGroup(const QString &groupId);
    /// The two content-redeem references, compared trimmed and without case.
    static bool refIsContentRedeem(const QString &ref);
    /// References whose rows never link to a catalogue entry (trimmed, case kept).
    static bool refNeverLinksLibraryEntry(const QString &ref);
    /// The eighteen record-type choices of the ledger's filter ("rating_update" is never offered), labelled in
    /// the language of `s`.
    static QList<MycredRefGroupOption> localizedRefGroups(const S &s);

private:
    static const QHash<QString, QString> &refToGroupId();
};
