/*
 * Writes and reads the sealed envelope, a ZIP archive handled through libzip, with SHA-256 digests
 * from OpenSSL. WriteEnvelope puts each included file under the content folder, adds the stamp
 * text, lists both with their digest and size in a manifest, signs the manifest when given a
 * signer, and writes everything to a temporary file that is then renamed into place.
 * InspectEnvelope works the other way. SurveyMembers checks the directory against the count and
 * size limits before anything inflates. ReadMember inflates the manifest first, then every other
 * member, each within its declared size. The manifest's lines are then matched against what was
 * read, and the signature is verified over the manifest's text. Failures are collected as problem
 * strings in the inspection.
 */
#include "seal/EnvelopeFormat.h"

#include "seal/SealSigner.h"
#include "seal/SealText.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <openssl/evp.h>

namespace zoltseal {
namespace {

// One manifest line: the member's SHA-256 as hex, its size in bytes, and its path inside the
// archive.
struct ManifestLine {
    std::string digest;
    std::uint64_t size = 0;
    std::string member;
};

std::string ManifestText(const std::vector<ManifestLine>& lines)
{
    // A header line comes first, then one "digest size member" line per entry, each ending in a
    // newline. A member name may contain blanks, because parsing takes everything after the second
    // blank as the name.
    std::string text = std::string(kManifestHeader) + "\n";
    for (const ManifestLine& line : lines)
        text += line.digest + " " + std::to_string(line.size) + " " + line.member + "\n";
    return text;
}

// The first line must equal the header exactly. Each later line is split at its first two blanks.
// The digest must be 64 characters long, but its characters are not checked to be hex. At most 19
// digits keeps stoull within 64 bits, since 19 nines are below 2^64. The name must not be empty.
// The entries go into the caller's vector, so after a false return it may still hold the lines
// parsed so far.
bool ParseManifest(const std::string& text, std::vector<ManifestLine>& lines)
{
    std::istringstream in(text);
    std::string line;
    if (!std::getline(in, line) || line != kManifestHeader)
        return false;
    // getline yields no empty line after the final newline, so text made by ManifestText parses.
    // An empty line anywhere else fails, because it has no blank.
    while (std::getline(in, line)) {
        const auto firstBlank = line.find(' ');
        const auto secondBlank = firstBlank == std::string::npos ? firstBlank : line.find(' ', firstBlank + 1);
        if (secondBlank == std::string::npos)
            return false;
        ManifestLine entry;
        entry.digest = line.substr(0, firstBlank);
        const std::string size = line.substr(firstBlank + 1, secondBlank - firstBlank - 1);
        if (entry.digest.size() != 64 || size.empty() || size.find_first_not_of("0123456789") != std::string::npos
            || size.size() > 19)
            return false;
        entry.size = std::stoull(size);
        entry.member = line.substr(secondBlank + 1);
        if (entry.member.empty())
            return false;
        lines.push_back(entry);
    }
    return true;
}

// The temporary file sits in the same folder, so the final rename stays on one file system. Its
// name is hidden with a leading dot. The process id and the counter keep names apart across
// processes and threads; for example "/a/b.zip" becomes "/a/.b.zip.tmp-1234-0".
std::string TemporaryPathBeside(const std::string& path)
{
    static std::atomic<unsigned> counter{0};
    const auto slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    return folder + "." + name + ".tmp-" + std::to_string(getpid()) + "-" + std::to_string(counter++);
}

bool AddMember(zip_t* archive, const std::string& name, const std::string& bytes)
{
    // With a last argument of 0, libzip reads the caller's buffer in place and never frees it, so
    // the bytes must stay alive until zip_close.
    zip_source_t* source = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
    if (source == nullptr)
        return false;
    const zip_int64_t index = zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8);
    // When adding fails the source is still ours to free. Once added, the archive owns it.
    if (index < 0) {
        zip_source_free(source);
        return false;
    }
    return zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 9) == 0;
}

