// The program's start with its real windows, offscreen: which window opens,
// the start-up failures the user sees, and the single running copy.
#include "db/unFBUtils.h"
#include "shell/ErrorLog.h"
#include "shell/Exceptions.h"
#include "shell/Messages.h"
#include "shell/ProgramFolder.h"
#include "shell/UserInteraction.h"
#include "support/TestHome.h"
#include "shell/Lists.h"
#include "ui/ComboListTarget.h"
#include "ui/QtInteraction.h"
#include "ui/ZoltApplication.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLocalServer>
#include <QLockFile>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Drives the whole program start through RunProgram against throwaway home folders from TestHome,
// with a WindowCloser recording and closing whatever box or main window appears so each run can
// end. Most tests first seed or break the database, configuration or program folder, then require
// exactly one window with a given title and text, and sometimes a line in LogErro.log. Others
// check the single-instance claim against a held lock file and a listening local server, how
// message boxes are built and answered, errors raised on a worker thread, and combo filling. All
// of them share the single ZoltApplication that main creates and publishes through gApp.
ZoltApplication* gApp = nullptr;

// Copied from the widget before it is closed, so the record does not depend on the widget
// afterwards.
struct SeenWindow {
    QString objectName;
    QString title;
    QString text;
};

// Closes every window the start-up opens, recording each one.
class WindowCloser {
public:
    // Polling starts at once, every 30 ms, but the timer fires only while some event loop runs, so
    // the closer must exist before RunProgram is called.
    WindowCloser()
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
        timer_.start(30);
    }
    const QList<SeenWindow>& Seen() const { return seen_; }

private:
    // A modal widget wins. Otherwise the visible top-level named frmPrincipal is taken, since the
    // main window is not modal. At most one window is closed per tick, and each close adds one
    // record. A window that ignores close() would be recorded again on the next tick, so counts
    // above one point to that.
    void Poll()
    {
        QWidget* w = QApplication::activeModalWidget();
        if (w == nullptr) {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (top->isVisible() && top->objectName() == QStringLiteral("frmPrincipal"))
                    w = top;
        }
        if (w == nullptr)
            return;
        SeenWindow seen{w->objectName(), w->windowTitle(), QString()};
        // Only message boxes carry text; other windows keep an empty text.
        if (auto* box = qobject_cast<QMessageBox*>(w))
            seen.text = box->text();
        seen_ << seen;
        w->close();
    }
    QTimer timer_;
    QList<SeenWindow> seen_;
};

// Runs the statements in order on one connection, then disconnects before returning, so the
// program under test opens the database on its own. Tests ignore the returned pointer, which is
// the same home.
TestHome* Home(TestHome& home, const QStringList& statements = {})
{
    TIbxUtils& db = home.Connect();
    for (const QString& s : statements)
        db.Execute(s);
    home.Disconnect();
    return &home;
}

// With the employer table emptied, only the first-entry dialog may appear. The occurrence folder
// must exist afterwards, created during the start.
TEST(StartupWindows, EmptyRegisterShowsTheFirstEntryDialogOnly)
{
    TestHome home;
    Home(home, {QStringLiteral("DELETE FROM QDVTBG02_EMPRESA")});
    WindowCloser closer;
    RunProgram(*gApp);
    ASSERT_EQ(closer.Seen().size(), 1);
    EXPECT_EQ(closer.Seen()[0].objectName, QStringLiteral("frmEntrada"));
    EXPECT_EQ(closer.Seen()[0].title, QStringLiteral("ZOLT Eletrônica"));
    EXPECT_TRUE(QDir(home.Path(QStringLiteral("Arquivos/Arquivo de Ocorrencia"))).exists());
}

// One active employer row is enough to skip the entry dialog and open the main window directly.
TEST(StartupWindows, RegisteredEmployerGoesStraightToTheMainWindow)
{
    TestHome home;
    Home(home, {QStringLiteral("INSERT INTO QDVTBG02_EMPRESA (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NO_RAZAO_SOCIAL, "
                               "IC_ESTADO_EMPRESA) VALUES (1, 12345678000195, 'EMPRESA TESTE', 'A')")});
    WindowCloser closer;
    RunProgram(*gApp);
    ASSERT_EQ(closer.Seen().size(), 1);
    EXPECT_EQ(closer.Seen()[0].objectName, QStringLiteral("frmPrincipal"));
    EXPECT_EQ(closer.Seen()[0].title, QStringLiteral("ZOLT Eletrônica"));
}

