#pragma once

#include "db/TDataSet.h"
#include "shell/unNegocio.h"

#include <QStringList>
#include <memory>
#include <optional>

class TEmpresa;
class TRescisao;
class TTrabalhador;
class TVinculo;

// The collection guides of the termination files: one employer guide per
// employer of a file (QDVTBG08_GUIA_TOTALIZADORA), keyed by CO_BARRAS, and
// inside it one line per terminated worker (QDVTBG09_GUIA_INDIVIDUAL). A guide
// this program writes is keyed by its 48-digit typed line; KeyOf gives that
// key for the 44-digit barcode as well.
//
// Amounts are read to four decimal places (the precision the guides are
// handled with) and written with two. Every operation answers false on a
// database error, with "0144".

// The employer guide: the guide's employer data as printed, where and when
// the bank was paid, and the guide's total.
class TGuiaEmpresa : public TNegocio {
public:
    TGuiaEmpresa();
    ~TGuiaEmpresa() override;
    void Initialize() override;
    void Clear() override;
    void LoadFromRecord() override;

    QString barcode;         // CO_BARRAS, the guide's key
    QString fileIdentifier;  // NU_IDENTIFICADOR_ARQUIVO of the file the guide came with
    QString bank;            // NU_BANCO, where the guide was paid
    QString branch;          // NU_AGENCIA
    TDateTime collectionDate = TDateTime::Null();  // DT_RECOLHIMENTO
    TDateTime settlementDate = TDateTime::Null();  // DT_QUITACAO
    TDateTime processingDate = TDateTime::Null();  // DT_PROCESSAMENTO
    double total = 0;                              // VR_TOTAL_RECOLHIDO

    // The guide's employer: inscription, name, address (Address()), area
    // code and telephone, FPAS, SIMPLES and CNAE (activity). Owned by the
    // guide and never read from the register.
    TEmpresa& Employer();

    // The key of a guide given its typed line (48 digits, any separators) or
    // its barcode (44 digits): the typed line. Other text is returned trimmed.
    static QString KeyOf(const QString& typedLineOrBarcode);

    // Queries: true when rows were found, the first one loaded.
    bool LoadByBarcode();
    bool LoadByBarcodes(const QStringList& barcodes, const QString& orderColumn = QString());
    bool LoadByFile();
    // The lines of a generated file (DE_LINHA_ARQUIVO) in line order; none
    // when the identifier is empty or on a database error.
    TDataSetPtr OccurrenceLines(const QString& identifier);

    // Inserts the guide, or overwrites every column of the guide with this
    // barcode; the bank and branch are cleared either way (a guide written
    // again has not been paid). False without a barcode.
    bool SaveGuide();
    // The bank's payment data (bank, branch, collection, settlement and
    // processing dates) on the guide with this barcode, or a new guide with
    // every column but the total. False without a barcode.
    bool SavePayment();
    // Re-keys the guide (and its worker lines) from the old barcode to the
    // new one and sets its total. False when no guide has the old barcode.
    bool ChangeBarcode(const QString& oldBarcode, const QString& newBarcode, double newTotal);
    // Deletes the guide with its worker lines, or every guide of a file with
    // theirs.
    bool DeleteByBarcode();
    bool DeleteByFile(const QString& identifier);

private:
    static QStringList Columns(bool withTotal);
    QStringList Values(bool withTotal, bool withPayment);
    bool Exists(const QString& key);
    std::unique_ptr<TEmpresa> employer_;
};

// A worker's line of a guide: the worker, the bond and the termination data
// (with the four parts' twenty amounts) as they were when the guide was
// made. Key: barcode, PIS, admission date and category.
class TGuiaTrabalhador : public TNegocio {
public:
    TGuiaTrabalhador();
    ~TGuiaTrabalhador() override;
    void Initialize() override;
    void Clear() override;
    void LoadFromRecord() override;

    QString barcode;  // CO_BARRAS of the guide

    // The objects that carry the line's values, owned by the line and never
    // read from the register: the worker's name, birth date and work card;
    // the bond's key (with the guide's employer when loaded with it), option
    // and movement dates, movement code, notice indicator and service taker;
    // the termination data's dissídio date, three remunerations and twenty
    // result amounts, and in its balance the base the guide's fine was
    // computed on (VR_MULTA_RESCISORIA).
    TTrabalhador& Worker();
    TVinculo& Bond();
    TRescisao& Termination();
    // Takes the values of a bond (its worker and termination data with the
    // calculated parts) and the fine base the guide was computed on.
    void CarryBond(TVinculo& bond, double fineBase);

    // The key text of a line as LoadGuideLines compares it: the PIS, the
    // admission date ("yyyy-mm-dd") and the category, one after the other.
    static QString LineKey(qint64 pis, TDateTime admission, int category);

    // The lines of the bond (Bond()'s key, employer included) in guides the
    // bank has settled and processed.
    bool LoadProcessedByBond();
    // The lines of the guide with this barcode; with keys, only those whose
    // LineKey is among them; ordered by the column when one is given.
    bool LoadGuideLines(const std::optional<QStringList>& keys = std::nullopt,
                        const QString& orderColumn = QString());
    // Overwrites the line with this barcode, PIS, admission date and
    // category, or inserts it. False without a barcode or a PIS.
    bool SaveGuideLine();
    // The same for a line of a guide being made, which cannot exist yet.
    bool AddGuideLine();

private:
    bool StoreGuideLine(bool isNew);
    qint64 LinePis();
    std::unique_ptr<TTrabalhador> worker_;
    std::unique_ptr<TVinculo> bond_;
    std::unique_ptr<TRescisao> termination_;
};