// A member as the archive's directory describes it.
struct MemberEntry {
    zip_uint64_t index = 0;
    std::string name;
    std::uint64_t declaredSize = 0;
};

// A member as it inflated.
struct MemberRead {
    bool readable = false;
    std::uint64_t size = 0;
    std::string sha256;
    std::string bytes;  // when asked to keep them
};

// These are the envelope's own members. The limit for them is 1 MiB, against 512 MiB for an
// included file.
bool IsOwnMember(const std::string& name)
{
    return name == kManifestMember || name == kStampMember || name == kSignatureMember;
}

std::uint64_t LargestSize(const std::string& name)
{
    return IsOwnMember(name) ? kLargestOtherMember : kLargestContentMember;
}

// The members listed in the archive's directory. False, with the reason, when
// the envelope must not be read: an entry that cannot be described, a name
// used twice, or sizes past the limits. Nothing is inflated here, so a bomb
// is turned away before it takes any memory.
bool SurveyMembers(zip_t* archive, std::vector<MemberEntry>& entries, std::vector<std::string>& problems)
{
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    // A negative count, which is libzip's error, is refused the same way as too many members.
    if (count < 0 || static_cast<std::uint64_t>(count) > kMostMembers) {
        problems.push_back("more than " + std::to_string(kMostMembers) + " members, more than any envelope holds");
        return false;
    }
    std::set<std::string> names;
    std::uint64_t total = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        // An entry is usable only when libzip can give both its name and its size.
        if (zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &st) != 0 || (st.valid & ZIP_STAT_NAME) == 0
            || (st.valid & ZIP_STAT_SIZE) == 0) {
            problems.push_back("a member cannot be read");
            return false;
        }
        MemberEntry entry{static_cast<zip_uint64_t>(i), st.name, st.size};
        // Names are compared exactly, so the same name twice stops the survey.
        if (!names.insert(entry.name).second) {
            problems.push_back("member repeated: " + entry.name);
            return false;
        }
        if (entry.declaredSize > LargestSize(entry.name)) {
            problems.push_back("member too large: " + entry.name + " (" + std::to_string(entry.declaredSize)
                               + " bytes; at most " + std::to_string(LargestSize(entry.name)) + " are read)");
            return false;
        }
        total += entry.declaredSize;  // each term is bounded above: no overflow
        // Example: two content members of 512 MiB each total exactly 1 GiB, which passes because
        // only a total past the limit is refused. One more byte fails.
        if (total > kLargestEnvelope) {
            problems.push_back("the members inflate past " + std::to_string(kLargestEnvelope)
                               + " bytes, more than any envelope holds");
            return false;
        }
        entries.push_back(std::move(entry));
    }
    return true;
}

// A deleter that lets unique_ptr free the digest context on every return path.
struct MdCtxFree {
    void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};

