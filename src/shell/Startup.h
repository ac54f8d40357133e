#pragma once

class TDBUtils;

// The part of the program's start that needs no window: formats, database,
// configuration and working folders. The entry point (with its windows) runs
// these in order and decides which window to show.
namespace startup {

// Decimal ",", thousands ".", dates "dd/mm/yyyy", times "hh:mm" for the
// whole process.
void SetProcessFormats();

// Creates the program-wide database-access object, reads "ZOLC.ini",
// connects to "BD/ZOLT.FDB", loads the pro-rata edital date and the open
// movement's payment date and applies the configuration. Returns false after
// telling the user (missing ZOLC.ini) or after the application-wide error
// handler has logged and shown the failure.
bool OpenDatabase();

// True when at least one employer (or responsible party) row exists.
bool RegisterHasEmployer();

// The exit command: disconnects and frees the program-wide access object.
void CloseDatabase();

}  // namespace startup
