// The reader of report definitions: a definition is either read whole or refused with
// its reason.
#include "fuzz/fuzzsupport.h"
#include "platform/report/reportdefinition.h"

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzzing::startApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QString error;
    const std::optional<report::Definition> definition = report::Definition::parse(fuzzing::bytes(data, size), &error);
    if (!definition && error.isEmpty())
        fuzzing::broken("a refused definition says why");
    return 0;
}
