#pragma once

#include "files/RecordCodec.h"
#include "files/out/UnArquivo.h"
#include "shell/TDateTime.h"

#include <QString>
#include <QStringList>
#include <vector>

// The resend request: the employer asks the bank to send again the
// processed guides of collections it already paid. A header for the
// responsible party, one detail line per guide (employer inscription,
// payment date and the guide's 44-digit barcode) and a trailer with the
// number of guides; every line 90 characters, numbered in its last six.
namespace reenvio {

constexpr int kLineWidth = 90;
// The inscription digits of each type: 14 for a CNPJ, 12 for a CEI.
constexpr int kCnpjDigits = 14;
constexpr int kCeiDigits = 12;

// The layouts, for the tests that read the lines back.
const record::TLayout& HeaderLayout();
const record::TLayout& DetailLayout();
const record::TLayout& TrailerLayout();

// One guide of the request as the user gives it.
struct TGuiaReenvio {
    int inscriptionType = 0; // 1 CNPJ, 2 CEI, 0 none chosen
    QString inscription;     // the digits typed (mask literals are ignored)
    TDateTime paymentDate = TDateTime::Null();
    // The typed line as typed: the eight parts joined by single blanks in
    // the window; digits with blanks, dots or hyphens between them anywhere
    // else. Empty when a part was left empty.
    QString typedLine;

    // The inscription's digits.
    QString InscriptionDigits() const;
    // The 48 digits of the typed line.
    QString TypedLineDigits() const;
    // The 44-digit barcode inside the typed line (the line without its four
    // block check digits).
    QString Barcode() const;
};

// Which field a refused guide points the user to.
enum class TCampo { Nenhum, TipoInscricao, Inscricao, DataPagamento, CodigoBarras };

struct TRecusa {
    QString code; // four digits; empty when the guide may be listed
    TCampo field = TCampo::Nenhum;
    bool Ok() const { return code.isEmpty(); }
};

// The typed line of the eight parts of the window (four blocks, each with
// its check digit), joined by single blanks; empty when a part is empty.
QString TypedLineOfParts(const QStringList& parts);

// The checks of one guide before it joins the list, in their order; the
// first that fails gives its message:
//  "0239" no inscription type, "0240" no inscription, "0021"/"0018" a CNPJ or
//  CEI that fails its check digits (or has more or fewer digits than its
//  type, or characters other than digits and the mask's literals), "0063" no payment date or one that is not usable
//  (not a date, before 1900), "0241" an incomplete typed line, "0242" a typed line that fails its check digits (or
//  holds something other than digits and separators), "0471" a typed line already listed (by its digits).
TRecusa CheckGuide(const TGuiaReenvio& guide, const std::vector<TGuiaReenvio>& listed);

// The header's first 54 characters (what the file identifier sums), or an
// empty text when a value does not fit.
QString HeaderStart(int inscriptionType, const QString& inscriptionDigits, const QString& name, TDateTime generated);

// The lines of one request, in memory; each added line takes the next
// sequence number. A line that cannot be made is not added and the call
// answers false with LastError() telling why.
class TLinhasReenvio {
public:
    bool AddHeader(int inscriptionType, const QString& inscriptionDigits, const QString& name, TDateTime generated,
                   const QString& fileIdentifier);
    bool AddGuide(const TGuiaReenvio& guide);
    bool AddTrailer();

    const QStringList& Lines() const { return lines_; }
    int Guides() const { return guides_; }
    const QString& LastError() const { return error_; }

private:
    bool Add(const record::TValues& values, const record::TLayout& layout);

    QStringList lines_;
    int guides_ = 0;
    QString error_;
};

} // namespace reenvio

// The resend request file writer. Request re-checks the guides, asks where
// to save the envelope, builds the lines, registers the file (type 6) with
// one employer row per guide and seals the lines into the envelope. The
// registry rows and the envelope land together: a request that fails
// anywhere leaves neither, and the plain file never stays behind.
class TSolicitacaoReenvio : public TArquivo {
public:
    // The record file inside the envelope and the envelope's proposed name.
    static QString RecordFileName() { return QStringLiteral("GuiaZOLT.ZK"); }
    static QString EnvelopeFileName() { return RecordFileName() + QStringLiteral("F"); }
    // Where the save dialog starts, under the program folder.
    static QString DefaultFolder();
    static QString SaveFilter() { return QStringLiteral("Arquivo de Solicitação de Reenvio|*.ZKF"); }
    static QString SaveCaption() { return QStringLiteral("Salvar Solicitação de Reenvio de Guias Processadas"); }

    TSolicitacaoReenvio();
    ~TSolicitacaoReenvio() override;

    void Initialize() override {}
    void Clear() override {}
    void PrepareQueries() override {}

    // True when the envelope was written and the file registered. False
    // with an empty LastResult() when the user did not choose a name
    // (Cancelled()); otherwise LastResult() tells why: "0088" no guide, or
    // no responsible party to head the file; a guide's own refusal (see
    // reenvio::CheckGuide, RefusedGuide() says which); "0011" a value that
    // makes no line; "0144"/"0250" the registry; the envelope's own codes
    // ("0523", "0490", "0524", "0527").
    bool Request(const std::vector<reenvio::TGuiaReenvio>& guides);

    bool Cancelled() const { return cancelled_; }
    // The position in the list of the guide refused, or -1.
    int RefusedGuide() const { return refusedGuide_; }
    reenvio::TCampo RefusedField() const { return refusedField_; }
    const QString& FileIdentifier() const { return identifier_; }
    // Folder and name of the envelope saved.
    const QString& SavedFile() const { return savedFile_; }

private:
    bool LoadResponsible();
    bool Build(const std::vector<reenvio::TGuiaReenvio>& guides, TDateTime today);
    bool Register(const std::vector<reenvio::TGuiaReenvio>& guides, TDateTime today);
    bool Seal(const QString& workFolder, const QString& envelopeName);

    int responsibleType_ = 0;
    QString responsibleDigits_; // 14 for the header, whatever the type
    QString responsibleName_;
    QString identifier_;
    QString savedFile_;
    int refusedGuide_ = -1;
    reenvio::TCampo refusedField_ = reenvio::TCampo::Nenhum;
    bool cancelled_ = false;
};
