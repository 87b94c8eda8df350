// The contract import of a message packed in a ZIP archive: the archive is unpacked,
// the message inside it found, checked and imported; the unpacked folder must go.
#include "fuzz/contractfuzz.h"
#include "fuzz/fuzzsupport.h"

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzzing::startApplication(argc, argv);
    fuzzing::startContractDatabase();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzing::importContractFile(fuzzing::bytes(data, size));
    return 0;
}
