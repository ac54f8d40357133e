/*
 * Packs files into a sealed envelope through a dynamically loaded seal library. TEnvelopadorRVK
 * owns the QLibrary and the handle the library returns from Start, and it builds two helpers on
 * itself: TArquivosRVK inserts files and remembers their paths, and TSeloRVK writes stamp tags.
 * Each step resolves its entry point by name and, on refusal, keeps a code in errorCode_.
 * SealFiles runs the steps in order: start, insert each file, write the required level, content
 * file name and business information, write the envelope, unload, then delete the plain files and
 * confirm the envelope exists. A failure is reported through ConversionError as an outer code with
 * the step's code.
 */
#include "files/out/uEnvelopadorRVK.h"

#include "seal/zoltseal.h"
#include "shell/ConversionError.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>

#include <algorithm>
#include <sys/stat.h>

namespace {

// The 11xx codes are kept by each step in errorCode_; the 05xx codes are the outer codes
// FillAndWrite and SealFiles set beside them in ConversionError.
const QString kMissingEntry = QStringLiteral("1147");
const QString kFileOrUpdateRefused = QStringLiteral("1108");
const QString kTagRefused = QStringLiteral("1146");
const QString kEnvelopeIsAnIncludedFile = QStringLiteral("1148");

const QString kFileNotIncluded = QStringLiteral("0523");
const QString kTagNotWritten = QStringLiteral("0490");
const QString kEnvelopeNotWritten = QStringLiteral("0524");
const QString kEnvelopeNamedLikeAFile = QStringLiteral("0527");

// The library is the channel's, so it insists on the one insertion mode and a
// (blank) description with every file.
constexpr qint32 kInsertMode = 3;
const QString kInsertDescription = QStringLiteral(" ");

// A function-local static shared by the whole process; it stays empty until SetSealLibraryName.
QString& ConfiguredLibrary()
{
    static QString name;
    return name;
}

// The pointer is into the string's own buffer and is valid only while that string lives unchanged;
// each call below passes a string that outlives the library call.
const char16_t* Wide(const QString& text)
{
    return reinterpret_cast<const char16_t*>(text.utf16());
}

// Null when the library is not loaded or has no such entry point.
template <typename Fn>
Fn EntryPoint(const TEnvelopadorRVK& envelope, const char* name)
{
    return reinterpret_cast<Fn>(envelope.Resolve(name));
}

// ("/a", "x") and ("/a/", "x") both give "/a/x"; an empty folder gives "x".
QString JoinPath(const QString& folder, const QString& name)
{
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/')))
        return folder + name;
    return folder + QLatin1Char('/') + name;
}

// The folder as an absolute path; an empty one is the current folder.
QString AbsoluteFolder(const QString& folder)
{
    return QDir(folder).absolutePath();
}

// True when both paths reach the same file, whatever names, links and
// symbolic links lead there: the device and file number decide, not the text.
bool SameFile(const QString& first, const QString& second)
{
    // If either stat fails the answer is false, so an envelope that does not exist yet never
    // matches an included file.
    struct stat a;
    struct stat b;
    return ::stat(QFile::encodeName(first).constData(), &a) == 0
           && ::stat(QFile::encodeName(second).constData(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

// Without an application object the bare name is returned, and QLibrary then searches the system's
// library paths.
QString DefaultSealLibrary()
{
    const QString folder = QCoreApplication::instance() != nullptr ? QCoreApplication::applicationDirPath()
                                                                   : QString();
    return folder.isEmpty() ? QStringLiteral("zoltseal") : folder + QStringLiteral("/zoltseal");
}

QString SealLibraryName()
{
    return ConfiguredLibrary().isEmpty() ? DefaultSealLibrary() : ConfiguredLibrary();
}

void SetSealLibraryName(const QString& name)
{
    ConfiguredLibrary() = name;
}

// ---------------------------------------------------------------------------

TArquivosRVK::TArquivosRVK(TEnvelopadorRVK& envelope) : folder_(envelope.Folder()), envelope_(envelope) {}

// The name kept for the stamp has no folder, but the inserted path joins the name as given onto
// the envelope's folder.
bool TArquivosRVK::Insert(const QString& fileName)
{
    errorCode_.clear();
    // The stamp names the file as the envelope holds it: without folder.
    fileName_ = QFileInfo(fileName).fileName();
    const auto insert = EntryPoint<zoltseal::InsereArquivoFn>(envelope_, "InsereArquivo");
    if (insert == nullptr) {
        errorCode_ = kMissingEntry;
    } else if (envelope_.Handle() == 0) {
        // The library never started: the step fails as the start did.
        errorCode_ = envelope_.ErrorCode().isEmpty() ? kMissingEntry : envelope_.ErrorCode();
    } else {
        const QString path = JoinPath(folder_, fileName);
        // A nonzero return is a refusal; only inserted paths are recorded, and Update compares the
        // envelope against them.
        if (insert(envelope_.Handle(), Wide(path), kInsertMode, Wide(kInsertDescription)) != 0)
            errorCode_ = kFileOrUpdateRefused;
        else
            paths_.append(path);
    }
    return errorCode_.isEmpty();
}

// ---------------------------------------------------------------------------

TSeloRVK::TSeloRVK(TEnvelopadorRVK& envelope)
    : envelopePath_(envelope.PathOf(envelope.EnvelopeName())), envelope_(envelope)
{
}

// Single-valued tags use index 0; business information items are numbered from 1.
bool TSeloRVK::WriteRequiredLevel()
{
    return Write(QStringLiteral("RVKStamp.envelope.requiredlevel"), 0, requiredLevel_);
}

bool TSeloRVK::WriteContentFileName()
{
    return Write(QStringLiteral("RVKStamp.content.file.name"), 0, envelope_.Files().FileName());
}

bool TSeloRVK::WriteBusinessInfo(const TBussinessInfo& item, int index)
{
    return Write(QStringLiteral("RVKStamp.bussinessinfo.field.") + item.name, index, item.value);
}

// The checks run in the same order as Insert: entry point, then handle (passing on Start's code),
// then the library's answer.
bool TSeloRVK::Write(const QString& tag, int index, const QString& value)
{
    errorCode_.clear();
    const auto write = EntryPoint<zoltseal::EscreveSeloDeEnvioFn>(envelope_, "EscreveSeloDeEnvio");
    if (write == nullptr)
        errorCode_ = kMissingEntry;
    else if (envelope_.Handle() == 0)
        errorCode_ = envelope_.ErrorCode().isEmpty() ? kMissingEntry : envelope_.ErrorCode();
    else if (write(envelope_.Handle(), Wide(tag), index, Wide(value)) != 0)
        errorCode_ = kTagRefused;
    return errorCode_.isEmpty();
}

// ---------------------------------------------------------------------------

TEnvelopadorRVK::TEnvelopadorRVK(const QString& folder, const QString& envelopeName, const QString& libraryName)
    : folder_(AbsoluteFolder(folder)),
      envelopeName_(envelopeName),
      workingFolder_(folder_),
      files_(*this),
      seal_(*this),
      library_(std::make_unique<QLibrary>(libraryName))
{
    // A failed load leaves loaded_ false, so every step later finds no entry point and fails with
    // its code instead of calling through null.
    loaded_ = library_->load();
}

TEnvelopadorRVK::~TEnvelopadorRVK()
{
    Unload();
}

// Safe to call twice; zeroing the handle makes later steps fail as if Start had failed.
void TEnvelopadorRVK::Unload()
{
    if (loaded_)
        library_->unload();
    loaded_ = false;
    handle_ = 0;
}

QFunctionPointer TEnvelopadorRVK::Resolve(const char* entryPoint) const
{
    // QLibrary::resolve would load the library again after Unload().
    return loaded_ ? library_->resolve(entryPoint) : nullptr;
}

QString TEnvelopadorRVK::PathOf(const QString& name) const
{
    return JoinPath(folder_, name);
}

// The handle is reset first, so a failed start leaves 0, which Insert and Write recognise; both
// entry points must resolve and the start call must return 0.
bool TEnvelopadorRVK::Start()
{
    errorCode_.clear();
    handle_ = 0;
    const auto start = EntryPoint<zoltseal::IniciaEnvelopadorFn>(*this, "IniciaEnvelopador");
    const auto create = EntryPoint<zoltseal::CriaEnvelopadorHandleFn>(*this, "CriaEnvelopadorHandle");
    if (start == nullptr || create == nullptr || start(startFlag_, Wide(workingFolder_)) != 0) {
        errorCode_ = kMissingEntry;
        return false;
    }
    handle_ = create();
    if (handle_ == 0)
        errorCode_ = kMissingEntry;
    return errorCode_.isEmpty();
}

bool TEnvelopadorRVK::Update()
{
    errorCode_.clear();
    const auto update = EntryPoint<zoltseal::AtualizaMudancasEmEnvelopeFn>(*this, "AtualizaMudancasEmEnvelope");
    const QString path = PathOf(envelopeName_);
    const QStringList& included = files_.Paths();
    // Order matters: the envelope's path is compared with every included file before the library
    // may overwrite one of them, and after a reported success the file must actually exist.
    if (update == nullptr || handle_ == 0)
        errorCode_ = kMissingEntry;
    else if (std::any_of(included.begin(), included.end(), [&](const QString& file) { return SameFile(path, file); }))
        errorCode_ = kEnvelopeIsAnIncludedFile;
    else if (update(handle_, Wide(path), keepOpenFlag_, signFlag_, replaceFlag_) != 0)
        errorCode_ = kFileOrUpdateRefused;
    else if (!QFileInfo(path).isFile())
        errorCode_ = kFileOrUpdateRefused;
    return errorCode_.isEmpty();
}

// ---------------------------------------------------------------------------

namespace {

// Each step stops at its first refusal: an envelope that reported success
// must carry every file and every tag it was given.
bool FillAndWrite(TEnvelopadorRVK& envelope, const QList<TBussinessInfo>& items, const QStringList& fileNames)
{
    // Files are inserted first, in the order given; the first refusal stops everything.
    for (const QString& name : fileNames) {
        if (!envelope.Files().Insert(name)) {
            ConversionError().Set(kFileNotIncluded, envelope.Files().ErrorCode());
            return false;
        }
    }
    TSeloRVK& seal = envelope.Seal();
    // The && chain and the loop condition stop at the first refused tag; item i is written with
    // index i + 1.
    bool written = seal.WriteRequiredLevel() && seal.WriteContentFileName();
    for (qsizetype i = 0; written && i < items.size(); ++i)
        written = seal.WriteBusinessInfo(items.at(i), static_cast<int>(i) + 1);
    if (!written) {
        ConversionError().Set(kTagNotWritten, seal.ErrorCode());
        return false;
    }
    if (!envelope.Update()) {
        // Only an envelope that is one of its own files maps to 0527; any other refusal maps to
        // 0524.
        ConversionError().Set(envelope.ErrorCode() == kEnvelopeIsAnIncludedFile ? kEnvelopeNamedLikeAFile
                                                                                 : kEnvelopeNotWritten,
                              envelope.ErrorCode());
        return false;
    }
    return true;
}

}  // namespace

bool SealFiles(const QString& folder, const QString& envelopeName, const QList<TBussinessInfo>& items,
               const QStringList& fileNames)
{
    ConversionError().Clear();
    const QString absoluteFolder = AbsoluteFolder(folder);
    bool sealed = false;
    {
        // Start's result is not checked here: a failed start leaves handle 0 and its code, which
        // the first Insert or Write reports.
        TEnvelopadorRVK envelope(absoluteFolder, envelopeName);
        envelope.Start();
        sealed = FillAndWrite(envelope, items, fileNames);
        envelope.Unload();
    }
    // The plain files never stay behind: only the envelope may leave the
    // machine, whether or not it could be made.
    for (const QString& name : fileNames)
        QFile::remove(JoinPath(absoluteFolder, name));
    // Success promises the caller an envelope to send.
    if (sealed && !QFileInfo(JoinPath(absoluteFolder, envelopeName)).isFile()) {
        ConversionError().Set(kEnvelopeNotWritten, kFileOrUpdateRefused);
        sealed = false;
    }
    return sealed;
}
