#pragma once

/// Why establishing access to a media server failed.
enum class ReelmondeServerVerifyFailure {
    /// The server or the community site refused the member, or the site issued no token.
    InvalidCredentials,
    /// No address of the server answered, or the server failed in another way.
    Unreachable,
};
