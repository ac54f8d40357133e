#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// Settings of "ZOLC.ini". The file is not a sectioned initialisation file:
// every line is tested on its own for each key (a line belongs to a key when
// the key occurs anywhere in it, case-sensitive); its value is everything after
// the first "=" (the whole line when there is none), untrimmed, compared in
// upper case. Only "S" switches a setting on, and nothing switches it off.
struct ZolcConfig {
    bool logSql = false;
    QString gravaArquivo = QStringLiteral("N");
    // "SERVIDOR=host[/port]:database" puts the register on a database server
    // shared by several seats, attached as "USUARIO=" with "SENHA=". These
    // lines start with their key; their values are trimmed. Without SERVIDOR
    // the program folder's own database is opened, as always.
    QString servidor;
    QString usuario;
    QString senha;

    static ZolcConfig FromLines(const QStringList& lines);
};

// The lines of a configuration file as read from disk (Windows-1252; lines end
// with CR LF, LF or a lone CR). Nothing when the path is not a regular file
// (missing, a folder, a named pipe, a device): such a file is treated as
// missing and is never opened, so a pipe cannot stall the start. Raises
// Exception when a regular file cannot be read.
std::optional<QStringList> ReadConfigLines(const QString& path);
