#pragma once

#include "reports/ReportModel.h"
#include "shell/TDateTime.h"

#include <QString>
#include <optional>
#include <utility>
#include <vector>

// The register's conference lists: the employers, the workers of chosen
// employers, and the registration changes the bank's balance file caused.
// Each builds its row model from one query; none when there is nothing to
// print (the caller shows its "0086") or on a database error (MessageCode
// "0144").

// An employer key: inscription type (1 CNPJ, 2 CEI) and inscription.
using TChaveEmpresa = std::pair<int, qint64>;

// "RELAÇÃO DAS EMPRESAS CONSTANTES NA BASE": every employer of the register
// by name, each under its "EMPRESA: " line with its address, contact and tax
// data in the columns below it (the landscape frame: the address needs the
// room).
class TRelEmpresas {
public:
    std::optional<TReportModel> Build();
    const QString& MessageCode() const { return messageCode_; }

private:
    QString messageCode_;
};

// "RELAÇÃO DOS TRABALHADORES CONSTANTES NA BASE": the bonds of the chosen
// employers, one group per employer in the order of the employers' names,
// the workers in the order the user chose.
class TRelTrabalhadores {
public:
    // The columns the workers can be ordered by.
    enum class TOrdem { Nome, Pis, Admissao, Categoria, DataOpcao, Movimentacao };

    struct TSelection {
        std::vector<TChaveEmpresa> employers; // none: every employer
        std::vector<TOrdem> order;            // first key first; the name, PIS, admission and category break ties
    };

    std::optional<TReportModel> Build(const TSelection& selection);
    const QString& MessageCode() const { return messageCode_; }

    // Every order, as the selection window offers them.
    static std::vector<TOrdem> Orders();
    // The caption the selection window shows ("Nome", "PIS/PASEP", ...).
    static QString OrderCaption(TOrdem order);
    // The word zolt-cli takes ("name", "pis", "admission", "category",
    // "option", "movement"); none for any other word.
    static std::optional<TOrdem> OrderOfWord(const QString& word);
    static QString WordOfOrder(TOrdem order);

private:
    QString messageCode_;
};

// "RELATÓRIO DE ALTERAÇÕES CADASTRAIS DO TRABALHADOR": each registration
// change with the name the bank reported and the register's current name,
// grouped by employer and the employer's number at the bank.
class TRelAlteracaoCadastral {
public:
    std::optional<TReportModel> Build();
    const QString& MessageCode() const { return messageCode_; }

private:
    QString messageCode_;
};

// The employers the worker list can be asked for: those with at least one
// bond, by name. Empty on a database error, with the code in messageCode.
struct TEmpresaListada {
    TChaveEmpresa key;
    QString inscription; // as the reports print it
    QString name;
};
std::vector<TEmpresaListada> EmployersWithWorkers(QString& messageCode);

// The value texts of these lists.
namespace register_texts {
// A CNPJ as "00.000.000/0000-00", any other type as 12 digits; blank when 0.
QString Inscription(int type, qint64 inscription);
// "dd/mm/yyyy"; blank without a date; a date at the start of the day count
// (30/12/1899) as "00000000", as the bank's lists print it.
QString Date(TDateTime date);
// "000.00000.00-0"; blank when 0.
QString Pis(qint64 pis);
// The work card: number with 7 digits, "/", series with 5; blank without a
// number.
QString WorkCard(const QString& number, const QString& series);
// "(61) 3333-4444": the area code and the number with a hyphen before its
// last four digits; blank without a number.
QString Telephone(qint64 areaCode, qint64 number);
// The notice indicator with its meaning: "2 - INDENIZADO"; blank for none.
QString Notice(int indicator);
} // namespace register_texts
