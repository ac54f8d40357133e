#pragma once

#include <QString>

class TDBUtils;
struct ZolcConfig;

// Points the access object at the register the configuration names: the
// database server of "SERVIDOR=" (several seats on one register), or the
// program folder's own "BD/ZOLT.FDB" through the embedded engine. Raises
// Exception when SERVIDOR is not of the form host[/port]:database.
void ApplyDatabaseTarget(TDBUtils& db, const ZolcConfig& config);

// True when the text names a database on a server: host[/port]:database.
bool ValidServerDatabase(const QString& text);
