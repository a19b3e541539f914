import QtQuick
import Reelmonde.Widgets

/// The 44-px avatar of a review card's author; a blank name gives the initial "?".
UserAvatar {
    id: root

    /// The author's name.
    property string authorName

    size: 44
    name: LibraryReviewCardHeaders.avatarName(root.authorName)
}
