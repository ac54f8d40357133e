#pragma once

#include "register/BondKey.h"
#include "shell/unNegocio.h"

#include <memory>
#include <optional>

class TTrabalhador;

// A registration change of a bond (a QDVTBG05_ALTERACAO_CADASTRAL row): the
// bank's balance file reported for the worker's account a name (change type
// 406) that differs from the register. It stays pending ("N") until the user
// either adopts the bank's name or confirms the change ("S"), which is then
// reported back to the bank with the termination file.
class TAlteracaoCadastral : public TNegocio {
public:
    TAlteracaoCadastral();
    ~TAlteracaoCadastral() override;
    void Initialize() override;
    void Clear() override;
    void LoadFromRecord() override;

    // The change type of the worker's name.
    static QString NameChange() { return QStringLiteral("406"); }

    // As the columns hold them; numbers as digit text, empty when not given.
    QString confirmation;        // "N" pending, "S" confirmed
    QString pis;
    QString previousContent;     // the name as the bank reported it
    QString inscription;
    QString changeType;
    QString category;
    QString inscriptionType;
    TDateTime admission = TDateTime::Null();
    QString bankWorkerNumber;    // NU_EMPREGADO_MOLVI_ALT_CDSTL
    QString bankEmployerNumber;  // NU_EMPRESA_MOLVI_ALT_CADASTRAL

    // The worker of the change's PIS, loaded on first request.
    TTrabalhador& Worker();

    // Database errors give false with "0144".
    bool InsertChange();
    // Rewrites the bank's name, the confirmation and the bank's numbers of the
    // change of this bond, change type and bank worker number.
    bool UpdateChange();
    // Every change, or the employer's, narrowed down by whichever of PIS,
    // category, admission date and change type are given.
    bool DeleteChanges(bool all);

    // The name equals the register's name of the PIS, letter case and
    // surrounding blanks aside; a PIS not in the register has no name.
    // A database error gives false with "0144".
    bool NameMatches(const QString& name, qint64 pisNumber);
    // The bond already has a name change (of this bank worker number, when
    // one is set). A database error gives false with "0144".
    bool PendingNameChangeExists();

    // What the balance load does with an account: when its PIS situation is 2
    // and the bank's name differs from the register, records the name change
    // as pending (updating the one already recorded for that account) and
    // gives whether that succeeded; no value when there is nothing to record.
    std::optional<bool> RecordNameChange(const TBondKey& key, qint64 bankEmployer, qint64 bankWorker, int pisSituation,
                                         const QString& bankName);

    // The user's answer to a pending name change of a bond. "N": the register
    // takes the bank's name (the worker row is shared, so for every bond of
    // the PIS) and the bond's changes go. Otherwise the change of the account
    // holding that bank name is confirmed and the bond's other pending changes
    // go. Runs in the caller's transaction; database errors set "0144" and
    // are raised again so that it rolls back.
    void ResolveChange(int type, int categoryNumber, const QString& answer, const QString& name,
                       TDateTime admissionDate, qint64 pisNumber, qint64 inscriptionNumber);

private:
    TBondKey Key() const;
    std::unique_ptr<TTrabalhador> worker_;
};
