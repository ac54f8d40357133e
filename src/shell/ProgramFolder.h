#pragma once

#include <QString>

// The program folder holds everything the program keeps on disk: ZOLC.ini,
// BD/ZOLT.FDB, the two logs and the working folders under "Arquivos".
//
// It is ZOLT_HOME when set; else the executable's folder when writable (a
// portable install); else the user's data folder, which receives a copy of the
// delivered database and configuration on first use.
QString ProgramFolder();  // with a trailing "/"
// Forgets the resolved folder (tests change ZOLT_HOME between cases).
void ResetProgramFolder();
// Path of a file or folder inside the program folder ("BD/ZOLT.FDB").
QString ProgramPath(const QString& relative);

// Creates one folder when missing; the parent must exist (no recursion).
// Failures are silent: later writes into the folder report them.
void CreateFolder(const QString& path);
// The working folders, in the order they are created at start.
const QStringList& WorkingFolders();
void CreateWorkingFolders();
