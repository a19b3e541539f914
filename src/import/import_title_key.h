#pragma once

#include <QString>

/// The form in which two titles of one film read the same: case, accents, punctuation and a leading article
/// do not tell them apart ("L'Atalante" and "atalante", "Romeo+Juliet" and "Romeo + Juliet"); any other
/// letter or word does ("EO" and "Romeo + Juliet", "Solaris" and "Solaris 2").
class ImportTitleKey
{
public:
    /// Case-folded, without accents, punctuation and symbols turned into single blanks, and a leading
    /// article dropped when words follow it.
    static QString of(const QString &title);
    /// True when both titles have the same, non-empty key.
    static bool same(const QString &a, const QString &b);
};
