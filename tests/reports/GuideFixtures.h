/*
 * Stores collection guides for the report tests. FillGuide fills one employer guide with a fixed
 * employer, address, total and collection date, and StoreGuide saves it. StoreLine saves one
 * worker's line under a barcode key, and Pay loads the guide by that key and records a payment on
 * it. The key ties the three together, with kTypedLine as the default. Pay asserts that
 * LoadByBarcode succeeds, so a guide with that key must be stored first. SetUp only connects the
 * fresh program folder's database, so no guide exists until a test stores one.
 */
#pragma once

// Stored collection guides for the report tests: an employer guide of a
// generated file with its workers' lines, in a fresh program folder.
#include "../register/RegisterBuilders.h"
#include "calc/unGuia.h"
#include "register/unEmpresa.h"
#include "shell/Barcode.h"
#include "support/TestClock.h"
#include "support/TestHome.h"

#include <gtest/gtest.h>

namespace guides {

using builders::kCnpj;
using builders::kOtherPis;
using builders::kPis;

// Worked by hand with the modulus-11 weights 2 to 9 from the right: the
// barcode of 1234.56 payable on 21/12/2026 with the free field
// 35563600012345672, and its typed line (block digits 7, 0, 9, 0).
inline const QString kBarcode = QStringLiteral("85800000012345602392026122135563600012345672");
// This typed line, not kBarcode, is the default key that StoreGuide, StoreLine and Pay store
// guides under and look them up by.
inline const QString kTypedLine = QStringLiteral("858000000127345602392020612213556369000123456720");
// The file identifier every guide filled by FillGuide carries.
inline const QString kFile = QStringLiteral("202612211030150000000000001234");

inline TDateTime D(int y, int m, int d)
{
    return TDateTime::FromYmd(y, m, d);
}

class StoredGuides : public ::testing::Test {
protected:
    void SetUp() override { home_.Connect(); }

    // Static, so a test can fill a guide without saving it. The employer name holds an apostrophe,
    // so this text passes through saving and printing with a quote character in it.
    static void FillGuide(TGuiaEmpresa& g, const QString& key)
    {
        g.barcode = key;
        g.fileIdentifier = kFile;
        TEmpresa& e = g.Employer();
        e.inscriptionType = 1;
        e.inscription = QString::number(kCnpj);
        e.name = QStringLiteral("EMPRESA TESTE D'AGUA LTDA");
        e.Address().street = QStringLiteral("RUA DAS FLORES 10 SALA 3");
        e.Address().district = QStringLiteral("CENTRO");
        e.Address().city = QStringLiteral("SAO PAULO");
        e.Address().state = QStringLiteral("SP");
        e.Address().postalCode = QStringLiteral("01310100");
        e.areaCode = QStringLiteral("11");
        e.phone = QStringLiteral("33334444");
        e.fpas = QStringLiteral("515");
        e.simples = 1;
        e.activity = QStringLiteral("4711302");
        g.collectionDate = D(2026, 12, 21);
        g.total = 1234.56;
    }

    // When SaveGuide returns false, this helper fails and prints the guide's message code.
    void StoreGuide(const QString& key = kTypedLine)
    {
        TGuiaEmpresa g;
        FillGuide(g, key);
        ASSERT_TRUE(g.SaveGuide()) << g.MessageCode().toStdString();
    }

    // A worker's line with distinct amounts in every column, so that a
    // value in the wrong place shows.
    void StoreLine(qint64 pis, const QString& name, const QString& key = kTypedLine)
    {
        TGuiaTrabalhador line;
        line.barcode = key;
        TTrabalhador& w = line.Worker();
        w.name = name;
        w.birthDate = D(1980, 5, 10);
        w.ctps = QStringLiteral("1234");
        w.ctpsSeries = QStringLiteral("12");
        TVinculo& b = line.Bond();
        // Every line's bond is at kCnpj with key type 1 and the date 2015-03-02 (also the option
        // date), so two lines stored here differ only by PIS.
        b.SetKey({1, kCnpj, pis, 1, D(2015, 3, 2)});
        b.optionDate = D(2015, 3, 2);
        b.movementDate = D(2026, 11, 30);
        b.movementCode = QStringLiteral("I1");
        b.noticeIndicator = 2;
        b.serviceTakerType = 1;
        b.serviceTakerInscription = 11222333000181LL;
        TRescisao& t = line.Termination();
        t.dissidioDate = D(2026, 10, 1);
        t.previousRemuneration = 3000;
        t.terminationRemuneration = 2500.5;
        t.noticeAmount = 3100;
        t.balance = 12345.67;
        // Each of the four parts gets amounts offset by its index. Part 2, for example, has
        // deposit 102, jam 12.25, penalty 7, contribution 22 and contribution penalty 3.5, so no
        // two cells in a row or column are equal.
        for (int part = 0; part < 4; ++part) {
            TPartResult& r = t.parts[static_cast<std::size_t>(part)];
            r.deposit = 100 + part;
            r.jam = 10 + part + 0.25;
            r.penalty = 5 + part;
            r.contribution = 20 + part;
            r.contributionPenalty = 1 + part + 0.5;
        }
        ASSERT_TRUE(line.SaveGuideLine()) << line.MessageCode().toStdString();
    }

    // Sets bank 1, branch 12345, settlement on 18/12/2026 and processing on 20/12/2026, both
    // before the 21/12 collection date FillGuide stores.
    void Pay(const QString& key = kTypedLine)
    {
        TGuiaEmpresa g;
        g.barcode = key;
        ASSERT_TRUE(g.LoadByBarcode());
        g.bank = QStringLiteral("1");
        g.branch = QStringLiteral("12345");
        g.settlementDate = D(2026, 12, 18);
        g.processingDate = D(2026, 12, 20);
        ASSERT_TRUE(g.SavePayment()) << g.MessageCode().toStdString();
    }

    TestHome home_;
};

} // namespace guides
