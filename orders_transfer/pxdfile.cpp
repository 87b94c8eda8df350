#include "orders_transfer/pxdfile.h"
#include "platform/xml/xmlstreamreader.h"
#include <QFile>
#include <QFileInfo>

bool PxdFile::read(const QString &path, qint64 maxBytes, PxdFile &out, QString &error)
{
    out = PxdFile();
    QFile f(path);
    if (!QFileInfo(path).isFile() || !f.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("Nie można otworzyć pliku %1.").arg(path);
        return false;
    }
    if (f.size() > maxBytes) {
        error = QStringLiteral("Plik %1 jest zbyt duży (%2 bajtów).").arg(path).arg(f.size());
        return false;
    }
    const QByteArray bytes = f.read(f.size() + 1);
    if (f.error() != QFileDevice::NoError || bytes.size() > maxBytes) {
        error = QStringLiteral("Nie można odczytać pliku %1.").arg(path);
        return false;
    }
    xml::StreamReader r(bytes);
    bool wNaglowku = false, naglowekZamkniety = false;
    Wniosek *biezacy = nullptr;
    bool root = false;
    while (r.next()) {
        const int depth = r.depth();
        if (r.isStartElement()) {
            root = true;
            const QString name = r.localName();
            if (depth == 1 && !wNaglowku && !naglowekZamkniety && name == QLatin1String("naglowek")) {
                out.maNaglowek = true;
                out.naglowek = r.attributes();
                wNaglowku = !r.isEmptyElement();
                naglowekZamkniety = r.isEmptyElement();
            } else if (wNaglowku && depth == 2) {
                ++out.elementyNaglowka;
                biezacy = nullptr;
                if (name == QLatin1String("wniosek")) {
                    out.wnioski.push_back({r.attributes(), {}});
                    biezacy = r.isEmptyElement() ? nullptr : &out.wnioski.back();
                }
            } else if (biezacy && depth == 3 && name == QLatin1String("srodek")) {
                biezacy->pozycje.push_back(r.attributes());
            }
        } else if (r.isEndElement()) {
            if (wNaglowku && depth == 1) {
                wNaglowku = false;
                naglowekZamkniety = true;
            } else if (depth == 2) {
                biezacy = nullptr;
            }
        }
    }
    if (r.hasError()) {
        error = r.errorString();
        return false;
    }
    if (!root) {
        error = QStringLiteral("Dokument XML nie ma elementu głównego.");
        return false;
    }
    return true;
}

const QString *atrybut(const PxdFile::Atrybuty &atrybuty, const char *name)
{
    const QLatin1String key(name);
    for (const auto &a : atrybuty)
        if (a.localName == key)
            return &a.value;
    return nullptr;
}
