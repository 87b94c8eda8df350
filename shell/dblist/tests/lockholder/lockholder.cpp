// Holds the lock of one file of the data folder ($DUZEDAVIVA_HOME): prints "locked" once
// it holds it ("failed" when it cannot), then keeps it until its standard input closes
// or, when a time is given, for that many milliseconds.
//   dz_lockholder <file name> [milliseconds]
#include "shell/dblist/dbfilelock.h"
#include <QCoreApplication>
#include <QThread>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2 && argc != 3)
        return 2;
    DbFileLock lock(QString::fromLocal8Bit(argv[1]));
    if (!lock.tryLock()) {
        std::puts("failed");
        std::fflush(stdout);
        return 1;
    }
    std::puts("locked");
    std::fflush(stdout);
    if (argc == 3) {
        QThread::msleep(QByteArray(argv[2]).toULong());
        return 0;
    }
    while (std::getchar() != EOF) {
    }
    return 0;
}
