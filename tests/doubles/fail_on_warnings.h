#pragma once

#include <QRegularExpression>
#include <QTest>

/// Fails the running test on any warning except the font engine's note that one of the machine's fonts
/// lacks OpenType tables for a script: that depends on the fonts installed, not on our pages.
inline void failOnUnexpectedWarnings()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral("^(?!.*OpenType support missing).*")));
}
