// The progress window with real operations, offscreen: the operation runs on
// the background thread while the window shows its steps, gauge and status;
// the outcome is handled on the interface thread; a cancel stops the
// operation at its next safe point and undoes its open transaction; an error
// goes to the error handler; and zolt-cli's text sink.
#include "db/unFBUtils.h"
#include "shell/Exceptions.h"
#include "shell/LongOperation.h"
#include "support/ScriptedInteraction.h"
#include "support/TestHome.h"
#include "ui/uProgImporta.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSemaphore>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Step labels for the window. The first test passes only the first two and pads the list with two
// empty strings. While it runs, that test expects label 2 to be visible and label 3 to be hidden.
const QStringList kPayrollSteps{QStringLiteral("Validando arquivo"), QStringLiteral("Validando informações"),
                                QStringLiteral("Incluindo informações na base"),
                                QStringLiteral("Preparando visualização da tela")};

// Runs a check on the interface thread every few milliseconds while the
// window is up, until it answers true.
class WhileShown {
public:
    // The timer lives in this object and fires on the thread that builds it. It fires only while
    // an event loop runs, which in these tests is the window's exec(). Once the check has answered
    // true, done_ latches and the check is never called again, although the timer keeps ticking
    // until the object is destroyed.
    explicit WhileShown(std::function<bool()> check) : check_(std::move(check))
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            // The modal-widget guard skips every tick until exec() has put the window up, so a
            // check never looks at widgets that are not shown yet.
            if (!done_ && QApplication::activeModalWidget() != nullptr)
                done_ = check_();
        });
        timer_.start(10);
    }
    // The tests assert this after exec() returns, to prove the check really ran while the window
    // was up and did not pass by being skipped.
    bool Done() const { return done_; }

private:
    std::function<bool()> check_;
    QTimer timer_;
    bool done_ = false;
};

