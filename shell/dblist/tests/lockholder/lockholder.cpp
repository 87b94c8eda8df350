// Holds the lock of one file of the data folder ($DUZEDAVIVA_HOME) until its standard
// input closes: prints "locked" once it holds it, "failed" when it cannot.
//   dz_lockholder <file name>
#include "shell/dblist/dbfilelock.h"
#include <QCoreApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2)
        return 2;
    DbFileLock lock(QString::fromLocal8Bit(argv[1]));
    if (!lock.tryLock()) {
        std::puts("failed");
        std::fflush(stdout);
        return 1;
    }
    std::puts("locked");
    std::fflush(stdout);
    while (std::getchar() != EOF) {
    }
    return 0;
}
