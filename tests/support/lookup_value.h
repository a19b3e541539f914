#pragma once

#include <QObject>
#include <QVariant>

#include <functional>
#include <type_traits>

// Waits on items that a lookup finds by name read them through these, so a wait whose item does not exist yet
// keeps waiting (and then fails, naming its condition) instead of dereferencing a null pointer.

/// `object`'s property `name`, or an invalid QVariant while there is no object.
inline QVariant propertyOf(const QObject *object, const char *name)
{
    return object ? object->property(name) : QVariant();
}

/// What `read` (a member function or a callable) gives for `object`, or its type's default while there is no
/// object.
template<typename Object, typename Read> auto valueOf(Object *object, Read read)
{
    using Value = std::decay_t<std::invoke_result_t<Read, Object *>>;
    return object ? Value(std::invoke(read, object)) : Value {};
}
