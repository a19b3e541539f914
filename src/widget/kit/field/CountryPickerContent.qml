import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Reelmonde.I18n
import Reelmonde.Widgets

/// The searchable country list of the country chooser: localized names with flags, favourites first.
ColumnLayout {
    id: root

    /// The country list (a CountryListModel built with the request).
    property var countries
    /// Height of the list box.
    property real listHeight: 400
    /// Search hint.
    property string searchHint: S.textfieldUserCountryLabel

    /// A country was chosen: {code, name, flag}.
    signal chosen(var country)

    spacing: 8

    AppTextField {
        id: search

        objectName: "countrySearch"
        Layout.fillWidth: true
        Layout.margins: 12
        Layout.bottomMargin: 0
        placeholderText: root.searchHint
        onTextChanged: root.countries.filter = text
    }

    Binding {
        target: root.countries
        property: "language"
        value: S.localeName
    }

    ListView {
        id: list

        objectName: "countryList"
        Layout.fillWidth: true
        Layout.preferredHeight: root.listHeight - search.height - 20
        clip: true
        // Rows are made as they come into view, none ahead: a row made ahead in the background when the
        // search filters the list away is cancelled after the reset ("DelegateModel::cancel: index out range").
        cacheBuffer: 0
        model: root.countries
        ScrollBar.vertical: ScrollBar {}

        delegate: ItemDelegate {
            id: row

            required property int index
            required property string name
            required property string flag
            required property bool favourite

            width: ListView.view.width
            height: 48
            leftPadding: 16
            rightPadding: 16
            onClicked: root.chosen(root.countries.get(index))

            contentItem: RowLayout {
                spacing: 12

                AppLabel {
                    text: row.flag
                    font.pixelSize: 20
                }

                AppLabel {
                    Layout.fillWidth: true
                    text: row.name
                    font.pixelSize: 16
                    elide: Text.ElideRight
                }

                AppIcon {
                    visible: row.favourite
                    name: "check"
                    size: 18
                    color: Theme.secondary
                }
            }
        }

        TapHandler {
            onTapped: list.forceActiveFocus()
        }
    }
}
