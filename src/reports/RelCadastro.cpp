/*
 * Builds the register reports from database queries: the employer list, the worker list in a
 * user-chosen order for chosen employers, and the list of worker changes reported by the bank. It
 * also builds the employer list offered for choosing. Each Build clears its message code, creates
 * the model, runs one query and turns consecutive rows into groups under an employer heading. An
 * exception while querying or reading gives code "0144" and no model; a query with no printed rows
 * gives no model and leaves the code empty. The register_texts functions format the cells these
 * reports share.
 */
#include "reports/RelCadastro.h"

#include "db/unTDBUtils.h"
#include "reports/ReportTexts.h"
#include "shell/Conversions.h"
#include "shell/Dates.h"
#include "shell/unGlobal.h"

#include <exception>
#include <set>
#include <tuple>

namespace {

// Message code set when a query or its reading throws.
const QString kDatabase = QStringLiteral("0144");

// Employers are the rows of the register in state "E" or "A"; a row in state
// "R" is the responsible party alone.
const QString kEmployerRows = QStringLiteral("EMP.IC_ESTADO_EMPRESA IN ('E', 'A')");

// Text values are trimmed of surrounding spaces.
QString Text(const TDataSet& rows, const char* column)
{
    return rows.FieldByName(QLatin1String(column)).AsString().trimmed();
}

// Numbers are read as 64-bit; type columns are narrowed to int where they are used.
qint64 Number(const TDataSet& rows, const char* column)
{
    return rows.FieldByName(QLatin1String(column)).AsInt64();
}

TDateTime DateOf(const TDataSet& rows, const char* column)
{
    return rows.FieldByName(QLatin1String(column)).AsDateOrNull();
}

// The dash is added even when the name is empty, leaving a trailing " - ".
QString EmployerLine(int type, qint64 inscription, const QString& name)
{
    return QStringLiteral("EMPRESA: ") + register_texts::Inscription(type, inscription) + QStringLiteral(" - ") + name;
}

TReportModel NewModel(TReportFrame frame, const QString& title)
{
    TReportModel model;
    model.frame = frame;
    model.title = title;
    model.version = VersionText(false);
    return model;
}

// The SQL column each order stands for.
QString OrderColumn(TRelTrabalhadores::TOrdem order)
{
    using O = TRelTrabalhadores::TOrdem;
    switch (order) {
    case O::Nome:
        return QStringLiteral("TRAB.NO_EMPREGADO");
    case O::Pis:
        return QStringLiteral("VINC.NU_PIS");
    case O::Admissao:
        return QStringLiteral("VINC.DT_ADMISSAO_VINCULO");
    case O::Categoria:
        return QStringLiteral("VINC.NU_CATEGORIA");
    case O::DataOpcao:
        return QStringLiteral("VINC.DT_OPCAO");
    case O::Movimentacao:
        return QStringLiteral("VINC.DT_MOVIMENTACAO_VINCULO");
    }
    // Reached only by a value outside the listed cases; such a value sorts by name.
    return QStringLiteral("TRAB.NO_EMPREGADO");
}

} // namespace

namespace register_texts {

QString Inscription(int type, qint64 inscription)
{
    // A zero inscription prints blank, so a row without a service taker leaves that cell empty.
    if (inscription == 0)
        return QString();
    const QString digits = QString::number(inscription);
    if (type == 1)
        return FormatCnpj(digits);
    return PadLeftZeros(digits, 12);
}

QString Date(TDateTime date)
{
    if (date.IsNull() || date.IsInvalid())
        return QString();
    // This test comes after the null and invalid ones, so only a valid zero date prints eight
    // zeros.
    if (date.Value() == 0)
        return QStringLiteral("00000000");
    return ReportDate(date);
}

QString Pis(qint64 pis)
{
    return pis > 0 ? FormatPis(QString::number(pis)) : QString();
}

QString WorkCard(const QString& number, const QString& series)
{
    // Blank when the number's digits amount to zero. Otherwise the number and series are each
    // trimmed and padded, then joined by a slash.
    if (ToInt64(DigitsOnly(number)) == 0)
        return QString();
    return PadLeftZeros(number.trimmed(), 7) + QLatin1Char('/') + PadLeftZeros(series.trimmed(), 5);
}

QString Telephone(qint64 areaCode, qint64 number)
{
    if (number <= 0)
        return QString();
    QString digits = QString::number(number);
    // Area code 61 and number 32345678 give "(61) 3234-5678". A number of four digits or fewer
    // gets no dash, and an area code of zero or less is left out.
    if (digits.size() > 4)
        digits.insert(digits.size() - 4, QLatin1Char('-'));
    return areaCode > 0 ? QStringLiteral("(") + QString::number(areaCode) + QStringLiteral(") ") + digits : digits;
}

QString Notice(int indicator)
{
    switch (indicator) {
    case 1:
        return QStringLiteral("1 - TRABALHADO");
    case 2:
        return QStringLiteral("2 - INDENIZADO");
    case 3:
        return QStringLiteral("3 - AUSÊNCIA/DISPENSA");
    default:
        break;
    }
    // Indicators 1 to 3 carry their labels. Any other positive value prints as the bare number;
    // zero or less prints blank.
    return indicator > 0 ? QString::number(indicator) : QString();
}

} // namespace register_texts

