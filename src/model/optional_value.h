#pragma once

#include <QVariant>

#include <optional>

/// QML sees an absent optional field as null.
template<typename T> QVariant optionalToVariant(const std::optional<T> &value)
{
    return value ? QVariant::fromValue(*value) : QVariant();
}
