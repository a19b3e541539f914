import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Reelmonde.I18n
import Reelmonde.Widgets
import Reelmonde.Pages.Import

/// The manual search of one import row, inside the kit's sheet: the title and year fields, searched at
/// once from the row, and the results in pages that load near the end of the list. A tapped result closes
/// the sheet with its entry. The sheet's options carry the row's `rowTitle` and `rowYear`.
Item {
    id: root

    /// The sheet showing this content (set by the sheet).
    property SheetRequest sheet: null
    /// The sheet's search.
    readonly property alias controller: search
    /// The result list (tests scroll it).
    readonly property alias resultList: results

    function chooseAt(index) {
        const entry = search.entryAt(index);
        if (entry && root.sheet)
            root.sheet.finish(entry);
    }

    // Leaving a field searches what it holds, unless the sheet is closing.
    function searchOnLeave(field) {
        if (!field.activeFocus && root.sheet && !root.sheet.done)
            search.applySearch();
    }

    objectName: "importSearchSheet"
    onSheetChanged: {
        if (root.sheet)
            search.start(String(root.sheet.options.rowTitle ?? ""), String(root.sheet.options.rowYear ?? ""));
    }

    ImportSearchSheetController {
        id: search
    }

    // A tap beside the fields takes the focus away from them.
    TapHandler {
        onTapped: root.forceActiveFocus()
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        ReelmondeTopLinearProgress {
            objectName: "importSearchProgress"
            Layout.fillWidth: true
            opacity: search.loading ? 1 : 0
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.topMargin: 12
            Layout.bottomMargin: 8
            spacing: 12

            AppTextField {
                id: queryField

                objectName: "importSearchQuery"
                Layout.fillWidth: true
                text: search.query
                placeholderText: S.librarySearchHint
                // The icons change sides right to left, so the text's room changes with them.
                leftPadding: LayoutMirroring.enabled ? (queryClear.visible ? 44 : 12) : 44
                rightPadding: LayoutMirroring.enabled ? 44 : (queryClear.visible ? 44 : 12)
                inputMethodHints: Qt.ImhNoPredictiveText
                focus: true
                Component.onCompleted: forceActiveFocus()
                onTextEdited: search.query = text
                onAccepted: search.applySearch()
                onActiveFocusChanged: root.searchOnLeave(queryField)

                AppIcon {
                    x: LayoutMirroring.enabled ? parent.width - width - 12 : 12
                    anchors.verticalCenter: parent.verticalCenter
                    name: "search"
                    size: 20
                    color: Theme.hintColor
                }
                AppIconAction {
                    id: queryClear

                    objectName: "importSearchQueryClear"
                    x: LayoutMirroring.enabled ? 4 : parent.width - width - 4
                    anchors.verticalCenter: parent.verticalCenter
                    visible: queryField.text !== ""
                    implicitWidth: 36
                    implicitHeight: 36
                    padding: 0
                    iconSize: 18
                    iconName: "close"
                    tooltip: S.buttonCancel
                    onClicked: search.clearQuery()
                }
            }
            AppTextField {
                id: yearField

                objectName: "importSearchYear"
                Layout.preferredWidth: 120
                text: search.year
                placeholderText: S.libraryFilterYearLabel
                maximumLength: 4
                leftPadding: LayoutMirroring.enabled && yearClear.visible ? 40 : 12
                rightPadding: !LayoutMirroring.enabled && yearClear.visible ? 40 : 12
                inputMethodHints: Qt.ImhDigitsOnly
                validator: RegularExpressionValidator {
                    regularExpression: /[0-9]{0,4}/
                }
                onTextEdited: search.year = text
                onAccepted: search.applySearch()
                onActiveFocusChanged: root.searchOnLeave(yearField)

                AppIconAction {
                    id: yearClear

                    objectName: "importSearchYearClear"
                    x: LayoutMirroring.enabled ? 2 : parent.width - width - 2
                    anchors.verticalCenter: parent.verticalCenter
                    visible: yearField.text !== ""
                    implicitWidth: 36
                    implicitHeight: 36
                    padding: 0
                    iconSize: 18
                    iconName: "close"
                    tooltip: S.buttonCancel
                    onClicked: search.clearYear()
                }
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            AppLabel {
                objectName: "importSearchPrompt"
                anchors.centerIn: parent
                width: Math.min(parent.width - 32, implicitWidth)
                visible: !search.searched && !search.loading
                text: S.letterboxdSearchPrompt
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                color: Theme.withAlpha(Theme.onSurface, 0.55)
            }
            AppLabel {
                objectName: "importSearchNoResults"
                anchors.centerIn: parent
                width: Math.min(parent.width - 32, implicitWidth)
                visible: search.searched && !search.loading && results.count === 0
                text: S.letterboxdSearchNoResults
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                color: Theme.withAlpha(Theme.onSurface, 0.55)
            }

            ListView {
                id: results

                objectName: "importSearchResults"
                anchors.fill: parent
                visible: count > 0
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                model: search.results
                onContentYChanged: search.scrolled(contentY - originY, Math.max(0, contentHeight - height))
                onContentHeightChanged: search.scrolled(contentY - originY, Math.max(0, contentHeight - height))
                ScrollBar.vertical: ScrollBar {}

                delegate: ItemDelegate {
                    id: result

                    required property int index
                    required property string title
                    required property string details
                    required property string thumbnailUrl

                    objectName: "importSearchResult"
                    width: ListView.view.width
                    height: 88
                    padding: 0
                    onClicked: root.chooseAt(result.index)

                    background: Rectangle {
                        color: result.hovered ? Theme.hoverColor : "transparent"

                        Rectangle {
                            anchors.left: parent.left
                            anchors.right: parent.right
                            anchors.bottom: parent.bottom
                            anchors.leftMargin: 16
                            anchors.rightMargin: 16
                            height: 1
                            color: Theme.cardBorderColor
                            visible: result.index < results.count - 1 || search.loadingMore
                        }
                    }

                    contentItem: RowLayout {
                        spacing: 12

                        ReelmondePosterImage {
                            Layout.leftMargin: 16
                            Layout.preferredWidth: 48
                            Layout.preferredHeight: 68
                            radius: 4
                            roundPicture: true
                            source: result.thumbnailUrl
                            memCacheWidth: Math.max(1, Math.min(4096, Math.round(48 * DisplayDensity.devicePixelRatio)))
                            memCacheHeight: Math.max(1, Math.min(4096, Math.round(68 * DisplayDensity.devicePixelRatio)))
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            Layout.rightMargin: 16
                            spacing: 2

                            AppLabel {
                                objectName: "importSearchResultTitle"
                                Layout.fillWidth: true
                                text: result.title
                                wrapMode: Text.Wrap
                                maximumLineCount: 2
                                elide: Text.ElideRight
                                font.pixelSize: 14
                                font.weight: Font.DemiBold
                            }
                            AppLabel {
                                Layout.fillWidth: true
                                visible: text !== ""
                                text: result.details
                                elide: Text.ElideRight
                                font.pixelSize: 12
                                color: Theme.withAlpha(Theme.onSurface, 0.6)
                            }
                        }
                    }
                }

                footer: Item {
                    width: ListView.view ? ListView.view.width : 0
                    height: search.loadingMore ? 56 : 8

                    AppSpinner {
                        objectName: "importSearchMoreSpinner"
                        anchors.centerIn: parent
                        visible: search.loadingMore
                        width: 24
                        height: 24
                    }
                }
            }
        }
    }
}
