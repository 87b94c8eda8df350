#pragma once
// The payer's XML message of one approved settlement report: the older KomunikatGVU
// (Eksport2XML, versions 2.0 and 2.1) or the newer incremental KomunikatQRTEK
// (Eksport2XMLver11). A member writes the whole document, in Windows-1250, at the end of
// the caller's buffer and hands back the base file name; naming, saving and encrypting
// the file are the caller's (RozliczenieZapis).
//
// A new exporter serves one export; its progress signals reach whoever holds it:
// InitProgresBar(rows) once after the checks, ChangeProgresBar() after each written row,
// EndProgressBar() as the member returns (every path but the refusal of a status 0).
//
// Result true only when the whole document was written. On false `msg` holds the reason
// for the user (a refusal, a failed load, a position that cannot be written, naming its
// order), the buffer is as it was before the call and `fileName` is untouched.
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <cstdint>

class ustawieniaProps;
class Recordset;

class RozliczeniaEksport : public QObject {
    Q_OBJECT
public:
    explicit RozliczeniaEksport(QObject *parent = nullptr);

    bool Eksport2XML(std::int32_t RozliczenieId, std::uint8_t status, QString &fileName, QByteArray &oFile,
                     bool sortByLp, QString &msg);
    bool Eksport2XMLver11(std::int32_t RozliczenieId, std::uint8_t status, QString &fileName, QByteArray &oFile,
                          bool sortByLp, QString &msg);

    // The report's listing for the supplier's own use: a ";"-separated text file in
    // Windows-1250 with CRLF lines, or an .xlsx workbook (sheet and defined name
    // "Rozliczenie"). Both are written beside the target and renamed over it, so a
    // failure keeps an existing file. sortBy: 0 date, 1 PESEL, 2 order number, else
    // sequence number. The progress runs over the listing rows.
    bool Eksport2CSV(std::int32_t idRozliczenie, const QString &rodzajWysylki, int sortBy, const QString &fileName,
                     QString &msg);
    bool Eksport2XLS(std::int32_t idRozliczenie, const QString &rodzajWysylki, int sortBy, const QString &fileName,
                     QString &msg);
    // The titles of the nine listing columns; the workbook's have a blank after "/".
    static QStringList TytulyCSV();
    static QStringList TytulyXLS();

    // The base name of the message file: provider code, year, month and document number
    // joined by "_", then the report type when the settings generate separate reports and
    // the header has one; characters a file name cannot hold removed.
    static QString NazwaPliku(const Recordset &naglowek, const ustawieniaProps &settings);

    // Fixed texts of the messages.
    static const QString NazwaProgramu;       // producent/nazwa of the older message
    static const QString AdresPomocy;         // the maker's support address
    static const QString PrzestrzenCentrum;   // xmlns of the newer message
    static const QString PrzestrzenPlatnika;  // xmlns:juv of the newer message

signals:
    void InitProgresBar(int MaxElem);
    void ChangeProgresBar();
    void EndProgressBar();
};
