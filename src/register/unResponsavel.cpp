/*
 * Loads, validates and saves the responsible party: the QDVTBG02_EMPRESA row in state 'R', or 'A'
 * when its inscription is also an employer. Load reads that row into the fields inherited from
 * TEstabelecimento, plus contact and e-mail. Save compares the new key with the one held at the
 * root of the register tree. It then moves the 'R'/'A' marks and the key of
 * QDVTBG01_ABERTURA_RECOLHIMENTO to the new inscription before writing the fields.
 * SaveMovementDate writes the payment date into that same table.
 */
#include "register/unResponsavel.h"

#include "db/unTDBUtils.h"
#include "register/RegisterTree.h"
#include "shell/Conversions.h"
#include "shell/SqlLiterals.h"
#include "shell/TextChecks.h"

namespace {

// Only letters count, so blanks and digits may repeat, unlike the address check in the employer
// code.
bool HasTripleLetter(const QString& text)
{
    const QString t = UpperSingleByte(text);
    for (qsizetype i = 0; i + 2 < t.size(); ++i)
        if (t[i].isLetter() && t[i + 1] == t[i] && t[i + 2] == t[i])
            return true;
    return false;
}

}  // namespace

void TResponsavel::Initialize()
{
    TEstabelecimento::Initialize();
    ClearMessageCode();
}

void TResponsavel::LoadFromRecord()
{
    TEstabelecimento::LoadFromRecord();
    contactName = Field(QStringLiteral("NO_CONTATO")).AsString();
    email = Field(QStringLiteral("CO_ENDERECO_VIRTUAL_CONTATO")).AsString();
}

void TResponsavel::Load()
{
    // If more than one row is in state 'R' or 'A', only the first one read is loaded.
    SetDataSet(Db().Select(selectClause_ + fromClause_ + QStringLiteral("WHERE EMP.IC_ESTADO_EMPRESA IN ('R', 'A')")));
    if (GetDataSet()->IsEmpty()) {
        // No responsible party yet: the attributes read empty.
        Clear();
        inscriptionType = 0;
        inscription.clear();
        name.clear();
        contactName.clear();
        email.clear();
        areaCode.clear();
        phone.clear();
        state.clear();
        return;
    }
    GetDataSet()->First();
    LoadFromRecord();
}

bool TResponsavel::ValidateContactName()
{
    ClearMessageCode();
    // These failures return "0097" before trimming. The name is stored trimmed only when both
    // tests pass.
    if (!ValidName(contactName) || !LettersAndBlanks(contactName)) {
        messageCode_ = QStringLiteral("0097");
        return false;
    }
    contactName = contactName.trimmed();
    // A triple letter sets "0177", but the trimmed name is kept.
    if (HasTripleLetter(contactName))
        messageCode_ = QStringLiteral("0177");
    return messageCode_.isEmpty();
}

bool TResponsavel::InsertRow()
{
    // The row is written as 'R' with contact and e-mail but no tax columns.
    ClearMessageCode();
    TEndereco& a = Address();
    try {
        Db().Execute(
            QStringLiteral("INSERT INTO QDVTBG02_EMPRESA (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, SG_UF, NO_RAZAO_SOCIAL, "
                           "DE_LOGRADOURO, NO_BAIRRO, NU_CEP, NO_LOCALIDADE, NU_DDD, NU_TELEFONE, NO_CONTATO, "
                           "CO_ENDERECO_VIRTUAL_CONTATO, IC_ESTADO_EMPRESA) VALUES (") +
            QStringList{QString::number(inscriptionType), SqlDigits(inscription), SqlText(a.state), SqlText(name),
                        SqlText(a.street), SqlText(a.district), SqlDigits(a.postalCode), SqlText(a.city),
                        SqlDigits(areaCode), SqlDigits(phone), SqlText(contactName), SqlText(email),
                        QStringLiteral("'R'")}
                .join(QStringLiteral(", ")) +
            QLatin1Char(')'));
    } catch (const std::exception&) {
        // The code is set before rethrowing so that Save's catch finds it and keeps it.
        messageCode_ = QStringLiteral("0144");
        throw;
    }
    return true;
}

bool TResponsavel::UpdateRow()
{
    TEndereco& a = Address();
    // The row is matched by KeyWhere, which is the current key. Exceptions reach Save's catch.
    Db().Execute(QStringLiteral("UPDATE QDVTBG02_EMPRESA SET NU_TIPO_INSO_EMPRA = %1, NU_INSCRICAO = %2, SG_UF = %3, "
                                "NO_RAZAO_SOCIAL = %4, DE_LOGRADOURO = %5, NO_BAIRRO = %6, NU_CEP = %7, "
                                "NO_LOCALIDADE = %8, NU_DDD = %9, NU_TELEFONE = %10, NO_CONTATO = %11, "
                                "CO_ENDERECO_VIRTUAL_CONTATO = %12 WHERE ")
                     .arg(QString::number(inscriptionType), SqlDigits(inscription), SqlText(a.state), SqlText(name),
                          SqlText(a.street), SqlText(a.district), SqlDigits(a.postalCode), SqlText(a.city),
                          SqlDigits(areaCode), SqlDigits(phone), SqlText(contactName), SqlText(email)) +
                 KeyWhere());
    return true;
}

