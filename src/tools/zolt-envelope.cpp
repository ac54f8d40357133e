// zolt-envelope: looks inside the envelope of a file for the bank.
//
//   zolt-envelope inspect FILE
//
// Lists the included files and the stamp tags and checks the envelope: every
// member against the manifest and the signature over the manifest. Exit 0
// when the envelope is intact and validly signed, 1 when it is damaged or its
// signature does not verify, 2 when it is not an envelope at all, 64 on a
// wrong command line.
#include "seal/EnvelopeFormat.h"

#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 3 || std::strcmp(argv[1], "inspect") != 0) {
        std::fprintf(stderr, "uso: zolt-envelope inspect ARQUIVO\n");
        return 64;
    }
    const std::string path = argv[2];
    const zoltseal::Inspection inspection = zoltseal::InspectEnvelope(path);
    std::fputs(zoltseal::DescribeInspection(path, inspection).c_str(), stdout);
    if (!inspection.opened)
        return 2;
    return inspection.Valid() ? 0 : 1;
}
