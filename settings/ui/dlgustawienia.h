#pragma once
// The settings window "Ustawienia" of the open branch database: the provider's data,
// the report parameters, the branch databases of the installation and the users tab.
// Every accepted edit goes into the record at once; closing validates and saves it.
//
// Two callers: the main window (no record, normal mode) and the start-up when the
// stored settings are empty or invalid (its own record, first-run mode: the file and
// administration controls are locked, the caller sees every change in its record and
// reads Cancel afterwards).
#include "platform/recordset/recordset.h"
#include <QDialog>
#include <QString>
#include <memory>

class InNumeric;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QTabWidget;
class RecordsetModel;
class UsersTab;
class ustawieniaProps;

class dlgUstawienia : public QDialog {
    Q_OBJECT
public:
    explicit dlgUstawienia(QWidget *parent = nullptr);
    ~dlgUstawienia() override;

    // Fills the window (a null record: the settings of the open database are loaded
    // here) and shows it modally; returns when it has closed. A load that fails shows
    // its message and the window is never shown.
    void Init(std::shared_ptr<ustawieniaProps> props, bool lockAddDB);
    // False only when the window was closed by saving settings that were stored.
    bool Cancel() const { return m_cancel; }

    // Shows tab `index` (0 to 3); any other index changes nothing.
    void ShowTabPanel(int index);

    // The postal code with everything but digits and single dashes dropped.
    static QString ValidateKodPocztowy(const QString &text);
    // Whether a typed character may go into the postal code box holding `text` with
    // the caret at `caret`: digits, a dash that does not double one beside the caret,
    // Backspace, Ctrl+C and Ctrl+V.
    static bool KodPocztowyKeyAllowed(const QString &text, int caret, QChar typed);

    // Field codes of the record's fields, shared with ustawienia::ValidUstawienia.
    enum FieldCode {
        CodeOddzialJuv = 0,
        CodeKodDuzedavivaa = 1,
        CodeNumerUmowy = 2,
        CodeKodOddzialu = 4,
        CodeJednostkaOrganizacyjna = 11,
        CodeKomorkaOrganizacyjna = 12,
        CodeNazwaSwiadcz = 13,
        CodeKodPocztowy = 14,
        CodeUlica = 15,
        CodeMiasto = 16,
        CodeZakresLp = 23,
        CodeDataOdKomunikatQRTEK = 26,
    };

public slots:
    void done(int r) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void m_ustawieniaProps_Dirty(bool isDirty);
    void cmdZapisz_Click();
    // Field checks and switches.
    void txtField_Change(int code);
    void txtJuvInfoKontakt_Change();
    void txtKodPocztowy_Validate();
    void txtKodOddzialu_Validate();
    void cmdKodOddzialu_Click();
    // The branch list as a picker, its search set to `kod`; the chosen branch is taken.
    void pickOddzial(const QString &kod);
    void dcOddzialJUV_Validate();
    void dcSzyfrowanie_Click();
    void chbGenDwaRozlicz_Click();
    void chbGenOsobRozliczDlaRodZlec_Click();
    void chbUzywajZakresowPrzyGeneracjiLp_Click();
    void txtLpWniosku_Change();
    void chSwitch_Click();
    void chIsKomunikatQRTEK_Click();
    void dtpDataOdKomunikatQRTEK_Change();
    void chSerwKAsSpr_Click();
    void systemUzytkownikow_Click(quint8 value);
    // The databases tab and the catalogue wipe.
    void cmdAddDB_Click();
    void cmdKopiaZapasowa_Click();
    void cmdOdtworzenie_Click();
    void cmdKompaktowanie_Click();
    void cmdSkasujSlownikPrzedmiotow_Click();

private:
    // Construction of the four tabs.
    void buildControls();
    QWidget *buildDaneTab();
    QWidget *buildParametryTab();
    QWidget *buildBazyTab();
    QLineEdit *textBox(const QString &name, int code);

    // Opening steps.
    void fillDane();
    void fillParametry();
    void fillKlucz();
    // The list of branch databases; one that cannot be read (or whose lock cannot be made)
    // is told with its reason and shown empty.
    Recordset readDBList();
    void bindDBList(Recordset rs);
    void applyFirstRunLocks();

