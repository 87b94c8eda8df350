#pragma once
// Sending a month's orders of one supplier branch to another branch (the PXD message),
// the sending numbers with their export log, the check of the export dialog's choice,
// and the orders listings (CSV and .xlsx). Holds no state between calls.
//
// Every long operation raises InitProgresBar once before its per-item work (with the
// number of items), ChangeProgresBar per item, and EndProgressBar exactly once on every
// way out, also after a refusal or a failure. Between items it lets the window system
// process pending events, so the caller must keep its own commands disabled meanwhile.
#include "orders_transfer/wnioskieksportprops.h"
#include <QByteArray>
#include <QDate>
#include <QObject>
#include <QString>
#include <cstdint>

class wnioskiEksport : public QObject {
    Q_OBJECT
public:
    explicit wnioskiEksport(QObject *parent = nullptr);

    // The active orders of all branches dated DataOd to DataDo, one line per position,
    // as a ";"-separated text file (Windows-1250) or an .xlsx workbook at fileName. The
    // file is written beside the target under a temporary name and renamed over it only
    // when complete; a failure leaves an existing file as it was. False with msg when
    // there is nothing to list or the writing failed.
    bool Eksport2CSV(const QDate &DataOd, const QDate &DataDo, const QString &fileName, QString &msg);
    bool Eksport2XLS(const QDate &DataOd, const QDate &DataDo, const QString &fileName, QString &msg);

    // Writes the PXD message of the orders of branch KodFilii dated DataOd to DataDo
    // (deleted ones included) and appends it to oFile, which the caller owns and saves.
    // Gives the sending number of the message and the proposed file name. False with
    // msg when there is nothing to send or any step failed; oFile then stays as it was
    // (the message is never handed over half written).
    bool Eksport2XML(const QDate &DataOd, const QDate &DataDo, const QString &KodFilii, std::int32_t &nrPrzeslania,
                     QString &fileName, QByteArray &oFile, QString &msg);

    // Checks the export dialog's choice; on failure the code of the offending control
    // (0 month, 1 year, 2 branch) and the message.
    bool ValidWnioskiEksport(const WnioskiEksportProps &props, int &invalidProperty, QString &msg);

    // Records a saved message in the export log. The login is cut to the column's 20
    // characters; an empty one is replaced by the acting user. msg is left alone on
    // success.
    bool LogExport(const QString &Uzytkownik, std::int32_t OkresRok, quint8 OkresNr, std::int32_t nrPrzeslania,
                   QString &msg);

signals:
    void InitProgresBar(int MaxElem);
    void ChangeProgresBar();
    void EndProgressBar();

private:
    bool GetNrPrzeslania(std::int32_t &nrPrzeslania, quint8 miesiac, std::int32_t rok, QString &reason);
    void step();
};
