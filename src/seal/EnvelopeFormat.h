#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The envelope file: a ZIP archive holding the included files, the stamp
// tags, a manifest with the SHA-256 digest of each of them, and a detached
// CMS signature over the manifest (docs/envelope.md).
namespace zoltseal {

struct Signer;

inline constexpr char kContentFolder[] = "conteudo/";
inline constexpr char kStampMember[] = "selo.txt";
inline constexpr char kManifestMember[] = "manifesto.txt";
inline constexpr char kSignatureMember[] = "assinatura.p7s";
inline constexpr char kManifestHeader[] = "ZOLT-ENVELOPE 1";

struct EnvelopeFile {
    std::string name;     // without folder
    std::string content;  // the bytes
};

struct StampTag {
    std::string name;
    int index = 0;
    std::string value;
};

// The stamp member's text: one "name TAB index TAB value" line per tag, in
// the order given, values escaped (see SealText.h).
std::string StampText(const std::vector<StampTag>& tags);
// Tags of a stamp member; false when a line is not of that form.
bool ParseStampText(const std::string& text, std::vector<StampTag>& tags);

std::string Sha256Hex(const std::string& bytes);

enum class WriteOutcome { Written, CannotWrite, Exists, SigningFailed };

// Writes the envelope at `path`: first under a temporary name beside it, then
// renamed into place once complete, so that a failure never leaves a partial
// envelope under the final name. `signer` null writes an unsigned envelope.
// With `replace` false an existing file at the path is left alone (Exists).
WriteOutcome WriteEnvelope(const std::string& path, const std::vector<EnvelopeFile>& files,
                           const std::vector<StampTag>& tags, const Signer* signer, bool replace,
                           std::string& problem);

// How much of an envelope is read. A ZIP archive of a few megabytes can
// inflate to gigabytes, or list thousands of members, so reading stops at
// these limits and calls the envelope damaged. They are far above anything
// the program seals: the largest file, the termination file, takes about
// 1.6 KB per bond (three records of 535 bytes), so even 100 000 bonds in one
// movement stay under 200 MB; an envelope has a handful of members, and its
// stamp, manifest and signature are a few kilobytes.
inline constexpr std::uint64_t kLargestContentMember = 512ull << 20;  // one included file
inline constexpr std::uint64_t kLargestOtherMember = 1ull << 20;      // stamp, manifest, signature
inline constexpr std::uint64_t kLargestEnvelope = 1ull << 30;         // all members together
inline constexpr std::uint64_t kMostMembers = 10000;

// An included file as found in an envelope.
struct InspectedFile {
    std::string name;     // without folder
    std::uint64_t size = 0;
    std::string sha256;   // lower-case hex
    std::string content;  // the bytes, when the inspection keeps them
};

// What an envelope holds and whether it is intact and signed.
struct Inspection {
    bool opened = false;          // a ZIP archive with a manifest of this format
    bool contentIntact = false;   // every member matches the manifest; none missing, none unlisted
    bool signatureValid = false;  // the signature over the manifest verifies
    std::vector<InspectedFile> files;
    std::vector<StampTag> tags;
    std::string signer;  // subject of the signing certificate (RFC 2253)
    std::vector<std::string> problems;

    bool Valid() const { return opened && contentIntact && signatureValid; }
};

// Reads and checks an envelope, one member at a time and within the limits
// above. Never throws on a damaged or foreign file: the problems say what is
// wrong. With FileContent::Digest only the size and digest of each included
// file are kept, so the memory used stays small whatever the envelope holds.
enum class FileContent { Keep, Digest };
Inspection InspectEnvelope(const std::string& path, FileContent content = FileContent::Keep);

// The inspection as the zolt-envelope command prints it; whatever comes from
// the envelope or the path is printed escaped (PrintableText), so every line
// is the command's own.
std::string DescribeInspection(const std::string& path, const Inspection& inspection);

}  // namespace zoltseal
