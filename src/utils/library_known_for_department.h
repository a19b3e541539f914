#pragma once

#include <QString>

/// A person's known-for department in the interface language: the site's numeric code or English name
/// (any letter case) of one of the thirteen departments gives its label; any other text comes back
/// trimmed; a blank text gives "".
QString libraryKnownForDepartmentLabel(const QString &department);
