import QtQuick
import Reelmonde.Widgets

// The shadow folds over the cloth: one gradient across the half, drawn in 12-px bands every 25 px. A
// painter that the half's one canvas runs over the cloth, so both are drawn into one picture.
QtObject {
    function paint(ctx, width, height) {
        const shade = ctx.createLinearGradient(0, 0, width, 0)
        shade.addColorStop(0, Theme.withAlpha(Theme.shadowColor, 0.18))
        shade.addColorStop(0.4, Theme.withAlpha(Theme.shadowColor, 0))
        shade.addColorStop(0.6, Theme.withAlpha(Theme.shadowColor, 0.12))
        shade.addColorStop(1, Theme.withAlpha(Theme.shadowColor, 0))
        ctx.fillStyle = shade
        for (let x = 0; x < width; x += 25)
            ctx.fillRect(x, 0, 12, height)
    }
}
