// Entry points of the seal library (see zoltseal.h for their contract).
#include "seal/zoltseal.h"

#include "seal/EnvelopeFormat.h"
#include "seal/SealSettings.h"
#include "seal/SealSigner.h"
#include "seal/SealText.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <sys/stat.h>

namespace {

using namespace zoltseal;

// The files and tags gathered under one handle; both lists keep the order of first insertion and
// stay in memory until the envelope is written or dropped.
struct EnvelopeInProgress {
    std::vector<EnvelopeFile> files;
    std::vector<StampTag> tags;
};

// The library's whole state. The program drives it from one thread at a time,
// but nothing stops two windows from sealing at once, so every entry point
// takes the lock.
struct LibraryState {
    std::mutex mutex;
    // False until IniciaEnvelopador(1, ...) succeeds; while false, Find answers no envelope and no
    // handle is given out.
    bool started = false;
    // Always ends with '/' once set, so FromWorkingFolder can join it with a relative path
    // directly.
    std::string workingFolder;
    int32_t lastHandle = 0;
    std::map<int32_t, EnvelopeInProgress> envelopes;
};

LibraryState& State()
{
    static LibraryState state;
    return state;
}

bool IsFolder(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Empty and absolute paths pass unchanged; a relative one is joined, e.g. folder "/data/" and
// "nf.xml" give "/data/nf.xml".
std::string FromWorkingFolder(const LibraryState& state, const std::string& path)
{
    if (path.empty() || path.front() == '/')
        return path;
    return state.workingFolder + path;
}

// "/a/b/nf.xml" gives "nf.xml"; a path ending in '/' gives an empty name, which
// ValidMemberFileName refuses.
std::string NameWithoutFolder(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool ReadFile(const std::string& path, std::string& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in || IsFolder(path))
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // Reading to the end sets eof and fail, which are normal here; only bad marks a read error.
    return !in.bad();
}

// The entry points answer numbers only; with ZOLT_SEAL_TRACE set the reason
// of a refused envelope goes to the standard error as well.
void Trace(const std::string& problem)
{
    if (!problem.empty() && std::getenv("ZOLT_SEAL_TRACE") != nullptr)
        std::fprintf(stderr, "zoltseal: %s\n", problem.c_str());
}

EnvelopeInProgress* Find(LibraryState& state, int32_t handle)
{
    // An unknown handle and a stopped library both give null, so the entry points answer
    // kUnknownHandle in both cases.
    if (!state.started)
        return nullptr;
    const auto it = state.envelopes.find(handle);
    return it == state.envelopes.end() ? nullptr : &it->second;
}

}  // namespace

extern "C" {

ZOLTSEAL_EXPORT int32_t IniciaEnvelopador(int32_t startFlag, const char16_t* workingFolder)
{
    LibraryState& state = State();
    std::lock_guard lock(state.mutex);
    // Stopping drops every envelope in progress but keeps lastHandle and workingFolder.
    if (startFlag == 0) {
        state.started = false;
        state.envelopes.clear();
        return kOk;
    }
    if (startFlag != 1)
        return kInvalidArgument;
    std::string folder = Utf8FromUtf16(workingFolder);
    if (folder.empty() || !IsFolder(folder))
        return kFileNotReadable;
    if (folder.back() != '/')
        folder += '/';
    state.workingFolder = folder;
    state.started = true;
    return kOk;
}

ZOLTSEAL_EXPORT int32_t CriaEnvelopadorHandle(void)
{
    LibraryState& state = State();
    std::lock_guard lock(state.mutex);
    // 0 is never a handle, so it tells the caller that the library is not started.
    if (!state.started)
        return 0;
    // Numbers run 1, 2, ... INT32_MAX and then start again at 1.
    if (state.lastHandle == INT32_MAX)
        state.lastHandle = 0;
    const int32_t handle = ++state.lastHandle;
    state.envelopes[handle] = EnvelopeInProgress();
    return handle;
}

ZOLTSEAL_EXPORT int32_t InsereArquivo(int32_t handle, const char16_t* filePath, int32_t mode,
                                      const char16_t* /*description: reserved*/)
{
    LibraryState& state = State();
    std::lock_guard lock(state.mutex);
    EnvelopeInProgress* envelope = Find(state, handle);
    if (envelope == nullptr)
        return kUnknownHandle;
    const std::string path = FromWorkingFolder(state, Utf8FromUtf16(filePath));
    EnvelopeFile file;
    file.name = NameWithoutFolder(path);
    // Only the name without its folder goes into the envelope, so the same name from two folders
    // counts as a duplicate; these checks run before the read, so a refused file is never opened.
    if (mode != kModeDeflate || !ValidMemberFileName(file.name))
        return kInvalidArgument;
    for (const EnvelopeFile& present : envelope->files)
        if (present.name == file.name)
            return kDuplicateFile;
    // The bytes are read now; changes to the file after this call do not reach the envelope.
    if (!ReadFile(path, file.content))
        return kFileNotReadable;
    envelope->files.push_back(std::move(file));
    return kOk;
}

ZOLTSEAL_EXPORT int32_t EscreveSeloDeEnvio(int32_t handle, const char16_t* tagName, int32_t index,
                                           const char16_t* value)
{
    LibraryState& state = State();
    std::lock_guard lock(state.mutex);
    EnvelopeInProgress* envelope = Find(state, handle);
    if (envelope == nullptr)
        return kUnknownHandle;
    StampTag tag{Utf8FromUtf16(tagName), index, Utf8FromUtf16(value)};
    if (!ValidTagName(tag.name) || index < 0)
        return kInvalidArgument;
    // A repeated name and index replaces the value in place, keeping the tag's first position; a
    // new pair goes to the end.
    for (StampTag& present : envelope->tags) {
        if (present.name == tag.name && present.index == tag.index) {
            present.value = tag.value;
            return kOk;
        }
    }
    envelope->tags.push_back(std::move(tag));
    return kOk;
}

ZOLTSEAL_EXPORT int32_t AtualizaMudancasEmEnvelope(int32_t handle, const char16_t* envelopePath, int32_t keepOpen,
                                                   int32_t sign, int32_t replace)
{
    LibraryState& state = State();
    std::lock_guard lock(state.mutex);
    EnvelopeInProgress* envelope = Find(state, handle);
    if (envelope == nullptr)
        return kUnknownHandle;
    const auto flag = [](int32_t f) { return f == 0 || f == 1; };
    const std::string path = FromWorkingFolder(state, Utf8FromUtf16(envelopePath));
    int32_t result = kOk;
    if (!flag(keepOpen) || !flag(sign) || !flag(replace) || path.empty() || path.back() == '/') {
        result = kInvalidArgument;
    } else if (envelope->files.empty()) {
        result = kEmptyEnvelope;
    } else {
        std::string problem;
        std::optional<Signer> signer;
        // The signer is loaded on every signed write, so a changed certificate source takes effect
        // on the next call.
        if (sign == 1) {
            signer = LoadSigner(ChooseSignerSource(), problem);
            if (!signer)
                result = kSigningFailed;
        }
        if (result == kOk) {
            switch (WriteEnvelope(path, envelope->files, envelope->tags, signer ? &*signer : nullptr, replace == 1,
                                  problem)) {
            case WriteOutcome::Written: break;
            case WriteOutcome::Exists: result = kEnvelopeExists; break;
            case WriteOutcome::SigningFailed: result = kSigningFailed; break;
            case WriteOutcome::CannotWrite: result = kCannotWrite; break;
            }
        }
        Trace(problem);
    }
    // With keepOpen 0 the envelope is dropped whatever the result, refusals included; with 1 it
    // stays and can be changed and written again.
    if (keepOpen == 0)
        state.envelopes.erase(handle);
    return result;
}

}  // extern "C"