bool TResponsavel::Save()
{
    ClearMessageCode();
    int oldType = 0;
    qint64 oldInscription = 0;
    QString oldKind;
    // With no root, the old key is 0/0 and the old kind is empty.
    if (const auto& root = Arvore().Root()) {
        oldType = root->inscriptionType;
        oldInscription = root->inscription;
        oldKind = root->kind;
    }
    const QString oldWhere =
        QStringLiteral("NU_TIPO_INSO_EMPRA = %1 AND NU_INSCRICAO = %2")
            .arg(QString::number(oldType), QString::number(oldInscription));
    // The statement has no WHERE, so it rekeys every row of QDVTBG01_ABERTURA_RECOLHIMENTO.
    const QString movementKey = QStringLiteral("UPDATE QDVTBG01_ABERTURA_RECOLHIMENTO SET NU_TIPO_INSO_EMPRA = %1, "
                                               "NU_INSCRICAO = %2")
                                    .arg(QString::number(inscriptionType), QString::number(InscriptionNumber()));
    try {
        auto found = Db().Select(QStringLiteral("SELECT NU_INSCRICAO, IC_ESTADO_EMPRESA FROM QDVTBG02_EMPRESA WHERE ") +
                                 KeyWhere());
        if (found->IsEmpty()) {
            // A new inscription is inserted as 'R'. The old row is then deleted if it was only
            // 'R', or returned to 'E' if it was also an employer.
            InsertRow();
            Db().Execute(movementKey);
            if (oldKind == QStringLiteral("R"))
                Db().Execute(QStringLiteral("DELETE FROM QDVTBG02_EMPRESA WHERE ") + oldWhere);
            else
                Db().Execute(QStringLiteral("UPDATE QDVTBG02_EMPRESA SET IC_ESTADO_EMPRESA = 'E' WHERE ") + oldWhere +
                             QStringLiteral(" AND IC_ESTADO_EMPRESA = ") + SqlText(oldKind));
        } else {
            found->First();
            // Only the numbers count: a new type with the same number is the
            // same responsible party.
            if (found->FieldByName(QStringLiteral("NU_INSCRICAO")).AsInt64() != oldInscription) {
                Db().Execute(movementKey);
                if (oldKind == QStringLiteral("R"))
                    Db().Execute(QStringLiteral("DELETE FROM QDVTBG02_EMPRESA WHERE ") + oldWhere);
                else
                    Db().Execute(QStringLiteral("UPDATE QDVTBG02_EMPRESA SET IC_ESTADO_EMPRESA = 'E' WHERE ") +
                                 oldWhere + QStringLiteral(" AND IC_ESTADO_EMPRESA = 'A'"));
                // The new key already exists as an employer, so it is promoted from 'E' to 'A'.
                Db().Execute(QStringLiteral("UPDATE QDVTBG02_EMPRESA SET IC_ESTADO_EMPRESA = 'A' WHERE ") + KeyWhere() +
                             QStringLiteral(" AND IC_ESTADO_EMPRESA = 'E'"));
            }
            UpdateRow();
        }
    } catch (const std::exception&) {
        // A code already set by InsertRow is kept. Save reports failure through its return value
        // rather than rethrowing.
        if (messageCode_.isEmpty())
            messageCode_ = QStringLiteral("0144");
        return false;
    }
    return true;
}

bool TResponsavel::SaveMovementDate()
{
    ClearMessageCode();
    try {
        // An empty table gets one inserted row. Otherwise the UPDATE has no WHERE and rewrites the
        // date and key of every row.
        if (Db().Select(QStringLiteral("SELECT NU_TIPO_INSO_EMPRA FROM QDVTBG01_ABERTURA_RECOLHIMENTO"))->IsEmpty())
            Db().Execute(QStringLiteral("INSERT INTO QDVTBG01_ABERTURA_RECOLHIMENTO (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, "
                                        "DT_PAGAMENTO) VALUES (%1, %2, %3)")
                             .arg(QString::number(inscriptionType), SqlDigits(inscription), SqlDate(paymentDate)));
        else
            Db().Execute(QStringLiteral("UPDATE QDVTBG01_ABERTURA_RECOLHIMENTO SET DT_PAGAMENTO = %1, "
                                        "NU_TIPO_INSO_EMPRA = %2, NU_INSCRICAO = %3")
                             .arg(SqlDate(paymentDate), QString::number(inscriptionType), SqlDigits(inscription)));
    } catch (const std::exception&) {
        messageCode_ = QStringLiteral("0144");
    }
    return messageCode_.isEmpty();
}
