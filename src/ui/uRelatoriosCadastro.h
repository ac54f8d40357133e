#pragma once

#include <functional>

class QWidget;
class TQReportPreview;

// "&Relatórios > &Cadastro": the register's conference lists in the report
// preview. Each shows "RE0086" instead when there is nothing to print (and
// "RE0144" on a database error).

// How a list is shown: the preview window when none is given (tests look at
// the prepared report instead).
using RegisterPreviewRunner = std::function<void(TQReportPreview&)>;

// "&Empresa": every employer of the register.
void ShowEmployerReport(QWidget* parent, const RegisterPreviewRunner& runner = {});
// "&Trabalhador": the employer selection ("Selecionar Empresas") first; the
// workers of the marked employers in the chosen order. Cancel prints nothing.
void ShowWorkerReport(QWidget* parent, const RegisterPreviewRunner& runner = {});
// "&Alteração Cadastral": the registration changes the bank reported.
void ShowRegistrationChangeReport(QWidget* parent, const RegisterPreviewRunner& runner = {});
