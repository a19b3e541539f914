import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Reelmonde.I18n
import Reelmonde.Widgets
import Reelmonde.Pages.Profile

/// A member's lists: the system lists and the custom ones, each card opening the list in the library. On
/// one's own profile a round add button makes a new list (behind the rank gate) and custom lists can be
/// edited and deleted.
ProfileTabPadding {
    id: root

    property int userId
    property bool isOwnProfile: false
    property string ownerName
    /// The panel's state.
    readonly property alias panelState: panelState

    /// Opens the editor on `existing` (a UserList), or on a new list when null; a saved list reloads the
    /// panel.
    function openEditor(existing) {
        if (!existing && !panelState.mayCreate())
            return;
        const dialog = editorDialog.createObject(root, { existing: existing ?? null });
        dialog.savedList.connect(() => panelState.reload());
        dialog.open();
    }

    UserListsPanelState {
        id: panelState

        userId: root.userId
        isOwnProfile: root.isOwnProfile
        ownerName: root.ownerName
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        UserProfileSectionHeader {
            objectName: "listsHeading"
            visible: panelState.showHeading
            Layout.fillWidth: true
            title: panelState.headingText
            bottomSpacing: 12
        }

        Item {
            id: body

            Layout.fillWidth: true
            Layout.fillHeight: true

            VisiblePart {
                id: bodyInSight

                item: body
            }

            Loader {
                anchors.fill: parent
                sourceComponent: panelState.body === UserListsPanelState.Rows ? rowsView
                               : panelState.body === UserListsPanelState.Spinner ? spinnerView
                               : panelState.body === UserListsPanelState.Failure ? failureView
                               : emptyView
            }

            RoundButton {
                id: addButton

                objectName: "addListButton"
                // Above the snack bar while one is shown: a tap there would only hide the message.
                property real lift: 8 + UiKit.snackBar.coveredHeight

                visible: panelState.showAddButton
                anchors.right: parent.right
                anchors.rightMargin: 8
                // At the bottom of the part of the panel in sight: below a profile's header the panel
                // reaches past the window until the header is scrolled away.
                y: Math.max(0, bodyInSight.bottom - height - lift)
                Behavior on lift {
                    NumberAnimation { duration: 150; easing.type: Easing.OutCubic }
                }
                width: 56
                height: 56
                Accessible.name: S.userListsCreateTitle
                ToolTip.visible: hovered
                ToolTip.text: S.userListsCreateTitle
                ToolTip.delay: 500
                onClicked: root.openEditor(null)

                background: Rectangle {
                    radius: width / 2
                    color: addButton.hovered ? Qt.lighter(Theme.secondary, 1.1) : Theme.secondary
                }
                contentItem: Item {
                    AppIcon {
                        anchors.centerIn: parent
                        name: "add"
                        color: Theme.onSecondary
                    }
                }
            }
        }
    }

    Component {
        id: spinnerView

        ProfileTabNestedFill {
            AppSpinner {
                objectName: "listsSpinner"
                anchors.centerIn: parent
            }
        }
    }

    Component {
        id: failureView

        ProfileTabNestedFill {
            ProfileTabErrorEmptyState {
                anchors.fill: parent
                code: root.panelState.errorCode
                message: root.panelState.errorMessage
            }
        }
    }

    Component {
        id: emptyView

        ProfileTabNestedFill {
            ProfileTabCenteredEmptyState {
                anchors.fill: parent
                iconName: "view_list"
                title: S.userListsEmptyTitle
                subtitle: root.panelState.emptySubtitle
            }
        }
    }

    Component {
        id: rowsView

        ListView {
            id: list

            objectName: "listsList"
            model: root.panelState.rows
            clip: true
            spacing: 8
            bottomMargin: 8
            boundsBehavior: Flickable.DragOverBounds
            ScrollBar.vertical: ScrollBar {}
            footer: Item {
                width: list.width
                height: root.panelState.showCreateHint ? hint.implicitHeight + 16 + 72 : 72

                AppLabel {
                    id: hint

                    objectName: "listsCreateHint"
                    visible: root.panelState.showCreateHint
                    y: 16
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: S.userListsEmptySubtitle
                    color: Theme.hintColor
                    wrapMode: Text.Wrap
                }
            }
            delegate: UserListCard {
                id: card

                width: ListView.view.width
                onOpenRequested: root.panelState.openList(card.index)
                onEditRequested: root.openEditor(root.panelState.listAt(card.index))
                onDeleteRequested: root.panelState.deleteList(card.index)
            }
        }
    }

    Component {
        id: editorDialog

        UserListEditorDialog {}
    }
}
