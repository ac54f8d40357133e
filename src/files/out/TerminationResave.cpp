#include "files/out/TerminationResave.h"

#include "calc/unGuia.h"
#include "db/unTDBUtils.h"
#include "files/RecordCodec.h"
#include "files/out/EnvelopeWorkFolder.h"
#include "files/out/TableExport.h"
#include "files/out/unArquivosEnviados.h"
#include "files/out/unProtocolo.h"
#include "files/out/unTArqRescisorio.h"
#include "register/unResponsavel.h"
#include "shell/ConversionError.h"
#include "shell/Conversions.h"
#include "shell/SqlLiterals.h"
#include "shell/unGlobal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <memory>

namespace {

const QString kNoLines = QStringLiteral("0306");
const QString kNoRow = QStringLiteral("0092");
const QString kDatabase = QStringLiteral("0144");
const QString kEnvelopeNotWritten = QStringLiteral("0524");

// The same hidden work folder as a generation's: whichever runs next into
// the folder removes one left by a run that was stopped.
const QString kWorkPrefix = QStringLiteral(".GuiaZOLT-");

// A whole termination file: header first, trailer last.
bool WholeFile(const QStringList& lines)
{
    return !lines.isEmpty() && lines.first().startsWith(QStringLiteral("00")) &&
           lines.last().startsWith(QStringLiteral("90"));
}

struct EFailed {
    QString code;
};

} // namespace

QList<TBussinessInfo> TRegravaArqRescisorio::BusinessInformation(const QStringList& lines,
                                                                 const QString& fileIdentifier,
                                                                 const QString& collectionDate,
                                                                 const QString& responsibleName)
{
    const QString header = lines.value(0);
    const qint64 inscription = ToInt64(header.mid(61, 14));
    QList<TBussinessInfo> info{
        {QStringLiteral("tparquivo"), QStringLiteral("3")},
        {QStringLiteral("tpresponsavel"), QString::number(ToInt(header.mid(60, 1)))},
        {QStringLiteral("inscresponsavel"), inscription ? QString::number(inscription) : QString()},
        {QStringLiteral("nomeresponsavel"), responsibleName},
        {QStringLiteral("datarecolhimento"), collectionDate},
        {QStringLiteral("nra"), fileIdentifier},
        {QStringLiteral("versaozolt"), QStringLiteral("24.1")},
    };
    // The employers are those of the file's 10 records, as the generation
    // counted them: the bank reads the same count and, for one employer, the
    // same employer as in the first envelope.
    QStringList employers;
    for (const QString& line : lines)
        if (line.startsWith(QStringLiteral("10")))
            employers << line;
    info.append({QStringLiteral("qtdempresas"), QString::number(employers.size())});
    if (employers.size() == 1) {
        info.append({QStringLiteral("tpinscempresa"), employers.first().mid(2, 1)});
        info.append({QStringLiteral("inscempresa"), employers.first().mid(3, 14)});
    }
    return info;
}

bool TRegravaArqRescisorio::Save(const QString& fileIdentifier, const QString& envelopePath)
{
    lastResult_.clear();
    savedFile_.clear();
    const QFileInfo target(envelopePath);
    const QDir dir = target.absoluteDir();
    if (envelopePath.trimmed().isEmpty() || !dir.exists()) {
        lastResult_ = kEnvelopeNotWritten;
        return false;
    }

    TArquivosEnviados sent;
    QStringList lines;
    if (!sent.StoredLines(fileIdentifier, lines)) {
        lastResult_ = sent.MessageCode();
        return false;
    }
    if (!WholeFile(lines)) {
        lastResult_ = kNoLines;
        return false;
    }
    TProtocolo registry;
    if (!registry.Load(fileIdentifier)) {
        lastResult_ = registry.MessageCode().isEmpty() ? kNoRow : registry.MessageCode();
        return false;
    }

    TDBUtils& db = global::Db();
    TEnvelopeWorkFolder work(kWorkPrefix);
    try {
        TransactionGuard transaction(db);
        // The collection date of the file's first employer guide.
        TGuiaEmpresa guide;
        guide.fileIdentifier = fileIdentifier;
        TDateTime collection = TDateTime::Null();
        if (guide.LoadByFile())
            collection = guide.collectionDate;
        else if (!guide.MessageCode().isEmpty())
            throw EFailed{guide.MessageCode()};

        // The responsible party of the file's header; the register's name
        // while the register still has that party, else the header's.
        const QString header = lines.first();
        QString name = header.mid(75, 30).trimmed();
        TResponsavel responsible;
        responsible.Load();
        if (responsible.inscriptionType == ToInt(header.mid(60, 1)) &&
            responsible.InscriptionNumber() == ToInt64(header.mid(61, 14)) && !responsible.name.trimmed().isEmpty())
            name = responsible.name.trimmed();

        if (!work.Create(dir.path()))
            throw EFailed{kEnvelopeNotWritten};
        const QDir workDir(work.Path());
        if (!work.WriteLines(TArqRescisorio::RecordFileName(), lines))
            throw EFailed{kEnvelopeNotWritten};

        const QString guides = TArqRescisorio::GuidesFileName();
        if (!ExportTableRows(QStringLiteral("QDVTBG08_GUIA_TOTALIZADORA"),
                             QStringLiteral("NU_IDENTIFICADOR_ARQUIVO = ") + SqlText(fileIdentifier),
                             workDir.filePath(guides)))
            throw EFailed{kEnvelopeNotWritten};
        // A guide stored without its collection date (the generation keeps
        // it in the header only): the header's, which is the one the first
        // envelope carried.
        if (!collection.IsSet())
            collection = record::DateOfText(header.mid(304, 8));
        const QString date = collection.IsSet() ? collection.Format(QStringLiteral("dd/MM/yyyy")) : QString();
        ConversionError().Clear();
        if (!SealFiles(workDir.absolutePath(), target.fileName(),
                       BusinessInformation(lines, fileIdentifier, date, name),
                       {guides, TArqRescisorio::RecordFileName()})) {
            const QString code = ConversionError().code;
            throw EFailed{code.isEmpty() ? kEnvelopeNotWritten : code};
        }

        registry.fileName = target.absoluteFilePath();
        if (!registry.Update())
            throw EFailed{registry.MessageCode().isEmpty() ? kDatabase : registry.MessageCode()};
        // Into place before the commit: the registry never names an envelope
        // that is not there; the move replaces a file the user chose to
        // overwrite (the first envelope, often) in one step.
        if (!work.MoveInto(target.fileName(), target.absoluteFilePath()))
            throw EFailed{kEnvelopeNotWritten};
        transaction.Commit();
    } catch (const EFailed& failed) {
        lastResult_ = failed.code;
        return false;
    } catch (const std::exception&) {
        lastResult_ = kDatabase;
        return false;
    }
    savedFile_ = target.absoluteFilePath();
    return true;
}
