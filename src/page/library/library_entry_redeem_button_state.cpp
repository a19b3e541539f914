/*
 * Packs the button state into a map for QML; `refusal` is left out, so the page learns of it
 * through `allowed` and the tooltip.
 */
#include "page/library/library_entry_redeem_button_state.h"

using namespace Qt::StringLiterals;

QVariantMap LibraryEntryRedeemButtonState::toVariant() const
{
    return {{u"label"_s, label},
            {u"secondLine"_s, secondLine},
            {u"ticketPrice"_s, ticketPrice},
            {u"tooltip"_s, tooltip},
            {u"allowed"_s, allowed},
            {u"free"_s, free},
            {u"enabled"_s, enabled},
            {u"busy"_s, busy}};
}
