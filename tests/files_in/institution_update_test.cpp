// The consignee-institution update: the list downloaded from a server on
// this computer (QTcpServer on 127.0.0.1) at the address "confServer.txt"
// gives, merged line by line into QDVTBT24_INSTITUICAO_CNSGTRA.
#include "db/unFBUtils.h"
#include "files/in/unInstituicaoConsignataria.h"
#include "support/TestHome.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Answers every GET as told: the body with 200, a 404, or nothing at all.
class LocalServer {
public:
    enum class Mode { Serve, NotFound, Silent };

    // Listens on the loopback address with no port given, so the system picks a free one and
    // Port() reports it. Connections are only accepted and answered while this thread processes Qt
    // events, such as during Run() or the processEvents loop in the CLI test.
    explicit LocalServer(Mode mode, QByteArray body = {}) : mode_(mode), body_(std::move(body))
    {
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            // One newConnection signal can stand for several queued clients, so the loop drains
            // them all. Each socket goes into sockets_ so that it is deleted with this server.
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                sockets_.emplace_back(socket);
                // readyRead can fire more than once for a single request, which is why Answer
                // appends to request_ and checks for the end of the headers each time.
                QObject::connect(socket, &QTcpSocket::readyRead, [this, socket] { Answer(socket); });
            }
        });
        server_.listen(QHostAddress::LocalHost);
    }

    quint16 Port() const { return server_.serverPort(); }
    const QByteArray& Request() const { return request_; }

private:
    // request_ is shared by every socket, so Request() returns all bytes any client sent. A reply
    // goes out only once the blank line ending the headers has arrived. For kList, three 77-byte
    // lines, Serve mode writes "Content-Length: 231" before the body.
    void Answer(QTcpSocket* socket)
    {
        request_ += socket->readAll();
        // Silent mode reads the request but never answers, so the client only stops when its own
        // timeout runs out.
        if (!request_.contains("\r\n\r\n") || mode_ == Mode::Silent)
            return;
        if (mode_ == Mode::NotFound)
            socket->write("HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\nConnection: close\r\n\r\nnot found");
        else
            socket->write("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(body_.size()) +
                          "\r\nConnection: close\r\n\r\n" + body_);
        socket->flush();
        // Closing after the flush ends the exchange, matching the "Connection: close" header, so
        // the client sees the end of the reply.
        socket->disconnectFromHost();
    }

    Mode mode_;
    // Used only in Serve mode. NotFound always sends its own fixed 9-byte body.
    QByteArray body_;
    QByteArray request_;
    QTcpServer server_;
    // Declared after server_, so these sockets are destroyed first. Deleting a QObject child
    // removes it from its parent, so the server does not delete them a second time.
    std::vector<std::unique_ptr<QTcpSocket>> sockets_;
};

// Code in 1-5, name in 6-75.
QByteArray Line(const char* code, const char* name)
{
    // Without truncation, leftJustified only pads and never cuts. Line("123", "X") gives "123  "
    // plus "X" and 69 spaces plus CRLF, 77 bytes in all. A longer code or name would shift the
    // fields.
    return QByteArray(code).leftJustified(5, ' ') + QByteArray(name).leftJustified(70, ' ') + "\r\n";
}

// The literal is split after the escape because a following "D" is a hex digit and would otherwise
// become part of \xC9. The merge test expects one of these three codes to be counted as updated
// and two as inserted.
const QByteArray kList = Line("123", "BANCO EXEMPLO S.A.") + Line("00001", "BANCO DO BRASIL") +
                         Line("99999", "COOPERATIVA DE CR\xC9"
                                       "DITO DOS SERVIDORES");

class InstitutionUpdate : public ::testing::Test {
protected:
    void SetUp() override { db_ = &home_.Connect(); }

    // Writes confServer.txt as two CRLF lines: a base URL, then a file name. The merge test
    // expects the request path to be the base path followed by the name, "/lista/INSTCNSG.TXT".
    void Configure(quint16 port, const char* host = "127.0.0.1")
    {
        home_.WriteFile(QStringLiteral("confServer.txt"),
                        "http://" + QByteArray(host) + ":" + QByteArray::number(port) + "/lista/\r\nINSTCNSG.TXT\r\n");
    }

