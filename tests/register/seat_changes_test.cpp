// Several seats on one register: a seat hears of every change another seat
// commits to what the register tree shows, and two seats saving the same
// record at once never both win. Runs embedded and, in the server runs, on
// the database server.
#include "db/ChangeListener.h"
#include "db/unFBUtils.h"
#include "register/unEmpresa.h"
#include "shell/Messages.h"
#include "support/ScriptedInteraction.h"
#include "support/TestHome.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

namespace {

constexpr qint64 kCnpj = 12345678000195LL;

class SeatChanges : public ::testing::Test {
protected:
    void SetUp() override
    {
        db_ = &home_.Connect();
        TEmpresa e;
        e.inscriptionType = 1;
        e.inscription = QString::number(kCnpj);
        e.name = QStringLiteral("EMPRESA DA PRIMEIRA MESA");
        e.simples = 1;
        e.activity = QStringLiteral("6201501");
        e.fpas = QStringLiteral("515");
        e.Address().state = QStringLiteral("DF");
        ASSERT_TRUE(e.Insert()) << e.MessageCode().toStdString();
    }

    // Another seat: a connection of its own to the same database.
    std::unique_ptr<TIbxUtils> Seat()
    {
        auto db = std::make_unique<TIbxUtils>();
        home_.Target(*db);
        db->Connect();
        return db;
    }
    // Commits the other seat's transaction, from a thread of its own, as
    // soon as a statement of this seat waits for the rows it holds.
    std::thread CommitOnceWaitedFor(TIbxUtils& other)
    {
        return std::thread([this, &other] {
            auto monitor = Seat();
            QElapsedTimer clock;
            clock.start();
            while (clock.elapsed() < 20000 &&
                   One(*monitor, QStringLiteral("SELECT COUNT(*) FROM MON$STATEMENTS WHERE MON$STATE = 1 AND "
                                                "MON$ATTACHMENT_ID <> CURRENT_CONNECTION"))
                           .toInt() < 1)
                QThread::msleep(20);
            other.Commit();
        });
    }
    static QString One(TIbxUtils& db, const QString& sql)
    {
        auto rows = db.Select(sql);
        rows->First();
        return rows->Fields(0).AsString();
    }
    // Counts the listener's signals.
    struct Ear {
        int count = 0;
        explicit Ear(TChangeListener& listener)
        {
            QObject::connect(&listener, &TChangeListener::Changed, [this] { ++count; });
        }
    };
    // True when a signal arrives within the time; the events it takes to
    // arrive are processed meanwhile.
    static bool Heard(Ear& ear, int ms)
    {
        const int before = ear.count;
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < ms && ear.count == before) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QThread::msleep(10);
        }
        return ear.count > before;
    }

    TestHome home_;
    TIbxUtils* db_ = nullptr;
};

TEST_F(SeatChanges, ATreeChangeCommittedByAnotherSeatIsHeardARolledBackOneIsNot)
{
    TChangeListener listener;
    Ear spy(listener);
    listener.Start(*db_);
    ASSERT_TRUE(listener.Listening());
    Heard(spy, 300);  // a first answer reporting older commits, if any

    auto other = Seat();
    other->StartTransaction();
    other->Execute(QStringLiteral("UPDATE QDVTBG02_EMPRESA SET NO_RAZAO_SOCIAL = 'DESFEITA'"));
    other->Rollback();
    EXPECT_FALSE(Heard(spy, 1500)) << "a rollback changes nothing";

    // Findings are not in the tree.
    other->Execute(QStringLiteral("INSERT INTO QDVTBG18_INCONSISTENCIA_ARQUIVO (NU_INCONSISTENCIA, NU_ARQUIVO, "
                                  "NU_MENSAGEM) VALUES (999, 1, 144)"));
    EXPECT_FALSE(Heard(spy, 1500));

    // Employers, workers, bonds, registration changes and the open movement.
    const QStringList changes = {
        QStringLiteral("UPDATE QDVTBG02_EMPRESA SET NO_RAZAO_SOCIAL = 'EMPRESA DA SEGUNDA MESA'"),
        QStringLiteral("INSERT INTO QDVTBG03_EMPREGADO (NU_PIS, NO_EMPREGADO) VALUES (12345678919, 'ANA')"),
        QStringLiteral("INSERT INTO QDVTBG04_VINCULO_EMPREGATICIO (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, "
                       "NU_CATEGORIA, DT_ADMISSAO_VINCULO, IC_ESTADO_MOVIMENTO) VALUES (1, %1, 12345678919, 1, "
                       "'2020-01-02', 0)")
            .arg(kCnpj),
        QStringLiteral("UPDATE QDVTBG04_VINCULO_EMPREGATICIO SET IC_ESTADO_MOVIMENTO = 1"),
        QStringLiteral("INSERT INTO QDVTBG05_ALTERACAO_CADASTRAL (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, "
                       "NU_CATEGORIA, DT_ADMISSAO_VINCULO, NU_TIPO_ALTERACAO, IC_CONFIRMACAO) VALUES (1, %1, "
                       "12345678919, 1, '2020-01-02', 406, 'N')")
            .arg(kCnpj),
        QStringLiteral("INSERT INTO QDVTBG01_ABERTURA_RECOLHIMENTO (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, DT_PAGAMENTO) "
                       "VALUES (1, %1, '2026-12-10')")
            .arg(kCnpj),
        QStringLiteral("DELETE FROM QDVTBG04_VINCULO_EMPREGATICIO"),
    };
    for (const QString& sql : changes) {
        other->Execute(sql);
        EXPECT_TRUE(Heard(spy, 15000)) << sql.toStdString();
    }

    // Many rows in one transaction are heard as one change.
    other->StartTransaction();
    for (int i = 0; i < 20; ++i)
        other->Execute(QStringLiteral("UPDATE QDVTBG02_EMPRESA SET NU_DDD = %1").arg(i));
    other->Commit();
    EXPECT_TRUE(Heard(spy, 15000));
    EXPECT_FALSE(Heard(spy, 1000));

    listener.Stop();
    EXPECT_FALSE(listener.Listening());
    other->Execute(QStringLiteral("UPDATE QDVTBG02_EMPRESA SET NU_DDD = 99"));
    EXPECT_FALSE(Heard(spy, 1000)) << "a stopped listener is silent";
}

