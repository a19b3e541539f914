/*
 * Reads CSV exports into import rows in two passes over the quoting: CsvRecords cuts the text into
 * records, then splitCsvLine cuts each record into cells. parseImportCsv drives both, first
 * looking for the header record and then, from the same reader, taking the rows that follow it.
 * Column positions found in the header are used for every later record. A malformed optional cell
 * costs only its own value, while a record without a title or year cell is skipped.
 */
#include "import/import_csv_reader.h"

#include "import/import_sources.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace {

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// The usual decimal notation only: optional sign, digits with an optional point (or a point and digits),
// optional exponent. Infinity, NaN, hexadecimal and grouping are not ratings.
std::optional<double> parseDecimal(QStringView text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    if (i < n && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    qsizetype digits = 0;
    while (i < n && isAsciiDigit(text[i])) {
        ++i;
        ++digits;
    }
    if (i < n && text[i] == u'.') {
        ++i;
        while (i < n && isAsciiDigit(text[i])) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0)
        return std::nullopt;
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        ++i;
        if (i < n && (text[i] == u'+' || text[i] == u'-'))
            ++i;
        const qsizetype exponentStart = i;
        while (i < n && isAsciiDigit(text[i]))
            ++i;
        // An exponent mark needs at least one digit after it: 1e2 is 100, 1e and 1e+ are refused.
        if (i == exponentStart)
            return std::nullopt;
    }
    if (i != n)
        return std::nullopt;
    // Well-formed text can still be out of range; 1e999 leaves ok false and gives no value.
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

// The cell at position, trimmed, when the position exists and lies within the cells.
std::optional<QString> cellAt(const QStringList &cells, std::optional<qsizetype> position)
{
    // Covers both a column the header lacks and a record that ends before that column.
    if (!position || *position >= cells.size())
        return std::nullopt;
    return cells.at(*position).trimmed();
}

std::optional<QString> nonEmpty(std::optional<QString> text)
{
    if (text && text->isEmpty())
        return std::nullopt;
    return text;
}

std::optional<double> ratingOf(const std::optional<QString> &cell, const ImportColumnMap &columns)
{
    if (!cell)
        return std::nullopt;
    const std::optional<double> value = parseDecimal(*cell);
    // Zero and negative numbers count as no rating. A source's own transform receives the
    // unclamped number; clamping applies only when there is no transform.
    if (!value || !(*value > 0))
        return std::nullopt;
    return columns.ratingTransform ? columns.ratingTransform(*value) : clampImportRating(*value);
}

using HeaderPositions = QHash<QString, qsizetype>;

// The header's cells, lower-cased and trimmed, by position; a text that occurs twice keeps its last one.
HeaderPositions headerPositions(const QStringList &cells)
{
    HeaderPositions positions;
    for (qsizetype i = 0; i < cells.size(); ++i)
        positions.insert(cells.at(i), i);
    return positions;
}

std::optional<qsizetype> positionOf(const HeaderPositions &header, const std::optional<QString> &column)
{
    if (!column)
        return std::nullopt;
    // Header cells are stored lower-cased, so the configured name has to be lower-cased too or it
    // would not be found.
    const auto found = header.constFind(column->toLower());
    return found == header.cend() ? std::nullopt : std::optional<qsizetype>(*found);
}

} // namespace

QStringList splitCsvLine(QStringView line)
{
    QStringList cells;
    QString cell;
    bool quoted = false;
    qsizetype runStart = 0;
    const qsizetype n = line.size();
    // Characters are copied in runs between quotes and commas rather than singly; runStart marks
    // the first one not yet copied.
    const auto flushRun = [&](qsizetype end) { cell.append(line.mid(runStart, end - runStart)); };
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = line[i];
        if (c == u'"') {
            flushRun(i);
            // The record x,"a ""b"", c" gives two cells: x and a "b", c. The first quote of a pair
            // is seen here and i moves onto the second, so the run restarts after both.
            if (quoted && i + 1 < n && line[i + 1] == u'"') {
                cell.append(u'"');
                ++i;
            } else {
                quoted = !quoted;
            }
            runStart = i + 1;
        } else if (c == u',' && !quoted) {
            flushRun(i);
            cells.append(std::exchange(cell, QString()));
            runStart = i + 1;
        }
    }
    // The last cell has no comma after it, so it is added here; this is also why "a," gives a
    // second, empty cell.
    flushRun(n);
    cells.append(std::move(cell));
    return cells;
}