    QString Name(const char* code)
    {
        // The code is pasted into the SQL text as is. It is only called with the fixed codes these
        // tests pass.
        auto rows = db_->Select(QStringLiteral("SELECT DE_INSTITUICAO_CNSGTRA FROM QDVTBT24_INSTITUICAO_CNSGTRA "
                                               "WHERE CO_INSTITUICAO_CNSGTRA = '") +
                                QLatin1String(code) + QLatin1Char('\''));
        return rows->IsEmpty() ? QStringLiteral("<none>") : rows->Fields(0).AsString();
    }

    int Count()
    {
        return db_->Select(QStringLiteral("SELECT COUNT(*) FROM QDVTBT24_INSTITUICAO_CNSGTRA"))->Fields(0).AsInteger();
    }

    TestHome home_;
    TIbxUtils* db_ = nullptr;
};

TEST_F(InstitutionUpdate, DownloadsTheListAndMergesIt)
{
    LocalServer server(LocalServer::Mode::Serve, kList);
    Configure(server.Port());
    const int before = Count();
    TAtualizaInstituicao update;
    std::vector<std::pair<int, QString>> steps;
    // Records every progress report in order, so the whole sequence of positions and status texts
    // can be compared at once.
    update.SetProgress([&](int position, const QString& status) { steps.emplace_back(position, status); });
    ASSERT_TRUE(update.Run()) << update.Reason().toStdString();
    EXPECT_TRUE(server.Request().startsWith("GET /lista/INSTCNSG.TXT HTTP/1.1\r\n")) << server.Request().constData();
    EXPECT_EQ(Name("00123"), QStringLiteral("BANCO EXEMPLO S.A."));
    EXPECT_EQ(Name("00001"), QStringLiteral("BANCO DO BRASIL"));
    EXPECT_EQ(Name("99999"), QStringLiteral("COOPERATIVA DE CRÉDITO DOS SERVIDORES"));
    // Only two rows are added even though three lines arrive, because the 00123 line updates an
    // existing row.
    EXPECT_EQ(Count(), before + 2);
    EXPECT_EQ(update.Updated(), 1);
    EXPECT_EQ(update.Inserted(), 2);
    EXPECT_TRUE(update.Institutions().contains(QStringLiteral("00123 - BANCO EXEMPLO S.A.")));
    // The downloaded list is kept in the home byte for byte. It is read back as Latin-1 to match
    // the bytes served.
    EXPECT_EQ(home_.ReadText(QStringLiteral("INSTCNSG.TXT")), QString::fromLatin1(kList));
    const std::vector<std::pair<int, QString>> expected{
        {10, QString()},
        {25, QStringLiteral("Obtendo Arquivo do Servidor da MOLVI.")},
        {50, QStringLiteral("Processando Arquivo Baixado...")},
        {80, QStringLiteral("Atualizando informações de Instituição Consignatária.")},
        {95, QStringLiteral("Concluindo Atualização.")},
        {100, QStringLiteral("Processo Finalizado com Sucesso.")}};
    EXPECT_EQ(steps, expected);
}

// The old INSTCNSG.TXT is written but not loaded into the table. The checks show that a failed
// download neither merges it (00777 stays absent) nor overwrites it.
TEST_F(InstitutionUpdate, AServerErrorOrSilenceIs0507AndKeepsTheOldList)
{
    home_.WriteFile(QStringLiteral("INSTCNSG.TXT"), Line("00777", "LISTA ANTERIOR"));
    for (const LocalServer::Mode mode : {LocalServer::Mode::NotFound, LocalServer::Mode::Silent}) {
        // A new server for each mode gives each pass its own port and an empty request_.
        LocalServer server(mode);
        Configure(server.Port());
        TAtualizaInstituicao update;
        // Short timeout so the Silent pass fails quickly instead of waiting the default time.
        update.SetTimeoutMs(300);
        EXPECT_FALSE(update.Run());
        EXPECT_EQ(update.ResultCode(), QStringLiteral("0507"));
        EXPECT_EQ(Name("00777"), QStringLiteral("<none>"));
        EXPECT_EQ(home_.ReadText(QStringLiteral("INSTCNSG.TXT")), QString::fromLatin1(Line("00777", "LISTA ANTERIOR")));
    }
}

