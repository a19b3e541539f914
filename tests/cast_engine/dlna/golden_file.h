#pragma once

#include <QFile>
#include <QString>

// A request text as the renderer must receive it, from the golden folder; its final line end is the
// file's, not the request's.
inline QString goldenText(const QString &name)
{
    const QString folder = qEnvironmentVariable("DLNA_GOLDEN_DIR");
    if (folder.isEmpty())
        qFatal("DLNA_GOLDEN_DIR names no folder: run the test through ctest");
    QFile file(folder + u'/' + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing golden file %s", qPrintable(name));
    QByteArray bytes = file.readAll();
    if (bytes.endsWith('\n'))
        bytes.chop(1);
    return QString::fromUtf8(bytes);
}
