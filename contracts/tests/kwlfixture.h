#pragma once
// A small contract message KWL written by the tests themselves, and the ZIP archive
// that carries it. The defaults give a valid 2024 contract of two items (three limit
// periods), one trade product, one cell, one package of three products and two plan
// positions of two rows each; the options change one thing at a time.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

namespace contractstest {

struct Kwl {
    QString wersja = QStringLiteral("00.02.01");
    QString rok = QStringLiteral("2024");
    QString nrGen = QStringLiteral("5");
    QString typ = QStringLiteral("KWL");
    QString kodUmowy = QStringLiteral("07-24-00001-12");
    QString rodzajSwiadcz = QStringLiteral(" 12 ");
    QString umiejWyk = QStringLiteral("2");
    QString dataOd = QStringLiteral("2024-01-01");
    QString rootName = QStringLiteral("komunikat");
    bool aneks = false;
    bool secondCell = false;
    bool duplicateCell = false;     // a second cell with the first one's code
    bool jednostkowa = true;        // the first price limit carries its unit flag
    bool slowniki = true;
    bool otherKindFirst = false;    // a dane-umowy of another kind before the contract
    QString extraRootAttributes;    // written into the root's start tag as they are
    QString extraDictionary;        // appended to slowniki as it is
    QStringList dropRootAttributes; // header attributes left out

    QByteArray xml() const;
    // Writes the message (or, with `zipName`, an archive holding it under that name).
    bool write(const QString &path) const;
    bool writeZip(const QString &path, const QString &zipName) const;
};

// An archive with the given (name, bytes) entries.
bool writeZip(const QString &path, const std::vector<std::pair<QByteArray, QByteArray>> &entries);
bool writeFile(const QString &path, const QByteArray &bytes);

}  // namespace contractstest
