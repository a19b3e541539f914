import QtQuick
import QtQuick.Layouts
import Reelmonde.I18n
import Reelmonde.Widgets
import Reelmonde.Pages.Tickets

/// The quiz teaser: a raised card in a gradient from the primary colour into violet. Compact, it fills the
/// height given with one line (picture, question and name, chevron); tall, it is 42 % of its width high
/// (220 to 320) with the picture over a darkened footer. The quiz icon stands in for a missing picture.
Item {
    id: root

    /// Fill the height given and show the one-line content.
    property bool compact: false
    /// The kit picture shown (the quiz drawing).
    property string picture: TicketsMenuLayout.quizPicture()
    /// Height of the tall form's picture.
    readonly property real pictureHeight: TicketsMenuLayout.quizPictureHeight(height)
    readonly property real cornerRadius: 20

    /// The card was tapped (anywhere on it).
    signal tapped

    objectName: "quizHeroCard"
    implicitWidth: 360
    implicitHeight: TicketsMenuLayout.quizCardHeight(width)
    Accessible.role: Accessible.Button
    Accessible.name: S.gamesQuizTitle

    // The raised look: a soft shadow under the card.
    Rectangle {
        anchors.fill: parent
        anchors.topMargin: 3
        anchors.leftMargin: 1
        anchors.rightMargin: -1
        anchors.bottomMargin: -3
        radius: root.cornerRadius
        color: Theme.withAlpha(Theme.shadowColor, Theme.dark ? 0.45 : 0.22)
    }

    Canvas {
        id: ground

        readonly property color from: Theme.primary
        readonly property color to: Theme.quizHeroVioletColor
        readonly property color circle: Theme.withAlpha(Theme.onDarkColor, 0.08)
        readonly property color band: Theme.withAlpha(Theme.shadowColor, 0.32)
        readonly property real bandHeight: root.compact ? 0 : footer.height

        anchors.fill: parent
        onFromChanged: requestPaint()
        onToChanged: requestPaint()
        onBandHeightChanged: requestPaint()
        onWidthChanged: requestPaint()
        onHeightChanged: requestPaint()
        onPaint: {
            const ctx = getContext("2d");
            const w = width, h = height, r = Math.min(root.cornerRadius, w / 2, h / 2);
            ctx.reset();
            ctx.beginPath();
            ctx.moveTo(r, 0);
            ctx.arcTo(w, 0, w, h, r);
            ctx.arcTo(w, h, 0, h, r);
            ctx.arcTo(0, h, 0, 0, r);
            ctx.arcTo(0, 0, w, 0, r);
            ctx.closePath();
            ctx.clip();
            const gradient = ctx.createLinearGradient(0, 0, w, h);
            gradient.addColorStop(0, from);
            gradient.addColorStop(1, to);
            ctx.fillStyle = gradient;
            ctx.fillRect(0, 0, w, h);
            const d = Math.min(w, h) * 0.9;
            ctx.fillStyle = circle;
            ctx.beginPath();
            ctx.arc(w - d * 0.18, d * 0.18, d / 2, 0, 2 * Math.PI);
            ctx.fill();
            if (bandHeight > 0) {
                ctx.fillStyle = band;
                ctx.fillRect(0, h - bandHeight, w, bandHeight);
            }
        }
    }

    Rectangle {
        anchors.fill: parent
        radius: root.cornerRadius
        color: Theme.onDarkColor
        opacity: tap.pressed ? 0.16 : hover.hovered ? 0.07 : 0
    }

    // The compact form: one line.
    RowLayout {
        objectName: "quizHeroCompact"
        visible: root.compact
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 12
        anchors.topMargin: 8
        anchors.bottomMargin: 8
        spacing: 14

        Item {
            Layout.preferredWidth: 70
            Layout.preferredHeight: 70
            Layout.maximumHeight: parent.height

            Image {
                id: compactPicture

                objectName: "quizHeroPicture"
                anchors.fill: parent
                visible: status !== Image.Error
                fillMode: Image.PreserveAspectFit
                sourceSize.width: 140
                source: root.compact && root.picture !== "" ? "image://reelmonde/" + root.picture : ""
            }
            AppIcon {
                objectName: "quizHeroIcon"
                anchors.centerIn: parent
                visible: compactPicture.status === Image.Error || root.picture === ""
                name: "quiz"
                size: 70
                color: Theme.onDarkColor
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            // Laid out at its natural width and shrunk as a whole when it does not fit the room left.
            ColumnLayout {
                id: compactTexts

                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                spacing: 2
                scale: Math.min(1, parent.width / Math.max(1, implicitWidth), parent.height / Math.max(1, implicitHeight))
                transformOrigin: LayoutMirroring.enabled ? Item.Right : Item.Left

                AppLabel {
                    objectName: "quizHeroHeadline"
                    text: S.gamesQuizSubtitle
                    color: Theme.onDarkColor
                    font.pixelSize: 20
                    font.weight: Font.ExtraBold
                    maximumLineCount: 1
                    elide: Text.ElideRight
                }
                AppLabel {
                    objectName: "quizHeroName"
                    text: S.gamesQuizTitle
                    color: Theme.withAlpha(Theme.onDarkColor, 0.85)
                    font.pixelSize: 14
                    maximumLineCount: 2
                    elide: Text.ElideRight
                }
            }
        }

        AppIcon {
            name: "chevron_right"
            color: Theme.onDarkColor
        }
    }

    // The tall form: the picture over the footer band.
    Item {
        objectName: "quizHeroTall"
        visible: !root.compact
        anchors.fill: parent

        Item {
            anchors.top: parent.top
            anchors.bottom: footer.top
            width: parent.width

            Image {
                id: tallPicture

                objectName: "quizHeroPicture"
                anchors.centerIn: parent
                width: parent.width
                height: root.pictureHeight
                visible: status !== Image.Error
                fillMode: Image.PreserveAspectFit
                sourceSize.height: Math.ceil(root.pictureHeight * 2)
                source: !root.compact && root.picture !== "" ? "image://reelmonde/" + root.picture : ""
            }
            AppIcon {
                objectName: "quizHeroIcon"
                anchors.centerIn: parent
                visible: tallPicture.status === Image.Error || root.picture === ""
                name: "quiz"
                size: 0.7 * root.pictureHeight
                color: Theme.onDarkColor
            }
        }

        Item {
            id: footer

            anchors.bottom: parent.bottom
            width: parent.width
            height: footerTexts.implicitHeight + 24

            ColumnLayout {
                id: footerTexts

                x: 16
                y: 12
                width: parent.width - 32
                spacing: 2

                AppLabel {
                    objectName: "quizHeroHeadline"
                    Layout.fillWidth: true
                    text: S.gamesQuizSubtitle
                    color: Theme.onDarkColor
                    font.pixelSize: 20
                    font.weight: Font.ExtraBold
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                }
                AppLabel {
                    objectName: "quizHeroName"
                    Layout.fillWidth: true
                    text: S.gamesQuizTitle
                    color: Theme.withAlpha(Theme.onDarkColor, 0.85)
                    font.pixelSize: 14
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
            }
        }
    }

    HoverHandler {
        id: hover

        cursorShape: Qt.PointingHandCursor
    }
    TapHandler {
        id: tap

        onTapped: root.tapped()
    }
}
