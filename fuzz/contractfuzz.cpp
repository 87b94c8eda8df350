#include "fuzz/contractfuzz.h"
#include "contracts/umowaimport.h"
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
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
            broken("the input can be written", path);
    }
    QString unpackedFolder;
    {
        UmowaImport import;
        QString file = path;
        QString msg;
        if (import.UmowaAsZip(file, msg)) {
            if (msg.isEmpty() && !bytes.isEmpty())
                broken("a refused archive comes with its reason");
            return;
        }
        if (file != path)
            unpackedFolder = QFileInfo(file).absolutePath();
        umowaProps header;
        if (import.CheckXMLHead(file, QStringLiteral("SWD-77"), header, msg)) {
            msg.clear();
            if (!import.ImportXML(file, header, msg) && msg.isEmpty())
                broken("a failed import says why");
        } else if (msg.isEmpty()) {
            broken("a refused header says why");
        }
    }
    if (!unpackedFolder.isEmpty() && QFileInfo::exists(unpackedFolder))
        broken("the unpacked folder goes with the importer", unpackedFolder);
}

}  // namespace fuzzing
