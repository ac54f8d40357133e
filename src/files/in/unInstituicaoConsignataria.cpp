/*
 * Updates the institution table from a fixed-width text list. Run reads confServer.txt for a base
 * address and a file name, checks connectivity unless the host is loopback, downloads the list
 * into the program folder with Download, then hands it to Merge; MergeFile enters directly at
 * Merge for a local file. Merge checks each line, stores it with a lookup followed by UPDATE or
 * INSERT, and ends with ReadList, which refills the list the caller shows. Every failure passes
 * through Fail, which stores a result code and reason, and both are cleared only at the start of
 * Run and MergeFile.
 */
#include "files/in/unInstituicaoConsignataria.h"

#include "db/unTDBUtils.h"
#include "shell/Cp1252.h"
#include "shell/ProgramFolder.h"
#include "shell/SqlLiterals.h"
#include "shell/TextChecks.h"
#include "shell/unGlobal.h"

#include <QEventLoop>
#include <QFile>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkInformation>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QUrl>

namespace {

// A line: the code in positions 1-5, the name in 6-75.
constexpr int kCodeWidth = 5;
// Together the widths cap a line at 75 characters; Merge refuses a longer line rather than cutting
// it.
constexpr int kNameWidth = 70;
// No institution list comes near this.
constexpr qint64 kMaxDownloadBytes = 16LL * 1024 * 1024;

bool IsLoopback(const QUrl& url)
{
    const QString host = url.host();
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

} // namespace

// The system check is the default; SetConnectivity can replace it, and an empty function makes Run
// skip the check.
TAtualizaInstituicao::TAtualizaInstituicao() : connectivity_(&TAtualizaInstituicao::SystemConnectivity) {}

// Clears fileName first, so a missing file yields two empty strings. Reads at most 64 KiB as
// Windows-1252 and takes line one as the base and line two as the name; trimming also drops the CR
// of CRLF line ends, and a missing line gives an empty value.
QString TAtualizaInstituicao::ConfiguredAddress(QString& fileName)
{
    fileName.clear();
    QFile conf(ProgramPath(QStringLiteral("confServer.txt")));
    if (!conf.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    const QStringList lines = cp1252::Decode(conf.read(64 * 1024)).split(QLatin1Char('\n'));
    fileName = lines.value(1).trimmed();
    return lines.value(0).trimmed();
}

// Loads a reachability backend only when no instance exists yet. There is no answer when none
// loads or reachability is Unknown; otherwise only Disconnected gives false.
std::optional<bool> TAtualizaInstituicao::SystemConnectivity()
{
    if (!QNetworkInformation::instance() &&
        !QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability))
        return std::nullopt;
    const QNetworkInformation* info = QNetworkInformation::instance();
    if (!info || info->reachability() == QNetworkInformation::Reachability::Unknown)
        return std::nullopt;
    return info->reachability() != QNetworkInformation::Reachability::Disconnected;
}

void TAtualizaInstituicao::Report(int position, const QString& status) const
{
    if (progress_)
        progress_(position, status);
}

// Lets each failure site set its code and reason and return false in one statement.
bool TAtualizaInstituicao::Fail(const QString& code, const QString& reason)
{
    resultCode_ = code;
    reason_ = reason;
    return false;
}

bool TAtualizaInstituicao::Run()
{
    resultCode_.clear();
    reason_.clear();
    QString fileName;
    const QString base = ConfiguredAddress(fileName);
    Report(10, QString());
    const QUrl url(base + fileName);
    // The list is kept in the program folder under its own name: a name
    // that reaches into another folder is not one.
    if (base.isEmpty() || fileName.isEmpty() || fileName.contains(QLatin1Char('/')) ||
        fileName.contains(QLatin1Char('\\')) || fileName == QLatin1String("..") || !url.isValid() ||
        (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")))
        return Fail(QStringLiteral("0507"), QStringLiteral("confServer.txt não indica o endereço e o arquivo"));
    // A server on this computer needs no connection.
    if (!IsLoopback(url) && connectivity_) {
        // An unknown answer lets the download go ahead; only a definite false stops here.
        const std::optional<bool> connected = connectivity_();
        if (connected && !*connected)
            return Fail(QStringLiteral("0505"), QStringLiteral("sem conexão com a Internet"));
    }
    Report(25, QStringLiteral("Obtendo Arquivo do Servidor da MOLVI."));
    const QString local = ProgramPath(fileName);
    // On failure Download has already set the code and reason.
    if (!Download(url.toString(), local))
        return false;
    Report(50, QStringLiteral("Processando Arquivo Baixado..."));
    return Merge(local);
}

// Clears the result like Run but skips configuration, connectivity and download.
bool TAtualizaInstituicao::MergeFile(const QString& path)
{
    resultCode_.clear();
    reason_.clear();
    Report(50, QStringLiteral("Processando Arquivo Baixado..."));
    return Merge(path);
}

// Blocks in a local event loop until the reply finishes; the request gives up after timeoutMs_
// without data.
bool TAtualizaInstituicao::Download(const QString& url, const QString& target)
{
    QNetworkAccessManager manager;
    QNetworkRequest request{QUrl(url)};
    request.setTransferTimeout(timeoutMs_);
    QNetworkReply* reply = manager.get(request);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // Aborting finishes the reply with an error, so a body over 16 MiB is never written.
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
        if (received > kMaxDownloadBytes)
            reply->abort();
    });
    // A reply that finished before the connection would never signal the loop, so exec is skipped
    // then.
    if (!reply->isFinished())
        loop.exec();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray body = reply->error() == QNetworkReply::NoError ? reply->readAll() : QByteArray();
    const QString error = reply->errorString();
    // A status of 0 means no HTTP answer arrived, so the reason shows the network error text
    // instead.
    const bool failed = reply->error() != QNetworkReply::NoError || status < 200 || status >= 300;
    reply->deleteLater();
    if (failed)
        return Fail(QStringLiteral("0507"),
                    url + QStringLiteral(": ") + (status ? QStringLiteral("HTTP %1").arg(status) : error));
    // The previous list stays until the new one is complete.
    QSaveFile file(target);
    // On a short write or a failed commit QSaveFile drops its temporary file, and the previous
    // list stays.
    if (!file.open(QIODevice::WriteOnly) || file.write(body) != body.size() || !file.commit())
        return Fail(QStringLiteral("0507"), target + QStringLiteral(": ") + file.errorString());
    return true;
}

bool TAtualizaInstituicao::Merge(const QString& path)
{
    // Reset first, so Updated and Inserted count only this merge, even one that stops partway.
    updated_ = 0;
    inserted_ = 0;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Fail(QStringLiteral("0506"), path + QStringLiteral(": ") + file.errorString());
    if (file.size() > kMaxDownloadBytes)
        return Fail(QStringLiteral("0506"), path + QStringLiteral(": grande demais"));
    QString text = cp1252::Decode(file.readAll());
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const QStringList lines = text.split(QLatin1Char('\n'));
    Report(80, QStringLiteral("Atualizando informações de Instituição Consignatária."));
    TDBUtils& db = global::Db();
    for (int n = 0; n < lines.size(); ++n) {
        const QString& line = lines[n];
        if (IsBlank(line))
            continue;
        // The first five characters are trimmed and zero-padded on the left: a line starting " 42
        // " gives code "00042".
        const QString code = line.left(kCodeWidth).trimmed().rightJustified(kCodeWidth, QLatin1Char('0'));
        const QString name = TrimSingleByte(line.mid(kCodeWidth, kNameWidth));
        // A refused line stops the merge there; lines stored before it stay. The reason quotes the
        // 1-based line number and at most 80 characters of the line.
        if (!AllDigits(code) || code.size() != kCodeWidth || name.isEmpty() || line.size() > kCodeWidth + kNameWidth)
            return Fail(QStringLiteral("0506"),
                        QStringLiteral("linha %1 não é uma instituição: %2").arg(n + 1).arg(line.left(80)));
        // Each statement commits on its own: what was merged stays.
        try {
            const TDataSetPtr found =
                db.Select(QStringLiteral("SELECT CO_INSTITUICAO_CNSGTRA FROM QDVTBT24_INSTITUICAO_CNSGTRA WHERE "
                                         "CO_INSTITUICAO_CNSGTRA = ") +
                          SqlText(code));
            // The lookup decides between UPDATE and INSERT, so each code keeps one row. A code
            // listed twice is inserted by its first line and updated by its second, counting once
            // in each counter.
            if (!found->IsEmpty()) {
                db.Execute(QStringLiteral("UPDATE QDVTBT24_INSTITUICAO_CNSGTRA SET DE_INSTITUICAO_CNSGTRA = ") +
                           SqlText(name) + QStringLiteral(" WHERE CO_INSTITUICAO_CNSGTRA = ") + SqlText(code));
                ++updated_;
            } else {
                db.Execute(QStringLiteral("INSERT INTO QDVTBT24_INSTITUICAO_CNSGTRA (CO_INSTITUICAO_CNSGTRA, "
                                          "DE_INSTITUICAO_CNSGTRA) VALUES (") +
                           SqlText(code) + QStringLiteral(", ") + SqlText(name) + QStringLiteral(")"));
                ++inserted_;
            }
        } catch (const std::exception& e) {
            return Fail(QStringLiteral("0506"), QString::fromLocal8Bit(e.what()));
        }
    }
    Report(95, QStringLiteral("Concluindo Atualização."));
    // Runs only after every line is stored; its failure sets its own code although the rows
    // remain.
    if (!ReadList())
        return false;
    Report(100, QStringLiteral("Processo Finalizado com Sucesso."));
    return true;
}

bool TAtualizaInstituicao::ReadList()
{
    // Cleared before the query, so a failed read leaves the list empty. Rows are "code - name"
    // sorted by that text, which for five-digit padded codes is numeric order.
    institutions_.clear();
    try {
        const TDataSetPtr rows =
            global::Db().Select(QStringLiteral("SELECT CO_INSTITUICAO_CNSGTRA || ' - ' ||DE_INSTITUICAO_CNSGTRA FROM "
                                               "QDVTBT24_INSTITUICAO_CNSGTRA   ORDER BY 1"));
        for (rows->First(); !rows->Eof(); rows->Next())
            institutions_ << rows->Fields(0).AsString();
    } catch (const std::exception& e) {
        return Fail(QStringLiteral("0504"), QString::fromLocal8Bit(e.what()));
    }
    return true;
}
