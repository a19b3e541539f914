import QtQuick
import Reelmonde.I18n
import Reelmonde.Shell
import Reelmonde.Widgets
import Reelmonde.Pages.Tickets

/// The games of the tickets menu: the roulette card over the quiz teaser. Given a height in a fill-height
/// column, the two share it equally and the teaser is compact; otherwise both take their own heights.
Item {
    id: root

    /// Stands in a fill-height menu column, which sets the height to share.
    property bool fillHeight: false
    /// The two cards share the height given.
    readonly property bool sharing: fillHeight && height > 0
    readonly property real gap: 8
    /// The cards it stacks: a fill-height column gives it room for both.
    readonly property int menuCardCount: 2

    // The roulette card's look follows its height in fill mode, so it gets its height before the flag and
    // leaves fill mode before it goes back to its own height.
    function placeRoulette() {
        if (sharing) {
            roulette.height = (height - gap) / 2;
            roulette.fillHeight = true;
        } else {
            roulette.fillHeight = false;
            roulette.height = Qt.binding(() => roulette.implicitHeight);
        }
    }

    objectName: "gamesMenuSection"
    implicitWidth: 360
    implicitHeight: roulette.implicitHeight + gap + quiz.implicitHeight
    onSharingChanged: placeRoulette()
    onHeightChanged: placeRoulette()
    Component.onCompleted: placeRoulette()

    ReelmondeMenuActionCard {
        id: roulette

        objectName: "gamesRouletteCard"
        width: root.width
        iconName: "casino"
        title: S.menuRoulette
        subtitle: S.gamesRouletteSubtitle
        onClicked: AppNavigation.openRoulette()
    }

    QuizHeroCard {
        id: quiz

        y: roulette.height + root.gap
        width: root.width
        height: root.sharing ? (root.height - root.gap) / 2 : implicitHeight
        compact: root.sharing
        // No quiz yet: a neutral note, and nothing opens.
        onTapped: UiKit.showCustomSnackBar(S.gamesComingSoon, undefined, root)
    }
}
