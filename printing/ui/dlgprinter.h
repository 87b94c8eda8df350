#pragma once
// The program's print dialog "Drukuj": shows and edits one print-options object. Every
// change goes straight into the object; the object pushes its state back through its
// events PrinterSelect and Changed. The dialog itself only tells whether the user confirmed.
#include <QDialog>
#include <QPointer>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace printing {

class Printers;
class PictureLabel;

class dlgPrinter : public QDialog {
    Q_OBJECT
public:
    explicit dlgPrinter(QWidget *parent = nullptr);

    // Fills the dialog from the object and shows it modally: 0 after OK, 1 when closed
    // any other way, another number for a failure.
    int Init(Printers &printers);
    bool Cancel() const { return m_cancel; }

public slots:
    void pPrinters_PrinterSelect(const QString &sDeviceName);
    void pPrinters_Changed(int eOrientation, int lCopies, const QString &sSource, const QString &sSize, int lPages,
                           int lFrom, int lTo, const QString &sDriver, const QString &sPort, bool bSort);

private:
    QPointer<Printers> m_printers;
    bool m_loading = false;
    bool m_cancel = true;
    int m_pageCount = 0;

    QComboBox *cbPrinters = nullptr;
    QLineEdit *txtType = nullptr;
    QLineEdit *txtPort = nullptr;
    QComboBox *cbSource = nullptr;
    QComboBox *cbSize = nullptr;
    PictureLabel *imgOrientation = nullptr;
    QRadioButton *obOrientation[3] = {};  // 1 portrait, 2 landscape
    QLineEdit *txtCopies = nullptr;
    QToolButton *upCopiesUp = nullptr;
    QToolButton *upCopiesDown = nullptr;
    QCheckBox *cbSort = nullptr;
    PictureLabel *imgSort = nullptr;
    QRadioButton *obPages[3] = {};        // 0 all, 1 current page, 2 range
    QLineEdit *txtFrom = nullptr;
    QLineEdit *txtTo = nullptr;
    QPushButton *OKButton = nullptr;
    QPushButton *CancelButton = nullptr;

    void build();
    void cbPrinters_Click();
    void cbSource_Click();
    void cbSize_Click();
    void obOrientation_Click(int index);
    void imgOrientation_DblClick();
    void cbSort_Click();
    void obPages_Click(int index);
    void txtCopies_Change();
    void txtFrom_Change();
    void txtTo_Change();
    void upCopies_Step(int step);
    void OKButton_Click();
    bool refuse(const QString &text, QLineEdit *focus);
};

}  // namespace printing
