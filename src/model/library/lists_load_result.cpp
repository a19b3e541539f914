/*
 * Wraps the optional failure details of a list read in QVariants for the class's property readers.
 */
#include "model/library/lists_load_result.h"

#include "model/optional_value.h"

QVariant ListsLoadResult::errorMessageValue() const
{
    return optionalToVariant(errorMessage);
}
QVariant ListsLoadResult::codeValue() const
{
    return optionalToVariant(code);
}
QVariant ListsLoadResult::statusCodeValue() const
{
    return optionalToVariant(statusCode);
}
