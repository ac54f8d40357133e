// The balance request form run from the main window, offscreen, on a real
// register: employers chosen, workers looked at or not, the request file
// written into its envelope and registered, and the refusals with "SS".
#include "../register/RegisterBuilders.h"
#include "ModalWatcher.h"
#include "db/unFBUtils.h"
#include "register/RegisterTree.h"
#include "shell/unGlobal.h"
#include "support/ScriptedInteraction.h"
#include "support/TestHome.h"
#include "ui/uPrincipal.h"
#include "ui/uSolicitacaoIS.h"
#include "ui/widgets/DataGrid.h"

#include <QAction>
#include <QFileInfo>
#include <QIcon>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The office is inserted directly with SQL; the second employer is created by the builder and then
// renamed ALFA LTDA.
constexpr qint64 kOffice = 11222333000181LL;
constexpr qint64 kSecond = 22222222000191LL;

// The register holds an office and two employers. Two bonds belong to builders::kCnpj and one
// belongs to kSecond.
class BalanceRequestForm : public ::testing::Test {
protected:
    void SetUp() override
    {
        db_ = &home_.Connect();
        Arvore().Clear();
        global::SetPaymentDate(global::NullDate());
        db_->Execute(
            QStringLiteral("INSERT INTO QDVTBG02_EMPRESA (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NO_RAZAO_SOCIAL, "
                           "NU_INSS, NU_SIMPLES, IC_ESTADO_EMPRESA) VALUES (1, %1, 'ESCRITORIO CONTABIL', 515, "
                           "1, 'R')")
                .arg(kOffice));
        builders::InsertEmployer(*db_);
        // The new name gives the second employer a known place in the available grid, above
        // EMPRESA TESTE.
        builders::InsertEmployer(*db_, 1, kSecond);
        db_->Execute(QStringLiteral("UPDATE QDVTBG02_EMPRESA SET NO_RAZAO_SOCIAL = 'ALFA LTDA' WHERE NU_INSCRICAO = %1")
                         .arg(kSecond));
        Bond(builders::kCnpj, builders::kPis, "MARIA DA SILVA");
        Bond(builders::kCnpj, builders::kOtherPis, "JOAO PEREIRA");
        Bond(kSecond, 12345678919LL, "ANA LIMA");
    }
    void TearDown() override
    {
        // The main window is destroyed before Arvore is cleared.
        window_.reset();
        Arvore().Clear();
    }
    // Each worker is inserted in its own transaction. A failed Insert reports its message code and
    // returns before Commit.
    void Bond(qint64 employer, qint64 pis, const char* name)
    {
        TTrabalhador w;
        builders::FillWorker(w, pis);
        w.name = QString::fromLatin1(name);
        w.Bond().employerInscription = employer;
        TransactionGuard transaction(*db_);
        ASSERT_TRUE(w.Insert()) << w.MessageCode().toStdString();
        transaction.Commit();
    }
    void Open()
    {
        window_ = std::make_unique<TfrmPrincipal>();
        window_->show();
        window_->activateWindow();
        // The menu action is triggered only after the main window is active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    }
    // Runs the form from the menu; the action works on it while it is up.
    int RunForm(const std::function<void(TfrmSolicitacaoIS*)>& action)
    {
        ui_test::ModalWatcher watcher(QStringLiteral("frmSolicitacaoIS"), [&action](QWidget* w) {
            auto* form = static_cast<TfrmSolicitacaoIS*>(w);
            action(form);
            if (form->isVisible())
                form->reject();
        });
        window_->findChild<QAction*>(QStringLiteral("actGerarSolicitacaoSaldo"))->trigger();
        return watcher.Seen();
    }
    // Uses EXPECT rather than ASSERT, so a missing child is reported by its name from inside a
    // lambda.
    template <typename T> static T* Child(QWidget* w, const char* name)
    {
        T* child = w->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(child, nullptr) << name;
        return child;
    }
    QStringList Codes() const
    {
        QStringList codes;
        for (const auto& m : ui_.Messages())
            codes << m.text.section(QLatin1Char(' '), 0, 0);
        return codes;
    }
    QString One(const QString& sql) { return builders::One(*db_, sql).trimmed(); }

    TestHome home_;
    TIbxUtils* db_ = nullptr;
    ScriptedInteraction ui_;
    std::unique_ptr<TfrmPrincipal> window_;
    // Holds the envelope. QTemporaryDir removes it together with the fixture.
    QTemporaryDir folder_;
};

TEST_F(BalanceRequestForm, AnEmployerWhoseWorkersWereNeverOpenedIsRequestedWithAllItsBonds)
{
    Open();
    const QString envelope = folder_.filePath(QStringLiteral("SolicitacaoIS.ZKF"));
    // The save dialog is answered with a path in folder_.
    ui_.AnswerSave(envelope);
    QStringList available;
    const int seen = RunForm([&](TfrmSolicitacaoIS* form) {
        auto* grid = Child<DataGrid>(form, "grdEmpresasDisponiveis");
        for (int row = 0; row < grid->RowCount(); ++row)
            available << grid->Model().Text(grid->RowAt(row), 1);
        form->grab().save(ui_test::ScreenshotFolder() + QStringLiteral("/form-balance-request.png"));
        // Only EMPRESA TESTE is moved to the selected grid; its worker tab is never opened before
        // Solicitar.
        grid->SetCurrentRow(grid->RowAt(1)); // EMPRESA TESTE, below ALFA LTDA
        Child<QPushButton>(form, "btnSelecionaEmpresa")->click();
        Child<QPushButton>(form, "btnSolicitar")->click();
    });
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(available, (QStringList{QStringLiteral("ALFA LTDA"), QStringLiteral("EMPRESA TESTE")}));
    EXPECT_TRUE(Codes().isEmpty()) << Codes().join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(QFileInfo::exists(envelope));
    // One file row, and one send row for each of EMPRESA TESTE's two bonds: every bond is
    // requested even though no worker was looked at.
    EXPECT_EQ(One(QStringLiteral("SELECT COUNT(*) FROM QDVTBG13_ARQUIVO")), QStringLiteral("1"));
    EXPECT_EQ(One(QStringLiteral("SELECT COUNT(*) FROM QDVTBG16_ENVIO_EMPREGADO")), QStringLiteral("2"));
    // The main window is enabled again once the form has closed.
    EXPECT_TRUE(window_->isEnabled());
}

TEST_F(BalanceRequestForm, AnEmployerLeftWithoutWorkersStopsTheRequest)
{
    // One bond takes part in the movement: its row shows the tree's icon.
    db_->Execute(QStringLiteral("UPDATE QDVTBG04_VINCULO_EMPREGATICIO SET IC_ESTADO_MOVIMENTO = 1 WHERE NU_PIS = %1")
                     .arg(builders::kOtherPis));
    Open();
    int selectedWorkers = -1;
    QStringList states;
    bool drawn = true;
    RunForm([&](TfrmSolicitacaoIS* form) {
        Child<QPushButton>(form, "btnSelecionaTodasEmpresas")->click();
        auto* tabs = Child<QTabWidget>(form, "pgcSolicitacao");
        // Two employers highlighted: the worker tab cannot open.
        Child<DataGrid>(form, "grdEmpresasSelecionadas")->selectAll();
        tabs->setCurrentIndex(1);
        EXPECT_EQ(tabs->currentIndex(), 0);
        auto* chosen = Child<DataGrid>(form, "grdEmpresasSelecionadas");
        chosen->clearSelection();
        // A single current row, RowAt(1) in display order, lets the worker tab open for that one
        // employer.
        chosen->SetCurrentRow(chosen->RowAt(1));
        tabs->setCurrentIndex(1);
        EXPECT_EQ(tabs->currentIndex(), 1);
        auto* workers = Child<DataGrid>(form, "grdTrabalhadoresSelecionados");
        selectedWorkers = workers->RowCount();
        for (int row = 0; row < workers->RowCount(); ++row) {
            states << workers->Model().Text(row, 0);
            const QModelIndex cell = workers->Model().index(row, 0);
            // drawn stays true only if every row's state cell has no display text and shows an
            // icon.
            drawn = drawn && workers->Model().data(cell, Qt::DisplayRole).isNull() &&
                    !workers->Model().data(cell, Qt::DecorationRole).value<QIcon>().isNull();
        }
        form->grab().save(ui_test::ScreenshotFolder() + QStringLiteral("/form-balance-request-workers.png"));
        // With every worker removed, Solicitar refuses: the form stays visible and no save dialog
        // is asked for.
        Child<QPushButton>(form, "btnDesfazTodosTrabalhadores")->click();
        Child<QPushButton>(form, "btnSolicitar")->click();
        EXPECT_TRUE(form->isVisible());
    });
    EXPECT_EQ(selectedWorkers, 2);
    states.sort();
    EXPECT_EQ(states, (QStringList{QStringLiteral("0"), QStringLiteral("1")}));
    EXPECT_TRUE(drawn);
    // Two messages, in this order, and no file row is written.
    EXPECT_EQ(Codes(), (QStringList{QStringLiteral("SS0403"), QStringLiteral("SS0228")}));
    EXPECT_TRUE(ui_.SaveDialogs().isEmpty());
    EXPECT_EQ(One(QStringLiteral("SELECT COUNT(*) FROM QDVTBG13_ARQUIVO")), QStringLiteral("0"));
}

} // namespace
