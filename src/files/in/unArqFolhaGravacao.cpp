// The database pass of the payroll import: every line of a file that passed
// its checks written into the register in one transaction, all or nothing.
#include "files/in/unArqFolha.h"

#include "calc/unComplementoSaldo.h"
#include "db/unTDBUtils.h"
#include "files/in/WorkerRecordChecks.h"
#include "register/RegisterTree.h"
#include "register/UnRescisao.h"
#include "register/unEmpresa.h"
#include "register/unResponsavel.h"
#include "register/unTrabalhador.h"
#include "shell/Exceptions.h"
#include "shell/unGlobal.h"

using record::TRecord;

namespace {

// What the checks let through is a date or none; never store anything else.
TDateTime Stored(TDateTime date)
{
    return date.IsInvalid() ? TDateTime::Null() : date;
}

QString F(const char* name)
{
    return QLatin1String(name);
}

// Raised inside the transaction when a line cannot be saved: its code is the
// last result, and the guard rolls everything back.
struct LineFailed {
    QString code;
};

} // namespace

bool TArqFolha::DatabasePass()
{
    SetStep(progress_step::InProgress(3));
    // The responsible party's save moves the "R"/"A" state from the party the
    // tree holds: a tree not yet built would leave the old party behind.
    if (!Arvore().HasEntries())
        Arvore().Build();
    QString code;
    lastLine_ = 0;
    try {
        TransactionGuard transaction(global::Db());
        if (!WriteLines()) {
            cancelled_ = true;
            return false; // cancelled: the guard rolls back
        }
        TComplementoSaldo totals;
        if (!totals.UpdateTotals(std::nullopt, std::nullopt))
            throw LineFailed{totals.MessageCode()};
        transaction.Commit();
    } catch (const LineFailed& failed) {
        code = failed.code.isEmpty() ? QStringLiteral("0144") : failed.code;
    } catch (const std::exception&) {
        // A statement the engine refused; the guard has rolled back.
        code = QStringLiteral("0144");
    }
    worker_.reset();
    if (code.isEmpty()) {
        global::LoadPaymentDate();
        SetStep(progress_step::Done(3));
        return true;
    }
    // Recorded after the rollback, so that the findings stay.
    const int failingLine = lastLine_;
    SetLastResult(code);
    try {
        if (code == QLatin1String("0372"))
            Find(372, failingCompetence_, failingLine, QStringLiteral("00"));
        else
            Find(250, QString(), failingLine, QStringLiteral("00"));
    } catch (const ENegocio&) {
        if (LastResult() != QLatin1String("0396"))
            throw;
    }
    if (LastResult() != QLatin1String("0396"))
        SetLastResult(code);
    return false;
}

bool TArqFolha::WriteLines()
{
    counts_ = {};
    worker_.reset();
    for (int i = 0; i < count; ++i) {
        if (CancelRequested())
            return false;
        lastLine_ = i;
        const QString type = RecordTypeOf(lines[i]);
        const std::optional<TRecord> r = Parse(lines[i]);
        if (r) {
            bool saved = true;
            if (type == QLatin1String("00"))
                saved = SaveHeader(*r);
            else if (type == QLatin1String("10"))
                saved = SaveEmployer(*r);
            else if (type == QLatin1String("40"))
                saved = SaveWorker(*r);
            else if (IsComplementType(type))
                saved = SaveComplements(*r, type);
            if (!saved)
                throw LineFailed{LastResult()};
        }
        Advance();
    }
    return true;
}

bool TArqFolha::SaveHeader(const TRecord& r)
{
    TResponsavel p;
    headerrecord::Fill(r, p);
    p.paymentDate = Stored(r.Date(QStringLiteral("collectionDate")));
    p.state = QStringLiteral("R");
    responsibleType_ = p.inscriptionType;
    responsibleInscription_ = p.InscriptionNumber();
    if (!p.Save() || !p.SaveMovementDate()) {
        SetLastResult(p.MessageCode().isEmpty() ? QStringLiteral("0144") : p.MessageCode());
        return false;
    }
    return true;
}

