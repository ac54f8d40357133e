// The index import window and the consignee-institution update window,
// offscreen on a real program folder: the package chosen in the open dialog
// and its message, and the update from a server on this computer with the
// window's texts and its closing message.
#include "../files_in/IndexPackageBuilder.h"
#include "db/unFBUtils.h"
#include "support/ScriptedInteraction.h"
#include "support/TestHome.h"
#include "ui/uImportInstConsig.h"
#include "ui/uImportacaoIndice.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>

namespace {

using namespace index_package;

// Fixture: SetUp connects the program folder's database, and the ScriptedInteraction lets each
// test queue the open dialog's answer and read back the dialogs opened and the messages shown.
class ImportWindows : public ::testing::Test {
protected:
    void SetUp() override { db_ = &home_.Connect(); }

    // Each recorded message is cut at its first space, so only the leading code is kept and
    // compared (a text "TI0192 - ..." gives "TI0192"), not the wording after it.
    QStringList Shown() const
    {
        QStringList codes;
        for (const auto& m : ui_.Messages())
            codes << m.text.section(QLatin1Char(' '), 0, 0);
        return codes;
    }

    int Count(const char* table)
    {
        // The table name is pasted into the SQL as it stands, so only the fixed names written in
        // these tests go in here.
        return db_->Select(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(table))->Fields(0).AsInteger();
    }

    TestHome home_;
    TIbxUtils* db_ = nullptr;
    ScriptedInteraction ui_;
};

TEST_F(ImportWindows, TheIndexPackageIsImportedOrRefusedWithItsMessage)
{
    // Three packages: the sound one under "IndicesZOLT.zip", one without PRORATA.001 under
    // "IND_ZOLT.ZIP", and the sound contents again under "indices.zip". The third is refused like
    // the second, so the file name counts as well as what the package holds.
    const QString sound = home_.Path(QStringLiteral("IndicesZOLT.zip"));
    WritePackage(sound, SoundPackage());
    // The refused package is the sound one with the PRORATA.001 entry removed.
    Package bad = SoundPackage();
    bad.erase(QStringLiteral("PRORATA.001"));
    const QString refused = home_.Path(QStringLiteral("IND_ZOLT.ZIP"));
    WritePackage(refused, bad);
    const QString otherName = home_.Path(QStringLiteral("indices.zip"));
    WritePackage(otherName, SoundPackage());

    // The refresh callback may run only on success: it must still be 0 after both refusals and
    // reach 1 after the accepted import.
    int refreshed = 0;
    ui_.AnswerOpen(refused);
    EXPECT_FALSE(LoadIndexPackage(nullptr, [&] { ++refreshed; }));
    ui_.AnswerOpen(otherName);
    // No callback here, so a refusal must work without one.
    EXPECT_FALSE(LoadIndexPackage(nullptr));
    EXPECT_EQ(refreshed, 0);
    ui_.AnswerOpen(sound);
    EXPECT_TRUE(LoadIndexPackage(nullptr, [&] { ++refreshed; }));
    EXPECT_EQ(refreshed, 1);
    // The accepted package leaves exactly one row of prorata index.
    EXPECT_EQ(Count("QDVTBT18_INDICE_PRORATA"), 1);
    // Messages in call order: TI0192 for each of the two refusals, then TI0074 for the import.
    EXPECT_EQ(Shown(), (QStringList{QStringLiteral("TI0192"), QStringLiteral("TI0192"), QStringLiteral("TI0074")}));
    // Each of the three calls opened exactly one dialog; the caption and the "text|pattern" filter
    // of the first are pinned.
    ASSERT_EQ(ui_.OpenDialogs().size(), 3);
    EXPECT_EQ(ui_.OpenDialogs().at(0).caption, QStringLiteral("Importar arquivo de índice..."));
    EXPECT_EQ(ui_.OpenDialogs().at(0).filter, QStringLiteral("Arquivos de importação (*.zip)|*.zip"));
}

TEST_F(ImportWindows, TheInstitutionUpdateShowsItsEndAndCloses)
{
    // A minimal HTTP server on this computer: once a request's blank line arrives it answers 200
    // with the body and a Content-Length, then closes the connection.
    QTcpServer server;
    // The accepted sockets are held here so that they live until the test ends.
    std::vector<std::unique_ptr<QTcpSocket>> sockets;
    // One fixed-width record: the 5-character code "12345", the name padded with spaces to 70
    // columns, and CRLF, 77 bytes in all.
    const QByteArray body = QByteArray("12345").append(QByteArray("BANCO DA JANELA").leftJustified(70, ' ')) + "\r\n";
    QObject::connect(&server, &QTcpServer::newConnection, [&] {
        while (QTcpSocket* socket = server.nextPendingConnection()) {
            sockets.emplace_back(socket);
            QObject::connect(socket, &QTcpSocket::readyRead, [socket, body] {
                if (!socket->readAll().contains("\r\n\r\n"))
                    return;
                socket->write("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(body.size()) +
                              "\r\nConnection: close\r\n\r\n" + body);
                socket->disconnectFromHost();
            });
        }
    });
    // The server takes any free port; confServer.txt then names that port's URL and INST.TXT, so
    // the update downloads from this server.
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    home_.WriteFile(QStringLiteral("confServer.txt"),
                    "http://127.0.0.1:" + QByteArray::number(server.serverPort()) + "/\r\nINST.TXT\r\n");
    int refreshed = 0;
    // The download succeeds: the refresh callback runs once, IC0078 is shown, and the name is
    // stored under code 12345 without its padding.
    EXPECT_TRUE(UpdateInstitutions(nullptr, [&] { ++refreshed; }));
    EXPECT_EQ(refreshed, 1);
    EXPECT_EQ(Shown(), QStringList{QStringLiteral("IC0078")});
    EXPECT_EQ(db_->Select(QStringLiteral("SELECT DE_INSTITUICAO_CNSGTRA FROM QDVTBT24_INSTITUICAO_CNSGTRA WHERE "
                                         "CO_INSTITUICAO_CNSGTRA = '12345'"))
                  ->Fields(0)
                  .AsString(),
              QStringLiteral("BANCO DA JANELA"));

    // Second run: the server is closed and the file points at port 1, where nothing is listening,
    // so the update fails with IC0507. Reset clears the first run's messages so that only the new
    // one is compared.
    server.close();
    home_.WriteFile(QStringLiteral("confServer.txt"), "http://127.0.0.1:1/\r\nINST.TXT\r\n");
    ui_.Reset();
    EXPECT_FALSE(UpdateInstitutions(nullptr));
    EXPECT_EQ(Shown(), QStringList{QStringLiteral("IC0507")});
}

} // namespace
