// The backup and restore windows as the menus open them, offscreen, on a
// real program folder: the save and open dialogs answered by the scripted
// interaction, the messages the user is shown, and a picture of each window.
#include "../backup/BackupFixture.h"
#include "ModalWatcher.h"
#include "backup/BackupRun.h"
#include "ui/uBackup.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

using namespace backup_test;

// Each test gets its own program folder with a connected database filled by FillRegister, and a
// ScriptedInteraction that records messages and answers the file dialogs.
class BackupWindows : public ::testing::Test {
protected:
    void SetUp() override
    {
        db_ = &home_.Connect();
        FillRegister(*db_);
    }
    // Keeps the first space-separated word of each message shown, so tests compare message codes
    // rather than full texts.
    QStringList Codes() const
    {
        QStringList codes;
        for (const auto& m : ui_.Messages())
            codes << m.text.section(QLatin1Char(' '), 0, 0);
        return codes;
    }
    // Pictures the window as it opens, then presses Avançar.
    static std::function<void(QWidget*)> PictureAndGo(const QString& picture)
    {
        return [picture](QWidget* window) {
            // Grows the window to at least 520x240 before grabbing it, so the saved picture has at
            // least that size.
            window->resize(window->sizeHint().expandedTo(QSize(520, 240)));
            window->grab().save(ui_test::ScreenshotFolder() + QLatin1Char('/') + picture);
            window->findChild<QPushButton*>(QStringLiteral("btnAvancar"))->click();
        };
    }

    // Members are destroyed in reverse order, so ui_ uninstalls itself before home_ disconnects
    // its database and removes the folder.
    TestHome home_;
    TIbxUtils* db_ = nullptr;
    ScriptedInteraction ui_;
};

TEST_F(BackupWindows, TheBackupWindowWritesTheArchiveWhereTheUserSaysAndSaysSo)
{
    // One save answer is queued; after the watcher presses Avançar, the save dialog receives this
    // path and the archive must appear there.
    const QString target = home_.Path(QStringLiteral("Backup/meu_backup.zip"));
    ui_.AnswerSave(target);
    ui_test::ModalWatcher watcher(QStringLiteral("frmBackup"), PictureAndGo(QStringLiteral("backup_window.png")));
    EXPECT_TRUE(MakeBackup(nullptr));
    EXPECT_EQ(watcher.Seen(), 1);
    ASSERT_EQ(ui_.SaveDialogs().size(), 1);
    const auto& asked = ui_.SaveDialogs().front();
    EXPECT_EQ(asked.caption, QStringLiteral("Salvar Backup da Base de Dados"));
    EXPECT_EQ(QDir(asked.folder).canonicalPath(), QDir(home_.Path(QStringLiteral("Backup"))).canonicalPath());
    // Only the length of the sample name matters, so any stamp of the same width between the fixed
    // prefix and suffix passes.
    EXPECT_TRUE(asked.proposedName.startsWith(QStringLiteral("ZOLT_db_")) && asked.proposedName.endsWith(".zip") &&
                asked.proposedName.size() == QStringLiteral("ZOLT_db_202612131450.zip").size())
        << asked.proposedName.toStdString();
    EXPECT_EQ(asked.filter, QStringLiteral("Arquivos Zip|*.zip"));
    EXPECT_EQ(Codes(), QStringList{QStringLiteral("990252")});
    EXPECT_TRUE(QFileInfo::exists(target));
}

TEST_F(BackupWindows, CancellingTheSaveDialogKeepsTheWindowOpenAndWritesNothing)
{
    // No save answer is scripted, so the save dialog returns an empty path, which counts as a
    // cancel; Cancelar then ends the modal loop.
    ui_test::ModalWatcher watcher(QStringLiteral("frmBackup"), [](QWidget* window) {
        window->findChild<QPushButton*>(QStringLiteral("btnAvancar"))->click(); // the save dialog is cancelled
        EXPECT_TRUE(window->isVisible());
        window->findChild<QPushButton*>(QStringLiteral("btnCancelar"))->click();
    });
    EXPECT_FALSE(MakeBackup(nullptr));
    EXPECT_EQ(ui_.SaveDialogs().size(), 1);
    EXPECT_TRUE(ui_.Messages().isEmpty());
    EXPECT_EQ(QDir(home_.Path(QStringLiteral("Backup"))).entryList(QDir::Files), QStringList());
}

