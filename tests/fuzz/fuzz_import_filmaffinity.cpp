#include "import/import_filmaffinity_reader.h"
#include "import/import_sources.h"

#include <QString>
#include <cstdint>
#include <cstdlib>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

// The input is a saved page; it is read as each Filmaffinity page. A row always has a trimmed, non-blank
// title and a rating on the site's scale; only a list page names a list.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString page = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    for (const ImportFileDescriptor &file : platformConfig(ImportSource::Filmaffinity).files) {
        const ImportParseResult result = parseFilmaffinityPage(page, file);
        check(!result.error || result.rows.isEmpty());
        check(!result.listName || file.kind == ImportFileKind::CustomList);
        for (const ImportRow &row : result.rows) {
            check(!row.title.isEmpty() && row.title == row.title.trimmed());
            check(!row.rating || (*row.rating >= 1 && *row.rating <= 10));
        }
    }
    return 0;
}
