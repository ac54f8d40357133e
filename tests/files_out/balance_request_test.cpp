// The balance request file on a real database: the lines written by hand
// from the layout and read back out of the envelope, the registry rows of
// type 7, the records the register gives, and every way the request stops
// without leaving rows, a plain file or an envelope behind.
#include "../movement/MovementFixture.h"
#include "files/out/uEnvelopadorRVK.h"
#include "files/out/unProtocolo.h"
#include "files/out/unSolicitacaoSaldo.h"
#include "seal/EnvelopeFormat.h"
#include "shell/ConversionError.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>

namespace {

using namespace movement_test;

// The responsible party of the register (kOffice, "ESCRITORIO CONTABIL").
const QString kOfficeDigits = QStringLiteral("11222333000181");
// The inscriptions of the two employers in the examples, written into the lines as they stand.
const QString kA = QStringLiteral("12345678000195");
const QString kB = QStringLiteral("33444555000100");

QString B(int blanks)
{
    return QString(blanks, QLatin1Char(' '));
}

// Builds one register record. The inscription type is "1" only when an inscription is given, so
// records such as the trailer type "90" carry none. The company name goes to name and the worker's
// name to workerName; note that pis comes before category in the parameters.
TRegRegistro Record(const QString& type, const QString& inscription = QString(), const QString& pis = QString(),
                    const QString& category = QString(), const QString& admission = QString(),
                    const QString& company = QString(), const QString& worker = QString())
{
    TRegRegistro r;
    r.recordType = type;
    r.inscriptionType = inscription.isEmpty() ? QString() : QStringLiteral("1");
    r.inscription = inscription;
    r.name = company;
    r.pis = pis;
    r.category = category;
    r.admission = admission;
    r.workerName = worker;
    return r;
}

// The workers of the examples, as the payroll import or the request form
// hands them over.
TRegRegistro W1()
{
    // Type "40" records are the ones that become worker lines. W1 and W2 share employer kA.
    return Record("40", kA, "17000000005", "01", "02032015", "EMPRESA A LTDA", "MARIA DA SILVA");
}
TRegRegistro W2()
{
    return Record("40", kA, "20000000005", "01", "15072019", "EMPRESA A LTDA", "JOSE DE SOUZA");
}
TRegRegistro W3()
{
    // W3 belongs to kB, with a PIS starting in two zeros and category "07". The lines keep those
    // zeros, while the registry, as RegistryRowsAsStored shows, does not.
    return Record("40", kB, "00123456789", "07", "31122020", "EMPRESA B S/A", "ANA D'AVILA");
}

// The fixed-width lines as the layout has them, field by field.
QString EmployerLine(const QString& inscription, const QString& sequence)
{
    // An employer line. The adjacent literals "1" "1" join into "11" before the +. Then come 14
    // digits, 10 blanks, "1", 34 blanks and a six-digit sequence, 67 characters in all.
    return "1"
           "1" +
           inscription + B(10) + "1" + B(34) + sequence;
}
QString WorkerLine(const QString& inscription, const QString& pis, const QString& category, const QString& admission,
                   const QString& sequence)
{
    // A worker line: "21", the inscription, an 11-digit PIS, a 2-digit category, the admission as
    // ddMMyyyy, 24 blanks and the sequence, so 2+14+11+2+8+24+6 = 67.
    return "2"
           "1" +
           inscription + pis + category + admission + B(24) + sequence;
}
QString TrailerLine(const QString& employers, const QString& sequence)
{
    // The trailer gives the number of employer lines in six digits: 1+6+54+6 = 67.
    return "9" + employers + B(54) + sequence;
}

// Points SealFiles at another library for one test.
class SealLibraryOverride {
public:
    explicit SealLibraryOverride(const QString& name) { SetSealLibraryName(name); }
    // Setting the name back to empty gives SealFiles its default library again. The override
    // therefore ends with its scope, even when a case fails part way.
    ~SealLibraryOverride() { SetSealLibraryName(QString()); }
};

class BalanceRequest : public MovementRegister {
public:
    // The folder the save dialog is expected to propose; Envelope is the name proposed within it.
    QString Folder() const { return home_.Path(QStringLiteral("Arquivos/Solicitacao de Saldo")); }
    QString Envelope() const { return QDir(Folder()).filePath(QStringLiteral("SolicitacaoIS.ZKF")); }
    int Rows(const QString& table) { return Value(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt(); }
    // Zero means no request is registered: no file row, no employer row and no worker row.
    int RegistryRows()
    {
        return Rows(QStringLiteral("QDVTBG13_ARQUIVO")) + Rows(QStringLiteral("QDVTBG15_ENVIO_EMPRESA")) +
               Rows(QStringLiteral("QDVTBG16_ENVIO_EMPREGADO"));
    }
    QStringList FolderEntries() const
    {
        // Folders and hidden entries count, so a work folder or a plain SolicitacaoIS.ZK left
        // beside the envelope would show.
        return QDir(Folder()).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    }
    // One column of every row, as text ("<null>" for NULL), joined by "|".
    QStringList Rows(const QString& sql, int columns)
    {
        QStringList out;
        auto rows = db_->Select(sql);
        for (rows->First(); !rows->Eof(); rows->Next()) {
            QStringList row;
            for (int c = 0; c < columns; ++c)
                row << (rows->Fields(c).IsNull() ? QStringLiteral("<null>") : rows->Fields(c).AsString());
            out << row.join(QLatin1Char('|'));
        }
        return out;
    }
    // The lines of the request file inside the envelope; fails the test when
    // the envelope is not a sound one holding just that file.
    QStringList EnvelopeLines(const QString& path)
    {
        const zoltseal::Inspection envelope = zoltseal::InspectEnvelope(path.toStdString());
        EXPECT_TRUE(envelope.Valid()) << (envelope.problems.empty() ? "" : envelope.problems.front());
        EXPECT_EQ(envelope.files.size(), 1u);
        if (envelope.files.size() != 1 || envelope.files.front().name != "SolicitacaoIS.ZK")
            return {};
        const QByteArray bytes = QByteArray::fromStdString(envelope.files.front().content);
        // The file must end in CRLF; the split then leaves an empty last item, which is removed
        // below.
        EXPECT_TRUE(bytes.endsWith("\r\n"));
        QStringList lines = QString::fromLatin1(bytes).split(QStringLiteral("\r\n"));
        lines.removeLast();
        return lines;
    }
    // The header as the layout has it, for the identifier the request made;
    // the identifier is checked apart: the engine's clock and the sum of the
    // character codes of the 31 characters before it.
    QString HeaderLine(const QString& identifier)
    {
        // The start is 31 characters: "0", responsible type "1", kOfficeDigits, today's date,
        // "ICP", three blanks and "1". The 30-character identifier and the sequence 000001 bring
        // the line to 67.
        const QString start = "0"
                              "1" +
                              kOfficeDigits + QDate::currentDate().toString(QStringLiteral("ddMMyyyy")) + "ICP" + B(3) +
                              "1";
        // The codes of these characters are all below 128, so 31 of them sum to under 4,000 and
        // the modulo leaves the sum as it is. The right 13 characters are that sum zero-padded,
        // and the left 17 a timestamp down to the millisecond; together they fill the 30.
        int sum = 0;
        for (const QChar c : start)
            sum += c.unicode();
        EXPECT_EQ(identifier.size(), 30);
        EXPECT_EQ(identifier.right(13), QString::number(sum % 65536).rightJustified(13, QLatin1Char('0')));
        EXPECT_TRUE(QDateTime::fromString(identifier.left(17), QStringLiteral("yyyyMMddHHmmsszzz")).isValid())
            << identifier.toStdString();
        return start + identifier + "000001";
    }
    // Primes the fake save dialog with the answer to give, where an empty answer cancels, before
    // the request asks where to save.
    bool Run(TSolicitacaoSaldoRecisorio& request, const TArrRegRegistro& records, const QString& answer)
    {
        ui_.AnswerSave(answer);
        return request.Request(records);
    }
};

// ---------------------------------------------------------------- the lines

TEST_F(BalanceRequest, LinesAsWrittenByHandFromTheLayout)
{
    struct Case {
        const char* name;
        TArrRegRegistro records;
        QStringList body; // the lines after the header
        int employers;
        int workers;
    };
    // Sequence numbers count every line from the header's 000001. The trailer counts employer
    // lines, not distinct employers, so the split case's trailer says 000003.
    const std::vector<Case> cases{
        {"two workers of one employer and one of another",
         {W1(), W2(), W3()},
         {EmployerLine(kA, "000002"), WorkerLine(kA, "17000000005", "01", "02032015", "000003"),
          WorkerLine(kA, "20000000005", "01", "15072019", "000004"), EmployerLine(kB, "000005"),
          WorkerLine(kB, "00123456789", "07", "31122020", "000006"), TrailerLine("000002", "000007")},
         2,
         3},
        // An imported payroll file's array: header, employer, worker with its
        // complements, trailer.
        {"records of other types are passed over",
         {Record("00", kOfficeDigits), Record("10", kA), W1(), Record("43", kA, "17000000005"),
          Record("44", kA, "17000000005"), W2(), Record("90")},
         {EmployerLine(kA, "000002"), WorkerLine(kA, "17000000005", "01", "02032015", "000003"),
          WorkerLine(kA, "20000000005", "01", "15072019", "000004"), TrailerLine("000001", "000005")},
         1,
         2},
        {"one employer split by another gives it two employer lines",
         {W1(), W3(), W2()},
         {EmployerLine(kA, "000002"), WorkerLine(kA, "17000000005", "01", "02032015", "000003"),
          EmployerLine(kB, "000004"), WorkerLine(kB, "00123456789", "07", "31122020", "000005"),
          EmployerLine(kA, "000006"), WorkerLine(kA, "20000000005", "01", "15072019", "000007"),
          TrailerLine("000003", "000008")},
         3,
         3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts without an envelope, so one left over from the last case cannot pass
        // for this case's.
        QFile::remove(Envelope());
        TSolicitacaoSaldoRecisorio request;
        ASSERT_TRUE(Run(request, c.records, Envelope())) << request.LastResult().toStdString();
        EXPECT_EQ(request.SavedFile(), Envelope());
        EXPECT_EQ(request.EmployerCount(), c.employers);
        EXPECT_EQ(request.WorkerCount(), c.workers);
        const QStringList lines = EnvelopeLines(Envelope());
        // The file has one line more than the body, the header.
        ASSERT_EQ(lines.size(), c.body.size() + 1);
        EXPECT_EQ(lines.front(), HeaderLine(request.FileIdentifier()));
        EXPECT_EQ(lines.mid(1), c.body);
        for (const QString& line : lines)
            EXPECT_EQ(line.size(), 67) << line.toStdString();
        // As many employer rows as employer lines.
        EXPECT_EQ(
            Value(QStringLiteral("SELECT COUNT(*) FROM QDVTBG15_ENVIO_EMPRESA WHERE NU_IDENTIFICADOR_ARQUIVO = ") +
                  SqlText(request.FileIdentifier()))
                .toInt(),
            c.employers);
    }
}

// The responsible party's inscription is the one field written left-aligned:
// a CEI leaves two blanks, a CNPJ keeps its leading zero.
TEST_F(BalanceRequest, TheResponsiblePartysInscriptionAsItsDigitsLeftAligned)
{
    struct Case {
        int type;
        qint64 inscription;
        QString field; // positions 2 to 16
        QString tag;   // "tpresponsavel", "inscresponsavel"
    };
    // A type 2 inscription of 12 digits is followed by two blanks to fill positions 2 to 16. A
    // type 1 inscription stored as 13 digits is zero-padded to 14. The tags carry the number as
    // stored, without padding.
    const std::vector<Case> cases{
        {2, 123456789012LL, QStringLiteral("2123456789012  "), QStringLiteral("2|123456789012")},
        {1, 1234567000192LL, QStringLiteral("101234567000192"), QStringLiteral("1|1234567000192")},
    };
    // Each UPDATE finds the row by the inscription the previous case left, starting from kOffice,
    // the number the fixture's register starts with.
    qint64 current = kOffice;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field.toStdString());
        Execute(QStringLiteral("UPDATE QDVTBG02_EMPRESA SET NU_TIPO_INSO_EMPRA = %1, NU_INSCRICAO = %2 WHERE "
                               "NU_INSCRICAO = %3")
                    .arg(c.type)
                    .arg(c.inscription)
                    .arg(current));
        current = c.inscription;
        QFile::remove(Envelope());
        TSolicitacaoSaldoRecisorio request;
        ASSERT_TRUE(Run(request, {W1()}, Envelope())) << request.LastResult().toStdString();
        const QStringList lines = EnvelopeLines(Envelope());
        ASSERT_EQ(lines.size(), 4);
        // The start is rebuilt from the expected field, so the same check covers positions 2 to 16
        // and the identifier's sum together.
        const QString start =
            "0" + c.field + QDate::currentDate().toString(QStringLiteral("ddMMyyyy")) + "ICP" + B(3) + "1";
        int sum = 0;
        for (const QChar ch : start)
            sum += ch.unicode();
        EXPECT_EQ(lines[0], start + request.FileIdentifier() + "000001");
        EXPECT_EQ(request.FileIdentifier().right(13),
                  QString::number(sum % 65536).rightJustified(13, QLatin1Char('0')));
        QStringList tags;
        // Only the two responsible tags are kept, in the order the envelope holds them.
        for (const zoltseal::StampTag& tag : zoltseal::InspectEnvelope(Envelope().toStdString()).tags)
            if (tag.name == "RVKStamp.bussinessinfo.field.tpresponsavel" ||
                tag.name == "RVKStamp.bussinessinfo.field.inscresponsavel")
                tags << QString::fromStdString(tag.value);
        EXPECT_EQ(tags.join(QLatin1Char('|')), c.tag);
    }
}

// ---------------------------------------------------------------- the registry

TEST_F(BalanceRequest, RegistryRowsAsStored)
{
    TSolicitacaoSaldoRecisorio request;
    // The "00" and "90" records are passed over. The three workers give one file row, two employer
    // rows and three worker rows.
    ASSERT_TRUE(Run(request, {Record("00", kOfficeDigits), W1(), W2(), W3(), Record("90")}, Envelope()))
        << request.LastResult().toStdString();
    const QString id = request.FileIdentifier();

    TProtocolo row;
    ASSERT_TRUE(row.Load(id));
    // The file row has type 7 and names the envelope's path; no protocol number, protocol date or
    // valid flag is set.
    EXPECT_EQ(row.fileType, 7);
    EXPECT_EQ(row.fileName, Envelope());
    EXPECT_EQ(row.generationDate.Date(), QDate::currentDate());
    EXPECT_TRUE(row.protocolNumber.isEmpty());
    EXPECT_FALSE(row.protocolDate.IsSet());
    EXPECT_TRUE(row.validFlag.isEmpty());
    EXPECT_EQ(Rows(QStringLiteral("QDVTBG13_ARQUIVO")), 1);
    // Employer rows carry no amount, barcode or payment date, so those columns read "<null>".
    EXPECT_EQ(
        Rows(QStringLiteral("SELECT NU_IDENTIFICADOR_ARQUIVO, NU_TIPO_INSCRICAO_ENVIO, NU_INSCRICAO_ENVIO, "
                            "NO_RAZAO_SOCIAL, VR_TOTAL_RECOLHIDO, CO_BARRAS_ENVIO_EMPRESA, "
                            "DT_RECOLHIMENTO_ENVIO_EMPRESA FROM QDVTBG15_ENVIO_EMPRESA ORDER BY NU_INSCRICAO_ENVIO"),
             7),
        (QStringList{id + "|1|12345678000195|EMPRESA A LTDA|<null>|<null>|<null>",
                     id + "|1|33444555000100|EMPRESA B S/A|<null>|<null>|<null>"}));
    // The stored PIS and category lose their leading zeros: 00123456789 becomes 123456789 and 07
    // becomes 7. The admission reads back as dd/MM/yyyy, and ordering by PIS puts ANA D'AVILA
    // first.
    EXPECT_EQ(Rows(QStringLiteral("SELECT NU_IDENTIFICADOR_ARQUIVO, NU_TIPO_INSCRICAO_ENVIO, NU_INSCRICAO_ENVIO, "
                                  "NU_PIS_ENVIO, NU_CATEGORIA_ENVIO, DT_ADMISSAO_ENVIO, NO_EMPREGADO, "
                                  "VR_TOTAL_RECOLHIDO, CO_MOVIMENTACAO, DT_MOVIMENTACAO FROM QDVTBG16_ENVIO_EMPREGADO "
                                  "ORDER BY NU_PIS_ENVIO"),
                   10),
              (QStringList{id + "|1|33444555000100|123456789|7|31/12/2020|ANA D'AVILA|<null>|<null>|<null>",
                           id + "|1|12345678000195|17000000005|1|02/03/2015|MARIA DA SILVA|<null>|<null>|<null>",
                           id + "|1|12345678000195|20000000005|1|15/07/2019|JOSE DE SOUZA|<null>|<null>|<null>"}));
    EXPECT_EQ(Rows(QStringLiteral("QDVTBG14_OCORRENCIA_GUIA")), 0) << "the request keeps no lines";
}

// ---------------------------------------------------------------- the envelope

TEST_F(BalanceRequest, TheEnvelopeCarriesTheRequestAndItsTagsAndNothingElseIsLeft)
{
    TSolicitacaoSaldoRecisorio request;
    // Two workers of two different employers, so the envelope's business tags still name only the
    // responsible party.
    ASSERT_TRUE(Run(request, {W1(), W3()}, Envelope())) << request.LastResult().toStdString();

    // The request asks once where to save. It proposes the default folder and the name
    // SolicitacaoIS.ZKF, with a filter on *.ZKF.
    ASSERT_EQ(ui_.SaveDialogs().size(), 1);
    const auto& asked = ui_.SaveDialogs().front();
    EXPECT_EQ(QDir::cleanPath(asked.folder), QDir::cleanPath(Folder()));
    EXPECT_EQ(asked.proposedName, QStringLiteral("SolicitacaoIS.ZKF"));
    EXPECT_EQ(asked.filter, QStringLiteral("Arquivo de Solicitação de Saldo Rescisório|*.ZKF"));

    // Each tag is listed as name[index]=value. The responsible's type, inscription and name come
    // from the register, and nra carries the file identifier.
    const zoltseal::Inspection envelope = zoltseal::InspectEnvelope(Envelope().toStdString());
    EXPECT_TRUE(envelope.Valid());
    QStringList tags;
    for (const zoltseal::StampTag& tag : envelope.tags)
        tags << QString::fromStdString(tag.name) + QLatin1Char('[') + QString::number(tag.index) +
                    QStringLiteral("]=") + QString::fromStdString(tag.value);
    EXPECT_EQ(tags, (QStringList{
                        QStringLiteral("RVKStamp.envelope.requiredlevel[0]=2"),
                        QStringLiteral("RVKStamp.content.file.name[0]=SolicitacaoIS.ZK"),
                        QStringLiteral("RVKStamp.bussinessinfo.field.tparquivo[1]=7"),
                        QStringLiteral("RVKStamp.bussinessinfo.field.tpresponsavel[2]=1"),
                        QStringLiteral("RVKStamp.bussinessinfo.field.inscresponsavel[3]=11222333000181"),
                        QStringLiteral("RVKStamp.bussinessinfo.field.nomeresponsavel[4]=ESCRITORIO CONTABIL"),
                        QStringLiteral("RVKStamp.bussinessinfo.field.nra[5]=") + request.FileIdentifier(),
                    }));
    // No plain "SolicitacaoIS.ZK", no work folder: the envelope alone.
    EXPECT_EQ(FolderEntries(), QStringList{QStringLiteral("SolicitacaoIS.ZKF")});
    EXPECT_TRUE(request.lines.isEmpty()) << "the lines are cleared afterwards";
}

// An envelope saved elsewhere under another name, over an older one.
TEST_F(BalanceRequest, TheChosenNameAndFolderAreKept)
{
    const QString other = home_.Path(QStringLiteral("envios"));
    QDir().mkpath(other);
    // A file already sits at the chosen path, so the request must replace it and leave nothing
    // else in that folder.
    const QString path = QDir(other).filePath(QStringLiteral("saldos-dezembro.ZKF"));
    home_.WriteFile(QStringLiteral("envios/saldos-dezembro.ZKF"), "envelope antigo");
    TSolicitacaoSaldoRecisorio request;
    ASSERT_TRUE(Run(request, {W2()}, path)) << request.LastResult().toStdString();
    EXPECT_EQ(request.SavedFile(), path);
    EXPECT_EQ(EnvelopeLines(path).size(), 4);
    EXPECT_EQ(QDir(other).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("saldos-dezembro.ZKF")});
    // The registry stores the full chosen path as the file name.
    EXPECT_EQ(Value(QStringLiteral("SELECT NM_ARQUIVO FROM QDVTBG13_ARQUIVO")), path);
}

