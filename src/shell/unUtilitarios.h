#pragma once

// The utilities every form and business object uses: messages, SQL literals,
// conversions, text checks, dates, lists and the error handler.
#include "shell/ConversionError.h"
#include "shell/Conversions.h"
#include "shell/Dates.h"
#include "shell/ErrorLog.h"
#include "shell/Lists.h"
#include "shell/Messages.h"
#include "shell/SqlLiterals.h"
#include "shell/TextChecks.h"
