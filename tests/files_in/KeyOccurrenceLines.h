#pragma once

// Lines of the identification-key occurrence file laid out by hand, shared by
// the reader's tests and the window tests.
#include <QString>

namespace key_lines {

// Lines laid out by hand, 500 characters each.
//  00: 1-2 type, 3 inscription type, 4-17 inscription, 18-47 name, 48-67
//      file identification, 68 application, 69-149 unused, 150 state,
//      151-154 message code, 155-404 and 405-495 message, 496-500 sequence
//  10: 3-17 unused, 18 type, 19-32 inscription, 33-72 name, 73-86
//      establishment, 87-103 guide identifier, 104-150 unused, 151-154
//      message code, 155-404 and 405-495 message, 496-500 sequence
//  40: 18 type, 19-32 inscription, 33-43 PIS, 44-51 admission, 52-53
//      category, 54-93 name, 94-104 bank's worker number, 105-106 movement
//      code, 107-114 movement date, 115-116 withdrawal code, 117 unused, 118
//      alimony, 119-141 key, 142-149 validity, 150 unused, 151-152 database,
//      153-156 message code, 157-406 and 407-495 message, 496-500 sequence
inline QString Pad(const QString& text, int width)
{
    return text.leftJustified(width, QLatin1Char(' '), true);
}

inline QString Seq(int n)
{
    return QString::number(n).rightJustified(5, QLatin1Char('0'));
}

inline QString Header(const QString& state = QStringLiteral("1"),
                      const QString& name = QStringLiteral("ESCRITORIO CONTABIL"))
{
    return QStringLiteral("00") + QStringLiteral("1") + QStringLiteral("11222333000181") + Pad(name, 30) +
           Pad(QStringLiteral("ARQ2026121300001"), 20) + QStringLiteral("1") + Pad(QString(), 81) + state +
           QStringLiteral("0000") + Pad(QStringLiteral("ARQUIVO ACATADO MOTIVO: SEM RESSALVAS"), 250) +
           Pad(QStringLiteral("FIM"), 91) + Seq(1);
}

inline QString Employer(int seq, const QString& guide = QStringLiteral("00000000000012345"),
                        const QString& inscription = QStringLiteral("12345678000195"))
{
    return QStringLiteral("10") + Pad(QString(), 15) + QStringLiteral("1") + inscription +
           Pad(QStringLiteral("PADARIA BOM PAO LTDA"), 40) + QStringLiteral("00000000000001") + guide +
           Pad(QString(), 47) + QStringLiteral("0000") + Pad(QStringLiteral("GUIA ACATADA"), 250) + Pad(QString(), 91) +
           Seq(seq);
}

inline QString Worker(int seq, const QString& pis = QStringLiteral("20000000005"),
                      const QString& admission = QStringLiteral("20000229"),
                      const QString& bankWorker = QStringLiteral("00000012345"),
                      const QString& name = QStringLiteral("MARIA DA SILVA"))
{
    return QStringLiteral("40") + Pad(QString(), 15) + QStringLiteral("1") + QStringLiteral("12345678000195") + pis +
           admission + QStringLiteral("01") + Pad(name, 40) + bankWorker + QStringLiteral("I1") +
           QStringLiteral("20261130") + QStringLiteral("01") + QStringLiteral(" ") + QStringLiteral("N") +
           Pad(QStringLiteral("ABCDEFGHIJ1234567890XYZ"), 23) + QStringLiteral("20270131") + QStringLiteral(" ") +
           QStringLiteral("BR") + QStringLiteral("0000") + Pad(QStringLiteral("TRABALHADOR ACATADO"), 250) +
           Pad(QString(), 89) + Seq(seq);
}

} // namespace key_lines
