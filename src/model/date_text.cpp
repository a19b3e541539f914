/*
 * Parses ISO dates by length: ten characters are a bare date, anything else needs a time.
 */
#include "model/date_text.h"

QDateTime parseLocalDateTime(const QString &text)
{
    QString iso = text.trimmed();
    // Index 10 is the place just after yyyy-MM-dd.
    if (iso.size() > 10 && iso.at(10) == u' ')
        iso[10] = u'T';
    if (iso.size() == 10)
        return QDateTime(QDate::fromString(iso, Qt::ISODate), QTime(0, 0), Qt::LocalTime);
    return QDateTime::fromString(iso, Qt::ISODateWithMs);
}
