#pragma once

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

// What an envelope holds and whether it is intact and signed.
struct Inspection {
    bool opened = false;          // a ZIP archive with a manifest of this format
    bool contentIntact = false;   // every member matches the manifest; none missing, none unlisted
    bool signatureValid = false;  // the signature over the manifest verifies
    std::vector<EnvelopeFile> files;
    std::vector<StampTag> tags;
    std::string signer;  // subject of the signing certificate (RFC 2253)
    std::vector<std::string> problems;

    bool Valid() const { return opened && contentIntact && signatureValid; }
};

// Reads and checks an envelope. Never throws on a damaged or foreign file:
// the problems say what is wrong.
Inspection InspectEnvelope(const std::string& path);

// The inspection as the zolt-envelope command prints it.
std::string DescribeInspection(const std::string& path, const Inspection& inspection);

}  // namespace zoltseal
