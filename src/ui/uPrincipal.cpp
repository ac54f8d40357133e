/*
 * Implements the main window. A table of command rows drives the actions, menus, toolbar and tree
 * context menus, while a handler per Command does the work; the constructor sets most handlers and
 * SetCommandHandler can replace them. Each change of node or tab runs ShowSelection. It asks the
 * tree model for a TTreeCommands, loads the matching frame and calls ApplyCommands, which enables
 * a row only when its rule flag allows it and its command has a handler. RunRow dispatches a row
 * and wraps dialog commands in DialogScope, which disables navigation and manages the wait cursor.
 * The movement's marking and closing, the loads, the restore and the payroll import each end with
 * ShowSelection.
 */
#include "ui/uPrincipal.h"

#include "db/unTDBUtils.h"
#include "files/out/ProtocolReceipt.h"
#include "files/out/unTArqRescisorio.h"
#include "movement/Closing.h"
#include "movement/unMovimento.h"
#include "shell/Dates.h"
#include "shell/LongOperation.h"
#include "shell/Messages.h"
#include "shell/ProgramFolder.h"
#include "shell/Startup.h"
#include "shell/UserInteraction.h"
#include "shell/unGlobal.h"
#include "ui/UnArvoreView.h"
#include "ui/ZoltIcons.h"
#include "ui/uAbreMovimento.h"
#include "ui/uArquivosEnviados.h"
#include "ui/uBackup.h"
#include "ui/uCargaChaveIdentificacao.h"
#include "ui/uCargaGuias.h"
#include "ui/uCargaSaldo.h"
#include "ui/uConsultaGuiasTotal.h"
#include "ui/uConsultaOcorrenciaChave.h"
#include "ui/uDadosComplementares.h"
#include "ui/uDeclaracao.h"
#include "ui/uEmpresas.h"
#include "ui/uFramePadrao.h"
#include "ui/uFuncionarios.h"
#include "ui/uImportInstConsig.h"
#include "ui/uImportaFolha.h"
#include "ui/uImportacaoIndice.h"
#include "ui/uLocalizar.h"
#include "ui/uPrincipalSeats.h"
#include "ui/uProgImporta.h"
#include "ui/uRelatorios.h"
#include "ui/uRelatoriosCadastro.h"
#include "ui/uResponsavel.h"
#include "ui/uSimulaMovimento.h"
#include "ui/uSolicitacaoIS.h"
#include "ui/uSolicitacaoReenvio.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressBar>
#include <QShowEvent>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <memory>

namespace {

// The bank's public web site ("Site da &MOLVI").
const char kBankSite[] = "https://www.molvi.com.br/";

// The enums are used directly as indices into handlers_, frames_ and contextMenus_. Each
// enumerator must therefore fall inside the size of those arrays.
int Index(Command command)
{
    return static_cast<int>(command);
}

int Index(TTreeFrame slot)
{
    return static_cast<int>(slot);
}

int Index(TTreeMenu menu)
{
    return static_cast<int>(menu);
}

// A marking of every bond of an employer or of the register runs on this
// thread inside its transaction: the window is kept painted while it goes,
// without taking any input.
class TPaintingSink final : public IProgressSink {
public:
    // Started at construction, so the first paint comes no sooner than 200 ms into the marking.
    TPaintingSink() { painted_.start(); }
    void SetMaximum(int) override { Paint(); }
    void SetPosition(int) override { Paint(); }
    void Advance() override { Paint(); }
    void SetStatus(const QString&) override {}
    void SetStep(int) override {}
    // Never cancelled: a marking started here always runs to its end.
    bool Cancelled() const override { return false; }

private:
    void Paint()
    {
        // At most one event pass per 200 ms, however often the marking reports progress.
        if (painted_.elapsed() < 200)
            return;
        // User input is excluded, so no click can start another command while the marking's
        // transaction is open; only painting and other events run.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        painted_.restart();
    }
    QElapsedTimer painted_;
};

// The findings of origin 3 a failed generation left for the closing
// inconsistency report.
int ClosingFindings()
{
    // A single count for the closing origin.
    try {
        auto rows = global::Db().Select(
            QStringLiteral("SELECT COUNT(*) FROM QDVTBG18_INCONSISTENCIA_ARQUIVO WHERE NU_ARQUIVO = ") +
            QString::number(TArqRescisorio::kOrigin));
        rows->First();
        // An empty result or any exception counts as no findings. ClosingEnded then tells the
        // reason instead of offering the report.
        return rows->Eof() ? 0 : rows->Fields(0).AsInteger();
    } catch (const std::exception&) {
        return 0;
    }
}

} // namespace

// One row per menu, toolbar or context-menu item. Several items may run the
// same command ("Retirar Participação de Movimento" and "&Retirar
// Fechamento"); the selection rule names the flag of TTreeCommands that
// enables the item, and at the root the "&Editar" movement items run their
// command's all-bonds variant.
struct TfrmPrincipal::CommandRow {
    Command command;
    // RowIndex returns the first row with this name, so every name that RowAction is given must
    // appear in kRows.
    const char* objectName;
    const char* caption;
    const char* shortcut;
    const char* icon;
    // The flag is read by RunRow, which wraps the handler in a DialogScope when it is set.
    bool dialog; // runs a dialog: the window is disabled around it
    // A pointer to a bool member of the commands. When null, the row is allowed whenever its
    // command has a handler.
    bool TTreeCommands::*rule;
    // The command run instead when selection_.editUsesAllVariants is set. Rows without a variant
    // repeat their own command here.
    Command rootVariant;
};

namespace {

using C = Command;
using T = TTreeCommands;

} // namespace