// Inflates one member piece by piece into its digest, never past the size
// the directory declares for it (already checked against the limits), and
// reads it to the end so that libzip checks its CRC.
MemberRead ReadMember(zip_t* archive, const MemberEntry& entry, bool keepBytes, std::vector<std::string>& problems)
{
    // On any failure readable stays false and no bytes are kept.
    MemberRead read;
    std::unique_ptr<EVP_MD_CTX, MdCtxFree> digest(EVP_MD_CTX_new());
    zip_file_t* file = zip_fopen_index(archive, entry.index, 0);
    if (!digest || EVP_DigestInit_ex(digest.get(), EVP_sha256(), nullptr) != 1 || file == nullptr) {
        problems.push_back("member cannot be opened: " + entry.name);
        if (file != nullptr)
            zip_fclose(file);
        return read;
    }
    std::vector<char> buffer(64 * 1024);
    std::string damage;
    while (damage.empty()) {
        const zip_int64_t n = zip_fread(file, buffer.data(), buffer.size());
        if (n < 0) {
            damage = zip_error_strerror(zip_file_get_error(file));
            break;
        }
        if (n == 0)
            break;
        const auto length = static_cast<std::uint64_t>(n);
        // Each piece is compared with what remains of the declared size. This check keeps
        // read.size from ever exceeding declaredSize, so the subtraction never wraps. Example:
        // with 100 declared and 64 read, a further piece of 40 exceeds the 36 left and is damage.
        if (length > entry.declaredSize - read.size) {
            damage = "inflates past its declared " + std::to_string(entry.declaredSize) + " bytes";
            break;
        }
        read.size += length;
        EVP_DigestUpdate(digest.get(), buffer.data(), length);
        if (keepBytes)
            read.bytes.append(buffer.data(), length);
    }
    zip_fclose(file);
    // A member that ends short of its declared size is damage too.
    if (damage.empty() && read.size != entry.declaredSize)
        damage = std::to_string(read.size) + " bytes instead of the declared " + std::to_string(entry.declaredSize);
    if (!damage.empty()) {
        problems.push_back("member damaged: " + entry.name + " (" + damage + ")");
        read.bytes.clear();
        return read;
    }
    unsigned char hash[EVP_MAX_MD_SIZE];
    unsigned int hashLength = 0;
    if (EVP_DigestFinal_ex(digest.get(), hash, &hashLength) != 1) {
        problems.push_back("member cannot be read: " + entry.name);
        read.bytes.clear();
        return read;
    }
    // This hex string is what the manifest's digest is compared with.
    read.sha256 = HexOf(hash, hashLength);
    read.readable = true;
    return read;
}

}  // namespace

// Returns an empty string on failure, and an empty string never equals a 64-character manifest
// digest.
std::string Sha256Hex(const std::string& bytes)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr) != 1)
        return std::string();
    return HexOf(digest, length);
}

std::string StampText(const std::vector<StampTag>& tags)
{
    std::string text;
    for (const StampTag& tag : tags)
        text += tag.name + "\t" + std::to_string(tag.index) + "\t" + EscapeValue(tag.value) + "\n";
    return text;
}

bool ParseStampText(const std::string& text, std::vector<StampTag>& tags)
{
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        const auto firstTab = line.find('\t');
        const auto secondTab = firstTab == std::string::npos ? firstTab : line.find('\t', firstTab + 1);
        if (secondTab == std::string::npos)
            return false;
        StampTag tag;
        tag.name = line.substr(0, firstTab);
        const std::string index = line.substr(firstTab + 1, secondTab - firstTab - 1);
        // Nine digits at most keeps stoi within int, since 999,999,999 is below 2^31. The value is
        // the rest of the line after the second tab, unescaped.
        if (!ValidTagName(tag.name) || index.empty() || index.size() > 9
            || index.find_first_not_of("0123456789") != std::string::npos)
            return false;
        tag.index = std::stoi(index);
        tag.value = UnescapeValue(line.substr(secondTab + 1));
        tags.push_back(tag);
    }
    return true;
}

