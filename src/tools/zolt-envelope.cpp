// zolt-envelope: looks inside the envelope of a file for the bank.
#include "seal/EnvelopeFormat.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// The exit status, as every command of the program has it.
enum Exit : int {
    kValid = 0,       // the envelope is intact and validly signed
    kNotValid = 1,    // damaged, not validly signed, or not an envelope at all
    kUsageError = 2,  // a wrong command line
};

const char kUsage[] =
    "uso: zolt-envelope inspect ARQUIVO\n"
    "     zolt-envelope --help\n"
    "\n"
    "inspect  lista os arquivos e as etiquetas do selo do envelope ARQUIVO e o\n"
    "         confere: cada membro contra o manifesto e a assinatura sobre o\n"
    "         manifesto. Nomes e valores vindos do envelope saem com os\n"
    "         caracteres de controle escritos como \\n, \\x1b, \\u009b.\n"
    "\n"
    "Saída: 0 envelope íntegro e com assinatura válida; 1 envelope danificado,\n"
    "sem assinatura válida ou que não é um envelope; 2 linha de comando errada.\n";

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

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return UsageError("falta o comando");
    const std::string command = argv[1];
    if (IsHelp(argv[1]) || (command == "inspect" && argc == 3 && IsHelp(argv[2]))) {
        std::fputs(kUsage, stdout);
        return std::fflush(stdout) == 0 ? kValid : kNotValid;
    }
    if (command != "inspect")
        return UsageError("comando desconhecido");
    if (argc != 3)
        return UsageError(argc < 3 ? "falta o arquivo do envelope" : "argumentos demais");
    return Inspect(argv[2]);
}
