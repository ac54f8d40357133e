#pragma once

// Balance file lines laid out by hand, field by field, from the record
// tables of the bank's termination balance file (160 characters, positions
// 1-based); nothing of the program under test is used to write them.
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <initializer_list>

namespace balance_lines {

struct At {
    int first;
    QString text;
};

// A line of 160 blanks with each (first position, text) written in.
inline QString Line(std::initializer_list<At> fields)
{
    QString line(160, QLatin1Char(' '));
    for (const At& f : fields) {
        EXPECT_TRUE(f.first >= 1 && f.first - 1 + f.text.size() <= 160) << f.first;
        line.replace(f.first - 1, f.text.size(), f.text);
    }
    return line;
}

inline QString Left(const QString& text, int width)
{
    return text.leftJustified(width, QLatin1Char(' '), true);
}

inline QString Right(qint64 number, int width)
{
    return QString::number(number).rightJustified(width, QLatin1Char('0'));
}

inline QString Zeros(int width)
{
    return QString(width, QLatin1Char('0'));
}

const QString kResponsible = QStringLiteral("11222333000181");
const QString kEmployerA = QStringLiteral("12345678000195");
const QString kEmployerB = QStringLiteral("98765432000198");
const QString kPis1 = QStringLiteral("17000000005");
const QString kPis2 = QStringLiteral("20000000005");
// The identifier of the balance request the file answers.
const QString kFileId = QStringLiteral("202403200000000000000000000042");

// Positions 155-160 of every line: its number in the file.
inline QStringList Numbered(QStringList lines)
{
    for (int i = 0; i < lines.size(); ++i)
        if (lines[i].size() >= 160)
            lines[i].replace(154, 6, Right(i + 1, 6));
    return lines;
}

inline QString Header(const QString& fileId = kFileId, const QString& fileDate = QStringLiteral("20032024"))
{
    return Line({{1, "0"},
                 {2, "3"},
                 {3, "02"},
                 {5, "KAVO"},
                 {9, "1"},
                 {10, kResponsible},
                 {24, Left("ESCRITORIO CONTABIL TESTE", 30)},
                 {54, fileDate},
                 {62, fileId},
                 {127, Zeros(28)},
                 {155, Right(1, 6)}});
}

// An employer in situation 0 carries its bank number, name and dates; one
// with an occurrence carries none of them.
inline QString Employer(const QString& inscription = kEmployerA, int situation = 0,
                        const QString& name = QStringLiteral("COMERCIO DE TESTE LTDA"))
{
    const bool regular = situation == 0;
    return Line({{1, "1"},
                 {2, Right(regular ? 4455 : 0, 14)},
                 {16, Left(regular ? name : QString(), 40)},
                 {56, regular ? QStringLiteral("10022024") : Zeros(8)},
                 {64, regular ? QStringLiteral("29022024") : Zeros(8)},
                 {72, "1"},
                 {73, inscription},
                 {87, Right(situation, 2)},
                 {89, Zeros(66)},
                 {155, Right(1, 6)}});
}

struct AccountFields {
    QString inscription = kEmployerA;
    QString pis = kPis1;
    QString admission = QStringLiteral("02032015");
    QString category = QStringLiteral("01");
    QString name = QStringLiteral("MARIA DA SILVA");
    qint64 bankWorker = 1001;
    qint64 bankEmployer = 4455;
    qint64 balance = 123456; // cents
    int pisSituation = 1;
    int situation = 0;
    QString competence = QStringLiteral("202402");
};

inline QString Account(const AccountFields& a = {})
{
    return Line({{1, "2"},
                 {2, Right(a.bankEmployer, 14)},
                 {16, Right(a.bankWorker, 11)},
                 {27, Left(a.name, 40)},
                 {67, a.admission},
                 {75, Right(a.balance, 13)},
                 {88, a.category},
                 {90, "1"},
                 {91, a.inscription},
                 {105, a.pis},
                 {116, Right(a.pisSituation, 2)},
                 {118, Right(a.situation, 2)},
                 {120, a.competence},
                 {126, Zeros(29)},
                 {155, Right(1, 6)}});
}

inline QString Totals(qint64 workers, qint64 cents)
{
    return Line({{1, "8"},
                 {2, Zeros(14)},
                 {16, Right(workers, 7)},
                 {23, Right(cents, 16)},
                 {39, Zeros(116)},
                 {155, Right(1, 6)}});
}

inline QString Trailer(qint64 employers, qint64 workers, qint64 totals, qint64 cents)
{
    return Line({{1, "9"},
                 {2, Right(employers, 7)},
                 {9, Right(workers, 7)},
                 {16, Right(totals, 7)},
                 {23, Right(cents, 16)},
                 {39, Zeros(116)},
                 {155, Right(1, 6)}});
}

// Maria's account of 1.234,56 at employer A.
inline QStringList OneAccount()
{
    return Numbered({Header(), Employer(), Account(), Totals(1, 123456), Trailer(1, 1, 1, 123456)});
}

// Maria's account, and José's of his other PIS under the name the bank
// holds, which differs from the register's.
inline AccountFields JoseOtherPis()
{
    AccountFields jose;
    jose.pis = kPis2;
    jose.name = QStringLiteral("JOSE SOUZA");
    jose.bankWorker = 2002;
    jose.balance = 50000;
    jose.pisSituation = 2;
    return jose;
}

inline QStringList SoundFile()
{
    return Numbered(
        {Header(), Employer(), Account(), Account(JoseOtherPis()), Totals(2, 173456), Trailer(1, 2, 1, 173456)});
}

} // namespace balance_lines
