import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Reelmonde.Pages.Settings
import Reelmonde.I18n
import Reelmonde.Widgets

/// The member's media servers: a header with the refresh button, the explanation, then one card per server
/// with its status, the empty card, the loading ring or the load error.
ColumnLayout {
    id: root

    /// The section's logic, for the page and its tests.
    readonly property MediaNasSettingsController controller: logic

    objectName: "mediaNasSettingsSection"
    spacing: 12

    MediaNasSettingsController {
        id: logic
    }

    Component.onCompleted: logic.load()

    RowLayout {
        Layout.fillWidth: true
        Layout.topMargin: 8
        spacing: 12

        AppIcon {
            name: "dns"
            color: Theme.mediaServerAccent
            size: 24
        }
        AppLabel {
            Layout.fillWidth: true
            text: S.mediaSettingsServerSectionTitle
            elide: Text.ElideRight
            font.pixelSize: 18
            font.weight: Font.Bold
        }
        AppButton {
            objectName: "mediaNasRefresh"
            variant: "text"
            iconName: "refresh"
            iconSize: 22
            enabled: logic.canRefresh
            foregroundOverride: Theme.onSurface
            Accessible.name: S.mediaSettingsNasRefresh
            ToolTip.visible: hovered
            ToolTip.text: S.mediaSettingsNasRefresh
            onClicked: logic.refresh()
        }
    }

    AppLabel {
        Layout.fillWidth: true
        Layout.bottomMargin: 4
        text: S.mediaSettingsNasSectionHint
        wrapMode: Text.Wrap
        // Justified, except right to left: there Qt spreads a mixed Arabic and Latin line's slack over the
        // blanks beside the Latin names alone, which leaves holes in the line; the start edge reads better.
        horizontalAlignment: LayoutMirroring.enabled ? Text.AlignLeft : Text.AlignJustify
        lineHeight: 1.4
        font.pixelSize: 15
        opacity: 0.85
    }

    AppSpinner {
        objectName: "mediaNasLoading"
        visible: logic.loading
        Layout.alignment: Qt.AlignHCenter
        Layout.topMargin: 24
        Layout.bottomMargin: 24
        Layout.preferredWidth: 32
        Layout.preferredHeight: 32
    }

    AppLabel {
        objectName: "mediaNasError"
        visible: !logic.loading && logic.errorText !== ""
        Layout.fillWidth: true
        text: logic.errorText
        color: Theme.error
        wrapMode: Text.Wrap
        font.pixelSize: 15
    }

    MediaServerCard {
        objectName: "mediaNasEmptyCard"
        visible: !logic.loading && logic.errorText === "" && cards.count === 0
        Layout.fillWidth: true
        iconName: "dns_outline"
        iconColor: Theme.hintColor
        heading: S.mediaSettingsNasEmpty
        emphasised: false
    }

    Repeater {
        id: cards

        model: logic.loading ? null : logic.servers

        MediaServerCard {
            required property string title
            required property bool owner
            required property int indexTotal
            required property int status
            required property string serverId

            objectName: "mediaServerCard_" + serverId
            Layout.fillWidth: true
            iconName: "dns"
            iconColor: Theme.mediaServerAccent
            heading: title
            lines: indexTotal > 0 ? [owner ? S.mediaSettingsNasRoleOwner : S.mediaSettingsNasRoleGuest,
                                     S.mediaSettingsNasIndexCount(indexTotal)]
                                  : [owner ? S.mediaSettingsNasRoleOwner : S.mediaSettingsNasRoleGuest]
            serverStatus: status
        }
    }
}