// The items, in the order of their menus.
static const TfrmPrincipal::CommandRow kRows[] = {
    // &Arquivo
    {C::NovaEmpresa, "actNovaEmpresa", "&Empresa", "", "", false, &T::newEmployerEnabled, C::NovaEmpresa},
    {C::NovoTrabalhador, "actNovoTrabalhador", "&Trabalhador", "", "", false, &T::newWorkerEnabled, C::NovoTrabalhador},
    {C::Alterar, "actAlterar", "Al&terar", "F8", "cmd-alterar", false, &T::alterEnabled, C::Alterar},
    {C::Excluir, "actExcluir", "Excl&uir", "F9", "cmd-excluir", false, &T::deleteEnabled, C::Excluir},
    {C::ImportarFolha, "actImportarFolha", "&Importar Folha", "", "cmd-importar", true, nullptr, C::ImportarFolha},
    {C::Sair, "actSair", "&Sair", "", "cmd-sair", false, nullptr, C::Sair},
    // &Editar
    {C::MarcarParticipacao, "actEdtMarcarParticipacao", "Marcar Participação", "", "", false, &T::editMarkEnabled,
     C::MarcarTodos},
    {C::DesmarcarParticipacao, "actEdtDesmarcarParticipacao", "Desmarcar Participação", "", "", false,
     &T::editUnmarkEnabled, C::DesmarcarTodos},
    {C::RetirarFechamento, "actEdtRetirarFechamento", "&Retirar Fechamento", "", "", true, &T::editWithdrawEnabled,
     C::RetirarFechamento},
    {C::Localizar, "actLocalizar", "&Localizar", "", "cmd-localizar", true, &T::locateEnabled, C::Localizar},
    // The movement tab's context menus
    {C::MarcarParticipacao, "actMarcarParticipacao", "Marcar Participação", "", "", false, &T::markEnabled,
     C::MarcarParticipacao},
    {C::DesmarcarParticipacao, "actDesmarcarParticipacao", "Desmarcar Participação", "", "", false, &T::unmarkEnabled,
     C::DesmarcarParticipacao},
    {C::MarcarTodos, "actMarcarTodos", "Marcar Participação de Todos", "", "", false, &T::markAllEnabled,
     C::MarcarTodos},
    {C::DesmarcarTodos, "actDesmarcarTodos", "Desmarcar Participação de Todos", "", "", false, &T::unmarkAllEnabled,
     C::DesmarcarTodos},
    {C::Simulacao, "actSimulacao", "Simulação", "", "", true, &T::simulationEnabled, C::Simulacao},
    {C::RetirarFechamento, "actRetirarParticipacao", "Retirar Participação de Movimento", "", "", true,
     &T::withdrawEnabled, C::RetirarFechamento},
    // E&xibir
    {C::ArquivosGerados, "actArquivosGerados", "Arquivos &Gerados para Envio à MOLVI", "", "", true, nullptr,
     C::ArquivosGerados},
    {C::SaldoRescisorio, "actSaldoRescisorio", "&Saldo Rescisório", "", "", true, nullptr, C::SaldoRescisorio},
    {C::ReenvioRejeitado, "actReenvioRejeitado", "Arquivo &Reenvio Rejeitado", "", "", false, nullptr,
     C::ReenvioRejeitado},
    // &Relatórios
    {C::RelatorioEmpresa, "actRelEmpresa", "&Empresa", "", "", true, nullptr, C::RelatorioEmpresa},
    {C::RelatorioTrabalhador, "actRelTrabalhador", "&Trabalhador", "", "", true, nullptr, C::RelatorioTrabalhador},
    {C::RelatorioAlteracaoCadastral, "actRelAlteracaoCadastral", "&Alteração Cadastral", "", "", true, nullptr,
     C::RelatorioAlteracaoCadastral},
    {C::InconsistenciaFolha, "actRelInconsistenciaFolha", "&Folha de Pagamento", "", "", true, nullptr,
     C::InconsistenciaFolha},
    {C::InconsistenciaFechamento, "actRelInconsistenciaFechamento", "Fe&chamento", "", "", true, nullptr,
     C::InconsistenciaFechamento},
    {C::InconsistenciaSaldo, "actRelInconsistenciaSaldo", "&Arquivo de Saldo &Rescisório", "", "", true, nullptr,
     C::InconsistenciaSaldo},
    {C::InconsistenciaGuiasProcessadas, "actRelInconsistenciaGuias", "Arquivo Guias &Processadas na MOLVI", "", "",
     true, nullptr, C::InconsistenciaGuiasProcessadas},
    {C::OcorrenciaArquivoSaldo, "actRelOcorrenciaSaldo", "&Ocorrência Arquivo Saldo Rescisório", "", "", true, nullptr,
     C::OcorrenciaArquivoSaldo},
    {C::OcorrenciaChave, "actRelOcorrenciaChave", "Oco&rrência Chave Identificação", "", "", true, nullptr,
     C::OcorrenciaChave},
    {C::GuiasPorGuia, "actGuiasPorGuia", "Por &Guias", "", "", true, nullptr, C::GuiasPorGuia},
    {C::GuiasPorProtocolo, "actGuiasPorProtocolo", "Por &Protocolo", "", "", true, nullptr, C::GuiasPorProtocolo},
    // &Ferramentas
    {C::CargaGuiasProcessadas, "actCargaGuiasProcessadas", "Guias &Processadas na MOLVI", "", "", true, nullptr,
     C::CargaGuiasProcessadas},
    {C::CargaSaldo, "actCargaSaldo", "&Valor para Fins Rescisórios", "", "", true, nullptr, C::CargaSaldo},
    {C::CargaChave, "actCargaChave", "Ocorrência Chave Identificação", "", "", true, nullptr, C::CargaChave},
    {C::CargaIndices, "actCargaIndices", "&Índices do KAVO", "", "", true, nullptr, C::CargaIndices},
    {C::CargaConsignataria, "actCargaConsignataria", "Instituição Consig&natária", "", "", true, nullptr,
     C::CargaConsignataria},
    {C::GerarSolicitacaoSaldo, "actGerarSolicitacaoSaldo", "Solicitação de Saldo &Rescisório", "", "", true, nullptr,
     C::GerarSolicitacaoSaldo},
    {C::GerarReenvio, "actGerarReenvio", "Solicitação de Reenvio de Guias &Processadas na MOLVI", "", "", true, nullptr,
     C::GerarReenvio},
    {C::FazerBackup, "actFazerBackup", "&Fazer Backup", "", "", true, nullptr, C::FazerBackup},
    {C::RestaurarBackup, "actRestaurarBackup", "&Restaurar Backup", "", "", true, nullptr, C::RestaurarBackup},
    {C::RestaurarBackupAntigo, "actRestaurarBackupAntigo", "Restaurar Backup (&Versão Anterior)", "", "", true, nullptr,
     C::RestaurarBackupAntigo},
    // A&juda
    {C::Ajuda, "actAjuda", "&Ajuda", "F1", "cmd-ajuda", false, nullptr, C::Ajuda},
    {C::SiteMolvi, "actSiteMolvi", "Site da &MOLVI", "", "", false, nullptr, C::SiteMolvi},
    {C::Sobre, "actSobre", "&Sobre ...", "", "", true, nullptr, C::Sobre},
    // The worker's context menu
    {C::ImprimirGuiaProcessada, "actImprimirGuiaProcessada", "Imprimir Guia Processada", "", "", true,
     &T::printProcessedGuideEnabled, C::ImprimirGuiaProcessada},
};

namespace {

// kRows, rowActions_ and RowIndex all share this indexing.
constexpr int kRowCount = static_cast<int>(std::size(kRows));

// A linear search by object name that returns -1 when no row has it. Most callers index
// rowActions_ with the result directly.
int RowIndex(const char* objectName)
{
    for (int i = 0; i < kRowCount; ++i)
        if (qstrcmp(kRows[i].objectName, objectName) == 0)
            return i;
    return -1;
}

} // namespace

// ---- creation --------------------------------------------------------------

