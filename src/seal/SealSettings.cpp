/*
 * Works out where the program keeps its files and which certificate the seal library signs with,
 * from environment variables first and then from the program folder's ZOLC.ini. ChooseSignerSource
 * calls ProgramFolder only when ZOLT_SEAL_PKCS12 is unset, reads ZOLC.ini through IniValue, and
 * falls back to the local PEM path when the ini names no certificate. A missing or unreadable ini
 * reads as empty text, so it also leads to that fallback.
 */
#include "seal/SealSettings.h"

#include "seal/SealText.h"

#include <climits>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <unistd.h>

namespace zoltseal {
namespace {

std::string WithSlash(std::string path)
{
    if (path.empty() || path.back() != '/')
        path += '/';
    return path;
}

std::string Environment(const char* name)
{
    const char* value = std::getenv(name);
    // An unset variable and an empty one both read as empty.
    return value != nullptr ? std::string(value) : std::string();
}

std::string ReadWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::string();
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string Trim(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return std::string();
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

}  // namespace

std::string ProgramFolder()
{
    const std::string home = Environment("ZOLT_HOME");
    if (!home.empty())
        return WithSlash(home);
    char buffer[PATH_MAX];
    // readlink does not end the text with a zero byte, so its length n is used; the folder keeps
    // its final '/'.
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n > 0) {
        std::string exe(buffer, static_cast<std::size_t>(n));
        const std::string folder = exe.substr(0, exe.find_last_of('/') + 1);
        if (!folder.empty() && access(folder.c_str(), W_OK) == 0)
            return folder;
    }
    std::string data = Environment("XDG_DATA_HOME");
    // With HOME unset too, the path starts at "/.local/share".
    if (data.empty())
        data = Environment("HOME") + "/.local/share";
    return WithSlash(data) + "ZOLT/ZOLT Eletr\xC3\xB4nica/";
}

std::string IniValue(const std::string& iniText, const std::string& key)
{
    std::istringstream lines(iniText);
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const auto eq = line.find('=');
        // Only the key is trimmed, and it is compared case by case; the value keeps its blanks and
        // is converted to UTF-8.
        if (eq != std::string::npos && Trim(line.substr(0, eq)) == key)
            return Utf8FromIniLine(line.substr(eq + 1));
    }
    return std::string();
}

SignerSource ChooseSignerSource()
{
    SignerSource source;
    const std::string fromEnvironment = Environment("ZOLT_SEAL_PKCS12");
    if (!fromEnvironment.empty()) {
        source.kind = SignerSource::Kind::Pkcs12;
        // The environment path is used as given, not joined to the program folder.
        source.path = fromEnvironment;
        source.password = Environment("ZOLT_SEAL_PASSWORD");
        return source;
    }
    const std::string folder = ProgramFolder();
    const std::string ini = ReadWholeFile(folder + "ZOLC.ini");
    const std::string a1 = Trim(IniValue(ini, "CERTIFICADO_A1"));
    if (!a1.empty()) {
        source.kind = SignerSource::Kind::Pkcs12;
        source.path = a1.front() == '/' ? a1 : folder + a1;
        // The password is taken untrimmed, blanks included, while the certificate path was
        // trimmed.
        source.password = IniValue(ini, "SENHA_CERTIFICADO");
        return source;
    }
    source.kind = SignerSource::Kind::LocalPem;
    source.path = folder + "Certificado/zolt-selo.pem";
    return source;
}

}  // namespace zoltseal
