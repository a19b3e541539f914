#pragma once

#include <QString>
#include <QVariantMap>

#include <optional>

/// What a file row's Play or Download button shows and allows: its label, the second line (the free label or
/// the ticket price), the tooltip, whether it is drawn fully opaque (the member may redeem) or dimmed, in the
/// free-action style (already paid for), and pressable.
struct LibraryEntryRedeemButtonState
{
    QString label;
    /// "Free", the price, or empty.
    QString secondLine;
    /// The second line is a price, shown after a ticket icon.
    bool ticketPrice = false;
    QString tooltip;
    /// The member may redeem: fully opaque; otherwise 60 %, and a press shows the refusal.
    bool allowed = false;
    /// Already paid for: the free-action style.
    bool free = false;
    bool enabled = false;
    bool busy = false;
    /// The text a press shows instead of redeeming.
    std::optional<QString> refusal;

    /// The state as QML reads it: {label, secondLine, ticketPrice, tooltip, allowed, free, enabled, busy}.
    QVariantMap toVariant() const;

    bool operator==(const LibraryEntryRedeemButtonState &other) const = default;
};
