/*
 * Runs one fuzz input through the contract import: the bytes are written to a file, unpacked if
 * they form an archive, then header-checked and imported. Each refusal must give a reason and
 * leave the database's content digest unchanged with no transaction open. startContractDatabase
 * must be called once before importContractFile, which reads through gDb.
 */
#include "fuzz/contractfuzz.h"
#include "contracts/umowaimport.h"
#include "fuzz/databasestate.h"
#include "fuzz/fuzzsupport.h"
#include "platform/core/datafolder.h"
#include "schema/testing/migrateddb.h"
#include "shell/global.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace fuzzing {

namespace {
// Made on the first call, so that it goes at exit before the application and the
// migrated template it was copied from.
schematesting::MigratedDb *gDb = nullptr;
}  // namespace

void startContractDatabase()
{
    DataFolder::reset();
    Global::gUIVersion = 1;
    static schematesting::MigratedDb db;
    gDb = &db;
}

void importContractFile(const QByteArray &bytes)
{
    const QString path = gDb->file(QStringLiteral("umowa.kwl"));
    writeInput(path, bytes);
    const QByteArray before = contentDigest(gDb->conn());
    QString unpackedFolder;
    {
        UmowaImport import;
        QString file = path;
        QString msg;
        // A true result means the archive was refused. Empty input is the one case allowed to be
        // refused without a message.
        if (import.UmowaAsZip(file, msg)) {
            if (msg.isEmpty() && !bytes.isEmpty())
                broken("a refused archive comes with its reason");
            checkRefusalLeftNothing(gDb->conn(), before);
            return;
        }
        // A changed path means the message was unpacked into a folder of its own, which must be
        // gone after the import.
        if (file != path)
            unpackedFolder = QFileInfo(file).absolutePath();
        umowaProps header;
        if (import.CheckXMLHead(file, QStringLiteral("SWD-77"), header, msg)) {
            // Cleared so that a message left by the header check cannot pass for the import's
            // reason.
            msg.clear();
            if (!import.ImportXML(file, header, msg)) {
                if (msg.isEmpty())
                    broken("a failed import says why");
                checkRefusalLeftNothing(gDb->conn(), before);
            }
        } else {
            if (msg.isEmpty())
                broken("a refused header says why");
            checkRefusalLeftNothing(gDb->conn(), before);
        }
    }
    // Runs after the importer's scope has closed, so its destructor has already run.
    if (!unpackedFolder.isEmpty() && QFileInfo::exists(unpackedFolder))
        broken("the unpacked folder goes with the importer", unpackedFolder);
}

}  // namespace fuzzing