TfrmPrincipal::TfrmPrincipal(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmPrincipal"));
    setWindowTitle(QStringLiteral("ZOLT Eletrônica"));
    setWindowIcon(TreeIcon(tree_icon::kRoot));

    // The operations this window runs itself; the others are plugged in by
    // the windows and loads that bring them.
    handlers_[Index(Command::Sair)] = [this] { Sair(); };
    handlers_[Index(Command::Ajuda)] = [] {};
    handlers_[Index(Command::SiteMolvi)] = [this] { OpenBankSite(); };
    handlers_[Index(Command::Sobre)] = [this] { ShowAbout(); };
    // The filter dialog runs modally and takes no result.
    handlers_[Index(Command::GuiasPorGuia)] = [this] { TfrmFiltroGuia(this).exec(); };
    handlers_[Index(Command::GuiasPorProtocolo)] = [this] {
        // A cancelled file dialog gives an empty path, which AttachReceipt ignores.
        AttachReceipt(QFileDialog::getOpenFileName(this, QStringLiteral("Selecione o arquivo de Protocolo"),
                                                   ProgramFolder(), QStringLiteral("Arquivo de Protocolo (*.xml)")));
    };
    handlers_[Index(Command::Simulacao)] = [this] {
        // The run shows its own message when there is nothing to show. The
        // bonds it left out are unmarked: the enabling follows them.
        const TSimulationOutcome outcome = TMovementSimulation().Run(tree_->CurrentNode());
        ShowSelection();
        // Only a Ready outcome opens the simulation window. The tree has already been redrawn
        // either way.
        if (outcome.result != TSimulationResult::Ready)
            return;
        TfrmSimulaMovimento window(this);
        window.SetOutcome(outcome);
        window.exec();
    };

    handlers_[Index(Command::ImportarFolha)] = [this] { ImportarFolha(); };
    // The register frames' record commands. "&Novo" > "&Empresa" starts at
    // the root only; "Al&terar" and "Excl&uir" go to the frame shown.
    // None of them while a frame edits a record (F8 and F9 stay live).
    auto editing = [this] {
        // Frames already deleted read as null through QPointer and are skipped.
        for (const QPointer<TFramePadrao>& frame : frames_)
            if (frame && !frame->Browsing())
                return true;
        return false;
    };
    handlers_[Index(Command::NovaEmpresa)] = [this, editing] {
        auto* frame = qobject_cast<TfrmEmpresas*>(Frame(TTreeFrame::Employer));
        // Starts only from the root node on the register tab, with no frame editing.
        if (frame == nullptr || editing() || selection_.level != tree_level::kRoot ||
            CurrentTab() != TTreeTab::Register)
            return;
        frame->StartNewEmployer();
        ShowFrame(TTreeFrame::Employer);
    };
    handlers_[Index(Command::Alterar)] = [this, editing] {
        if (CurrentTab() != TTreeTab::Register || editing())
            return;
        TFramePadrao* frame = Frame(selection_.frame);
        // Only the responsible, employer and worker frames can alter a record; any other frame
        // shown ignores the command.
        if (qobject_cast<TfrmResponsavel*>(frame) == nullptr && qobject_cast<TfrmEmpresas*>(frame) == nullptr &&
            qobject_cast<TfrmFuncionarios*>(frame) == nullptr)
            return;
        // Closed and processed bonds are shown only.
        if (qobject_cast<TfrmFuncionarios*>(frame) != nullptr && !selection_.workerFrameAlterEnabled)
            return;
        // The window enters editing mode before the frame starts editing its record.
        SetFrameMode(frame_mode::kEditing);
        frame->Alterar();
    };
    handlers_[Index(Command::Excluir)] = [this, editing] {
        // Both checks run. One deletes an employer at employer level, the other a worker at worker
        // level, and since the levels differ at most one acts.
        auto* frame = qobject_cast<TfrmEmpresas*>(Frame(selection_.frame));
        if (frame != nullptr && !editing() && CurrentTab() == TTreeTab::Register &&
            selection_.level == tree_level::kEmployer)
            frame->DeleteEmployer();
        auto* workerFrame = qobject_cast<TfrmFuncionarios*>(Frame(selection_.frame));
        if (workerFrame != nullptr && !editing() && CurrentTab() == TTreeTab::Register &&
            selection_.level == tree_level::kWorker && selection_.workerFrameDeleteEnabled)
            workerFrame->DeleteWorker();
    };
    handlers_[Index(Command::NovoTrabalhador)] = [this, editing] {
        auto* frame = qobject_cast<TfrmFuncionarios*>(Frame(TTreeFrame::Worker));
        const TRecArvore* entry = Arvore().Find(tree_->CurrentNode());
        // Needs a tree entry for the current node; the frame starts the new worker from it.
        if (frame == nullptr || entry == nullptr || editing() || CurrentTab() != TTreeTab::Register)
            return;
        // The frame's lists are filled before the new worker starts. A return of 0 from
        // StartNewWorker brings the worker frame forward.
        frame->EnsureListsFilled();
        if (frame->StartNewWorker(*entry) == 0)
            ShowFrame(TTreeFrame::Worker);
    };
    handlers_[Index(Command::Localizar)] = [this] {
        const TInscricao found = SearchRegisterDialog(this);
        // SelectLocated does nothing when the type or the inscription is not positive, as with an
        // empty search.
        SelectLocated(found.inscriptionType, found.inscription, found.pis, found.category, found.admission);
    };
    handlers_[Index(Command::CargaGuiasProcessadas)] = [this] { CarregarGuiasProcessadas(); };
    handlers_[Index(Command::CargaSaldo)] = [this] { CarregarSaldo(); };
    handlers_[Index(Command::FazerBackup)] = [this] {
        // The backup runs with navigation off and the wait cursor until its dialog takes over.
        DialogScope scope(*this);
        MakeBackup(this);
    };
    handlers_[Index(Command::RestaurarBackup)] = [this] { RestaurarBackup(); };
    // The bank's other files and the reference tables; each load rebuilds
    // what it changes in the tree itself.
    const auto load = [this](const std::function<void()>& run) {
        {
            // The scope ends in its own block, so navigation is back on and the cursor restored
            // before ShowSelection redraws.
            DialogScope scope(*this);
            run();
        }
        ShowSelection();
    };
    handlers_[Index(Command::CargaChave)] = [this, load] { load([this] { LoadKeyOccurrences(this); }); };
    // The index load runs without the refresh callback; ShowSelection runs after it instead.
    handlers_[Index(Command::CargaIndices)] = [this, load] { load([this] { LoadIndexPackage(this); }); };
    handlers_[Index(Command::CargaConsignataria)] = [this, load] { load([this] { UpdateInstitutions(this); }); };
    handlers_[Index(Command::OcorrenciaChave)] = [this] {
        DialogScope scope(*this);
        ShowKeyOccurrences(this);
    };
    handlers_[Index(Command::SaldoRescisorio)] = [this] {
        ShowBalanceConsultation(this);
        // What the consultation deleted shows in the entry selected.
        ShowSelection();
    };
    // The register, findings and occurrence reports, in the preview.
    handlers_[Index(Command::RelatorioEmpresa)] = [this] { ShowEmployerReport(this); };
    handlers_[Index(Command::RelatorioTrabalhador)] = [this] { ShowWorkerReport(this); };
    handlers_[Index(Command::RelatorioAlteracaoCadastral)] = [this] { ShowRegistrationChangeReport(this); };
    // Each findings report item passes its own origin number to OpenFindingsReport.
    handlers_[Index(Command::InconsistenciaFolha)] = [this] { OpenFindingsReport(this, 1); };
    handlers_[Index(Command::InconsistenciaSaldo)] = [this] { OpenFindingsReport(this, 2); };
    handlers_[Index(Command::InconsistenciaFechamento)] = [this] { OpenFindingsReport(this, 3); };
    handlers_[Index(Command::InconsistenciaGuiasProcessadas)] = [this] { OpenFindingsReport(this, 5); };
    handlers_[Index(Command::OcorrenciaArquivoSaldo)] = [this] { OpenBalanceOccurrenceReport(this); };
    handlers_[Index(Command::ArquivosGerados)] = [this] {
        ShowArquivosEnviados(this);
        // The selected entry as the window left the register.
        ShowSelection();
    };
    handlers_[Index(Command::GerarReenvio)] = [this] { ShowResendRequest(this); };
    handlers_[Index(Command::GerarSolicitacaoSaldo)] = [this] {
        TfrmSolicitacaoIS form(this);
        // Shows the information message instead of the form when the tree holds one entry or
        // fewer, or when Prepare fails.
        if (Arvore().EntryCount() <= 1 || !form.Prepare()) {
            ShowMessageCode(QStringLiteral("SS0088"), DialogKind::Information);
            return;
        }
        form.exec();
    };

    // The movement's participation commands act on the selected node: the
    // root stands for every bond of the register.
    handlers_[Index(Command::MarcarParticipacao)] = [this] {
        // RunMovement wraps every marking command with the wait cursor and a final ShowSelection.
        // The sink keeps the window painted through a long marking.
        RunMovement([this] {
            TPaintingSink painting;
            TMovimento(Arvore()).Mark(tree_->CurrentNode(), &painting);
        });
    };
    handlers_[Index(Command::MarcarTodos)] = [this] {
        RunMovement([] {
            TPaintingSink painting;
            // Marks every bond of the register whatever node is selected.
            TMovimento(Arvore()).MarkAll(&painting);
        });
    };
    handlers_[Index(Command::DesmarcarParticipacao)] = [this] {
        // Unmarking and withdrawal take no progress sink, so nothing is painted while they run.
        RunMovement([this] { TMovimento(Arvore()).Unmark(tree_->CurrentNode()); });
    };
    handlers_[Index(Command::DesmarcarTodos)] = [this] { RunMovement([] { TMovimento(Arvore()).UnmarkAll(); }); };
    handlers_[Index(Command::RetirarFechamento)] = [this] {
        RunMovement([this] { TMovimento(Arvore()).Withdraw(tree_->CurrentNode()); });
    };

    // The order matters. Menus, toolbar and context menus look up the actions BuildCommands made;
    // the toolbar reuses submenus that BuildMenus made; and ApplyCommands needs newMenu_ and
    // printAction_.
    BuildCommands();
    BuildMenus();
    BuildToolBar();
    BuildLayout();
    BuildContextMenus();
    statusBar()->setObjectName(QStringLiteral("stbPrincipal"));
    // Default commands until the tree is built and a node is selected.
    ApplyCommands(TTreeCommands());

    try {
        version_ = ::VersionText(true);
    } catch (const std::exception&) {
        // Any exception from reading the version leaves version_ empty.
        version_.clear(); // the about box goes without it
    }
    // Built with a splash only here at startup; later rebuilds pass false.
    BuildTree(true);
    (new TOtherSeatsRefresh(*this))->Start();
}

