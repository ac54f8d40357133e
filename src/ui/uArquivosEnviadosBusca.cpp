// The sent-files window's searches: a file by its protocol, the files that
// carry an employer or a worker (with the "Seleção de Arquivo" dialog when
// there are several), an employer or a worker of the file shown.
#include "ui/uArquivosEnviados.h"

#include "reports/RelArquivos.h"
#include "shell/Lists.h"
#include "shell/Messages.h"
#include "ui/uArquivosEnviadosGrades.h"
#include "ui/uLocalizaPadrao.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

using namespace arquivos_enviados;

// Tries the inscription column twice: first with the typed digits under the CNPJ mask, then with
// the text as typed, both ignoring case. The first match becomes current and the grid takes focus.
// Failing that, it compares the stored numbers, so "0012345" finds an employer stored as 12345.
bool TfrmArquivosEnviados::SelectEmployerByInscription(const QString& value)
{
    const QString masked = ApplyMask(DigitsOnly(value), QStringLiteral("CNPJ"));
    for (const QString& wanted : {masked, value}) {
        for (int r = 0; r < employerGrid_->rowCount(); ++r) {
            if (employerGrid_->item(r, kInscription)->text().compare(wanted, Qt::CaseInsensitive) == 0) {
                employerGrid_->setCurrentCell(r, kInscription);
                employerGrid_->setFocus();
                return true;
            }
        }
    }
    // The number typed with or without its leading zeros.
    const qint64 number = ToInt64(DigitsOnly(value));
    // The numeric fallback needs a positive number typed as bare digits. It takes grid row r to be
    // employers_[r], so it relies on the grid keeping that order.
    for (std::size_t r = 0; number > 0 && DigitsOnly(value) == value.trimmed() && r < employers_.size(); ++r) {
        if (employers_[r].inscription == number) {
            employerGrid_->setCurrentCell(static_cast<int>(r), kInscription);
            employerGrid_->setFocus();
            return true;
        }
    }
    return false;
}

// Pads the digits to 11 before masking, so "123" is compared as "00000000123" under the mask. Only
// that form is tried, and the comparison is exact.
bool TfrmArquivosEnviados::SelectWorkerByPis(const QString& value)
{
    const QString masked = ApplyMask(PadLeftZeros(DigitsOnly(value), 11), QStringLiteral("PIS"));
    for (int r = 0; r < workerGrid_->rowCount(); ++r) {
        if (workerGrid_->item(r, kPis)->text() == masked) {
            workerGrid_->setCurrentCell(r, kPis);
            workerGrid_->setFocus();
            return true;
        }
    }
    return false;
}

// Searches all sent files, not just the one shown. A non-positive number, a failed query or no
// hits end the search silently. One hit is taken directly; several go through the selection
// dialog, and cancelling it also ends the search.
void TfrmArquivosEnviados::LocateAcrossFiles(bool byPis, const QString& value)
{
    const qint64 number = ToInt64(DigitsOnly(value));
    TArquivosEnviados sent;
    QList<TArquivoEncontrado> found;
    if (number <= 0 || !(byPis ? sent.FilesWithPis(number, found) : sent.FilesWithInscription(number, found)) ||
        found.isEmpty())
        return;
    int chosen = 0;
    if (found.size() > 1) {
        const std::optional<int> picked = TfrmSelecaoArquivo::Choose(found, this);
        if (!picked)
            return;
        chosen = *picked;
    }
    const TArquivoEncontrado& match = found.at(chosen);
    // The file is taken by its identifier: a file the bank has not
    // protocolled yet has no protocol to be found by.
    int index = -1;
    // The loop has no break, so when several files share the identifier, the last one wins.
    for (std::size_t i = 0; i < files_.size(); ++i)
        if (files_[i].identifier == match.identifier)
            index = static_cast<int>(i);
    if (index < 0) {
        ShowMessageCode(kPrefix + QStringLiteral("0092"), DialogKind::Information);
        return;
    }
    // The details must be shown before the employer and worker grids hold this file's rows; if
    // they cannot be shown, the search stops.
    SelectFile(index);
    if (!ShowDetails())
        return;
    const bool employerFound =
        SelectEmployerByInscription(EmployerInscription(match.inscriptionType, match.inscription));
    // An inscription search ends at the employer, found or not, with no message. A PIS search
    // reaches the worker only through a found employer.
    if (!byPis)
        return;
    if (!employerFound) {
        ShowMessageCode(kPrefix + QStringLiteral("0092"), DialogKind::Information);
        return;
    }
    // With loaded type 6 the worker page is not opened.
    if (loadedType_ == 6)
        return;
    details_->setCurrentIndex(1);
    // The worker is searched only when page 1 really became current, and the result of that search
    // is not reported.
    if (details_->currentIndex() == 1)
        SelectWorkerByPis(QString::number(match.pis));
}

