// zolt-cli movement: the collection movement without its windows. Opening it
// with the payment date, marking and unmarking bonds under the participation
// rules, its simulation and the withdrawal of closed bonds, through the same
// operations and the same register tree as the movement tab.
#include "db/unTDBUtils.h"
#include "files/out/unTArqRescisorio.h"
#include "movement/Closing.h"
#include "movement/Simulation.h"
#include "movement/UnInconsistencia.h"
#include "movement/unMovimento.h"
#include "register/RegisterTree.h"
#include "shell/Conversions.h"
#include "shell/Dates.h"
#include "shell/LongOperation.h"
#include "shell/unGlobal.h"
#include "tools/cli/Cli.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTextStream>
#include <cstdio>
#include <unistd.h>

// Printed by RunMovement for --help and after a missing or unknown subcommand. Each subcommand
// also has its own usage text below.
const char* const kMovementUsage =
    "uso: zolt-cli [--home PASTA] movement SUBCOMANDO [OPÇÕES]\n"
    "\n"
    "O movimento de recolhimento, como na aba Movimento do programa.\n"
    "  open --payment-date DD/MM/AAAA\n"
    "      abre o movimento (ou troca a data de pagamento do movimento aberto)\n"
    "  mark (--all | --employer TIPO:INSCRICAO | --bond VINCULO) [--yes | --no] [--json]\n"
    "      marca a participação, com as regras de participação e a validação do vínculo;\n"
    "      os recusados ficam nas inconsistências de fechamento (findings --origin 3)\n"
    "  unmark (--all | --employer TIPO:INSCRICAO | --bond VINCULO) [--json]\n"
    "      desmarca a participação\n"
    "  simulate [--json]\n"
    "      simulação do movimento: o valor a recolher de cada trabalhador participante\n"
    "  withdraw (--employer TIPO:INSCRICAO | --bond VINCULO) [--json]\n"
    "      retira do movimento os vínculos fechados ou processados\n"
    "  close --output PASTA [--json]\n"
    "      fecha o movimento: gera o arquivo rescisório e o envelope em PASTA\n"
    "\n"
    "VINCULO é TIPO:INSCRICAO:PIS:CATEGORIA:DD/MM/AAAA (tipo 1 = CNPJ, 2 = CEI).\n"
    "--yes / --no respondem às perguntas sobre contas sem informação de saldo na MOLVI\n"
    "e saldo diferente do informado (sem elas: não incluir).\n";

