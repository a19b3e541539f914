#pragma once

#include "import/import_parse_result.h"

#include <QString>
#include <QStringList>
#include <QStringView>

struct ImportFileDescriptor;

/// Splits one CSV record into its cells. A double quote turns quoting on wherever it stands in a cell; in
/// quotes, a doubled double quote is one double quote and a single one turns quoting off. Commas in quotes,
/// and every other character, belong to the cell; quotes themselves never do. A record always gives at
/// least one cell; cells are not trimmed.
QStringList splitCsvLine(QStringView line);

/// The records of a CSV text as RFC 4180 reads them: a line break outside quotes ends a record, one inside
/// quotes belongs to the field, so a multi-line review stays one record. CR LF and lone CR count as LF (and
/// reach a quoted field as LF). A quote left open runs to the end of the text.
class CsvRecords
{
public:
    explicit CsvRecords(QString text);

    /// The next record, without its line break; false at the end of the text. The view lives as long as
    /// the reader.
    bool next(QStringView &record);

private:
    QString _text;
    qsizetype _position = 0;
};

/// Reads a CSV export into import rows by the descriptor's columns: the header is the first record holding
/// the title and year columns, and each later record with a title gives a row. Ratings and reviews files
/// keep only rows with a rating or with a review of at least 200 characters.
ImportParseResult parseImportCsv(const QString &text, const ImportFileDescriptor &descriptor);
