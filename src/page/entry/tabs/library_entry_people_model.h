#pragma once

#include <QObject>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

/// What the artistic-credits pane shows, read from the entry's detail map: the key-role groups, the cast and
/// the remaining crew, each person a map of "name", "profileUrl", "subtitle" and "record" (the credit as the
/// site sent it, for the person's library link). A detail of any shape reads; wrong kinds count as empty.
class LibraryEntryPeopleModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    /// The entry's detail map (a map or a JavaScript object); anything else counts as empty.
    Q_PROPERTY(QVariant detail READ detail WRITE setDetail NOTIFY detailChanged FINAL)
    /// The key-role groups with a named person, in the pane's order: maps of "role" ("directing", "writing",
    /// "music", "photography") and "people".
    Q_PROPERTY(QVariantList keyCrewGroups READ keyCrewGroups NOTIFY detailChanged FINAL)
    /// The named cast, the character as subtitle.
    Q_PROPERTY(QVariantList cast READ cast NOTIFY detailChanged FINAL)
    /// The remaining crew of "all", the job line as subtitle.
    Q_PROPERTY(QVariantList remainingCrew READ remainingCrew NOTIFY detailChanged FINAL)
    /// One of the five groups holds a credit or the remaining crew is not empty: the pane shows credits
    /// rather than "No data".
    Q_PROPERTY(bool hasCredits READ hasCredits NOTIFY detailChanged FINAL)

public:
    using QObject::QObject;

    QVariant detail() const { return _detail; }
    void setDetail(const QVariant &detail);
    QVariantList keyCrewGroups() const { return _keyCrewGroups; }
    QVariantList cast() const { return _cast; }
    QVariantList remainingCrew() const { return _remainingCrew; }
    bool hasCredits() const { return _hasCredits; }

Q_SIGNALS:
    void detailChanged();

private:
    QVariant _detail;
    QVariantList _keyCrewGroups;
    QVariantList _cast;
    QVariantList _remainingCrew;
    bool _hasCredits = false;
};
