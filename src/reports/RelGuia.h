#pragma once

#include "reports/ReportTexts.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

// The employer's collection guide: one guide per page, printed twice on it
// ("Via Empresa" for the employer, "Via Banco" for the bank), each copy with
// the numbered fields, the typed line and the barcode symbol.

// A guide as the caller lists it (the guide consultation's grid): the typed
// line with the total to collect and the number of workers. The printed
// total and count come from this list, not from the guide record.
struct TGuiaListada {
    QString typedLine;
    double total = 0;
    int workers = 0;
};

// Every text of one printed guide; both copies print the same.
struct TGuiaImpressa {
    QString typedLine;           // the guide's key, 48 digits
    QStringList typedLineGroups; // the typed line in four groups of 12 digits
    QString barcode;             // the 44 digits of the symbol; empty: no symbol
    TCampo name;
    TCampo inscription;
    TCampo street;
    TCampo contact;
    TCampo postalCode;
    TCampo district;
    TCampo city;
    TCampo state;
    TCampo fpas;
    TCampo simples;
    TCampo identifier;
    QString workers; // its label differs between the copies (WorkersLabel)
    TCampo total;
    TCampo validity;
};

class TRelGuia {
public:
    static const QString kTitle;   // "ZOLT - Guia de Recolhimento Rescisório do KAVO"
    static const QString kNotice;  // "Atenção: não receber após Validade"
    static const QString kBarcode; // "Código de Barras"
    static const QString kStamp;   // "Autenticação mecânica"
    // "Via Empresa" for the first copy (0), "Via Banco" for the second.
    static QString CopyName(int copy);
    // The worker count's label on each copy.
    static QString WorkersLabel(int copy);

    // The stored guides of the selected typed lines (any separators), one
    // per typed line, in the order of the selection. A typed line with no
    // stored guide is left out. False with "0144" on a database error.
    bool Load(const QStringList& selection, const std::vector<TGuiaListada>& list);
    // The guides of one generated file, optionally of one employer (type and
    // inscription), as a list with their stored totals and worker counts,
    // in inscription order. Empty on a database error, with "0144".
    std::vector<TGuiaListada> GuidesOfFile(const QString& fileIdentifier,
                                           const std::optional<std::pair<int, qint64>>& employer = std::nullopt);

    const std::vector<TGuiaImpressa>& Guides() const { return guides_; }
    QString Version() const { return version_; }
    const QString& MessageCode() const { return messageCode_; }

private:
    std::vector<TGuiaImpressa> guides_;
    QString version_;
    QString messageCode_;
};

// The 44 barcode digits of a guide key: the typed line without its four
// block digits, or the barcode itself; empty for anything else.
QString GuideBarcodeDigits(const QString& key);
// "Gerada em " and the moment of printing.
QString GeneratedText(const QDateTime& moment);
// "Versão do Aplicativo: " and the version text.
QString VersionLine(const QString& version);
