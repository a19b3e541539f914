import QtQuick
import Reelmonde.Widgets

/// A member's rank emblem. A slug outside the ladder shows the first rank.
EmblemBadge {
    id: root

    /// Rank slug from the site (trimmed, lower-cased here).
    property string rankSlug
    /// Rank slugs from the first rank up.
    /// Ladder position of the slug (0..5).
    readonly property var ladder: ["novato", "aficionado", "profesional", "maestro", "leyenda", "titan"]
    readonly property int rankIndex: Math.max(0, ladder.indexOf(rankSlug.trim().toLowerCase()))
    /// Localized rank names, first rank first.
    property var rankNames: ["Novato", "Aficionado", "Profesional", "Maestro", "Leyenda", "Titán"]

    imageName: "rank_" + (rankIndex + 1)
    label: rankNames[rankIndex] || ""
}
