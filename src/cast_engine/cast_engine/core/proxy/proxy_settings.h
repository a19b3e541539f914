#pragma once

#include <QtGlobal>
#include <chrono>

namespace cast_engine {

/// Limits and timings of the local media proxy. Tests shorten the time-out; the defaults are what
/// the sessions use.
struct ProxySettings
{
    /// Request line and header fields together, blank line included.
    qsizetype maxHeadBytes = 16 * 1024;
    /// Open connections; further ones are closed at accept time.
    int maxConnections = 32;
    /// How long a new connection may take to send its complete request head.
    std::chrono::milliseconds headerTimeout {15000};
    /// Bytes a response may have queued in the socket before the body waits for it to drain.
    qint64 writeBufferBytes = 1024 * 1024;
    /// Size of one file read, or of one kernel send, while streaming a body.
    qint64 fileChunkBytes = 1024 * 1024;
    /// Whether file bodies go from the file to the socket inside the kernel where the system can do
    /// that (Linux `sendfile`), instead of through the process's buffers.
    bool zeroCopy = true;
    /// How long a file answered on the zero-copy path stays open for its next requests: a file
    /// replaced or removed under its name is read anew after this at the latest.
    std::chrono::milliseconds openFileMaxAge {5000};

    /// Redirects an upstream fetch follows; each hop must stay on http or https, never from https
    /// to http.
    int maxRedirects = 5;
    /// Largest upstream body read whole (playlists, subtitles); a larger one fails the answer.
    qint64 maxWholeBodyBytes = 16 * 1024 * 1024;
    /// How long a whole-body read may take from its request to its last byte.
    std::chrono::milliseconds wholeBodyTimeout {30000};
    /// How long an upstream server may take to send its status and header fields.
    std::chrono::milliseconds upstreamHeadersTimeout {30000};
    /// How long a streamed upstream body may stay silent while the receiver waits for more.
    std::chrono::milliseconds upstreamIdleTimeout {60000};
    /// Bytes of upstream body the client buffers before it stops reading from the server.
    qint64 upstreamReadBufferBytes = 512 * 1024;
};

} // namespace cast_engine
