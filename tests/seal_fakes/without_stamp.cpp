// A seal library that lacks the stamp entry point "EscreveSeloDeEnvio": it
// accepts everything else and writes nothing. It shows how the program copes
// with a library of the wrong version.
#include "seal/zoltseal.h"

extern "C" {

ZOLTSEAL_EXPORT int32_t IniciaEnvelopador(int32_t, const char16_t*)
{
    return 0;
}

ZOLTSEAL_EXPORT int32_t CriaEnvelopadorHandle(void)
{
    return 7;
}

ZOLTSEAL_EXPORT int32_t InsereArquivo(int32_t, const char16_t*, int32_t, const char16_t*)
{
    return 0;
}

ZOLTSEAL_EXPORT int32_t AtualizaMudancasEmEnvelope(int32_t, const char16_t*, int32_t, int32_t, int32_t)
{
    return 0;
}
}
