#pragma once

#include "cast_engine/core/cast_enums.h"

#include <QByteArray>
#include <QtTest>

// Lets QCOMPARE print engine values in failure messages.
namespace cast_engine {

inline char *toString(SessionState state)
{
    return qstrdup(textForm(state).toUtf8().constData());
}

inline char *toString(CastProtocol protocol)
{
    return qstrdup(textForm(protocol).toUtf8().constData());
}

} // namespace cast_engine