TEST_F(InstitutionUpdate, WithoutConnectionIs0505AndWithoutAddress0507)
{
    // The host cannot be resolved, and the connectivity probe is forced to report false. This
    // gives 0505, which is kept apart from the 0507 of the later cases.
    Configure(80, "servidor.exemplo.invalid");
    TAtualizaInstituicao offline;
    offline.SetConnectivity([] { return std::optional<bool>(false); });
    EXPECT_FALSE(offline.Run());
    EXPECT_EQ(offline.ResultCode(), QStringLiteral("0505"));

    // A file name that climbs out of the folder with "../" must give 0507. Nothing listens on port
    // 1 in any case.
    home_.WriteFile(QStringLiteral("confServer.txt"), "http://127.0.0.1:1/\r\n../BD/ZOLT.FDB\r\n");
    TAtualizaInstituicao outside;
    EXPECT_FALSE(outside.Run());
    EXPECT_EQ(outside.ResultCode(), QStringLiteral("0507"));

    QFile::remove(home_.Path(QStringLiteral("confServer.txt")));
    TAtualizaInstituicao unconfigured;
    EXPECT_FALSE(unconfigured.Run());
    EXPECT_EQ(unconfigured.ResultCode(), QStringLiteral("0507"));
}

TEST_F(InstitutionUpdate, AMalformedLineIs0506AndTheLinesBeforeItStay)
{
    // The three bad lines are: a letter inside the code, a code with no name, and a 100-byte line.
    // In each pass the good line before the bad one is merged and the line after it is not.
    for (const QByteArray& bad :
         {QByteArray("12A45BANCO TORTO\r\n"), QByteArray("00124\r\n"), QByteArray(100, 'X') + "\r\n"}) {
        LocalServer server(LocalServer::Mode::Serve,
                           Line("123", "BANCO EXEMPLO S.A.") + bad + Line("00124", "BANCO SEGUINTE"));
        Configure(server.Port());
        TAtualizaInstituicao update;
        EXPECT_FALSE(update.Run());
        EXPECT_EQ(update.ResultCode(), QStringLiteral("0506"));
        EXPECT_EQ(Name("00123"), QStringLiteral("BANCO EXEMPLO S.A."));
        EXPECT_EQ(Name("00124"), QStringLiteral("<none>"));
    }
}

TEST_F(InstitutionUpdate, CliMergesAFileOrDownloads)
{
    // Releases the fixture's connection. The database is only used from here on through the child
    // command.
    home_.Disconnect();
    home_.WriteFile(QStringLiteral("lista.txt"), Line("98765", "BANCO DA LISTA"));
    // Each run starts the command with --home, "load institutions --json" and any extra arguments,
    // then returns the exit code and the parsed JSON object from stdout.
    const auto run = [&](const QStringList& args) {
        QProcess p;
        p.start(QStringLiteral(ZOLT_CLI), QStringList{QStringLiteral("--home"), home_.Path(), QStringLiteral("load"),
                                                      QStringLiteral("institutions"), QStringLiteral("--json")} +
                                              args);
        // The server answers from this thread while the command runs.
        while (!p.waitForFinished(50)) {
            // waitForFinished also returns false when the process is not running at all. Without
            // this check, a command that failed to start would loop forever.
            if (p.state() == QProcess::NotRunning)
                break;
            QCoreApplication::processEvents();
        }
        return std::pair{p.exitCode(), QJsonDocument::fromJson(p.readAllStandardOutput()).object()};
    };
    // With a file argument the list is read from disk, and the single line is inserted.
    const auto [fromFile, merged] = run({home_.Path(QStringLiteral("lista.txt"))});
    EXPECT_EQ(fromFile, 0);
    EXPECT_EQ(merged.value(QStringLiteral("inserted")).toInt(), 1);

    LocalServer notFound(LocalServer::Mode::NotFound);
    Configure(notFound.Port());
    const auto [failed, refused] = run({});
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(refused.value(QStringLiteral("result")).toString(), QStringLiteral("0507"));

    LocalServer server(LocalServer::Mode::Serve, kList);
    Configure(server.Port());
    const auto [downloaded, result] = run({});
    EXPECT_EQ(downloaded, 0);
    EXPECT_EQ(result.value(QStringLiteral("inserted")).toInt(), 2);
}

} // namespace
