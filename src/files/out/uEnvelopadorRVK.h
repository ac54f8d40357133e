#pragma once

#include <QFunctionPointer>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

class QLibrary;

// Every file for the bank travels through the transmission channel inside an
// envelope made by the seal library: a dynamic library loaded by name at run
// time, which holds the plain files, the stamp tags describing the shipment,
// and signs it all. The classes below drive that library; SealFiles is the one
// routine the file writers call.
//
// Each class keeps the code of its last call: empty when it succeeded, "1147"
// when the library or an entry point is missing (or the library could not be
// started), "1108" when the library refused a file or the final update, "1146"
// when it refused a stamp tag, "1148" when the envelope would replace one of
// the files it carries.

// A name-value pair of business information written into the stamp.
struct TBussinessInfo {
    QString name;
    QString value;
};

// The seal library that SealFiles loads: a QLibrary file name (a full path,
// with or without "lib" and ".so"). By default "zoltseal" beside the
// executable; tests point it elsewhere. Setting an empty name restores it.
QString DefaultSealLibrary();
QString SealLibraryName();
void SetSealLibraryName(const QString& name);

class TEnvelopadorRVK;

// The files of the envelope in progress.
class TArquivosRVK {
public:
    explicit TArquivosRVK(TEnvelopadorRVK& envelope);
    // Adds folder + name to the envelope (a name may hold a subfolder).
    bool Insert(const QString& fileName);
    const QString& ErrorCode() const { return errorCode_; }
    // The name (without folder) of the file being, or last, inserted.
    const QString& FileName() const { return fileName_; }
    // Folder + name of every file inserted so far.
    const QStringList& Paths() const { return paths_; }

private:
    QString errorCode_;
    QString fileName_;
    QString folder_;
    TEnvelopadorRVK& envelope_;
    QStringList paths_;
};

// The stamp of the envelope in progress.
class TSeloRVK {
public:
    explicit TSeloRVK(TEnvelopadorRVK& envelope);
    // "RVKStamp.envelope.requiredlevel", index 0: "2".
    bool WriteRequiredLevel();
    // "RVKStamp.content.file.name", index 0: the last file inserted.
    bool WriteContentFileName();
    // "RVKStamp.bussinessinfo.field." + the item's name, at the given index.
    bool WriteBusinessInfo(const TBussinessInfo& item, int index);
    const QString& ErrorCode() const { return errorCode_; }

private:
    bool Write(const QString& tag, int index, const QString& value);
    QString errorCode_;
    QString envelopePath_;
    TEnvelopadorRVK& envelope_;
    QString requiredLevel_ = QStringLiteral("2");
};

// One envelope: loads the library on construction, unloads it on Unload() or
// destruction. The folder is made absolute (a relative one is taken from the
// current folder), so the library, which takes relative paths from its
// working folder, reads and writes the files the program means.
class TEnvelopadorRVK {
public:
    TEnvelopadorRVK(const QString& folder, const QString& envelopeName,
                    const QString& libraryName = SealLibraryName());
    ~TEnvelopadorRVK();
    TEnvelopadorRVK(const TEnvelopadorRVK&) = delete;
    TEnvelopadorRVK& operator=(const TEnvelopadorRVK&) = delete;

    // Starts the library on the working folder and obtains the handle of the
    // envelope in progress.
    bool Start();
    // Writes the envelope at folder + envelope name with the update flags.
    // Refused ("1148") without calling the library when that path is one of
    // the inserted files (by any name: "./x", a symbolic link, another link
    // to it), since the envelope would replace the file and then be deleted
    // with it; and "1108" when the library answered success but no envelope
    // file is there.
    bool Update();
    void Unload();

    TArquivosRVK& Files() { return files_; }
    TSeloRVK& Seal() { return seal_; }
    const QString& ErrorCode() const { return errorCode_; }
    // The folder, absolute.
    const QString& Folder() const { return folder_; }
    const QString& EnvelopeName() const { return envelopeName_; }
    qint32 Handle() const { return handle_; }

    // Folder + name, with one "/" between them.
    QString PathOf(const QString& name) const;
    // An entry point of the loaded library; null when the library is not
    // loaded or lacks it.
    QFunctionPointer Resolve(const char* entryPoint) const;

private:
    QString errorCode_;
    QString folder_;
    QString envelopeName_;
    // Passed to the final update: keep the envelope open (0: no), sign it
    // (1), replace an existing file (1).
    qint32 keepOpenFlag_ = 0;
    qint32 signFlag_ = 1;
    qint32 replaceFlag_ = 1;
    QString workingFolder_;
    qint32 startFlag_ = 1;
    qint32 handle_ = 0;
    TArquivosRVK files_;
    TSeloRVK seal_;
    std::unique_ptr<QLibrary> library_;
    bool loaded_ = false;
};

// Wraps the named plain files of `folder` into the envelope folder +
// `envelopeName`, with the stamp tags: the required level, the name of the
// last file, then one tag per business-information item (indexes 1, 2, ...).
// True only when the envelope file is there afterwards. On false the
// conversion error slot holds "0523" (a file could not be included), "0490"
// (a tag could not be written), "0527" (the envelope was named like one of its
// files) or "0524" (the envelope could not be written), with the internal
// code ("1147", "1108", "1146" or "1148") as its text. The plain files are deleted
// whatever the outcome, and the library is unloaded.
bool SealFiles(const QString& folder, const QString& envelopeName, const QList<TBussinessInfo>& items,
               const QStringList& fileNames);
