#pragma once
// Takes the orders of a PXD message from another branch of the supplier into the open
// database. The orders window calls, for one chosen file and with its questions between
// them: CheckXMLHead (names the sender), WszystkieLpWXMLSaZeZdefinowanegoZakresu (the
// sequence numbers against the sender's range) and ImportXML. CheckXMLHead copies the
// file and reads it through with the safe reader (no network, no DTD, no entities, at
// most 256 MiB, a month of ten times a large branch; see pxdfile.h); the later calls of
// the same importer for the same file work on that copy and on what the check took from
// it, so the orders imported are those of the header the user was asked about even when
// the file is replaced in between. A call without that check reads the file itself.
//
// ImportXML is all or nothing: the orders, the sender's branch record and the import log
// row are written in one transaction; any order that cannot be read or stored rolls all
// of it back and the message names that order. An order sent again replaces the one it
// replaced before: the match is its id from the message together with the sender's
// branch code and, when both sides carry one, the installation that created it.
#include "branches/oddzialprops.h"
#include "orders_transfer/pxdfile.h"
#include "platform/value/decimal.h"
#include <QObject>
#include <QString>
#include <memory>
#include <optional>

class WnioskiImport : public QObject {
    Q_OBJECT
public:
    // Files above this size are refused unread.
    static constexpr qint64 MaxFileBytes = qint64(256) * 1024 * 1024;

    explicit WnioskiImport(QObject *parent = nullptr);

    // Checks the header: the sender is a known branch and not this one. True with the
    // sender's code as the branch record holds it and the question for the user;
    // obowiazkoweLpNaWniosku becomes True (never False) when the header's month falls
    // under mandatory sequence numbers.
    bool CheckXMLHead(const QString &xmlFile, QString &KodOddzialu, bool &obowiazkoweLpNaWniosku, QString &strMsg);
    // False when an order carries a non-zero sequence number outside the sender's range
    // (at or below LpWnioskuOd, above LpWnioskuDo). A file that cannot be read gives
    // True with the message (the import itself then refuses it).
    bool WszystkieLpWXMLSaZeZdefinowanegoZakresu(const QString &xmlFile, const QString &KodOddzialu, QString &strMsg);
    // The sender's branch record as the range check reads it: among the cells of the
    // contract of the header's year in the contract years (from 2008), else among the
    // program's own branches. An empty code when none is found or the file cannot be read.
    std::shared_ptr<oddzialProps> Nadawca(const QString &xmlFile, const QString &KodOddzialu);

    // Stores every order of the file for the sender KodOddzialu (which must be the
    // header's sender). True only after everything was written; the message tells the
    // outcome in every case.
    bool ImportXML(const QString &xmlFile, const QString &KodOddzialu, QString &strMsg);

signals:
    void InitProgresBar(int MaxElem);
    void ChangeProgresBar();
    void EndProgressBar();

private:
    // What the range check needs of the orders' sequence numbers, taken in the reading
    // pass: the lowest and highest non-zero number before the first one that does not
    // read, and that one.
    struct NumeryLp {
        std::optional<Decimal> najnizszy, najwyzszy;
        std::optional<QString> nieczytelny;
    };
    struct Przeczytany {
        std::unique_ptr<PxdFile> plik;
        NumeryLp numery;
    };
    // The file read by the last CheckXMLHead that found a valid header.
    struct Checked {
        QString path;
        std::shared_ptr<Przeczytany> plik;
    };
    std::optional<Checked> m_checked;
    // The checked content for that file, else the file read now; nullptr with the reason.
    std::shared_ptr<Przeczytany> read(const QString &xmlFile, QString &error) const;
    static std::shared_ptr<Przeczytany> readFile(const QString &xmlFile, QString &error);
};
