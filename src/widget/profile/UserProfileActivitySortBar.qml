import QtQuick
import Reelmonde.I18n
import Reelmonde.Widgets

/// The heading of an activity list with its sort menu: "Watched: 45 (5 rewatches)" and a compact sort
/// button at most 200 wide. A key reaches `sortChosen` only when it is one of `values` and not `current`.
UserProfileSectionHeader {
    id: root

    /// The list's name ("Watched").
    property string heading
    /// Sort keys in menu order, the current one and the label of a key.
    property var values: []
    property string current
    property var labelOf: key => key
    /// The count after the heading, or null for none.
    property var count: null
    /// Rewatches after the count, or null for none.
    property var repeatCount: null

    /// Another sort key was chosen.
    signal sortChosen(string key)

    title: UserProfileTabs.headingText(root.heading, root.count, root.repeatCount)
    trailing: Component {
        Item {
            implicitWidth: Math.min(sortButton.implicitWidth, 200)
            implicitHeight: sortButton.implicitHeight

            ReelmondeSortMenuButton {
                id: sortButton

                objectName: "activitySortButton"
                anchors.fill: parent
                compact: true
                tooltip: S.sortByLabel
                currentValue: root.current
                currentLabel: root.labelOf(root.current)
                values: root.values
                labelFor: root.labelOf
                onSelected: value => {
                    if (root.values.indexOf(value) >= 0 && value !== root.current)
                        root.sortChosen(value);
                }
            }
        }
    }
}
