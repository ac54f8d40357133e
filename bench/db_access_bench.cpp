// Base line for every importer: N rows inserted and read back through the
// access object (complete SQL text per statement, as the program works),
// against the same work done with one prepared statement on the engine's API.
#include "db/unFBUtils.h"
#include "shell/ProgramFolder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <firebird/Interface.h>
#include <ibase.h>

#include <cstdio>
#include <cstring>

using namespace Firebird;

namespace {

// Milliseconds for the insert phase and the read-back phase of one method.
struct Timing {
    double insertMs = 0;
    double selectMs = 0;
};

// Each of the n inserts is sent as complete SQL text, all inside one transaction. The first arg
// fills every %1 and the second fills %2, so i = 3 gives (3, 'TRABALHADOR 3', 3.55).
Timing ThroughAccessObject(TIbxUtils& db, int n)
{
    Timing t;
    QElapsedTimer timer;
    timer.start();
    {
        TransactionGuard guard(db);
        for (int i = 1; i <= n; ++i)
            db.Execute(QStringLiteral("INSERT INTO B_ROWS (ID, NAME, AMOUNT) VALUES (%1, 'TRABALHADOR %1', %2.55)")
                           .arg(i)
                           .arg(i));
        guard.Commit();
    }
    t.insertMs = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    timer.restart();
    // The read-back is timed together with reading AMOUNT from every row.
    auto rows = db.Select(QStringLiteral("SELECT ID, NAME, AMOUNT FROM B_ROWS"));
    double sum = 0;
    for (rows->First(); !rows->Eof(); rows->Next())
        sum += rows->FieldByName(QStringLiteral("AMOUNT")).AsFloat();
    t.selectMs = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    // Checks that every row came back and that the amounts were actually read.
    if (rows->RecordCount() != n || sum <= 0)
        std::fprintf(stderr, "unexpected result\n");
    return t;
}

// Attaches on its own to the same file and writes B_ROWS2, so the rows of the access-object pass
// do not change its count.
Timing ThroughPreparedStatement(const QString& path, int n)
{
    Timing t;
    IMaster* master = fb_get_master_interface();
    CheckStatusWrapper st(master->getStatus());
    IUtil* util = master->getUtilInterface();
    IXpbBuilder* dpb = util->getXpbBuilder(&st, IXpbBuilder::DPB, nullptr, 0);
    dpb->insertString(&st, isc_dpb_user_name, "SYSDBA");
    dpb->insertString(&st, isc_dpb_lc_ctype, "UTF8");
    // Selects the embedded engine provider, as the access object also runs embedded.
    dpb->insertString(&st, isc_dpb_config, "Providers=Engine12");
    IProvider* prov = master->getDispatcher();
    IAttachment* att = prov->attachDatabase(&st, path.toUtf8().constData(), dpb->getBufferLength(&st),
                                            dpb->getBuffer(&st));
    QElapsedTimer timer;
    timer.start();
    // The timer starts after the attachment, so connecting is left out as in the access-object
    // pass.
    ITransaction* tra = att->startTransaction(&st, 0, nullptr);
    // Prepared once with dialect 3 and executed n times with new parameter values.
    IStatement* ins = att->prepare(&st, tra, 0, "INSERT INTO B_ROWS2 (ID, NAME, AMOUNT) VALUES (?, ?, ?)", 3, 0);
    IMessageMetadata* in = ins->getInputMetadata(&st);
    // The message buffer is sized from the input metadata, and each field is placed at the offset
    // the metadata reports.
    std::vector<unsigned char> buf(in->getMessageLength(&st));
    for (int i = 1; i <= n; ++i) {
        // Zeroing the buffer also clears the null indicators, so every parameter is sent as
        // non-null.
        std::memset(buf.data(), 0, buf.size());
        *reinterpret_cast<int*>(&buf[in->getOffset(&st, 0)]) = i;
        const QByteArray name = QStringLiteral("TRABALHADOR %1").arg(i).toUtf8();
        // A VARCHAR parameter is a 2-byte length followed by the bytes.
        auto* vary = reinterpret_cast<short*>(&buf[in->getOffset(&st, 1)]);
        *vary = static_cast<short>(name.size());
        std::memcpy(vary + 1, name.constData(), static_cast<std::size_t>(name.size()));
        *reinterpret_cast<qint64*>(&buf[in->getOffset(&st, 2)]) = i * 100LL + 55;
        ins->execute(&st, tra, in, buf.data(), nullptr, nullptr);
    }
    tra->commit(&st);
    t.insertMs = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    timer.restart();
    // The read runs in a new transaction after the insert commit.
    tra = att->startTransaction(&st, 0, nullptr);
    IStatement* sel = att->prepare(&st, tra, 0, "SELECT ID, NAME, AMOUNT FROM B_ROWS2", 3, 0);
    IMessageMetadata* out = sel->getOutputMetadata(&st);
    IResultSet* rs = sel->openCursor(&st, tra, nullptr, nullptr, out, 0);
    std::vector<unsigned char> row(out->getMessageLength(&st));
    int count = 0;
    // Rows are only counted, not decoded.
    while (rs->fetchNext(&st, row.data()) == IStatus::RESULT_OK)
        ++count;
    rs->close(&st);
    tra->commit(&st);
    t.selectMs = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    // The status is checked once, after both phases.
    if (st.getState() & IStatus::STATE_ERRORS || count != n)
        std::fprintf(stderr, "raw API run failed\n");
    sel->free(&st);
    ins->free(&st);
    in->release();
    out->release();
    att->detach(&st);
    prov->release();
    dpb->dispose();
    st.dispose();
    return t;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int n = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 2000;
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/BENCH.FDB");
    QFile::copy(QStringLiteral(ZOLT_TEMPLATE_DB), path);
    QFile(path).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    qputenv("ZOLT_HOME", dir.path().toUtf8());
    Timing ours;
    {
        TIbxUtils db;
        db.DatabasePath = path;
        db.UserName = QStringLiteral("SYSDBA");
        db.Connect();
        // Both tables are created empty with the same columns, one for each method.
        for (const char* t : {"B_ROWS", "B_ROWS2"})
            db.Execute(QStringLiteral("CREATE TABLE %1 (ID INTEGER, NAME VARCHAR(60), AMOUNT NUMERIC(18,2))")
                           .arg(QLatin1String(t)));
        ours = ThroughAccessObject(db, n);
    }
    // Runs after the access object's scope ends, so its connection has already been released.
    const Timing raw = ThroughPreparedStatement(path, n);
    std::printf("rows: %d\n", n);
    // A ratio above 1 means the access object is slower than the prepared statement.
    std::printf("insert: access object %.1f ms, prepared statement %.1f ms, ratio %.2f\n", ours.insertMs,
                raw.insertMs, ours.insertMs / raw.insertMs);
    std::printf("select: access object %.1f ms, prepared statement %.1f ms, ratio %.2f\n", ours.selectMs,
                raw.selectMs, ours.selectMs / raw.selectMs);
    ShutdownEmbeddedEngine();
    return 0;
}