// Asks with the dialog that fits the page shown: protocol on the file list, employer on the
// employer page, worker on the worker page. The answer is a kind, a dash and a value; an empty
// answer cancels.
void TfrmArquivosEnviados::Locate()
{
    if (files_.empty())
        return;
    const bool onList = pages_->currentIndex() == 0;
    const bool onWorkers = !onList && details_->currentIndex() == 1;
    QString criterion;
    if (onList)
        criterion = AskProtocolSearch(this, 2);
    else if (!onWorkers)
        criterion = AskEmployerSearch(this, loadedType_ == 6 ? 1 : 3);
    else
        criterion = AskWorkerSearch(this);
    if (criterion.isEmpty())
        return;
    // The answer is split at the first dash. With no dash, indexOf gives -1, so the kind and the
    // value both start as the whole answer.
    const qsizetype dash = criterion.indexOf(QLatin1Char('-'));
    const QString kind = criterion.left(dash);
    QString value = criterion.mid(dash + 1).trimmed();
    // Only the first word of what was typed is looked for.
    const qsizetype blank = value.indexOf(QLatin1Char(' '));
    // So "ACME LTDA" is searched as "ACME", which the containing passes below can still find.
    if (blank >= 0)
        value = value.left(blank);

    if (kind == QLatin1String("PROTOCOLO") && onList) {
        // Keys drop dots and ignore case, so "12.345" finds "12345". An equal key wins over a file
        // whose key merely contains it; an empty key skips both loops and ends in message 0348.
        const QString wanted = ProtocolKey(value);
        int index = -1;
        for (std::size_t i = 0; wanted.size() > 0 && i < files_.size() && index < 0; ++i)
            if (ProtocolKey(files_[i].protocol) == wanted)
                index = static_cast<int>(i);
        for (std::size_t i = 0; wanted.size() > 0 && i < files_.size() && index < 0; ++i)
            if (ProtocolKey(files_[i].protocol).contains(wanted))
                index = static_cast<int>(i);
        if (index < 0) {
            ShowMessageCode(kPrefix + QStringLiteral("0348"), DialogKind::Information);
            return;
        }
        SelectFile(index);
        fileGrid_->setFocus();
        return;
    }
    // An inscription typed on the file list, or a PIS typed anywhere but the worker page, is
    // searched across all files. Everything else searches the grids of the file shown.
    if ((kind == QLatin1String("INSCRICAO") && onList) || (kind == QLatin1String("PIS/PASEP") && !onWorkers)) {
        LocateAcrossFiles(kind == QLatin1String("PIS/PASEP"), value);
        return;
    }
    bool found = false;
    if (kind == QLatin1String("INSCRICAO")) {
        found = SelectEmployerByInscription(value);
    } else if (kind == QLatin1String("RAZAO")) {
        // Pass 0 wants a name equal to the value, ignoring case; pass 1 takes any name containing
        // it. So an exact match anywhere beats an earlier partial one, and the first hit stops
        // both loops.
        for (int pass = 0; pass < 2 && !found; ++pass) {
            for (int r = 0; r < employerGrid_->rowCount() && !found; ++r) {
                const QString name = employerGrid_->item(r, kCompany)->text();
                if (pass == 0 ? name.compare(value, Qt::CaseInsensitive) == 0
                              : name.contains(value, Qt::CaseInsensitive)) {
                    employerGrid_->setCurrentCell(r, kInscription);
                    employerGrid_->setFocus();
                    found = true;
                }
            }
        }
    } else if (kind == QLatin1String("PIS/PASEP")) {
        found = SelectWorkerByPis(value);
    } else if (kind == QLatin1String("NOME")) {
        for (int pass = 0; pass < 2 && !found; ++pass) {
            for (int r = 0; r < workerGrid_->rowCount() && !found; ++r) {
                const QString name = workerGrid_->item(r, kName)->text();
                if (pass == 0 ? name.compare(value, Qt::CaseInsensitive) == 0
                              : name.contains(value, Qt::CaseInsensitive)) {
                    workerGrid_->setCurrentCell(r, kPis);
                    workerGrid_->setFocus();
                    found = true;
                }
            }
        }
    }
    if (!found)
        ShowMessageCode(kPrefix + QStringLiteral("0092"), DialogKind::Information);
}