TfrmPrincipal::~TfrmPrincipal() = default;

void TfrmPrincipal::BuildCommands()
{
    // One action per row, owned by the window. The row index i is captured, so each action runs
    // RunRow for its own row.
    rowActions_.resize(kRowCount);
    for (int i = 0; i < kRowCount; ++i) {
        const CommandRow& row = kRows[i];
        auto* action = new QAction(QString::fromUtf8(row.caption), this);
        action->setObjectName(QString::fromLatin1(row.objectName));
        // An empty shortcut or icon string means the row has none.
        if (row.shortcut[0] != '\0')
            action->setShortcut(QKeySequence(QString::fromLatin1(row.shortcut)));
        if (row.icon[0] != '\0')
            action->setIcon(ZoltIcon(QString::fromLatin1(row.icon)));
        connect(action, &QAction::triggered, this, [this, i] { RunRow(i); });
        rowActions_[i] = action;
    }
    // Help answers F1 in every window of the program.
    QAction* help = rowActions_[RowIndex("actAjuda")];
    // ApplicationShortcut makes F1 work while another window of the program has focus.
    help->setShortcutContext(Qt::ApplicationShortcut);
    // Kept hidden: nothing runs them.
    rowActions_[RowIndex("actReenvioRejeitado")]->setVisible(false);
    rowActions_[RowIndex("actRestaurarBackupAntigo")]->setVisible(false);
    // The movement items belong to the movement tab's menus.
    for (const char* name : {"actEdtMarcarParticipacao", "actEdtDesmarcarParticipacao", "actEdtRetirarFechamento"})
        rowActions_[RowIndex(name)]->setVisible(false);
}

QAction* TfrmPrincipal::RowAction(const char* objectName) const
{
    const int i = RowIndex(objectName);
    return i < 0 ? nullptr : rowActions_[i];
}

void TfrmPrincipal::BuildMenus()
{
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("mnuPrincipal"));
    // topMenus_ keeps the six top menus so that SetNavigationEnabled can disable them all.
    auto top = [this, bar](int index, const QString& caption, const QString& name) {
        QMenu* menu = bar->addMenu(caption);
        menu->setObjectName(name);
        topMenus_[index] = menu;
        return menu;
    };
    auto sub = [](QMenu* parent, const QString& caption, const QString& name) {
        QMenu* menu = parent->addMenu(caption);
        menu->setObjectName(name);
        return menu;
    };
    auto add = [this](QMenu* menu, std::initializer_list<const char*> names) {
        for (const char* name : names)
            menu->addAction(RowAction(name));
    };

    QMenu* arquivo = top(0, QStringLiteral("&Arquivo"), QStringLiteral("mnuArquivo"));
    // newMenu_ is also used by the toolbar and the context menus, so it must exist before they are
    // built.
    newMenu_ = sub(arquivo, QStringLiteral("&Novo"), QStringLiteral("mnuNovo"));
    newMenu_->menuAction()->setIcon(ZoltIcon(QStringLiteral("cmd-novo")));
    add(newMenu_, {"actNovaEmpresa", "actNovoTrabalhador"});
    add(arquivo, {"actAlterar", "actExcluir"});
    arquivo->addSeparator();
    add(arquivo, {"actImportarFolha"});
    arquivo->addSeparator();
    add(arquivo, {"actSair"});

    QMenu* editar = top(1, QStringLiteral("&Editar"), QStringLiteral("mnuEditar"));
    add(editar, {"actEdtMarcarParticipacao", "actEdtDesmarcarParticipacao", "actEdtRetirarFechamento"});
    editar->addSeparator();
    add(editar, {"actLocalizar"});
    // The enabling is recomputed from the current node and tab just before Editar opens.
    connect(editar, &QMenu::aboutToShow, this, &TfrmPrincipal::RefreshCommands);

    QMenu* exibir = top(2, QStringLiteral("E&xibir"), QStringLiteral("mnuExibir"));
    add(exibir, {"actArquivosGerados", "actSaldoRescisorio", "actReenvioRejeitado"});

    QMenu* relatorios = top(3, QStringLiteral("&Relatórios"), QStringLiteral("mnuRelatorios"));
    // Kept as members so the toolbar's Relatórios drop-down can show the same submenus.
    reportRegisterMenu_ = sub(relatorios, QStringLiteral("&Cadastro"), QStringLiteral("mnuRelCadastro"));
    add(reportRegisterMenu_, {"actRelEmpresa", "actRelTrabalhador", "actRelAlteracaoCadastral"});
    reportFindingsMenu_ = sub(relatorios, QStringLiteral("&Inconsistência"), QStringLiteral("mnuRelInconsistencia"));
    add(reportFindingsMenu_, {"actRelInconsistenciaFolha", "actRelInconsistenciaFechamento",
                              "actRelInconsistenciaSaldo", "actRelInconsistenciaGuias"});
    add(relatorios, {"actRelOcorrenciaSaldo", "actRelOcorrenciaChave"});
    QMenu* guias = sub(relatorios, QStringLiteral("&Guias"), QStringLiteral("mnuRelGuias"));
    add(guias, {"actGuiasPorGuia", "actGuiasPorProtocolo"});

    QMenu* ferramentas = top(4, QStringLiteral("&Ferramentas"), QStringLiteral("mnuFerramentas"));
    QMenu* carga = sub(ferramentas, QStringLiteral("&Carga"), QStringLiteral("mnuCarga"));
    add(carga,
        {"actCargaGuiasProcessadas", "actCargaSaldo", "actCargaChave", "actCargaIndices", "actCargaConsignataria"});
    QMenu* gerar = sub(ferramentas, QStringLiteral("&Gerar"), QStringLiteral("mnuGerar"));
    add(gerar, {"actGerarSolicitacaoSaldo", "actGerarReenvio"});
    ferramentas->addSeparator();
    add(ferramentas, {"actFazerBackup", "actRestaurarBackup", "actRestaurarBackupAntigo"});

    QMenu* ajuda = top(5, QStringLiteral("A&juda"), QStringLiteral("mnuAjuda"));
    add(ajuda, {"actAjuda", "actSiteMolvi"});
    ajuda->addSeparator();
    add(ajuda, {"actSobre"});
}

