/*
 * Builds the page that stands for a failed load and derives the page count.
 */
#include "model/library/entry_watch_page.h"

#include "model/optional_value.h"

#include <algorithm>

EntryWatchPage EntryWatchPage::failed(int perPage, const QString &errorMessage)
{
    EntryWatchPage page;
    page.perPage = perPage;
    page.errorMessage = errorMessage;
    return page;
}

int EntryWatchPage::pageCount() const
{
    // perPage is 0 by default, which would divide by zero below.
    if (perPage < 1)
        return 1;
    // Adding perPage - 1 rounds up: 41 rows at 20 a page give 60 / 20 = 3. The sum is 64-bit, so
    // it cannot overflow.
    return std::max<qint64>(1, (static_cast<qint64>(total) + perPage - 1) / perPage);
}

QVariant EntryWatchPage::errorMessageValue() const
{
    return optionalToVariant(errorMessage);
}
