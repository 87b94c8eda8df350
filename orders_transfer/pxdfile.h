#pragma once
// A PXD message as the import reads it: the attributes of the header (the first element
// "naglowek" under the root), and of each order ("wniosek" in the header) with its
// positions ("srodek" in the order). Everything else is passed over. Elements are matched
// by local name, exactly.
//
// A month of ten times a large branch runs to hundreds of megabytes, so nothing holds
// the whole message: opening copies the file into a private unnamed file in the data
// folder (later changes to the chosen file do not reach it, and nothing is left behind
// when the program ends) and walks its elements once (xml::ElementWalk), keeping the
// header and the number of orders; the orders are then handed out one at a time by a
// second pass over the same copy. The copy is mapped, and the pages read are let go as
// the passes move on.
#include "platform/xml/xmlnode.h"
#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class PxdFile {
public:
    using Atrybuty = std::vector<xml::Node::Attribute>;
    struct Wniosek {
        Atrybuty atrybuty;
        std::vector<Atrybuty> pozycje;
    };

    // Copies and reads the file (refused above maxBytes, with a DOCTYPE, or not
    // well-formed); nullptr with the reason. Each order met on the way is shown to
    // `przegladaj` when given, with those of its attributes that `przegladane` names
    // (its positions are read by wnioski()).
    static std::unique_ptr<PxdFile> open(const QString &path, qint64 maxBytes, QString &error,
                                         const std::function<void(const Wniosek &)> &przegladaj = {},
                                         std::vector<const char *> przegladane = {});
    ~PxdFile();
    PxdFile(const PxdFile &) = delete;
    PxdFile &operator=(const PxdFile &) = delete;

    bool maNaglowek() const { return m_maNaglowek; }
    const Atrybuty &naglowek() const { return m_naglowek; }
    int elementyNaglowka() const { return m_elementyNaglowka; }  // the header's child elements, orders or not
    int liczbaWnioskow() const { return m_liczbaWnioskow; }

    // Hands the orders to `f` one after another, in document order. False with the reason
    // when the copy no longer reads; an exception of `f` ends the pass and goes on.
    bool wnioski(const std::function<void(const Wniosek &)> &f, QString &error);

private:
    PxdFile() = default;
    // One pass over the copy; the first also takes the header and counts.
    bool przejdz(bool pierwszy, const std::function<void(const Wniosek &)> &f, QString &error);
    QByteArray bajty() const;  // the copy, as the readers take it
    // Lets go the pages of the copy before the byte (all of them from its end on): they
    // are the file's own and come back from the system's cache when read again, so the
    // process holds only what it reads now.
    void zwolnij(qint64 doBajtu) const;

    int m_fd = -1;
    const char *m_dane = nullptr;
    qint64 m_rozmiar = 0;
    bool m_maNaglowek = false;
    Atrybuty m_naglowek;
    int m_elementyNaglowka = 0;
    int m_liczbaWnioskow = 0;
    std::vector<const char *> m_przegladane;
};

// The value of the attribute with the local name, or nullptr.
const QString *atrybut(const PxdFile::Atrybuty &atrybuty, const char *name);
