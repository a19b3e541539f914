// The casting engine's whole-file remux as a program, so that the benchmark times it as ffmpeg is
// timed: one process over the same files. Prints the output's size, the packets it copied and its
// own peak resident memory.
//
//   ts_remux VIDEO.ts AUDIO.ts OUT.ts

#include "cast_engine/core/ts/ts_file_error.h"
#include "cast_engine/core/ts/ts_file_remuxer.h"

#include <QFile>

#include <cstdio>

namespace {

long long peakResidentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').constFirst().toLongLong();
    }
    return -1;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: ts_remux VIDEO.ts AUDIO.ts OUT.ts\n");
        return 2;
    }
    QFile video(QFile::decodeName(argv[1]));
    QFile audio(QFile::decodeName(argv[2]));
    QFile output(QFile::decodeName(argv[3]));
    // Unbuffered: the remuxer reads and writes in chunks of its own.
    if (!video.open(QIODevice::ReadOnly | QIODevice::Unbuffered)
        || !audio.open(QIODevice::ReadOnly | QIODevice::Unbuffered)
        || !output.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
        std::fprintf(stderr, "ts_remux: cannot open the files\n");
        return 1;
    }
    try {
        const cast_engine::TsFileRemuxResult result = cast_engine::TsFileRemuxer::remux(video, audio, output);
        std::printf("bytes %lld video %lld audio %lld dropped %lld peak-rss-kib %lld\n", result.bytesWritten,
                    result.videoPackets, result.audioPackets, result.droppedPackets, peakResidentKiB());
    } catch (const cast_engine::TsFileError &error) {
        std::fprintf(stderr, "ts_remux: %s\n", error.what());
        return 1;
    }
    return 0;
}
