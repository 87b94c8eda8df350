// Holds the lock of one file of the data folder ($DUZEDAVIVA_HOME): prints "locked" once
// it holds it ("failed" when it cannot), then keeps it until its standard input closes
// or, when a time is given, for that many milliseconds. With --lock-file it holds the lock
// file of that name itself, as the single instance holds "duzedaviva.lock".
//   dz_lockholder [--lock-file] <file name> [milliseconds]
#include "platform/core/datafolder.h"
#include "platform/core/heldlockfile.h"
#include "shell/dblist/dbfilelock.h"
#include <QCoreApplication>
#include <QThread>
#include <cstdio>
#include <cstring>
#include <memory>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const bool lockFile = argc > 1 && std::strcmp(argv[1], "--lock-file") == 0;
    const int first = lockFile ? 2 : 1;
    if (argc != first + 1 && argc != first + 2)
        return 2;
    const QString name = QString::fromLocal8Bit(argv[first]);
    std::unique_ptr<DbFileLock> ofFile;
    std::unique_ptr<HeldLockFile> itself;
    bool locked = false;
    if (lockFile) {
        itself = std::make_unique<HeldLockFile>(DataFolder::file(name));
        locked = itself->tryLock();
    } else {
        ofFile = std::make_unique<DbFileLock>(name);
        locked = ofFile->tryLock();
    }
    if (!locked) {
        std::puts("failed");
        std::fflush(stdout);
        return 1;
    }
    std::puts("locked");
    std::fflush(stdout);
    if (argc == first + 2) {
        QThread::msleep(QByteArray(argv[first + 1]).toULong());
        return 0;
    }
    while (std::getchar() != EOF) {
    }
    return 0;
}
