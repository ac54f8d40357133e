#pragma once

#include "shell/TDateTime.h"
#include "shell/unNegocio.h"

#include <memory>

// The address of an employer or of the responsible party.
class TEndereco : public TNegocio {
public:
    TEndereco() { Initialize(); }
    void Initialize() override {}
    void Clear() override;

    QString street;      // DE_LOGRADOURO
    QString district;    // NO_BAIRRO
    QString city;        // NO_LOCALIDADE
    QString postalCode;  // NU_CEP, digits
    QString state;       // SG_UF

    // The address texts: upper-cased, not empty, no leading blank, only A-Z,
    // 0-9 and blanks, no double blank, no run of three equal letters or
    // blanks. Stored trimmed. Codes without leading zeros: 96, 95, 94.
    bool ValidateStreet();
    bool ValidateDistrict();
    bool ValidateCity();
    bool ValidatePostalCode();  // "101"
    bool ValidateState();       // "132" empty, "133" unknown

private:
    bool ValidateText(QString& text, const char* code);
};

// What the employer and the responsible party share: inscription, name,
// address, telephone, e-mail and the state of their QDVTBG02_EMPRESA row.
class TEstabelecimento : public TNegocio {
public:
    TEstabelecimento();
    ~TEstabelecimento() override;
    void Initialize() override;
    void Clear() override;
    void LoadFromRecord() override;
    virtual bool Find(int type, qint64 inscription);
    // The statement Find runs, and the one reading every employer with
    // participating bonds at once.
    QString FindStatementOf(int type, qint64 inscription) const;
    QString ParticipatingStatement() const;

    int inscriptionType = 0;
    QString inscription;  // 14 digits with leading zeros
    QString name;
    QString contactName;
    QString phone;     // digits
    QString areaCode;  // digits
    QString email;
    TDateTime paymentDate = TDateTime::Null();
    QString state;  // "E", "R" or "A"

    TEndereco& Address();
    qint64 InscriptionNumber() const;
    // The inscription as the bank's files write it: 14 digits for a CNPJ, 12
    // for a CEI, "0" for any other type.
    QString InscriptionDigits() const;
    int GetType() const { return inscriptionType; }
    void SetType(int type) { inscriptionType = type; }

    bool ValidateType();         // "0129"
    bool ValidateInscription();  // "0021" CNPJ, "0018" CEI
    bool ValidateName(bool noDoubleBlanks);  // "0177"
    bool ValidateAreaCode();     // "0024"
    bool ValidatePhone();        // "0128"
    bool ValidateEmail();        // "0065"

protected:
    // "NU_TIPO_INSO_EMPRA = t AND NU_INSCRICAO = n" of this object's key.
    QString KeyWhere(const QString& alias = QString()) const;

private:
    std::unique_ptr<TEndereco> address_;
};

// An employer with its tax data, its queries and its register operations.
class TEmpresa : public TEstabelecimento {
public:
    TEmpresa() { Initialize(); }
    void Initialize() override;
    void LoadFromRecord() override;

    int simples = 0;     // NU_SIMPLES
    QString activity;    // NU_IBGE
    QString fpas;        // NU_INSS
    double balance = 0;  // SALDO_EMPRESA, when the query computes it

    bool FindEmployer(int type, qint64 inscription);
    bool ListEmployers();
    bool ListEmployersWithBonds();
    bool ListEmployersByName(const QString& fragment);
    bool ListEmployersWithBalance(int type, bool noFilter, const QString& order, qint64 pis, qint64 inscription);
    bool LocateInscription(qint64 inscription);
    int CountBonds(int type, qint64 inscription, int category, bool same);

    bool ValidateSimples();   // "0123", "0124", "0213", "0126"
    bool ValidateActivity();  // "0019", "0140"
    bool ValidateFpas();      // "0070", "0244", "0226", "0429", "0432"

    // Saves a new employer; "0207" when the inscription is already an
    // employer. An inscription held by the responsible party alone becomes
    // "A". Database errors propagate.
    bool Insert();
    // The employer's columns (not contact, e-mail or state); "0144" on error.
    bool Update();
    // Deletes the employer with all its bonds; the responsible party's row
    // stays as "R". Database errors set "0144" and propagate.
    bool Delete();

private:
    bool ListWhere(const QString& where);
};
