/*
 * Carries the outcome of a list read as one value: the lists plus three optional failure details.
 * Success is derived from errorMessage alone, so setting code or statusCode without a message
 * still leaves ok true.
 */
#pragma once

#include "model/library/user_list.h"

#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariant>

#include <optional>

/// The result of reading a member's lists; the read succeeded exactly when errorMessage is none.
class ListsLoadResult
{
    Q_GADGET
    Q_PROPERTY(QList<UserList> lists MEMBER lists FINAL)
    Q_PROPERTY(QVariant errorMessage READ errorMessageValue FINAL)
    Q_PROPERTY(QVariant code READ codeValue FINAL)
    Q_PROPERTY(QVariant statusCode READ statusCodeValue FINAL)
    Q_PROPERTY(bool ok READ ok FINAL)

public:
    QList<UserList> lists;
    std::optional<QString> errorMessage;
    std::optional<QString> code;
    std::optional<int> statusCode;

    // Only presence is tested, so a message that is present but empty counts as a failure.
    bool ok() const { return !errorMessage.has_value(); }
    QVariant errorMessageValue() const;
    QVariant codeValue() const;
    QVariant statusCodeValue() const;

    bool operator==(const ListsLoadResult &) const = default;
};

Q_DECLARE_METATYPE(ListsLoadResult)