std::optional<TReportModel> TRelEmpresas::Build()
{
    // Cleared at the start, so a reused object keeps no code from an earlier run.
    messageCode_.clear();
    using namespace register_texts;
    TReportModel model = NewModel(TReportFrame::Landscape, QStringLiteral("RELAÇÃO DAS EMPRESAS CONSTANTES NA BASE"));
    model.subtitle << QStringLiteral("RELATÓRIO PARA CONFERÊNCIA");
    // The longest texts the payroll file carries (a street of 50 characters,
    // district, city and contact of 20, an e-mail of 60) go on over the lines
    // below their row: the widths in characters where they are cut.
    model.columns = {
        {QStringLiteral("ENDEREÇO"), 3.65, TCellAlign::Left},  {QStringLiteral("BAIRRO"), 1.45, TCellAlign::Left},
        {QStringLiteral("CIDADE"), 1.45, TCellAlign::Left},    {QStringLiteral("UF"), 0.3, TCellAlign::Center},
        {QStringLiteral("CEP"), 0.95, TCellAlign::Center},     {QStringLiteral("TELEFONE"), 1.3, TCellAlign::Left},
        {QStringLiteral("CNAE"), 0.65, TCellAlign::Center},    {QStringLiteral("FPAS"), 0.5, TCellAlign::Center},
        {QStringLiteral("SIMPLES"), 0.75, TCellAlign::Center}, {QStringLiteral("CONTATO"), 2.15, TCellAlign::Left},
        {QStringLiteral("E-MAIL"), 2.8, TCellAlign::Left}};
    // Eleven entries, one per column in the same order; the street, district, city and e-mail
    // columns carry the non-zero ones.
    const std::vector<int> kWidths{32, 13, 13, 0, 0, 0, 0, 0, 0, 0, 26};
    try {
        // Reads only rows in state E or A, sorted by name and then by key, so equal names keep a
        // fixed order.
        const TDataSetPtr rows = global::Db().Select(
            QStringLiteral("SELECT EMP.NU_TIPO_INSO_EMPRA, EMP.NU_INSCRICAO, TRIM(EMP.NO_RAZAO_SOCIAL) AS "
                           "NO_RAZAO_SOCIAL, EMP.DE_LOGRADOURO, EMP.NO_BAIRRO, EMP.NO_LOCALIDADE, EMP.SG_UF, "
                           "EMP.NU_CEP, EMP.NU_DDD, EMP.NU_TELEFONE, EMP.NU_IBGE, EMP.NU_INSS, EMP.NU_SIMPLES, "
                           "EMP.NO_CONTATO, EMP.CO_ENDERECO_VIRTUAL_CONTATO FROM QDVTBG02_EMPRESA EMP WHERE ") +
            kEmployerRows + QStringLiteral(" ORDER BY EMP.NO_RAZAO_SOCIAL, EMP.NU_TIPO_INSO_EMPRA, EMP.NU_INSCRICAO"));
        for (rows->First(); !rows->Eof(); rows->Next()) {
            const TDataSet& r = *rows;
            TReportGroup group;
            group.header << EmployerLine(static_cast<int>(Number(r, "NU_TIPO_INSO_EMPRA")), Number(r, "NU_INSCRICAO"),
                                         Text(r, "NO_RAZAO_SOCIAL"));
            // The activity code, FPAS and Simples values print only when positive; the first two
            // are zero-padded to 7 and 3 digits.
            const qint64 activity = Number(r, "NU_IBGE");
            const qint64 fpas = Number(r, "NU_INSS");
            const qint64 simples = Number(r, "NU_SIMPLES");
            // The row goes through AddWrappedRow with kWidths, the cut widths the columns comment
            // describes.
            AddWrappedRow(group,
                          {Text(r, "DE_LOGRADOURO"), Text(r, "NO_BAIRRO"), Text(r, "NO_LOCALIDADE"), Text(r, "SG_UF"),
                           ReportPostalCode(QString::number(Number(r, "NU_CEP"))),
                           Telephone(Number(r, "NU_DDD"), Number(r, "NU_TELEFONE")),
                           activity > 0 ? PadLeftZeros(QString::number(activity), 7) : QString(),
                           fpas > 0 ? PadLeftZeros(QString::number(fpas), 3) : QString(),
                           simples > 0 ? QString::number(simples) : QString(), Text(r, "NO_CONTATO"),
                           Text(r, "CO_ENDERECO_VIRTUAL_CONTATO")},
                          kWidths);
            // Each register row makes its own group, holding its heading and one wrapped row.
            model.groups.push_back(std::move(group));
        }
    } catch (const std::exception&) {
        messageCode_ = kDatabase;
        return std::nullopt;
    }
    // An empty register gives no model, and the message code stays empty because the catch did not
    // run.
    if (model.groups.empty())
        return std::nullopt;
    return model;
}