WriteOutcome WriteEnvelope(const std::string& path, const std::vector<EnvelopeFile>& files,
                           const std::vector<StampTag>& tags, const Signer* signer, bool replace,
                           std::string& problem)
{
    struct stat existing;
    // With replace true this check is skipped, and the final rename puts the new envelope over the
    // existing file.
    if (!replace && stat(path.c_str(), &existing) == 0) {
        problem = "the envelope already exists: " + path;
        return WriteOutcome::Exists;
    }

    // Members in the order they are written; the buffers must outlive
    // zip_close, which is when libzip reads them.
    std::vector<std::pair<std::string, std::string>> members;
    std::vector<ManifestLine> manifest;
    for (const EnvelopeFile& file : files) {
        members.emplace_back(kContentFolder + file.name, file.content);
        manifest.push_back({Sha256Hex(file.content), file.content.size(), kContentFolder + file.name});
    }
    const std::string stamp = StampText(tags);
    members.emplace_back(kStampMember, stamp);
    manifest.push_back({Sha256Hex(stamp), stamp.size(), kStampMember});
    const std::string manifestText = ManifestText(manifest);
    members.emplace_back(kManifestMember, manifestText);
    if (signer != nullptr) {
        // The signature covers the exact manifest bytes stored in the archive, which is what the
        // reader verifies against.
        const std::string signature = SignDetached(*signer, manifestText);
        if (signature.empty()) {
            problem = "the manifest could not be signed";
            return WriteOutcome::SigningFailed;
        }
        members.emplace_back(kSignatureMember, signature);
    }

    const std::string temporary = TemporaryPathBeside(path);
    int error = 0;
    // ZIP_EXCL refuses to open a file that already exists at the temporary path.
    zip_t* archive = zip_open(temporary.c_str(), ZIP_CREATE | ZIP_EXCL, &error);
    if (archive == nullptr) {
        problem = "cannot create " + temporary;
        return WriteOutcome::CannotWrite;
    }
    for (const auto& [name, bytes] : members) {
        if (!AddMember(archive, name, bytes)) {
            problem = std::string("cannot add ") + name + ": " + zip_strerror(archive);
            // zip_discard frees the archive without writing it, and remove deletes any partial
            // temporary file.
            zip_discard(archive);
            std::remove(temporary.c_str());
            return WriteOutcome::CannotWrite;
        }
    }
    // The data is read from the buffers and written here. On failure the archive is still open, so
    // it has to be discarded.
    if (zip_close(archive) != 0) {
        problem = std::string("cannot write ") + temporary + ": " + zip_strerror(archive);
        zip_discard(archive);
        std::remove(temporary.c_str());
        return WriteOutcome::CannotWrite;
    }
    // The envelope appears under its final name only through this last step.
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        problem = "cannot put the envelope in place at " + path;
        std::remove(temporary.c_str());
        return WriteOutcome::CannotWrite;
    }
    return WriteOutcome::Written;
}

