#include "cast_engine/protocols/airplay/plist_codec.h"

#include <cstdint>
#include <cstdlib>

using namespace cast_engine;

namespace {

int depthOf(const QVariant &value)
{
    int deepest = 0;
    if (value.typeId() == QMetaType::QVariantMap) {
        const QVariantMap map = value.toMap();
        for (const QVariant &inner : map)
            deepest = std::max(deepest, depthOf(inner));
        return deepest + 1;
    }
    if (value.typeId() == QMetaType::QVariantList) {
        const QVariantList list = value.toList();
        for (const QVariant &inner : list)
            deepest = std::max(deepest, depthOf(inner));
        return deepest + 1;
    }
    return 0;
}

} // namespace

// The input is an answer of an AirPlay receiver, which anyone who answers on its address can send. The
// reader must neither crash nor nest deeper than its bound, and the two records may fail only with their
// own error.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const QVariantMap map = PlistCodec::parseXmlPlist(text);
    if (depthOf(map) > PlistCodec::maxDepth)
        std::abort();
    try {
        PlistCodec::parseServerInfo(text);
    } catch (const PlistValueError &) {
    }
    try {
        PlistCodec::parsePlaybackInfo(text);
    } catch (const PlistValueError &) {
    }
    return 0;
}
