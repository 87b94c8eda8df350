#pragma once
// The payer's confirmation of a report (message type "P_QRT"): CheckXMLHead reads the
// file once, checks that it is a confirmation for this provider and finds the report it
// names; ImportXML then takes the findings from that same parsed document (the file is
// not read again, so a file changed in between cannot slip past the check) and stores
// them through rozliczenie::SavePotwierdzenie.
//
// Progress: InitProgresBar with the number of child nodes of the position container,
// ChangeProgresBar after each, EndProgressBar whenever ImportXML returns.
#include "platform/xml/xmldocument.h"
#include <QObject>
#include <QString>
#include <cstdint>
#include <optional>

class RozliczenieImport : public QObject {
    Q_OBJECT
public:
    // The largest confirmation read; a bigger file is refused unread.
    static constexpr qint64 MaxBytes = qint64(32) * 1024 * 1024;
    // The report text of the positions' summary weight.
    static const QString OpisBledowPozycji;

    explicit RozliczenieImport(QObject *parent = nullptr);

    // True: idRozliczenia is the confirmed report and msg the question for the user.
    bool CheckXMLHead(const QString &xmlFile, std::int64_t &idRozliczenia, QString &msg);
    // Stores the findings of the file checked last under idRozliczenie. True: msg is the
    // success text (and the positions of other reports, when there were any).
    bool ImportXML(const QString &xmlFile, std::int64_t idRozliczenie, QString &msg);

signals:
    void InitProgresBar(int MaxElem);
    void ChangeProgresBar();
    void EndProgressBar();

private:
    std::optional<xml::Document> m_doc;
    QString m_file;
    std::int64_t m_id = 0;
};