Inspection InspectEnvelope(const std::string& path, FileContent content)
{
    Inspection result;
    int error = 0;
    // ZIP_CHECKCONS asks libzip for extra consistency checks of the archive while opening it.
    zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (archive == nullptr) {
        zip_error_t zipError;
        // Turns libzip's numeric open error into text for the problem message.
        zip_error_init_with_code(&zipError, error);
        result.problems.push_back(std::string("not a readable envelope: ") + zip_error_strerror(&zipError));
        zip_error_fini(&zipError);
        return result;
    }
    std::vector<MemberEntry> entries;
    std::vector<ManifestLine> manifest;
    std::string manifestText;
    // Name -> what it inflated to; the manifest is not among them.
    std::map<std::string, MemberRead> members;
    bool opened = SurveyMembers(archive, entries, result.problems);
    if (opened) {
        // The manifest is read first, with its bytes kept. If it is absent, manifestRead stays
        // unreadable and the envelope is reported as having no manifest.
        const auto manifestEntry = std::find_if(entries.begin(), entries.end(),
                                                [](const MemberEntry& e) { return e.name == kManifestMember; });
        MemberRead manifestRead;
        if (manifestEntry != entries.end())
            manifestRead = ReadMember(archive, *manifestEntry, true, result.problems);
        opened = manifestRead.readable && ParseManifest(manifestRead.bytes, manifest);
        if (!opened)
            result.problems.push_back("no manifest of this envelope format");
        manifestText = std::move(manifestRead.bytes);
    }
    if (opened) {
        for (const MemberEntry& entry : entries) {
            if (entry.name == kManifestMember)
                continue;
            // The stamp and signature bytes are always kept, because they are parsed and verified
            // below. Included files keep their bytes only with FileContent::Keep.
            const bool keep = IsOwnMember(entry.name) || content == FileContent::Keep;
            members.emplace(entry.name, ReadMember(archive, entry, keep, result.problems));
        }
    }
    // The archive is closed once every member has been read; from here on only the inflated copies
    // in members are used.
    zip_discard(archive);
    if (!opened)
        return result;
    result.opened = true;

    // A member that could not be read is already among the problems; it only
    // makes the content not intact.
    bool intact = true;
    bool stampListed = false;
    std::set<std::string> listed;
    for (const ManifestLine& line : manifest) {
        if (!listed.insert(line.member).second) {
            result.problems.push_back("member listed twice: " + line.member);
            intact = false;
            continue;
        }
        const auto member = members.find(line.member);
        if (member == members.end()) {
            result.problems.push_back("missing member: " + line.member);
            intact = false;
            continue;
        }
        MemberRead& read = member->second;
        if (!read.readable) {
            intact = false;
            continue;
        }
        // A changed member is reported, but its stamp is still parsed and its file still listed,
        // so the inspection shows what the envelope holds.
        if (read.size != line.size || read.sha256 != line.digest) {
            result.problems.push_back("member changed: " + line.member);
            intact = false;
        }
        if (line.member == kStampMember) {
            stampListed = true;
            if (!ParseStampText(read.bytes, result.tags)) {
                result.problems.push_back("stamp member damaged");
                intact = false;
            }
        } else if (line.member.rfind(kContentFolder, 0) == 0) {
            result.files.push_back(
                {line.member.substr(sizeof kContentFolder - 1), read.size, read.sha256, std::move(read.bytes)});
        } else {
            // A listed member that is neither the stamp nor under the content folder, such as the
            // signature, spoils integrity.
            result.problems.push_back("unexpected member: " + line.member);
            intact = false;
        }
    }
    for (const auto& [name, read] : members) {
        // The signature is exempt, because the manifest cannot list it. The manifest itself is
        // never in members, so it is not checked here.
        if (name != kSignatureMember && listed.count(name) == 0) {
            result.problems.push_back("member not in the manifest: " + name);
            intact = false;
        }
    }
    if (!stampListed) {
        result.problems.push_back("no stamp member");
        intact = false;
    }
    result.contentIntact = intact;

    const auto signature = members.find(kSignatureMember);
    // Without a signature signatureValid stays false. An unreadable signature has already been
    // reported by ReadMember, so it adds no problem here.
    if (signature == members.end()) {
        result.problems.push_back("the envelope is not signed");
    } else if (signature->second.readable) {
        // Verification uses the manifest's text as inflated from this archive, and it fills in the
        // signer's subject.
        result.signatureValid = VerifyDetached(signature->second.bytes, manifestText, result.signer);
        if (!result.signatureValid)
            result.problems.push_back("the signature does not verify");
    }
    return result;
}

std::string DescribeInspection(const std::string& path, const Inspection& inspection)
{
    // Every text taken from the path or the envelope goes through PrintableText before it is
    // printed. The final line gives the verdict of Valid.
    std::string text = "Envelope: " + PrintableText(path) + "\n";
    for (const InspectedFile& file : inspection.files)
        text += "Arquivo: " + PrintableText(file.name) + " (" + std::to_string(file.size) + " bytes, sha256 "
                + file.sha256 + ")\n";
    for (const StampTag& tag : inspection.tags)
        text += "Selo: " + PrintableText(tag.name) + " [" + std::to_string(tag.index)
                + "] = " + PrintableText(tag.value) + "\n";
    if (!inspection.signer.empty())
        text += "Assinante: " + PrintableText(inspection.signer) + "\n";
    for (const std::string& problem : inspection.problems)
        text += "Problema: " + PrintableText(problem) + "\n";
    text += std::string("Assinatura: ") + (inspection.Valid() ? "válida" : "inválida") + "\n";
    return text;
}

}  // namespace zoltseal