TEST_F(SeatChanges, TheSeatThatSavesTheSameEmployerSecondIsToldAndLosesNothing)
{
    ScriptedInteraction ui;
    auto other = Seat();
    // The other seat has changed the employer and not yet committed.
    other->StartTransaction();
    other->Execute(QStringLiteral("UPDATE QDVTBG02_EMPRESA SET NO_RAZAO_SOCIAL = 'GRAVADA PELA SEGUNDA MESA'"));

    // It commits once this seat's save waits for its row.
    std::thread committer = CommitOnceWaitedFor(*other);

    TEmpresa e;
    ASSERT_TRUE(e.FindEmployer(1, kCnpj));
    e.name = QStringLiteral("GRAVADA PELA PRIMEIRA MESA");
    const bool saved = e.Update();
    committer.join();
    EXPECT_FALSE(saved);
    ASSERT_EQ(e.MessageCode(), QStringLiteral("0144"));
    ShowMessageCode(QStringLiteral("CE") + e.MessageCode(), DialogKind::Error);
    ASSERT_EQ(ui.Messages().size(), 1);
    EXPECT_EQ(ui.Messages()[0].text,
              QStringLiteral("CE0541 - Outro usuário alterou os mesmos dados ao mesmo tempo. Nada desta operação "
                             "foi gravado: confira os dados e repita a operação."));
    EXPECT_FALSE(db_->InTransaction());
    EXPECT_EQ(One(*db_, QStringLiteral("SELECT NO_RAZAO_SOCIAL FROM QDVTBG02_EMPRESA")),
              QStringLiteral("GRAVADA PELA SEGUNDA MESA"));

    // Told once: a later, ordinary database error is told as such.
    ShowMessageCode(QStringLiteral("CE0144"), DialogKind::Error);
    EXPECT_EQ(ui.Messages().back().text, QStringLiteral("CE0144 - Erro ao acessar a base de dados."));

    // Saved again, it goes through.
    ASSERT_TRUE(e.Update()) << e.MessageCode().toStdString();
    EXPECT_EQ(One(*db_, QStringLiteral("SELECT NO_RAZAO_SOCIAL FROM QDVTBG02_EMPRESA")),
              QStringLiteral("GRAVADA PELA PRIMEIRA MESA"));
}

TEST_F(SeatChanges, TwoSeatsInsertingTheSameEmployerAtOnceLetOneWin)
{
    auto other = Seat();
    other->StartTransaction();
    other->Execute(QStringLiteral("INSERT INTO QDVTBG02_EMPRESA (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NO_RAZAO_SOCIAL, "
                                  "IC_ESTADO_EMPRESA) VALUES (2, 123456789010, 'DA SEGUNDA MESA', 'E')"));
    std::thread committer = CommitOnceWaitedFor(*other);
    bool conflict = false;
    try {
        db_->Execute(QStringLiteral("INSERT INTO QDVTBG02_EMPRESA (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, "
                                    "NO_RAZAO_SOCIAL, IC_ESTADO_EMPRESA) VALUES (2, 123456789010, 'DA PRIMEIRA', "
                                    "'E')"));
    } catch (const EDatabaseError& e) {
        conflict = e.Conflict();
    }
    committer.join();
    EXPECT_TRUE(conflict);
    EXPECT_TRUE(TakeDatabaseConflict());
    EXPECT_EQ(One(*db_, QStringLiteral("SELECT NO_RAZAO_SOCIAL FROM QDVTBG02_EMPRESA WHERE NU_TIPO_INSO_EMPRA = 2")),
              QStringLiteral("DA SEGUNDA MESA"));
}

}  // namespace
