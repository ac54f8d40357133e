// The resend request file on a real database: the lines written by hand from
// the layout and read back out of the envelope, the registry rows of type 6
// with one employer row per guide, every refusal of a guide with its message,
// and every way the request stops without leaving rows, a plain file or an
// envelope behind.
#include "../movement/MovementFixture.h"
#include "files/out/uEnvelopadorRVK.h"
#include "files/out/unProtocolo.h"
#include "files/out/unSolicitacaoReenvio.h"
#include "seal/EnvelopeFormat.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>

namespace {

using namespace movement_test;
using reenvio::TCampo;
using reenvio::TGuiaReenvio;

// Drives TSolicitacaoReenvio and the reenvio checks against the fixture's database. The request
// file inside the envelope is compared with header, detail and trailer lines built here field by
// field. Run stores the save-dialog answer in the fixture's ui_ before calling Request, so each
// test picks the envelope path or gives an empty answer to cancel. Registry rows are read back
// through SQL and through TProtocolo. Refusals are checked both by CheckGuide alone and by Request
// over the whole list, and every failing path must leave the four registry tables empty and the
// request folder bare.
QString B(int blanks)
{
    return QString(blanks, QLatin1Char(' '));
}

// Three guides of the bank, their typed lines as printed (each block of 11
// digits followed by its modulus-11 digit) and the barcodes inside them.
const QString kLine1 = QStringLiteral("85800000012 7 34560239202 0 61215349612 8 34567812342 9");
const QString kLine2 = QStringLiteral("85800000009 7 87650239202 0 61110314610 9 00012345672 0");
const QString kLine3 = QStringLiteral("85850000100 9 00000239202 0 50909252500 3 00900000012 8");
// Each barcode joins the four 11-digit blocks without their check digits. Each kDigits string is
// the typed line with its spaces removed, 48 digits, which is the form the registry stores.
const QString kBarcode1 = QStringLiteral("85800000012345602392026121534961234567812342");
const QString kBarcode2 = QStringLiteral("85800000009876502392026111031461000012345672");
const QString kBarcode3 = QStringLiteral("85850000100000002392025090925250000900000012");
const QString kDigits1 = QStringLiteral("858000000127345602392020612153496128345678123429");
const QString kDigits2 = QStringLiteral("858000000097876502392020611103146109000123456720");
const QString kDigits3 = QStringLiteral("858500001009000002392020509092525003009000000128");

// A CEI whose check digit is right: the weighted sum of "12345678901" is
// 173, 7 + 3 = 10, 10 - 0 = 10, so the digit is 0.
const QString kCei = QStringLiteral("123456789010");

// Fills the four fields a request reads from a guide. The inscription may be typed with
// punctuation, as G1's is.
TGuiaReenvio Guide(int type, const QString& inscription, TDateTime date, const QString& typedLine)
{
    TGuiaReenvio g;
    g.inscriptionType = type;
    g.inscription = inscription;
    g.paymentDate = date;
    g.typedLine = typedLine;
    return g;
}
TGuiaReenvio G1()
{
    return Guide(1, QStringLiteral("12.345.678/0001-95"), D(2026, 12, 15), kLine1);
}
TGuiaReenvio G2()
{
    // G2's CEI has 12 digits and is padded to 14 places in the file.
    return Guide(2, kCei, D(2026, 11, 10), kLine2);
}
TGuiaReenvio G3()
{
    // G3's CNPJ is the same as the office's inscription in the header, and its date is the
    // earliest of the three guides.
    return Guide(1, QStringLiteral("11222333000181"), D(2025, 9, 9), kLine3);
}

// The detail and trailer lines as the layout has them, field by field.
QString DetailLine(const QString& type, const QString& inscription14, const QString& date, const QString& barcode,
                   const QString& sequence)
{
    // Place counts: 1 + 1 + 14 + 8 + 44 + 16 + 6 = 90.
    return "1" + type + inscription14 + date + barcode + B(16) + sequence;
}
QString TrailerLine(const QString& count, const QString& sequence)
{
    // 1 + 8 + 75 + 6 = 90; the count is the number of details, zero-padded to 8 places.
    return "9" + count + B(75) + sequence;
}

// Points SealFiles at another library for one test.
class SealLibraryOverride {
public:
    // Sets the name on construction and passes an empty name on destruction, so held in a
    // unique_ptr the override lasts for one loop iteration.
    explicit SealLibraryOverride(const QString& name) { SetSealLibraryName(name); }
    ~SealLibraryOverride() { SetSealLibraryName(QString()); }
};

class ResendRequest : public MovementRegister {
public:
    // The folder where the save dialog is expected to open. Any entry left in it counts as a
    // failure.
    QString Folder() const { return home_.Path(QStringLiteral("Arquivos/Solicitacao de Reenvio")); }
    QString Envelope() const { return QDir(Folder()).filePath(QStringLiteral("GuiaZOLT.ZKF")); }
    // Counts the rows of a table; the overload below returns the formatted rows of a query.
    int Rows(const QString& table) { return Value(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt(); }
    int RegistryRows()
    {
        // All four tables the request could touch, including the line and employee tables that a
        // request must leave empty.
        return Rows(QStringLiteral("QDVTBG13_ARQUIVO")) + Rows(QStringLiteral("QDVTBG14_OCORRENCIA_GUIA")) +
               Rows(QStringLiteral("QDVTBG15_ENVIO_EMPRESA")) + Rows(QStringLiteral("QDVTBG16_ENVIO_EMPREGADO"));
    }
    QStringList FolderEntries() const
    {
        return QDir(Folder()).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    }
    // Columns of every row, as text ("<null>" for NULL), joined by "|".
    QStringList Rows(const QString& sql, int columns)
    {
        QStringList out;
        auto rows = db_->Select(sql);
        // Walks the cursor from First to Eof and reads the first "columns" fields of each row.
        for (rows->First(); !rows->Eof(); rows->Next()) {
            QStringList row;
            for (int c = 0; c < columns; ++c)
                row << (rows->Fields(c).IsNull() ? QStringLiteral("<null>") : rows->Fields(c).AsString());
            out << row.join(QLatin1Char('|'));
        }
        return out;
    }
    // The bytes of the request file inside the envelope; fails the test when
    // the envelope is not a sound one holding just that file.
    QByteArray EnvelopeContent(const QString& path)
    {
        const zoltseal::Inspection envelope = zoltseal::InspectEnvelope(path.toStdString());
        EXPECT_TRUE(envelope.Valid()) << (envelope.problems.empty() ? "" : envelope.problems.front());
        EXPECT_EQ(envelope.files.size(), 1u);
        // Returning empty after the EXPECTs makes the content comparison fail as well, instead of
        // comparing some other file.
        if (envelope.files.size() != 1 || envelope.files.front().name != "GuiaZOLT.ZK")
            return {};
        return QByteArray::fromStdString(envelope.files.front().content);
    }
    QStringList EnvelopeTags(const QString& path)
    {
        QStringList tags;
        // Each tag becomes name[index]=value, in the order the inspection returns them.
        for (const zoltseal::StampTag& tag : zoltseal::InspectEnvelope(path.toStdString()).tags)
            tags << QString::fromStdString(tag.name) + QLatin1Char('[') + QString::number(tag.index) +
                        QStringLiteral("]=") + QString::fromUtf8(tag.value.c_str());
        return tags;
    }
    // The header as the layout has it, from the 54 characters written by
    // hand; the identifier is the engine's clock and the sum of their codes.
    QString HeaderLine(const QString& start, const QString& identifier)
    {
        // 54 = 1 + 8 + 6 + 1 + 14 + 21 + 3, the header up to the identifier.
        EXPECT_EQ(start.size(), 54);
        int sum = 0;
        for (const QChar c : start)
            sum += c.unicode(); // Latin-1 letters: the same codes in Windows-1252
        EXPECT_EQ(identifier.size(), 30);
        // The last 13 places are the code sum mod 65536, zero-padded, and the first 17 are a
        // timestamp to the millisecond. So 17 + 13 = 30, and 54 + 30 + 6 = 90 places in all.
        EXPECT_EQ(identifier.right(13), QString::number(sum % 65536).rightJustified(13, QLatin1Char('0')));
        EXPECT_TRUE(QDateTime::fromString(identifier.left(17), QStringLiteral("yyyyMMddHHmmsszzz")).isValid())
            << identifier.toStdString();
        return start + identifier + "000001";
    }
    static QString Today() { return QDate::currentDate().toString(QStringLiteral("ddMMyyyy")); }
    bool Run(TSolicitacaoReenvio& request, const std::vector<TGuiaReenvio>& guides, const QString& answer)
    {
        // The answer is queued before Request because Request opens the save dialog itself. An
        // empty answer makes the tests expect Cancelled().
        ui_.AnswerSave(answer);
        return request.Request(guides);
    }
};

// ---------------------------------------------------------------- the lines

TEST_F(ResendRequest, ThreeGuidesMakeTheFileAsLaidOutByHand)
{
    TSolicitacaoReenvio request;
    ASSERT_TRUE(Run(request, {G1(), G2(), G3()}, Envelope())) << request.LastResult().toStdString();
    EXPECT_EQ(request.SavedFile(), Envelope());

    // The office appears as type 1 with its CNPJ, and its name is padded to 21 places.
    const QString start = "0" + Today() + "02KAVO" + "1" + "11222333000181" + "ESCRITORIO CONTABIL  " + "ICP";
    // Detail sequences follow the list order, 000002 to 000004. The trailer takes 000005 and a
    // count of 3.
    const QByteArray expected = (HeaderLine(start, request.FileIdentifier()) + "\r\n" +
                                 DetailLine("1", "12345678000195", "15122026", kBarcode1, "000002") + "\r\n" +
                                 // A CEI takes two leading zeros in the 14 places.
                                 DetailLine("2", "00123456789010", "10112026", kBarcode2, "000003") + "\r\n" +
                                 DetailLine("1", "11222333000181", "09092025", kBarcode3, "000004") + "\r\n" +
                                 TrailerLine("00000003", "000005") + "\r\n")
                                    .toLatin1();
    const QByteArray content = EnvelopeContent(Envelope());
    EXPECT_EQ(content, expected);
    // Splitting at '\n' leaves each line with its '\r', hence 91. The empty piece after the last
    // CRLF is skipped.
    for (const QByteArray& line : content.split('\n')) {
        if (!line.isEmpty()) {
            EXPECT_EQ(line.size(), 91) << line.constData(); // 90 and the carriage return
        }
    }
}

// The responsible party's name goes as stored, letter case and accents kept,
// cut at 21 places; its CEI takes 14 places in the header and 12 in the
// envelope's business information.
TEST_F(ResendRequest, TheResponsiblePartyInTheHeaderAndInTheEnvelope)
{
    // Makes the office a CEI holder with an accented, mixed-case name. "Escritório Contábil L" is
    // 10 + 1 + 8 + 1 + 1 = 21 characters, so the cut falls inside "Ltda".
    Execute(QStringLiteral("UPDATE QDVTBG02_EMPRESA SET NU_TIPO_INSO_EMPRA = 2, NU_INSCRICAO = 123456789010, "
                           "NO_RAZAO_SOCIAL = 'Escritório Contábil Ltda' WHERE NU_INSCRICAO = %1")
                .arg(kOffice));
    TSolicitacaoReenvio request;
    ASSERT_TRUE(Run(request, {G2()}, Envelope())) << request.LastResult().toStdString();

    const QString start =
        "0" + Today() + "02KAVO" + "2" + "00123456789010" + QString::fromUtf8("Escritório Contábil L") + "ICP";
    EXPECT_EQ(EnvelopeContent(Envelope()), (HeaderLine(start, request.FileIdentifier()) + "\r\n" +
                                            DetailLine("2", "00123456789010", "10112026", kBarcode2, "000002") +
                                            "\r\n" + TrailerLine("00000001", "000003") + "\r\n")
                                               .toLatin1());
    // The business fields are numbered 1 to 5. The inscription appears there unpadded, the name
    // uncut, and the file identifier goes in nra.
    EXPECT_EQ(EnvelopeTags(Envelope()),
              (QStringList{
                  QStringLiteral("RVKStamp.envelope.requiredlevel[0]=2"),
                  QStringLiteral("RVKStamp.content.file.name[0]=GuiaZOLT.ZK"),
                  QStringLiteral("RVKStamp.bussinessinfo.field.tparquivo[1]=6"),
                  QStringLiteral("RVKStamp.bussinessinfo.field.tpresponsavel[2]=2"),
                  QStringLiteral("RVKStamp.bussinessinfo.field.inscresponsavel[3]=123456789010"),
                  QString::fromUtf8("RVKStamp.bussinessinfo.field.nomeresponsavel[4]=Escritório Contábil Ltda"),
                  QStringLiteral("RVKStamp.bussinessinfo.field.nra[5]=") + request.FileIdentifier(),
              }));
}

// ---------------------------------------------------------------- the registry

TEST_F(ResendRequest, OneRegistryRowOfType6AndOneEmployerRowPerGuide)
{
    // Two guides of the same employer are two rows, each with its own line.
    TGuiaReenvio again = G3();
    // G3's line and date under G1's inscription, so the same employer appears twice.
    again.inscription = G1().inscription;
    TSolicitacaoReenvio request;
    ASSERT_TRUE(Run(request, {G1(), G2(), again}, Envelope())) << request.LastResult().toStdString();
    const QString id = request.FileIdentifier();

    TProtocolo row;
    // Load finds the file row by the identifier the request produced.
    ASSERT_TRUE(row.Load(id));
    EXPECT_EQ(row.fileType, 6);
    EXPECT_EQ(row.typeDescription, QStringLiteral("Arquivo de Solicitação de Reenvio"));
    EXPECT_EQ(row.fileName, Envelope());
    EXPECT_EQ(row.generationDate.Date(), QDate::currentDate());
    // A new request has no protocol number or protocol date yet.
    EXPECT_TRUE(row.protocolNumber.isEmpty());
    EXPECT_FALSE(row.protocolDate.IsSet());
    EXPECT_EQ(Rows(QStringLiteral("QDVTBG13_ARQUIVO")), 1);
    // Ordered by payment date, the rows are the repeated employer (09/09/2025), then G2, then G1.
    // The inscription is stored as plain digits without padding, and the barcode column holds the
    // 48-digit typed line, not the 44-digit barcode.
    EXPECT_EQ(Rows(QStringLiteral("SELECT NU_IDENTIFICADOR_ARQUIVO, NU_TIPO_INSCRICAO_ENVIO, NU_INSCRICAO_ENVIO, "
                                  "NO_RAZAO_SOCIAL, VR_TOTAL_RECOLHIDO, CO_BARRAS_ENVIO_EMPRESA, "
                                  "DT_RECOLHIMENTO_ENVIO_EMPRESA, DT_PROCESSAMENTO FROM QDVTBG15_ENVIO_EMPRESA "
                                  "ORDER BY DT_RECOLHIMENTO_ENVIO_EMPRESA"),
                   8),
              (QStringList{id + "|1|12345678000195|<null>|<null>|" + kDigits3 + "|09/09/2025|<null>",
                           id + "|2|123456789010|<null>|<null>|" + kDigits2 + "|10/11/2026|<null>",
                           id + "|1|12345678000195|<null>|<null>|" + kDigits1 + "|15/12/2026|<null>"}));
    EXPECT_EQ(Rows(QStringLiteral("QDVTBG14_OCORRENCIA_GUIA")), 0) << "the request keeps no lines";
    EXPECT_EQ(Rows(QStringLiteral("QDVTBG16_ENVIO_EMPREGADO")), 0);

    // Read back as the sent-files window and its conference report read them.
    QList<TEnvioEmpresa> employers;
    ASSERT_TRUE(row.EmployersOfFile(id, employers));
    ASSERT_EQ(employers.size(), 3);
    QStringList lines;
    for (const TEnvioEmpresa& e : employers)
        lines << e.typedLine;
    // After sorting, kDigits2 comes first: it differs from kDigits1 at index 9, '0' against '1'.
    // kDigits3 comes last because it starts with 8585.
    lines.sort();
    EXPECT_EQ(lines, (QStringList{kDigits2, kDigits1, kDigits3}));

    // Saving the same list again is a second request.
    TSolicitacaoReenvio second;
    // Nothing blocks a repeat: it gets a new identifier, and the rows grow to 2 files and 6
    // employer rows.
    ASSERT_TRUE(Run(second, {G1(), G2(), again}, Envelope())) << second.LastResult().toStdString();
    EXPECT_NE(second.FileIdentifier(), id);
    EXPECT_EQ(Rows(QStringLiteral("QDVTBG13_ARQUIVO")), 2);
    EXPECT_EQ(Rows(QStringLiteral("QDVTBG15_ENVIO_EMPRESA")), 6);
}

TEST_F(ResendRequest, TheSaveDialogAndTheEnvelopeAloneInTheFolder)
{
    TSolicitacaoReenvio request;
    ASSERT_TRUE(Run(request, {G1()}, Envelope())) << request.LastResult().toStdString();
    // Exactly one save dialog, opened on the request folder with the default name and the envelope
    // filter.
    ASSERT_EQ(ui_.SaveDialogs().size(), 1);
    const auto& asked = ui_.SaveDialogs().front();
    EXPECT_EQ(QDir::cleanPath(asked.folder), QDir::cleanPath(Folder()));
    EXPECT_EQ(asked.proposedName, QStringLiteral("GuiaZOLT.ZKF"));
    EXPECT_EQ(asked.filter, QStringLiteral("Arquivo de Solicitação de Reenvio|*.ZKF"));
    EXPECT_EQ(FolderEntries(), QStringList{QStringLiteral("GuiaZOLT.ZKF")}) << "no plain file, no work folder";
    // The public lines member is empty once a successful request has finished.
    EXPECT_TRUE(request.lines.isEmpty());
    EXPECT_TRUE(Shown().isEmpty()) << "the callers show the outcome";
}

// ---------------------------------------------------------------- refusals

struct BadGuide {
    const char* name;
    std::vector<TGuiaReenvio> listed; // accepted before
    TGuiaReenvio guide;
    const char* code;
    // "code" is the result without the SP prefix; "field" is the TCampo the refusal points at.
    TCampo field;
};

// Takes the guide by value, so the change applies to a copy and the G1() to G3() guides stay
// unchanged.
TGuiaReenvio With(TGuiaReenvio g, const std::function<void(TGuiaReenvio&)>& change)
{
    change(g);
    return g;
}

// The typed line of the first guide with one character changed.
QString Line1With(int position, QChar c)
{
    // Positions 12, 26, 40 and 54 of kLine1 are the four check digits, because each block takes 14
    // places.
    QString line = kLine1;
    line[position] = c;
    return line;
}

// The guide under test is appended after "listed", so its zero-based index equals listed.size().
// Note the limits: 01/01/1900 is refused along with 31/12/1899, fourteen zeros fail as a CNPJ, and
// a CNPJ given under type 2 fails the CEI check.
std::vector<BadGuide> BadGuides()
{
    using G = TGuiaReenvio&;
    return {
        {"nothing typed", {}, TGuiaReenvio(), "0239", TCampo::TipoInscricao},
        {"no type, an inscription", {}, With(G1(), [](G g) { g.inscriptionType = 0; }), "0239", TCampo::TipoInscricao},
        {"no inscription",
         {},
         With(G1(), [](G g) { g.inscription = QStringLiteral("  .   .   /    -  "); }),
         "0240",
         TCampo::Inscricao},
        {"a CNPJ with a wrong last digit",
         {},
         With(G1(), [](G g) { g.inscription = QStringLiteral("12.345.678/0001-96"); }),
         "0021",
         TCampo::Inscricao},
        {"a CNPJ of zeros",
         {},
         With(G1(), [](G g) { g.inscription = QStringLiteral("00000000000000"); }),
         "0021",
         TCampo::Inscricao},
        {"a CNPJ typed half",
         {},
         With(G1(), [](G g) { g.inscription = QStringLiteral("12.345.678/0001-9"); }),
         "0021",
         TCampo::Inscricao},
        {"a letter in the inscription",
         {},
         With(G1(), [](G g) { g.inscription = QStringLiteral("12.345.678/0001-95X"); }),
         "0021",
         TCampo::Inscricao},
        {"a CEI with a wrong check digit",
         {},
         With(G2(), [](G g) { g.inscription = QStringLiteral("123456789011"); }),
         "0018",
         TCampo::Inscricao},
        {"a CNPJ given as a CEI", {}, With(G1(), [](G g) { g.inscriptionType = 2; }), "0018", TCampo::Inscricao},
        {"no payment date",
         {},
         With(G1(), [](G g) { g.paymentDate = TDateTime::Null(); }),
         "0063",
         TCampo::DataPagamento},
        {"a payment date that is no date",
         {},
         With(G1(), [](G g) { g.paymentDate = TDateTime::Invalid(); }),
         "0063",
         TCampo::DataPagamento},
        {"a payment date before 1900",
         {},
         With(G1(), [](G g) { g.paymentDate = D(1899, 12, 31); }),
         "0063",
         TCampo::DataPagamento},
        {"the payment date 01/01/1900",
         {},
         With(G1(), [](G g) { g.paymentDate = D(1900, 1, 1); }),
         "0063",
         TCampo::DataPagamento},
        {"no typed line", {}, With(G1(), [](G g) { g.typedLine.clear(); }), "0241", TCampo::CodigoBarras},
        {"a part of the typed line left empty",
         {},
         With(G1(),
              [](G g) {
                  // A typed line built with an empty part is refused as missing (0241) rather than
                  // with a check-digit error.
                  g.typedLine = reenvio::TypedLineOfParts(
                      {"85800000012", "7", "34560239202", "", "61215349612", "8", "34567812342", "9"});
              }),
         "0241",
         TCampo::CodigoBarras},
        {"the first block's check digit wrong",
         {},
         With(G1(), [](G g) { g.typedLine = Line1With(12, '8'); }),
         "0242",
         TCampo::CodigoBarras},
        {"the second block's check digit wrong",
         {},
         With(G1(), [](G g) { g.typedLine = Line1With(26, '1'); }),
         "0242",
         TCampo::CodigoBarras},
        {"the third block's check digit wrong",
         {},
         With(G1(), [](G g) { g.typedLine = Line1With(40, '9'); }),
         "0242",
         TCampo::CodigoBarras},
        {"the fourth block's check digit wrong",
         {},
         With(G1(), [](G g) { g.typedLine = Line1With(54, '0'); }),
         "0242",
         TCampo::CodigoBarras},
        {"a digit of a block changed",
         {},
         With(G1(), [](G g) { g.typedLine = Line1With(0, '9'); }),
         "0242",
         TCampo::CodigoBarras},
        {"one digit short",
         {},
         With(G1(), [](G g) { g.typedLine = kLine1.left(kLine1.size() - 1); }),
         "0242",
         TCampo::CodigoBarras},
        {"a letter among the digits",
         {},
         With(G1(), [](G g) { g.typedLine = kLine1 + QStringLiteral(" X"); }),
         "0242",
         TCampo::CodigoBarras},
        // Whatever the inscription or date of the two entries.
        {"the same guide twice",
         {G1(), G2()},
         With(G3(), [](G g) { g.typedLine = kLine1; }),
         "0471",
         TCampo::CodigoBarras},
        {"the same guide with other separators",
         {G1()},
         With(G1(),
              [](G g) { g.typedLine = QStringLiteral("85800.00001-27 3456.0239202-0 61215349612.8 345678123429"); }),
         "0471",
         TCampo::CodigoBarras},
    };
}

TEST_F(ResendRequest, ABadGuideIsRefusedWithItsMessageAndNothingIsWritten)
{
    for (const BadGuide& c : BadGuides()) {
        SCOPED_TRACE(c.name);
        // First CheckGuide alone, with the earlier guides as context for the duplicate check.
        const reenvio::TRecusa refusal = reenvio::CheckGuide(c.guide, c.listed);
        EXPECT_EQ(refusal.code, QString::fromLatin1(c.code));
        EXPECT_EQ(refusal.field, c.field);

        // The writer checks the whole list again and asks nothing.
        ui_.Reset();
        std::vector<TGuiaReenvio> guides = c.listed;
        guides.push_back(c.guide);
        TSolicitacaoReenvio request;
        EXPECT_FALSE(Run(request, guides, Envelope()));
        EXPECT_EQ(request.LastResult(), QString::fromLatin1(c.code));
        // RefusedGuide counts from zero, so it points at the guide appended after the listed ones.
        EXPECT_EQ(request.RefusedGuide(), static_cast<int>(c.listed.size()));
        EXPECT_EQ(request.RefusedField(), c.field);
        // No save dialog is opened: the whole list is checked before anything is asked.
        EXPECT_TRUE(ui_.SaveDialogs().isEmpty());
        EXPECT_EQ(RegistryRows(), 0);
        EXPECT_EQ(FolderEntries(), QStringList());
    }
}

TEST_F(ResendRequest, TypedLinesAsPeopleCopyThemAreAccepted)
{
    // Digits alone, dashes before the check digits, dots inside blocks and outer spaces all reduce
    // to kBarcode1.
    const std::vector<QString> lines{
        kDigits1,
        QStringLiteral("85800000012-7 34560239202-0 61215349612-8 34567812342-9"),
        QStringLiteral("85800.000012 7 34560.239202 0 61215.349612 8 34567.812342 9"),
        QStringLiteral(" ") + kLine1 + QStringLiteral(" "),
    };
    for (const QString& line : lines) {
        SCOPED_TRACE(line.toStdString());
        TGuiaReenvio g = G1();
        g.typedLine = line;
        EXPECT_TRUE(reenvio::CheckGuide(g, {G2(), G3()}).Ok());
        EXPECT_EQ(g.Barcode(), kBarcode1);
    }
    // The outer spaces of the first and last parts are trimmed and the parts are joined with
    // single spaces, giving kLine1. With only two parts the result is empty.
    EXPECT_EQ(
        reenvio::TypedLineOfParts({" 85800000012", "7", "34560239202", "0", "61215349612", "8", "34567812342", "9 "}),
        kLine1);
    EXPECT_EQ(reenvio::TypedLineOfParts({"85800000012", "7"}), QString());
}

// ---------------------------------------------------------------- nothing done

// Whatever stops the request, the registry is as it was and the folder holds
// neither the envelope nor the plain file.
TEST_F(ResendRequest, AStoppedRequestLeavesNoRowsAndNoFile)
{
    struct Case {
        const char* name;
        std::vector<TGuiaReenvio> guides;
        QString answer;  // the save dialog's
        QString library; // the seal library, when not the program's
        QString trigger; // a table whose insertion the database refuses
        QString result;
        bool dialog;
    };
    const QString envelope = Envelope();
    // A folder already named GuiaZOLT.ZKF under envios, so an envelope cannot be written to that
    // path.
    const QString taken = home_.Path(QStringLiteral("envios/GuiaZOLT.ZKF"));
    QDir().mkpath(taken);
    // The trigger below raises this exception; it is created once and serves all cases.
    Execute(QStringLiteral("CREATE EXCEPTION E_TESTE_REENVIO 'recusado'"));
    // The "no guide" case fails with 0088 before any dialog. The trigger cases fail with 0144
    // after the dialog, and the envelope path cases fail with 0527 or 0524.
    const std::vector<Case> cases{
        {"cancelled at the save dialog", {G1(), G2()}, QString(), QString(), QString(), QString(), true},
        {"no guide", {}, envelope, QString(), QString(), QStringLiteral("0088"), false},
        // The first guide's row went in; the second's is refused.
        {"the registry refuses the second guide's row",
         {G1(), G2(), G3()},
         envelope,
         QString(),
         QStringLiteral("QDVTBG15_ENVIO_EMPRESA"),
         QStringLiteral("0144"),
         true},
        {"the registry refuses the file's row",
         {G1()},
         envelope,
         QString(),
         QStringLiteral("QDVTBG13_ARQUIVO"),
         QStringLiteral("0144"),
         true},
        {"a seal library that cannot write the tags",
         {G1(), G2()},
         envelope,
         QStringLiteral(ZOLT_SEAL_WITHOUT_STAMP),
         QString(),
         QStringLiteral("0490"),
         true},
        {"an envelope named like the file it carries",
         {G1()},
         QDir(Folder()).filePath(QStringLiteral("GuiaZOLT.ZK")),
         QString(),
         QString(),
         QStringLiteral("0527"),
         true},
        {"a folder that does not exist",
         {G1()},
         home_.Path(QStringLiteral("sem-pasta/GuiaZOLT.ZKF")),
         QString(),
         QString(),
         QStringLiteral("0524"),
         true},
        // The envelope is made and the rows committed, but a folder holds
        // its name: the rows are taken back.
        {"a folder under the envelope's name", {G1(), G3()}, taken, QString(), QString(), QStringLiteral("0524"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui_.Reset();
        std::unique_ptr<SealLibraryOverride> library;
        if (!c.library.isEmpty())
            library = std::make_unique<SealLibraryOverride>(c.library);
        if (!c.trigger.isEmpty())
            Execute(QStringLiteral("CREATE TRIGGER T_TESTE_REENVIO FOR %1 BEFORE INSERT AS BEGIN "
                                   "IF (%2) THEN EXCEPTION E_TESTE_REENVIO; END")
                        .arg(c.trigger, c.trigger == QLatin1String("QDVTBG13_ARQUIVO")
                                            ? QStringLiteral("1 = 1")
                                            : QStringLiteral("NEW.NU_TIPO_INSCRICAO_ENVIO = 2")));
        TSolicitacaoReenvio request;
        EXPECT_FALSE(Run(request, c.guides, c.answer));
        if (!c.trigger.isEmpty())
            Execute(QStringLiteral("DROP TRIGGER T_TESTE_REENVIO"));
        EXPECT_EQ(request.LastResult(), c.result);
        // An empty answer is the cancel; every other case must not report one.
        EXPECT_EQ(request.Cancelled(), c.answer.isEmpty());
        // None of these stops is a refusal of a guide, so the refused index stays -1.
        EXPECT_EQ(request.RefusedGuide(), -1);
        EXPECT_EQ(ui_.SaveDialogs().size(), c.dialog ? 1 : 0);
        EXPECT_TRUE(request.SavedFile().isEmpty());
        EXPECT_EQ(RegistryRows(), 0);
        EXPECT_EQ(FolderEntries(), QStringList());
        // The attempt on a missing folder must not create it.
        EXPECT_FALSE(QFileInfo::exists(home_.Path(QStringLiteral("sem-pasta"))));
        EXPECT_TRUE(request.lines.isEmpty());
        // The blocking folder under envios stays in place, and nothing is written next to it.
        EXPECT_EQ(QDir(home_.Path(QStringLiteral("envios")))
                      .entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{QStringLiteral("GuiaZOLT.ZKF")});
        EXPECT_TRUE(QFileInfo(taken).isDir());
    }
    EXPECT_TRUE(Shown().isEmpty()) << "the callers show the outcome";

    // The same guides go through once nothing stands in the way.
    TSolicitacaoReenvio request;
    // This last run shows that the triggers are gone and the library override has ended.
    EXPECT_TRUE(Run(request, {G1(), G2(), G3()}, envelope)) << request.LastResult().toStdString();
    EXPECT_EQ(Rows(QStringLiteral("QDVTBG15_ENVIO_EMPRESA")), 3);
}

// Without a responsible party the header would name nobody: nothing is asked.
TEST_F(ResendRequest, NoResponsiblePartyNoRequest)
{
    // Changing the office's state leaves no responsible party, so Request fails with 0088 before
    // the save dialog opens.
    Execute(QStringLiteral("UPDATE QDVTBG02_EMPRESA SET IC_ESTADO_EMPRESA = 'E' WHERE NU_INSCRICAO = %1").arg(kOffice));
    TSolicitacaoReenvio request;
    EXPECT_FALSE(Run(request, {G1()}, Envelope()));
    EXPECT_EQ(request.LastResult(), QStringLiteral("0088"));
    EXPECT_TRUE(ui_.SaveDialogs().isEmpty());
    EXPECT_EQ(RegistryRows(), 0);
    EXPECT_EQ(FolderEntries(), QStringList());
}

// ---------------------------------------------------------------- layouts

TEST_F(ResendRequest, TheLayoutsFitTheirNinetyPlaces)
{
    // Each of the three layouts must be 90 wide, report no LayoutProblems and have field lengths
    // that add up to exactly 90.
    for (const record::TLayout* layout :
         {&reenvio::HeaderLayout(), &reenvio::DetailLayout(), &reenvio::TrailerLayout()}) {
        SCOPED_TRACE(layout->name);
        EXPECT_EQ(layout->width, 90);
        EXPECT_EQ(record::LayoutProblems(*layout), QStringList());
        int covered = 0;
        for (const record::TField& f : layout->fields)
            covered += f.length;
        EXPECT_EQ(covered, 90) << "every place belongs to one field";
    }
}

} // namespace
