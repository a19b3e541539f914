#pragma once

#include <QRegularExpression>
#include <QTest>

/// Fails the running test on any warning except the font engine's note that one of the machine's fonts
/// lacks OpenType tables for a script: that depends on the fonts installed, not on our pages.
inline void failOnUnexpectedWarnings()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral("^(?!.*OpenType support missing).*")));
}

/// The same for windows that import Qt's web engine module: Qt 6.4's warns of its own value types once, when it
/// is first imported.
inline void failOnUnexpectedWarningsBesideWebEngine()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral(
        "^(?!.*(OpenType support missing|is neither a QObject, nor default- and copy-constructible)).*")));
}
