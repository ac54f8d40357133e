#include "shell/Utf8Locale.h"

#include <clocale>
#include <cstdlib>
#include <langinfo.h>
#include <strings.h>

namespace {

bool Utf8Codeset()
{
    const char* codeset = nl_langinfo(CODESET);
    return codeset != nullptr && (strcasecmp(codeset, "UTF-8") == 0 || strcasecmp(codeset, "UTF8") == 0);
}

} // namespace

void UseUtf8Locale()
{
    std::setlocale(LC_ALL, "");
    if (Utf8Codeset())
        return;
    // LC_ALL, when set, overrides every category: the character set is then
    // changed there, otherwise in LC_CTYPE alone.
    const char* all = std::getenv("LC_ALL");
    setenv(all != nullptr && *all != '\0' ? "LC_ALL" : "LC_CTYPE", "C.UTF-8", 1);
    std::setlocale(LC_ALL, "");
}