TEST(StartupWindows, MissingConfigurationShowsItsMessageAndEnds)
{
    // The run must fail with a nonzero status after exactly one box naming ZOLC.ini.
    TestHome home(QString{});
    WindowCloser closer;
    EXPECT_NE(RunProgram(*gApp), 0);
    ASSERT_EQ(closer.Seen().size(), 1);
    EXPECT_EQ(closer.Seen()[0].title, QStringLiteral("ZOLT Eletrônica - Arquivo não encontrado"));
    EXPECT_EQ(closer.Seen()[0].text, QStringLiteral("Arquivo ZOLC.ini não existente."));
}

TEST(StartupWindows, MissingDatabaseIsLoggedAndShown)
{
    TestHome home;
    // Removing the database file must produce both the shown message and a log entry typed
    // EDatabaseError.
    QFile::remove(home.Path(QStringLiteral("BD/ZOLT.FDB")));
    WindowCloser closer;
    EXPECT_NE(RunProgram(*gApp), 0);
    ASSERT_EQ(closer.Seen().size(), 1);
    EXPECT_EQ(closer.Seen()[0].title, QStringLiteral("ZOLT Eletrônica"));
    EXPECT_EQ(closer.Seen()[0].text, QStringLiteral("Ocorreu um erro ao tentar acessar o banco de dados."));
    const QString log = home.ReadText(QStringLiteral("LogErro.log"));
    EXPECT_TRUE(log.contains(QStringLiteral("Erro: Ocorreu um erro ao tentar acessar o banco de dados.")));
    EXPECT_TRUE(log.contains(QStringLiteral("Tipo de Erro: EDatabaseError")));
}

TEST(StartupWindows, SecondCopyOnTheSameFolderIsRefusedAndRaisesTheFirst)
{
    TestHome home;
    // Holding the lock with a zero timeout and listening on the shared server name together stand
    // for a first copy that is already running.
    QLockFile running(home.Path(QStringLiteral("zolt.lock")));
    ASSERT_TRUE(running.tryLock(0));
    QLocalServer first;
    // Removes any leftover server under that name so listen can succeed.
    QLocalServer::removeServer(SingleInstanceServerName());
    ASSERT_TRUE(first.listen(SingleInstanceServerName()));
    QSignalSpy asked(&first, &QLocalServer::newConnection);
    EXPECT_EQ(gApp->ClaimSingleInstance(), ZoltApplication::Claim::OtherCopyRuns);
    // The connection may already have been signalled while the claim ran. Otherwise wait up to 2
    // s, which runs an event loop.
    EXPECT_TRUE(asked.count() > 0 || asked.wait(2000));
    running.unlock();
    // Once the lock is free, the same application claims successfully. It then releases the claim
    // so later tests can claim again.
    EXPECT_EQ(gApp->ClaimSingleInstance(), ZoltApplication::Claim::Claimed);
    gApp->ReleaseSingleInstance();
}

// A folder where the lock cannot even be created is no sign of another copy:
// the user is told, and the start ends with a failure status.
TEST(StartupWindows, ProgramFolderThatCannotBeWrittenIsToldNotTakenForASecondCopy)
{
    // The variable is restored before any ASSERT can return early. ResetProgramFolder runs after
    // setting it and again after restoring it.
    const QByteArray previous = qgetenv("ZOLT_HOME");
    qputenv("ZOLT_HOME", "/proc");  // not writable, whoever runs the test
    ResetProgramFolder();
    WindowCloser closer;
    const int code = RunProgram(*gApp);
    qputenv("ZOLT_HOME", previous);
    ResetProgramFolder();
    // The status must be exactly 1, and the box must name the folder that could not be written.
    EXPECT_EQ(code, 1);
    ASSERT_EQ(closer.Seen().size(), 1);
    EXPECT_EQ(closer.Seen()[0].title, QStringLiteral("ZOLT Eletrônica - Pasta sem permissão"));
    EXPECT_TRUE(closer.Seen()[0].text.startsWith(QStringLiteral("Não é possível gravar na pasta do programa /proc")))
        << closer.Seen()[0].text.toStdString();
}

// The register's own query failing at start (a database of another kind)
// ends the start with the reason shown and logged.
TEST(StartupWindows, FailingRegisterQueryShowsWhyAndEnds)
{
    // A fresh database holding only two unrelated tables, so the employer table is missing. Its
    // query then fails, and both the box and the log must name that table.
    TestHome home;
    const QString path = home.Path(QStringLiteral("BD/ZOLT.FDB"));
    QFile::remove(path);
    TIbxUtils::CreateDatabase(path);
    TIbxUtils& db = home.Connect();
    db.Execute(QStringLiteral("CREATE TABLE QDVTBT18_INDICE_PRORATA (DT_EDITAL_PRORATA DATE)"));
    db.Execute(QStringLiteral("CREATE TABLE QDVTBG01_ABERTURA_RECOLHIMENTO (DT_PAGAMENTO DATE)"));
    home.Disconnect();
    WindowCloser closer;
    EXPECT_EQ(RunProgram(*gApp), 1);
    ASSERT_EQ(closer.Seen().size(), 1);
    EXPECT_EQ(closer.Seen()[0].title, QStringLiteral("ZOLT Eletrônica"));
    EXPECT_TRUE(closer.Seen()[0].text.startsWith(QStringLiteral("O programa não pôde ser iniciado:\n")));
    EXPECT_TRUE(closer.Seen()[0].text.contains(QStringLiteral("QDVTBG02_EMPRESA"))) << closer.Seen()[0].text.toStdString();
    EXPECT_TRUE(home.ReadText(QStringLiteral("LogErro.log")).contains(QStringLiteral("QDVTBG02_EMPRESA")));
}

