// The contract import of a plain message (an input beginning with "PK" takes the
// archive's way, which fuzz_contract_zip covers from valid archives onwards).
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