namespace {

// Given to the Options of RunOpen, which shows it on --help or after a usage error.
const char* const kOpenUsage = "uso: zolt-cli [--home PASTA] movement open --payment-date DD/MM/AAAA\n"
                               "\n"
                               "Abre o movimento de recolhimento com a data de pagamento das guias. A data deve\n"
                               "constar da tabela de índices pro rata.\n";

// Shown only by the mark form of RunParticipation. The unmark form uses the text below.
const char* const kMarkUsage =
    "uso: zolt-cli [--home PASTA] movement mark (--all | --employer TIPO:INSCRICAO | --bond VINCULO)\n"
    "                                        [--yes | --no] [--json]\n"
    "\n"
    "Marca a participação no movimento aberto: de um vínculo, dos vínculos de um\n"
    "empregador ou de todos. Os vínculos recusados pelas regras de participação ficam\n"
    "nas inconsistências de fechamento.\n"
    "  --all                       todos os vínculos\n"
    "  --employer TIPO:INSCRICAO   os vínculos do empregador (1 = CNPJ, 2 = CEI)\n"
    "  --bond VINCULO              um vínculo: TIPO:INSCRICAO:PIS:CATEGORIA:DD/MM/AAAA\n"
    "  --yes                       inclui os vínculos sem informação de saldo na MOLVI\n"
    "  --no                        deixa-os de fora (o padrão)\n"
    "  --json                      resultado em JSON\n";

const char* const kUnmarkUsage =
    "uso: zolt-cli [--home PASTA] movement unmark (--all | --employer TIPO:INSCRICAO | --bond VINCULO) [--json]\n"
    "\n"
    "Desmarca a participação no movimento.\n"
    "  --all                       todos os empregadores participantes\n"
    "  --employer TIPO:INSCRICAO   os vínculos participantes do empregador\n"
    "  --bond VINCULO              um vínculo: TIPO:INSCRICAO:PIS:CATEGORIA:DD/MM/AAAA\n"
    "  --json                      resultado em JSON\n";

const char* const kSimulateUsage =
    "uso: zolt-cli [--home PASTA] movement simulate [--json]\n"
    "\n"
    "Simulação do movimento aberto: cada vínculo participante passa de novo pelas regras\n"
    "de participação e é calculado na data de pagamento, sem gravar o cálculo. Os\n"
    "vínculos recusados são desmarcados e ficam nas inconsistências de fechamento.\n"
    "  --json   resultado em JSON\n";

const char* const kWithdrawUsage =
    "uso: zolt-cli [--home PASTA] movement withdraw (--employer TIPO:INSCRICAO | --bond VINCULO) [--json]\n"
    "\n"
    "Retira do movimento os vínculos fechados ou processados do empregador ou o\n"
    "vínculo: voltam a não participantes, sem os valores calculados, e os complementos\n"
    "de saldo são recalculados. O comando é a confirmação da retirada.\n"
    "  --employer TIPO:INSCRICAO   os vínculos fechados ou processados do empregador\n"
    "  --bond VINCULO              um vínculo: TIPO:INSCRICAO:PIS:CATEGORIA:DD/MM/AAAA\n"
    "  --json                      resultado em JSON\n";

const char* const kCloseUsage =
    "uso: zolt-cli [--home PASTA] movement close --output PASTA [--json]\n"
    "\n"
    "Fecha o movimento: recalcula os vínculos participantes, gera o arquivo rescisório com\n"
    "as guias dos empregadores e o envelope em PASTA; os vínculos passam a fechados.\n"
    "Recusado: as inconsistências (findings --origin 3) e nada gravado.\n"
    "  --output PASTA   pasta do envelope\n"
    "  --json           resultado em JSON\n";

// "TYPE:INSCRIPTION:PIS:CATEGORY:DD/MM/YYYY".
std::optional<TBondKey> ParseBondOption(const QString& text)
{
    // Splitting on ':' yields exactly five parts, because the date uses '/'. For example,
    // "1:123:45:2:01/02/2020" gives ["1","123","45","2","01/02/2020"]. Any extra or missing colon
    // makes the count differ, and the text is refused.
    const QStringList parts = text.split(QLatin1Char(':'));
    if (parts.size() != 5)
        return std::nullopt;
    // The first two parts are rejoined and parsed by the same rule as --employer, so the bond's
    // employer is checked exactly as an employer selection is.
    const auto employer = cli::ParseEmployerOption(parts[0] + QLatin1Char(':') + parts[1]);
    // Compiled once on the first call and reused on later ones.
    static const QRegularExpression digits(QStringLiteral("^\\d{1,11}$"));
    static const QRegularExpression category(QStringLiteral("^\\d{1,2}$"));
    const auto admission = cli::ParseDateOption(parts[4]);
    if (!employer || !digits.match(parts[2]).hasMatch() || !category.match(parts[3]).hasMatch() || !admission)
        return std::nullopt;
    // The patterns allow zeros, so this check is what refuses a PIS such as "000" or a category
    // "0". At most 11 and 2 digits reach the conversions, which keeps them within range.
    const qint64 pis = ToInt64(parts[2]);
    const int categoryNumber = ToInt(parts[3]);
    if (pis <= 0 || categoryNumber <= 0)
        return std::nullopt;
    // employer->first is the inscription type and employer->second the inscription number.
    return TBondKey{employer->first, employer->second, pis, categoryNumber, *admission};
}

QString Inscription(int type, qint64 inscription)
{
    // Type 2 pads to 12 digits and every other type to 14: Inscription(2, 123) gives
    // "000000000123", and Inscription(1, 123) gives "00000000000123".
    return PadLeftZeros(QString::number(inscription), type == 2 ? 12 : 14);
}

QString BondText(const TBondKey& key)
{
    // Same layout as the --bond argument. Type 2, inscription 123, PIS 45, category 1 and
    // admission 1 February 2020 give "2:000000000123:00000000045:1:01/02/2020".
    return QString::number(key.employerType) + QLatin1Char(':') +
           Inscription(key.employerType, key.employerInscription) + QLatin1Char(':') +
           PadLeftZeros(QString::number(key.pis), 11) + QLatin1Char(':') + QString::number(key.category) +
           QLatin1Char(':') + key.admission.Format(QStringLiteral("dd/MM/yyyy"));
}

QJsonValue TextOrNull(const QString& text)
{
    // Absent text fields come out as JSON null instead of "", so consumers can tell missing from
    // blank.
    return text.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(text);
}

// The selection of a participation command: the root, an employer or a bond
// of the register tree.
struct Selection {
    // ReadSelection sets exactly one of these three. FindNode checks all first, then employer,
    // then bond.
    bool all = false;
    std::optional<std::pair<int, qint64>> employer;
    std::optional<TBondKey> bond;
};

// Shared by mark, unmark and withdraw so that option names and value names stay identical. --all
// is registered for withdraw too, only so it can be refused with a specific message.
struct SelectionOptions {
    QCommandLineOption all{QStringLiteral("all")};
    QCommandLineOption employer{QStringLiteral("employer"), QString(), QStringLiteral("empregador")};
    QCommandLineOption bond{QStringLiteral("bond"), QString(), QStringLiteral("vinculo")};
    QCommandLineOption json{QStringLiteral("json")};
};

// Reads the selection; a usage-error status when it is wrong.
std::optional<int> ReadSelection(const cli::Options& options, const SelectionOptions& o, bool allowAll,
                                 Selection& selection)
{
    // Counts the selectors given. When allowAll is false, --all is not counted at all, so a caller
    // that forbids it must refuse it before calling here, as RunWithdraw does.
    const int given = (allowAll && options.IsSet(o.all) ? 1 : 0) + (options.IsSet(o.employer) ? 1 : 0) +
                      (options.IsSet(o.bond) ? 1 : 0);
    // Zero selectors, or two or more, is a usage error. For example, "--employer 1:123 --bond ..."
    // fails here before either value is parsed.
    if (given != 1)
        return options.Fail(allowAll ? QStringLiteral("use uma (e só uma) de --all, --employer e --bond")
                                     : QStringLiteral("use uma (e só uma) de --employer e --bond"));
    if (allowAll && options.IsSet(o.all)) {
        selection.all = true;
    } else if (options.IsSet(o.employer)) {
        selection.employer = cli::ParseEmployerOption(options.Value(o.employer));
        if (!selection.employer)
            return options.Fail(QStringLiteral("empregador inválido (use TIPO:INSCRICAO, tipo 1 ou 2): ") +
                                options.Value(o.employer));
    } else {
        selection.bond = ParseBondOption(options.Value(o.bond));
        if (!selection.bond)
            return options.Fail(QStringLiteral("vínculo inválido (use TIPO:INSCRICAO:PIS:CATEGORIA:DD/MM/AAAA): ") +
                                options.Value(o.bond));
    }
    // No status means the selection was filled and the caller may go on.
    return std::nullopt;
}

// Builds the program-wide register tree, as the main window does at start.
bool BuildTree()
{
    // Arvore() is the program-wide tree that FindNode and the movement operations also use, so it
    // must be built before either.
    TArvore& tree = Arvore();
    if (tree.Build())
        return true;
    // The failure is reported in the first form available: the tree's own text, then its message
    // code as a catalogue message prefixed with "FE", and otherwise a note that no employers are
    // registered.
    if (!tree.FailureText().isEmpty())
        std::fprintf(stderr, "zolt-cli: %s\n", tree.FailureText().toUtf8().constData());
    else if (!tree.MessageCode().isEmpty())
        cli::PrintMessage(QStringLiteral("FE") + tree.MessageCode());
    else
        std::fprintf(stderr, "zolt-cli: não há empregadores cadastrados\n");
    return false;
}

// The node of the selection, or kNoNode (and why on standard error).
TNodeId FindNode(const Selection& selection)
{
    const TArvore& tree = Arvore();
    // Selecting everything needs no search: the root node covers the whole tree.
    if (selection.all)
        return tree.RootNode();
    // Linear scan in which the first match wins. An employer matches an employer-level entry on
    // type and inscription. A bond needs a worker-level entry of kind "F" whose type, inscription,
    // PIS, category and admission all equal the selection.
    for (const TRecArvore& e : tree.Entries()) {
        if (selection.employer && e.level == tree_level::kEmployer && e.inscriptionType == selection.employer->first &&
            e.inscription == selection.employer->second)
            return e.node;
        if (selection.bond && e.level == tree_level::kWorker && e.kind == QLatin1String("F") &&
            e.inscriptionType == selection.bond->employerType && e.inscription == selection.bond->employerInscription &&
            e.pis == selection.bond->pis && e.category == selection.bond->category &&
            e.admission == selection.bond->admission)
            return e.node;
    }
    // Reached only for an employer or bond, since all returned above. Nothing is printed when
    // neither is set.
    if (selection.employer)
        std::fprintf(stderr, "zolt-cli: empregador não cadastrado: %d:%s\n", selection.employer->first,
                     Inscription(selection.employer->first, selection.employer->second).toUtf8().constData());
    else if (selection.bond)
        std::fprintf(stderr, "zolt-cli: vínculo não cadastrado: %s\n", BondText(*selection.bond).toUtf8().constData());
    return kNoNode;
}

// The findings the participation rules recorded in this run.
QJsonArray ClosingFindings(QString& text)
{
    QJsonArray rows;
    TInconsistencia findings;
    // When Read fails, the empty array is returned and text is left exactly as the caller passed
    // it.
    if (!findings.Read(origin::kClosing))
        return rows;
    for (; !findings.Eof(); findings.Next()) {
        rows.append(QJsonObject{
            {QStringLiteral("message"), PadLeftZeros(QString::number(findings.message), 4)},
            {QStringLiteral("text"), findings.Description()},
            {QStringLiteral("employer_type"), TextOrNull(findings.employerType)},
            {QStringLiteral("employer"), TextOrNull(findings.employerInscription)},
            {QStringLiteral("pis"), TextOrNull(findings.pis)},
            {QStringLiteral("worker_name"), TextOrNull(findings.workerName)},
        });
        // The text line uses the raw fields, so an empty employer or PIS leaves a gap where JSON
        // would show null.
        text += QStringLiteral("  ") + findings.employerType + QLatin1Char(':') + findings.employerInscription +
                QStringLiteral("  PIS ") + findings.pis + QStringLiteral("  ") + findings.Description() +
                QLatin1Char('\n');
    }
    return rows;
}

// ---------------------------------------------------------------- commands

int RunOpen(const QStringList& arguments)
{
    // --json is accepted here although the usage line does not list it.
    cli::Options options(kOpenUsage);
    const QCommandLineOption payment(QStringLiteral("payment-date"), QString(), QStringLiteral("data"));
    const QCommandLineOption json(QStringLiteral("json"));
    options.Add(payment);
    options.Add(json);
    if (const auto status = options.Parse(arguments))
        return *status;
    if (!options.IsSet(payment))
        return options.Fail(QStringLiteral("falta --payment-date"));
    // The shape is the command line's; whether it is a calendar date is the
    // movement's own check ("FE0063").
    static const QRegularExpression shape(QStringLiteral("^\\d{2}/\\d{2}/\\d{4}$"));
    // Only the shape is checked here. For example, "31/02/2024" passes this pattern and is left to
    // the movement.
    const QString dateText = options.Value(payment);
    if (!shape.match(dateText).hasMatch())
        return options.Fail(QStringLiteral("data de pagamento inválida (use DD/MM/AAAA): ") + dateText);

    // The database is opened only after the arguments are validated. Any non-zero status from Open
    // is returned unchanged.
    cli::ProgramDatabase database;
    if (const int status = database.Open())
        return status;
    // Questions raised while saving are answered with the default answer, as no window is shown.
    cli::AnsweringInteraction answers(cli::Answer::Default);
    try {
        TMovimento movement;
        const TOpenOutcome outcome = movement.SavePaymentDate(dateText, false);
        // A refused date exits with 1, and this function prints nothing more.
        if (!outcome.saved)
            return cli::kFailed;
        if (options.IsSet(json))
            cli::PrintJson(QJsonObject{{QStringLiteral("payment_date"), cli::JsonDate(global::PaymentDate())}});
        else
            cli::Print(QStringLiteral("Movimento aberto com a data de pagamento ") +
                       global::PaymentDate().Format(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(".\n"));
    } catch (const std::exception& e) {
        // Any std::exception thrown by the movement becomes the status from cli::Failed instead of
        // ending the program.
        return cli::Failed(e);
    }
    return cli::kDone;
}

int RunParticipation(const QStringList& arguments, bool mark)
{
    cli::Options options(mark ? kMarkUsage : kUnmarkUsage);
    const SelectionOptions o;
    const QCommandLineOption yes(QStringLiteral("yes"));
    const QCommandLineOption no(QStringLiteral("no"));
    // The four selection options are registered for both forms, and --yes and --no only for mark.
    // For unmark, those two names are therefore not among its registered options.
    for (const auto& option : {o.all, o.employer, o.bond, o.json})
        options.Add(option);
    if (mark) {
        options.Add(yes);
        options.Add(no);
    }
    if (const auto status = options.Parse(arguments))
        return *status;
    Selection selection;
    // --all is allowed for both marking and unmarking.
    if (const auto status = ReadSelection(options, o, true, selection))
        return *status;
    // Refused before the database is opened, so conflicting answers never reach the movement.
    if (mark && options.IsSet(yes) && options.IsSet(no))
        return options.Fail(QStringLiteral("--yes e --no juntos"));

    cli::ProgramDatabase database;
    if (const int status = database.Open())
        return status;
    // Unmarking always uses the default answer. Marking maps --yes to Yes, --no to No, and neither
    // to Default, which the usage text describes as not including.
    cli::AnsweringInteraction answers(!mark                ? cli::Answer::Default
                                      : options.IsSet(yes) ? cli::Answer::Yes
                                      : options.IsSet(no)  ? cli::Answer::No
                                                           : cli::Answer::Default);
    try {
        // The tree must be built before FindNode, which searches its entries.
        if (!BuildTree())
            return cli::kFailed;
        const TNodeId node = FindNode(selection);
        if (node == kNoNode)
            return cli::kFailed;
        TMovimento movement;
        TMovementOutcome outcome;
        if (mark) {
            // Progress of a long marking, for a person watching the terminal.
            TTextProgressSink progress(isatty(fileno(stderr)) ? stderr : nullptr);
            outcome = movement.Mark(node, &progress);
        } else {
            outcome = movement.Unmark(node);
        }
        // When the operation is not done, the exit status is 1 and this function prints nothing.
        if (!outcome.done)
            return cli::kFailed;
        QString findingsText;
        // Closing findings are read only for marking. The unmark report, in JSON or text, has no
        // findings.
        const QJsonArray findings = mark ? ClosingFindings(findingsText) : QJsonArray();
        if (options.IsSet(o.json)) {
            // The key is "marked" or "unmarked", and its value is the count of bonds changed.
            QJsonObject result{{mark ? QStringLiteral("marked") : QStringLiteral("unmarked"), outcome.changed}};
            if (mark) {
                result.insert(QStringLiteral("rejected"), outcome.rejected);
                result.insert(QStringLiteral("message"), TextOrNull(outcome.messageCode));
                result.insert(QStringLiteral("findings"), findings);
            }
            cli::PrintJson(result);
        } else if (mark) {
            cli::Print(QStringLiteral("Vínculos marcados: %1. Recusados: %2.\n")
                           .arg(QString::number(outcome.changed), QString::number(outcome.rejected)) +
                       findingsText);
        } else {
            cli::Print(QStringLiteral("Vínculos desmarcados: ") + QString::number(outcome.changed) +
                       QStringLiteral(".\n"));
        }
        // Any rejected bond gives status 1, even though the operation was done and the accepted
        // count was printed.
        return outcome.rejected > 0 ? cli::kFailed : cli::kDone;
    } catch (const std::exception& e) {
        return cli::Failed(e);
    }
}

QJsonObject WorkerJson(const TSimulatedWorker& w)
{
    QJsonArray parts;
    // Parts are numbered from 1 in the JSON, so element 0 of w.parts is reported as part 1.
    for (std::size_t i = 0; i < w.parts.size(); ++i) {
        const TPartRecord& p = w.parts[i];
        parts.append(QJsonObject{
            {QStringLiteral("part"), static_cast<int>(i) + 1},
            {QStringLiteral("due_date"), cli::JsonDate(p.due)},
            {QStringLiteral("deposit"), cli::JsonAmount(p.deposit)},
            {QStringLiteral("jam"), cli::JsonAmount(p.jam)},
            {QStringLiteral("penalty"), cli::JsonAmount(p.penalty)},
            {QStringLiteral("contribution"), cli::JsonAmount(p.contribution)},
            {QStringLiteral("contribution_penalty"), cli::JsonAmount(p.contributionPenalty)},
        });
    }
    // The PIS is zero-padded to 11 digits, as in the --bond syntax: 45 becomes "00000000045".
    return QJsonObject{
        {QStringLiteral("pis"), PadLeftZeros(QString::number(w.key.pis), 11)},
        {QStringLiteral("name"), w.name},
        {QStringLiteral("category"), w.key.category},
        {QStringLiteral("admission"), cli::JsonDate(w.key.admission)},
        {QStringLiteral("movement_date"), cli::JsonDate(w.movementDate)},
        {QStringLiteral("movement_code"), w.movementCode},
        {QStringLiteral("previous_remuneration"), cli::JsonAmount(w.previousRemuneration)},
        {QStringLiteral("termination_remuneration"), cli::JsonAmount(w.terminationRemuneration)},
        {QStringLiteral("notice"), cli::JsonAmount(w.noticeAmount)},
        {QStringLiteral("dissidio"), cli::JsonAmount(w.dissidioValue)},
        {QStringLiteral("fine_base"), cli::JsonAmount(w.fineBase)},
        {QStringLiteral("total"), cli::JsonAmount(w.total)},
        {QStringLiteral("parts"), parts},
    };
}

// Nests workers inside their employers, in the order the simulation returned them.
QJsonObject SimulationJson(const TSimulationOutcome& s)
{
    QJsonArray employers;
    for (const TSimulatedEmployer& e : s.employers) {
        QJsonArray workers;
        for (const TSimulatedWorker& w : e.workers)
            workers.append(WorkerJson(w));
        employers.append(QJsonObject{
            {QStringLiteral("employer_type"), e.inscriptionType},
            {QStringLiteral("employer"), Inscription(e.inscriptionType, e.inscription)},
            {QStringLiteral("name"), e.name},
            {QStringLiteral("payment_date"), cli::JsonDate(e.paymentDate)},
            {QStringLiteral("total"), cli::JsonAmount(e.total)},
            {QStringLiteral("workers"), workers},
        });
    }
    // bonds is the count of bonds read, and total is the overall figure from s.Total(), the same
    // one the text form prints last.
    return QJsonObject{
        {QStringLiteral("payment_date"), cli::JsonDate(s.paymentDate)},
        {QStringLiteral("message"), TextOrNull(s.messageCode)},
        {QStringLiteral("bonds"), s.bondsRead},
        {QStringLiteral("rejected"), s.rejected},
        {QStringLiteral("total"), cli::JsonAmount(s.Total())},
        {QStringLiteral("employers"), employers},
    };
}

// The plain-text report: a header with the payment date, one line per employer followed by its
// workers, then the overall total.
QString SimulationText(const TSimulationOutcome& s)
{
    QString out;
    QTextStream text(&out);
    text << "Simulação de Cálculo ZOLT - data prevista de pagamento " << DateToText(s.paymentDate) << '\n';
    for (const TSimulatedEmployer& e : s.employers) {
        text << "Empregador " << e.inscriptionType << ':' << Inscription(e.inscriptionType, e.inscription) << "  "
             << e.name << "  valor a recolher " << FormatAmount(e.total) << '\n';
        for (const TSimulatedWorker& w : e.workers)
            text << "  PIS " << FormatPis(QString::number(w.key.pis)) << "  " << w.name << "  admissão "
                 << DateToText(w.key.admission) << "  valor " << FormatAmount(w.total) << '\n';
    }
    text << "Total a recolher " << FormatAmount(s.Total()) << '\n';
    return out;
}

int RunSimulation(const QStringList& arguments)
{
    cli::Options options(kSimulateUsage);
    const QCommandLineOption json(QStringLiteral("json"));
    options.Add(json);
    if (const auto status = options.Parse(arguments))
        return *status;
    cli::ProgramDatabase database;
    if (const int status = database.Open())
        return status;
    cli::AnsweringInteraction answers(cli::Answer::Default);
    try {
        // The tree must be built because the simulation starts from its root node.
        if (!BuildTree())
            return cli::kFailed;
        TMovementSimulation simulation;
        // Starting at the root takes in every participating bond in the tree.
        const TSimulationOutcome outcome = simulation.Run(Arvore().RootNode());
        // JSON is printed whatever the result, while text is printed only when the simulation is
        // Ready. A simulation that is not ready prints nothing on standard output in text mode and
        // exits with 1.
        if (options.IsSet(json))
            cli::PrintJson(SimulationJson(outcome));
        else if (outcome.result == TSimulationResult::Ready)
            cli::Print(SimulationText(outcome));
        return outcome.result == TSimulationResult::Ready ? cli::kDone : cli::kFailed;
    } catch (const std::exception& e) {
        return cli::Failed(e);
    }
}

int RunWithdraw(const QStringList& arguments)
{
    cli::Options options(kWithdrawUsage);
    const SelectionOptions o;
    for (const auto& option : {o.all, o.employer, o.bond, o.json})
        options.Add(option);
    if (const auto status = options.Parse(arguments))
        return *status;
    // --all must be refused here: ReadSelection with allowAll false does not count it and would
    // otherwise report a missing selector.
    if (options.IsSet(o.all))
        return options.Fail(QStringLiteral("a retirada é por empregador (--employer) ou por vínculo (--bond)"));
    Selection selection;
    if (const auto status = ReadSelection(options, o, false, selection))
        return *status;

    cli::ProgramDatabase database;
    if (const int status = database.Open())
        return status;
    cli::AnsweringInteraction answers(cli::Answer::Default);
    try {
        if (!BuildTree())
            return cli::kFailed;
        const TNodeId node = FindNode(selection);
        if (node == kNoNode)
            return cli::kFailed;
        TMovimento movement;
        // The command is the user's confirmation of the withdrawal.
        const TMovementOutcome outcome = movement.Withdraw(node, true);
        if (!outcome.done) {
            // An empty message code gets this generic note. When a code is set, this function adds
            // nothing before exiting with 1.
            if (outcome.messageCode.isEmpty())
                std::fprintf(stderr, "zolt-cli: nenhum vínculo fechado ou processado na seleção\n");
            return cli::kFailed;
        }
        if (options.IsSet(o.json))
            cli::PrintJson(QJsonObject{{QStringLiteral("withdrawn"), outcome.changed}});
        else
            cli::Print(QStringLiteral("Vínculos retirados do movimento: ") + QString::number(outcome.changed) +
                       QStringLiteral(".\n"));
    } catch (const std::exception& e) {
        return cli::Failed(e);
    }
    return cli::kDone;
}

int RunClose(const QStringList& arguments)
{
    cli::Options options(kCloseUsage);
    const QCommandLineOption output(QStringLiteral("output"), QString(), QStringLiteral("pasta"));
    const QCommandLineOption json(QStringLiteral("json"));
    options.Add(output);
    options.Add(json);
    if (const auto status = options.Parse(arguments))
        return *status;
    // An empty value covers both a missing --output and one given as an empty string.
    if (options.Value(output).isEmpty())
        return options.Fail(QStringLiteral("falta --output PASTA"));
    cli::ProgramDatabase database;
    if (const int status = database.Open())
        return status;
    cli::AnsweringInteraction answers(cli::Answer::Default);
    try {
        if (!BuildTree())
            return cli::kFailed;
        TMovimento movement;
        // The recheck runs before any file is written. A refusal exits with 1 and prints nothing
        // here.
        const TMovementOutcome recheck = movement.RecheckForClosing();
        if (!recheck.done)
            return cli::kFailed;

        // In JSON mode the progress goes to standard error, so standard output carries only the
        // JSON object.
        TTextProgressSink progress(options.IsSet(json) ? stderr : stdout);
        TArqRescisorio writer(options.Value(output));
        CloseOnCommit(writer, Arvore());
        const bool written = writer.Generate(progress);
        if (!written) {
            // The reason in the catalogue's words, as the window shows it.
            if (writer.LastResult().size() == 4)
                cli::PrintMessage(QStringLiteral("FE") + writer.LastResult());
            // The closing findings explain the refusal in both output modes, after any catalogue
            // message.
            QString text;
            const QJsonArray findings = ClosingFindings(text);
            if (options.IsSet(json))
                cli::PrintJson(QJsonObject{{QStringLiteral("closed"), false},
                                           {QStringLiteral("result"), writer.LastResult()},
                                           {QStringLiteral("findings"), findings}});
            else
                std::fprintf(stderr, "zolt-cli: arquivo rescisório não gerado (%s)\n%s",
                             writer.LastResult().toUtf8().constData(), text.toUtf8().constData());
            return cli::kFailed;
        }

        // The writer keeps the total in integer cents, so 123456 becomes 1234.56 for both the JSON
        // amount and the text line.
        const double total = static_cast<double>(writer.TotalCents()) / 100.0;
        if (options.IsSet(json))
            cli::PrintJson(QJsonObject{{QStringLiteral("closed"), true},
                                       {QStringLiteral("envelope"), writer.SavedFile()},
                                       {QStringLiteral("file_identifier"), writer.FileIdentifier()},
                                       {QStringLiteral("employers"), writer.EmployerCount()},
                                       {QStringLiteral("bonds"), writer.BondCount()},
                                       {QStringLiteral("total"), cli::JsonAmount(total)}});
        else
            cli::Print(QStringLiteral("Envelope: ") + writer.SavedFile() + QStringLiteral("\nIdentificador: ") +
                       writer.FileIdentifier() + QStringLiteral("\nEmpregadores: ") +
                       QString::number(writer.EmployerCount()) + QStringLiteral("\nVínculos: ") +
                       QString::number(writer.BondCount()) + QStringLiteral("\nTotal a recolher: ") +
                       FormatAmount(total) + QStringLiteral("\n"));
    } catch (const std::exception& e) {
        return cli::Failed(e);
    }
    return cli::kDone;
}

} // namespace

int RunMovement(const QStringList& arguments)
{
    if (arguments.isEmpty())
        return cli::Usage(QStringLiteral("falta o subcomando"), kMovementUsage);
    const QString sub = arguments.first();
    // Everything after the subcommand word is passed on, so each handler parses only its own
    // options.
    const QStringList rest = arguments.mid(1);
    if (sub == QStringLiteral("--help") || sub == QStringLiteral("-h")) {
        std::fputs(kMovementUsage, stdout);
        return cli::kDone;
    }
    // The subcommand must match exactly. mark and unmark share RunParticipation and differ only by
    // its flag.
    if (sub == QStringLiteral("open"))
        return RunOpen(rest);
    if (sub == QStringLiteral("mark"))
        return RunParticipation(rest, true);
    if (sub == QStringLiteral("unmark"))
        return RunParticipation(rest, false);
    if (sub == QStringLiteral("simulate"))
        return RunSimulation(rest);
    if (sub == QStringLiteral("withdraw"))
        return RunWithdraw(rest);
    if (sub == QStringLiteral("close"))
        return RunClose(rest);
    return cli::Usage(QStringLiteral("subcomando desconhecido: ") + sub, kMovementUsage);
}
