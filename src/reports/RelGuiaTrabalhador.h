#pragma once

#include "reports/ReportTexts.h"

#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

class TGuiaEmpresa;
class TGuiaTrabalhador;

// The worker's statement of a collection guide, one page per worker: the
// employer and worker data of the guide line, the amounts of the four parts
// and, once the bank has settled the guide, where and when it was paid.

struct TDemonstrativoTrabalhador {
    QString title;     // "Comprovante ..." for a settled guide, "Demonstrativo ..." otherwise
    bool paid = false; // the payment block is printed
    qint64 pis = 0;
    TCampo identifier;

    // "Dados do Empregador"
    TCampo name;
    TCampo inscription;
    TCampo street;
    TCampo postalCode;
    TCampo district;
    TCampo city;
    TCampo state;
    TCampo fpas;
    TCampo simples;
    TCampo cnae;
    TCampo serviceTaker;

    // "Dados do Trabalhador"
    TCampo workerName;
    TCampo admission;
    TCampo option;
    TCampo pisPasep;
    TCampo ctps;
    TCampo birth;
    TCampo category;
    TCampo movement;
    TCampo notice;
    TCampo dissidio;

    // "Informações Financeiras": the bases (remunerations, notice and the
    // termination balance), deposits, JAM, charges (fine plus fine on the
    // contribution) and social contributions; one column per part: month
    // before termination, termination month, indemnified notice, termination
    // fine.
    static constexpr int kRows = 5;
    QStringList rowCaptions;
    std::array<std::array<TCampo, 4>, kRows> table;

    TCampo workerValue;   // "Valor Trabalhador": deposits and JAM
    QString workerNote;   // "Cabe ao trabalhador os valores de Depósito e JAM"
    TCampo employerValue; // "Valor Devido pela Empresa": all twenty amounts

    // "Informações de Pagamento da Guia"
    TCampo bankBranch;
    TCampo settlement;
};

class TRelGuiaTrabalhador {
public:
    static const QString kComprovante;
    static const QString kDemonstrativo;
    static const QString kEmployerData; // "Dados do Empregador"
    static const QString kWorkerData;   // "Dados do Trabalhador"
    static const QString kFinancial;    // "Informações Financeiras"
    static const QString kPayment;      // "Informações de Pagamento da Guia"

    // The statements of the lines of the guide with this typed line (or
    // barcode): all of them, or those whose line key is listed, in PIS
    // order. False when there is no such guide, and with "0144" on a
    // database error.
    bool Load(const QString& typedLine, const std::optional<QStringList>& lineKeys = std::nullopt);
    // The statement of one loaded guide line of a loaded employer guide.
    void Add(TGuiaEmpresa& guide, TGuiaTrabalhador& line);
    // Keeps only the statements of one worker.
    void KeepPis(qint64 pis);

    const std::vector<TDemonstrativoTrabalhador>& Statements() const { return statements_; }
    QString Version() const { return version_; }
    void SetVersion(const QString& version) { version_ = version; }
    const QString& MessageCode() const { return messageCode_; }

private:
    std::vector<TDemonstrativoTrabalhador> statements_;
    QString version_;
    QString messageCode_;
};

// "Banco/Agência" as printed: the bank as 3 digits, "/", the agency with a
// "-" before its check digit, as 6 characters with leading zeros.
QString BankBranchText(const QString& bank, const QString& branch);
