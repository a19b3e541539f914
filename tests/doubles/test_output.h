#pragma once

#include <QDir>
#include <QString>

/// The folder, made when missing, where a test leaves what is to be looked at (screenshots) under `name`.
/// CTest runs every test in its own build folder, so the pictures land beside the test; the folder is not
/// compiled in, which keeps the test's object the same in every checkout.
inline QString testOutputDir(const QString &name)
{
    const QString dir = QDir::current().filePath(name);
    QDir().mkpath(dir);
    return dir;
}
