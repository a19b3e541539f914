import QtQuick
import Reelmonde.Widgets

// The particles that gather into the progress track. The generator is seeded anew for every paint,
// so every frame shows the same 150 particles.
Canvas {
    id: root

    /// Particle progress, 0..1; nothing is drawn from 1 on.
    property real progress: 0
    property color particleColor: Theme.splashParticleColor

    function seededRandom(seed) {
        let state = seed >>> 0
        return function () {
            state = (state + 0x6D2B79F5) >>> 0
            let t = state
            t = Math.imul(t ^ (t >>> 15), t | 1)
            t ^= t + Math.imul(t ^ (t >>> 7), t | 61)
            return ((t ^ (t >>> 14)) >>> 0) / 4294967296
        }
    }

    onProgressChanged: requestPaint()
    onPaint: {
        const ctx = getContext("2d")
        ctx.reset()
        if (progress >= 1)
            return
        const random = seededRandom(42)
        const w = width
        const h = height
        const fade = 1 - Math.min(1, Math.max(0.1, progress))
        for (let i = 0; i < 150; ++i) {
            const r1 = random(), r2 = random(), r3 = random(), r4 = random(), r5 = random(), r6 = random()
            const sx = r1 * 1.5 * w - 0.25 * w
            const sy = r2 * 3 * h - h
            const x = sx + (r3 * w - sx) * progress
            const y = sy + (r4 * h - sy) * progress
            ctx.globalAlpha = fade * r6
            ctx.fillStyle = particleColor
            ctx.beginPath()
            ctx.arc(x, y, r5 * 0.8 + 0.6, 0, 2 * Math.PI)
            ctx.fill()
        }
    }
}
