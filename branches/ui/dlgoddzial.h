#pragma once
// The dialog "Filia": adds a branch to the program's own table or edits one. Every
// accepted keystroke reaches the record at once; a text too long for its field is
// undone as it is typed. Closing validates and saves, asking first when the user leaves
// a changed record without "&Zapisz". The caller reads Cancel: false after a save.
//
//     dlgOddzial dlg(this);
//     dlg.Init(record);           // a new record, or one holding only the code
//     if (!dlg.Cancel()) reload the list;
#include "branches/oddzialprops.h"
#include <QDialog>
#include <QMetaObject>
#include <QString>
#include <cstdint>
#include <memory>

class InNumeric;
class QLineEdit;
class QPushButton;

class dlgOddzial : public QDialog {
    Q_OBJECT
public:
    explicit dlgOddzial(QWidget *parent = nullptr);
    ~dlgOddzial() override;

    // Loads the record, fills the dialog and shows it modally; returns when it has
    // closed. A load that fails with a message shows it and the dialog is not opened.
    void Init(std::shared_ptr<oddzialProps> record);
    // True until a save succeeded.
    bool Cancel() const { return m_Cancel; }

    // The postal code on leaving its box: digits kept, a dash kept only as the first
    // since the last digit, anything else dropped ("12--345" gives "12-345").
    static QString ValidateKodPocztowy(const QString &text);
    // Whether a character typed into the postal code box holding `text` with the caret
    // at `caret` is taken: digits, a dash that does not double one beside the caret
    // (anywhere but at the start), Backspace (8), Ctrl+C (3) and Ctrl+V (22).
    static bool KodPocztowyKeyAllowed(const QString &text, int caret, int typed);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void reject() override;
    void accept() override;
    void closeEvent(QCloseEvent *event) override;

private:
    static constexpr int kTextFields = 7;

    void m_OddzialProps_Dirty(bool IsDirty);
    void ValidProperty(int code);
    void txtLpWniosku_Change(InNumeric *box);
    void CtrSetFocus(std::int32_t code);
    QLineEdit *textBox(int code) const;
    bool keyPress(int code, QKeyEvent *key);
    void txtKodPocztowy_Validate();
    bool validateAndSave();
    bool queryUnload();
    void tryClose();
    void finishClose();

    std::shared_ptr<oddzialProps> m_OddzialProps;
    QMetaObject::Connection m_dirtyConnection;
    bool m_Cancel = true;
    bool m_filling = false;
    bool m_restoring = false;
    bool m_closing = false;

    QLineEdit *txtKod;
    QLineEdit *txtNazwa;
    QLineEdit *txtKodPocztowy;
    QLineEdit *txtUlica;
    QLineEdit *txtMiasto;
    QLineEdit *txtJednostkaOrganizacyjna;
    QLineEdit *txtKomorkaOrganizacyjna;
    InNumeric *txtLpWnioskuOd;
    InNumeric *txtLpWnioskuDo;
    QLineEdit *txtIdInstalacji;
    QPushButton *cmdAnuluj;
    QPushButton *cmdZapisz;
};
