#pragma once

#include "model/media/reelmonde_video_path_row.h"

#include <QList>
#include <QString>

/// Which media locations the client hands to its player: http and https URLs, and absolute local paths;
/// a network-share path (two leading slashes or backslashes) only inside one of the member's own video
/// folders, so that a text stored on the site cannot make the computer connect to an outside share with
/// the member's credentials. Everything else (other schemes, relative paths, protocol prefixes such as
/// "concat:" or "av://") is refused.
class MediaLocationPolicy
{
public:
    enum class Kind { Refused, Web, LocalFile, NetworkShare };

    static Kind classify(const QString &location, const QList<ReelmondeVideoPathRow> &videoFolders);
    static bool isPlayable(const QString &location, const QList<ReelmondeVideoPathRow> &videoFolders)
    {
        return classify(location, videoFolders) != Kind::Refused;
    }
};
