#pragma once

// What the benchmarks share: a fresh copy of the delivered database, and the
// engine's own rate for inserting file lines through one prepared statement
// in one transaction, the floor every import or generation is compared with.
#include "db/unFBUtils.h"

#include <QElapsedTimer>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <firebird/Interface.h>
#include <ibase.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace bench {

inline QString FreshDatabase(const QTemporaryDir& dir, const QString& name)
{
    const QString path = dir.path() + QLatin1Char('/') + name;
    QFile::copy(QStringLiteral(ZOLT_TEMPLATE_DB), path);
    QFile(path).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return path;
}

// Milliseconds for n rows of a line `width` characters long, inserted on the
// engine's own API into a table of a fresh database made for it.
inline double RawLineInsertMs(const QTemporaryDir& dir, int n, int width)
{
    using namespace Firebird;
    const QString path = FreshDatabase(dir, QStringLiteral("RAW.FDB"));
    {
        TIbxUtils db;
        db.DatabasePath = path;
        db.UserName = QStringLiteral("SYSDBA");
        db.Connect();
        db.Execute(QStringLiteral("CREATE TABLE B_LINES (ID INTEGER, LINE VARCHAR(%1))").arg(width));
        db.Disconnect();
    }
    IMaster* master = fb_get_master_interface();
    CheckStatusWrapper st(master->getStatus());
    IUtil* util = master->getUtilInterface();
    IXpbBuilder* dpb = util->getXpbBuilder(&st, IXpbBuilder::DPB, nullptr, 0);
    dpb->insertString(&st, isc_dpb_user_name, "SYSDBA");
    dpb->insertString(&st, isc_dpb_lc_ctype, "UTF8");
    dpb->insertString(&st, isc_dpb_config, "Providers=Engine12");
    IProvider* prov = master->getDispatcher();
    IAttachment* att = prov->attachDatabase(&st, path.toUtf8().constData(), dpb->getBufferLength(&st),
                                            dpb->getBuffer(&st));
    QElapsedTimer timer;
    timer.start();
    ITransaction* tra = att->startTransaction(&st, 0, nullptr);
    IStatement* ins = att->prepare(&st, tra, 0, "INSERT INTO B_LINES (ID, LINE) VALUES (?, ?)", 3, 0);
    IMessageMetadata* in = ins->getInputMetadata(&st);
    std::vector<unsigned char> buf(in->getMessageLength(&st));
    for (int i = 1; i <= n; ++i) {
        std::memset(buf.data(), 0, buf.size());
        *reinterpret_cast<int*>(&buf[in->getOffset(&st, 0)]) = i;
        const QByteArray line = QStringLiteral("40%1").arg(i, width - 2, 10, QLatin1Char('0')).toUtf8();
        auto* vary = reinterpret_cast<short*>(&buf[in->getOffset(&st, 1)]);
        *vary = static_cast<short>(line.size());
        std::memcpy(vary + 1, line.constData(), static_cast<std::size_t>(line.size()));
        ins->execute(&st, tra, in, buf.data(), nullptr, nullptr);
    }
    tra->commit(&st);
    const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    if (st.getState() & IStatus::STATE_ERRORS)
        std::fprintf(stderr, "raw API run failed\n");
    ins->free(&st);
    in->release();
    att->detach(&st);
    prov->release();
    dpb->dispose();
    st.dispose();
    return ms;
}

}  // namespace bench
