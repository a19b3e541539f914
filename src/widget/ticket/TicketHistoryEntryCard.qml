import QtQuick
import QtQuick.Layouts
import Reelmonde.I18n
import Reelmonde.Widgets

/// One ledger row as a card: who moved tickets and when, the amount, the kind of movement and, at the end,
/// the lines of detail the row carries (entry, vote, rating, badge, transfer). Names and entries are links.
ReelmondeElevatedCard {
    id: root

    required property int index
    required property string memberLine
    required property int memberUserId
    required property bool memberTappable
    required property string avatarUrl
    required property string timeText
    required property string amountText
    required property bool amountNegative
    required property string activityLabel
    required property string primaryDetail
    required property string entryStyledText
    required property bool entryHasTitle
    required property string voterLine
    required property int voterUserId
    required property string ratingText
    required property string badgeLine
    required property string transferLine
    required property int transferUserId

    /// The entry of this card was tapped.
    signal entryTapped(int row)
    /// A member's name was tapped.
    signal memberTapped(int userId)

    function escaped(text) {
        return text.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;").replace(/"/g, "&quot;");
    }

    function detailMarkup() {
        const entry = "<a href=\"entry\">" + root.entryStyledText + "</a>";
        const voter = "<a href=\"voter\">" + root.escaped(root.voterLine) + "</a>";
        const arrow = " \u2192 ";
        switch (root.primaryDetail) {
        case "voteWithEntry":
            return voter + arrow + entry;
        case "voterOnly":
            return voter;
        case "rating":
            return entry + arrow + "<b><font color=\"" + Theme.tertiary + "\">" + root.escaped(root.ratingText) + "</font></b>";
        case "entry":
            return entry;
        }
        return "";
    }

    implicitHeight: column.implicitHeight + 24

    // A tappable text in the link colour; site texts stay plain unless `styled` (already escaped).
    component LinkText: AppLabel {
        id: link

        property bool styled: false

        signal tapped

        textFormat: link.styled ? Text.StyledText : Text.PlainText
        color: Theme.tertiary
        wrapMode: Text.Wrap
        elide: Text.ElideRight
        horizontalAlignment: Text.AlignRight

        HoverHandler {
            cursorShape: Qt.PointingHandCursor
        }
        TapHandler {
            onTapped: link.tapped()
        }
    }

    component DetailText: AppLabel {
        wrapMode: Text.Wrap
        elide: Text.ElideRight
        maximumLineCount: 3
        horizontalAlignment: Text.AlignRight
        color: Theme.onSurfaceVariant
    }

    ColumnLayout {
        id: column

        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 12
        spacing: 10

        RowLayout {
            Layout.fillWidth: true
            spacing: 10

            Item {
                objectName: "ticketHistoryMember"
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignTop
                implicitHeight: memberRow.implicitHeight

                RowLayout {
                    id: memberRow

                    anchors.left: parent.left
                    anchors.right: parent.right
                    spacing: 10

                    UserAvatar {
                        Layout.alignment: Qt.AlignTop
                        source: root.avatarUrl
                        name: root.memberLine
                        size: 40
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2

                        AppLabel {
                            objectName: "ticketHistoryMemberLine"
                            Layout.fillWidth: true
                            text: root.memberLine
                            font.weight: Font.Bold
                            color: root.memberTappable ? Theme.tertiary : Theme.onSurface
                            wrapMode: Text.Wrap
                            maximumLineCount: 3
                            elide: Text.ElideRight
                        }
                        AppLabel {
                            Layout.fillWidth: true
                            text: root.timeText
                            font.pixelSize: 12
                            color: Theme.hintColor
                            wrapMode: Text.Wrap
                            maximumLineCount: 2
                            elide: Text.ElideRight
                        }
                    }
                }
                HoverHandler {
                    enabled: root.memberTappable
                    cursorShape: Qt.PointingHandCursor
                }
                TapHandler {
                    enabled: root.memberTappable
                    onTapped: root.memberTapped(root.memberUserId)
                }
            }

            RowLayout {
                Layout.alignment: Qt.AlignTop
                spacing: 0

                AppLabel {
                    text: S.ticketHistoryCreds + ": "
                    font.weight: Font.Bold
                    color: Theme.onSurfaceVariant
                }
                AppLabel {
                    objectName: "ticketHistoryAmount"
                    text: root.amountText
                    font.weight: Font.Bold
                    color: root.amountNegative ? Theme.error : Theme.onlineColor
                }
            }
        }

        // The kind and the details share the width half and half, but a kind shorter than its half leaves
        // the rest to the details, so a detail line ("Heat & Dust → 7.3") stands on one line when it can.
        RowLayout {
            Layout.fillWidth: true
            spacing: 12

            TextMetrics {
                id: activityMetrics

                font: activity.font
                text: root.activityLabel
            }

            AppLabel {
                id: activity

                objectName: "ticketHistoryActivity"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                Layout.maximumWidth: Math.ceil(activityMetrics.advanceWidth) + 1
                Layout.alignment: Qt.AlignTop
                text: root.activityLabel
                font.weight: Font.Bold
                wrapMode: Text.Wrap
                maximumLineCount: 4
                elide: Text.ElideRight
            }

            ColumnLayout {
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                Layout.alignment: Qt.AlignTop
                spacing: 4

                // The first detail line as one styled text, so its parts wrap together at the end: the vote
                // with its entry ("from voter → entry"), the voter alone, the entry with its rating, or the
                // entry alone. Site texts are escaped before they join the mark-up.
                RowLayout {
                    Layout.fillWidth: true
                    visible: root.primaryDetail !== ""
                    spacing: 4

                    Item {
                        Layout.fillWidth: true
                    }
                    AppIcon {
                        Layout.alignment: Qt.AlignTop
                        Layout.topMargin: 2
                        visible: root.primaryDetail === "entry" && !root.entryHasTitle
                        name: "link"
                        size: 16
                        color: Theme.tertiary
                    }
                    AppLabel {
                        objectName: "ticketHistoryDetail"
                        // As wide as its text up to the half's width, so it stands at the end; rounded up, as
                        // the layout gives whole pixels and a fraction less would wrap the last word.
                        Layout.fillWidth: true
                        Layout.maximumWidth: Math.ceil(implicitWidth)
                        textFormat: Text.StyledText
                        horizontalAlignment: Text.AlignRight
                        wrapMode: Text.Wrap
                        maximumLineCount: root.primaryDetail === "entry" && !root.entryHasTitle ? 2 : 3
                        elide: Text.ElideRight
                        linkColor: Theme.tertiary
                        color: Theme.onSurfaceVariant
                        text: root.detailMarkup()

                        HoverHandler {
                            cursorShape: parent.hoveredLink !== "" || root.primaryDetail !== "voteWithEntry" ? Qt.PointingHandCursor : Qt.ArrowCursor
                        }
                        // A line of one link reacts anywhere on it; the vote with its entry by the part tapped.
                        TapHandler {
                            onTapped: eventPoint => {
                                let link = parent.linkAt(eventPoint.position.x, eventPoint.position.y);
                                if (link === "" && root.primaryDetail !== "voteWithEntry")
                                    link = root.primaryDetail === "voterOnly" ? "voter" : "entry";
                                if (link === "entry")
                                    root.entryTapped(root.index);
                                else if (link === "voter")
                                    root.memberTapped(root.voterUserId);
                            }
                        }
                    }
                }

                DetailText {
                    objectName: "ticketHistoryBadge"
                    Layout.fillWidth: true
                    visible: root.badgeLine !== ""
                    text: root.badgeLine
                }

                LinkText {
                    objectName: "ticketHistoryTransferLink"
                    Layout.fillWidth: true
                    visible: root.transferLine !== "" && root.transferUserId >= 1
                    text: root.transferLine
                    maximumLineCount: 3
                    onTapped: root.memberTapped(root.transferUserId)
                }
                DetailText {
                    objectName: "ticketHistoryTransfer"
                    Layout.fillWidth: true
                    visible: root.transferLine !== "" && root.transferUserId < 1
                    text: root.transferLine
                }
            }
        }
    }
}
