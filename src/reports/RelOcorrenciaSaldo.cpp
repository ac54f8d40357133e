/*
 * Builds the balance-file occurrences report from one query over the worker accounts joined to
 * their bonds, employers and registered workers. For each row, OccurrenceCodes decides which
 * occurrence codes apply. Rows arrive sorted by employer, and the loop opens a new group whenever
 * type or inscription changes, so each employer's accounts form one contiguous group. Message
 * texts for the codes are read once, before the accounts, and looked up per code. A database
 * exception ends the build with "0144" in messageCode_; an empty result returns none with
 * messageCode_ left empty, so callers can tell the two apart.
 */
#include "reports/RelOcorrenciaSaldo.h"

#include "db/unTDBUtils.h"
#include "reports/RelInconsistencia.h"
#include "reports/RelOcorrenciaChave.h"
#include "shell/Conversions.h"
#include "shell/Dates.h"
#include "shell/SqlLiterals.h"
#include "shell/unGlobal.h"

#include <map>

namespace {

const QString kDatabase = QStringLiteral("0144");

// PIS/PASEP, NOME, CÓDIGO DO TRABALHADOR NA MOLVI, OCORRÊNCIA, and how many
// characters one line of each holds on the portrait page.
const std::vector<int> kWidths = {14, 26, 14, 58};
// The title row allows the third column 21 characters per line instead of 14.
const std::vector<int> kTitleWidths = {14, 26, 21, 58};

QString SameName(const QString& name)
{
    // Collapses inner whitespace too, so "maria  silva" and "MARIA SILVA" compare equal.
    return name.simplified().toUpper();
}

// The account rows of the bonds not closed or processed in a movement, with
// the employer's name and situation text and the register's worker name.
QString AccountsStatement(const std::optional<TBondKey>& bond)
{
    // The inner join to the bond table drops accounts with no matching bond, while a bond whose
    // movement state is null counts as state 0 and is kept. The ORDER BY must start with type and
    // inscription, because Build groups consecutive rows by employer and would otherwise split one
    // employer into several groups.
    QString sql = QStringLiteral(
        "SELECT CONTA.NU_TIPO_INSO_EMPRA, CONTA.NU_INSCRICAO, CONTA.NU_PIS, CONTA.NU_CATEGORIA, "
        "CONTA.DT_ADMISSAO_VINCULO, CONTA.NO_EMPREGADO AS NO_EMPREGADO_MOLVI, CONTA.NU_EMPREGADO_MOLVI, "
        "CONTA.NU_EMPRESA_MOLVI, CONTA.NU_SITUACAO_CONTA_EMPREGADO, CONTA.NU_SITUACAO_CONTA_EMPRESA, "
        "CONTA.NU_SITUACAO_PIS, EMP.NO_RAZAO_SOCIAL, STCO.DE_SITUACAO_CONTA_EMPRESA, TRAB.NO_EMPREGADO "
        "FROM QDVTBG10_CONTA_EMPREGADO_KAVO CONTA "
        "JOIN QDVTBG04_VINCULO_EMPREGATICIO VINC ON VINC.NU_TIPO_INSO_EMPRA = CONTA.NU_TIPO_INSO_EMPRA AND "
        "VINC.NU_INSCRICAO = CONTA.NU_INSCRICAO AND VINC.NU_PIS = CONTA.NU_PIS AND "
        "VINC.NU_CATEGORIA = CONTA.NU_CATEGORIA AND VINC.DT_ADMISSAO_VINCULO = CONTA.DT_ADMISSAO_VINCULO "
        "LEFT JOIN QDVTBG02_EMPRESA EMP ON EMP.NU_TIPO_INSO_EMPRA = CONTA.NU_TIPO_INSO_EMPRA AND "
        "EMP.NU_INSCRICAO = CONTA.NU_INSCRICAO "
        "LEFT JOIN QDVTBT19_TPO_STCO_CONTA_EMPRESA STCO ON "
        "STCO.NU_SITUACAO_CONTA_EMPRESA = CONTA.NU_SITUACAO_CONTA_EMPRESA "
        "LEFT JOIN QDVTBG03_EMPREGADO TRAB ON TRAB.NU_PIS = CONTA.NU_PIS "
        "WHERE COALESCE(VINC.IC_ESTADO_MOVIMENTO, 0) NOT IN (2, 3)");
    if (bond)
        sql += QStringLiteral(" AND ") + bond->Where(QStringLiteral("CONTA"));
    sql += QStringLiteral(" ORDER BY CONTA.NU_TIPO_INSO_EMPRA, CONTA.NU_INSCRICAO, CONTA.NU_PIS, "
                          "CONTA.DT_ADMISSAO_VINCULO, CONTA.NU_CATEGORIA, CONTA.NU_EMPREGADO_MOLVI");
    return sql;
}

std::map<QString, QString> OccurrenceTexts(TDBUtils& db)
{
    std::map<QString, QString> texts;
    auto rows = db.Select(QStringLiteral("SELECT NU_MENSAGEM, DE_MENSAGEM FROM QDVTBT13_MENSAGEM_SISTEMA "
                                         "WHERE NU_MENSAGEM BETWEEN ") +
                          SqlInteger(233) + QStringLiteral(" AND ") + SqlInteger(237));
    for (rows->First(); !rows->Eof(); rows->Next())
        texts[QString::number(rows->FieldByName(QStringLiteral("NU_MENSAGEM")).AsInteger())
                  .rightJustified(4, QLatin1Char('0'))] =
            rows->FieldByName(QStringLiteral("DE_MENSAGEM")).AsString().trimmed();
    return texts;
}

} // namespace

