#include "utils/ffprobe_file_metadata.h"

#include <QByteArray>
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

// The input is ffprobe's JSON report on a file. Whatever it holds, the record keeps the caller's size and
// extension, and its numbers and lists stay sane.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray report(reinterpret_cast<const char *>(data), qsizetype(size));
    for (const double sizeMb : {0.0, 2.5}) {
        const FileMetadata metadata = FfprobeFileMetadata::parse(report, QStringLiteral("mkv"), sizeMb);
        check(metadata.ext == QStringLiteral("mkv"));
        check(sizeMb == 0 || metadata.sizeMb == sizeMb);
        check(metadata.fps >= 0 && metadata.durationSec >= 0);
        for (QStringList list : {metadata.audioCodecs, metadata.audioLanguages, metadata.subtitleLanguages})
            check(list.removeDuplicates() == 0);
    }
    const QString text = QString::fromUtf8(report.left(256));
    (void)FfprobeFileMetadata::quality(text);
    check(FfprobeFileMetadata::fpsFromRate(text) >= 0);
    return 0;
}
