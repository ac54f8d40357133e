// The bank's notice that a resend of processed guides was refused: one
// finding per refused guide with the message of its reason, or findings 385
// (113, 135) for a notice that does not fit its layout, under the file
// number of the import that read it.
#include "db/unFBUtils.h"
#include "files/in/unArqReenvioRejeitado.h"
#include "movement/UnInconsistencia.h"
#include "shell/unGlobal.h"
#include "support/TestHome.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

// Lines laid out by hand, 500 characters each.
//   0: 1 type, 2-9 date, 10-15 unused, 16 inscription type, 17-30
//      inscription, 31-54 name, 55-84 identifier of the resend request
//   1: 1 type, 2 inscription type, 3-16 inscription, 17-24 date, 25-68
//      barcode, 69-90 unused, 91-92 reason
//   9: 1 type, 2-9 number of refused guides
const QString kIdentifier = QStringLiteral("202612110000000000000000012345");

// Lays out a type 0 line field by field: 1+8+6+1+14+24+30 = 84 characters, so the identifier ends
// at position 84 as the layout above has it, and then pads the line to 500. Each field is a
// parameter with a sound default, so a case can spoil one field at a time. The inscription is
// always kOffice's digits, and that is the responsible the findings name.
QString Header(const QString& name = QStringLiteral("ESCRITORIO CONTABIL     "),
               const QString& date = QStringLiteral("12122026"), const QString& identifier = kIdentifier)
{
    return (QStringLiteral("0") + date + QStringLiteral("      ") + QStringLiteral("1") +
            QStringLiteral("11222333000181") + name + identifier)
        .leftJustified(500, QLatin1Char(' '));
}

// A type 1 line of 1+1+14+8+44+22+2 = 92 characters, which puts the reason at positions 91-92. The
// reason is taken as text rather than a number, so a case can give one that is no number, such as
// "0A". The inscription and barcode can be swapped for spoiled ones the same way.
QString Refused(const QString& reason, const QString& inscription = QStringLiteral("12345678000195"),
                const QString& barcode = QString(44, QLatin1Char('8')))
{
    return (QStringLiteral("1") + QStringLiteral("1") + inscription + QStringLiteral("11122026") + barcode +
            QString(22, QLatin1Char(' ')) + reason)
        .leftJustified(500, QLatin1Char(' '));
}

// The count is zero-padded to eight digits, so Trailer(3) starts "900000003". rightJustified does
// not cut, so a count wider than eight digits would push the rest of the line along.
QString Trailer(int count)
{
    return (QStringLiteral("9") + QString::number(count).rightJustified(8, QLatin1Char('0')))
        .leftJustified(500, QLatin1Char(' '));
}

// One stored finding, reduced to the four columns the cases compare. The defaulted equality lets
// EXPECT_EQ compare whole vectors of findings, element by element in order.
struct Found {
    int message;
    QString recordType;
    int line;
    QString responsible;
    bool operator==(const Found&) const = default;
};

// Lets a failed comparison print a finding as {message, "record type", line, "responsible"}
// instead of raw bytes.
void PrintTo(const Found& f, std::ostream* os)
{
    *os << "{" << f.message << ", \"" << f.recordType.toStdString() << "\", " << f.line << ", \""
        << f.responsible.toStdString() << "\"}";
}

// One notice to read: its lines, what Run should return, the findings it should leave in order,
// and the last result as four-digit text.
struct NoticeCase {
    const char* name;
    QStringList lines;
    bool read;
    std::vector<Found> findings;
    QString result;
};

// Only the name is printed, so a failing parameter is reported by its case name rather than by its
// 500-character lines.
void PrintTo(const NoticeCase& c, std::ostream* os)
{
    *os << c.name;
}

// Each test gets a fresh TestHome. db_ points into home_ and is valid only while the fixture
// lives.
class ResendNotice : public ::testing::TestWithParam<NoticeCase> {
protected:
    void SetUp() override { db_ = &home_.Connect(); }

