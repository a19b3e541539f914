import QtQuick
import Reelmonde.Pages.Profile

/// The Lists tab of a member's profile: the lists panel of that member.
UserListsPanel {
    id: root

    objectName: "listsTab"
}
