#pragma once
// The prompt for the financial document number of an approved report: at most 24
// characters, handed back without the surrounding blanks.
#include <QDialog>
#include <QString>
#include <optional>

class QLineEdit;

class dlgNrDokFinansowego : public QDialog {
    Q_OBJECT
public:
    explicit dlgNrDokFinansowego(QWidget *parent = nullptr);
    // The number confirmed with "&Ok", trimmed; empty after "&Anuluj".
    QString NrDokFin() const;

    // Shows the prompt modally over `owner`; nothing when the user cancelled.
    static std::optional<QString> Zapytaj(QWidget *owner);

private:
    QLineEdit *txtNrDokFin = nullptr;
    QString m_NrDokFin;
};
