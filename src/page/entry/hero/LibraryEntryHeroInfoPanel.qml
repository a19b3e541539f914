import QtQuick
import QtQuick.Layouts
import Reelmonde.I18n
import Reelmonde.Widgets
import Reelmonde.Pages.Entry

/// The hero banner's info panel: on wide pages the stats row in a box of its own, then a box with the
/// external ids row, the other titles, the metadata block and the synopsis and tagline, or the detail's
/// load-error view with a retry.
ColumnLayout {
    id: root

    /// The stats row at the top (wide pages); none when null.
    property Component statsRow: null
    /// The sections of the main box, each left out when null.
    property Component externalIdsRow: null
    property Component otherTitlesSection: null
    property Component metadataBlock: null
    /// The detail failed: the error view stands in for synopsis and tagline.
    property bool detailFailed: false
    property string loadError
    /// The detail is on its way and none is there yet.
    property bool loadingWithoutDetail: false
    property string synopsis
    property string tagline

    /// The main box has something to show.
    readonly property bool hasContent: externalIdsRow !== null || otherTitlesSection !== null
                                       || metadataBlock !== null || detailFailed || loadingWithoutDetail
                                       || synopsis.trim() !== "" || tagline.trim() !== ""

    /// Retry was pressed on the load-error view.
    signal retryRequested

    spacing: 12
    visible: statsRow !== null || hasContent

    LibraryEntryHeroDarkBox {
        objectName: "heroWideStatsPanel"
        Layout.fillWidth: true
        visible: root.statsRow !== null

        Loader {
            Layout.fillWidth: true
            active: root.statsRow !== null
            sourceComponent: root.statsRow
        }
    }

    LibraryEntryHeroDarkBox {
        objectName: "heroInfoBox"
        Layout.fillWidth: true
        visible: root.hasContent
        padding: 18
        spacing: 12

        Loader {
            objectName: "heroExternalIdsRow"
            Layout.fillWidth: true
            active: root.externalIdsRow !== null
            visible: active
            sourceComponent: root.externalIdsRow
        }

        Loader {
            objectName: "heroOtherTitlesSection"
            Layout.fillWidth: true
            active: root.otherTitlesSection !== null
            visible: active
            sourceComponent: root.otherTitlesSection
        }

        Loader {
            objectName: "heroMetadataBlock"
            Layout.fillWidth: true
            active: root.metadataBlock !== null
            visible: active
            sourceComponent: root.metadataBlock
        }

        AppSpinner {
            objectName: "heroDetailSpinner"
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 24
            Layout.bottomMargin: 24
            Layout.preferredWidth: 32
            Layout.preferredHeight: 32
            visible: root.loadingWithoutDetail
        }

        ColumnLayout {
            objectName: "heroDetailError"
            Layout.fillWidth: true
            Layout.topMargin: 16
            Layout.bottomMargin: 16
            visible: root.detailFailed
            spacing: 20

            EmptyDataWidget {
                Layout.fillWidth: true
                iconName: "wifi_off"
                title: S.libraryEntryDetailLoadErrorTitle
                subtitle: root.loadError.trim()
                contentColor: Theme.heroBannerText
            }

            AppButton {
                objectName: "heroRetryButton"
                Layout.alignment: Qt.AlignHCenter
                variant: "outlined"
                iconName: "refresh"
                foregroundOverride: Theme.heroBannerText
                text: S.retryPublicProfile
                onClicked: root.retryRequested()
            }
        }

        LibraryEntryDetailRow {
            objectName: "heroSynopsis"
            Layout.fillWidth: true
            visible: !root.detailFailed && value.trim() !== ""
            label: S.libraryDetailSynopsis
            value: root.synopsis
            justify: true
            metadataLabelStyle: true
            valueColor: Theme.heroBannerText
            labelColor: Theme.heroBannerSecondaryText
        }

        LibraryEntryDetailRow {
            objectName: "heroTagline"
            Layout.fillWidth: true
            visible: !root.detailFailed && value.trim() !== ""
            label: S.libraryDetailTagline
            value: root.tagline
            metadataLabelStyle: true
            valueColor: Theme.heroBannerText
            labelColor: Theme.heroBannerSecondaryText
        }
    }
}
