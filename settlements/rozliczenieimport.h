#pragma once
// The payer's confirmation of a report (message type "P_QRT"): CheckXMLHead reads the
// file once, walks it whole (a file that is not well-formed is refused there), checks
// that it is a confirmation for this provider and finds the report it names; ImportXML
// then walks those same bytes again (the file is not read again, so a file changed in
// between cannot slip past the check) and hands the findings one by one to
// rozliczenie::SavePotwierdzenie. Neither builds a tree of the document nor holds its
// findings: a file at the size cap is read with bounded memory.
//
// Progress: InitProgresBar with the number of child nodes of the position container,
// ChangeProgresBar after each, EndProgressBar whenever ImportXML returns. Both walks let
// the window repaint now and then (user input waits until the import is done).
#include <QByteArray>
#include <QObject>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>

class RozliczenieImport : public QObject {
    Q_OBJECT
public:
    // The largest confirmation read; a bigger file is refused unread.
    static constexpr qint64 MaxBytes = qint64(32) * 1024 * 1024;
    // The report text of the positions' summary weight.
    static const QString OpisBledowPozycji;
    // The positions of other reports the success message names one by one; the rest
    // are only counted.
    static constexpr int ObcePokazane = 10;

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
    struct Naglowek;
    std::optional<QByteArray> m_bytes;  // the file as the check read it
    std::shared_ptr<const Naglowek> m_naglowek;
    QString m_file;
    std::int64_t m_id = 0;
};