// A missing child is reported as a non-fatal failure that names it, and the null pointer is still
// handed back to the caller.
template <typename T>
T* Find(QWidget& window, const char* name)
{
    T* found = window.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

TEST(ProgressWindow, OperationRunsInTheBackgroundAndItsOutcomeIsHandledOnTheInterfaceThread)
{
    // This is kept to compare against the threads seen inside the operation and inside the outcome
    // handler.
    QThread* const interfaceThread = QApplication::instance()->thread();
    // This semaphore holds the operation in the middle of its run until the check has sampled the
    // window. The operation waits at most 10 s, so a check that never runs cannot hang the test.
    QSemaphore proceed;
    // It is atomic because the background thread writes it and the interface thread reads it after
    // exec() returns.
    std::atomic<QThread*> operationThread{nullptr};
    TFunctionOperation operation([&](IProgressSink& progress) {
        operationThread = QThread::currentThread();
        progress.SetStep(progress_step::InProgress(1));
        progress.SetMaximum(10);
        // Four advances against a maximum of 10 leave the gauge at 4, which is the value the check
        // waits for.
        for (int line = 1; line <= 4; ++line)
            progress.Advance();
        progress.SetStatus(QStringLiteral("Linha 4 de 10"));
        // The test looks at the window meanwhile.
        proceed.tryAcquire(1, 10000);
        // After the release, step 1 is marked done, step 2 runs, and the gauge jumps to its
        // maximum. All of this is checked only after exec() returns.
        progress.SetStep(progress_step::Done(1));
        progress.SetStep(progress_step::InProgress(2));
        progress.SetPosition(10);
        progress.SetStep(progress_step::Done(2));
        // The outcome is expected to reach the handler unchanged: success, and 3 findings.
        TOperationOutcome outcome;
        outcome.success = true;
        outcome.findings = 3;
        return outcome;
    });
    // The window takes operation number 1, the long title, the file name, four step labels (the
    // last two empty) and the operation to run.
    TfrmProgImporta window(1, QStringLiteral("Importação de Folha de Pagamento"), QStringLiteral("ZOLT.RE"),
                           kPayrollSteps.mid(0, 2) + QStringList{QString(), QString()}, operation);
    // The window title stays short; the long title given at construction goes to lblTitulo
    // instead.
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Importação"));
    EXPECT_EQ(window.Operation(), 1);
    EXPECT_EQ(Find<QLabel>(window, "lblTitulo")->text(), QStringLiteral("Importação de Folha de Pagamento"));
    EXPECT_EQ(Find<QPushButton>(window, "btnCancelar")->text(), QStringLiteral("&Cancelar"));

    QStringList seenWhileRunning;
    WhileShown look([&] {
        auto* gauge = Find<QProgressBar>(window, "pgbProgresso");
        // The check keeps answering false until the gauge shows 4. At that point the operation is
        // paused on the semaphore, so everything read below is a stable mid-run picture.
        if (gauge->value() != 4)
            return false;
        seenWhileRunning << QString::number(gauge->maximum()) << Find<QLabel>(window, "lblStatus")->text()
                         << Find<QLabel>(window, "imgPasso1")->property("passo").toString()
                         << Find<QLabel>(window, "lblPasso1")->text()
                         << (Find<QLabel>(window, "lblPasso2")->isVisible() ? QStringLiteral("2 visível")
                                                                            : QStringLiteral("2 oculto"))
                         << (Find<QLabel>(window, "lblPasso3")->isVisible() ? QStringLiteral("3 visível")
                                                                            : QStringLiteral("3 oculto"))
                         << (window.isVisible() ? QStringLiteral("janela visível") : QStringLiteral("janela oculta"));
        // A picture to be looked at, in the build folder.
        const QString folder = QStringLiteral(ZOLT_PROGRAM_DIR "/../screenshots");
        QDir().mkpath(folder);
        window.grab().save(folder + QStringLiteral("/progress-window.png"));
        // The operation is let go only after every widget has been read and the picture saved.
        proceed.release();
        return true;
    });
    // The handler records its own thread and whether the window was still visible. This shows that
    // the outcome is handled on the interface thread before the window closes.
    QThread* outcomeThread = nullptr;
    bool windowUpAtOutcome = false;
    TOperationOutcome handled;
    window.SetOutcomeHandler([&](const TOperationOutcome& outcome) {
        outcomeThread = QThread::currentThread();
        windowUpAtOutcome = window.isVisible();
        handled = outcome;
    });
    // A successful operation ends the dialog as Accepted.
    EXPECT_EQ(window.exec(), QDialog::Accepted);

    ASSERT_TRUE(look.Done());
    // In order: the gauge maximum, the status text, the step-1 picture in its "andamento" state,
    // step 1's label, label 2 visible, label 3 hidden, and the window itself visible.
    EXPECT_EQ(seenWhileRunning,
              (QStringList{QStringLiteral("10"), QStringLiteral("Linha 4 de 10"), QStringLiteral("andamento"),
                           QStringLiteral("Validando arquivo"), QStringLiteral("2 visível"),
                           QStringLiteral("3 oculto"), QStringLiteral("janela visível")}));
    EXPECT_NE(operationThread.load(), nullptr);
    EXPECT_NE(operationThread.load(), interfaceThread);
    EXPECT_EQ(outcomeThread, interfaceThread);
    EXPECT_TRUE(windowUpAtOutcome);
    EXPECT_TRUE(handled.success);
    EXPECT_EQ(handled.findings, 3);
    EXPECT_TRUE(window.Outcome().success);
    EXPECT_FALSE(window.Outcome().cancelled);
    EXPECT_EQ(Find<QLabel>(window, "imgPasso1")->property("passo").toString(), QStringLiteral("concluido"));
    EXPECT_EQ(Find<QLabel>(window, "imgPasso2")->property("passo").toString(), QStringLiteral("concluido"));
    EXPECT_EQ(Find<QProgressBar>(window, "pgbProgresso")->value(), 10);
    // Zero running threads once exec() has returned shows that the background thread has ended,
    // not just finished its work.
    EXPECT_EQ(TMyThread::Running(), 0);
}

// "&Cancelar" asks the operation to stop; the operation leaves at its next
// safe point, and the transaction it had open is rolled back before the
// interface thread uses the connection again.
TEST(ProgressWindow, CancelStopsTheOperationAndRollsItsTransactionBack)
{
    // The operation and the checks after exec() use this same connection, so the rollback can be
    // seen from the interface thread.
    TestHome home;
    TIbxUtils& db = home.Connect();
    std::atomic<bool> waiting{false};
    std::atomic<bool> sawCancel{false};
    TFunctionOperation operation([&](IProgressSink& progress) {
        // The transaction is opened on the background thread and never closed by the operation.
        // Only the window can end it.
        db.StartTransaction();
        db.Execute(QStringLiteral("INSERT INTO QDVTBG01_ABERTURA_RECOLHIMENTO (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, "
                                  "DT_PAGAMENTO) VALUES (1, 11111111000191, '2024-03-11')"));
        progress.SetStatus(QStringLiteral("Aguardando"));
        // This is set only after the insert, so the cancel click cannot arrive before there is
        // something to roll back.
        waiting = true;
        QElapsedTimer waited;
        waited.start();
        // The operation polls Cancelled every 5 ms for up to 10 s. This loop is the point where it
        // notices the cancel and leaves.
        while (!progress.Cancelled() && waited.elapsed() < 10000)
            QThread::msleep(5);
        sawCancel = progress.Cancelled();
        TOperationOutcome outcome;
        // The result code set by the operation must still reach the handler when the run was
        // cancelled.
        outcome.resultCode = QStringLiteral("0396");
        return outcome;  // the transaction is left to the window
    });
    TfrmProgImporta window(3, QStringLiteral("Importação de Arquivo Chave Identificação"), QStringLiteral("a.ZK"),
                           {QStringLiteral("Validando arquivo")}, operation);
    WhileShown press([&] {
        if (!waiting)
            return false;
        // The click happens only once waiting is true; until then the check answers false and is
        // retried on the next tick.
        QTest::mouseClick(Find<QPushButton>(window, "btnCancelar"), Qt::LeftButton);
        return true;
    });
    TOperationOutcome handled;
    window.SetOutcomeHandler([&](const TOperationOutcome& outcome) { handled = outcome; });
    // A cancelled run ends the dialog as Rejected, even though the operation itself returned
    // normally.
    EXPECT_EQ(window.exec(), QDialog::Rejected);
    EXPECT_TRUE(press.Done());
    EXPECT_TRUE(sawCancel);
    EXPECT_TRUE(handled.cancelled);
    EXPECT_FALSE(handled.success);
    EXPECT_EQ(handled.resultCode, QStringLiteral("0396"));
    // No open transaction and a count of zero show that the insert was rolled back, not committed.
    EXPECT_FALSE(db.InTransaction());
    auto rows = db.Select(QStringLiteral("SELECT COUNT(*) FROM QDVTBG01_ABERTURA_RECOLHIMENTO"));
    rows->First();
    EXPECT_EQ(rows->Fields(0).AsInteger(), 0);
}

TEST(ProgressWindow, EscapeAndCtrlF4DoNotStopTheOperation)
{
    std::atomic<bool> started{false};
    QSemaphore finish;
    TFunctionOperation operation([&](IProgressSink& progress) {
        started = true;
        // The operation stays busy until the key check lets it go, so the keys arrive while it is
        // still running.
        finish.tryAcquire(1, 10000);
        TOperationOutcome outcome;
        outcome.success = !progress.Cancelled();
        return outcome;
    });
    TfrmProgImporta window(6, QStringLiteral("Geração de arquivo ZOLT"), QString(), {QStringLiteral("Calculando ZOLT")},
                           operation);
    // It starts as true, so a check that never ran also fails the expectation below.
    bool cancelledByKeys = true;
    WhileShown keys([&] {
        if (!started)
            return false;
        QTest::keyClick(&window, Qt::Key_Escape);
        QTest::keyClick(&window, Qt::Key_F4, Qt::ControlModifier);
        // processEvents lets any cancel or close that the keys would trigger take effect before
        // the state is read.
        QApplication::processEvents();
        cancelledByKeys = window.Cancelled() || !window.isVisible();
        finish.release();
        return true;
    });
    EXPECT_EQ(window.exec(), QDialog::Accepted);
    EXPECT_TRUE(keys.Done());
    EXPECT_FALSE(cancelledByKeys);
    EXPECT_TRUE(window.Outcome().success);
}

// An error that escapes the operation reaches the error handler on the
// interface thread; the outcome is a failure.
TEST(ProgressWindow, ErrorOfTheOperationGoesToTheErrorHandler)
{
    // The home folder supplies the connection and the error log that the handler writes to.
    TestHome home;
    home.Connect();
    // The scripted interaction records message boxes instead of showing them, so the test can
    // count them and read their captions.
    ScriptedInteraction ui;
    // The exception is thrown on the background thread, yet it must be reported on the interface
    // thread.
    TFunctionOperation operation([](IProgressSink&) -> TOperationOutcome {
        throw Exception(QStringLiteral("falha na leitura do arquivo"));
    });
    TfrmProgImporta window(2, QStringLiteral("Importação de Arquivo de Saldo Rescisório"), QStringLiteral("s.ZKF"),
                           {QStringLiteral("Acessando Perlunda")}, operation);
    int outcomes = 0;
    window.SetOutcomeHandler([&](const TOperationOutcome& outcome) {
        ++outcomes;
        EXPECT_FALSE(outcome.success);
        // The message is already recorded when the handler runs, so the error is told before the
        // outcome is handled.
        EXPECT_EQ(ui.Messages().size(), 1);  // the error was told first
    });
    EXPECT_EQ(window.exec(), QDialog::Rejected);
    EXPECT_EQ(outcomes, 1);
    ASSERT_EQ(ui.Messages().size(), 1);
    EXPECT_EQ(ui.Messages()[0].caption, QStringLiteral("ZOLT Eletrônica"));
    // The exception text is also written to LogErro.log in the home folder.
    EXPECT_TRUE(home.ReadText(QStringLiteral("LogErro.log")).contains(QStringLiteral("falha na leitura do arquivo")));
}

TEST(TextProgressSink, WritesStepsStatusAndTenths)
{
    // A temporary file is the sink's target, so everything written can be read back afterwards.
    std::FILE* out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    // Only two labels are given, so step 3 later has no label of its own.
    TTextProgressSink sink(out, {QStringLiteral("Validando arquivo"), QStringLiteral("Incluindo informações na base")});
    sink.SetStep(progress_step::InProgress(1));
    sink.SetMaximum(20);
    // Twenty one-unit advances run against a maximum of 20. The expected text has a line only at
    // each tenth, that is every second advance, and the repeated, unchanged status appears only
    // once.
    for (int i = 0; i < 20; ++i) {
        sink.Advance();
        sink.SetStatus(QStringLiteral("Lendo o arquivo"));
    }
    // Finishing a step writes its label followed by ": concluído".
    sink.SetStep(progress_step::Done(1));
    // Step 3 has no label, so the sink writes "Etapa 3 ..." instead.
    sink.SetStep(progress_step::InProgress(3));
    // Nothing can cancel a text sink in this test, so Cancelled stays false.
    EXPECT_FALSE(sink.Cancelled());
    // The file is rewound to the start, then read in 256-byte chunks until fread returns 0.
    std::rewind(out);
    QByteArray written;
    char buffer[256];
    while (const size_t n = std::fread(buffer, 1, sizeof buffer, out))
        written.append(buffer, static_cast<qsizetype>(n));
    std::fclose(out);
    // SkipEmptyParts drops the empty piece left after the final newline.
    const QStringList lines = QString::fromUtf8(written).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The first unit is 5%: the status comes before the first tenth.
    EXPECT_EQ(lines, (QStringList{QStringLiteral("Validando arquivo ..."), QStringLiteral("Lendo o arquivo"),
                                  QStringLiteral("10%"), QStringLiteral("20%"), QStringLiteral("30%"),
                                  QStringLiteral("40%"), QStringLiteral("50%"), QStringLiteral("60%"),
                                  QStringLiteral("70%"), QStringLiteral("80%"), QStringLiteral("90%"),
                                  QStringLiteral("100%"), QStringLiteral("Validando arquivo: concluído"),
                                  QStringLiteral("Etapa 3 ...")}));
}

}  // namespace
