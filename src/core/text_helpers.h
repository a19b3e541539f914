#pragma once

#include <QString>
#include <QStringList>

/// Compares dot-separated versions segment by segment (non-digits dropped within a segment, missing segments
/// count as 0): -1, 0 or 1. So 1.2.10 is older than 1.3.0 and 1.1.0 newer than 1.0.10.
int compareVersions(const QString &a, const QString &b);

/// Decodes the HTML entities the site leaves in texts, in one left-to-right pass: an encoded ampersand stays an
/// ampersand ("&amp;lt;" gives "&lt;"). References to non-characters stay as written.
QString decodeWpHtmlEntities(const QString &text);

/// The twenty interface languages: the validity order, and the locale order (English first).
QStringList supportedLanguageCodes();
QStringList localeLanguageCodes();
/// The name in the current catalogue; the code itself outside the table.
QString getLanguageName(const QString &code);
/// The name without a parenthesised part.
QString getNativeLanguageName(const QString &code);
/// A flag emoji; the globe outside the table.
QString getLanguageFlag(const QString &code);
