/*
 * Defines a comparable value for one found person, a numeric id with four texts, filled by
 * fromJson and readable through properties.
 */
#pragma once

#include <QJsonObject>
#include <QMetaType>
#include <QString>

/// One hit of the people search, used by the catalogue's person filter.
class ReelmondePersonPick
{
    Q_GADGET
    Q_PROPERTY(int id MEMBER id FINAL)
    Q_PROPERTY(QString originalName MEMBER originalName FINAL)
    Q_PROPERTY(QString name MEMBER name FINAL)
    Q_PROPERTY(QString profileUrl MEMBER profileUrl FINAL)
    Q_PROPERTY(QString knownForDepartment MEMBER knownForDepartment FINAL)

public:
    int id = 0;
    QString originalName;
    QString name;
    QString profileUrl;
    QString knownForDepartment;

    static ReelmondePersonPick fromJson(const QJsonObject &json);

    bool operator==(const ReelmondePersonPick &) const = default;
};

// Lets a pick be stored in a QVariant and so pass through properties and model data.
Q_DECLARE_METATYPE(ReelmondePersonPick)
