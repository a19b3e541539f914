#pragma once

#include <QString>

#include <stdexcept>

namespace cast_engine {

/// A request to a renderer got no answer: it could not be sent, the connection failed or the renderer
/// stayed silent past the request's time-out.
class DlnaRequestError : public std::runtime_error
{
public:
    explicit DlnaRequestError(const QString &message)
        : std::runtime_error(message.toStdString())
    {
    }
};

} // namespace cast_engine
