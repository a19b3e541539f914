/*
 * Computes a CRC-32 from the top bit down, one table lookup per byte, starting from all ones and
 * without a final inversion.
 */
#include "cast_engine/core/ts/crc32_mpeg.h"

#include <array>

namespace cast_engine {

namespace {

constexpr std::uint32_t polynomial = 0x04C11DB7;

std::array<std::uint32_t, 256> buildTable()
{
    std::array<std::uint32_t, 256> table {};
    for (std::uint32_t i = 0; i < 256; ++i) {
        // For i = 1, seven shifts reach 0x80000000 and the eighth leaves the polynomial itself as
        // table[1].
        std::uint32_t value = i << 24;
        for (int bit = 0; bit < 8; ++bit)
            value = (value & 0x80000000U) != 0 ? (value << 1) ^ polynomial : value << 1;
        table[i] = value;
    }
    return table;
}

} // namespace

std::uint32_t Crc32Mpeg::compute(QByteArrayView bytes)
{
    static const std::array<std::uint32_t, 256> table = buildTable();
    std::uint32_t crc = 0xFFFFFFFFU;
    for (const char byte : bytes)
        crc = (crc << 8) ^ table[((crc >> 24) ^ static_cast<unsigned char>(byte)) & 0xFF];
    return crc;
}

} // namespace cast_engine
