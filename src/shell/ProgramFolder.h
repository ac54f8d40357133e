#pragma once

#include <QString>

// The program folder holds everything the program keeps on disk: ZOLC.ini,
// BD/ZOLT.FDB, the two logs and the working folders under "Arquivos".
//
// It is ZOLT_HOME when set; else the executable's folder when writable (a
// portable install); else the user's data folder, which receives a copy of the
// delivered database and configuration (from beside the executable, else from
// the installed data folder) on first use.
QString ProgramFolder(); // with a trailing "/"
// Forgets the resolved folder (tests change ZOLT_HOME between cases).
void ResetProgramFolder();
// Path of a file or folder inside the program folder ("BD/ZOLT.FDB").
QString ProgramPath(const QString& relative);

// The user's data folder (~/.local/share/ZOLT/ZOLT Eletrônica/), the same for
// the window program and zolt-cli.
QString UserDataFolder();
// The installed data folder of a program whose executables lie in
// executableFolder (/usr/lib/zolt -> /usr/share/zolt/), with a trailing "/".
QString InstalledDataFolder(const QString& executableFolder);
// The folder holding the delivered BD/ZOLT.FDB and ZOLC.ini: the executable's
// own folder (a portable install), else the installed data folder; empty when
// neither has the database.
QString DeliveredFolder(const QString& executableFolder);
// Gives a user's folder its own copy of the delivered database and
// configuration; files already there are kept as they are.
void SeedUserFolder(const QString& executableFolder, const QString& userFolder);

// Creates one folder when missing; the parent must exist (no recursion).
// Failures are silent: later writes into the folder report them.
void CreateFolder(const QString& path);
// The working folders, in the order they are created at start.
const QStringList& WorkingFolders();
void CreateWorkingFolders();
