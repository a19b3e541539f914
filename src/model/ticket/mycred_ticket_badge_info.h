#pragma once

#include <QJsonObject>
#include <QMetaType>
#include <QString>
#include <QVariant>

#include <optional>

/// The badge for which a ledger reward row was paid.
class MycredTicketBadgeInfo
{
    Q_GADGET
    Q_PROPERTY(QString title MEMBER title CONSTANT FINAL)
    Q_PROPERTY(QString category MEMBER category CONSTANT FINAL)
    Q_PROPERTY(QString metal MEMBER metal CONSTANT FINAL)
    /// The tier level, or null when the site sent none.
    Q_PROPERTY(QVariant level READ levelValue CONSTANT FINAL)

public:
    QString title;
    QString category;
    QString metal;
    std::optional<int> level;

    static MycredTicketBadgeInfo fromJson(const QJsonObject &json);
    /// A row shows the badge only when it names a category or a title.
    bool hasDisplayableDetail() const;
    QVariant levelValue() const;
};

Q_DECLARE_METATYPE(MycredTicketBadgeInfo)
