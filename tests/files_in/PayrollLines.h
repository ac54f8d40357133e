/*
 * Lays out payroll file lines at fixed positions for tests. Line builds a 360-character record
 * ending in an asterisk; Header, Employer, Worker, Complement and Trailer write each record type's
 * fields into it, and SoundFile puts them together into a whole file. Fields are given by 1-based
 * position and written over blanks, so the gaps between fields stay blank. WorkerFields holds only
 * the worker values that tests vary, with defaults for the rest.
 */
#pragma once

// Payroll file lines laid out by hand, field by field, from the record
// tables of "ZOLT.RE" (positions 1-based); nothing of the program under test
// is used to write them.
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <initializer_list>
#include <utility>
#include <vector>

namespace payroll_lines {

// ------------------------------------------------------------------ lines by hand

// A line of 360 blanks with each (first position, text) written in and "*"
// at position 360.
struct At {
    // 1-based position of the field's first character.
    int first;
    QString text;
};

inline QString Line(std::initializer_list<At> fields)
{
    // 359 blanks plus the asterisk make exactly 360 characters; a field that reaches position 360
    // overwrites the asterisk.
    QString line(359, QLatin1Char(' '));
    line += QLatin1Char('*');
    for (const At& f : fields) {
        // EXPECT rather than ASSERT, so a misplaced field is reported and the line is still built.
        EXPECT_TRUE(f.first >= 1 && f.first - 1 + f.text.size() <= 360) << f.first;
        // The position is made 0-based and exactly the text's length of blanks is replaced: a
        // field at 54 of length 1 overwrites index 53 only.
        line.replace(f.first - 1, f.text.size(), f.text);
    }
    return line;
}

inline QString Left(const QString& text, int width)
{
    // Padded with blanks and, with truncate set, cut to the width: a 25-character name in width 30
    // gets 5 trailing blanks, a 35-character one loses its last 5.
    return text.leftJustified(width, QLatin1Char(' '), true);
}

inline QString Right(qint64 number, int width)
{
    // Zero-padded on the left, so Right(5, 4) gives "0005"; a number longer than the width is kept
    // whole and widens the field.
    return QString::number(number).rightJustified(width, QLatin1Char('0'));
}

const QString kResponsible = QStringLiteral("11222333000181");
const QString kEmployerA = QStringLiteral("12345678000195");
const QString kEmployerB = QStringLiteral("98765432000198");
const QString kPis1 = QStringLiteral("17000000005");
const QString kPis2 = QStringLiteral("20000000005");

// Only the collection date and the remittance can vary; every other header field is fixed.
inline QString Header(const QString& collection = QStringLiteral("15122026"),
                      const QString& remittance = QStringLiteral("2"))
{
    return Line({{1, "00"},
                 {54, remittance},
                 {55, "1"},
                 {56, kResponsible},
                 {70, Left("ESCRITORIO CONTABIL TESTE", 30)},
                 {100, Left("JOAO SILVA", 20)},
                 {120, Left("RUA DAS FLORES 100", 50)},
                 {170, Left("CENTRO", 20)},
                 {190, "01310100"},
                 {198, Left("SAO PAULO", 20)},
                 {218, "SP"},
                 {220, "0011"},
                 {224, "32345678"},
                 {232, Left("contato@escritorio.com.br", 60)},
                 {292, collection}});
}

inline QString Employer(const QString& inscription = kEmployerA,
                        const QString& name = QStringLiteral("COMERCIO DE TESTE LTDA"))
{
    // The 36 zeros fill positions 18 to 53, between the inscription and the name.
    return Line({{1, "10"},
                 {3, "1"},
                 {4, inscription},
                 {18, QString(36, QLatin1Char('0'))},
                 {54, Left(name, 40)},
                 {94, Left("AVENIDA PAULISTA 1000", 50)},
                 {144, Left("BELA VISTA", 20)},
                 {164, "01310100"},
                 {172, Left("SAO PAULO", 20)},
                 {192, "SP"},
                 {194, "0011"},
                 {198, "33334444"},
                 {206, "0111301"},
                 {213, "1"},
                 {214, "515"}});
}

// A category 1 worker dismissed without cause (I1) on 05/03/2024 with
// indemnified notice; remunerations 3.000,00, balance informed 5.000,00.
struct WorkerFields {
    QString inscription = kEmployerA;
    QString pis = kPis1;
    QString admission = QStringLiteral("02032015");
    QString category = QStringLiteral("01");
    QString name = QStringLiteral("MARIA DA SILVA");
    QString pension = QStringLiteral("N");
    qint64 percentage = 0;
    qint64 pensionValue = 0;
    qint64 balance = 500000;
};

inline QString Worker(const WorkerFields& w = {})
{
    // Apart from the WorkerFields values every field is fixed, so all workers built here share the
    // same dismissal, dates and remuneration amounts.
    return Line({{1, "40"},
                 {3, "1"},
                 {4, w.inscription},
                 {18, "0"},
                 {19, QString(14, QLatin1Char('0'))},
                 {33, w.pis},
                 {44, w.admission},
                 {52, w.category},
                 {54, Left(w.name, 70)},
                 {124, "1234567"},
                 {131, "12345"},
                 {136, "2"},
                 {137, "07"},
                 {139, "10051980"},
                 {147, "44"},
                 {149, "411005"},
                 {155, "02032015"},
                 {163, "I1"},
                 {165, "05032024"},
                 {173, "01 "},
                 {176, "2"},
                 {177, "00000000"},
                 {185, "N"},
                 {186, "00000000"},
                 {194, Right(0, 15)},
                 {209, Right(300000, 15)},
                 {224, Right(310000, 15)},
                 {239, Right(320000, 15)},
                 {254, w.pension},
                 {255, Right(w.percentage, 5)},
                 {260, Right(w.pensionValue, 15)},
                 {275, "52998224725"},
                 {286, "000"},
                 {289, "0000"},
                 {293, Right(0, 13)},
                 {306, Right(w.balance, 15)}});
}

// A complement record (43, 44 or 45) of the worker; pairs of competence
// (yyyymm) and remuneration in cents, the rest zeros.
inline QString Complement(const QString& type, const std::vector<std::pair<QString, qint64>>& pairs,
                          const QString& pis = kPis1)
{
    // The identifying fields repeat a default worker's except for the PIS, so a complement matches
    // a worker built from defaults with that PIS.
    QString line = Line({{1, type},
                         {3, "1"},
                         {4, kEmployerA},
                         {18, "0"},
                         {19, QString(14, QLatin1Char('0'))},
                         {33, pis},
                         {44, "02032015"},
                         {52, "01"}});
    // Fourteen slots of 21 characters follow position 54: slot n has its 6-character competence at
    // index 53 + 21n and its 15-digit value at 59 + 21n, so slot 13 ends at index 346; pairs past
    // the fourteenth are ignored and missing ones become "000000" with zero.
    for (int n = 0; n < 14; ++n) {
        const auto& [competence, value] = n < static_cast<int>(pairs.size()) ? pairs[static_cast<std::size_t>(n)]
                                                                             : std::pair<QString, qint64>{"000000", 0};
        line.replace(53 + 21 * n, 6, competence);
        line.replace(59 + 21 * n, 15, Right(value, 15));
    }
    return line;
}

inline QString Trailer(const QString& marker = QString(51, QLatin1Char('9')))
{
    // The default marker is 51 nines, at positions 3 to 53.
    return Line({{1, "90"}, {3, marker}});
}

// One employer with two workers, the first with complements of kinds 1 and 2.
inline QStringList SoundFile()
{
    // The second worker differs in PIS and name, has a zero balance and the P pension with
    // percentage 3000, and gets no complement records.
    WorkerFields second;
    second.pis = kPis2;
    second.name = QStringLiteral("JOSE DE SOUZA");
    second.balance = 0;
    second.pension = QStringLiteral("P");
    second.percentage = 3000;
    return {Header(),
            Employer(),
            Worker(),
            Complement(QStringLiteral("43"), {{"202301", 300000}, {"202302", 310000}}),
            Complement(QStringLiteral("44"), {{"202301", 300000}}),
            Worker(second),
            Trailer()};
}

} // namespace payroll_lines
