#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <memory>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;
class TQReportPreview;
class TResponsavelHmlgo;

// "Consulta Ocorrência Chave Identificação": the bank's answers loaded from
// identification-key occurrence files, by file (Responsável), employer guide
// (Empresa) and worker (Trabalhador); rows are marked to be printed or
// deleted.
class TfrmConsultaOcorrenciaChaveIdentificacao final : public QDialog {
    Q_OBJECT
public:
    explicit TfrmConsultaOcorrenciaChaveIdentificacao(QWidget* parent = nullptr);
    ~TfrmConsultaOcorrenciaChaveIdentificacao() override;

    // Loads the files; false when there is none.
    bool LoadFiles();

    // How the occurrence report is shown; the preview window by default
    // (tests look at the report instead).
    using PreviewRunner = std::function<void(TQReportPreview&)>;
    void SetPreviewRunner(PreviewRunner runner) { previewRunner_ = std::move(runner); }

    QTableWidget* FileGrid() const { return files_; }
    QTableWidget* EmployerGrid() const { return employers_; }
    QTableWidget* WorkerGrid() const { return workers_; }
    QTabWidget* Tabs() const { return tabs_; }

    // The buttons' work, as their clicks run it.
    void Print();
    void Locate();
    void Delete();

private:
    void BuildEmployers();
    void BuildWorkers();
    void TabChanging(int index);
    void SelectAll(QTableWidget* grid, bool all);
    void UpdateButtons();
    // Rows whose marker is checked; the hidden column's value of each.
    QStringList Marked(QTableWidget* grid, int column) const;
    QString SortOrder(QTableWidget* grid, const QStringList& columns) const;
    bool FindInColumn(QTableWidget* grid, int column, const QString& value);

    QTabWidget* tabs_;
    QTableWidget* files_;
    QTableWidget* employers_;
    QTableWidget* workers_;
    QCheckBox* allFiles_;
    QCheckBox* allEmployers_;
    QCheckBox* allWorkers_;
    QLineEdit* fileInscription_;
    QLineEdit* fileName_;
    QLineEdit* workerFileInscription_;
    QLineEdit* workerFileName_;
    QLineEdit* employerInscription_;
    QLineEdit* employerName_;
    QPushButton* print_;
    QPushButton* locate_;
    QPushButton* delete_;
    QPushButton* close_;
    int currentTab_ = 0;
    QString employersOf_; // the file whose employers the grid holds
    QString workersOf_;   // file and employer line the worker grid holds
    PreviewRunner previewRunner_;
};

// "&Relatórios > Oco&rrência Chave Identificação": the window on every
// loaded file; "RE0087" when there is none.
void ShowKeyOccurrences(QWidget* parent);