std::vector<TRelTrabalhadores::TOrdem> TRelTrabalhadores::Orders()
{
    // Lists every order in the sequence OrderOfWord searches.
    return {TOrdem::Nome, TOrdem::Pis, TOrdem::Admissao, TOrdem::Categoria, TOrdem::DataOpcao, TOrdem::Movimentacao};
}

QString TRelTrabalhadores::OrderCaption(TOrdem order)
{
    switch (order) {
    case TOrdem::Nome:
        return QStringLiteral("Nome");
    case TOrdem::Pis:
        return QStringLiteral("PIS/PASEP");
    case TOrdem::Admissao:
        return QStringLiteral("Admissão");
    case TOrdem::Categoria:
        return QStringLiteral("Categoria");
    case TOrdem::DataOpcao:
        return QStringLiteral("Data Opção");
    case TOrdem::Movimentacao:
        return QStringLiteral("Data Movimentação");
    }
    return QString();
}

// OrderOfWord reads these words back, so each must stay distinct and match the words it is given.
QString TRelTrabalhadores::WordOfOrder(TOrdem order)
{
    switch (order) {
    case TOrdem::Nome:
        return QStringLiteral("name");
    case TOrdem::Pis:
        return QStringLiteral("pis");
    case TOrdem::Admissao:
        return QStringLiteral("admission");
    case TOrdem::Categoria:
        return QStringLiteral("category");
    case TOrdem::DataOpcao:
        return QStringLiteral("option");
    case TOrdem::Movimentacao:
        return QStringLiteral("movement");
    }
    return QString();
}

// Exact, case-sensitive match against each order's word; an unknown word gives no order.
std::optional<TRelTrabalhadores::TOrdem> TRelTrabalhadores::OrderOfWord(const QString& word)
{
    for (const TOrdem order : Orders())
        if (WordOfOrder(order) == word)
            return order;
    return std::nullopt;
}

