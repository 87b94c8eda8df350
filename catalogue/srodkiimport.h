#pragma once
// The import of the payer's item dictionary file into the catalogue: XML with a header
// element "naglowek" under the root (its attribute kod-oddzialu names the payer branch
// that issued it) holding one "przedmiot" element per item, the item carried by the
// attributes kod, kod_sw, nazwa, typ_przedmiotu, aktywny, zwrot, limit_cenowy,
// limit_ilosciowy, okres, jednostkowa, dokladn_wazn, data_od, comiesieczne, rodzaj,
// wym_umiejsc and kod_wg_rozp (names matched by local name, letter case counting).
//
// Every item of the file is inserted, or written whole over the stored row that has its
// code (active or deleted); items the file does not name stay as they are. The whole
// file is written in one transaction: an item that cannot be stored undoes the import,
// and the message names the item and the reason, so the catalogue is never left half
// old and half new.
//
// The window shows the progress: InitProgresBar with the number of the header's child
// nodes, ChangeProgresBar after each of them, EndProgressBar at the end (also after a
// failure once the file had been read).
#include "platform/xml/xmldocument.h"
#include <QByteArray>
#include <QObject>
#include <QString>
#include <optional>

class SrodkiImport : public QObject {
    Q_OBJECT
public:
    explicit SrodkiImport(QObject *parent = nullptr) : QObject(parent) {}

    // True when the file may be imported: the message then holds the question for the
    // user (naming the issuing branch when it is not the one this database serves).
    // False with the reason otherwise.
    bool CheckXMLHead(const QString &xmlFile, QString &msg);
    // Imports the file; the message always holds the text to show. After CheckXMLHead
    // of the same file the document it checked is imported, not the file read again:
    // what is imported is what the user was asked about, even when the file has been
    // replaced in between.
    bool ImportXML(const QString &xmlFile, QString &msg);
    // The same on a document parsed already; xmlFile only names it in the messages.
    bool CheckXMLHead(const xml::Document &doc, const QString &xmlFile, QString &msg);
    bool ImportXML(const xml::Document &doc, const QString &xmlFile, QString &msg);

signals:
    void InitProgresBar(int MaxElem);
    void ChangeProgresBar();
    void EndProgressBar();

private:
    // The document of the file checked last.
    struct Parsed {
        QString path;
        xml::Document doc;
    };
    std::optional<Parsed> m_parsed;

    static std::optional<xml::Document> parse(const QString &xmlFile, QString &reason);
};
