/*
 * Holds the single program-wide conversion error slot, created on first use.
 */
#include "shell/ConversionError.h"

TConversionError& ConversionError()
{
    static TConversionError slot;
    return slot;
}
