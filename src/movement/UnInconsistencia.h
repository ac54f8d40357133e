#pragma once

#include "movement/Findings.h"
#include "shell/unNegocio.h"

#include <QString>

class TDBUtils;

// Origins of the findings (NU_ARQUIVO): the process that found them, which
// clears its own findings when it starts, so that the table always holds the
// last run of each process.
namespace origin {
constexpr int kPayroll = 1;          // payroll file import
constexpr int kBalanceFile = 2;      // termination balance file load
constexpr int kClosing = 3;          // participation rules, simulation, termination file
constexpr int kIdentification = 4;   // identification-key occurrence file
constexpr int kProcessedGuides = 5;  // processed-guide file
}  // namespace origin

// One finding of QDVTBG18_INCONSISTENCIA_ARQUIVO: a catalogue message recorded
// against the file line or the bond it concerns. The texts come from files the
// user does not control (the bank's, the payroll software's), so recording
// fits every text to its column and to what the database can hold instead of
// letting a statement fail: a finding that is lost hides the fault it reports.
class TInconsistencia : public TNegocio {
public:
    TInconsistencia();
    void Initialize() override;
    void Clear() override;
    void LoadFromRecord() override;

    // Width of DE_CONTEUDO_CAMPO: the content is stored blank-padded and cut
    // to exactly this many characters.
    static constexpr int kContentWidth = 70;

    qint64 number = 0;   // NU_INCONSISTENCIA, from the generator when recorded
    int message = 0;     // NU_MENSAGEM: the catalogue number ("0377" is 377)
    int fileNumber = 0;  // NU_ARQUIVO: the origin
    QString recordType;  // the file line's record type ("00", "40"), or empty
    int line = 0;        // the file line's number; 0 for none
    QString fieldContent;
    QString responsibleType;
    QString responsibleInscription;
    QString responsibleName;
    QString employerType;
    QString employerInscription;
    QString employerName;
    QString pis;
    QString admission;  // "ddmmyyyy"; empty for none
    QString category;
    QString workerName;
    // DE_MENSAGEM of the message, read with the finding (never written).
    QString messageText;

    // Deletes the findings of one origin; false on a database error.
    bool ClearFindings(int origin);
    // Records the attributes as a new finding: 1 when stored, 396 when the
    // message number is not in the catalogue (nothing is stored), 0 on a
    // database error. With a statement object the insert runs through it, in
    // its own transaction, so that the finding outlives a rollback of the
    // caller's work; otherwise through the program's access object. Never
    // raises.
    int Record(TDBUtils* statement = nullptr);
    // The findings of one origin, or of every origin with 0, with their
    // message text, positioned on the first. False when there is none (and
    // "0144" on a database error).
    bool Read(int origin = 0);
    // Whether the last closing attempt left findings (before offering the
    // closing report); a database error answers false with "0144".
    bool HasClosingFindings();
    // A finding of the participation rules (origin 3): the code's number and
    // the bond's identification; admission as "ddmmyyyy". True when stored.
    bool RecordParticipation(const QString& code, const QString& responsibleTypeText, const QString& worker,
                             const QString& admissionText, const QString& categoryText, const QString& pisText,
                             const QString& companyName, const QString& employerInscriptionText,
                             const QString& employerTypeText, const QString& responsibleNameText,
                             const QString& responsibleInscriptionText);
    // Fills the attributes from a finding of the checks and lookups
    // (numbers as digit text, 0 and unset dates as empty).
    void Assign(const TFinding& finding);

    // What the findings reports print for the loaded finding: the four-digit
    // number, " - " and the message text with its "&" marks filled (201: the
    // accepted range of payment dates; 372: the competence of the content as
    // "MM/yyyy", then the open movement's payment date).
    QString Description() const;

    // How the texts are stored: characters the database cannot hold
    // (outside Windows-1252, control characters) become "?", then the text is
    // cut to the column's width.
    static QString StoredText(const QString& text, int width);
    // The content as stored: StoredText, blank-padded to exactly 70.
    static QString StoredContent(const QString& content);
};

// The program's recorder: every finding goes to QDVTBG18_INCONSISTENCIA_ARQUIVO
// through a finding object over the program's access object.
class TTableFindings final : public IFindingsRecorder {
public:
    int Record(const TFinding& finding) override;
};
