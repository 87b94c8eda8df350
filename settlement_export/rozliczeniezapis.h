#pragma once
// The export of one settlement report to the payer: checks the contract of the report
// year, writes the message (older or newer by the report), asks where to save it and
// saves it plain, encrypted to the payer's current key, or both, as the setting
// Szyfrowanie says. Every outcome is a message or a file; the messages, questions and the
// file question go through the `pytania` the window passes in. Cancelling the file
// question or declining to overwrite ends quietly.
//
// The report window wires its button like this:
//
//   m_Export = new RozliczeniaEksport(this);   // progress signals -> progress frame
//   RozliczenieZapis::exportReport(currentReportId, Functions::PytaniaOkna(this), m_Export);
//
// Files: the encrypted message is made in memory, written to a private temporary file
// and renamed into place, so no plain text reaches the disk when encryption is asked for
// (except the plain copy of mode 2); an existing file is replaced only after the user
// agreed, and only once the new one is complete.
#include "platform/pytania/pytania.h"
#include <QDate>
#include <QString>
#include <QStringList>
#include <cstdint>

class RozliczeniaEksport;

class RozliczenieZapis {
public:
    // Runs the export of the report `reportId`. `exporter` (may be null) receives the
    // progress of the message. True when the message file (and its copy) was saved.
    static bool exportReport(std::int32_t reportId, const ui::Pytania &pytania, RozliczeniaEksport *exporter = nullptr);

    // True when every item code names an item that the contract holds on the date. An
    // empty code is never on the contract. Consecutive equal codes are looked up once.
    // A failure is logged and gives false.
    static bool SaWszystkieSrodkiNaUmowie(const QStringList &kodySrodkow, std::int32_t IDUmowy,
                                          const QDate &dataWydania);

    // Where mode 2 puts the plain copy: a final ".xms" (any case) becomes ".xml", any
    // other name gets ".xml" appended; never the encrypted file's own path.
    static QString plainCopyPath(const QString &chosen);
};
