#pragma once

#include <QString>
#include <QVariantMap>

/// How a file row's Play or Download button reads and behaves: its label, the small second line ("Free",
/// or the ticket price), its tooltip, whether it is drawn fully opaque, in the free-action style (the member
/// already paid for the file) and enabled, and the refusal a press shows instead of redeeming.
struct LibraryEntryFileAction
{
    /// What the member's situation is for one action of one file.
    struct Inputs
    {
        /// The action's word: "Play" or "Download".
        QString word;
        /// The word while a resume point of the file is unfinished ("Continue"); empty when none applies.
        QString resumeWord;
        bool busy = false;
        bool inProgress = false;
        /// The member redeemed the file this way before: it costs nothing now.
        bool before = false;
        bool allowed = false;
        /// The site's ticket price; empty when it sent none.
        QString price;
        /// Text shown in the tooltip when redeemed before.
        QString beforeTooltip;
        /// Besides a running redeem, what else keeps the button disabled.
        bool blocked = false;
    };

    QString label;
    /// "Free", the price (with a ticket icon), or empty.
    QString secondLine;
    bool secondLineIsPrice = false;
    QString tooltip;
    bool opaque = true;
    bool freeStyle = false;
    bool enabled = true;
    bool busy = false;
    /// The error a press shows instead of a redeem; empty when the member may.
    QString refusal;

    static LibraryEntryFileAction from(const Inputs &inputs);
    /// The keys: label, secondLine, secondLineIsPrice, tooltip, opaque, freeStyle, enabled, busy, refusal.
    QVariantMap toMap() const;

    bool operator==(const LibraryEntryFileAction &) const = default;
};