CsvRecords::CsvRecords(QString text)
    : _text(std::move(text))
{
    // CR LF must go first: replacing lone CRs before it would turn each CR LF into two line breaks
    // and double the breaks inside quoted reviews.
    _text.replace(u"\r\n"_s, u"\n"_s);
    _text.replace(u'\r', u'\n');
}

bool CsvRecords::next(QStringView &record)
{
    const qsizetype n = _text.size();
    if (_position >= n)
        return false;
    // A doubled quote turns quoting off and on again, so counting every quote follows the cells' quoting.
    bool quoted = false;
    const QChar *data = _text.constData();
    qsizetype i = _position;
    for (; i < n; ++i) {
        const QChar c = data[i];
        if (c == u'"')
            quoted = !quoted;
        else if (c == u'\n' && !quoted)
            break;
    }
    record = QStringView(data + _position, i - _position);
    // Steps over the line break. After a last record without one, the position is one past the
    // size, hence the >= test above.
    _position = i + 1;
    return true;
}

ImportParseResult parseImportCsv(const QString &text, const ImportFileDescriptor &descriptor)
{
    if (!descriptor.columns)
        return ImportParseResult::failure(ImportParseError::InvalidContent);
    if (text.isEmpty())
        return ImportParseResult::failure(ImportParseError::EmptyFile);
    const ImportColumnMap &columns = *descriptor.columns;
    const QString titleKey = columns.titleColumn.toLower();
    const QString yearKey = columns.yearColumn.toLower();

    CsvRecords records(text);
    QStringView record;
    std::optional<HeaderPositions> header;
    // Records before the header are passed over, so leading lines of other content do no harm.
    // Finding it leaves the reader at the first data record.
    while (!header && records.next(record)) {
        QStringList cells = splitCsvLine(record);
        for (QString &cell : cells)
            cell = cell.toLower().trimmed();
        if (cells.contains(titleKey) && cells.contains(yearKey))
            header = headerPositions(cells);
    }
    if (!header)
        return ImportParseResult::failure(ImportParseError::InvalidContent);

    // Both keys were seen in the header cells, so value() cannot fall back to its default 0 here.
    const qsizetype titleAt = header->value(titleKey);
    const qsizetype yearAt = header->value(yearKey);
    const std::optional<qsizetype> watchedAt = positionOf(*header, columns.watchedDateColumn);
    const std::optional<qsizetype> ratingAt = positionOf(*header, columns.ratingColumn);
    const std::optional<qsizetype> reviewAt = positionOf(*header, columns.reviewColumn);

    ImportParseResult result;
    while (records.next(record)) {
        const QStringView line = record.trimmed();
        if (line.isEmpty())
            continue;
        const QStringList cells = splitCsvLine(line);
        // Only the title and year cells must be present; a record cut short after them still gives
        // a row without the optional values.
        if (titleAt >= cells.size() || yearAt >= cells.size())
            continue;
        QString title = cells.at(titleAt).trimmed();
        if (title.isEmpty())
            continue;
        // Built in place: a large file gives a few hundred thousand rows.
        ImportRow &row = result.rows.emplaceBack();
        row.title = std::move(title);
        row.year = cells.at(yearAt).trimmed();
        if (columns.yearTransform)
            row.year = columns.yearTransform(row.year);
        row.watchedAt = nonEmpty(cellAt(cells, watchedAt));
        row.rating = ratingOf(cellAt(cells, ratingAt), columns);
        row.review = nonEmpty(cellAt(cells, reviewAt));
        // The row is judged after it is filled, because the test needs its rating or review; a
        // rejected one is the last in the list and is taken off again.
        const bool kept = descriptor.kind == ImportFileKind::Ratings ? row.rating.has_value()
            : descriptor.kind == ImportFileKind::Reviews             ? row.hasPostableReview()
                                                                     : true;
        if (!kept)
            result.rows.removeLast();
    }
    return result;
}
