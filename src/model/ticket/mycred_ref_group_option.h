#pragma once

#include <QMetaType>
#include <QString>

/// One choice of the ticket history's type filter: a reference group and its localized name.
class MycredRefGroupOption
{
    Q_GADGET
    Q_PROPERTY(QString groupId MEMBER groupId CONSTANT FINAL)
    Q_PROPERTY(QString label MEMBER label CONSTANT FINAL)

public:
    QString groupId;
    QString label;
};

Q_DECLARE_METATYPE(MycredRefGroupOption)
