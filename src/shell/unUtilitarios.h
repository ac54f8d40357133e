#pragma once

// The utilities every form and business object uses: messages, SQL literals,
// conversions, text checks, dates, lists, the error handler, check digits,
// the guide barcode, file identifiers and signed messages.
#include "shell/Barcode.h"
#include "shell/CheckDigits.h"
#include "shell/ConversionError.h"
#include "shell/Conversions.h"
#include "shell/Dates.h"
#include "shell/ErrorLog.h"
#include "shell/FileIdentifier.h"
#include "shell/Lists.h"
#include "shell/Messages.h"
#include "shell/SignedMessage.h"
#include "shell/SqlLiterals.h"
#include "shell/TextChecks.h"
