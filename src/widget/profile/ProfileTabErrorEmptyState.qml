import QtQuick
import Reelmonde.Widgets

/// The view of a failed load, by the refusal's code: the blocked view for a block, the locked view of a rank
/// gate, else an error with the refusal's text. Pass the real refusal text: a rank gate without one names
/// "Legend" whatever the feature.
Item {
    id: root

    /// The refusal's "code" and text.
    property string code
    property string message
    readonly property var view: UserProfileTabs.failureView(root.code, root.message)

    implicitWidth: loader.implicitWidth
    implicitHeight: loader.implicitHeight

    Loader {
        id: loader

        anchors.fill: parent
        sourceComponent: root.view.kind === "blocked" ? blockedView : failureView
    }

    Component {
        id: blockedView

        ProfileTabCenteredBlockedEmptyState {}
    }

    Component {
        id: failureView

        ProfileTabCenteredEmptyState {
            objectName: root.view.kind === "locked" ? "profileTabLocked" : "profileTabFailure"
            iconName: root.view.icon
            title: root.view.title
            subtitle: root.view.subtitle
        }
    }
}
