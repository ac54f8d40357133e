#pragma once

// Makes the program's character set UTF-8 when the environment gives another
// (a script or a service run under "C" or "POSIX"): the embedded engine reads
// the database's path in the locale's character set and would refuse a
// folder named with an accent, as the user's data folder is. The other
// categories of the user's locale stay as they are. Called first in main,
// before the engine or Qt read the locale.
void UseUtf8Locale();