void TfrmPrincipal::BuildToolBar()
{
    toolBar_ = addToolBar(QStringLiteral("Barra de ferramentas"));
    toolBar_->setObjectName(QStringLiteral("tbrPrincipal"));
    toolBar_->setMovable(false);
    toolBar_->setFloatable(false);
    toolBar_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    toolBar_->setIconSize(QSize(24, 24));
    // The toolbar cannot be hidden from the window's context menu.
    toolBar_->toggleViewAction()->setEnabled(false);

    // "Relatórios": the register, inconsistency and occurrence reports.
    printMenu_ = new QMenu(this);
    printMenu_->setObjectName(QStringLiteral("mnuImprimir"));
    // The same submenu objects as in the Relatórios menu, so their items share enabling with it.
    printMenu_->addMenu(reportRegisterMenu_);
    printMenu_->addMenu(reportFindingsMenu_);
    printMenu_->addAction(RowAction("actRelOcorrenciaSaldo"));
    printAction_ = new QAction(ZoltIcon(QStringLiteral("cmd-imprimir")), QStringLiteral("Relatórios"), this);
    printAction_->setObjectName(QStringLiteral("actImprimir"));
    printAction_->setMenu(printMenu_);

    toolBar_->addAction(newMenu_->menuAction());
    toolBar_->addAction(RowAction("actAlterar"));
    toolBar_->addAction(RowAction("actExcluir"));
    toolBar_->addSeparator();
    toolBar_->addAction(RowAction("actImportarFolha"));
    toolBar_->addAction(printAction_);
    toolBar_->addSeparator();
    toolBar_->addAction(RowAction("actLocalizar"));
    toolBar_->addSeparator();
    toolBar_->addAction(RowAction("actAjuda"));
    toolBar_->addAction(RowAction("actSair"));
    // Drop-downs open on a click anywhere on the button instead of only on its arrow.
    for (QAction* dropDown : {newMenu_->menuAction(), printAction_})
        if (auto* button = qobject_cast<QToolButton*>(toolBar_->widgetForAction(dropDown)))
            button->setPopupMode(QToolButton::InstantPopup);
    for (QAction* action : toolBar_->actions())
        if (QWidget* button = toolBar_->widgetForAction(action); button && !action->isSeparator())
            button->setObjectName(QStringLiteral("btn") + action->objectName().mid(3));
    // The Novo menu's action has no object name, so the loop above named its button just "btn"; it
    // is renamed here.
    if (QWidget* button = toolBar_->widgetForAction(newMenu_->menuAction()))
        button->setObjectName(QStringLiteral("btnNovo"));
}

void TfrmPrincipal::BuildLayout()
{
    splitter_ = new QSplitter(Qt::Horizontal, this);
    splitter_->setObjectName(QStringLiteral("splPrincipal"));
    splitter_->setChildrenCollapsible(false);

    auto* left = new QWidget(splitter_);
    left->setObjectName(QStringLiteral("pnlArvore"));
    // With setChildrenCollapsible(false), the tree pane keeps at least 50 pixels.
    left->setMinimumWidth(50);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(4, 4, 0, 4);
    leftLayout->setSpacing(0);
    tabs_ = new QTabBar(left);
    tabs_->setObjectName(QStringLiteral("tabArvore"));
    tabs_->addTab(QStringLiteral("&Cadastro"));
    tabs_->addTab(QStringLiteral("&Movimento"));
    tabs_->setExpanding(false);
    tabs_->setDrawBase(false);
    leftLayout->addWidget(tabs_);
    // The view shows the shared tree model that ShowSelection and the commands read.
    tree_ = new TArvoreView(Arvore(), left);
    leftLayout->addWidget(tree_, 1);

    right_ = new QStackedWidget(splitter_);
    right_->setObjectName(QStringLiteral("pnlFrames"));
    right_->setFrameShape(QFrame::StyledPanel);
    emptyFrame_ = new QWidget(right_);
    emptyFrame_->setObjectName(QStringLiteral("pnlVazio"));
    right_->addWidget(emptyFrame_);

    struct Placeholder {
        TTreeFrame slot;
        const char* objectName;
        const char* title;
        const char* prefix;
    };
    // Each slot shows its frame's title until the frame itself is put in.
    const Placeholder placeholders[] = {
        {TTreeFrame::Movement, "frmAbreMovimento", "Abertura de Movimento", "FE"},
    };
    // The Movement placeholder is replaced further down by TfrmAbreMovimento. SetFrame removes the
    // placeholder and deletes it.
    for (const Placeholder& p : placeholders) {
        auto* frame = new TFramePadrao(QString::fromUtf8(p.title), QString::fromLatin1(p.prefix));
        frame->setObjectName(QString::fromLatin1(p.objectName));
        frame->SetButtonBarVisible(false);
        SetFrame(p.slot, frame);
    }
    auto* responsibleFrame = new TfrmResponsavel();
    connect(responsibleFrame, &TfrmResponsavel::newEmployerRequested, this, [this] {
        // A frame's request runs the same handler as the menu item, and does nothing when none is
        // set.
        if (handlers_[Index(Command::NovaEmpresa)])
            handlers_[Index(Command::NovaEmpresa)]();
    });
    SetFrame(TTreeFrame::Responsible, responsibleFrame);
    auto* employerFrame = new TfrmEmpresas();
    connect(employerFrame, &TfrmEmpresas::newWorkerRequested, this, [this] {
        if (handlers_[Index(Command::NovoTrabalhador)])
            handlers_[Index(Command::NovoTrabalhador)]();
    });
    SetFrame(TTreeFrame::Employer, employerFrame);
    auto* workerFrame = new TfrmFuncionarios();
    // The worker frame asks for the occurrence report through this callback, with the key of the
    // entry it shows.
    workerFrame->SetOccurrenceReport([this](const TRecArvore& entry) {
        return OpenBondOccurrenceReport(
            this, TBondKey{entry.inscriptionType, entry.inscription, entry.pis, entry.category, entry.admission});
    });
    connect(workerFrame, &TfrmFuncionarios::workerSaved, this, [this](TNodeId node) {
        // ShowSelection runs when selecting the saved node fails or when that node is current
        // afterwards.
        if (!tree_->SelectNode(node) || tree_->CurrentNode() == node)
            ShowSelection();
    });
    SetFrame(TTreeFrame::Worker, workerFrame);
    auto* complementFrame = new TfrmDadosComplementares();
    connect(complementFrame, &TfrmDadosComplementares::simulationRequested, this, [this] {
        if (handlers_[Index(Command::Simulacao)])
            handlers_[Index(Command::Simulacao)]();
    });
    SetFrame(TTreeFrame::Complementary, complementFrame);
    auto* movementFrame = new TfrmAbreMovimento();
    connect(movementFrame, &TfrmAbreMovimento::simulationRequested, this, [this] {
        if (handlers_[Index(Command::Simulacao)])
            handlers_[Index(Command::Simulacao)]();
    });
    connect(movementFrame, &TfrmAbreMovimento::closingRequested, this, [this] { Fechamento(); });
    SetFrame(TTreeFrame::Movement, movementFrame);
    // The empty page shows until a node is selected.
    right_->setCurrentWidget(emptyFrame_);

    splitter_->addWidget(left);
    splitter_->addWidget(right_);
    // Only the right pane grows when the window is resized.
    splitter_->setStretchFactor(0, 0);
    splitter_->setStretchFactor(1, 1);
    splitter_->setSizes({280, 700});
    setCentralWidget(splitter_);

    connect(tabs_, &QTabBar::currentChanged, this, [this] { ShowSelection(); });
    connect(tree_, &TArvoreView::nodeSelected, this, [this] { ShowSelection(); });
    // The menu chosen for the node is shown at the click position by ShowContextMenu.
    connect(tree_, &QWidget::customContextMenuRequested, this, &TfrmPrincipal::ShowContextMenu);
}

void TfrmPrincipal::BuildContextMenus()
{
    auto menu = [this](TTreeMenu kind, const QString& name, std::initializer_list<const char*> names) {
        auto* m = new QMenu(this);
        m->setObjectName(name);
        for (const char* item : names) {
            // "-" adds a separator and "mnuNovo" adds the shared Novo submenu; every other name is
            // a row action.
            if (qstrcmp(item, "-") == 0)
                m->addSeparator();
            else if (qstrcmp(item, "mnuNovo") == 0)
                m->addMenu(newMenu_);
            else
                m->addAction(RowAction(item));
        }
        contextMenus_[Index(kind)] = m;
    };
    menu(TTreeMenu::Responsible, QStringLiteral("mnuPopResponsavel"), {"mnuNovo", "actAlterar", "-", "actLocalizar"});
    menu(TTreeMenu::Employer, QStringLiteral("mnuPopEmpresa"),
         {"mnuNovo", "actAlterar", "actExcluir", "-", "actLocalizar"});
    menu(TTreeMenu::Worker, QStringLiteral("mnuPopTrabalhador"),
         {"actAlterar", "actExcluir", "-", "actLocalizar", "-", "actImprimirGuiaProcessada"});
    menu(TTreeMenu::Marking, QStringLiteral("mnuPopMarcar"),
         {"actMarcarParticipacao", "actMarcarTodos", "actDesmarcarTodos", "actSimulacao", "-", "actRetirarParticipacao",
          "-", "actExcluir", "actLocalizar"});
    menu(TTreeMenu::Unmarking, QStringLiteral("mnuPopDesmarcar"),
         {"actDesmarcarParticipacao", "actSimulacao", "-", "actRetirarParticipacao", "-", "actLocalizar"});
}

