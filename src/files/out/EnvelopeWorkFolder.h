#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>

// An envelope is made in a hidden work folder beside its place and moved in
// only after the registry rows are committed: a run stopped at any moment
// (killed, power lost) leaves no envelope under the user's name without its
// rows, only this folder, which the next run into the same place removes.
class TEnvelopeWorkFolder {
public:
    // prefix: the start of the hidden folder's name, one per kind of file
    // (".GuiaZOLT-"); a run removes only the folders of its own kind.
    explicit TEnvelopeWorkFolder(QString prefix);

    // In the folder of the envelope: removes the work folders a stopped run
    // left and makes a new one. False when the folder does not exist or the
    // work folder cannot be made.
    bool Create(const QString& folder);
    bool IsValid() const { return dir_ && dir_->isValid(); }
    // The work folder, empty before Create.
    QString Path() const;
    // Writes the lines of a record file into the work folder, each ended by
    // CR LF, in Windows-1252, whole or not at all.
    bool WriteLines(const QString& name, const QStringList& lines) const;
    // Moves the envelope made in the work folder onto the target in one step
    // (rename(2) replaces a file the user chose to overwrite).
    bool MoveInto(const QString& envelopeName, const QString& target) const;
    // Removes the work folder and what is left in it.
    void Remove() { dir_.reset(); }

private:
    QString prefix_;
    std::unique_ptr<QTemporaryDir> dir_;
};

class TArquivo;
class TDateTime;

// The end every request to the bank shares once the user chose where to save
// it: the lines built, the registry rows written and the envelope sealed in
// one transaction, the envelope moved into place after the commit (and the
// rows taken back when it cannot be). Each step sets the file's result code
// when it fails; otherwise "0524" (envelope) or "0144" (database) is set.
struct TRequestSteps {
    std::function<bool(TDateTime today)> build;
    std::function<bool(TDateTime today)> registerRows;
    std::function<bool(const QString& workFolder, const QString& envelopeName)> seal;
};
bool DeliverRequest(TArquivo& file, const QString& workPrefix, const QString& envelopePath,
                    const QString& fileIdentifier, const QString& recordFileName, const QStringList& lines,
                    const TRequestSteps& steps);
