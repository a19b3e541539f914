#pragma once

#include "import/import_parse_result.h"

#include <QString>

struct ImportFileDescriptor;

/// Reads a page of the Filmaffinity export, searched as plain text: the ratings page (a rating, a title and
/// its year per row), a list page (its name from the heading, a title and year per row) or the reviews page
/// (a title, a year, the review text of any length and, where shown, a rating per row). Titles, list names and review
/// texts are decoded from HTML character references before they are trimmed.
ImportParseResult parseFilmaffinityPage(const QString &page, const ImportFileDescriptor &descriptor);