// ---------------------------------------------------------------- nothing done

// Whatever stops the request, the registry is as it was and the folder holds
// neither the envelope nor the plain file.
TEST_F(BalanceRequest, AStoppedRequestLeavesNoRowsAndNoFile)
{
    const QString longName(151, QLatin1Char('X')); // one more than NO_RAZAO_SOCIAL / NO_EMPREGADO hold
    TRegRegistro longCompany = W3();
    longCompany.name = longName;
    TRegRegistro longWorker = W1();
    longWorker.workerName = longName;
    TRegRegistro noAdmission = W2();
    // There is no 31 February, so this admission is no date.
    noAdmission.admission = QStringLiteral("31022019");
    TRegRegistro letterPis = W2();
    // A letter in the last place of the PIS.
    letterPis.pis = QStringLiteral("2000000000X");
    struct Case {
        const char* name;
        TArrRegRegistro records;
        QString answer;  // the save dialog's
        QString library; // the seal library, when not the program's
        QString result;
        bool dialog;
    };
    const QString envelope = Envelope();
    // A folder, not a file, at the path of the last case's envelope; every case must leave it as
    // it is.
    const QString taken = home_.Path(QStringLiteral("envios/SolicitacaoIS.ZKF"));
    QDir().mkpath(taken);
    // The cases stop at different points: before the dialog (no worker, so no dialog is shown), at
    // the dialog (cancel), while filling the registry, while sealing, or while placing the
    // envelope. Only the cancel leaves the result empty.
    const std::vector<Case> cases{
        {"cancelled at the save dialog", {W1(), W3()}, QString(), QString(), QString(), true},
        {"no worker in the records",
         {Record("00", kOfficeDigits), Record("10", kA), Record("90")},
         envelope,
         QString(),
         QStringLiteral("0088"),
         false},
        // The employer row of the second employer is refused after the
        // first employer's rows went in, and the last worker's row would
        // go in after it.
        {"a company name the registry cannot hold",
         {W1(), longCompany, W2()},
         envelope,
         QString(),
         QStringLiteral("0144"),
         true},
        {"a worker name the registry cannot hold, before others",
         {longWorker, W2(), W3()},
         envelope,
         QString(),
         QStringLiteral("0144"),
         true},
        {"an admission that is no date", {W1(), noAdmission}, envelope, QString(), QStringLiteral("0046"), true},
        {"a PIS that is no number", {W1(), letterPis}, envelope, QString(), QStringLiteral("0011"), true},
        {"a seal library that cannot write the tags",
         {W1()},
         envelope,
         QStringLiteral(ZOLT_SEAL_WITHOUT_STAMP),
         QStringLiteral("0490"),
         true},
        {"an envelope named like the file it carries",
         {W1()},
         QDir(Folder()).filePath(QStringLiteral("SolicitacaoIS.ZK")),
         QString(),
         QStringLiteral("0527"),
         true},
        {"a folder that does not exist",
         {W1()},
         home_.Path(QStringLiteral("sem-pasta/SolicitacaoIS.ZKF")),
         QString(),
         QStringLiteral("0524"),
         true},
        // The envelope is made and the rows committed, but a folder holds
        // its name: the rows are taken back.
        {"a folder under the envelope's name", {W1(), W3()}, taken, QString(), QStringLiteral("0524"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fake dialog forgets earlier answers and calls, so each case counts only its own
        // dialog.
        ui_.Reset();
        // The override exists only when the case names a library. It lives for this pass of the
        // loop, and its destructor restores the default.
        std::unique_ptr<SealLibraryOverride> library;
        if (!c.library.isEmpty())
            library = std::make_unique<SealLibraryOverride>(c.library);
        TSolicitacaoSaldoRecisorio request;
        EXPECT_FALSE(Run(request, c.records, c.answer));
        EXPECT_EQ(request.LastResult(), c.result);
        // Cancelled is true only when the dialog answered with nothing.
        EXPECT_EQ(request.Cancelled(), c.answer.isEmpty());
        EXPECT_EQ(ui_.SaveDialogs().size(), c.dialog ? 1 : 0);
        EXPECT_TRUE(request.SavedFile().isEmpty());
        EXPECT_EQ(RegistryRows(), 0);
        EXPECT_EQ(FolderEntries(), QStringList());
        // A missing folder named in the answer is not created on the way.
        EXPECT_FALSE(QFileInfo::exists(home_.Path(QStringLiteral("sem-pasta"))));
        EXPECT_TRUE(request.lines.isEmpty());
        // After every case, the taken folder is the only entry under envios.
        EXPECT_EQ(QDir(home_.Path(QStringLiteral("envios")))
                      .entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{QStringLiteral("SolicitacaoIS.ZKF")});
        EXPECT_TRUE(QFileInfo(taken).isDir());
    }
    EXPECT_TRUE(Shown().isEmpty()) << "the callers show the outcome";
}

// ---------------------------------------------------------------- the register

TEST_F(BalanceRequest, TheRegisterGivesEveryBondWithTerminationDataOrderedByEmployer)
{
    // Bonds 0 and 1 of the first employer and bond 3 of the second are requested; bond 2 loses its
    // termination data and drops out.
    const TBondKey a1 = AddBond(1, kFirst);
    const TBondKey b3 = AddBond(3, kSecond);
    const TBondKey a0 = AddBond(0, kFirst);
    const TBondKey withoutTermination = AddBond(2, kFirst);
    Execute(QStringLiteral("DELETE FROM QDVTBG06_INFORMACAO_RESCISAO WHERE ") + withoutTermination.Where());
    SetState(a1, 2); // a closed bond may still want a balance

    // Flattens each record to its fields joined by "|" in a fixed order, so whole lists compare in
    // one check.
    const auto text = [](const TArrRegRegistro& records) {
        QStringList out;
        for (const TRegRegistro& r : records)
            out << QStringList{r.recordType, r.inscriptionType, r.inscription, r.pis,
                               r.category,   r.admission,       r.name,        r.workerName}
                       .join(QLatin1Char('|'));
        return out;
    };
    const QString first = QStringLiteral("40|1|12345678000195|");
    // With no filter, every bond with termination data comes, grouped by employer: the first
    // employer's two before the second's one.
    EXPECT_EQ(text(BalanceRequestRecords()),
              (QStringList{first + "10000000001|01|02032015|EMPRESA TESTE|TRABALHADOR B",
                           first + "17000000005|01|02032015|EMPRESA TESTE|TRABALHADOR A",
                           "40|1|33444555000100|10000000003|01|02032015|Segunda Empresa|TRABALHADOR D"}));
    // A type and inscription pair narrows the records to that employer. The office has no bonds,
    // so the last filter gives none.
    EXPECT_EQ(text(BalanceRequestRecords(std::pair<int, qint64>{1, kSecond})),
              QStringList{"40|1|33444555000100|10000000003|01|02032015|Segunda Empresa|TRABALHADOR D"});
    EXPECT_TRUE(BalanceRequestRecords(std::pair<int, qint64>{1, kOffice}).empty());
    (void)a0;
    (void)b3;

    // They make a request as they are.
    TSolicitacaoSaldoRecisorio request;
    // The register's records go into the request unchanged, giving two employer lines and three
    // worker lines.
    ASSERT_TRUE(Run(request, BalanceRequestRecords(), Envelope())) << request.LastResult().toStdString();
    const QStringList lines = EnvelopeLines(Envelope());
    ASSERT_EQ(lines.size(), 7);
    EXPECT_EQ(
        lines.mid(1),
        (QStringList{EmployerLine(kA, "000002"), WorkerLine(kA, "10000000001", "01", "02032015", "000003"),
                     WorkerLine(kA, "17000000005", "01", "02032015", "000004"), EmployerLine(kB, "000005"),
                     WorkerLine(kB, "10000000003", "01", "02032015", "000006"), TrailerLine("000002", "000007")}));
}

} // namespace