bool TArqFolha::SaveEmployer(const TRecord& r)
{
    TEmpresa e;
    e.SetLoadRelated(false);
    employerrecord::Fill(r, e);
    // The register itself says whether the employer is there: the tree is
    // only as current as its last build.
    auto rows = global::Db().Select(QStringLiteral("SELECT IC_ESTADO_EMPRESA FROM QDVTBG02_EMPRESA WHERE "
                                                   "NU_TIPO_INSO_EMPRA = %1 AND NU_INSCRICAO = %2")
                                        .arg(e.inscriptionType)
                                        .arg(e.InscriptionNumber()));
    QString state;
    if (!rows->IsEmpty()) {
        rows->First();
        state = rows->Fields(0).AsString().trimmed();
    }
    bool saved = false;
    if (state == QLatin1String("E") || state == QLatin1String("A")) {
        saved = e.Update();
        if (saved && e.inscriptionType == responsibleType_ && e.InscriptionNumber() == responsibleInscription_)
            global::Db().Execute(QStringLiteral("UPDATE QDVTBG02_EMPRESA SET IC_ESTADO_EMPRESA = 'A' WHERE "
                                                "NU_TIPO_INSO_EMPRA = %1 AND NU_INSCRICAO = %2 AND "
                                                "IC_ESTADO_EMPRESA = 'R'")
                                     .arg(e.inscriptionType)
                                     .arg(e.InscriptionNumber()));
        ++counts_.employersUpdated;
    } else {
        saved = e.Insert();
        ++counts_.employersInserted;
    }
    if (!saved)
        SetLastResult(e.MessageCode().isEmpty() ? QStringLiteral("0144") : e.MessageCode());
    return saved;
}

bool TArqFolha::SaveWorker(const TRecord& r)
{
    worker_ = std::make_unique<TTrabalhador>();
    TTrabalhador& w = *worker_;
    TVinculo& b = w.Bond();
    b.SetLoadRelated(false);
    TRescisao& t = b.Termination();
    t.SetLoadRelated(false);
    workerrecord::Fill(r, workerrecord::Format::Payroll, w, b, t);
    w.birthDate = Stored(w.birthDate);
    b.admission = Stored(b.admission);
    b.optionDate = Stored(b.optionDate);
    b.movementDate = Stored(b.movementDate);
    b.noticeStart = Stored(b.noticeStart);
    t.dissidioDate = Stored(t.dissidioDate);
    const TBondKey key = b.Key();
    t.key = key;

    auto rows = global::Db().Select(QStringLiteral("SELECT IC_ESTADO_MOVIMENTO FROM QDVTBG04_VINCULO_EMPREGATICIO "
                                                   "WHERE ") +
                                    key.Where());
    if (rows->IsEmpty()) {
        b.movementState = 0;
        if (!w.Insert()) {
            SetLastResult(w.MessageCode().isEmpty() ? QStringLiteral("0144") : w.MessageCode());
            return false;
        }
        ++counts_.bondsInserted;
        return true;
    }
    rows->First();
    const int state = rows->Fields(0).AsInteger();
    // A closed bond that comes again in a payroll file is a termination to
    // collect again: it leaves the closed movement.
    b.movementState = state == 2 ? 0 : state;
    if (!w.Update(false)) {
        SetLastResult(w.MessageCode().isEmpty() ? QStringLiteral("0144") : w.MessageCode());
        return false;
    }
    TDBUtils& db = global::Db();
    db.Execute(QStringLiteral("DELETE FROM QDVTBG05_ALTERACAO_CADASTRAL WHERE ") + key.Where());
    db.Execute(QStringLiteral("DELETE FROM QDVTBG07_COMPLEMENTO_SALDO WHERE ") + key.Where());
    // The bank's balance of a bond in a generated or processed file stays.
    if (state != 2 && state != 3)
        db.Execute(QStringLiteral("DELETE FROM QDVTBG10_CONTA_EMPREGADO_KAVO WHERE ") + key.Where());
    if (t.balanceOrigin == QLatin1String("N") && !w.UpdateBondBalance(key)) {
        SetLastResult(w.MessageCode().isEmpty() ? QStringLiteral("0144") : w.MessageCode());
        return false;
    }
    ++counts_.bondsUpdated;
    return true;
}

bool TArqFolha::SaveComplements(const TRecord& r, const QString& type)
{
    if (!worker_) {
        SetLastResult(QStringLiteral("0144"));
        return false;
    }
    TComplementoSaldo c;
    c.SetLoadRelated(false);
    c.SetOwnerBond(&worker_->Bond());
    c.kind = QString::number(type.toInt() - 42);
    for (int n = 1; n <= kComplementPairs; ++n) {
        const QByteArray competence = "competence" + QByteArray::number(n);
        const QByteArray value = "value" + QByteArray::number(n);
        if (r.Number(F(competence.constData())) <= 0)
            continue;
        const QString comp = r.Raw(F(competence.constData()));
        c.year = comp.left(4);
        c.month = comp.mid(4, 2);
        c.remuneration = r.Amount(F(value.constData()));
        if (!c.AddComplement()) {
            failingCompetence_ = c.month + c.year;
            SetLastResult(c.MessageCode().isEmpty() ? QStringLiteral("0144") : c.MessageCode());
            return false;
        }
        ++counts_.complements;
    }
    return true;
}
