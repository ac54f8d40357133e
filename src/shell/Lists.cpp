/*
 * Loads drop-down lists from queries in a Portuguese, case-insensitive order, and holds folder and
 * payroll-flag helpers. FillList and FillListPadded go through ReadItems, which reads, trims or
 * pads and stable-sorts the rows with a TListOrder. Load then clears the IListTarget and adds
 * them, after which the fill functions insert any leading items and select a lone item. TListOrder
 * uses a pt_BR QCollator when it passes SortsPortuguese and CompareFoldedTexts otherwise.
 */
#include "shell/Lists.h"

#include "db/unTDBUtils.h"
#include "shell/Conversions.h"
#include "shell/ProgramFolder.h"
#include "shell/unGlobal.h"
#include "shell/unNegocio.h"

#include <QCollator>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <algorithm>

namespace {

using global::Db;

// One list row: its text and, when the query has a second column, that column's integer.
struct Item {
    QString text;
    std::optional<int> data;
};

QList<Item> ReadItems(const IListTarget& list, const QString& sql, int padWidth)
{
    QList<Item> items;
    auto rows = Db().Select(sql);
    // Only the list named "cmbCBO" keeps its texts untrimmed.
    const bool keepBlanks = list.ListName() == QStringLiteral("cmbCBO");
    const bool withData = rows->FieldCount() > 1;
    for (rows->First(); !rows->Eof(); rows->Next()) {
        QString text = rows->Fields(0).AsString();
        if (!keepBlanks)
            text = text.trimmed();
        // Padding is applied to the already trimmed text; a width of 0 leaves it unchanged.
        if (padWidth > 0)
            text = PadLeftZeros(text, padWidth);
        items.append({text, withData ? std::optional<int>(rows->Fields(1).AsInteger()) : std::nullopt});
    }
    // Sorted once, as the list control sorts its items: in the Portuguese
    // order, letter case ignored, items that compare equal in query order.
    const TListOrder order;
    std::stable_sort(items.begin(), items.end(),
                     [&order](const Item& a, const Item& b) { return order.Compare(a.text, b.text) < 0; });
    return items;
}

// Letters without their accents and in one case: "Água" -> "agua". NFKD
// splits an accented letter into the letter and its combining marks, which
// go (and ligatures such as "ﬁ" into their letters).
QString FoldAccentsAndCase(const QString& text)
{
    const QString decomposed = text.normalized(QString::NormalizationForm_KD);
    QString out;
    out.reserve(decomposed.size());
    for (const QChar c : decomposed)
        if (!c.isMark())
            out += c;
    return out.toCaseFolded();
}

// Whether the collator puts accented and plain words where Portuguese does.
// Without the pt_BR collation (a Qt without ICU and no pt_BR locale on the
// machine) the collator compares code points, and "Água" follows "Zinco".
bool SortsPortuguese(const QCollator& collator)
{
    // All four probes must hold: accented letters where Portuguese puts them, and case ignored
    // ("b" after "A"); any one failing means the fallback is used.
    return collator.compare(QStringLiteral("Água"), QStringLiteral("Zinco")) < 0 &&
           collator.compare(QStringLiteral("ação"), QStringLiteral("acre")) < 0 &&
           collator.compare(QStringLiteral("é"), QStringLiteral("F")) < 0 &&
           collator.compare(QStringLiteral("b"), QStringLiteral("A")) > 0;
}

void Load(IListTarget& list, const QList<Item>& items)
{
    // The list is cleared first, so a refill replaces its items rather than appending to them.
    list.ClearItems();
    for (const Item& item : items)
        list.AddItem(item.text, item.data);
}

}  // namespace

int CompareFoldedTexts(const QString& a, const QString& b)
{
    // Texts that fold equal, such as "Água" and "agua", are then ordered case-insensitively by
    // code point, so "Água" follows "agua" because "á" has a higher code point than "a".
    if (const int c = FoldAccentsAndCase(a).compare(FoldAccentsAndCase(b)); c != 0)
        return c;
    return a.compare(b, Qt::CaseInsensitive);
}

TListOrder::TListOrder() : collator_(std::make_unique<QCollator>(QLocale(QLocale::Portuguese, QLocale::Brazil)))
{
    // Case is set before the probes run, since the last probe checks it.
    collator_->setCaseSensitivity(Qt::CaseInsensitive);
    // A collator that fails the probes is dropped, and Compare falls back for the object's whole
    // life.
    if (!SortsPortuguese(*collator_))
        collator_.reset();
}

TListOrder::~TListOrder() = default;

int TListOrder::Compare(const QString& a, const QString& b) const
{
    return collator_ ? collator_->compare(a, b) : CompareFoldedTexts(a, b);
}

void TStringListTarget::ClearItems()
{
    texts_.clear();
    data_.clear();
    // Clearing also forgets the selection.
    selected_ = -1;
}

void TStringListTarget::AddItem(const QString& text, std::optional<int> data)
{
    texts_.append(text);
    data_.append(data);
}

void TStringListTarget::InsertItem(int index, const QString& text)
{
    texts_.insert(index, text);
    // Inserted items carry no integer, keeping data_ index-aligned with texts_.
    data_.insert(index, std::nullopt);
}

