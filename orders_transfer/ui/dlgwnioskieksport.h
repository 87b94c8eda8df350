#pragma once
// The dialog "Funkcja eksportu wniosków w formacie XML do filii duzedavivaa": the month,
// the year and the supplier branch whose orders are sent to another branch or listed. For
// a listing it is titled as the listing's button describes it, since no XML is written.
// The caller reads Cancel and, when it is false, DataOd, DataDo and KodFilii.
//
//     dlgWnioskiEksport dlg(this);
//     dlg.Init(miesiac, rok);
//     if (!dlg.Cancel()) use(dlg.DataOd(), dlg.DataDo(), dlg.KodFilii());
#include "orders_transfer/wnioskieksportprops.h"
#include <QDate>
#include <QDialog>
#include <QString>

class InNumeric;
class QComboBox;
class QPushButton;

class dlgWnioskiEksport : public QDialog {
    Q_OBJECT
public:
    enum class Purpose { Transfer, Listing };
    explicit dlgWnioskiEksport(QWidget *parent = nullptr) : dlgWnioskiEksport(Purpose::Transfer, parent) {}
    explicit dlgWnioskiEksport(Purpose purpose, QWidget *parent = nullptr);
    ~dlgWnioskiEksport() override;

    // Fills the dialog (month 0: none chosen; year 0: the current year) and shows it
    // modally; returns when it has closed. A branch list that cannot be read is shown as
    // a warning and the dialog does not open.
    void Init(quint8 Miesiac, int Rok);

    bool Cancel() const { return m_Cancel; }
    QDate DataOd() const { return m_props.DataOd(); }
    QDate DataDo() const { return m_props.DataDo(); }
    QString KodFilii() const { return m_props.KodFilii(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildUi(Purpose purpose);
    bool fill(quint8 Miesiac, int Rok);
    void cmdEksport_Click();
    void CtrSetFocus(int code);

    bool m_Cancel = true;
    WnioskiEksportProps m_props;
    QComboBox *dcMiesiac = nullptr;
    InNumeric *txtRok = nullptr;
    QComboBox *dcFilie = nullptr;
    QPushButton *cmdEksport = nullptr;
    QPushButton *cmdAnuluj = nullptr;
};