TEST(StartupWindows, DismissingModalWindowsEndsEvenABoxThatRefusesToClose)
{
    // The box offers only Yes. The timer fires once inside the dialog's own loop, and the
    // dismissal still has to end it, giving kCancel.
    QtInteraction ui;
    int dismissals = 0;
    QTimer::singleShot(100, [&] {
        ++dismissals;
        DismissModalWindows();
    });
    // Only "Sim": Escape and close() have nothing to answer with.
    EXPECT_EQ(ui.MessageDialog(QStringLiteral("Continuar?"), DialogKind::Confirmation, buttons::kYes, buttons::kBitYes),
              results::kCancel);
    EXPECT_EQ(dismissals, 1);
    DismissModalWindows();  // nothing shown: returns at once
}

// A background operation's error: the log records the user's place as the
// interface thread last saw it, and the box opens on the interface thread.
TEST(StartupWindows, ErrorFromABackgroundThreadIsShownOnTheInterfaceThread)
{
    TestHome home;
    // Installs the hooks whose box and log behaviour this test observes. SetInteraction(nullptr)
    // at the end undoes the interaction for later tests.
    InstallUiHooks();
    // Shown and made active before the worker starts, so the log can record frmTrabalho as the
    // user's place.
    QWidget window;
    window.setObjectName(QStringLiteral("frmTrabalho"));
    window.show();
    QApplication::setActiveWindow(&window);
    QApplication::processEvents();
    QList<QThread*> boxThreads;
    QString boxText;
    // Records the thread owning each box it finds. Exactly one box, owned by the application's
    // main thread, is expected.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            boxThreads << box->thread();
            boxText = box->text();
            box->close();
        }
    });
    poll.start(20);
    // The worker raises the error off the interface thread. The box must show the generic database
    // message, while the technical text goes only to the log.
    QThread* worker = QThread::create([] {
        HandleApplicationException(Exception(QStringLiteral("falha na operação")));
        (void)TDBUtils::ActiveWindowCaption()();
    });
    // The main thread spins this loop so the poll timer and any work sent to the interface thread
    // can run. The loop ends when the worker finishes, or after a 20 s cap.
    QEventLoop loop;
    QObject::connect(worker, &QThread::finished, &loop, &QEventLoop::quit);
    worker->start();
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    loop.exec();
    // The worker is joined before it is deleted. Deleting a running QThread is not allowed.
    const bool finished = worker->wait(1000);
    ASSERT_TRUE(finished);
    delete worker;
    SetInteraction(nullptr);
    ASSERT_EQ(boxThreads.size(), 1);
    EXPECT_EQ(boxThreads[0], QApplication::instance()->thread());
    EXPECT_EQ(boxText, QStringLiteral("Ocorreu um erro ao tentar acessar o banco de dados."));
    const QString log = home.ReadText(QStringLiteral("LogErro.log"));
    EXPECT_TRUE(log.contains(QStringLiteral("Erro Técnico: falha na operação")));
    EXPECT_TRUE(log.contains(QStringLiteral("Form: frmTrabalho"))) << log.toStdString();
}

// One expected box per row: kind, button set and default bit as inputs, then caption, button texts
// and default text as results.
struct DialogCase {
    DialogKind kind;
    unsigned buttonSet;
    int defaultButton;
    const char* caption;
    QStringList buttonTexts;
    const char* defaultText;
};

