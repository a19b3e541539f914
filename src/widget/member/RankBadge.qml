import QtQuick
import Reelmonde.I18n
import Reelmonde.Widgets

/// A member's rank emblem. A slug outside the ladder shows the first rank.
EmblemBadge {
    id: root

    /// Rank slug from the site (trimmed and lower-cased by the ladder).
    property string rankSlug
    /// Ladder position of the slug (0..5).
    readonly property int rankIndex: Math.max(0, RankLadder.position(rankSlug))

    imageName: "rank_" + (rankIndex + 1)
    label: RankLadder.badgeName(rankSlug, S.localeName)
}
