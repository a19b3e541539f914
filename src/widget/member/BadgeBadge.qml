import QtQuick
import Reelmonde.Widgets

/// A badge medal: the metal's picture with the given label.
EmblemBadge {
    id: root

    /// Metal slug: bronce, plata, oro, platino or diamante.
    property string metal: "bronce"

    /// Metals that have a picture.
    readonly property var metals: ["bronce", "plata", "oro", "platino", "diamante"]

    imageName: metals.indexOf(metal.trim().toLowerCase()) >= 0
               ? "insignia_" + metal.trim().toLowerCase() : ""
    marginXFactor: 0.18
    marginYFactor: 0.26
    fontFactor: 0.36
    letterSpacing: 0.3
}
