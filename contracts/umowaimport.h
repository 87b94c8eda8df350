#pragma once
// The import of the payer's contract message KWL, plain or packed in a ZIP archive. The
// contract list window makes one importer per import and calls, asking the user in
// between:
//   1. UmowaAsZip    an archive is unpacked and the file name pointed at the message
//   2. CheckXMLHead  the header is checked and read; the question whether to replace
//                    the stored contract of the same year is phrased
//   3. ImportXML     the contract and all its rows are written in one transaction,
//                    replacing the year's stored contract under its number; a failure
//                    anywhere leaves the database exactly as it was
// An unpacked message lives in a private temporary folder that goes with the importer.
#include "contracts/umowaprops.h"
#include "platform/xml/xmldocument.h"
#include <QObject>
#include <QString>
#include <memory>
#include <optional>

class ZipExtraction;

class UmowaImport : public QObject {
    Q_OBJECT
public:
    static const QString Success;  // "Import został zakończony pomyślnie"

    explicit UmowaImport(QObject *parent = nullptr);
    ~UmowaImport() override;

    // True: stop, msg says why. False: go on with fileName, which names the message
    // unpacked from an archive when the file was one (a file beginning with "PK").
    bool UmowaAsZip(QString &fileName, QString &msg);
    // True: the header is valid and read into `header` (IDUmowy: the stored contract of
    // the year that the import will replace, 0 for none); msg is then empty or the
    // question whether to replace it. False: msg says why; a message addressed to a
    // provider other than kodDuzedavivaa (compared trimmed, without regard to case) is
    // refused with both codes named.
    bool CheckXMLHead(const QString &xmlFile, const QString &kodDuzedavivaa, umowaProps &header, QString &msg);
    // Writes the contract; msg is then Success. False: nothing changed, msg says why.
    // Raises InitProgresBar once per phase, ChangeProgresBar after every step and
    // EndProgressBar on every way out.
    // After CheckXMLHead of the same file, the document checked is imported, not the
    // file read again, so a file replaced in between cannot slip in under the header
    // the user was asked about.
    bool ImportXML(const QString &xmlFile, umowaProps &header, QString &msg);
    // The same two steps on a document parsed already; xmlFile only names it in messages.
    bool CheckXMLHead(const xml::Document &doc, const QString &xmlFile, const QString &kodDuzedavivaa,
                      umowaProps &header, QString &msg);
    bool ImportXML(const xml::Document &doc, umowaProps &header, QString &msg);

signals:
    void InitProgresBar(int MaxElem, const QString &info);
    void ChangeProgresBar();
    void EndProgressBar();

private:
    std::unique_ptr<ZipExtraction> m_unpacked;
    struct Checked {
        QString path;
        xml::Document doc;
    };
    std::optional<Checked> m_checked;  // the document of the header checked last
};
