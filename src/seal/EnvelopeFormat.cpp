#include "seal/EnvelopeFormat.h"

#include "seal/SealSigner.h"
#include "seal/SealText.h"

#include <atomic>
#include <cstdio>
#include <map>
#include <memory>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <openssl/evp.h>

namespace zoltseal {
namespace {

// Nothing the program seals comes near this; a member above it is not ours.
constexpr zip_uint64_t kLargestMember = 1ull << 30;

struct ManifestLine {
    std::string digest;
    std::uint64_t size = 0;
    std::string member;
};

std::string ManifestText(const std::vector<ManifestLine>& lines)
{
    std::string text = std::string(kManifestHeader) + "\n";
    for (const ManifestLine& line : lines)
        text += line.digest + " " + std::to_string(line.size) + " " + line.member + "\n";
    return text;
}

bool ParseManifest(const std::string& text, std::vector<ManifestLine>& lines)
{
    std::istringstream in(text);
    std::string line;
    if (!std::getline(in, line) || line != kManifestHeader)
        return false;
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
    zip_source_t* source = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
    if (source == nullptr)
        return false;
    const zip_int64_t index = zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        zip_source_free(source);
        return false;
    }
    return zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 9) == 0;
}

// Every member's bytes by name; false when the archive cannot be read whole.
bool ReadMembers(zip_t* archive, std::map<std::string, std::string>& members, std::vector<std::string>& problems)
{
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &st) != 0 || (st.valid & ZIP_STAT_NAME) == 0
            || (st.valid & ZIP_STAT_SIZE) == 0) {
            problems.push_back("a member cannot be read");
            return false;
        }
        if (st.size > kLargestMember) {
            problems.push_back(std::string("member too large: ") + st.name);
            return false;
        }
        zip_file_t* file = zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0);
        if (file == nullptr) {
            problems.push_back(std::string("member cannot be opened: ") + st.name);
            return false;
        }
        std::string bytes(static_cast<std::size_t>(st.size), '\0');
        const zip_int64_t read = bytes.empty() ? 0 : zip_fread(file, bytes.data(), st.size);
        zip_fclose(file);
        if (read < 0 || static_cast<zip_uint64_t>(read) != st.size) {
            problems.push_back(std::string("member damaged: ") + st.name);
            return false;
        }
        if (!members.emplace(st.name, std::move(bytes)).second) {
            problems.push_back(std::string("member repeated: ") + st.name);
            return false;
        }
    }
    return true;
}

}  // namespace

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
        const std::string signature = SignDetached(*signer, manifestText);
        if (signature.empty()) {
            problem = "the manifest could not be signed";
            return WriteOutcome::SigningFailed;
        }
        members.emplace_back(kSignatureMember, signature);
    }

    const std::string temporary = TemporaryPathBeside(path);
    int error = 0;
    zip_t* archive = zip_open(temporary.c_str(), ZIP_CREATE | ZIP_EXCL, &error);
    if (archive == nullptr) {
        problem = "cannot create " + temporary;
        return WriteOutcome::CannotWrite;
    }
    for (const auto& [name, bytes] : members) {
        if (!AddMember(archive, name, bytes)) {
            problem = std::string("cannot add ") + name + ": " + zip_strerror(archive);
            zip_discard(archive);
            std::remove(temporary.c_str());
            return WriteOutcome::CannotWrite;
        }
    }
    if (zip_close(archive) != 0) {
        problem = std::string("cannot write ") + temporary + ": " + zip_strerror(archive);
        zip_discard(archive);
        std::remove(temporary.c_str());
        return WriteOutcome::CannotWrite;
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        problem = "cannot put the envelope in place at " + path;
        std::remove(temporary.c_str());
        return WriteOutcome::CannotWrite;
    }
    return WriteOutcome::Written;
}

Inspection InspectEnvelope(const std::string& path)
{
    Inspection result;
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (archive == nullptr) {
        zip_error_t zipError;
        zip_error_init_with_code(&zipError, error);
        result.problems.push_back(std::string("not a readable envelope: ") + zip_error_strerror(&zipError));
        zip_error_fini(&zipError);
        return result;
    }
    std::map<std::string, std::string> members;
    const bool read = ReadMembers(archive, members, result.problems);
    zip_discard(archive);
    if (!read)
        return result;

    const auto manifestMember = members.find(kManifestMember);
    std::vector<ManifestLine> manifest;
    if (manifestMember == members.end() || !ParseManifest(manifestMember->second, manifest)) {
        result.problems.push_back("no manifest of this envelope format");
        return result;
    }
    result.opened = true;

    bool intact = true;
    bool stampListed = false;
    for (const ManifestLine& line : manifest) {
        const auto member = members.find(line.member);
        if (member == members.end()) {
            result.problems.push_back("missing member: " + line.member);
            intact = false;
            continue;
        }
        if (member->second.size() != line.size || Sha256Hex(member->second) != line.digest) {
            result.problems.push_back("member changed: " + line.member);
            intact = false;
        }
        if (line.member == kStampMember) {
            stampListed = true;
            if (!ParseStampText(member->second, result.tags)) {
                result.problems.push_back("stamp member damaged");
                intact = false;
            }
        } else if (line.member.rfind(kContentFolder, 0) == 0) {
            result.files.push_back({line.member.substr(sizeof kContentFolder - 1), member->second});
        } else {
            result.problems.push_back("unexpected member: " + line.member);
            intact = false;
        }
    }
    for (const auto& [name, bytes] : members) {
        if (name == kManifestMember || name == kSignatureMember)
            continue;
        bool listed = false;
        for (const ManifestLine& line : manifest)
            listed = listed || line.member == name;
        if (!listed) {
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
    if (signature == members.end()) {
        result.problems.push_back("the envelope is not signed");
    } else {
        result.signatureValid = VerifyDetached(signature->second, manifestMember->second, result.signer);
        if (!result.signatureValid)
            result.problems.push_back("the signature does not verify");
    }
    return result;
}

std::string DescribeInspection(const std::string& path, const Inspection& inspection)
{
    std::string text = "Envelope: " + path + "\n";
    for (const EnvelopeFile& file : inspection.files)
        text += "Arquivo: " + file.name + " (" + std::to_string(file.content.size()) + " bytes, sha256 "
                + Sha256Hex(file.content) + ")\n";
    for (const StampTag& tag : inspection.tags)
        text += "Selo: " + tag.name + " [" + std::to_string(tag.index) + "] = " + tag.value + "\n";
    if (!inspection.signer.empty())
        text += "Assinante: " + inspection.signer + "\n";
    for (const std::string& problem : inspection.problems)
        text += "Problema: " + problem + "\n";
    text += std::string("Assinatura: ") + (inspection.Valid() ? "válida" : "inválida") + "\n";
    return text;
}

}  // namespace zoltseal
