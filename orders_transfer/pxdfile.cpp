#include "orders_transfer/pxdfile.h"
#include "platform/core/datafolder.h"
#include "platform/core/reasons.h"
#include "platform/xml/attributeguard.h"
#include "platform/xml/elementwalk.h"
#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// An unnamed file in the folder, readable and writable by this process only; -1 when
// none can be made.
int unnamedFile(const QString &folder)
{
    const QByteArray dir = QFile::encodeName(folder);
    int fd = ::open(dir.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd >= 0)
        return fd;
    // A file system without unnamed files: a named one, unlinked at once.
    QByteArray name = dir + "/.pxd.XXXXXX";
    fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd >= 0)
        ::unlink(name.constData());
    return fd;
}

bool writeAll(int fd, const char *data, qint64 n)
{
    while (n > 0) {
        const ssize_t w = ::write(fd, data, size_t(n));
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0)
            return false;
        data += w;
        n -= w;
    }
    return true;
}

}  // namespace

std::unique_ptr<PxdFile> PxdFile::open(const QString &path, qint64 maxBytes, QString &error,
                                       const std::function<void(const Wniosek &)> &przegladaj,
                                       std::vector<const char *> przegladane)
{
    QFile f(path);
    if (!QFileInfo(path).isFile() || !f.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("Nie można otworzyć pliku %1.").arg(path);
        return nullptr;
    }
    if (f.size() > maxBytes) {
        error = QStringLiteral("Plik %1 jest zbyt duży (%2 bajtów).").arg(path).arg(f.size());
        return nullptr;
    }
    std::unique_ptr<PxdFile> out(new PxdFile);
    out->m_przegladane = std::move(przegladane);
    const QString folder = DataFolder::path();
    out->m_fd = unnamedFile(folder);
    if (out->m_fd < 0) {
        error = QStringLiteral("Nie można utworzyć pliku tymczasowego w folderze %1 (%2).")
                    .arg(folder, reasons::ofSystem(errno, folder));
        return nullptr;
    }
    // The file may grow while it is copied: what passes the size limit is refused.
    std::vector<char> buffer(std::size_t(1) << 20);
    for (;;) {
        const qint64 n = f.read(buffer.data(), qint64(buffer.size()));
        if (n < 0) {
            error = QStringLiteral("Nie można odczytać pliku %1.").arg(path);
            return nullptr;
        }
        if (n == 0)
            break;
        out->m_rozmiar += n;
        if (out->m_rozmiar > maxBytes) {
            error = QStringLiteral("Plik %1 jest zbyt duży (%2 bajtów).").arg(path).arg(out->m_rozmiar);
            return nullptr;
        }
        if (!writeAll(out->m_fd, buffer.data(), n)) {
            error =
                QStringLiteral("Nie można skopiować pliku %1 do folderu danych (%2).").arg(path, reasons::ofSystem(errno, folder));
            return nullptr;
        }
    }
    if (out->m_rozmiar > 0) {
        void *map = ::mmap(nullptr, size_t(out->m_rozmiar), PROT_READ, MAP_SHARED, out->m_fd, 0);
        if (map == MAP_FAILED) {
            error = QStringLiteral("Nie można odczytać pliku %1 (%2).").arg(path, reasons::ofSystem(errno, path));
            return nullptr;
        }
        out->m_dane = static_cast<const char *>(map);
    }
    // The attribute guard reads the whole copy before the parser starts; the pages it has
    // read are let go behind it, and both passes then read what it let through.
    const QString refusal =
        xml::refusalBeforeParsing(out->bajty(), [&out](qsizetype read) { out->zwolnij(read); });
    if (!refusal.isEmpty()) {
        error = refusal;
        return nullptr;
    }
    if (!out->przejdz(true, przegladaj, error))
        return nullptr;
    return out;
}

PxdFile::~PxdFile()
{
    if (m_dane)
        ::munmap(const_cast<char *>(m_dane), size_t(m_rozmiar));
    if (m_fd >= 0)
        ::close(m_fd);
}

bool PxdFile::wnioski(const std::function<void(const Wniosek &)> &f, QString &error)
{
    return przejdz(false, f, error);
}

bool PxdFile::przejdz(bool pierwszy, const std::function<void(const Wniosek &)> &f, QString &error)
{
    // Whatever way the pass ends, the pages it read are let go; on the way, those behind
    // what the parser has been given.
    struct NaKoniec {
        const PxdFile &plik;
        ~NaKoniec() { plik.zwolnij(plik.m_rozmiar); }
    } naKoniec{*this};

    bool wNaglowku = false, naglowekZamkniety = false, root = false;
    bool wWniosku = false;
    Wniosek biezacy;
    auto oddaj = [&] {
        if (pierwszy)
            ++m_liczbaWnioskow;
        if (f)
            f(biezacy);
        biezacy = Wniosek();
        wWniosku = false;
    };
    xml::ElementWalk walk;
    walk.onStart = [&](int depth, const char *name, const xml::ElementWalk::Attributes &a) {
        root = true;
        if (depth == 1 && !wNaglowku && !naglowekZamkniety && std::strcmp(name, "naglowek") == 0) {
            if (pierwszy) {
                m_maNaglowek = true;
                m_naglowek = a.all();
            }
            wNaglowku = true;
        } else if (wNaglowku && depth == 2) {
            if (pierwszy)
                ++m_elementyNaglowka;
            if (std::strcmp(name, "wniosek") == 0) {
                // The first pass decodes only what it shows.
                if (!pierwszy) {
                    biezacy.atrybuty = a.all();
                } else if (f) {
                    for (const char *przegladany : m_przegladane)
                        if (auto v = a.value(przegladany))
                            biezacy.atrybuty.push_back({QString::fromUtf8(przegladany), {}, {}, *v});
                }
                wWniosku = true;
            }
        } else if (!pierwszy && wWniosku && depth == 3 && std::strcmp(name, "srodek") == 0) {
            biezacy.pozycje.push_back(a.all());
        }
    };
    walk.onEnd = [&](int depth) {
        if (wNaglowku && depth == 1) {
            wNaglowku = false;
            naglowekZamkniety = true;
        } else if (wWniosku && depth == 2) {
            oddaj();
        }
    };
    walk.onRead = [this](qsizetype read) { zwolnij(read); };
    // The copy is this process's own and read only: open() has passed it through the
    // attribute guard.
    error = walk.run(bajty(), xml::Guard::PassedBefore);
    if (!error.isEmpty())
        return false;
    if (!root) {
        error = QStringLiteral("Dokument XML nie ma elementu głównego.");
        return false;
    }
    return true;
}

QByteArray PxdFile::bajty() const
{
    return QByteArray::fromRawData(m_dane, m_dane ? qsizetype(m_rozmiar) : 0);
}

void PxdFile::zwolnij(qint64 doBajtu) const
{
    // Whole pages only, up to the end of the copy (its last page may be partly filled).
    const qint64 strona = ::sysconf(_SC_PAGESIZE);
    const qint64 za = doBajtu >= m_rozmiar ? (m_rozmiar + strona - 1) / strona * strona : doBajtu / strona * strona;
    if (m_dane && za > 0)
        ::madvise(const_cast<char *>(m_dane), size_t(za), MADV_DONTNEED);
}

const QString *atrybut(const PxdFile::Atrybuty &atrybuty, const char *name)
{
    const QLatin1String key(name);
    for (const auto &a : atrybuty)
        if (a.localName == key)
            return &a.value;
    return nullptr;
}
