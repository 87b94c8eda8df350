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
#include <QObject>
#include <QString>
#include <memory>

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
    bool ImportXML(const QString &xmlFile, umowaProps &header, QString &msg);

signals:
    void InitProgresBar(int MaxElem, const QString &info);
    void ChangeProgresBar();
    void EndProgressBar();

private:
    std::unique_ptr<ZipExtraction> m_unpacked;
};
