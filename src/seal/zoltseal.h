#pragma once

// The seal library: builds and signs the envelope in which every file for the
// bank's transmission channel travels. The program loads it by name at run
// time and reaches it only through the five entry points below (all strings
// are wide, UTF-16, null-terminated; every result is 0 on success). The
// envelope format is described in docs/envelope.md.

#include <cstdint>

#if defined(ZOLTSEAL_BUILDING_LIBRARY)
#define ZOLTSEAL_EXPORT __attribute__((visibility("default")))
#else
#define ZOLTSEAL_EXPORT
#endif

extern "C" {

// startFlag 1 starts the library with its working folder (an existing folder;
// relative paths given later are taken from it). startFlag 0 stops it and
// drops every envelope in progress.
ZOLTSEAL_EXPORT int32_t IniciaEnvelopador(int32_t startFlag, const char16_t* workingFolder);

// A new envelope in progress; 0 when the library is not started.
ZOLTSEAL_EXPORT int32_t CriaEnvelopadorHandle(void);

// Reads the file now and adds it to the envelope under its name without
// folder. mode 3 (the only mode) stores it deflated; description is reserved
// (the program passes a single blank).
ZOLTSEAL_EXPORT int32_t InsereArquivo(int32_t handle, const char16_t* filePath, int32_t mode,
                                      const char16_t* description);

// Writes (or rewrites) one stamp tag: a dotted name, an index >= 0 and a text.
ZOLTSEAL_EXPORT int32_t EscreveSeloDeEnvio(int32_t handle, const char16_t* tagName, int32_t index,
                                           const char16_t* value);

// Writes the envelope at envelopePath: keepOpen 0 releases the handle
// afterwards; sign 1 signs it (an unsigned envelope never verifies); replace 1
// replaces an existing file, 0 refuses to.
ZOLTSEAL_EXPORT int32_t AtualizaMudancasEmEnvelope(int32_t handle, const char16_t* envelopePath, int32_t keepOpen,
                                                   int32_t sign, int32_t replace);
}

namespace zoltseal {

using IniciaEnvelopadorFn = int32_t (*)(int32_t, const char16_t*);
using CriaEnvelopadorHandleFn = int32_t (*)();
using InsereArquivoFn = int32_t (*)(int32_t, const char16_t*, int32_t, const char16_t*);
using EscreveSeloDeEnvioFn = int32_t (*)(int32_t, const char16_t*, int32_t, const char16_t*);
using AtualizaMudancasEmEnvelopeFn = int32_t (*)(int32_t, const char16_t*, int32_t, int32_t, int32_t);

// Results of the entry points.
enum Result : int32_t {
    kOk = 0,
    kUnknownHandle = 1,      // not started, or no such envelope in progress
    kInvalidArgument = 2,    // flag, mode, tag name, index or file name not accepted
    kFileNotReadable = 3,    // the file to include, or the working folder, cannot be read
    kDuplicateFile = 4,      // a file of the same name is already in the envelope
    kEmptyEnvelope = 5,      // an envelope must carry at least one file
    kCannotWrite = 6,        // the envelope file could not be written
    kEnvelopeExists = 7,     // a file is at the path and replacing was not allowed
    kSigningFailed = 8,      // no usable certificate, or the signature could not be made
};

// The only insertion mode.
inline constexpr int32_t kModeDeflate = 3;

}  // namespace zoltseal