// ---- frames ----------------------------------------------------------------

TFramePadrao* TfrmPrincipal::Frame(TTreeFrame slot) const
{
    // A frame already deleted reads as null through the QPointer.
    return frames_[Index(slot)].data();
}

void TfrmPrincipal::SetFrame(TTreeFrame slot, TFramePadrao* frame)
{
    // The None slot never holds a frame.
    if (slot == TTreeFrame::None)
        return;
    // A slot's old frame is removed from the stack and deleted on a later event pass rather than
    // at once.
    if (TFramePadrao* old = Frame(slot); old && old != frame) {
        right_->removeWidget(old);
        old->deleteLater();
    }
    frames_[Index(slot)] = frame;
    // Passing null only empties the slot.
    if (frame == nullptr)
        return;
    right_->addWidget(frame);
    // UniqueConnection keeps a frame that is put in twice from being connected twice.
    connect(frame, &TFramePadrao::browsingChanged, this, &TfrmPrincipal::SetNavigationEnabled, Qt::UniqueConnection);
    connect(frame, &TFramePadrao::reloadRequested, this, &TfrmPrincipal::ShowSelection, Qt::UniqueConnection);
}

void TfrmPrincipal::ShowFrame(TTreeFrame slot)
{
    TFramePadrao* frame = Frame(slot);
    // A slot with no frame shows the empty page.
    right_->setCurrentWidget(frame ? static_cast<QWidget*>(frame) : emptyFrame_);
}

// ---- the tree --------------------------------------------------------------

TTreeTab TfrmPrincipal::CurrentTab() const
{
    // Tab index 1 is Movimento; anything else counts as the register.
    return tabs_->currentIndex() == 1 ? TTreeTab::Movement : TTreeTab::Register;
}

void TfrmPrincipal::SetCurrentTab(TTreeTab tab)
{
    tabs_->setCurrentIndex(tab == TTreeTab::Movement ? 1 : 0);
}

QMenu* TfrmPrincipal::ContextMenu(TTreeMenu menu) const
{
    return contextMenus_[Index(menu)];
}

