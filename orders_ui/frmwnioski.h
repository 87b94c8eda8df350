#pragma once
// The register of orders: the orders of a month or a year, narrowed by type, kind,
// deleted state, a search text and the payer's remarks, with a preview of the selected
// order's positions and the order actions (add, edit, view, copy, new for the same
// patient, delete, restore).
#include "orders/wniosekprops.h"
#include "orders_ui/frmwnioskitransfer.h"
#include "platform/recordset/recordset.h"
#include "shell/okresprops.h"
#include <QDialog>
#include <QString>
#include <array>
#include <memory>
#include <optional>

class QFrame;
class QGroupBox;
class QLabel;
class QProgressBar;
class QLineEdit;
class QPushButton;
class QCheckBox;
class QComboBox;
class QTableView;
class RecordsetModel;
class InNumeric;
class DGSort;
class umowaProps;

class frmWnioski : public QDialog {
    Q_OBJECT
public:
    explicit frmWnioski(QWidget *parent = nullptr);
    ~frmWnioski() override;

    // Limits the list to the orders of one patient and shows the window modally.
    void Init(const QString &Pesel);
    // Shows the window modally with the orders of all patients.
    void Show();

    // The transfer and listing actions; without them their buttons stay disabled.
    static void setTransfer(std::shared_ptr<frmWnioskiTransfer> transfer);

    // The progress frame of a running transfer or listing.
    void InitProgresBar(const QString &caption, int MaxElem);
    void ChangeProgresBar();
    void EndProgressBar();

    // Reloads the list with the window's period, filters and sort; a non-zero id selects
    // that order, 0 keeps the place of the previous selection.
    void RefreshGrid(int idWniosek);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void reject() override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Form_Load();
    void buildUi();
    void layOut(QLabel *label1, QLabel *label2, QLabel *label6, QLabel *label3, QGroupBox *frame1, QGroupBox *frame10,
                QGroupBox *frame11);
    void ValidProperty(int kind);
    void ApplyTypedYear();
    void ApplyYearToMonth();
    void txtRok_Validate();
    QString typedYear() const;
    std::optional<Recordset> GetWniosekPozycje(int idWniosek);
    QString GetSrodekOpis(const QString &kod);
    QString GetProduktNazwa(const QDate &data, int idProdHandl);
    void enableControls();
    void bindList(std::optional<Recordset> rs);
    void showCurrentRow();
    void ShowPozycje(std::optional<Recordset> rs);
    void ShowPozycjaOpis();
    void dgWnioski_RowColChange();
    bool HasRows() const;
    int currentId() const;
    QString currentText(const char *field) const;
    bool handleKey(int key);
    void openDialog(std::shared_ptr<wniosekProps> props, long workMode, const QString &caption);
    bool LoadUmowa(umowaProps &umowa, const QString &actionLine, bool reportFailure);
    static bool PacjentNotExist(const QString &pesel);

    void cmdSearch_Click();
    void cmdAdd_Click();
    void cmdEdit_Click();
    void cmdPokaz_Click();
    void cmdTakiJak_Click();
    void cmdNowyDla_Click();
    void cmdDelete_Click();
    void cmdPrzywroc_Click();
    // Runs one transfer action with the window's commands disabled until it ends.
    static frmWnioskiTransfer *transferActions();
    void runTransfer(const char *handler, void (frmWnioskiTransfer::*action)(const frmWnioskiTransfer::Host &));

    QString m_Pesel;
    QString m_searched;  // the search text last run
    bool m_Loading = false;
    okresProps m_Okres;
    QString m_TypZlecenia = QStringLiteral("All");
    QString m_Rodzaj = QStringLiteral("All");
    bool m_ShowUsuniete = false;
    std::array<QString, 3> m_Wagi;
    wniosekProps m_WniosekProps;
    std::unique_ptr<DGSort> m_DGSort;

    QLineEdit *txtSearch = nullptr;
    QPushButton *cmdSearch = nullptr, *cmdNowyDla = nullptr, *cmdTakiJak = nullptr, *cmdPokaz = nullptr;
    QComboBox *dcMiesiac = nullptr, *dcTypZlecenia = nullptr, *dcRodzaj = nullptr;
    InNumeric *txtRok = nullptr;
    QCheckBox *chUsuniete = nullptr;
    QPushButton *cmdAdd = nullptr, *cmdEdit = nullptr, *cmdDelete = nullptr, *cmdPrzywroc = nullptr;
    QPushButton *chkInfo = nullptr, *chkOstrzezenie = nullptr, *chkBlad = nullptr;
    QTableView *dgWnioski = nullptr, *dgPozycje = nullptr;
    RecordsetModel *m_WnioskiModel = nullptr, *m_PozycjeModel = nullptr;
    QLabel *lbOpisPozycji = nullptr, *lbNazwaProduktu = nullptr;
    QPushButton *cmdExport = nullptr, *cmdImport = nullptr, *btnExport2Excel = nullptr, *cmdExit = nullptr;
    QFrame *frm_pb = nullptr;
    QLabel *lbPostep = nullptr;
    QProgressBar *pb = nullptr;
    bool m_Busy = false;
    std::shared_ptr<Recordset> m_rsWnioski;
    std::shared_ptr<Recordset> m_rsPozycje;
};
