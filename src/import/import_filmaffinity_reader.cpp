/*
 * Extracts import rows from three kinds of Filmaffinity page by searching the HTML as text,
 * without building a document tree. parseFilmaffinityPage picks a page reader by the descriptor's
 * kind; the reader first checks for marker strings, then walks the rows in page order and lets
 * titledRow decode each title. The result holds either an error and no rows, or the rows read; the
 * reviews reader alone can return neither error nor rows.
 */
#include "import/import_filmaffinity_reader.h"

#include "core/text_helpers.h"
#include "import/import_sources.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

// The title group stops at the next tag, so a row without a year never reaches into the row after it.
const QRegularExpression &ratingRowExpression()
{
    // Built on the first call. The language makes the initialisation of a local static
    // thread-safe, which matters because parsing runs on pool threads. Groups 1 to 3 are rating,
    // title and year. The year must be the last thing in its cell, so "Blade Runner (Final Cut)
    // (1982)" gives the title "Blade Runner (Final Cut)" and the year 1982.
    static const QRegularExpression expression(
        uR"(<div class="user-rating">(\d+)</div>\s*</td>\s*<td>\s*([^<]+?)\s*\((\d{4})\)\s*</td>)"_s);
    return expression;
}

const QRegularExpression &listRowExpression()
{
    // The row must hold a numbered header cell, then the title cell, and nothing else; a row with
    // a further cell does not match.
    static const QRegularExpression expression(
        uR"(<tr>\s*<th>\d+</th>\s*<td>([^<]+?)\s*\((\d{4})\)\s*</td>\s*</tr>)"_s);
    return expression;
}

const QRegularExpression &headingExpression()
{
    // A heading with a nested tag does not match, so the search goes on to the first one that is
    // plain text.
    static const QRegularExpression expression(uR"(<h2>([^<]+)</h2>)"_s);
    return expression;
}

const QRegularExpression &quotedNameExpression()
{
    // The raw string needs its own delimiter: the pattern itself contains a closing parenthesis
    // followed by a quotation mark, which would end a plain one.
    static const QRegularExpression expression(uR"re("([^"]+)")re"_s);
    return expression;
}

// Inside one review row: the rating where the page shows one, and the title cell.
const QRegularExpression &reviewRatingExpression()
{
    static const QRegularExpression expression(uR"(<div class="user-rating">(\d+)</div>)"_s);
    return expression;
}

const QRegularExpression &reviewTitleExpression()
{
    static const QRegularExpression expression(uR"(<td>\s*([^<]+?)\s*\((\d{4})\)\s*</td>)"_s);
    return expression;
}

const QRegularExpression &lineBreakTagExpression()
{
    static const QRegularExpression expression(uR"(<br\s*/?>|</p>\s*<p[^>]*>)"_s,
                                               QRegularExpression::CaseInsensitiveOption);
    return expression;
}

const QRegularExpression &tagExpression()
{
    static const QRegularExpression expression(uR"(<[^>]*>)"_s);
    return expression;
}

QString decodedText(QStringView html)
{
    // Decoding comes first so that white space it yields at either end is trimmed too.
    return decodeWpHtmlEntities(html.toString()).trimmed();
}

ImportRow titledRow(QStringView title, QStringView year)
{
    ImportRow row;
    row.title = decodedText(title);
    row.year = year.toString();
    return row;
}

ImportParseResult ratingsPage(const QString &page)
{
    if (!page.contains(uR"(class="ml movie-ratings")"_s) || !page.contains(uR"(class="user-rating")"_s))
        return ImportParseResult::failure(ImportParseError::InvalidStructure);
    ImportParseResult result;
    QRegularExpressionMatchIterator matches = ratingRowExpression().globalMatch(page);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        ImportRow row = titledRow(match.capturedView(2), match.capturedView(3));
        // The pattern asks for at least one character, but a title that decodes to white space
        // alone is empty after trimming.
        if (row.title.isEmpty())
            continue;
        row.rating = clampImportRating(match.capturedView(1).toDouble());
        result.rows.append(std::move(row));
    }
    if (result.rows.isEmpty())
        return ImportParseResult::failure(ImportParseError::NoData);
    return result;
}

// The quoted part of the page's first heading, or the descriptor's shown name without ".html".
QString listNameOf(const QString &page, const ImportFileDescriptor &descriptor)
{
    // Without a matching heading captured(1) is empty, the quote search fails and the descriptor's
    // name is used. Decoding comes before that search because the quotation marks may be written
    // as character references.
    const QString heading = decodeWpHtmlEntities(headingExpression().match(page).captured(1));
    const QRegularExpressionMatch quoted = quotedNameExpression().match(heading);
    if (quoted.hasMatch())
        return quoted.captured(1).trimmed();
    return descriptor.shownName().remove(u".html"_s);
}

ImportParseResult listPage(const QString &page, const ImportFileDescriptor &descriptor)
{
    // The list marker alone is not enough: a page that also contains a cell of class "name" is
    // refused.
    if (!page.contains(uR"(class="ml lists")"_s) || page.contains(uR"(<td class="name">)"_s))
        return ImportParseResult::failure(ImportParseError::InvalidStructure);
    ImportParseResult result;
    QRegularExpressionMatchIterator matches = listRowExpression().globalMatch(page);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        ImportRow row = titledRow(match.capturedView(1), match.capturedView(2));
        if (!row.title.isEmpty())
            result.rows.append(std::move(row));
    }
    if (result.rows.isEmpty())
        return ImportParseResult::failure(ImportParseError::NoData);
    result.listName = listNameOf(page, descriptor);
    return result;
}