    // Reads back the findings filed under file number 5, ordered by NU_INCONSISTENCIA and in the
    // column order of Found. Both text columns are trimmed, so a finding with no record type or no
    // responsible compares equal to an empty string.
    std::vector<Found> Findings()
    {
        std::vector<Found> found;
        auto rows = db_->Select(QStringLiteral("SELECT NU_MENSAGEM, CO_REGISTRO, NU_LINHA_ERRO, NU_INSCRICAO_RSPNL_INCNA "
                                               "FROM QDVTBG18_INCONSISTENCIA_ARQUIVO WHERE NU_ARQUIVO = 5 ORDER BY "
                                               "NU_INCONSISTENCIA"));
        for (rows->First(); !rows->Eof(); rows->Next())
            found.push_back({rows->Fields(0).AsInteger(), rows->Fields(1).AsString().trimmed(),
                             rows->Fields(2).AsInteger(), rows->Fields(3).AsString().trimmed()});
        return found;
    }

    TestHome home_;
    TIbxUtils* db_ = nullptr;
};

// The inscription that Header writes by default. A finding names it as responsible once a header
// has been read; the cases without a header, including the empty notice, expect an empty
// responsible.
const QString kOffice = QStringLiteral("11222333000181");

// Hands each case's lines straight to the reader, with no file. The outcome is checked in three
// places: Run's return, the rows the reader filed and LastResult.
TEST_P(ResendNotice, IsReadIntoItsFindings)
{
    const NoticeCase& c = GetParam();
    TArqReeenvioRejeitado notice(origin::kProcessedGuides);
    notice.lines = c.lines;
    EXPECT_EQ(notice.Run(), c.read);
    EXPECT_EQ(Findings(), c.findings);
    // LastResult is the message of the last finding as four digits: for reasons 01, 10 and 16 the
    // messages are 456, 296 and 470, and the result is "0470". Reason 00 leaves it empty. Reason
    // 17, which the bank does not use, files no finding, still refuses the notice and leaves
    // "0396".
    EXPECT_EQ(notice.LastResult(), c.result);
    // The identifier is checked only for notices that were read; the cases make no claim about it
    // for refused ones.
    if (c.read) {
        EXPECT_EQ(notice.FileIdentifier(), kIdentifier);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Notices, ResendNotice,
    ::testing::Values(
        NoticeCase{"one guide refused for reason 03",
                   {Header(), Refused(QStringLiteral("03")), Trailer(1)},
                   true,
                   {{458, "1", 2, kOffice}},
                   QStringLiteral("0458")},
        NoticeCase{"reason 10 has its own message",
                   {Header(), Refused(QStringLiteral("01")), Refused(QStringLiteral("10")),
                    Refused(QStringLiteral("16")), Trailer(3)},
                   true,
                   {{456, "1", 2, kOffice}, {296, "1", 3, kOffice}, {470, "1", 4, kOffice}},
                   QStringLiteral("0470")},
        NoticeCase{"reason 00 records nothing", {Header(), Refused(QStringLiteral("00")), Trailer(1)}, true, {}, {}},
        NoticeCase{"a trailer counting 2 for one guide",
                   {Header(), Refused(QStringLiteral("03")), Trailer(2)},
                   false,
                   {{385, "9", 3, kOffice}},
                   QStringLiteral("0385")},
        NoticeCase{"the trailer as line 2",
                   {Header(), Trailer(0), Trailer(0)},
                   false,
                   {{385, "", 0, kOffice}},
                   QStringLiteral("0385")},
        NoticeCase{"two lines", {Header(), Trailer(0)}, false, {{385, "", 0, kOffice}}, QStringLiteral("0385")},
        NoticeCase{"empty", {}, false, {{385, "", 0, ""}}, QStringLiteral("0385")},
        NoticeCase{"no header: nobody to name",
                   {Refused(QStringLiteral("03")), Refused(QStringLiteral("03")), Trailer(1)},
                   false,
                   {{385, "", 0, ""}},
                   QStringLiteral("0385")},
        NoticeCase{"an unknown record type",
                   {Header(), Refused(QStringLiteral("03")), QStringLiteral("5").leftJustified(500), Trailer(1)},
                   false,
                   {{113, "", 3, kOffice}},
                   QStringLiteral("0113")},
        NoticeCase{"a second header",
                   {Header(), Refused(QStringLiteral("03")), Header(), Trailer(1)},
                   false,
                   {{135, "0", 3, kOffice}},
                   QStringLiteral("0135")},
        NoticeCase{"a line cut short",
                   {Header(), Refused(QStringLiteral("03")).left(499), Trailer(1)},
                   false,
                   {{385, "1", 2, kOffice}},
                   QStringLiteral("0385")},
        NoticeCase{"an employer inscription with a wrong check digit",
                   {Header(), Refused(QStringLiteral("03"), QStringLiteral("12345678000199")), Trailer(1)},
                   false,
                   {{385, "1", 2, kOffice}},
                   QStringLiteral("0385")},
        NoticeCase{"an inscription that is no number",
                   {Header(), Refused(QStringLiteral("03"), QStringLiteral("1234567800019X")), Trailer(1)},
                   false,
                   {{385, "1", 2, kOffice}},
                   QStringLiteral("0385")},
        NoticeCase{"a barcode that is no number, a reason that is no number",
                   {Header(), Refused(QStringLiteral("0A"), QStringLiteral("12345678000195"), QString(44, 'X')),
                    Trailer(1)},
                   false,
                   {{385, "1", 2, kOffice}, {385, "1", 2, kOffice}},
                   QStringLiteral("0385")},
        NoticeCase{"a header without identifier, date or a sound name",
                   {Header(QStringLiteral("ESCRITORIO  CONTABIL    "), QStringLiteral("00000000"),
                           QString(30, QLatin1Char('0'))),
                    Refused(QStringLiteral("03")), Trailer(1)},
                   false,
                   {{385, "0", 1, kOffice}, {385, "0", 1, kOffice}, {385, "0", 1, kOffice}},
                   QStringLiteral("0385")},
        NoticeCase{"a reason the bank does not use",
                   {Header(), Refused(QStringLiteral("03")), Refused(QStringLiteral("17")), Trailer(2)},
                   false,
                   {},
                   QStringLiteral("0396")}));

// Reasons 1 to 9 map to 456-464 and 11 to 16 map to 465-470, while 10 maps to 296. Reasons 0 and
// 17 give 0; these are the two reasons the cases above see filing no finding.
TEST(ResendNoticeReasons, MapToTheirMessages)
{
    const int expected[] = {0, 456, 457, 458, 459, 460, 461, 462, 463, 464, 296, 465, 466, 467, 468, 469, 470, 0};
    // The loop runs to 17 inclusive, one step for each of the 18 entries of expected; reasons
    // outside that range go unchecked.
    for (int reason = 0; reason <= 17; ++reason)
        EXPECT_EQ(TArqReeenvioRejeitado::MessageOfReason(reason), expected[reason]) << reason;
}

TEST_F(ResendNotice, KeepsACopyOfTheNoticeWhenAskedTo)
{
    // The flag goes back to "N" right after Run and before any assertion, so a failed assertion
    // cannot leave copies switched on for later tests.
    global::SetGravaArquivo(QStringLiteral("S"));
    TArqReeenvioRejeitado notice(origin::kProcessedGuides);
    notice.lines = {Header(), Refused(QStringLiteral("03")), Trailer(1)};
    const bool read = notice.Run();
    global::SetGravaArquivo(QStringLiteral("N"));
    EXPECT_TRUE(read);
    const QStringList copies =
        QDir(home_.Path()).entryList({QStringLiteral("GUIA_PROCESSADO_REJEITADO*.txt")}, QDir::Files);
    ASSERT_EQ(copies.size(), 1);
    // The name is compared by length only: the 25-character prefix, 14 characters of stamp and
    // ".txt", 43 in all. The stamp's value is left unchecked.
    EXPECT_EQ(copies.first().size(), QStringLiteral("GUIA_PROCESSADO_REJEITADO20261213101500.txt").size());
}

}  // namespace