void FillList(IListTarget& list, const QString& sql, bool addEmptyFirst, bool addTodos)
{
    const QList<Item> items = ReadItems(list, sql, 0);
    Load(list, items);
    if (addEmptyFirst && list.ItemCount() >= 1)
        list.InsertItem(0, QString());
    if (addTodos && list.ItemCount() > 1)
        list.InsertItem(0, QStringLiteral("Todos"));
    // The count is taken after the insertions, so a lone row is selected only when no extra item
    // was added.
    if (list.ItemCount() == 1)
        list.SelectItem(0);
}

void FillListPadded(IListTarget& list, const QString& sql, int width)
{
    Load(list, ReadItems(list, sql, width));
    if (list.ItemCount() == 1)
        list.SelectItem(0);
}

QStringList ReadEnvironmentFolders(const QString& subkey, const QStringList& valueNames)
{
    QSettings settings(QSettings::IniFormat, QSettings::SystemScope, QStringLiteral("MOLVI"), QStringLiteral("VRN"));
    QString group = subkey;
    // Trailing separators are stripped and backslashes turned into slashes, so "A\\B\\" reads
    // group "A/B".
    while (group.endsWith(QLatin1Char('\\')) || group.endsWith(QLatin1Char('/')))
        group.chop(1);
    group.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Only the first section is checked against the store's top-level groups; when it is absent,
    // every value gives the program folder.
    const bool keyExists = settings.childGroups().contains(group.section(QLatin1Char('/'), 0, 0));
    settings.beginGroup(group);
    QStringList folders;
    const QString programFolder = ProgramFolder();
    for (const QString& name : valueNames) {
        QString folder = keyExists ? settings.value(name).toString() : programFolder;
        // An empty value or a path that is not an existing folder falls back to the program
        // folder, so the result has one entry per name.
        if (folder.isEmpty() || !QFileInfo(folder).isDir())
            folder = programFolder;
        folders << folder;
    }
    settings.endGroup();
    return folders;
}

void DeleteAllFiles(const QString& folder)
{
    const QDir dir(folder);
    // Hidden and system files are included; subfolders are not listed, and a file that cannot be
    // removed is passed over without notice.
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
        QFile::remove(dir.filePath(name));
}

void ClearLoanFlags()
{
    TDBUtils& db = Db();
    // The update runs only when a flagged bond exists; the loan-contract table is emptied either
    // way.
    if (!db.Select(QStringLiteral("SELECT FIRST 1 NU_PIS FROM QDVTBG04_VINCULO_EMPREGATICIO WHERE IC_CONSIGNADO = 'S'"))
             ->IsEmpty())
        db.Execute(QStringLiteral("UPDATE QDVTBG04_VINCULO_EMPREGATICIO SET IC_CONSIGNADO = 'N' WHERE IC_CONSIGNADO = 'S'"));
    db.Execute(QStringLiteral("DELETE FROM QDVTBG22_EMPREGADO_CNSGTRA"));
}

void ClearImportFlags()
{
    TDBUtils& db = Db();
    if (!db.Select(QStringLiteral(
                       "SELECT FIRST 1 NU_PIS FROM QDVTBG04_VINCULO_EMPREGATICIO WHERE IC_REPOSICAO_VAGAS = 'S'"))
             ->IsEmpty())
        db.Execute(QStringLiteral(
            "UPDATE QDVTBG04_VINCULO_EMPREGATICIO SET IC_REPOSICAO_VAGAS = 'N' WHERE IC_REPOSICAO_VAGAS = 'S'"));
    // The LEFT JOIN keeps flagged bonds that have no contract, whose contract columns then come
    // back NULL.
    auto rows = db.Select(QStringLiteral(
        "SELECT V.NU_PIS, C.CO_INSTITUICAO_CNSGTRA, C.NU_CONTRATO, C.DT_NU_CONTRATO "
        "FROM QDVTBG04_VINCULO_EMPREGATICIO V LEFT JOIN QDVTBG22_EMPREGADO_CNSGTRA C "
        "ON C.NU_TIPO_INSO_EMPRA = V.NU_TIPO_INSO_EMPRA AND C.NU_INSCRICAO = V.NU_INSCRICAO "
        "AND C.NU_PIS = V.NU_PIS AND C.NU_CATEGORIA = V.NU_CATEGORIA "
        "AND C.DT_ADMISSAO_VINCULO = V.DT_ADMISSAO_VINCULO "
        "WHERE V.IC_CONSIGNADO = 'S'"));
    if (rows->IsEmpty())
        return;
    rows->First();
    // Only the first row returned is checked; a missing institution, contract number or contract
    // date clears every loan flag.
    if (rows->FieldByName(QStringLiteral("CO_INSTITUICAO_CNSGTRA")).AsString().trimmed().isEmpty() ||
        rows->FieldByName(QStringLiteral("NU_CONTRATO")).AsString().trimmed().isEmpty() ||
        rows->FieldByName(QStringLiteral("DT_NU_CONTRATO")).IsNull())
        db.Execute(QStringLiteral("UPDATE QDVTBG04_VINCULO_EMPREGATICIO SET IC_CONSIGNADO = 'N' WHERE IC_CONSIGNADO = 'S'"));
}
