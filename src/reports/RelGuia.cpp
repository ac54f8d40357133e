/*
 * Builds the printed texts of employer collection guides. Load turns the selected typed lines into
 * unique guide keys in selection order and indexes the caller's list by the same key. It then
 * reads the stored guides by barcode and passes each record, with its list entry, to Printed, so
 * the worker count and total come from the list while the name, address and tax data come from the
 * guide's employer. GuidesOfFile builds such a list from the stored totalizing guides of one file.
 * Each entry point clears messageCode_ first and sets "0144" when a database call throws.
 */
#include "reports/RelGuia.h"

#include "calc/unGuia.h"
#include "db/unTDBUtils.h"
#include "register/unEmpresa.h"
#include "shell/Barcode.h"
#include "shell/Conversions.h"
#include "shell/Dates.h"
#include "shell/SqlLiterals.h"
#include "shell/unGlobal.h"

#include <map>

namespace {

// The message code both methods set when the version read or a query throws.
const QString kDatabase = QStringLiteral("0144");

// Works on the guide's current record; listed is null when the caller's list has no entry with
// this guide's key, and then the count prints "0" and the total prints the amount of 0.0.
TGuiaImpressa Printed(TGuiaEmpresa& guide, const TGuiaListada* listed)
{
    TGuiaImpressa p;
    p.typedLine = TGuiaEmpresa::KeyOf(guide.barcode);
    // The groups are cut from typedLine at positions 0, 12, 24 and 36, and only when the key holds
    // exactly 48 digits; a 44-digit barcode key leaves typedLineGroups empty.
    if (DigitsOnly(p.typedLine).size() == 48)
        for (int i = 0; i < 4; ++i)
            p.typedLineGroups << p.typedLine.mid(i * 12, 12);
    p.barcode = GuideBarcodeDigits(guide.barcode);

    TEmpresa& e = guide.Employer();
    TEndereco& a = e.Address();
    p.name = {QStringLiteral("01 - Razão social/Nome"), e.name.trimmed()};
    p.inscription = {QStringLiteral("02 - CNPJ/CEI"), ReportInscription(e.inscriptionType, e.inscription)};
    p.street = {QStringLiteral("03 - Endereço (logradouro, nº, andar, apartamento)"), a.street.trimmed()};
    const QString areaCode = e.areaCode.trimmed();
    const QString phone = e.phone.trimmed();
    // Blank only when both parts are empty; otherwise they are joined with "-" even when one is
    // missing, so area code "61" without a number prints "61-".
    p.contact = {QStringLiteral("04 - Contato/DDD/telefone"),
                 areaCode.isEmpty() && phone.isEmpty() ? QString() : areaCode + QLatin1Char('-') + phone};
    p.postalCode = {QStringLiteral("05 - CEP"), ReportPostalCode(a.postalCode)};
    p.district = {QStringLiteral("06 - Bairro/distrito"), a.district.trimmed()};
    p.city = {QStringLiteral("07 - Município"), a.city.trimmed()};
    p.state = {QStringLiteral("08 - UF"), a.state.trimmed()};
    p.fpas = {QStringLiteral("09 - FPAS"), e.fpas.trimmed()};
    p.simples = {QStringLiteral("10 - Simples"), QString::number(e.simples)};
    // The free field of the barcode identifies the guide.
    p.identifier = {QStringLiteral("11- Identificador"), p.barcode.mid(27, 17).trimmed()};
    p.workers = QString::number(listed ? listed->workers : 0);
    p.total = {QStringLiteral("12- Total a Recolher"), ReportAmount(listed ? listed->total : 0.0)};
    p.validity = {QStringLiteral("13- Data de Validade ="), ReportDate(guide.collectionDate)};
    return p;
}

} // namespace

const QString TRelGuia::kTitle = QStringLiteral("ZOLT - Guia de Recolhimento Rescisório do KAVO");
const QString TRelGuia::kNotice = QStringLiteral("Atenção: não receber após Validade");
const QString TRelGuia::kBarcode = QStringLiteral("Código de Barras");
const QString TRelGuia::kStamp = QStringLiteral("Autenticação mecânica");

QString TRelGuia::CopyName(int copy)
{
    // Any copy number other than 0 gets the bank copy's name.
    return copy == 0 ? QStringLiteral("Via Empresa") : QStringLiteral("Via Banco");
}

QString TRelGuia::WorkersLabel(int copy)
{
    return copy == 0 ? QStringLiteral("11-Qtd Trabalhador") : QStringLiteral("14 - Qtde Trabalhadores");
}