TEST_F(BackupWindows, TheRestoreWindowReplacesTheRegisterAndSaysSo)
{
    const QString archive = home_.Path(QStringLiteral("copia.zip"));
    // The archive is written directly before the register is changed, so a successful restore must
    // bring back the state held in before.
    ASSERT_TRUE(backup::WriteBackup(archive).done);
    const auto before = Picture(*db_);
    db_->Execute(QStringLiteral("DELETE FROM QDVTBG04_VINCULO_EMPREGATICIO"));
    ui_.AnswerOpen(archive);
    ui_test::ModalWatcher watcher(QStringLiteral("frmRestaurarBackup"),
                                  PictureAndGo(QStringLiteral("restore_window.png")));
    // While it works the window tells what it is doing, its buttons off.
    QStringList statuses;
    bool buttonsOff = true;
    // A second timer, firing every millisecond, samples the status label of whatever modal is up;
    // each new text is recorded once, and Avançar's enabled state is checked at that moment.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        auto* status = modal ? modal->findChild<QLabel*>(QStringLiteral("lblStatus")) : nullptr;
        if (!status || status->text().isEmpty() || statuses.contains(status->text()))
            return;
        statuses << status->text();
        buttonsOff = buttonsOff && !modal->findChild<QPushButton*>(QStringLiteral("btnAvancar"))->isEnabled();
        // This picture is taken only on the first sighting of the working text, because repeated
        // texts return early above.
        if (status->text() == QStringLiteral("Aguarde restauração do Backup!"))
            modal->grab().save(ui_test::ScreenshotFolder() + QStringLiteral("/restore_window_working.png"));
    });
    watch.start(1);
    EXPECT_TRUE(RestoreBackup(nullptr, false));
    EXPECT_TRUE(statuses.contains(QStringLiteral("Aguarde restauração do Backup!")))
        << statuses.join(", ").toStdString();
    EXPECT_TRUE(buttonsOff);
    ASSERT_EQ(ui_.OpenDialogs().size(), 1);
    EXPECT_EQ(ui_.OpenDialogs().front().caption, QStringLiteral("Escolha o Arquivo de Backup"));
    EXPECT_EQ(Codes(), QStringList{QStringLiteral("990255")});
    // Equality with the earlier picture means the rows deleted above came back from the archive.
    EXPECT_EQ(Picture(*db_), before);
}

TEST_F(BackupWindows, ARefusedArchiveIsAnErrorAndTheWindowStaysForAnotherChoice)
{
    // A four-byte file that is not a zip archive, offered as the backup to restore.
    home_.WriteFile(QStringLiteral("nada.zip"), "nada");
    ui_.AnswerOpen(home_.Path(QStringLiteral("nada.zip")));
    const auto before = Picture(*db_);
    // After the refused archive the window must stay visible with Avançar enabled and an empty
    // status; Cancelar then ends the loop, so RestoreBackup returns false.
    ui_test::ModalWatcher watcher(QStringLiteral("frmRestaurarBackup"), [](QWidget* window) {
        window->resize(520, 240);
        window->grab().save(ui_test::ScreenshotFolder() + QStringLiteral("/restore_old_window.png"));
        window->findChild<QPushButton*>(QStringLiteral("btnAvancar"))->click();
        EXPECT_TRUE(window->isVisible());
        EXPECT_TRUE(window->findChild<QPushButton*>(QStringLiteral("btnAvancar"))->isEnabled());
        EXPECT_TRUE(window->findChild<QLabel*>(QStringLiteral("lblStatus"))->text().isEmpty());
        window->findChild<QPushButton*>(QStringLiteral("btnCancelar"))->click();
    });
    EXPECT_FALSE(RestoreBackup(nullptr, true));
    ASSERT_EQ(ui_.Messages().size(), 1);
    EXPECT_EQ(Codes(), QStringList{QStringLiteral("990104")});
    EXPECT_EQ(ui_.Messages().front().kind, DialogKind::Error);
    EXPECT_EQ(Picture(*db_), before);
    // Why it was refused is in the error log.
    EXPECT_TRUE(home_.ReadText(QStringLiteral("LogErro.log")).contains(QStringLiteral("ZIP")))
        << home_.ReadText(QStringLiteral("LogErro.log")).toStdString();
}

TEST_F(BackupWindows, FindingsOfTheRevalidationAreOfferedForReading)
{
    const QString archive = home_.Path(QStringLiteral("copia.zip"));
    ASSERT_TRUE(backup::WriteBackup(archive).done);
    // A fresh backup is copied with VERSAO.txt replaced by an older version line, so the restore
    // meets an archive from an earlier version.
    auto entries = ReadZip(archive);
    for (auto& [name, bytes] : entries)
        if (name == QStringLiteral("VERSAO.txt"))
            bytes = "3.3.14  - 01/06/2025\r\n";
    const QString older = home_.Path(QStringLiteral("antigo.zip"));
    WriteZip(older, entries);
    ui_.AnswerOpen(older);
    ui_.Answer(results::kYes); // revalidate
    ui_.Answer(results::kYes); // read the findings
    ui_test::ModalWatcher watcher(QStringLiteral("frmRestaurarBackup"), [](QWidget* window) {
        window->findChild<QPushButton*>(QStringLiteral("btnAvancar"))->click();
    });
    int findingsShown = 0;
    QTimer closer;
    // Any visible modal other than the restore window is taken as the findings viewer; it is
    // pictured and closed, and findingsShown counts how often that happened.
    QObject::connect(&closer, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal->objectName() != QStringLiteral("frmRestaurarBackup") && modal->isVisible()) {
            ++findingsShown;
            modal->resize(720, 360);
            modal->grab().save(ui_test::ScreenshotFolder() + QStringLiteral("/restore_findings.png"));
            modal->close();
        }
    });
    closer.start(50);
    EXPECT_TRUE(RestoreBackup(nullptr, false));
    EXPECT_EQ(Codes(), (QStringList{QStringLiteral("990477"), QStringLiteral("990478")}));
    EXPECT_EQ(findingsShown, 1);
}

} // namespace
