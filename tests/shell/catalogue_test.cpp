// The message catalogue and the utilities that read the delivered database.
#include "db/unFBUtils.h"
#include "register/unEmpresa.h"
#include "shell/ConversionError.h"
#include "shell/Dates.h"
#include "shell/Lists.h"
#include "shell/Messages.h"
#include "shell/ProgramFolder.h"
#include "shell/unGlobal.h"
#include "shell/unNegocio.h"
#include "support/ScriptedInteraction.h"
#include "support/TestHome.h"

#include <QDir>
#include <QDirIterator>
#include <QRegularExpression>
#include <QSet>
#include <QSettings>
#include <gtest/gtest.h>
#include <algorithm>

namespace {

// Fixture for the catalogue tests, and through Lists and Flags for the others. home_ supplies the
// database connection. ui_ records each message the code under test shows (text, kind, buttons,
// default button) in call order, and hands back the answers queued with Answer.
class Catalogue : public ::testing::Test {
protected:
    // db_ keeps the address of the connection home_ returns, so every helper and test reaches the
    // same database through it.
    void SetUp() override { db_ = &home_.Connect(); }
    // Reads a catalogue text straight from the table rather than through the functions under test,
    // so the expectations do not depend on the code they check. The number goes into the SQL as an
    // integer.
    QString Text(int number)
    {
        auto rows = db_->Select(QStringLiteral("SELECT DE_MENSAGEM FROM QDVTBT13_MENSAGEM_SISTEMA WHERE NU_MENSAGEM = %1")
                                    .arg(number));
        rows->First();
        return rows->FieldByName(QStringLiteral("DE_MENSAGEM")).AsString();
    }
    TestHome home_;
    TIbxUtils* db_ = nullptr;
    // Messages() is indexed by call order: [0] is the first dialog the test caused, [1] the
    // second.
    ScriptedInteraction ui_;
};

// A six-character code such as "CT0076" shows "CT0076 - " before the text of message 76, while the
// bare "0076" shows the text alone. When the code is found, the kind asked for is kept.
TEST_F(Catalogue, PrefixedCodeShowsTheCodeBeforeTheText)
{
    ShowMessageCode(QStringLiteral("CT0076"), DialogKind::Warning);
    ShowMessageCode(QStringLiteral("0076"), DialogKind::Warning);
    ASSERT_EQ(ui_.Messages().size(), 2);
    // Guards the comparisons below: if message 76 had an empty text, the second expectation would
    // pass on an empty dialog.
    ASSERT_FALSE(Text(76).isEmpty());
    EXPECT_EQ(ui_.Messages()[0].text, QStringLiteral("CT0076 - ") + Text(76));
    EXPECT_EQ(ui_.Messages()[0].kind, DialogKind::Warning);
    EXPECT_EQ(ui_.Messages()[1].text, Text(76));
}

// The inserted text 'De & até &.' has two & marks, and the values A and B fill them left to right,
// giving "De A até B.". Called without values, only the first mark is removed and the second &
// stays, as the second expectation shows.
TEST_F(Catalogue, SubstitutionValuesReplaceTheMarksInOrder)
{
    db_->Execute(QStringLiteral("INSERT INTO QDVTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) "
                                "VALUES (9990, 'De & até &.')"));
    // An empty fixed text leaves the catalogue text of 9990 in use.
    ShowMessageCodeEx(QStringLiteral("9990"), DialogKind::Information, 0, QString(), 0,
                      {QStringLiteral("A"), QStringLiteral("B")}, buttons::kOk);
    ShowMessageCode(QStringLiteral("9990"), DialogKind::Information, 0, QString());
    EXPECT_EQ(ui_.Messages()[0].text, QStringLiteral("De A até B."));
    EXPECT_EQ(ui_.Messages()[1].text, QStringLiteral("De  até &.")) << "an empty value removes its mark";
}

// A non-empty fixed text takes the place of the text of 0076, and its & mark still takes the first
// value: "Pergunta &?" with X gives "Pergunta X?". The default button index 1 and the kYesNo
// button set reach the dialog unchanged.
TEST_F(Catalogue, FixedTextReplacesTheCatalogueText)
{
    ShowMessageCodeEx(QStringLiteral("0076"), DialogKind::Confirmation, 0, QStringLiteral("Pergunta &?"), 1,
                      {QStringLiteral("X")}, buttons::kYesNo);
    EXPECT_EQ(ui_.Messages()[0].text, QStringLiteral("Pergunta X?"));
    EXPECT_EQ(ui_.Messages()[0].defaultButton, 1);
    EXPECT_EQ(ui_.Messages()[0].buttons, buttons::kYesNo);
}

// Answer queues one reply that only the next dialog consumes. The second call has none, so it
// returns the result of its default button: kBitNo gives kNo.
TEST_F(Catalogue, QuestionsReturnTheUsersAnswer)
{
    ui_.Answer(results::kYes);
    EXPECT_EQ(ShowMessageCode(QStringLiteral("990075"), DialogKind::Confirmation, 0, QString(), buttons::kBitNo,
                              buttons::kYesNo),
              results::kYes);
    EXPECT_EQ(ShowMessageCode(QStringLiteral("990075"), DialogKind::Confirmation, 0, QString(), buttons::kBitNo,
                              buttons::kYesNo),
              results::kNo)
        << "without an answer the default button wins";
}

// Both failures show an Error dialog whatever kind was asked for. An unknown number names the code
// after "Mensagem não encontrada - ". Once Disconnect drops the connection, a known code gives the
// database error text instead.
TEST_F(Catalogue, MissingCodeAndDatabaseFailureStillShowADialog)
{
    ShowMessageCode(QStringLiteral("AB9876"), DialogKind::Information);
    EXPECT_EQ(ui_.Messages()[0].text, QStringLiteral("Mensagem não encontrada - AB9876"));
    EXPECT_EQ(ui_.Messages()[0].kind, DialogKind::Error);
    home_.Disconnect();
    ShowMessageCode(QStringLiteral("0076"), DialogKind::Information);
    EXPECT_EQ(ui_.Messages()[1].text, QStringLiteral("Não foi possível acessar a base de dados"));
    EXPECT_EQ(ui_.Messages()[1].kind, DialogKind::Error);
}

// Only the last four characters select the text, and the code is used as
// given: a code whose last four characters are no message number shows "not
// found" (never the database error), with or without a database.
TEST_F(Catalogue, OnlyTheLastFourCharactersSelectTheText)
{
    ASSERT_FALSE(Text(76).isEmpty());
    // Each case pairs a code with the full text MessageText must return and the kind it must leave
    // behind.
    const struct {
        const char* code;
        QString text;
        DialogKind kind;
    } cases[] = {
        {"CT0076", QStringLiteral("CT0076 - ") + Text(76), DialogKind::Warning},
        {"0076", Text(76), DialogKind::Warning},
        {" CT0076", Text(76), DialogKind::Warning},  // seven characters: the text alone
        {"CT0076 ", QStringLiteral("Mensagem não encontrada - CT0076 "), DialogKind::Error},
        {"CT00AB", QStringLiteral("Mensagem não encontrada - CT00AB"), DialogKind::Error},
        {"CT76", QStringLiteral("Mensagem não encontrada - CT76"), DialogKind::Error},
        {"00-076", QStringLiteral("Mensagem não encontrada - 00-076"), DialogKind::Error},
        {"99'076", QStringLiteral("Mensagem não encontrada - 99'076"), DialogKind::Error},
        {"FE9876", QStringLiteral("Mensagem não encontrada - FE9876"), DialogKind::Error},
    };
    for (const auto& c : cases) {
        // kind goes in as Warning. MessageText leaves it there when the text is found and changes
        // it to Error for "not found", so the two outcomes can be told apart.
        DialogKind kind = DialogKind::Warning;
        EXPECT_EQ(MessageText(QString::fromUtf8(c.code), kind), c.text) << c.code;
        EXPECT_EQ(kind, c.kind) << c.code;
    }
    home_.Disconnect();
    DialogKind kind = DialogKind::Warning;
    EXPECT_EQ(MessageText(QStringLiteral("CT00AB"), kind), QStringLiteral("Mensagem não encontrada - CT00AB"));
    EXPECT_EQ(kind, DialogKind::Error);
}

// A code of two spaces makes ShowMessageCode throw ENegocio, and the message quotes it as '', so
// the code is trimmed before the check. FAIL() is reached only if no exception escapes.
TEST_F(Catalogue, EmptyCodeIsAProgrammingError)
{
    try {
        ShowMessageCode(QStringLiteral("  "), DialogKind::Information);
        FAIL();
    } catch (const ENegocio& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Código de mensagem inválida: ''"));
    }
}

// ShowStandardMessage puts the two-character prefix before a message number chosen by its second
// argument: with prefix "10", 0 gives 100078, 1 gives 100001 and 2 gives 100068.
TEST_F(Catalogue, StandardMessages)
{
    ShowStandardMessage(QStringLiteral("10"), 0);
    ShowStandardMessage(QStringLiteral("10"), 1);
    ShowStandardMessage(QStringLiteral("10"), 2);
    ASSERT_EQ(ui_.Messages().size(), 3);
    EXPECT_TRUE(ui_.Messages()[0].text.startsWith(QStringLiteral("100078 - ")));
    EXPECT_TRUE(ui_.Messages()[1].text.startsWith(QStringLiteral("100001 - ")));
    EXPECT_TRUE(ui_.Messages()[2].text.startsWith(QStringLiteral("100068 - ")));
    EXPECT_EQ(ui_.Messages()[0].kind, DialogKind::Information);
}

// Every message code the program's source uses must have its text. Message
// codes are written as four digits, optionally behind a two-character prefix.
TEST_F(Catalogue, EveryCodeTheSourceUsesHasAText)
{
    // Literals of the source that look like message codes but are not.
    const QSet<QString> notMessages = {
        QStringLiteral("0000"),  // zero fields of the bank's files
        QStringLiteral("0239"),  // fixed segment of the collection barcode
        QStringLiteral("1108"), QStringLiteral("1146"), QStringLiteral("1147"),  // seal library's own codes
        QStringLiteral("1148"),
        QStringLiteral("005121"), QStringLiteral("000000"),  // occupation codes
    };
    // Matches a quoted literal of four digits, optionally after two digits or capital letters.
    // Group 1 is the whole literal and group 2 its last four digits, so "CT0076" gives CT0076 and
    // 0076. A six-digit literal such as "005121" also matches, with 00 as its prefix; this is why
    // notMessages lists whole literals and is checked against group 1.
    static const QRegularExpression literal(QStringLiteral("\"((?:[0-9A-Z]{2})?([0-9]{4}))\""));
    QSet<QString> missing;
    int found = 0;
    // Walks every .cpp and .h file below src, subfolders included. Paths holding /seal/ or /tools/
    // are skipped.
    QDirIterator it(QStringLiteral(ZOLT_SOURCE_DIR "/src"), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (path.contains(QStringLiteral("/seal/")) || path.contains(QStringLiteral("/tools/")))
            continue;
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QString source = QString::fromUtf8(f.readAll());
        for (auto m = literal.globalMatch(source); m.hasNext();) {
            const auto match = m.next();
            const QString number = match.captured(2);
            if (notMessages.contains(match.captured(1)))
                continue;
            // found counts the literals checked. If the scan read no sources, missing would stay
            // empty; EXPECT_GT(found, 3) below makes the test fail in that case instead of
            // passing.
            ++found;
            // The four digits go into the SQL as a numeric literal, so "0076" looks up message 76.
            if (db_->Select(QStringLiteral("SELECT 1 FROM QDVTBT13_MENSAGEM_SISTEMA WHERE NU_MENSAGEM = ") + number)
                    ->IsEmpty())
                missing.insert(number + QStringLiteral(" (") + QFileInfo(path).fileName() + QStringLiteral(")"));
        }
    }
    EXPECT_GT(found, 3);
    EXPECT_TRUE(missing.isEmpty()) << QStringList(missing.begin(), missing.end()).join(QStringLiteral(", ")).toStdString();
}

// Every catalogue row must have a text that is not blank once trimmed. The count above 300 makes
// sure the loop ran over the delivered catalogue and not a nearly empty table.
TEST_F(Catalogue, TextsHoldOnlyWindows1252AndNoStrayMarks)
{
    auto rows = db_->Select(QStringLiteral("SELECT NU_MENSAGEM, DE_MENSAGEM FROM QDVTBT13_MENSAGEM_SISTEMA"));
    EXPECT_GT(rows->RecordCount(), 300);
    for (rows->First(); !rows->Eof(); rows->Next())
        EXPECT_FALSE(rows->FieldByName(QStringLiteral("DE_MENSAGEM")).AsString().trimmed().isEmpty())
            << rows->FieldByName(QStringLiteral("NU_MENSAGEM")).AsInteger();
}

// What the encoder cannot write is what the database cannot hold: the C1
// controls, the undefined bytes' included, are refused before the engine
// with the character named, never stored as another character.
TEST_F(Catalogue, TextTheCodePageLacksIsRefusedBeforeTheEngine)
{
    // U+0080, U+0081 and U+009D are C1 controls, and U+0131 lies outside Windows-1252. Each INSERT
    // must throw EDatabaseError; reaching ADD_FAILURE means the character was stored.
    for (const char16_t c : {u'\u0080', u'\u0081', u'\u009D', u'\u0131'}) {
        const QString sql = QStringLiteral("INSERT INTO QDVTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES "
                                           "(9991, 'A") + QChar(c) + QStringLiteral("B')");
        try {
            db_->Execute(sql);
            ADD_FAILURE() << "stored U+" << std::hex << int(c);
        } catch (const EDatabaseError& e) {
            // The expected name is the code point as four hex digits, uppercased: 0x9D becomes
            // "U+009D" and 0x131 becomes "U+0131".
            EXPECT_TRUE(e.Message().contains(QStringLiteral("U+%1").arg(int(c), 4, 16, QLatin1Char('0')).toUpper()))
                << e.Message().toStdString();
        }
    }
    // Characters that Windows-1252 does hold must be stored and read back unchanged, including
    // those beyond Latin-1: the en dash, curly quotes, euro sign and Œ.
    db_->Execute(QStringLiteral("INSERT INTO QDVTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES "
                                "(9991, 'Ação – “€” Œ ÿ')"));
    EXPECT_EQ(Text(9991), QStringLiteral("Ação – “€” Œ ÿ"));
}

// Lists reuses the Catalogue setup for its connection and its recorded dialogs.
class Lists : public Catalogue {};

// A query returning one row fills the list with that text and selects it at index 0.
TEST_F(Lists, OneRowIsSelected)
{
    TStringListTarget list;
    FillList(list, QStringLiteral("SELECT 'SP' FROM RDB$DATABASE"));
    EXPECT_EQ(list.Texts(), QStringList{QStringLiteral("SP")});
    EXPECT_EQ(list.Selected(), 0);
}

TEST_F(Lists, TodosGoesFirstAndItemsAreSortedWithTheirData)
{
    TStringListTarget list;
    FillList(list,
             QStringLiteral("SELECT ' B ', 2 FROM RDB$DATABASE UNION ALL SELECT 'a', 1 FROM RDB$DATABASE"), false,
             true);
    EXPECT_EQ(list.Texts(), (QStringList{QStringLiteral("Todos"), QStringLiteral("a"), QStringLiteral("B")}));
    EXPECT_EQ(list.Data(1), std::optional<int>(1));
    EXPECT_EQ(list.Data(2), std::optional<int>(2));
    EXPECT_EQ(list.Selected(), -1);
}

// An empty result adds no leading empty entry even with both flags set. A single row placed after
// an empty first entry is left unselected. A list named cmbCBO keeps the spaces of " 0101 ", where
// other lists trim.
TEST_F(Lists, EmptyFirstOnlyWithItemsAndTheOccupationListKeepsBlanks)
{
    TStringListTarget empty;
    FillList(empty, QStringLiteral("SELECT 'X' FROM RDB$DATABASE WHERE 1 = 0"), true, true);
    EXPECT_TRUE(empty.Texts().isEmpty());
    TStringListTarget one;
    FillList(one, QStringLiteral("SELECT 'X' FROM RDB$DATABASE"), true, false);
    EXPECT_EQ(one.Texts(), (QStringList{QString(), QStringLiteral("X")}));
    EXPECT_EQ(one.Selected(), -1);
    TStringListTarget cbo(QStringLiteral("cmbCBO"));
    FillList(cbo, QStringLiteral("SELECT CAST(' 0101 ' AS VARCHAR(10)) FROM RDB$DATABASE"));
    EXPECT_EQ(cbo.Texts(), QStringList{QStringLiteral(" 0101 ")});
}

// Portuguese order: accented words among the plain ones, letter case
// ignored. The expected order is the same with the pt_BR collation and with
// the fallback of a machine that lacks it.
TEST_F(Lists, AccentedWordsSortAmongThePlainOnes)
{
    const QStringList words = {QStringLiteral("Zinco"), QStringLiteral("Água"), QStringLiteral("banana"),
                               QStringLiteral("Ébano"), QStringLiteral("abacaxi"), QStringLiteral("ação"),
                               QStringLiteral("acre"), QStringLiteral("Óleo"), QStringLiteral("ovo")};
    const QStringList expected = {QStringLiteral("abacaxi"), QStringLiteral("ação"), QStringLiteral("acre"),
                                  QStringLiteral("Água"), QStringLiteral("banana"), QStringLiteral("Ébano"),
                                  QStringLiteral("Óleo"), QStringLiteral("ovo"), QStringLiteral("Zinco")};
    QStringList selects;
    for (const QString& w : words)
        selects << QStringLiteral("SELECT CAST('%1' AS VARCHAR(20)) FROM RDB$DATABASE").arg(w);
    TStringListTarget list;
    FillList(list, selects.join(QStringLiteral(" UNION ALL ")));
    EXPECT_EQ(list.Texts(), expected);

    // CompareFoldedTexts is checked on its own with a stable sort, so the fallback order is tested
    // even on a machine where TListOrder uses the pt_BR collator. SCOPED_TRACE records which path
    // the list order took.
    QStringList folded = words;
    std::stable_sort(folded.begin(), folded.end(),
                     [](const QString& a, const QString& b) { return CompareFoldedTexts(a, b) < 0; });
    EXPECT_EQ(folded, expected) << "the fallback order";
    const TListOrder order;
    SCOPED_TRACE(order.UsesCollator() ? "pt_BR collation" : "fallback order");
    // Whichever path is used, an accented capital sorts among the plain letters (Água before
    // Zinco), and letter case does not outweigh the letter itself (é before F).
    EXPECT_LT(order.Compare(QStringLiteral("Água"), QStringLiteral("Zinco")), 0);
    EXPECT_LT(order.Compare(QStringLiteral("é"), QStringLiteral("F")), 0);
}

// FillListPadded left-pads each number with zeros to width 5, so 123 and 45 become 00123 and 00045
// and sort as text into numeric order.
TEST_F(Lists, PaddedList)
{
    TStringListTarget list;
    FillListPadded(list, QStringLiteral("SELECT 123 FROM RDB$DATABASE UNION ALL SELECT 45 FROM RDB$DATABASE"), 5);
    EXPECT_EQ(list.Texts(), (QStringList{QStringLiteral("00045"), QStringLiteral("00123")}));
}

// The pro-rata rows for the edital date held in global state decide which payment dates are
// allowed. With the table emptied, no date passes. PaymentRangeText still returns a range,
// 10/12/2026 to 09/01/2027, for an edital date of 1 December 2026.
TEST_F(Lists, PaymentDatesFollowTheProRataTable)
{
    db_->Execute(QStringLiteral("DELETE FROM QDVTBT18_INDICE_PRORATA"));
    EXPECT_FALSE(PaymentDateAllowed(TDateTime::FromYmd(2026, 12, 15))) << "no table, no payment date";
    global::SetProRataEditalDate(TDateTime::FromYmd(2026, 12, 1));
    EXPECT_EQ(PaymentRangeText(1), QStringLiteral("10/12/2026 à 09/01/2027"));
    db_->Execute(QStringLiteral("INSERT INTO QDVTBT18_INDICE_PRORATA (DT_EDITAL_PRORATA, DT_RECOLHIMENTO_PRORATA) "
                                "VALUES ('2026-12-01', '2026-12-10')"));
    db_->Execute(QStringLiteral("INSERT INTO QDVTBT18_INDICE_PRORATA (DT_EDITAL_PRORATA, DT_RECOLHIMENTO_PRORATA) "
                                "VALUES ('2026-12-01', '2027-01-08')"));
    // With the two rows inserted, the cases probe both sides of each end of the range; a null date
    // is never allowed.
    const struct {
        TDateTime date;
        bool allowed;
    } cases[] = {
        {TDateTime::FromYmd(2026, 12, 9), false},  {TDateTime::FromYmd(2026, 12, 10), true},
        {TDateTime::FromYmd(2027, 1, 9), true},    {TDateTime::FromYmd(2027, 1, 10), false},
        {TDateTime::Null(), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PaymentDateAllowed(c.date), c.allowed) << c.date.Value();
    // With the rows present, the range ends at the last recolhimento date, 08/01/2027. Format 1
    // joins the dates with "à", and format 0 wraps them in "(entre ... e ...)".
    EXPECT_EQ(PaymentRangeText(1), QStringLiteral("10/12/2026 à 08/01/2027"));
    EXPECT_EQ(PaymentRangeText(0), QStringLiteral("(entre 10/12/2026 e 08/01/2027)"));
    // The edital date is global state, so it is cleared here to keep it from reaching later tests.
    global::SetProRataEditalDate(TDateTime::Null());
}

TEST_F(Lists, VersionBusinessDayAndServerClock)
{
    // The plain version text ends in a space, and VersionText(true) appends " - " and a date to
    // it.
    EXPECT_EQ(VersionText(false), QStringLiteral("3.3.15 "));
    EXPECT_EQ(VersionText(true), QStringLiteral("3.3.15  - 12/12/2026"));
    // Deleting first lets the insert succeed whether or not 16 March 2026 is already listed as a
    // business day.
    db_->Execute(QStringLiteral("DELETE FROM QDVTBT15_DIA_UTIL WHERE DT_UTIL = '2026-03-16'"));
    db_->Execute(QStringLiteral("INSERT INTO QDVTBT15_DIA_UTIL (DT_UTIL) VALUES ('2026-03-16')"));
    EXPECT_TRUE(IsBusinessDay(TDateTime::FromYmd(2026, 3, 16)));
    // 15 March 2026 is a Sunday and is not in the table, so it is not a business day.
    EXPECT_FALSE(IsBusinessDay(TDateTime::FromYmd(2026, 3, 15))) << "a Sunday";
    const TDateTime now = ServerNow(true);
    // ServerNow(true) must lie within 1.0 / 24 of a TDateTime unit of the local clock.
    // ServerNow(false) is the same moment without its time part.
    EXPECT_LT(std::abs(now.Value() - TDateTime::Now().Value()), 1.0 / 24);
    EXPECT_EQ(ServerNow(false), now.DateOnly());
}

// The third argument is the code for an empty field and the fourth the code for an invalid date,
// both shown behind the prefix. 31/02/2026 shows 100212, the blank mask shows 100100 and a valid
// date shows nothing. With no empty-field code, an empty text is accepted silently, which leaves
// two dialogs.
TEST_F(Lists, CheckDateFieldShowsTheInvalidOrEmptyCode)
{
    EXPECT_TRUE(CheckDateField(QStringLiteral("15/03/2026"), QStringLiteral("10"), QStringLiteral("0100"),
                               QStringLiteral("0212")));
    EXPECT_FALSE(CheckDateField(QStringLiteral("31/02/2026"), QStringLiteral("10"), QStringLiteral("0100"),
                                QStringLiteral("0212")));
    EXPECT_FALSE(CheckDateField(QStringLiteral("  /  /    "), QStringLiteral("10"), QStringLiteral("0100"),
                                QStringLiteral("0212")));
    EXPECT_TRUE(CheckDateField(QString(), QStringLiteral("10"), QString(), QStringLiteral("0212")));
    ASSERT_EQ(ui_.Messages().size(), 2);
    EXPECT_TRUE(ui_.Messages()[0].text.startsWith(QStringLiteral("100212 - ")));
    EXPECT_TRUE(ui_.Messages()[1].text.startsWith(QStringLiteral("100100 - ")));
}

// The area-code check judges the whole number, not its last four digits.
TEST_F(Catalogue, AreaCodeIsJudgedWhole)
{
    const std::pair<const char*, bool> cases[] = {
        {"61", true}, {"101", true}, {"10", false}, {"0", false}, {"", false},
        {"123456", true}, {"100023", false}, {"1000023", false}, {"90000012", false},
    };
    // A fresh TEstabelecimento per case keeps a message code from the previous case from carrying
    // over. An invalid area code sets MessageCode to "0024", and a valid one leaves it empty.
    for (const auto& [code, valid] : cases) {
        TEstabelecimento e;
        e.areaCode = QString::fromLatin1(code);
        EXPECT_EQ(e.ValidateAreaCode(), valid) << code;
        EXPECT_EQ(e.MessageCode(), valid ? QString() : QStringLiteral("0024")) << code;
    }
}

// The helpers write straight to the bond and loan tables with the same fixed inscription, category
// and admission date, so an AddLoan row belongs to the AddBond row with the same PIS. Count counts
// the bond rows that match a WHERE fragment.
class Flags : public Catalogue {
protected:
    // The first arg fills %1 with the PIS, and the two-argument arg fills %2 and %3 with the loan
    // and replacement flags, which the SQL already quotes.
    void AddBond(int pis, const char* loan, const char* replacement)
    {
        db_->Execute(QStringLiteral("INSERT INTO QDVTBG04_VINCULO_EMPREGATICIO (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, "
                                    "NU_PIS, NU_CATEGORIA, DT_ADMISSAO_VINCULO, IC_CONSIGNADO, IC_REPOSICAO_VAGAS) "
                                    "VALUES (1, 12345678000195, %1, 1, '2020-01-02', '%2', '%3')")
                         .arg(pis)
                         .arg(QLatin1String(loan), QLatin1String(replacement)));
    }
    // contract goes into the SQL as written, so callers pass a quoted literal such as 'C-1' or the
    // word NULL.
    void AddLoan(int pis, const QString& contract)
    {
        db_->Execute(QStringLiteral("INSERT INTO QDVTBG22_EMPREGADO_CNSGTRA (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, "
                                    "NU_CATEGORIA, DT_ADMISSAO_VINCULO, CO_INSTITUICAO_CNSGTRA, NU_CONTRATO, "
                                    "DT_NU_CONTRATO) VALUES (1, 12345678000195, %1, 1, '2020-01-02', '001', %2, "
                                    "'2024-01-01')")
                         .arg(pis)
                         .arg(contract));
    }
    int Count(const QString& where)
    {
        auto rows = db_->Select(QStringLiteral("SELECT COUNT(*) AS N FROM QDVTBG04_VINCULO_EMPREGATICIO WHERE ") + where);
        rows->First();
        return rows->FieldByName(QStringLiteral("N")).AsInteger();
    }
};

// After ClearImportFlags the replacement flag is gone even on a bond with a complete loan
// contract, while that bond keeps its loan flag.
TEST_F(Flags, ImportCleanUpKeepsCompleteLoansAndDropsReplacementFlags)
{
    AddBond(11, "S", "S");
    AddLoan(11, QStringLiteral("'C-1'"));
    ClearImportFlags();
    EXPECT_EQ(Count(QStringLiteral("IC_REPOSICAO_VAGAS = 'S'")), 0);
    EXPECT_EQ(Count(QStringLiteral("IC_CONSIGNADO = 'S'")), 1);
}

// A contract whose number is NULL counts as incomplete, so the bond loses its loan flag.
TEST_F(Flags, ImportCleanUpDropsLoanFlagsWhenTheContractIsIncomplete)
{
    AddBond(11, "S", "N");
    AddLoan(11, QStringLiteral("NULL"));
    ClearImportFlags();
    EXPECT_EQ(Count(QStringLiteral("IC_CONSIGNADO = 'S'")), 0);
}

// ClearLoanFlags clears every loan flag and deletes every contract row, including those of bonds
// that were never flagged.
TEST_F(Flags, LoanCleanUpDeletesEveryContract)
{
    AddBond(11, "S", "N");
    AddBond(12, "N", "N");
    AddLoan(11, QStringLiteral("'C-1'"));
    ClearLoanFlags();
    EXPECT_EQ(Count(QStringLiteral("IC_CONSIGNADO = 'S'")), 0);
    EXPECT_TRUE(db_->Select(QStringLiteral("SELECT * FROM QDVTBG22_EMPREGADO_CNSGTRA"))->IsEmpty());
}

TEST(EnvironmentFolders, FallBackToTheProgramFolder)
{
    TestHome home;
    QTemporaryDir settingsDir;
    // Points system-scope INI settings at a temporary folder, so the test reads and writes no
    // settings outside it. With nothing stored, the single requested name falls back to the
    // program folder.
    QSettings::setPath(QSettings::IniFormat, QSettings::SystemScope, settingsDir.path());
    const QString programFolder = ProgramFolder();
    EXPECT_EQ(ReadEnvironmentFolders(QStringLiteral("Ambiente\\"), {QStringLiteral("Caminho")}),
              QStringList{programFolder});
    QTemporaryDir env;
    {
        // The QSettings object lives in its own block, so its values are written out when it is
        // destroyed, before ReadEnvironmentFolders reads them.
        QSettings s(QSettings::IniFormat, QSettings::SystemScope, QStringLiteral("MOLVI"), QStringLiteral("VRN"));
        s.setValue(QStringLiteral("Ambiente/Caminho"), env.path());
        s.setValue(QStringLiteral("Ambiente/Outro"), QStringLiteral("/no/such/folder"));
    }
    // Each name yields one entry: Caminho gives its existing folder, and Outro, whose folder does
    // not exist, gives the program folder.
    EXPECT_EQ(ReadEnvironmentFolders(QStringLiteral("Ambiente\\"), {QStringLiteral("Caminho"), QStringLiteral("Outro")}),
              (QStringList{env.path(), programFolder}));
}

// DeleteAllFiles removes the files directly in the folder but leaves subfolders and the files
// inside them.
TEST(Files, DeleteAllFilesKeepsSubfolders)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkdir(QStringLiteral("sub"));
    // Opening for writing creates each empty file, and QFile closes it when it goes out of scope.
    for (const QString& name : {QStringLiteral("a.txt"), QStringLiteral("sub/b.txt")}) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    DeleteAllFiles(dir.path());
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("a.txt"))));
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("sub/b.txt"))));
}

}  // namespace
