/*
 * Hands the optional error message to the property system as a QVariant.
 */
#include "model/library/toggle_result.h"

#include "model/optional_value.h"

QVariant ToggleResult::errorMessageValue() const
{
    return optionalToVariant(errorMessage);
}
