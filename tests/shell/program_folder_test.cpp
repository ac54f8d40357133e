// The user's program folder of an installed program: where it lies, and its
// first copy of the delivered database and configuration, taken from beside
// the executable (a portable folder) or from the installed data folder.
#include "shell/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A missing or unreadable file reads as "<missing>", so it never equals the expected content, even
// when that content is empty.
QByteArray Read(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void Write(const QString& path, const QByteArray& content)
{
    // Creates the parent folders first, since a subfolder such as BD may not exist yet.
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    // ASSERT in a void helper only returns from the helper; the calling test goes on.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(content);
    f.close();
    // Installed files are read-only for the users.
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
}

// A system-wide installation in a scratch root: executables in usr/lib/zolt,
// the delivered data in usr/share/zolt.
class InstalledLayout : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root_.isValid());
        ASSERT_TRUE(QDir().mkpath(Executables()));
    }
    // Executables has no trailing '/' while SharedData has one; the expectations below compare
    // against the folder functions' results in exactly these forms.
    QString Executables() const { return root_.path() + QStringLiteral("/usr/lib/zolt"); }
    QString SharedData() const { return root_.path() + QStringLiteral("/usr/share/zolt/"); }
    QString User(const QString& name) const
    {
        return root_.path() + QStringLiteral("/home/") + name + QLatin1Char('/');
    }
    void Deliver(const QString& folder, const QByteArray& database, const QByteArray& config)
    {
        Write(folder + QStringLiteral("/BD/ZOLT.FDB"), database);
        Write(folder + QStringLiteral("/ZOLC.ini"), config);
    }

    QTemporaryDir root_;
};

TEST_F(InstalledLayout, DataFolderIsTheSharedFolderOfTheInstallation)
{
    // With or without a trailing '/', the executables folder usr/lib/zolt maps to usr/share/zolt/.
    EXPECT_EQ(InstalledDataFolder(Executables()), SharedData());
    EXPECT_EQ(InstalledDataFolder(Executables() + QLatin1Char('/')), SharedData());
}

TEST_F(InstalledLayout, UserFolderIsSeededFromTheInstalledDataFolder)
{
    Deliver(SharedData(), "delivered database", "LOGSQL=N\n");
    EXPECT_EQ(DeliveredFolder(Executables()), SharedData());

    // Seeding copies both delivered files. The loop below masks owner read, owner write and other
    // read, and expects the copies to be owner read-write and not readable by others.
    SeedUserFolder(Executables(), User(QStringLiteral("ana")));

    EXPECT_EQ(Read(User(QStringLiteral("ana")) + QStringLiteral("BD/ZOLT.FDB")), QByteArray("delivered database"));
    EXPECT_EQ(Read(User(QStringLiteral("ana")) + QStringLiteral("ZOLC.ini")), QByteArray("LOGSQL=N\n"));
    // The user's copies are the user's own to change, though the installed
    // files are read-only.
    for (const QString& rel : {QStringLiteral("BD/ZOLT.FDB"), QStringLiteral("ZOLC.ini")})
        EXPECT_EQ(QFile(User(QStringLiteral("ana")) + rel).permissions() &
                      (QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther),
                  QFileDevice::ReadOwner | QFileDevice::WriteOwner)
            << rel.toStdString();
}

TEST_F(InstalledLayout, PortableFolderBesideTheExecutableComesFirst)
{
    Deliver(SharedData(), "installed database", "installed\n");
    Deliver(Executables(), "portable database", "portable\n");
    // When both the executable's folder and the shared folder hold the files, the executable's
    // folder is chosen, returned with a trailing '/'.
    EXPECT_EQ(DeliveredFolder(Executables()), Executables() + QLatin1Char('/'));

    SeedUserFolder(Executables(), User(QStringLiteral("ana")));

    EXPECT_EQ(Read(User(QStringLiteral("ana")) + QStringLiteral("BD/ZOLT.FDB")), QByteArray("portable database"));
    EXPECT_EQ(Read(User(QStringLiteral("ana")) + QStringLiteral("ZOLC.ini")), QByteArray("portable\n"));
}

TEST_F(InstalledLayout, EachUserKeepsARegisterOfTheirOwn)
{
    Deliver(SharedData(), "delivered database", "LOGSQL=N\n");
    SeedUserFolder(Executables(), User(QStringLiteral("ana")));
    // Write leaves these changed copies read-only too; the later seed must keep them as they are.
    Write(User(QStringLiteral("ana")) + QStringLiteral("BD/ZOLT.FDB"), "ana's register");
    Write(User(QStringLiteral("ana")) + QStringLiteral("ZOLC.ini"), "LOGSQL=S\n");

    // bruno gets fresh copies of the delivered files. Seeding ana again keeps her changes, and the
    // installed database stays as delivered.
    SeedUserFolder(Executables(), User(QStringLiteral("bruno")));
    // A later start does not copy over what the user has.
    SeedUserFolder(Executables(), User(QStringLiteral("ana")));

    EXPECT_EQ(Read(User(QStringLiteral("bruno")) + QStringLiteral("BD/ZOLT.FDB")), QByteArray("delivered database"));
    EXPECT_EQ(Read(User(QStringLiteral("ana")) + QStringLiteral("BD/ZOLT.FDB")), QByteArray("ana's register"));
    EXPECT_EQ(Read(User(QStringLiteral("ana")) + QStringLiteral("ZOLC.ini")), QByteArray("LOGSQL=S\n"));
    EXPECT_EQ(Read(SharedData() + QStringLiteral("BD/ZOLT.FDB")), QByteArray("delivered database"));
}

TEST_F(InstalledLayout, NothingDeliveredLeavesAnEmptyUserFolder)
{
    // An empty DeliveredFolder means there is nothing to copy. Seeding still creates the BD folder
    // but puts no files in it.
    EXPECT_TRUE(DeliveredFolder(Executables()).isEmpty());
    SeedUserFolder(Executables(), User(QStringLiteral("ana")));
    EXPECT_TRUE(QFileInfo(User(QStringLiteral("ana")) + QStringLiteral("BD")).isDir());
    EXPECT_FALSE(QFileInfo::exists(User(QStringLiteral("ana")) + QStringLiteral("BD/ZOLT.FDB")));
    EXPECT_FALSE(QFileInfo::exists(User(QStringLiteral("ana")) + QStringLiteral("ZOLC.ini")));
}

TEST(UserDataFolder, IsTheSameForEveryProgramOfTheInstallation)
{
    QTemporaryDir data;
    const QByteArray saved = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());
    const QString folder = UserDataFolder();
    // qgetenv gives a null array when the variable is unset, which tells unset apart from
    // set-but-empty. The variable is restored before the check, so later tests see the original
    // environment.
    if (saved.isNull())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", saved);
    // Not named after the running program (this test program, or zolt-cli).
    EXPECT_EQ(folder, data.path() + QStringLiteral("/ZOLT/ZOLT Eletrônica/"));
}

} // namespace