    // Closing: false keeps the window open.
    bool QueryUnload();
    void afterSave();

    // Field handlers.
    void ValidProperty(int code, QWidget *control);
    void CtrSetFocus(int code);
    void PrzepiszDaneOddzialu(const QString &kod);
    QLineEdit *fieldBox(int code) const;
    // A switch that settlements already generated may hold: a refused change is shown
    // and undone.
    void settlementSwitch_Click(QCheckBox *box, bool (*valid)(quint8, quint8), quint8 (ustawieniaProps::*get)() const,
                                void (ustawieniaProps::*set)(quint8));
    void showLpRange();
    void showKomunikatQRTEK();
    // Runs the leave-the-field check of the focused control, as leaving it would.
    void commitFocusedField();
    // Called while the failure is handled.
    void logErr(const char *operation) const;

    // The selected database of the list ("" when none) and the administrator guard of
    // the destructive actions.
    QString selectedDB() const;
    bool askSelection();
    bool adminAllowed();

    std::shared_ptr<ustawieniaProps> m_ustawieniaProps;
    bool m_cancel = true;
    bool m_Loading = false;
    bool m_lockAddDB = false;

    QTabWidget *TabStrip = nullptr;
    QPushButton *cmdZapisz = nullptr;
    QPushButton *cmdAnuluj = nullptr;
    QPushButton *cmdSkasujSlownikPrzedmiotow = nullptr;

    // "Dane duzedavivaa"
    QLineEdit *txtNazwa = nullptr;
    QLineEdit *txtKodPocztowy = nullptr;
    QLineEdit *txtMiasto = nullptr;
    QLineEdit *txtUlica = nullptr;
    QComboBox *dcOddzialJUV = nullptr;
    QLineEdit *txtKodDuzedavivaa = nullptr;
    QLineEdit *txtNumerUmowy = nullptr;
    QLineEdit *txtJednostkaOrganizacyjna = nullptr;
    QLineEdit *txtKomorkaOrganizacyjna = nullptr;
    QLineEdit *txtJuvInfoKontakt = nullptr;
    QLineEdit *txtKodOddzialu = nullptr;
    QPushButton *cmdKodOddzialu = nullptr;
    QLabel *lbOddzial = nullptr;
    QLabel *lbKodFilii = nullptr;
    QLineEdit *txtIdInstalacji = nullptr;

    // "Parametry"
    QGroupBox *frameGen = nullptr;
    QCheckBox *chbGenDwaRozlicz = nullptr;
    QCheckBox *chbGenOsobRozliczDlaRodZlec = nullptr;
    QComboBox *dcSzyfrowanie = nullptr;
    QLabel *wersja = nullptr;
    QLabel *KeyDataOd = nullptr;
    QLabel *keyInstalacja = nullptr;
    QCheckBox *chSprawdzajLimitIlosciowy = nullptr;
    QCheckBox *chOstrzegajOBrakuOkresuObowiazywania = nullptr;
    QCheckBox *chWyzLimCenNaPodstOkrZaop = nullptr;
    QGroupBox *frameLp = nullptr;
    QCheckBox *chbUzywajZakresowPrzyGeneracjiLp = nullptr;
    QLabel *lbZakres = nullptr;
    QLabel *lbZakresDash = nullptr;
    InNumeric *txtLpWnioskuOd = nullptr;
    InNumeric *txtLpWnioskuDo = nullptr;
    QGroupBox *frameQRTEK = nullptr;
    QCheckBox *chIsKomunikatQRTEK = nullptr;
    QLabel *lbDataQRTEK = nullptr;
    QDateEdit *dtpDataOdKomunikatQRTEK = nullptr;
    QLineEdit *txtDataOdKomunikatQRTEK = nullptr;
    QCheckBox *chSerwKAsSpr = nullptr;

    // "Obsługiwane oddziały JUV"
    QListView *dlListaDB = nullptr;
    RecordsetModel *m_dbListModel = nullptr;
    QPushButton *cmdAddDB = nullptr;
    QPushButton *cmdKopiaZapasowa = nullptr;
    QPushButton *cmdOdtworzenie = nullptr;
    QPushButton *cmdKompaktowanie = nullptr;

    // "Użytkownicy"
    UsersTab *m_usersTab = nullptr;
};