// A review's mark-up as plain text: line-break tags and paragraph ends become line breaks, other tags go.
QString reviewText(QStringView html)
{
    QString text = html.toString();
    // The order matters. Break tags must become line breaks before the general removal deletes
    // them, and character references are decoded last, so an escaped less-than sign in the
    // member's text is not taken for the start of a tag.
    text.replace(lineBreakTagExpression(), u"\n"_s);
    text.remove(tagExpression());
    return decodedText(text);
}

// One review row: "<tr class="review">", a rating cell where the member rated the film, the title cell
// "<td>Title (YYYY)</td>" and the text in "<div class="review-text">…</div>", up to the row's last "</div>".
std::optional<ImportRow> reviewRow(QStringView block)
{
    const QRegularExpressionMatch title = reviewTitleExpression().match(block);
    static const QString textStart = uR"(<div class="review-text">)"_s;
    const qsizetype start = block.indexOf(textStart);
    // The last closing tag is taken because the review text may contain nested div elements of its
    // own.
    const qsizetype end = block.lastIndexOf(u"</div>"_s);
    // The end lies before the start when the review's div is never closed and the last closing tag
    // belongs to the rating cell. A missing closing tag gives -1 and is caught by the same test.
    if (!title.hasMatch() || start < 0 || end < start)
        return std::nullopt;
    ImportRow row = titledRow(title.capturedView(1), title.capturedView(2));
    // The marker is 25 characters long: with start at 100 and end at 165, the text is the 40
    // characters from 125 on.
    row.review = reviewText(block.mid(start + textStart.size(), end - start - textStart.size()));
    // Short reviews stay rows: the post leaves them out and counts them as skipped.
    if (row.title.isEmpty() || row.review->isEmpty())
        return std::nullopt;
    // Only the part before the title cell is searched, so a rating element inside the review text
    // cannot be taken for the member's rating. Without a match the rating stays unset.
    const QRegularExpressionMatch rating = reviewRatingExpression().match(block.left(title.capturedStart()));
    if (rating.hasMatch())
        row.rating = clampImportRating(rating.capturedView(1).toDouble());
    return row;
}

ImportParseResult reviewsPage(const QString &page)
{
    if (!page.contains(uR"(class="ml movie-reviews")"_s) && !page.contains(uR"(class="movie-reviews")"_s))
        return ImportParseResult::failure(ImportParseError::InvalidStructure);
    if (page.contains(u"no-data"_s) || page.contains(u"No tienes críticas"_s))
        return ImportParseResult::failure(ImportParseError::NoData);
    static const QString rowStart = uR"(<tr class="review">)"_s;
    static const QString rowEnd = u"</tr>"_s;
    ImportParseResult result;
    bool anyReview = false;
    // The body moves start to the end of the row just read, so the next search goes on from there.
    // A last row without a closing tag runs to the end of the page, where the next search finds
    // nothing and the loop ends.
    for (qsizetype start = page.indexOf(rowStart); start >= 0; start = page.indexOf(rowStart, start)) {
        const qsizetype end = page.indexOf(rowEnd, start);
        const qsizetype blockEnd = end < 0 ? page.size() : end;
        anyReview = true;
        if (std::optional<ImportRow> row = reviewRow(QStringView(page).mid(start, blockEnd - start)))
            result.rows.append(std::move(*row));
        start = blockEnd;
    }
    // Having no review rows at all is NoData. When rows were found but none was usable, the result
    // is empty without an error, and parseImportBytes reports NoRows instead.
    if (!anyReview)
        return ImportParseResult::failure(ImportParseError::NoData);
    return result;
}

} // namespace

ImportParseResult parseFilmaffinityPage(const QString &page, const ImportFileDescriptor &descriptor)
{
    switch (descriptor.kind) {
    case ImportFileKind::Ratings:
        return ratingsPage(page);
    case ImportFileKind::CustomList:
        return listPage(page, descriptor);
    case ImportFileKind::Reviews:
        return reviewsPage(page);
    case ImportFileKind::Watchlist:
    case ImportFileKind::Favorites:
    case ImportFileKind::Diary:
        break;
    }
    return ImportParseResult::failure(ImportParseError::InvalidContent);
}