QStringList TRelOcorrenciaSaldo::OccurrenceCodes(int pisSituation, int accountSituation, const QString& bankName,
                                                 const QString& registerName)
{
    QStringList codes;
    // PIS and account conditions are independent. For example, pisSituation 1 with the names
    // "Maria Silva" and "JOSE" plus accountSituation 2 gives {"0233", "0236"}, while matching
    // names with pisSituation 1 and accountSituation 0 give an empty list.
    const bool sameName = SameName(bankName) == SameName(registerName);
    if (pisSituation == 1 && !sameName)
        codes << QStringLiteral("0233");
    else if (pisSituation == 2 && sameName)
        codes << QStringLiteral("0234");
    if (accountSituation == 1)
        codes << QStringLiteral("0235");
    else if (accountSituation == 2)
        codes << QStringLiteral("0236");
    else if (accountSituation == 3)
        codes << QStringLiteral("0237");
    return codes;
}

std::optional<TReportModel> TRelOcorrenciaSaldo::Build(const std::optional<TBondKey>& bond)
{
    messageCode_.clear();
    TReportModel model;
    model.frame = TReportFrame::Portrait;
    model.version = VersionText(false);
    model.title = QStringLiteral("RELATÓRIO OCORRÊNCIAS ARQUIVO SALDO RESCISÓRIO");
    // The worker titles stand in the groups that have worker lines.
    model.columns = {{QString(), 1.35, TCellAlign::Left},
                     {QString(), 2.45, TCellAlign::Left},
                     {QString(), 2.3, TCellAlign::Left},
                     {QString(), 4.9, TCellAlign::Left}};
    const QStringList workerTitles = {QStringLiteral("PIS/PASEP"), QStringLiteral("NOME"),
                                      QStringLiteral("CÓDIGO DO TRABALHADOR NA MOLVI"), QStringLiteral("OCORRÊNCIA")};
    try {
        TDBUtils& db = global::Db();
        const std::map<QString, QString> texts = OccurrenceTexts(db);
        auto rows = db.Select(AccountsStatement(bond));
        // -1 marks that no employer group is open yet; groupHasWorkers tells whether the current
        // group already holds the title row.
        int groupType = -1;
        qint64 groupInscription = -1;
        bool groupHasWorkers = false;
        for (rows->First(); !rows->Eof(); rows->Next()) {
            const auto field = [&rows](const char* name) { return rows->FieldByName(QLatin1String(name)); };
            const int type = field("NU_TIPO_INSO_EMPRA").AsInteger();
            const qint64 inscription = field("NU_INSCRICAO").AsInt64();
            const int employerSituation = field("NU_SITUACAO_CONTA_EMPRESA").AsInteger();
            const int pisSituation = field("NU_SITUACAO_PIS").AsInteger();
            const int accountSituation = field("NU_SITUACAO_CONTA_EMPREGADO").AsInteger();
            const QString bankName = field("NO_EMPREGADO_MOLVI").AsString().trimmed();
            const QString registerName = field("NO_EMPREGADO").AsString().trimmed();
            const QStringList codes = OccurrenceCodes(pisSituation, accountSituation, bankName, registerName);
            // An employer the bank does not hold as regular is an occurrence
            // of its own, whatever its workers' accounts say.
            if (codes.isEmpty() && employerSituation <= 0)
                continue;
            if (type != groupType || inscription != groupInscription) {
                TReportGroup group;
                group.header << QStringLiteral("EMPRESA: ") + TRelOcorrenciaChave::InscriptionText(type, inscription) +
                                    QStringLiteral(" - ") + field("NO_RAZAO_SOCIAL").AsString().trimmed()
                             << QStringLiteral("CÓDIGO DA EMPRESA NA MOLVI: ") +
                                    QString::number(field("NU_EMPRESA_MOLVI").AsInt64());
                model.groups.push_back(std::move(group));
                groupType = type;
                groupInscription = inscription;
                groupHasWorkers = false;
            }
            TReportGroup& group = model.groups.back();
            // The header's last entry shows whether the situation line was already added, so an
            // employer gets it once however many of its rows carry it. The header always holds at
            // least its two opening entries.
            if (employerSituation != 0 && !group.header.last().startsWith(QStringLiteral("OCORRENCIA: "))) {
                const QString description = field("DE_SITUACAO_CONTA_EMPRESA").AsString().trimmed();
                group.header << QStringLiteral("OCORRENCIA: ") +
                                    (description.isEmpty() ? QString::number(employerSituation) : description);
            }
            if (codes.isEmpty())
                continue;
            // The titles stay with the first worker, a worker's occurrences
            // with one another.
            bool keepWithAbove = false;
            if (!groupHasWorkers) {
                // Titles are added only when needed, so an employer printed just for its own
                // situation has no worker title row.
                AddWrappedRow(group, workerTitles, kTitleWidths);
                groupHasWorkers = true;
                keepWithAbove = true;
            }
            const qint64 pis = field("NU_PIS").AsInt64();
            const qint64 bankWorker = field("NU_EMPREGADO_MOLVI").AsInt64();
            QStringList first = {pis == 0 ? QString() : FormatPis(QString::number(pis)),
                                 registerName.isEmpty() ? bankName : registerName,
                                 bankWorker == 0 ? QString() : PadLeftZeros(QString::number(bankWorker), 11)};
            for (int i = 0; i < codes.size(); ++i) {
                const auto text = texts.find(codes.at(i));
                // Only a worker's first occurrence carries the PIS, name and code; later ones
                // leave those three cells empty.
                QStringList cells = i == 0 ? first : QStringList{QString(), QString(), QString()};
                // A code with no stored text still prints, as "0235 - ".
                cells << codes.at(i) + QStringLiteral(" - ") + (text == texts.end() ? QString() : text->second);
                const std::size_t start = group.rows.size();
                AddWrappedRow(group, cells, kWidths);
                // start is the index of the first row that AddWrappedRow adds. Marking it keeps a
                // worker's first row on the same page as the titles, and each further occurrence
                // with the one before it.
                if (keepWithAbove || i > 0)
                    group.continuation[start] = true;
                keepWithAbove = false;
            }
        }
    } catch (const std::exception&) {
        messageCode_ = kDatabase;
        return std::nullopt;
    }
    if (model.groups.empty())
        return std::nullopt;
    return model;
}
