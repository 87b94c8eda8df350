#pragma once
// The dialog "Dane personalne pacjenta": registers a new patient or changes one. Every
// edit reaches the record at once; the dialog validates and saves when it closes, and
// "Zapisz i Nowy" saves and starts over empty for the next patient. The caller reads
// Cancel and, when it is false, IdPacjent.
//
// A text too long for its field cannot be typed; pasted, it is refused with a message
// and the box keeps what it held. A save that fails keeps the dialog open with the
// failure's message, so nothing typed is lost.
#include "patients/pacjentprops.h"
#include <QDialog>
#include <QString>
#include <array>
#include <cstdint>
#include <memory>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class frmPacjenci;

class dlgPacjent : public QDialog {
    Q_OBJECT
public:
    explicit dlgPacjent(QWidget *parent = nullptr);
    ~dlgPacjent() override;

    // Loads the record (a new one with id 0, or one with only the id of the patient to
    // change) and shows the dialog modally; returns when it has closed. The list window,
    // when given, is refreshed after each "Zapisz i Nowy". When the patient cannot be
    // loaded the message is shown and the dialog is not opened (Cancel true).
    void Init(std::shared_ptr<pacjentProps> p, frmPacjenci *parentList);
    // Loads a record into the dialog; false when it could not be loaded (message shown).
    bool InitValue(std::shared_ptr<pacjentProps> p);

    // False when the dialog closed after a save, true otherwise.
    bool Cancel() const { return m_cancel; }
    // The key of the dialog's record; after a new patient's save the key it was given.
    std::int32_t IdPacjent() const;
    // The record being edited (null after a failed load).
    std::shared_ptr<pacjentProps> record() const { return m_PacjentProps; }

    // The PESEL box's text on leaving it: the digits alone.
    static QString ValidatePesel(const QString &text);
    // The postal code on leaving its box: digits kept, a dash kept only as the first
    // since the last digit, anything else dropped ("00--950" gives "00-950").
    static QString ValidateKodPocztowy(const QString &text);
    // Whether a dash typed at the caret is taken: always at the start, otherwise not
    // beside another dash.
    static bool KodPocztowyDashAllowed(const QString &text, int caret);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void reject() override;
    void accept() override;
    void closeEvent(QCloseEvent *event) override;

private:
    static constexpr int kTextFields = 7;

    void m_PacjentProps_Dirty(bool IsDirty);
    void fieldChanged(int code);
    void storeUprawnienie();
    bool keyFilter(int code, QKeyEvent *key);
    bool fitsAfterTyping(int code, const QString &typed) const;
    void cleanOnLeaving(int code);
    QLineEdit *lineEdit(int code) const;  // null for the notes
    QString boxText(int code) const;
    void setBoxText(int code, const QString &text);
    bool validate();
    bool saveRecord();
    bool queryUnload();
    void tryClose();
    void restart();
    void finishClose();

    std::shared_ptr<pacjentProps> m_PacjentProps;
    QMetaObject::Connection m_dirtyConnection;
    frmPacjenci *m_parentList = nullptr;
    bool m_cancel = true;
    bool m_loading = false;
    bool m_saveAndNew = false;
    bool m_closing = false;
    bool m_restoring = false;
    // What each box held when it last reached the record, put back when a paste is refused.
    std::array<QString, kTextFields> m_accepted;

    QFrame *m_frame1;
    QFrame *m_frame2;
    QFrame *m_frame3;
    QLineEdit *txtPesel;
    QLineEdit *txtNazwisko;
    QLineEdit *txtImie;
    QLineEdit *txtKodPocztowy;
    QLineEdit *txtMiasto;
    QLineEdit *txtUlica;
    QCheckBox *chkZgodaNaPrzetwarzanie;
    QLabel *lblModyfikowal;
    QLabel *lblDataModyfikacji;
    QComboBox *dcUprawnienia;
    QPlainTextEdit *txtInne;
    QPushButton *cmdAnuluj;
    QPushButton *cmdZapisz;
    QPushButton *cmdSaveAndNew;
};