std::optional<TReportModel> TRelTrabalhadores::Build(const TSelection& selection)
{
    // Cleared at the start, as in the other Build methods.
    messageCode_.clear();
    using namespace register_texts;
    TReportModel model =
        NewModel(TReportFrame::Landscape, QStringLiteral("RELAÇÃO DOS TRABALHADORES CONSTANTES NA BASE"));
    model.columns = {{QStringLiteral("PIS/PASEP"), 1.35, TCellAlign::Left},
                     // Names of up to 70 characters go on over a second line.
                     {QStringLiteral("NOME TRABALHADOR"), 3.9, TCellAlign::Left},
                     {QStringLiteral("CART  TRAB"), 1.4, TCellAlign::Left},
                     {QStringLiteral("ADMISSÃO"), 1.05, TCellAlign::Center},
                     {QStringLiteral("CATEGORIA"), 0.9, TCellAlign::Center},
                     {QStringLiteral("DATA OPÇÃO"), 1.05, TCellAlign::Center},
                     {QStringLiteral("DATA NASC"), 1.05, TCellAlign::Center},
                     {QStringLiteral("MOVIMENTAÇÃO"), 1.6, TCellAlign::Left},
                     {QStringLiteral("TOMADOR"), 1.95, TCellAlign::Left},
                     {QStringLiteral("AVISO PRÉVIO"), 2.3, TCellAlign::Left}};
    // The name's width in characters, where a longer one goes on.
    const std::vector<int> widths{0, 36};

    // The employers' order first, then the user's columns; the name, PIS,
    // admission and category after them keep every run in the same order.
    QStringList order{QStringLiteral("EMP.NO_RAZAO_SOCIAL"), QStringLiteral("EMP.NU_TIPO_INSO_EMPRA"),
                      QStringLiteral("EMP.NU_INSCRICAO")};
    // Ties are appended after the user's keys, and a column already present is skipped. Choosing
    // admission then name sorts by employer name, type, inscription, admission date, worker name,
    // PIS and category.
    std::vector<TOrdem> keys = selection.order;
    for (const TOrdem tie : {TOrdem::Nome, TOrdem::Pis, TOrdem::Admissao, TOrdem::Categoria})
        keys.push_back(tie);
    for (const TOrdem key : keys)
        if (!order.contains(OrderColumn(key)))
            order << OrderColumn(key);
    // The chosen employers are kept while reading rather than listed in the
    // statement: an accountant's selection may hold more employers than one
    // statement takes.
    const std::set<TChaveEmpresa> chosen(selection.employers.begin(), selection.employers.end());
    try {
        const TDataSetPtr rows = global::Db().Select(
            QStringLiteral(
                "SELECT EMP.NU_TIPO_INSO_EMPRA, EMP.NU_INSCRICAO, TRIM(EMP.NO_RAZAO_SOCIAL) AS NO_RAZAO_SOCIAL, "
                "VINC.NU_PIS, TRAB.NO_EMPREGADO, TRAB.NU_CTPS, TRAB.NU_SERIE_CTPS, CAT.IC_CTPS, TRAB.DT_NASCIMENTO, "
                "VINC.DT_ADMISSAO_VINCULO, VINC.NU_CATEGORIA, VINC.DT_OPCAO, VINC.DT_MOVIMENTACAO_VINCULO, "
                "VINC.CO_MOVIMENTACAO, VINC.NU_TIPO_INSO_TMDR, VINC.NU_INSCRICAO_TMDR, VINC.IC_AVISO_PREVIO "
                "FROM QDVTBG04_VINCULO_EMPREGATICIO VINC "
                "JOIN QDVTBG02_EMPRESA EMP ON EMP.NU_TIPO_INSO_EMPRA = VINC.NU_TIPO_INSO_EMPRA AND "
                "EMP.NU_INSCRICAO = VINC.NU_INSCRICAO "
                "LEFT JOIN QDVTBG03_EMPREGADO TRAB ON TRAB.NU_PIS = VINC.NU_PIS "
                "LEFT JOIN QDVTBT04_CATEGORIA_EMPREGADO CAT ON CAT.NU_CATEGORIA = VINC.NU_CATEGORIA WHERE ") +
            kEmployerRows + QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", ")));
        // Starts as {-1, -1} so that the first kept row opens a group.
        TChaveEmpresa current{-1, -1};
        for (rows->First(); !rows->Eof(); rows->Next()) {
            const TDataSet& r = *rows;
            const TChaveEmpresa employer{static_cast<int>(Number(r, "NU_TIPO_INSO_EMPRA")), Number(r, "NU_INSCRICAO")};
            // An empty choice keeps every employer. Otherwise rows of other employers are skipped
            // before the group check, so they open no heading.
            if (!chosen.empty() && chosen.count(employer) == 0)
                continue;
            // The statement sorts by the employer columns first, so each employer's rows arrive
            // together and open one group.
            if (employer != current) {
                TReportGroup group;
                group.header << EmployerLine(employer.first, employer.second, Text(r, "NO_RAZAO_SOCIAL"));
                model.groups.push_back(std::move(group));
                current = employer;
            }
            // A category without a work card prints none, as the worker's
            // form shows it.
            const bool workCard = Text(r, "IC_CTPS") != QStringLiteral("N");
            const QString movementDate = Date(DateOf(r, "DT_MOVIMENTACAO_VINCULO"));
            const QString movementCode = Text(r, "CO_MOVIMENTACAO");
            const qint64 category = Number(r, "NU_CATEGORIA");
            // The movement cell joins date and code with a dash and is blank only when both are
            // empty. The service taker's inscription goes through Inscription, which is blank for
            // zero.
            AddWrappedRow(
                model.groups.back(),
                {Pis(Number(r, "NU_PIS")), Text(r, "NO_EMPREGADO"),
                 workCard ? WorkCard(Text(r, "NU_CTPS"), Text(r, "NU_SERIE_CTPS")) : QString(),
                 Date(DateOf(r, "DT_ADMISSAO_VINCULO")),
                 category > 0 ? PadLeftZeros(QString::number(category), 2) : QString(), Date(DateOf(r, "DT_OPCAO")),
                 Date(DateOf(r, "DT_NASCIMENTO")),
                 movementDate.isEmpty() && movementCode.isEmpty() ? QString()
                                                                  : movementDate + QStringLiteral(" - ") + movementCode,
                 Inscription(static_cast<int>(Number(r, "NU_TIPO_INSO_TMDR")), Number(r, "NU_INSCRICAO_TMDR")),
                 Notice(static_cast<int>(Number(r, "IC_AVISO_PREVIO")))},
                widths);
        }
    } catch (const std::exception&) {
        messageCode_ = kDatabase;
        return std::nullopt;
    }
    if (model.groups.empty())
        return std::nullopt;
    return model;
}

