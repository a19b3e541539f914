import QtQuick
import Reelmonde.Widgets

// The pleated cloth of one curtain half: 35-px pleats, each lit across and shaded down. A painter that the
// half's one canvas runs, beneath the folds, so both are drawn into one picture.
QtObject {
    id: root

    property color curtainColor: Theme.splashCurtainColor

    function mix(a, b, t) {
        return Qt.rgba(a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1)
    }

    function paint(ctx, width, height) {
        const c = curtainColor
        const black = Theme.shadowColor
        const white = Theme.onDarkColor
        const pleats = Math.ceil(width / 35)
        for (let i = 0; i < pleats; ++i) {
            const x = 35 * i
            const across = ctx.createLinearGradient(x, 0, x + 35, 0)
            across.addColorStop(0, mix(black, c, 0.12))
            across.addColorStop(0.3, c)
            across.addColorStop(0.5, mix(c, white, 0.18))
            across.addColorStop(0.8, c)
            across.addColorStop(1, mix(black, c, 0.18))
            ctx.fillStyle = across
            ctx.fillRect(x, 0, 35, height)
            const down = ctx.createLinearGradient(0, 0, 0, height)
            down.addColorStop(0, Theme.withAlpha(Theme.onDarkColor, 0.08))
            down.addColorStop(0.5, Theme.withAlpha(Theme.shadowColor, 0))
            down.addColorStop(1, Theme.withAlpha(Theme.shadowColor, 0.22))
            ctx.fillStyle = down
            ctx.fillRect(x, 0, 35, height)
        }
    }
}