bool TRelGuia::Load(const QStringList& selection, const std::vector<TGuiaListada>& list)
{
    guides_.clear();
    messageCode_.clear();
    QStringList keys;
    for (const QString& s : selection) {
        const QString key = TGuiaEmpresa::KeyOf(s);
        // Lines whose key comes out empty are dropped, and a repeated key keeps only its first
        // position.
        if (!key.isEmpty() && !keys.contains(key))
            keys << key;
    }
    std::map<QString, const TGuiaListada*> listed;
    for (const TGuiaListada& l : list)
        listed.emplace(TGuiaEmpresa::KeyOf(l.typedLine), &l);

    try {
        // The version is read before anything else, so even an empty selection fails when it
        // throws.
        version_ = VersionText(false).trimmed();
    } catch (const std::exception&) {
        messageCode_ = kDatabase;
        return false;
    }
    if (keys.isEmpty())
        return true;
    TGuiaEmpresa guide;
    // A load that fails without a message code counts as success with no guides.
    if (!guide.LoadByBarcodes(keys)) {
        messageCode_ = guide.MessageCode();
        return messageCode_.isEmpty();
    }
    std::map<QString, TGuiaImpressa> found;
    for (guide.First(); !guide.Eof(); guide.Next()) {
        const QString key = TGuiaEmpresa::KeyOf(guide.barcode);
        const auto l = listed.find(key);
        // A barcode that comes back twice keeps its first record.
        found.emplace(key, Printed(guide, l == listed.end() ? nullptr : l->second));
    }
    // Walking keys rather than found restores the selection order and skips keys with no stored
    // guide.
    for (const QString& key : keys) {
        const auto f = found.find(key);
        if (f != found.end())
            guides_.push_back(f->second);
    }
    return true;
}

std::vector<TGuiaListada> TRelGuia::GuidesOfFile(const QString& fileIdentifier,
                                                 const std::optional<std::pair<int, qint64>>& employer)
{
    messageCode_.clear();
    std::vector<TGuiaListada> list;
    QString sql =
        QStringLiteral("SELECT TOT.CO_BARRAS, TOT.VR_TOTAL_RECOLHIDO, (SELECT COUNT(*) FROM QDVTBG09_GUIA_INDIVIDUAL "
                       "IND WHERE IND.CO_BARRAS = TOT.CO_BARRAS) AS QTD_TRABALHADORES FROM "
                       "QDVTBG08_GUIA_TOTALIZADORA TOT WHERE TOT.NU_IDENTIFICADOR_ARQUIVO = ") +
        SqlText(fileIdentifier.trimmed());
    // Both type and inscription must match, so the same number under another type is excluded.
    if (employer)
        sql += QStringLiteral(" AND TOT.NU_TIPO_INSCRICAO_GUIA = ") + QString::number(employer->first) +
               QStringLiteral(" AND TOT.NU_INSCRICAO_GUIA = ") + QString::number(employer->second);
    sql += QStringLiteral(" ORDER BY TOT.NU_INSCRICAO_GUIA, TOT.CO_BARRAS");
    try {
        auto rows = global::Db().Select(sql);
        for (rows->First(); !rows->Eof(); rows->Next()) {
            TGuiaListada l;
            l.typedLine = rows->FieldByName(QStringLiteral("CO_BARRAS")).AsString().trimmed();
            // Stored with two decimals: the cents are exact.
            l.total =
                static_cast<double>(AmountCents(rows->FieldByName(QStringLiteral("VR_TOTAL_RECOLHIDO")).AsFloat())) /
                100.0;
            l.workers = rows->FieldByName(QStringLiteral("QTD_TRABALHADORES")).AsInteger();
            list.push_back(l);
        }
    } catch (const std::exception&) {
        messageCode_ = kDatabase;
        // A failure part way through discards the rows already read.
        list.clear();
    }
    return list;
}

QString GuideBarcodeDigits(const QString& key)
{
    // Separators are ignored because only the digits are counted; a 47-digit key, for example,
    // yields an empty result and so no symbol.
    const QString digits = DigitsOnly(key);
    if (digits.size() == 48)
        return BarcodeOfTypedLine(digits);
    if (digits.size() == 44)
        return digits;
    return QString();
}

QString GeneratedText(const QDateTime& moment)
{
    // Day/month/year with the 24-hour clock and seconds.
    return QStringLiteral("Gerada em ") + moment.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
}

QString VersionLine(const QString& version)
{
    return QStringLiteral("Versão do Aplicativo: ") + version;
}
