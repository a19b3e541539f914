import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Reelmonde.Shell
import Reelmonde.Widgets

// Every component of the kit on one page, for screenshots in both themes and directions.
ApplicationWindow {
    id: root

    width: 1280
    height: 960
    visible: true
    title: "Gallery"
    color: Theme.surface
    LayoutMirroring.enabled: LanguageProvider.rightToLeft
    LayoutMirroring.childrenInherit: true
    Material.theme: Theme.dark ? Material.Dark : Material.Light
    Material.primary: Theme.primary
    Material.accent: Theme.secondary
    Material.background: Theme.surface
    Material.foreground: Theme.onSurface

    component Section: ColumnLayout {
        id: section

        property string heading
        default property alias body: holder.data

        spacing: 8
        Layout.fillWidth: true
        Layout.alignment: Qt.AlignTop

        AppLabel {
            text: section.heading
            font.pixelSize: 13
            font.weight: Font.DemiBold
            font.letterSpacing: 0.4
            color: Theme.secondary
        }

        ColumnLayout {
            id: holder

            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 10
        }
    }

    header: ToolBar {
        Material.background: Theme.primary
        Material.foreground: Theme.onPrimary

        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 16
            anchors.rightMargin: 8

            AppLabel {
                Layout.fillWidth: true
                text: LanguageProvider.rightToLeft ? "معرض المكونات" : "Reelmonde components"
                color: Theme.onPrimary
                font.pixelSize: 20
                elide: Text.ElideRight
            }

        }
    }

    ReelmondeTopLinearProgress {
        objectName: "topProgress"
        width: parent.width
        value: 0.62
        z: 2
    }

    RowLayout {
        anchors.fill: parent
        anchors.margins: 20
        anchors.topMargin: 16
        spacing: 28

        ColumnLayout {
            Layout.preferredWidth: (root.width - 96) / 3
            Layout.fillHeight: true
            Layout.alignment: Qt.AlignTop
            spacing: 22

            Section {
                heading: "Buttons"

                GridLayout {
                    objectName: "buttons"
                    Layout.fillWidth: true
                    columns: 3
                    columnSpacing: 8
                    rowSpacing: 8

                    AppButton { text: "Save changes" }
                    AppButton { text: "Cancel"; variant: "outlined" }
                    AppButton { text: "Learn more"; variant: "text" }
                    AppButton { text: "Delete"; destructive: true }
                    AppButton { text: "Disabled"; enabled: false }
                    AppButton { text: "Saving"; busy: true }
                    AppButton { text: "Share"; iconName: "share"; variant: "outlined" }
                }

                ReelmondeDialogCancelSaveRow {
                    Layout.fillWidth: true
                    cancelLabel: "No"
                    saveLabel: "Yes"
                }
            }

            Section {
                heading: "Fields"

                AppTextField {
                    objectName: "textField"
                    Layout.fillWidth: true
                    placeholderText: "Search films, series or members"
                }

                AppTextField {
                    Layout.fillWidth: true
                    text: "not-an-email"
                    errorText: "Invalid e-mail"
                }

                AppDropdownField {
                    objectName: "dropdown"
                    Layout.fillWidth: true
                    label: "Content type"
                    items: [{ value: "film", text: "Film" }, { value: "series", text: "Series" }]
                    value: "series"
                }

                RowLayout {
                    LanguageSelector {
                        objectName: "languageSelector"
                        Layout.preferredWidth: 220
                    }

                    Switch {
                        checked: true
                        Material.accent: Theme.secondary
                    }
                }
            }

            Section {
                heading: "Notes and reviews"

                ReelmondeNotesTextArea {
                    objectName: "notes"
                    Layout.fillWidth: true
                    Layout.preferredHeight: 76
                    maxLineCount: 5
                    text: "A quiet, patient film.\nThe last act stays with you."
                }

                ReviewComposerTextField {
                    objectName: "composer"
                    Layout.fillWidth: true
                    minLines: 3
                    maxLines: 5
                    spoilerLabel: LanguageProvider.rightToLeft ? "حرق" : "SPOILER"
                    text: LanguageProvider.rightToLeft ? "فيلم هادئ وصبور. [SPOILER]البطل ينجو في النهاية.[/SPOILER]"
                                                         : "A quiet, patient film. [SPOILER]The hero survives the flood.[/SPOILER] Worth a second watch."
                }
            }

            Section {
                heading: "Menus"

                RowLayout {
                    ReelmondeSortMenuButton {
                        objectName: "sortMenu"
                        tooltip: "Sort"
                        currentValue: "recent"
                        currentLabel: "Most recent"
                        values: ["recent", "rating"]
                    }

                    ReelmondeSortMenuButton {
                        compact: true
                        currentValue: "all"
                        currentLabel: "Everyone"
                        values: ["all", "following"]
                    }
                }

                RowSettingsAppAndVersion {
                    objectName: "settingsRow"
                    Layout.fillWidth: true
                    appVersion: "1.0.0"
                }
            }

            Item {
                Layout.fillHeight: true
            }
        }

        ColumnLayout {
            Layout.preferredWidth: (root.width - 96) / 3
            Layout.fillHeight: true
            Layout.alignment: Qt.AlignTop
            spacing: 22

            Section {
                heading: "Ratings and posters"

                RowLayout {
                    spacing: 12

                    ReelmondePosterImage {
                        objectName: "poster"
                        Layout.preferredWidth: 96
                        Layout.preferredHeight: 144
                        source: ""
                    }

                    ColumnLayout {
                        Layout.fillWidth: true

                        ReelmondeRatingBar10 {
                            objectName: "ratingBar"
                            Layout.fillWidth: true
                            value: 7.5
                        }

                        ReelmondeRatingBar10 {
                            Layout.fillWidth: true
                            inline: true
                            value: 3.26
                        }

                        ReelmondeLibraryPosterRatingStrip {
                            objectName: "ratingStrip"
                            Layout.fillWidth: true
                            average: 7.34
                            voteCount: 12
                            canEdit: true
                            canViewVotes: true
                        }
                    }
                }
            }

            Section {
                heading: "Ranks and badges"

                GridLayout {
                    objectName: "emblems"
                    columns: 4
                    columnSpacing: 6
                    rowSpacing: 6

                    Repeater {
                        model: ["novato", "aficionado", "profesional", "maestro", "leyenda", "titan"]

                        RankBadge {
                            required property string modelData

                            implicitWidth: 72
                            rankSlug: modelData
                        }
                    }

                    RankBadge { implicitWidth: 72; rankSlug: "unknown"; grayscale: true }
                }

                GridLayout {
                    columns: 5
                    columnSpacing: 6

                    Repeater {
                        model: ["bronce", "plata", "oro", "platino", "diamante"]

                        BadgeBadge {
                            required property string modelData
                            required property int index

                            implicitWidth: 64
                            metal: modelData
                            label: "Lv " + (index + 1)
                        }
                    }
                }
            }

            Section {
                heading: "Menu cards"
                Layout.fillHeight: true

                ReelmondeFillHeightMenuColumn {
                    objectName: "menuColumn"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    flexes: [1, 1, 2]

                    ReelmondeMenuActionCard {
                        iconName: "ticket"
                        title: "Tickets"
                        subtitle: "Buy, transfer and review your tickets"
                    }

                    ReelmondeMenuActionCard {
                        iconName: "people"
                        title: "Community"
                        subtitle: "Members, ranking and activity"
                    }

                    ReelmondeMenuActionCard {
                        iconName: "games"
                        title: "Games"
                        subtitle: "Spin the roulette once a day and win tickets"
                    }
                }
            }

            Item {
                Layout.fillHeight: true
            }
        }

        ColumnLayout {
            Layout.preferredWidth: (root.width - 96) / 3
            Layout.fillHeight: true
            Layout.alignment: Qt.AlignTop
            spacing: 22

            Section {
                heading: "Members"

                RowLayout {
                    spacing: 14

                    UserAvatar { objectName: "avatar"; name: "ana"; size: 56; online: true }
                    UserAvatar { name: ""; size: 56 }
                    UserAvatar { name: "Émile"; size: 40; online: true }
                    UserAvatar { name: "zoë"; size: 40; source: "file:///etc/passwd" }
                }

                ReelmondeSheetUserRow {
                    objectName: "userRow"
                    Layout.fillWidth: true
                    userId: 7
                    title: "Ana Belén"
                    avatarUrl: ""
                    subtitle: "Following since 2023"
                    trailingText: "8.5"
                    trailingBold: true
                }

                ReelmondeSheetUserRow {
                    Layout.fillWidth: true
                    userId: 0
                    title: "Deleted member"
                    avatarUrl: ""
                    subtitle: ""
                    trailingText: ""
                    trailingBold: false
                }

                ReelmondeSheetUserRow {
                    Layout.fillWidth: true
                    userId: 9
                    title: "  "
                    avatarUrl: ""
                    subtitle: "12 reviews"
                    trailingText: "3"
                    trailingBold: false
                }

                LoadFailurePanel {
                    objectName: "errorPanel"
                    Layout.fillWidth: true
                    message: "Could not connect to the server. Check your connection or try again later."
                }

                EmptyDataWidget {
                    objectName: "emptyData"
                    Layout.fillWidth: true
                    title: "No followers yet"
                    subtitle: "Members who follow you will appear here."
                }
            }

            Section {
                heading: "Toggle buttons"

                CustomToggleButtons {
                    objectName: "toggles"
                    Layout.fillWidth: true
                    iconName: "calendar"
                    title: "First day of the week"
                    labels: ["Monday", "Saturday", "Sunday"]
                    selected: [true, false, false]
                }
            }

            Item {
                Layout.fillHeight: true
            }
        }

    }

    OverlayHost {}
}
