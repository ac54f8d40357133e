#pragma once

#include <QDialog>
#include <QList>

class MaskedField;
class QLabel;
class QLineEdit;
class QPushButton;

// The criterion dialogs ("Localizar ..."): a few fields in rows, of which the
// first filled one becomes the answer "KIND-value" ("INSCRICAO-...",
// "RAZAO-...", "PIS/PASEP-...", "NOME-...", "PROTOCOLO-..."). They search
// nothing: the window that asked looks the value up in its own lists.
// "&Localizar" (default, enabled while a field holds something) confirms,
// "&Fechar" and Escape give the empty answer.
class TfrmLocalizaPadrao : public QDialog {
    Q_OBJECT
public:
    // The answer: empty when not confirmed or when every field is empty.
    QString Criterion() const;
    QPushButton* LocalizarButton() const { return localizar_; }

protected:
    TfrmLocalizaPadrao(const QString& objectName, const QString& caption, QWidget* parent);

    struct Row {
        QLabel* label = nullptr;
        QLineEdit* field = nullptr;
        QString kind;       // "INSCRICAO", "RAZAO", ...
        bool upper = false; // the value is answered in upper case
    };
    // Adds a row of a label and a field (a plain field when none is given).
    QLineEdit* AddRow(const QString& caption, const char* objectName, const QString& kind, bool upper,
                      QLineEdit* field = nullptr);
    void ShowRow(int index, bool shown);
    // What a row holds, as the answer counts it (the protocol without its dots).
    virtual bool RowEmpty(int index) const;
    // Typing in one field empties the other.
    void Empties(QLineEdit* typedIn, QLineEdit* emptied);
    void Finish();

private:
    void UpdateEnabling();

    QList<Row> rows_;
    QPushButton* localizar_ = nullptr;
    QPushButton* fechar_ = nullptr;
    bool confirmed_ = false;
};

// "Localizar Empresa": "Inscrição" (mode 1), "Razão Social" (modes 2, 3) and
// "PIS/PASEP" (mode 3).
class TfrmLocalizaEmpresa : public TfrmLocalizaPadrao {
    Q_OBJECT
public:
    explicit TfrmLocalizaEmpresa(int mode, QWidget* parent = nullptr);
};

// "Localizar Trabalhador": "PIS/PASEP" and "Nome".
class TfrmLocalizaTrabalhador : public TfrmLocalizaPadrao {
    Q_OBJECT
public:
    explicit TfrmLocalizaTrabalhador(QWidget* parent = nullptr);
};

// "Localizar Protocolo": "Protocolo", "Inscrição" and, in mode 2, "PIS/PASEP".
class TfrmLocalizaProtocolo : public TfrmLocalizaPadrao {
    Q_OBJECT
public:
    explicit TfrmLocalizaProtocolo(int mode, QWidget* parent = nullptr);

protected:
    bool RowEmpty(int index) const override;
};

// The employer criterion dialog's answer as its callers read it.
struct TRegLocalizar {
    bool found = false;
    QString kind;  // "F" for a PIS, else "E"
    QString text;  // the whole criterion
    QString value; // the text after the first "-"
};
TRegLocalizar ReadEmployerCriterion(const QString& criterion);

// Each opens its dialog modally and returns its answer.
QString AskEmployerSearch(QWidget* parent, int mode);
TRegLocalizar AskEmployerSearchRecord(QWidget* parent);
QString AskWorkerSearch(QWidget* parent);
QString AskProtocolSearch(QWidget* parent, int mode);
