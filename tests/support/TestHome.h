#pragma once

#include <QString>
#include <QTemporaryDir>
#include "support/QtPrinters.h"
#include <memory>

class TIbxUtils;

// A fresh program folder for one test or suite: a temporary ZOLT_HOME with a
// copy of the delivered database and a ZOLC.ini; optionally connected as the
// program-wide database-access object.
//
// With ZOLT_TEST_SERVER=host/port (and ZOLT_TEST_SERVER_USER/_PASSWORD) in
// the environment, the folder's database is attached through that database
// server instead of the embedded engine, by the tests and, through the
// SERVIDOR lines every ZOLC.ini written here gets, by the program and
// zolt-cli as well.
class TestHome {
public:
    explicit TestHome(const QString& zolcIni = QStringLiteral("LOGSQL=N\r\nGRAVA_ARQUIVO=N\r\n"));
    ~TestHome();
    TestHome(const TestHome&) = delete;
    TestHome& operator=(const TestHome&) = delete;

    QString Path(const QString& relative = QString()) const;
    // Connects a new access object on BD/ZOLT.FDB and installs it program-wide.
    TIbxUtils& Connect();
    void Disconnect();
    TIbxUtils& Db() { return *db_; }
    // Points an access object at this folder's database, as Connect() does.
    void Target(TIbxUtils& db) const;
    // True when the suite runs against a database server.
    static bool OnServer();
    // Text of a file in the folder, decoded from Windows-1252 ("" if missing).
    QString ReadText(const QString& relative) const;
    void WriteFile(const QString& relative, const QByteArray& content) const;

private:
    QTemporaryDir dir_;
    std::unique_ptr<TIbxUtils> db_;
};
