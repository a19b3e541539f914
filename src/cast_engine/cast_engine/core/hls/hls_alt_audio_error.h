#pragma once

#include <QString>

#include <stdexcept>

namespace cast_engine {

/// An alternate-audio plan or segment could not be made: a fetch failed, the audio rendition lists
/// no segment, or a segment index is out of range. The message says which; URLs in it are redacted.
class HlsAltAudioError : public std::runtime_error
{
public:
    explicit HlsAltAudioError(const QString &message)
        : std::runtime_error(message.toStdString())
    {
    }

    QString message() const { return QString::fromUtf8(what()); }
};

} // namespace cast_engine
