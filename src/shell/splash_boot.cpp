/*
 * Compares dotted version strings number by number, returning -1, 0 or 1.
 */
#include "shell/splash_boot.h"

#include <QStringList>

using namespace Qt::StringLiterals;

static qint64 segmentValue(const QString &segment)
{
    QString digits;
    for (const QChar c : segment) {
        if (c.isDigit())
            digits.append(c);
    }
    // Eighteen digits always fit a qint64; a segment without digits counts as 0.
    return digits.left(18).toLongLong();
}

int compareVersions(const QString &a, const QString &b)
{
    const QStringList left = a.trimmed().split(u'.');
    const QStringList right = b.trimmed().split(u'.');
    for (qsizetype i = 0; i < std::max(left.size(), right.size()); ++i) {
        // Missing segments count as 0, so "1.2" equals "1.2.0".
        const qint64 l = i < left.size() ? segmentValue(left.at(i)) : 0;
        const qint64 r = i < right.size() ? segmentValue(right.at(i)) : 0;
        if (l != r)
            return l < r ? -1 : 1;
    }
    return 0;
}
