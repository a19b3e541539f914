import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Reelmonde.Pages.Help
import Reelmonde.I18n
import Reelmonde.Widgets

/// The support page: an invitation to get in touch, the three contact channels, the site's legal pages
/// and a link to the site. Two columns when wider than 800 px.
Page {
    id: root

    /// The logo picture; a film icon stands in when it cannot be shown.
    property url logoSource: "qrc:/reelmonde/assets/logo.png"
    /// True for the two-column layout.
    readonly property bool wide: width > 800

    objectName: "contactPage"
    title: S.userSectionContact
    background: Rectangle {
        color: Theme.surface
    }
    header: UserSectionAppBar {
        title: root.title
    }

    ContactController {
        id: contact

        onFailed: message => UiKit.showCustomSnackBar(message, -1, root)
    }

    component Card: Rectangle {
        id: card

        default property alias content: cardColumn.data
        property real padding: 20

        implicitHeight: cardColumn.implicitHeight + 2 * padding
        radius: Theme.panelRadius
        color: Theme.cardColor
        border.width: 1
        border.color: Theme.cardBorderColor

        ColumnLayout {
            id: cardColumn

            x: card.padding
            y: card.padding
            width: card.width - 2 * card.padding
            spacing: 12
        }
    }
    component Heading: AppLabel {
        Layout.fillWidth: true
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        font.weight: Font.Bold
    }
    component Description: AppLabel {
        Layout.fillWidth: true
        text: S.textUserSupportDescription
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignJustify
        lineHeight: 1.25
        font.pixelSize: 16
    }
    component ChannelTiles: Item {
        readonly property int tileCount: contact.channels.length
        readonly property int perRow: Math.max(1, Math.min(tileCount, Math.floor((width + 12) / 112)))

        Layout.fillWidth: true
        Layout.topMargin: 8
        implicitHeight: tiles.implicitHeight

        Flow {
            id: tiles

            width: parent.perRow * 112 - 12
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 12

            Repeater {
                model: contact.channels

                ContactChannelTile {
                    required property var modelData

                    objectName: "contactChannel_" + modelData.icon
                    tint: modelData.color
                    iconName: modelData.icon
                    label: S.lookup(modelData.labelKey)
                    onActivated: contact.open(modelData.link)
                }
            }
        }
    }
    component LegalButtons: ColumnLayout {
        spacing: 8

        Repeater {
            model: contact.legalPages

            AppButton {
                required property var modelData

                objectName: "contactLegal_" + modelData.icon
                Layout.fillWidth: true
                iconName: modelData.icon
                text: S.lookup(modelData.labelKey)
                onClicked: contact.open(modelData.link)
            }
        }
    }

    ScrollView {
        id: scroller

        anchors.fill: parent
        contentWidth: availableWidth
        clip: true

        Item {
            width: scroller.availableWidth
            implicitHeight: (root.wide ? wideLayout.implicitHeight : narrowLayout.implicitHeight) + 48

            RowLayout {
                id: wideLayout

                objectName: "contactWideLayout"
                visible: root.wide
                width: Math.min(parent.width - 48, 1100)
                x: (parent.width - width) / 2
                y: 24
                spacing: 24

                Card {
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    Layout.alignment: Qt.AlignTop

                    ContactLogo {
                        Layout.fillWidth: true
                        Layout.preferredHeight: 120
                        source: root.logoSource
                        fallbackIconSize: 64
                        onActivated: contact.open(ContactController.Site)
                    }
                    Heading {
                        objectName: "contactHost"
                        text: contact.siteHost
                        font.pixelSize: 20
                    }
                    Heading {
                        Layout.topMargin: 8
                        text: S.userSectionContact
                        font.pixelSize: 24
                    }
                    Description {}
                    ChannelTiles {}
                }
                LegalButtons {
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    Layout.alignment: Qt.AlignTop
                }
            }

            ColumnLayout {
                id: narrowLayout

                objectName: "contactNarrowLayout"
                visible: !root.wide
                width: parent.width - 32
                x: 16
                y: 24
                spacing: 16

                Card {
                    Layout.fillWidth: true

                    ContactLogo {
                        Layout.fillWidth: true
                        Layout.preferredHeight: 100
                        source: root.logoSource
                        fallbackIconSize: 48
                        onActivated: contact.open(ContactController.Site)
                    }
                    Heading {
                        objectName: "contactHost"
                        text: contact.siteHost
                        font.pixelSize: 18
                    }
                }
                Card {
                    Layout.fillWidth: true

                    Heading {
                        text: S.userSectionContact
                        font.pixelSize: 20
                    }
                    Description {}
                    ChannelTiles {}
                }
                LegalButtons {
                    Layout.fillWidth: true
                }
            }
        }
    }
}
