import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Reelmonde.I18n
import Reelmonde.Widgets
import Reelmonde.Import

/// One row of an import file on the review screen: its status strip, the poster and facts of its match
/// (or its own title and year), the status icon and, in review, its actions. 112 high: a card of 104
/// with 4 above and below. Texts from the file and the site are plain text.
Item {
    id: root

    required property int index
    required property string title
    required property string year
    required property int status
    required property var candidates
    required property var selected
    required property bool hasShownMatch
    required property string displayTitle
    required property string matchYear
    required property string matchContentType
    required property string matchThumbnailUrl
    required property string matchDirector
    required property string matchCountries
    /// Actions and the tile's tap work only in the review stage.
    property bool reviewStage: false

    readonly property bool pending: status === ImportTypes.Pending
    readonly property bool removed: status === ImportTypes.Removed
    readonly property int candidateCount: candidates ? candidates.length : 0
    readonly property bool showsMatchFacts: hasShownMatch
                                            && (status === ImportTypes.Found || status === ImportTypes.Multiple
                                                || (removed && candidateCount > 0))
    readonly property color accent: {
        switch (status) {
        case ImportTypes.Found:
            return Theme.successColor;
        case ImportTypes.Multiple:
            return Theme.warningColor;
        case ImportTypes.NotFound:
            return Theme.error;
        case ImportTypes.Removed:
            return Theme.withAlpha(Theme.onSurface, 0.25);
        default:
            return Theme.withAlpha(Theme.outline, 0.35);
        }
    }
    readonly property string statusIcon: {
        switch (status) {
        case ImportTypes.Found:
            return "check_circle_filled";
        case ImportTypes.Multiple:
            return "warning";
        case ImportTypes.NotFound:
            return "cancel_filled";
        case ImportTypes.Removed:
            return "remove_circle_filled";
        default:
            return "";
        }
    }
    readonly property string statusTooltip: {
        switch (status) {
        case ImportTypes.Found:
            return S.letterboxdChipFound(1);
        case ImportTypes.Multiple:
            return S.letterboxdChipConflicts(1);
        case ImportTypes.NotFound:
            return S.letterboxdChipNotFound(1);
        case ImportTypes.Removed:
            return S.letterboxdRemoveRow;
        default:
            return "";
        }
    }
    /// The poster is decoded at the size it is shown.
    readonly property int decodeWidth: Math.max(1, Math.min(4096, Math.round(74 * DisplayDensity.devicePixelRatio)))
    readonly property int decodeHeight: Math.max(1, Math.min(4096, Math.round(96 * DisplayDensity.devicePixelRatio)))

    signal omitRequested
    signal restoreRequested
    signal searchRequested

    objectName: "importRowTile"
    implicitHeight: 112
    height: 112

    Rectangle {
        id: card

        objectName: "importRowCard"
        anchors.fill: parent
        anchors.topMargin: 4
        anchors.bottomMargin: 4
        radius: 10
        color: root.removed ? Theme.withAlpha(Theme.surface, 0.55) : Theme.cardColor
        border.width: 1
        border.color: Theme.cardBorderColor
        clip: true

        TapHandler {
            enabled: root.reviewStage && root.status === ImportTypes.Multiple
            onTapped: root.searchRequested()
        }

        RowLayout {
            anchors.fill: parent
            spacing: 0

            Rectangle {
                objectName: "importRowStrip"
                Layout.fillHeight: true
                Layout.preferredWidth: 3
                color: root.accent
            }

            Item {
                Layout.preferredWidth: 74 + 16
                Layout.fillHeight: true

                Rectangle {
                    visible: root.pending
                    anchors.centerIn: parent
                    width: 74
                    height: 96
                    radius: 6
                    color: Theme.surfaceContainerHighest

                    AppIcon {
                        anchors.centerIn: parent
                        name: "movie"
                        size: 22
                        color: Theme.withAlpha(Theme.onSurface, 0.25)
                    }
                }
                ReelmondePosterImage {
                    objectName: "importRowPoster"
                    visible: !root.pending
                    anchors.centerIn: parent
                    width: 74
                    height: 96
                    radius: 6
                    roundPicture: true
                    fillMode: Image.PreserveAspectFit
                    source: root.hasShownMatch ? root.matchThumbnailUrl : ""
                    memCacheWidth: root.decodeWidth
                    memCacheHeight: root.decodeHeight
                }
            }

            ColumnLayout {
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.topMargin: 10
                Layout.bottomMargin: 10
                spacing: 3

                AppLabel {
                    objectName: "importRowTitle"
                    Layout.fillWidth: true
                    text: root.showsMatchFacts && root.displayTitle !== "" ? root.displayTitle : root.title
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    font.pixelSize: 13
                    font.weight: Font.DemiBold
                    font.strikeout: root.removed
                    lineHeight: 1.2
                    color: root.pending || root.removed ? Theme.withAlpha(Theme.onSurface, 0.4) : Theme.onSurface
                }
                AppLabel {
                    objectName: "importRowYear"
                    visible: !root.showsMatchFacts
                    Layout.fillWidth: true
                    text: root.pending && root.year === "" ? "…" : root.year
                    font.pixelSize: 11
                    color: Theme.withAlpha(Theme.onSurface, root.pending ? 0.45 : 0.55)
                }
                AppLabel {
                    objectName: "importRowYearType"
                    readonly property string type: root.matchContentType.trim()

                    visible: root.showsMatchFacts && text !== ""
                    Layout.fillWidth: true
                    text: root.matchYear !== "" && type !== "" ? root.matchYear + " · " + type : root.matchYear + type
                    maximumLineCount: 1
                    elide: Text.ElideRight
                    font.pixelSize: 11
                    color: Theme.withAlpha(Theme.onSurface, 0.7)
                }
                AppLabel {
                    objectName: "importRowCountries"
                    visible: root.showsMatchFacts && text !== ""
                    Layout.fillWidth: true
                    text: root.matchCountries
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    font.pixelSize: 11
                    color: Theme.withAlpha(Theme.onSurface, 0.7)
                }
                AppLabel {
                    objectName: "importRowDirector"
                    visible: root.showsMatchFacts && text !== ""
                    Layout.fillWidth: true
                    text: root.matchDirector
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    font.pixelSize: 11
                    color: Theme.withAlpha(Theme.onSurface, 0.7)
                }
                Item {
                    Layout.fillHeight: true
                }
            }

            Item {
                Layout.preferredWidth: 40
                Layout.fillHeight: true
                Layout.leftMargin: 4
                Layout.rightMargin: 4

                AppSpinner {
                    visible: root.pending
                    anchors.centerIn: parent
                    width: 18
                    height: 18
                }
                AppIcon {
                    id: statusMark

                    objectName: "importRowStatusIcon"
                    visible: !root.pending
                    anchors.horizontalCenter: parent.horizontalCenter
                    anchors.top: parent.top
                    anchors.topMargin: 8
                    name: root.statusIcon
                    size: 20
                    color: root.accent

                    HoverHandler {
                        id: statusHover
                    }
                    ToolTip.visible: statusHover.hovered && root.statusTooltip !== ""
                    ToolTip.text: root.statusTooltip
                    ToolTip.delay: 500
                }
                Column {
                    visible: root.reviewStage && !root.pending
                    anchors.horizontalCenter: parent.horizontalCenter
                    anchors.bottom: parent.bottom
                    anchors.bottomMargin: 4
                    spacing: 0

                    AppIconAction {
                        objectName: "importRowRestore"
                        visible: root.removed
                        implicitWidth: 32
                        implicitHeight: 30
                        padding: 0
                        iconSize: 18
                        foregroundOverride: Theme.secondary
                        iconName: "restart"
                        tooltip: S.letterboxdRestore
                        onClicked: root.restoreRequested()
                    }
                    AppIconAction {
                        objectName: "importRowSearch"
                        visible: root.status !== ImportTypes.Found
                        implicitWidth: 32
                        implicitHeight: 30
                        padding: 0
                        iconSize: 18
                        foregroundOverride: Theme.secondary
                        iconName: "search"
                        tooltip: root.status === ImportTypes.Multiple ? S.letterboxdDropdownHint : S.letterboxdSearchManual
                        onClicked: root.searchRequested()
                    }
                    AppIconAction {
                        objectName: "importRowOmit"
                        visible: !root.removed
                        implicitWidth: 32
                        implicitHeight: 30
                        padding: 0
                        iconSize: 18
                        foregroundOverride: Theme.secondary
                        iconName: "remove_circle_outline"
                        tooltip: S.letterboxdRemoveRow
                        onClicked: root.omitRequested()
                    }
                }
            }
        }
    }
}
