#pragma once
// What the fuzz entry points share: the two functions libFuzzer calls, an application
// object for Qt, and a check that stops the run loudly (a fuzzer treats an abort as a
// finding, so a broken rule of the code under test is reported like a crash).
#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

namespace fuzzing {

// A QCoreApplication for the rest of the run, made once.
void startApplication(int *argc, char ***argv);
// Prints the rule that broke and aborts.
[[noreturn]] void broken(const char *rule, const QString &detail = QString());
// Writes an input into the file an entry point reads (the readers under test take paths).
void writeInput(const QString &path, const QByteArray &input);
inline QByteArray bytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

}  // namespace fuzzing
