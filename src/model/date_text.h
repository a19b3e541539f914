#pragma once

#include <QDateTime>
#include <QString>

/// An ISO-8601 date or date-time ("T" or a space between the parts, optional fractions, optional zone).
/// A text without a zone is local time; a date alone is local midnight. Invalid when it does not parse.
QDateTime parseLocalDateTime(const QString &text);
