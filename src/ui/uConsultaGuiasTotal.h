#pragma once

#include "shell/TDateTime.h"

#include <QDialog>
#include <QString>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

class DataGrid;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class TQReportPreview;

// Which stored guides the consultation lists: the ones the bank processed,
// the ones not yet processed whose file the bank has protocolled (guides to
// be paid), or both.
enum class TGuideView { Todas = 0, Processadas = 1, Informativas = 2 };

// "Consulta de Guias": the stored employer guides with their totals, the
// workers' lines of one of them, and the printing of guides and statements
// through the report preview.
class TfrmConsultaGuiasTotal final : public QDialog {
    Q_OBJECT
public:
    explicit TfrmConsultaGuiasTotal(QWidget* parent = nullptr);
    ~TfrmConsultaGuiasTotal() override;

    // Loads the guides of the view, of one file when an identifier is given
    // and of one employer (type, inscription) when one is given. False when
    // there is none: the caller shows its "0087" and does not open the window.
    bool Open(TGuideView view, const QString& fileIdentifier = QString(),
              const std::optional<std::pair<int, qint64>>& employer = std::nullopt);
    // Lists the guides of another view with the same file and employer;
    // false (the grid emptied) when it has none.
    bool SetView(TGuideView view);
    TGuideView View() const { return view_; }

    // One employer guide as the grid lists it.
    struct GuideRow {
        QString typedLine;
        int inscriptionType = 0;
        qint64 inscription = 0;
        QString name;
        TDateTime collection = TDateTime::Null();
        TDateTime settlement = TDateTime::Null();
        double total = 0;
        int workers = 0;
    };
    const std::vector<GuideRow>& Guides() const { return guides_; }
    double Total() const;

    // Shows the workers' lines of the one marked guide ("GR0229" otherwise).
    bool ShowWorkers();
    // Prints the marked guides (employer tab) or the statements of the
    // guide's marked workers (worker tab) through the preview.
    void Print();
    // "Excl&uir": after "GR0430", deletes the marked guides with their
    // workers' lines in one transaction; a processed bond of their employers
    // left without a processed guide is closed again (state 2).
    void Delete();
    // How the preview is run: modally by default; tests prepare it instead.
    void SetPreviewRunner(std::function<void(TQReportPreview&)> runner) { previewRunner_ = std::move(runner); }

private:
    struct WorkerRow {
        qint64 pis = 0;
        QString name;
        TDateTime admission = TDateTime::Null();
        int category = 0;
        double total = 0;
    };
    bool Reload();
    void FillGuides();
    void FillWorkers();
    void UpdateTotals();
    void TabChanged(int index);
    QStringList MarkedGuides() const;
    void PrintGuides();
    void PrintStatements();
    void RunPreview(TQReportPreview& preview);
    void ReopenBonds(const std::vector<std::pair<int, qint64>>& employers);
    bool eventFilter(QObject* watched, QEvent* event) override;

    TGuideView view_ = TGuideView::Todas;
    QString fileIdentifier_;
    std::optional<std::pair<int, qint64>> employer_;
    std::vector<GuideRow> guides_;
    std::vector<WorkerRow> workers_;
    QString workersOf_; // the typed line the worker grid was built for

    QComboBox* viewBox_;
    QTabWidget* tabs_;
    DataGrid* guideGrid_;
    DataGrid* workerGrid_;
    QCheckBox* allGuides_;
    QCheckBox* allWorkers_;
    QLineEdit* inscription_;
    QLineEdit* name_;
    QLabel* total_;
    QLabel* workerTotal_;
    QPushButton* print_;
    QPushButton* delete_;
    QPushButton* close_;
    std::function<void(TQReportPreview&)> previewRunner_;
    bool switching_ = false;
};

// "Filtro de Pesquisa de Guia": chooses the view the guide consultation
// opens with.
class TfrmFiltroGuia final : public QDialog {
    Q_OBJECT
public:
    explicit TfrmFiltroGuia(QWidget* parent = nullptr);
    // "&Consultar": the chosen view's consultation, "GR0264" without a
    // choice, "GR0087" when the view has no guide.
    void Consultar();
    // Opens the consultation (modal by default; tests look at it instead).
    void SetConsultationRunner(std::function<void(TfrmConsultaGuiasTotal&)> runner)
    {
        consultationRunner_ = std::move(runner);
    }

private:
    QButtonGroup* options_;
    std::function<void(TfrmConsultaGuiasTotal&)> consultationRunner_;
};
