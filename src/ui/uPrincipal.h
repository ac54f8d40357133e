#pragma once

#include "register/RegisterTree.h"

#include <QMainWindow>
#include <QPointer>
#include <array>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class QMenu;
class QSplitter;
class QStackedWidget;
class QTabBar;
class QToolBar;
class TArvoreView;
class TFramePadrao;

// Every command of the main window. Menus, toolbar and context menus share
// them; a command runs the operation plugged into it, and one without an
// operation stays disabled whatever the selection allows.
enum class Command {
    NovaEmpresa,
    NovoTrabalhador,
    Alterar,
    Excluir,
    ImportarFolha,
    Sair,
    MarcarParticipacao,
    DesmarcarParticipacao,
    RetirarFechamento,
    MarcarTodos,
    DesmarcarTodos,
    Simulacao,
    Localizar,
    ArquivosGerados,
    SaldoRescisorio,
    ReenvioRejeitado,
    RelatorioEmpresa,
    RelatorioTrabalhador,
    RelatorioAlteracaoCadastral,
    InconsistenciaFolha,
    InconsistenciaFechamento,
    InconsistenciaSaldo,
    InconsistenciaGuiasProcessadas,
    OcorrenciaArquivoSaldo,
    OcorrenciaChave,
    GuiasPorGuia,
    GuiasPorProtocolo,
    CargaGuiasProcessadas,
    CargaSaldo,
    CargaChave,
    CargaIndices,
    CargaConsignataria,
    GerarSolicitacaoSaldo,
    GerarReenvio,
    FazerBackup,
    RestaurarBackup,
    RestaurarBackupAntigo,
    Ajuda,
    SiteMolvi,
    Sobre,
    ImprimirGuiaProcessada,
};
constexpr int kCommandCount = static_cast<int>(Command::ImprimirGuiaProcessada) + 1;

// The main window ("ZOLT Eletrônica"): the register tree under the tabs
// "&Cadastro" and "&Movimento" on the left, the frame of the selection on the
// right, the main menu, the toolbar and the tree's context menus.
class TfrmPrincipal : public QMainWindow {
    Q_OBJECT
public:
    explicit TfrmPrincipal(QWidget* parent = nullptr);
    ~TfrmPrincipal() override;

    // Plugs an operation into a command (an empty one unplugs it). Commands
    // that run a dialog get the window disabled around them.
    void SetCommandHandler(Command command, std::function<void()> handler);
    bool HasCommandHandler(Command command) const;
    QAction* CommandAction(Command command) const;

    // The frame of a right-hand slot, and the way to put the real one in.
    TFramePadrao* Frame(TTreeFrame slot) const;
    void SetFrame(TTreeFrame slot, TFramePadrao* frame);

    TArvoreView* TreeView() const { return tree_; }
    TTreeTab CurrentTab() const;
    void SetCurrentTab(TTreeTab tab);
    // The context menu a selection gets, as last computed.
    QMenu* ContextMenu(TTreeMenu menu) const;
    const TTreeCommands& SelectionCommands() const { return selection_; }

    // Reloads the open movement's payment date and builds the tree again,
    // then selects its first node (after a restore, an index import, a
    // balance confirmation).
    void ReloadTree();
    // "Por &Protocolo" once the file is chosen: attaches the bank's receipt
    // and shows the file's validated guides (an empty path does nothing).
    void AttachReceipt(const QString& path);
    // The search result's node: the employer (pis 0) or the bond; selected and
    // expanded when it is in the tree.
    bool SelectLocated(int inscriptionType, qint64 inscription, qint64 pis, int category, TDateTime admission);

    // The responsible party as the root's selection last showed it (the
    // movement frame opens the movement for it).
    struct Responsible {
        int inscriptionType = 0;
        qint64 inscription = 0;
        QString name;
    };
    const Responsible& ResponsibleParty() const { return responsible_; }
    // The system version read at creation, for the about box.
    const QString& VersionText() const { return version_; }

    // "Fec&hamento" of the movement frame: the participating bonds checked
    // again, the user's confirmation, the work-booklet declaration and where
    // to save; then the termination file is generated in the progress window
    // and, when it is, the bonds it carries are closed and the movement ends.
    // True when the file was generated.
    bool Fechamento();
    // "&Importar Folha": the payroll file chosen, imported in the progress
    // window, the tree rebuilt; its findings offered as a list when it was
    // refused. True when the file was imported.
    bool ImportarFolha();
    // "Carga > Guias Processadas na MOLVI": the bank's processed guides loaded;
    // the bonds they made processed show it. True when they were stored.
    bool CarregarGuiasProcessadas();
    // "Carga > Valor para Fins Rescisórios": the bank's balance file loaded;
    // true when accounts were stored.
    bool CarregarSaldo();
    // "&Restaurar Backup": the register replaced by an archive's, the tree
    // built again. True when it was restored.
    bool RestaurarBackup();
    // The envelopes' folder ("Arquivos/Guia Rescisoria" beside the program).
    static QString EnvelopeFolder();

    // Disables the tabs, the tree, the menus and the toolbar while a modal
    // dialog of a command is up; enables them again and gives the tree the
    // focus when it goes out of scope.
    class DialogScope {
    public:
        explicit DialogScope(TfrmPrincipal& window);
        ~DialogScope();
        DialogScope(const DialogScope&) = delete;
        DialogScope& operator=(const DialogScope&) = delete;

    private:
        TfrmPrincipal& window_;
        std::shared_ptr<bool> cursor_;
    };

    // A row of the command table (uPrincipal.cpp).
    struct CommandRow;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BuildCommands();
    void BuildMenus();
    void BuildToolBar();
    void BuildContextMenus();
    void BuildLayout();
    void BuildTree(bool withSplash);

    QAction* RowAction(const char* objectName) const;
    Command EffectiveCommand(int row) const;
    void RunRow(int row);
    void RefreshCommands();
    void ShowSelection();
    void ResolveChange(TNodeId node);
    void ApplyCommands(const TTreeCommands& commands);
    void ApplyEditMenu();
    void ShowContextMenu(const QPoint& position);
    void SetNavigationEnabled(bool enabled);
    void ShowFrame(TTreeFrame slot);

    // Runs a marking, unmarking or withdrawal of the movement and brings the
    // frames and the enabling up to date with what it changed.
    void RunMovement(const std::function<void()>& command);
    // What the progress window does when the termination file generation ends.
    void ClosingEnded(bool success, bool cancelled, const QString& result);

    void Sair();
    void OpenBankSite();
    void ShowAbout();

    // One action per row of the command table.
    std::vector<QAction*> rowActions_;
    std::array<std::function<void()>, kCommandCount> handlers_{};

    QMenu* topMenus_[6] = {};
    QMenu* newMenu_ = nullptr;
    QMenu* reportRegisterMenu_ = nullptr;
    QMenu* reportFindingsMenu_ = nullptr;
    QMenu* printMenu_ = nullptr;
    QAction* printAction_ = nullptr;
    QMenu* contextMenus_[6] = {};
    QToolBar* toolBar_ = nullptr;
    QTabBar* tabs_ = nullptr;
    TArvoreView* tree_ = nullptr;
    QSplitter* splitter_ = nullptr;
    QStackedWidget* right_ = nullptr;
    QWidget* emptyFrame_ = nullptr;
    std::array<QPointer<TFramePadrao>, 6> frames_{};

    TTreeCommands selection_;
    Responsible responsible_;
    QString version_;
    bool shownOnce_ = false;
    bool resolving_ = false;
};
