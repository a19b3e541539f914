/*
 * Derives the whole state of a file button in one pass from the member's situation, then hands it
 * to QML as a map. The refusal is settled before the tooltip because it takes precedence there.
 */
#include "page/entry/files/library_entry_file_action.h"

#include "generated/s.h"

using namespace Qt::StringLiterals;

LibraryEntryFileAction LibraryEntryFileAction::from(const Inputs &inputs)
{
    const S *texts = S::current();
    // An earlier redeem is enough by itself, even when a new one would not be allowed.
    const bool may = inputs.allowed || inputs.before;
    const QString price = inputs.price.trimmed();
    LibraryEntryFileAction action;
    action.busy = inputs.busy;
    // A running redeem outranks the resume word, which in turn needs both progress and a non-empty
    // text.
    if (inputs.busy)
        action.label = texts->redeemingLabel();
    else if (inputs.inProgress && !inputs.resumeWord.isEmpty())
        action.label = inputs.resumeWord;
    else
        action.label = inputs.word;
    if (inputs.before) {
        action.secondLine = texts->libraryContentFreeLabel();
    } else if (!price.isEmpty()) {
        action.secondLine = price;
        action.secondLineIsPrice = true;
    }
    // A refusal fades the button through opaque but does not disable it, so it can still be
    // pressed to show the reason.
    action.refusal = may ? QString() : texts->errorLibraryAporteNotEnoughTickets();
    if (!action.refusal.isEmpty())
        action.tooltip = action.refusal;
    else if (inputs.before)
        action.tooltip = inputs.beforeTooltip;
    else if (!price.isEmpty())
        action.tooltip = action.label + u" ("_s + price + u" tickets)"_s;
    else
        action.tooltip = action.label;
    action.opaque = may;
    action.freeStyle = inputs.before;
    action.enabled = !inputs.busy && !inputs.blocked;
    return action;
}

QVariantMap LibraryEntryFileAction::toMap() const
{
    return {{u"label"_s, label},
            {u"secondLine"_s, secondLine},
            {u"secondLineIsPrice"_s, secondLineIsPrice},
            {u"tooltip"_s, tooltip},
            {u"opaque"_s, opaque},
            {u"freeStyle"_s, freeStyle},
            {u"enabled"_s, enabled},
            {u"busy"_s, busy},
            {u"refusal"_s, refusal}};
}