std::optional<TReportModel> TRelAlteracaoCadastral::Build()
{
    messageCode_.clear();
    using namespace register_texts;
    TReportModel model =
        NewModel(TReportFrame::Landscape, QStringLiteral("RELATÓRIO DE ALTERAÇÕES CADASTRAIS DO TRABALHADOR"));
    // The register's names take up to 70 characters, the bank's up to 40.
    model.columns = {{QStringLiteral("PIS/PASEP"), 1.3, TCellAlign::Left},
                     {QStringLiteral("EMPREGADO"), 4.2, TCellAlign::Left},
                     {QStringLiteral("CÓDIGO DO EMPREGADO NA MOLVI"), 2.1, TCellAlign::Center},
                     {QStringLiteral("CONTEÚDO ALTERADO"), 2.6, TCellAlign::Left},
                     {QStringLiteral("NOVO CONTEÚDO DO CAMPO"), 4.2, TCellAlign::Left}};
    // This query reads every change row, without the employer-state filter the other reports use.
    // It joins the register with left joins, so a change whose employer or worker is missing still
    // prints.
    try {
        // The change keeps the name the bank reported; the new content is the
        // register's name as it stands now.
        const TDataSetPtr rows = global::Db().Select(QStringLiteral(
            "SELECT ALTCAD.NU_TIPO_INSO_EMPRA, ALTCAD.NU_INSCRICAO, TRIM(EMP.NO_RAZAO_SOCIAL) AS NO_RAZAO_SOCIAL, "
            "ALTCAD.NU_EMPRESA_MOLVI_ALT_CADASTRAL, ALTCAD.NU_PIS, TRAB.NO_EMPREGADO, "
            "ALTCAD.NU_EMPREGADO_MOLVI_ALT_CDSTL, ALTCAD.DE_CONTEUDO_ANTERIOR "
            "FROM QDVTBG05_ALTERACAO_CADASTRAL ALTCAD "
            "LEFT JOIN QDVTBG02_EMPRESA EMP ON EMP.NU_TIPO_INSO_EMPRA = ALTCAD.NU_TIPO_INSO_EMPRA AND "
            "EMP.NU_INSCRICAO = ALTCAD.NU_INSCRICAO "
            "LEFT JOIN QDVTBG03_EMPREGADO TRAB ON TRAB.NU_PIS = ALTCAD.NU_PIS "
            "ORDER BY EMP.NO_RAZAO_SOCIAL, ALTCAD.NU_TIPO_INSO_EMPRA, ALTCAD.NU_INSCRICAO, "
            "ALTCAD.NU_EMPRESA_MOLVI_ALT_CADASTRAL, TRAB.NO_EMPREGADO, ALTCAD.NU_PIS, ALTCAD.DT_ADMISSAO_VINCULO, "
            "ALTCAD.NU_CATEGORIA, ALTCAD.NU_EMPREGADO_MOLVI_ALT_CDSTL"));
        // Groups follow the employer type, inscription and bank employer code together, so one
        // employer with two bank codes gets two headings.
        std::tuple<int, qint64, qint64> current{-1, -1, -1};
        for (rows->First(); !rows->Eof(); rows->Next()) {
            const TDataSet& r = *rows;
            const int type = static_cast<int>(Number(r, "NU_TIPO_INSO_EMPRA"));
            const qint64 inscription = Number(r, "NU_INSCRICAO");
            const qint64 bankEmployer = Number(r, "NU_EMPRESA_MOLVI_ALT_CADASTRAL");
            const std::tuple<int, qint64, qint64> key{type, inscription, bankEmployer};
            if (key != current) {
                TReportGroup group;
                // The second heading line shows the bank's employer code; the value after the
                // label is blank when the code is not positive.
                group.header << EmployerLine(type, inscription, Text(r, "NO_RAZAO_SOCIAL"))
                             << QStringLiteral("CÓDIGO DA EMPRESA NA MOLVI: ") +
                                    (bankEmployer > 0 ? QString::number(bankEmployer) : QString());
                model.groups.push_back(std::move(group));
                current = key;
            }
            const QString name = Text(r, "NO_EMPREGADO");
            const qint64 bankWorker = Number(r, "NU_EMPREGADO_MOLVI_ALT_CDSTL");
            // The worker code prints zero-padded to 11 digits when positive. The name fills both
            // the employee cell and the new-content cell.
            model.groups.back().rows.push_back(
                {Pis(Number(r, "NU_PIS")), name,
                 bankWorker > 0 ? PadLeftZeros(QString::number(bankWorker), 11) : QString(),
                 Text(r, "DE_CONTEUDO_ANTERIOR"), name});
        }
    } catch (const std::exception&) {
        messageCode_ = kDatabase;
        return std::nullopt;
    }
    // A query with no change rows gives no model and an empty code.
    if (model.groups.empty())
        return std::nullopt;
    return model;
}

