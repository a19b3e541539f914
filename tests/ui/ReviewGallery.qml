import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Reelmonde.Shell
import Reelmonde.Widgets

// Review tiles, spoiler blocks and card headers, for screenshots in both themes, two widths and both
// directions.
ApplicationWindow {
    id: root

    readonly property bool arabic: LanguageProvider.rightToLeft
    readonly property string longBody: arabic
        ? "<p>فيلم يأخذ وقته في بناء الشخصيات، والتصوير في المشاهد الليلية رائع حقًا. الموسيقى تبقى معك بعد النهاية.</p>"
          + "[spoiler]<p>في النهاية يكتشف البطل أن الرسائل كانت من أخته.</p>[spoiler]<p>وهي ما زالت على قيد الحياة.</p>[/spoiler][/spoiler]"
          + "<p>أنصح به لمن يحب السينما <b>الهادئة</b> و<i>الصادقة</i>.</p>"
        : "<p>A film that takes its time with its characters, and the night photography is <b>superb</b>. "
          + "The score stays with you long after the credits; see the <a href=\"https://example.org/score\">composer's notes</a>.</p>"
          + "[spoiler]<p>In the end the letters turn out to be from his sister.</p>[spoiler]<p>And she is still alive.</p>[/spoiler][/spoiler]"
          + "<ul><li>Slow, but never dull</li><li>Best seen on a big screen</li></ul>"
    readonly property string replyBody: arabic
        ? "<p>أتفق تمامًا، خصوصًا في ما يخص الموسيقى. المشهد الأخير في المحطة كان مؤثرًا جدًا بالنسبة لي.</p>"
        : "<p>Completely agree, especially about the score. The last scene at the station got me too — "
          + "<i>quietly devastating</i>.</p>"

    width: 1200
    height: column.implicitHeight + 40
    visible: true
    title: "Reviews"
    color: Theme.surface
    LayoutMirroring.enabled: root.arabic
    LayoutMirroring.childrenInherit: true
    Material.theme: Theme.dark ? Material.Dark : Material.Light
    Material.primary: Theme.primary
    Material.accent: Theme.secondary
    Material.background: Theme.surface
    Material.foreground: Theme.onSurface

    component ReviewCard: Rectangle {
        default property alias body: cardColumn.data

        Layout.fillWidth: true
        implicitHeight: cardColumn.implicitHeight + 8
        radius: LibraryReviewCardHeaders.cardRadius
        color: "transparent"
        border.width: LibraryReviewCardHeaders.cardBorderWidth
        border.color: LibraryReviewCardHeaders.cardBorderColor(Theme.dark, Theme.onSurface, Theme.outline)

        ColumnLayout {
            id: cardColumn

            width: parent.width
            spacing: 6
        }
    }

    ColumnLayout {
        id: column

        x: 20
        y: 20
        width: root.width - 40
        spacing: 20

        ReviewCard {
            objectName: "authorCard"

            LibraryReviewCardHeader {
                Layout.fillWidth: true
                roundBottom: false
                tappable: true
                leading: Component {
                    LibraryReviewCardHeaderAvatar {
                        authorName: root.arabic ? "ليلى" : "Ana Belén"
                    }
                }
                body: Component {
                    LibraryReviewUserHeaderBody {
                        name: root.arabic ? "ليلى" : "Ana Belén"
                        isAdmin: true
                        rating: 7.5
                    }
                }
            }

            LibraryReviewEntryTile {
                objectName: "rootTile"
                Layout.fillWidth: true
                Layout.leftMargin: 8
                Layout.rightMargin: 8
                showReplyActions: true
                hasReplyAction: true
                hasEditAction: true
                hasDeleteAction: true
                entry: ({ "id": 1, "user_id": 9, "parent_id": 0, "can_edit": true, "can_delete": true,
                          "author_name": "Ana", "content_html": root.longBody, "kind": "rewatch",
                          "date_gmt": "2024-03-05 14:07:00", "likes": 12, "dislikes": 1, "my_vote": 1,
                          "replies_total": 2 })
                footer: Component {
                    ColumnLayout {
                        spacing: 6

                        LibraryReviewEntryTile {
                            objectName: "replyTile"
                            Layout.fillWidth: true
                            isReply: true
                            entry: ({ "id": 2, "user_id": 11, "parent_id": 1, "author_name": root.arabic ? "كريم" : "Bruno Costa",
                                      "content_html": root.replyBody, "date_gmt": "2024-03-06 09:30:00",
                                      "likes": 3, "dislikes": 0, "my_vote": -1 })
                        }

                        LibraryReviewEntryTile {
                            objectName: "highlightedReplyTile"
                            Layout.fillWidth: true
                            isReply: true
                            highlighted: true
                            hasDeleteAction: true
                            entry: ({ "id": 3, "user_id": 7, "parent_id": 1, "can_delete": true,
                                      "author_name": root.arabic ? "أنا" : "Chen Wei",
                                      "content_html": root.replyBody, "date_gmt": "2024-03-07 18:45:00",
                                      "likes": 0, "dislikes": 0 })
                        }
                    }
                }
            }
        }

        ReviewCard {
            objectName: "ownCard"

            LibraryReviewCardHeader {
                Layout.fillWidth: true
                roundBottom: false
                leading: Component {
                    LibraryReviewCardHeaderAvatar {
                        authorName: "  "
                    }
                }
                body: Component {
                    LibraryReviewUserHeaderBody {
                        name: root.arabic ? "أنا" : "Chen Wei"
                        showRateButton: true
                    }
                }
            }

            LibraryReviewEntryTile {
                objectName: "openSpoilerTile"
                Layout.fillWidth: true
                Layout.leftMargin: 8
                Layout.rightMargin: 8
                highlighted: true
                showReplyActions: true
                entry: ({ "id": 4, "user_id": 7, "is_mine": true, "parent_id": 0, "author_name": "Chen",
                          "content_html": root.longBody, "date_gmt": "2024-02-11 21:10:00", "likes": 5,
                          "dislikes": 2, "replies_total": 0 })
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 20

            ReviewCard {
                objectName: "entryCardRated"
                Layout.preferredWidth: 1

                LibraryReviewCardHeader {
                    Layout.fillWidth: true
                    tappable: true
                    leading: Component {
                        LibraryReviewCardHeaderPoster {}
                    }
                    body: Component {
                        LibraryReviewEntryHeaderBody {
                            title: root.arabic ? "رسائل من الشمال" : "Letters from the North"
                            subtitle: "2019"
                            rating: 8
                        }
                    }
                }
            }

            ReviewCard {
                objectName: "entryCardUnrated"
                Layout.preferredWidth: 1

                LibraryReviewCardHeader {
                    Layout.fillWidth: true
                    leading: Component {
                        LibraryReviewCardHeaderPoster {}
                    }
                    body: Component {
                        LibraryReviewEntryHeaderBody {
                            title: root.arabic ? "المحطة الأخيرة" : "The Last Station, a very long title that needs two lines"
                            subtitle: "  "
                        }
                    }
                }
            }
        }
    }
}
