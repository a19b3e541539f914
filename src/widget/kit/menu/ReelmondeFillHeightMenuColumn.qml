import QtQuick
import QtQuick.Controls
import Reelmonde.Widgets

/// A column of menu cards, at most 520 px wide and centred: when the height gives every card at least
/// 88 px by its flex, the cards share it by their flexes; otherwise the column scrolls at the cards' own
/// heights. An entry that stacks several cards (a `menuCardCount` property) needs room for each of them.
Item {
    id: root

    /// The cards (ReelmondeMenuActionCard items).
    default property list<Item> cards
    /// One flex per card; missing entries count as 1.
    property var flexes: []
    /// Space between cards.
    property real gap: 8
    /// Largest width.
    property real maxWidth: 520
    /// Smallest card height in fill mode.
    property real minCardHeight: 88
    /// Height needed for fill mode: the share of every entry, by its flex, holds its cards at the smallest
    /// height (a flex-1 card is never squeezed below it beside a flex-2 one).
    readonly property real neededHeight: {
        let total = 0;
        for (let i = 0; i < cards.length; ++i)
            total += flexOf(i);
        let share = 0;
        for (let j = 0; j < cards.length; ++j)
            share = Math.max(share, minHeightOf(cards[j]) * total / flexOf(j));
        return share + Math.max(0, cards.length - 1) * gap;
    }
    /// Cards share the height.
    readonly property bool filling: height > 0 && cards.length > 0 && height >= neededHeight
    readonly property real columnWidth: Math.min(width, maxWidth)

    function flexOf(i) {
        const f = flexes && i < flexes.length ? flexes[i] : 1;
        return f > 0 ? f : 1;
    }

    // The smallest height of an entry: its stacked cards at the smallest card height with gaps between.
    function minHeightOf(card) {
        const count = card && card.menuCardCount > 0 ? card.menuCardCount : 1;
        return count * minCardHeight + (count - 1) * gap;
    }

    function layoutCards() {
        let total = 0;
        for (let i = 0; i < cards.length; ++i)
            total += flexOf(i);
        const share = root.height - Math.max(0, cards.length - 1) * gap;
        let y = 0;
        for (let j = 0; j < cards.length; ++j) {
            const card = cards[j];
            card.parent = column;
            card.x = 0;
            card.width = root.columnWidth;
            card.y = y;
            if (root.filling) {
                // The height first: a card whose look follows its height in fill mode must not read
                // its own implicit height meanwhile.
                card.height = share * flexOf(j) / total;
                card.fillHeight = true;
            } else {
                card.fillHeight = false;
                card.height = card.implicitHeight;
            }
            y += card.height + gap;
        }
        column.height = Math.max(0, y - gap);
    }

    onWidthChanged: layoutCards()
    onHeightChanged: layoutCards()
    onCardsChanged: layoutCards()
    onFlexesChanged: layoutCards()
    Component.onCompleted: layoutCards()

    Flickable {
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.height
        interactive: !root.filling
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        ScrollBar.vertical: ScrollBar {}

        Item {
            id: column

            x: (root.width - root.columnWidth) / 2
            width: root.columnWidth
        }
    }
}
