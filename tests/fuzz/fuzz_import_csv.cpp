#include "import/import_csv_reader.h"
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

// The input is an export file; it is read as every CSV file of every source. A row always has a trimmed,
// non-blank title, a rating on the site's scale, and a review only as long as the reader keeps one.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    qsizetype records = 0;
    CsvRecords reader(text);
    QStringView record;
    while (reader.next(record)) {
        check(!splitCsvLine(record).isEmpty());
        ++records;
    }
    // Every record ends at a line break or at the end, so there are never more records than breaks and one.
    check(records <= text.count(u'\n') + text.count(u'\r') + 1);

    for (const ImportPlatformConfig &platform : allPlatformConfigs()) {
        for (const ImportFileDescriptor &file : platform.files) {
            if (file.format != ImportFileFormat::Csv)
                continue;
            const ImportParseResult result = parseImportCsv(text, file);
            check(!result.error || result.rows.isEmpty());
            check(qsizetype(result.rows.size()) <= records);
            for (const ImportRow &row : result.rows) {
                check(!row.title.isEmpty() && row.title == row.title.trimmed());
                check(!row.rating || (*row.rating >= 1 && *row.rating <= 10));
                check(!row.review || *row.review == row.review->trimmed());
            }
        }
    }
    return 0;
}
