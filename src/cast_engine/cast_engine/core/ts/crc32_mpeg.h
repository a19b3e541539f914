#pragma once

#include <QByteArrayView>

#include <cstdint>

namespace cast_engine {

/// CRC-32/MPEG-2, the check of every PSI section: polynomial 0x04C11DB7, initial value 0xFFFFFFFF,
/// bits not reflected, no final XOR. Its 256-entry table is built once per process, on first use.
class Crc32Mpeg
{
public:
    static std::uint32_t compute(QByteArrayView bytes);
};

} // namespace cast_engine
