#pragma once

#include "cast_engine/core/proxy/body/file_body_sender.h"

namespace cast_engine {

/// The portable body path: reads the next chunk only while the connection's write buffer is below
/// its limit, and continues as it drains.
class BufferedBodySender : public FileBodySender
{
    Q_OBJECT

public:
    BufferedBodySender(HttpConnection *connection, std::unique_ptr<QFile> file, qint64 offset, qint64 remaining,
                       const ProxySettings &settings);

    void start();

protected:
    void pump() override;
    const char *pathName() const override { return "buffered reads"; }

private:
    bool _pumping = false;
};

} // namespace cast_engine