TEST(MessageDialog, KindsCaptionsButtonsAndDefault)
{
    const DialogCase cases[] = {
        {DialogKind::Warning, buttons::kOk, buttons::kBitOk, "Atenção", {QStringLiteral("OK")}, "OK"},
        {DialogKind::Error, buttons::kOk, buttons::kBitOk, "Erro", {QStringLiteral("OK")}, "OK"},
        {DialogKind::Information, buttons::kOk, buttons::kBitOk, "Informação", {QStringLiteral("OK")}, "OK"},
        {DialogKind::Confirmation, buttons::kYesNo, buttons::kBitNo, "Confirma",
         {QStringLiteral("&Sim"), QStringLiteral("&Não")}, "&Não"},
        {DialogKind::Confirmation, buttons::kYesNoCancel, buttons::kBitYes, "Confirma",
         {QStringLiteral("&Sim"), QStringLiteral("&Não"), QStringLiteral("Cancelar")}, "&Sim"},
    };
    // Button texts are sorted on both sides, so only the set of buttons is compared, not their
    // order.
    for (const DialogCase& c : cases) {
        std::unique_ptr<QMessageBox> box(QtInteraction::BuildMessageDialog(QStringLiteral("texto"), c.kind,
                                                                           c.buttonSet, c.defaultButton));
        EXPECT_EQ(box->windowTitle(), QString::fromUtf8(c.caption));
        QStringList texts;
        for (QAbstractButton* b : box->buttons())
            texts << b->text();
        texts.sort();
        QStringList expected = c.buttonTexts;
        expected.sort();
        EXPECT_EQ(texts, expected) << c.caption;
        // Every case must have a default button, whose text is then compared.
        ASSERT_NE(box->defaultButton(), nullptr);
        EXPECT_EQ(box->defaultButton()->text(), QString::fromUtf8(c.defaultText));
    }
}

TEST(MessageDialog, ReturnsTheResultOfThePressedButton)
{
    QtInteraction ui;
    // Presses No although Yes is the default, so the result must come from the pressed button, not
    // the default.
    QTimer::singleShot(50, [] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        for (QAbstractButton* b : box->buttons())
            if (b->text() == QStringLiteral("&Não"))
                b->click();
    });
    EXPECT_EQ(ui.MessageDialog(QStringLiteral("Confirma?"), DialogKind::Confirmation, buttons::kYesNo,
                               buttons::kBitYes),
              results::kNo);
}

TEST(MessageDialog, ShowsTheCatalogueTextBehindItsPrefix)
{
    TestHome home;
    home.Connect();
    InstallUiHooks();
    QString shownText;
    QString shownTitle;
    // Captures the box's text and title, then presses its default button so the call returns kOk.
    QTimer::singleShot(50, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        shownText = box->text();
        shownTitle = box->windowTitle();
        box->defaultButton()->click();
    });
    EXPECT_EQ(ShowMessageCode(QStringLiteral("CT0144"), DialogKind::Error), results::kOk);
    // Code CT0144 is checked against catalogue row 144. The shown text is the code, then " - ",
    // then that row's DE_MENSAGEM.
    auto rows = home.Db().Select(QStringLiteral("SELECT DE_MENSAGEM FROM QDVTBT13_MENSAGEM_SISTEMA WHERE NU_MENSAGEM = 144"));
    rows->First();
    EXPECT_EQ(shownText, QStringLiteral("CT0144 - ") + rows->FieldByName(QStringLiteral("DE_MENSAGEM")).AsString());
    EXPECT_EQ(shownTitle, QStringLiteral("Erro"));
    SetInteraction(nullptr);
}

TEST(ComboList, FillsAComboBoxLikeTheHeadlessList)
{
    TestHome home;
    home.Connect();
    QComboBox combo;
    combo.setObjectName(QStringLiteral("cmbUF"));
    ComboListTarget target(combo);
    FillList(target, QStringLiteral("SELECT SG_UF FROM QDVTBT08_UNIDADE_FEDERACAO WHERE SG_UF IN ('SP', 'AC')"), true, true);
    ASSERT_EQ(combo.count(), 4);
    EXPECT_EQ(combo.itemText(0), QStringLiteral("Todos"));
    EXPECT_EQ(combo.itemText(1), QString());
    EXPECT_EQ(combo.itemText(2), QStringLiteral("AC"));
    // A second fill replaces the earlier items rather than appending. One row leaves one selected
    // item whose data reads as 7.
    FillList(target, QStringLiteral("SELECT NU_CATEGORIA, NU_CATEGORIA FROM QDVTBT04_CATEGORIA_EMPREGADO WHERE NU_CATEGORIA = 7"));
    ASSERT_EQ(combo.count(), 1);
    EXPECT_EQ(combo.currentIndex(), 0);
    EXPECT_EQ(combo.currentData().toInt(), 7);
}

}  // namespace

int main(int argc, char** argv)
{
    // The application must exist before any widget or test runs. gApp lets tests reach it.
    ZoltApplication app(argc, argv);
    gApp = &app;
    ::testing::InitGoogleTest(&argc, argv);
    const int rc = RUN_ALL_TESTS();
    // The embedded engine is shut down after all tests, while the application still exists.
    ShutdownEmbeddedEngine();
    return rc;
}
