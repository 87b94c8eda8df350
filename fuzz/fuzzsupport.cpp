#include "fuzz/fuzzsupport.h"
#include <QFile>
#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>

namespace fuzzing {

void startApplication(int *, char ***)
{
    // Qt keeps a reference to the argument count for the application's life, which
    // outlasts main here: it gets one of its own. libFuzzer's arguments are not Qt's.
    static int count = 1;
    static char name[] = "duzedaviva-fuzz";
    static char *arguments[] = {name, nullptr};
    static QCoreApplication app(count, arguments);
    QCoreApplication::setApplicationName(QStringLiteral("Duzedaviva"));
}

void broken(const char *rule, const QString &detail)
{
    std::fprintf(stderr, "broken rule: %s %s\n", rule, qPrintable(detail));
    std::abort();
}

void writeInput(const QString &path, const QByteArray &input)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(input) != input.size())
        broken("the input can be written", path);
}

}  // namespace fuzzing