void TfrmPrincipal::BuildTree(bool withSplash)
{
    std::unique_ptr<QWidget> splash;
    QProgressBar* bar = nullptr;
    if (withSplash) {
        splash = std::make_unique<QWidget>(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint);
        splash->setObjectName(QStringLiteral("frmCarregando"));
        splash->setWindowTitle(QStringLiteral("Carregando Dados ..."));
        auto* layout = new QVBoxLayout(splash.get());
        layout->setContentsMargins(24, 18, 24, 18);
        auto* caption = new QLabel(QStringLiteral("Carregando Dados ..."), splash.get());
        QFont bold = caption->font();
        bold.setBold(true);
        caption->setFont(bold);
        layout->addWidget(caption);
        layout->addWidget(new QLabel(QStringLiteral("Inicializando sistema ..."), splash.get()));
        bar = new QProgressBar(splash.get());
        // A range of 0..0 shows a busy bar until the build first reports a maximum.
        bar->setRange(0, 0);
        bar->setTextVisible(false);
        bar->setMinimumWidth(320);
        layout->addWidget(bar);
        splash->setAutoFillBackground(true);
        splash->show();
        // One event pass paints the splash before the build takes over the thread.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Suspended while the model is rebuilt; redrawn once at the end.
    tree_->SetSuspended(true);
    bool built = false;
    QString problem;
    {
        int shown = -1;
        built = Arvore().Build([&](int position, int maximum) {
            if (bar == nullptr || maximum <= 0)
                return;
            // Painted a hundred times at most, however long the register.
            const int percent = static_cast<int>(qint64(position) * 100 / maximum);
            if (percent == shown)
                return;
            shown = percent;
            bar->setRange(0, maximum);
            bar->setValue(position);
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
        problem = Arvore().MessageCode();
    }
    tree_->SetSuspended(false);
    tree_->Redraw();
    QApplication::restoreOverrideCursor();
    // The splash is destroyed before any message, so it cannot cover the dialog.
    splash.reset();
    if (built) {
        // A successful build starts at the root node.
        tree_->SelectNode(Arvore().RootNode());
        ShowSelection();
        return;
    }
    // A positive numeric code of four characters is shown as "99" plus the code, so "0042" becomes
    // "990042". Any other non-blank text is shown as a warning just as it stands.
    if (problem.size() == 4 && problem.toInt() > 0)
        ShowMessageCode(QStringLiteral("99") + problem, DialogKind::Error);
    else if (!problem.trimmed().isEmpty())
        Interaction().MessageDialog(problem, DialogKind::Warning, buttons::kOk, buttons::kBitOk);
    // Still run after a failed build, so the window shows whatever the tree holds.
    ShowSelection();
}

void TfrmPrincipal::ReloadTree()
{
    // The payment date is reloaded first, because ShowSelection passes whether it is set to
    // Commands.
    global::LoadPaymentDate();
    Arvore().Clear();
    BuildTree(false);
}

bool TfrmPrincipal::SelectLocated(int inscriptionType, qint64 inscription, qint64 pis, int category,
                                  TDateTime admission)
{
    // A non-positive type or inscription, as in an empty search result, selects nothing.
    if (inscriptionType <= 0 || inscription <= 0)
        return false;
    // A PIS of zero locates the employer alone. Otherwise the bond is located by its full key.
    const bool found =
        pis == 0 ? Arvore().LocateEmployer(inscription)
                 : Arvore().LocateBond(inscriptionType, category, QStringLiteral("F"), admission, pis, inscription);
    if (!found)
        return false;
    // The locate call set the model's current entry, which gives the node to select.
    const TNodeId node = Arvore().Current().node;
    if (!tree_->SelectNode(node))
        return false;
    // The located node is expanded so its children show.
    if (QTreeWidgetItem* item = tree_->ItemOf(node))
        item->setExpanded(true);
    return true;
}

// What the selection shows and enables, after every change of node or tab.
void TfrmPrincipal::ShowSelection()
{
    // Returns at once while ResolveChange runs; settling a change alters the tree and would
    // otherwise re-enter here.
    if (resolving_)
        return;
    const TTreeTab tab = CurrentTab();
    const TNodeId node = tree_->CurrentNode();
    const TRecArvore* found = node == kNoNode ? nullptr : Arvore().Find(node);
    // When no node is selected or the model no longer has it, the empty page shows and
    // default-constructed commands apply.
    if (found == nullptr) {
        ShowFrame(TTreeFrame::None);
        ApplyCommands(TTreeCommands());
        return;
    }
    const TRecArvore entry = *found;
    // Makes this node the model's current entry before its commands are read.
    Arvore().LocateNode(node);
    if (tab == TTreeTab::Register && entry.level == tree_level::kChange) {
        // The pending change is settled first, out of the selection signal,
        // since settling it removes the node being selected.
        QTimer::singleShot(0, this, [this, node] { ResolveChange(node); });
        return;
    }
    // The commands depend on the node, the tab and whether a payment date is set.
    const TTreeCommands commands = Arvore().Commands(node, tab, global::PaymentDate().IsSet());
    if (TFramePadrao* frame = Frame(commands.frame)) {
        frame->EnsureListsFilled();
        // On the movement tab, a frame that refuses the entry leaves the window as it was, with no
        // frame switch and no new commands.
        if (!frame->LoadEntry(entry) && tab == TTreeTab::Movement)
            return;
        SetFrameMode(frame_mode::kViewing);
        frame->ApplyCommands(commands);
    }
    ShowFrame(commands.frame);
    // The root's inscription and text are kept as the responsible party.
    if (entry.level == tree_level::kRoot)
        responsible_ = Responsible{entry.inscriptionType, entry.inscription, entry.text};
    ApplyCommands(commands);
    // Focus goes back to the tree only for employer and worker nodes, and only while the tree is
    // enabled and the window active.
    if (tab == TTreeTab::Register && (entry.level == tree_level::kEmployer || entry.level == tree_level::kWorker) &&
        tree_->isEnabled() && isActiveWindow())
        tree_->setFocus();
}

void TfrmPrincipal::ResolveChange(TNodeId node)
{
    // The timer may fire after the user has moved on. The change is settled only if its node is
    // still current on the register tab.
    if (resolving_ || tree_->CurrentNode() != node || CurrentTab() != TTreeTab::Register)
        return;
    resolving_ = true;
    TChangeOutcome outcome;
    {
        // Navigation is off while the tree settles the change, which may ask the user.
        DialogScope scope(*this);
        outcome = Arvore().ResolveChangeNode(node);
    }
    // Reset before ShowSelection, which would otherwise return at once.
    resolving_ = false;
    // The tree has told the user what became of the change; the worker's
    // node is selected in every case.
    if (outcome.select == kNoNode || !tree_->SelectNode(outcome.select) || tree_->CurrentNode() == outcome.select)
        ShowSelection();
}

void TfrmPrincipal::RefreshCommands()
{
    ApplyCommands(Arvore().Commands(tree_->CurrentNode(), CurrentTab(), global::PaymentDate().IsSet()));
}

void TfrmPrincipal::ShowContextMenu(const QPoint& position)
{
    QTreeWidgetItem* item = tree_->itemAt(position);
    if (item == nullptr)
        return;
    // A right-click selects the item first. If the selection did not land on it, no menu opens.
    if (item != tree_->currentItem())
        tree_->setCurrentItem(item);
    if (tree_->CurrentNode() != TArvoreView::NodeOf(item))
        return;
    // Recomputed so that both the enabling and the choice of context menu reflect this node.
    RefreshCommands();
    if (QMenu* menu = ContextMenu(selection_.contextMenu))
        menu->popup(tree_->viewport()->mapToGlobal(position));
}

// ---- commands --------------------------------------------------------------

void TfrmPrincipal::SetCommandHandler(Command command, std::function<void()> handler)
{
    // Enabling is re-evaluated against the stored commands, so a command's items turn on as soon
    // as its handler exists.
    handlers_[Index(command)] = std::move(handler);
    ApplyCommands(selection_);
}

bool TfrmPrincipal::HasCommandHandler(Command command) const
{
    return static_cast<bool>(handlers_[Index(command)]);
}

QAction* TfrmPrincipal::CommandAction(Command command) const
{
    // Returns the first row with this command, although several rows may share it.
    for (int i = 0; i < kRowCount; ++i)
        if (kRows[i].command == command)
            return rowActions_[i];
    return nullptr;
}

Command TfrmPrincipal::EffectiveCommand(int row) const
{
    // For example, at the root with editUsesAllVariants set, the Editar "Marcar Participação" row
    // runs MarcarTodos. Rows whose variant is their own command are unaffected.
    return selection_.editUsesAllVariants ? kRows[row].rootVariant : kRows[row].command;
}

void TfrmPrincipal::ApplyCommands(const TTreeCommands& commands)
{
    selection_ = commands;
    for (int i = 0; i < kRowCount; ++i) {
        const CommandRow& row = kRows[i];
        // An item is enabled only when its rule allows it and the command it would actually run,
        // possibly the variant, has a handler.
        const bool allowed = row.rule == nullptr || commands.*(row.rule);
        rowActions_[i]->setEnabled(allowed && HasCommandHandler(EffectiveCommand(i)));
    }
    // Kept off whatever the table and handlers say.
    RowAction("actRestaurarBackupAntigo")->setEnabled(false);
    // A drop-down opens only when it has something to offer.
    newMenu_->menuAction()->setEnabled(commands.newEnabled && (RowAction("actNovaEmpresa")->isEnabled() ||
                                                               RowAction("actNovoTrabalhador")->isEnabled()));
    bool anyReport = false;
    for (const char* name : {"actRelEmpresa", "actRelTrabalhador", "actRelAlteracaoCadastral",
                             "actRelInconsistenciaFolha", "actRelInconsistenciaFechamento", "actRelInconsistenciaSaldo",
                             "actRelInconsistenciaGuias", "actRelOcorrenciaSaldo"})
        anyReport = anyReport || RowAction(name)->isEnabled();
    // The toolbar's Relatórios button follows its report items.
    printAction_->setEnabled(anyReport);

    // The three Editar movement items show only when the commands ask for them; marking and
    // unmarking have their own flags as well.
    const bool editItems = commands.editMovementItemsVisible;
    RowAction("actEdtMarcarParticipacao")->setVisible(editItems && commands.editMarkVisible);
    RowAction("actEdtDesmarcarParticipacao")->setVisible(editItems && commands.editUnmarkVisible);
    RowAction("actEdtRetirarFechamento")->setVisible(editItems);

    RowAction("actMarcarParticipacao")->setVisible(commands.markVisible);
    RowAction("actDesmarcarParticipacao")->setVisible(commands.unmarkVisible);
    RowAction("actMarcarTodos")->setVisible(commands.markAllVisible);
    RowAction("actDesmarcarTodos")->setVisible(commands.unmarkAllVisible);
    RowAction("actSimulacao")->setVisible(commands.simulationVisible);
}

void TfrmPrincipal::RunRow(int row)
{
    const Command command = EffectiveCommand(row);
    // A copy: the operation may plug another one in while it runs.
    const std::function<void()> handler = handlers_[Index(command)];
    if (!handler)
        return;
    // Dialog rows run inside DialogScope, so navigation stays off until the handler returns.
    if (kRows[row].dialog) {
        DialogScope scope(*this);
        handler();
    } else {
        handler();
    }
}

void TfrmPrincipal::SetNavigationEnabled(bool enabled)
{
    tabs_->setEnabled(enabled);
    tree_->setEnabled(enabled);
    // The top menus are disabled through their menu actions; the tree, the tabs and the toolbar
    // are disabled along with them.
    for (QMenu* menu : topMenus_)
        menu->menuAction()->setEnabled(enabled);
    toolBar_->setEnabled(enabled);
}

TfrmPrincipal::DialogScope::DialogScope(TfrmPrincipal& window) : window_(window)
{
    window_.SetNavigationEnabled(false);
    // The hour-glass while the command prepares; the dialog itself gets the
    // normal cursor as soon as its own loop runs.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The flag is shared with the queued call, so the cursor is restored exactly once: by the
    // first event pass, usually the dialog's own loop, or by the destructor if no pass ran.
    cursor_ = std::make_shared<bool>(true);
    QTimer::singleShot(0, [cursor = cursor_] {
        if (*cursor) {
            *cursor = false;
            QApplication::restoreOverrideCursor();
        }
    });
}

TfrmPrincipal::DialogScope::~DialogScope()
{
    if (*cursor_) {
        *cursor_ = false;
        QApplication::restoreOverrideCursor();
    }
    window_.SetNavigationEnabled(true);
    // Focus returns to the tree after every scoped command.
    window_.tree_->setFocus();
}

// ---- the movement -----------------------------------------------------------

void TfrmPrincipal::RunMovement(const std::function<void()>& command)
{
    // The movement asks and tells the user itself; a request for the closing
    // inconsistency report has nothing more to do here.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // On both paths the cursor is restored and the selection redrawn; an exception is rethrown
    // after that.
    try {
        command();
    } catch (...) {
        QApplication::restoreOverrideCursor();
        ShowSelection();
        throw;
    }
    QApplication::restoreOverrideCursor();
    ShowSelection();
}

QString TfrmPrincipal::EnvelopeFolder()
{
    // The closing's default save folder; Fechamento creates it before asking for a name.
    return ProgramPath(QStringLiteral("Arquivos/Guia Rescisoria"));
}

bool TfrmPrincipal::Fechamento()
{
    TFramePadrao* frame = Frame(TTreeFrame::Movement);
    // The bonds left out by the rules are unmarked by now and the user has
    // been told; the tree shows it.
    const TMovementOutcome recheck = TMovimento(Arvore()).RecheckForClosing();
    // A recheck that is not done ends the closing after redrawing the tree.
    if (!recheck.done) {
        ShowSelection();
        return false;
    }
    // The confirmation's default button is No, and only Yes goes on.
    if (ShowMessageCode(QStringLiteral("990404"), DialogKind::Confirmation, 0, QString(), buttons::kBitNo,
                        buttons::kYesNo) != results::kYes)
        return false;

    QString path;
    {
        DialogScope scope(*this);
        // Leaving by return inside this block still ends the DialogScope and restores navigation.
        if (!TfrmDeclaracao::Declare(this))
            return false;
        // The save dialog cannot be shown from the generation's thread: the
        // place is chosen before it starts.
        const QString folder = EnvelopeFolder();
        QDir().mkpath(folder);
        path =
            Interaction().SaveFileName(QStringLiteral("Salvar Arquivo Rescisório"), folder,
                                       TArqRescisorio::EnvelopeFileName(), QStringLiteral("Arquivo Rescisório|*.ZKF"));
    }
    // A cancelled or blank save dialog ends the closing.
    if (path.trimmed().isEmpty())
        return false;

    const QFileInfo chosen(path);
    TArqRescisorio writer(chosen.absolutePath());
    writer.SetEnvelopeName(chosen.fileName());
    CloseOnCommit(writer, Arvore());
    // The operation holds writer by reference; both live until this function returns, after the
    // progress dialog has closed.
    TFunctionOperation operation([&writer](IProgressSink& progress) { return writer.Execute(progress); });
    bool generated = false;
    {
        DialogScope scope(*this);
        // The movement frame stays disabled until the progress dialog closes.
        if (frame)
            frame->setEnabled(false);
        TfrmProgImporta progress(6, QStringLiteral("Geração de arquivo ZOLT"), chosen.fileName(),
                                 {QStringLiteral("Calculando ZOLT")}, operation, this);
        progress.setFixedHeight(160);
        // The outcome handler stores success for use after exec, and ClosingEnded tells the user
        // the result.
        progress.SetOutcomeHandler([this, &generated](const TOperationOutcome& outcome) {
            generated = outcome.success;
            ClosingEnded(outcome.success, outcome.cancelled, outcome.resultCode);
        });
        progress.exec();
        if (frame)
            frame->setEnabled(true);
    }
    // The tree marks the bonds closed only after a successful generation.
    if (generated)
        MarkClosedInTree(writer, Arvore());
    ShowSelection();
    return generated;
}

void TfrmPrincipal::ClosingEnded(bool success, bool cancelled, const QString& result)
{
    // On success only the completion message is shown.
    if (success) {
        ShowMessageCode(QStringLiteral("990245"), DialogKind::Information);
        return;
    }
    // The bonds stay marked and the movement open: the date cleared just
    // before a commit that did not land is read back.
    global::LoadPaymentDate();
    // A cancelled generation is not told again.
    if (cancelled)
        return;
    if (ClosingFindings() == 0) {
        // No finding to offer: the reason itself is told (another seat
        // closing at the same time, the database, the envelope).
        if (result.size() == 4)
            ShowMessageCode(QStringLiteral("FE") + result, DialogKind::Error);
        return;
    }
    // The report is offered; declined, the user is told where the findings
    // stay.
    if (ShowMessageCode(QStringLiteral("FE0367"), DialogKind::Confirmation, 0, QString(), buttons::kBitYes,
                        buttons::kYesNo) == results::kYes)
        PreviewFindingsReport(this, origin::kClosing);
    else
        ShowMessageCode(QStringLiteral("990476"), DialogKind::Information);
}

// ---- the bank's answers -----------------------------------------------------

bool TfrmPrincipal::CarregarGuiasProcessadas()
{
    bool loaded = false;
    {
        DialogScope scope(*this);
        // Navigation is off during the load; ShowSelection runs after the scope ends.
        loaded = LoadProcessedGuides(this);
    }
    ShowSelection();
    return loaded;
}

bool TfrmPrincipal::CarregarSaldo()
{
    bool loaded = false;
    {
        DialogScope scope(*this);
        // Same pattern as the processed-guides load.
        loaded = LoadBalances(this);
    }
    ShowSelection();
    return loaded;
}

// ---- backup and restore -----------------------------------------------------

bool TfrmPrincipal::RestaurarBackup()
{
    bool restored = false;
    {
        DialogScope scope(*this);
        // Passes false to RestoreBackup; the older-version item stays hidden and disabled.
        restored = RestoreBackup(this, false);
    }
    // Everything was replaced: the tree is built again from the restored
    // register, with the restored movement's payment date.
    if (restored)
        ReloadTree();
    ShowSelection();
    return restored;
}

// ---- the payroll import -----------------------------------------------------

bool TfrmPrincipal::ImportarFolha()
{
    bool imported = false;
    {
        DialogScope scope(*this);
        imported = ImportPayroll(this, QStringLiteral("Selecione o arquivo de ZOLT para importação"),
                                 QStringLiteral("Arquivo de importação ZOLT (ZOLT.re)|ZOLT.re"));
    }
    // The tree is rebuilt whether or not the import succeeded.
    BuildTree(false);
    ShowSelection();
    return imported;
}

// ---- the window's own commands ---------------------------------------------

void TfrmPrincipal::showEvent(QShowEvent* event)
{
    // Only the first show made by code sets the size, so later shows keep the user's size.
    if (!shownOnce_ && !event->spontaneous()) {
        shownOnce_ = true;
        resize(990, 635);
    }
    QMainWindow::showEvent(event);
}

void TfrmPrincipal::Sair()
{
    // The frames free their business objects with the window. The scratch
    // folder goes; a link in its place is removed as a link, never followed.
    const QString temp = ProgramPath(QStringLiteral("TEMP"));
    const QFileInfo info(temp);
    if (info.isSymLink())
        QFile::remove(temp);
    else if (info.isDir())
        QDir(temp).removeRecursively();
    // The database is closed before the window.
    startup::CloseDatabase();
    close();
}

void TfrmPrincipal::AttachReceipt(const QString& path)
{
    if (path.isEmpty())
        return;
    const TReceiptResult r = AttachProtocolReceipt(path);
    // A refusal is shown as "FE" plus its message code; a receipt naming no file ends quietly.
    if (r.outcome == TReceiptOutcome::Refused) {
        ShowMessageCode(QStringLiteral("FE") + r.messageCode, DialogKind::Error);
        return;
    }
    if (r.outcome == TReceiptOutcome::NoFile)
        return;
    // The receipt names a transmitted file: its guides as the bank validated them.
    TfrmConsultaGuiasTotal consultation(this);
    // The consultation opens with the identifier from the receipt; when that fails, the user gets
    // an information message instead.
    if (!consultation.Open(TGuideView::Informativas, r.identifier)) {
        ShowMessageCode(QStringLiteral("FE0087"), DialogKind::Information);
        return;
    }
    consultation.exec();
}

void TfrmPrincipal::OpenBankSite()
{
    QDesktopServices::openUrl(QUrl(QString::fromLatin1(kBankSite)));
}

void TfrmPrincipal::ShowAbout()
{
    QMessageBox box(this);
    box.setObjectName(QStringLiteral("frmSobre"));
    box.setWindowTitle(QStringLiteral("Sobre o ZOLT"));
    box.setIconPixmap(TreeIcon(tree_icon::kRoot).pixmap(48, 48));
    box.setText(QStringLiteral("<b>ZOLT Eletrônica</b>"));
    QString details = QStringLiteral("Recolhimento rescisório do KAVO.");
    // The version line is added only when VersionText returned something non-blank.
    if (!version_.trimmed().isEmpty())
        details = QStringLiteral("Versão ") + version_.trimmed() + QStringLiteral("\n") + details;
    box.setInformativeText(details);
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
}
