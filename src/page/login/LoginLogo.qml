import QtQuick
import QtQuick.Layouts
import Reelmonde.I18n
import Reelmonde.Widgets

/// The logo of the sign-in pages, 160 px wide; the film icon and the product name when the picture
/// cannot be shown.
ReelmondeLogo {
    logoWidth: 160
    fallback: ColumnLayout {
        spacing: 8

        AppIcon {
            Layout.alignment: Qt.AlignHCenter
            name: "movie"
            size: 56
            color: Theme.secondary
        }
        AppLabel {
            Layout.alignment: Qt.AlignHCenter
            text: S.appName
            font.pixelSize: 24
            font.weight: Font.DemiBold
        }
    }
}