// Lists the employer-state rows that have at least one employment link, for choosing employers.
// Each entry carries its key, the printed inscription and the trimmed name.
std::vector<TEmpresaListada> EmployersWithWorkers(QString& messageCode)
{
    messageCode.clear();
    std::vector<TEmpresaListada> list;
    try {
        const TDataSetPtr rows = global::Db().Select(
            QStringLiteral("SELECT EMP.NU_TIPO_INSO_EMPRA, EMP.NU_INSCRICAO, TRIM(EMP.NO_RAZAO_SOCIAL) AS "
                           "NO_RAZAO_SOCIAL FROM QDVTBG02_EMPRESA EMP WHERE ") +
            kEmployerRows +
            QStringLiteral(" AND EXISTS (SELECT 1 FROM QDVTBG04_VINCULO_EMPREGATICIO VINC WHERE "
                           "VINC.NU_TIPO_INSO_EMPRA = EMP.NU_TIPO_INSO_EMPRA AND VINC.NU_INSCRICAO = "
                           "EMP.NU_INSCRICAO) ORDER BY EMP.NO_RAZAO_SOCIAL, EMP.NU_TIPO_INSO_EMPRA, "
                           "EMP.NU_INSCRICAO"));
        for (rows->First(); !rows->Eof(); rows->Next()) {
            const TDataSet& r = *rows;
            TEmpresaListada e;
            e.key = {static_cast<int>(Number(r, "NU_TIPO_INSO_EMPRA")), Number(r, "NU_INSCRICAO")};
            e.inscription = register_texts::Inscription(e.key.first, e.key.second);
            e.name = Text(r, "NO_RAZAO_SOCIAL");
            list.push_back(std::move(e));
        }
    } catch (const std::exception&) {
        messageCode = kDatabase;
        // On failure the code is set and any entries already read are dropped, so the caller gets
        // an empty list. An empty register also gives an empty list, but with no code.
        list.clear();
    }
    return list;
}
