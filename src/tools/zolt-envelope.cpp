// zolt-envelope: looks inside the envelope of a file for the bank.
#include "seal/EnvelopeFormat.h"
#include "seal/SealText.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// The exit status, as every command of the program has it.
enum Exit : int {
    kValid = 0,       // the envelope is intact and validly signed
    kNotValid = 1,    // damaged, not validly signed, or not an envelope at all
    kUsageError = 2,  // a wrong command line
};

const char kUsage[] =
    "uso: zolt-envelope inspect ARQUIVO\n"
    "     zolt-envelope extract ARQUIVO PASTA\n"
    "     zolt-envelope --help\n"
    "\n"
    "inspect  lista os arquivos e as etiquetas do selo do envelope ARQUIVO e o\n"
    "         confere: cada membro contra o manifesto e a assinatura sobre o\n"
    "         manifesto. Nomes e valores vindos do envelope saem com os\n"
    "         caracteres de controle escritos como \\n, \\x1b, \\u009b.\n"
    "extract  confere o envelope ARQUIVO como inspect e, só se estiver íntegro e\n"
    "         com assinatura válida, grava os seus arquivos na PASTA (criada se\n"
    "         não existir). Nada é gravado fora da PASTA nem por cima de um\n"
    "         arquivo que já exista: um nome com \"/\" ou \"..\" recusa o envelope.\n"
    "\n"
    "Saída: 0 envelope íntegro e com assinatura válida (e, com extract, seus\n"
    "arquivos gravados); 1 envelope danificado, sem assinatura válida, que não é\n"
    "um envelope, ou arquivos que não puderam ser gravados (nada fica na PASTA);\n"
    "2 linha de comando errada.\n";

bool IsHelp(const char* argument)
{
    return std::strcmp(argument, "--help") == 0 || std::strcmp(argument, "-h") == 0;
}

int UsageError(const char* problem)
{
    std::fprintf(stderr, "zolt-envelope: %s\n%s", problem, kUsage);
    return kUsageError;
}

int Inspect(const std::string& path)
{
    // Only sizes and digests: the command prints nothing more of the files,
    // and so its memory stays small whatever the envelope inflates to.
    const zoltseal::Inspection inspection = zoltseal::InspectEnvelope(path, zoltseal::FileContent::Digest);
    std::fputs(zoltseal::DescribeInspection(path, inspection).c_str(), stdout);
    return inspection.Valid() ? kValid : kNotValid;
}

// A name that stays a file inside the folder: no path of any kind, so neither
// a separator (of either system) nor a parent reference can lead elsewhere.
bool SafeName(const std::string& name)
{
    return !name.empty() && name != "." && name.find('/') == std::string::npos
           && name.find('\\') == std::string::npos && name.find("..") == std::string::npos
           && name.find('\0') == std::string::npos;
}

bool WriteAll(int descriptor, const std::string& bytes)
{
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(descriptor, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        written += static_cast<std::size_t>(n);
    }
    return true;
}

// Writes one file under a temporary name in the folder and renames it into
// place once complete and on disk, so that an interrupted extraction never
// leaves a partial file under a name the user would take for the real one.
bool WriteFileInPlace(const std::string& folder, const std::string& name, const std::string& bytes,
                      std::string& problem)
{
    const std::string target = folder + name;
    const std::string temporary = folder + "." + name + ".tmp-" + std::to_string(::getpid());
    const int descriptor = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (descriptor < 0) {
        problem = "cannot create " + temporary + ": " + std::strerror(errno);
        return false;
    }
    const bool written = WriteAll(descriptor, bytes) && ::fsync(descriptor) == 0;
    const int writeError = errno;
    if (::close(descriptor) != 0 || !written) {
        problem = "cannot write " + temporary + ": " + std::strerror(written ? errno : writeError);
        ::unlink(temporary.c_str());
        return false;
    }
    // link() and not rename(): it fails rather than replace a file that
    // appeared under the final name since the folder was looked at.
    if (::link(temporary.c_str(), target.c_str()) != 0) {
        problem = "cannot put " + target + " in place: " + std::strerror(errno);
        ::unlink(temporary.c_str());
        return false;
    }
    ::unlink(temporary.c_str());
    return true;
}

int Refuse(const std::string& path, const std::string& problem)
{
    std::fprintf(stderr, "zolt-envelope: %s: %s\n", zoltseal::PrintableText(path).c_str(),
                 zoltseal::PrintableText(problem).c_str());
    return kNotValid;
}

int Extract(const std::string& path, std::string folder)
{
    // Everything is checked before the first byte is written: an envelope that
    // is damaged, unsigned or names a file outside the folder leaves nothing.
    const zoltseal::Inspection inspection = zoltseal::InspectEnvelope(path, zoltseal::FileContent::Keep);
    if (!inspection.Valid()) {
        std::fputs(zoltseal::DescribeInspection(path, inspection).c_str(), stderr);
        return Refuse(path, "envelope not extracted: damaged or not validly signed");
    }
    std::set<std::string> names;
    for (const zoltseal::InspectedFile& file : inspection.files) {
        if (!SafeName(file.name))
            return Refuse(path, "envelope not extracted: a file name is not a plain name: " + file.name);
        if (!names.insert(file.name).second)
            return Refuse(path, "envelope not extracted: a file name appears twice: " + file.name);
    }
    if (folder.empty())
        folder = ".";
    if (folder.back() != '/')
        folder += '/';
    struct stat status;
    bool created = false;
    if (::stat(folder.c_str(), &status) != 0) {
        if (errno != ENOENT || ::mkdir(folder.c_str(), 0755) != 0)
            return Refuse(folder, std::string("cannot create the folder: ") + std::strerror(errno));
        created = true;
    } else if (!S_ISDIR(status.st_mode)) {
        return Refuse(folder, "not a folder");
    }
    for (const std::string& name : names) {
        if (::lstat((folder + name).c_str(), &status) == 0)
            return Refuse(folder + name, "already exists; nothing was extracted");
    }

    std::vector<std::string> written;
    for (const zoltseal::InspectedFile& file : inspection.files) {
        std::string problem;
        if (!WriteFileInPlace(folder, file.name, file.content, problem)) {
            // All or nothing: the files already out are taken back.
            for (const std::string& done : written)
                ::unlink((folder + done).c_str());
            if (created)
                ::rmdir(folder.c_str());
            return Refuse(path, problem);
        }
        written.push_back(file.name);
    }
    for (const zoltseal::InspectedFile& file : inspection.files)
        std::printf("Extraído: %s (%llu bytes)\n", zoltseal::PrintableText(file.name).c_str(),
                    static_cast<unsigned long long>(file.size));
    return std::fflush(stdout) == 0 ? kValid : kNotValid;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return UsageError("falta o comando");
    const std::string command = argv[1];
    const bool known = command == "inspect" || command == "extract";
    if (IsHelp(argv[1]) || (known && argc >= 3 && IsHelp(argv[2]))) {
        std::fputs(kUsage, stdout);
        return std::fflush(stdout) == 0 ? kValid : kNotValid;
    }
    if (!known)
        return UsageError("comando desconhecido");
    if (command == "extract") {
        if (argc != 4)
            return UsageError(argc < 3 ? "falta o arquivo do envelope" : argc < 4 ? "falta a pasta" : "argumentos demais");
        return Extract(argv[2], argv[3]);
    }
    if (argc != 3)
        return UsageError(argc < 3 ? "falta o arquivo do envelope" : "argumentos demais");
    return Inspect(argv[2]);
}
