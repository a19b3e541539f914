import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Reelmonde.I18n
import Reelmonde.Widgets

ApplicationWindow {
    id: root

    width: 1200
    height: 800
    minimumWidth: 360
    minimumHeight: 480
    visible: true
    title: S.appName
    color: Theme.surface
    LayoutMirroring.enabled: InterfaceLanguages.rightToLeft
    LayoutMirroring.childrenInherit: true
    Material.theme: Theme.dark ? Material.Dark : Material.Light
    Material.primary: Theme.primary
    Material.accent: Theme.secondary
    Material.background: Theme.surface
    Material.foreground: Theme.onSurface

    OverlayHost {}
}