// ================================================================ selection

TfrmSelecaoArquivo::TfrmSelecaoArquivo(const QList<TArquivoEncontrado>& found, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSelecaoArquivo"));
    setWindowTitle(QStringLiteral("Seleção de Arquivo"));
    // The hidden fifth column keeps each row's index into found, so the choice still maps back
    // after sorting. The sort indicator is off because the order is fixed here.
    grid_ = NewGrid({QStringLiteral("Tipo Arquivo"), QStringLiteral("Data"), QStringLiteral("Protocolo"),
                     QStringLiteral("Nome do Arquivo"), QStringLiteral("Entrada")},
                    "grdSelecao", this);
    grid_->setColumnHidden(4, true);
    grid_->horizontalHeader()->setSortIndicatorShown(false);
    // By type, date and protocol.
    std::vector<int> order(static_cast<std::size_t>(found.size()));
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<int>(i);
    TListOrder texts;
    // Sorts indices, not entries; rows that tie on all four keys keep the order the query
    // returned.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const TArquivoEncontrado& x = found.at(a);
        const TArquivoEncontrado& y = found.at(b);
        int c = texts.Compare(x.typeDescription, y.typeDescription);
        if (c == 0)
            c = Compare(x.protocolDate, y.protocolDate);
        if (c == 0)
            c = texts.Compare(x.protocolNumber, y.protocolNumber);
        if (c == 0)
            c = Compare(x.generationDate, y.generationDate);
        return c < 0;
    });
    for (const int i : order) {
        const TArquivoEncontrado& f = found.at(i);
        const int row = grid_->rowCount();
        grid_->insertRow(row);
        grid_->setItem(row, 0, Cell(f.typeDescription));
        grid_->setItem(row, 1, Cell(DateCell(f.protocolDate)));
        grid_->setItem(row, 2, Cell(rel_arquivos::ProtocolText(f.protocolNumber)));
        // The files not protocolled yet are told apart by their names.
        QTableWidgetItem* name = Cell(f.fileName);
        name->setToolTip(f.fileName);
        grid_->setItem(row, 3, name);
        grid_->setItem(row, 4, Cell(QString::number(i)));
    }
    if (grid_->rowCount() > 0)
        grid_->setCurrentCell(0, 0);
    grid_->horizontalHeader()->setSectionResizeMode(3, QHeaderView::Stretch);
    // Long names lose their start, so their endings stay visible; the tooltip holds the whole
    // name.
    grid_->setTextElideMode(Qt::ElideLeft);
    auto* select = new QPushButton(QStringLiteral("&Selecionar"), this);
    select->setObjectName(QStringLiteral("btnSelecionar"));
    select->setDefault(true);
    auto* close = new QPushButton(QStringLiteral("&Fechar"), this);
    close->setObjectName(QStringLiteral("btnFechar"));
    close->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(select);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grid_);
    layout->addLayout(buttons);
    resize(640, 300);
    connect(select, &QPushButton::clicked, this, &TfrmSelecaoArquivo::Select);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(grid_, &QTableWidget::cellDoubleClicked, this, [this](int, int) { Select(); });
    grid_->installEventFilter(this);
}

// Without a current row nothing happens; otherwise the row's original index is read from the
// hidden column.
void TfrmSelecaoArquivo::Select()
{
    const int row = grid_->currentRow();
    if (row < 0)
        return;
    chosen_ = grid_->item(row, 4)->text().toInt();
    accept();
}

// Return and Enter pressed in the grid select and are consumed, so the grid never handles them;
// other events go on to QDialog.
bool TfrmSelecaoArquivo::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == grid_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            Select();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Runs the dialog modally and returns what Chosen() holds afterwards; LocateAcrossFiles treats an
// empty result as a cancel.
std::optional<int> TfrmSelecaoArquivo::Choose(const QList<TArquivoEncontrado>& found, QWidget* parent)
{
    TfrmSelecaoArquivo dialog(found, parent);
    dialog.exec();
    return dialog.Chosen();
}
