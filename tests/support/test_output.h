#pragma once

#include <QDir>
#include <QString>
#include <QTest>

/// The folder, made when missing, where a test leaves what is to be looked at (screenshots) under `name`.
/// CTest runs every test in its own build folder, so the pictures land beside the test; the folder is not
/// compiled in, which keeps the test's object the same in every checkout.
inline QString testOutputDir(const QString &name)
{
    const QString dir = QDir::current().filePath(name);
    QDir().mkpath(dir);
    return dir;
}

/// The columns "width" and "dark" of a screenshot table and its four rows: 500 and 1200 px, each light and dark.
inline void addWidthThemeRows()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("dark");
    for (const int width : {500, 1200}) {
        QTest::addRow("%d light", width) << width << false;
        QTest::addRow("%d dark", width) << width << true;
    }
}
