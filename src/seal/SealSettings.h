#pragma once

#include <string>

// Where the seal library finds the certificate it signs with.
namespace zoltseal {

// The program folder, found as the program finds it: ZOLT_HOME when set, else
// the executable's folder when writable, else the user's data folder. Ends
// with "/".
std::string ProgramFolder();

// The signing certificate, chosen in this order:
//  1. the PKCS#12 file in the environment variable ZOLT_SEAL_PKCS12, with the
//     password in ZOLT_SEAL_PASSWORD;
//  2. the employer's A1 certificate named in the program folder's ZOLC.ini by
//     the lines "CERTIFICADO_A1=path" and "SENHA_CERTIFICADO=password" (a
//     relative path is taken from the program folder);
//  3. the local certificate "Certificado/zolt-selo.pem" of the program folder,
//     created on first use.
struct SignerSource {
    enum class Kind { Pkcs12, LocalPem };
    Kind kind = Kind::LocalPem;
    std::string path;
    std::string password;
};
SignerSource ChooseSignerSource();

// The value of a "KEY=value" line of ZOLC.ini's text: the first line whose
// part before the first "=" is the key (blanks around it ignored); the value
// is everything after the "=", without the line end. Empty when absent.
std::string IniValue(const std::string& iniText, const std::string& key);

}  // namespace zoltseal
