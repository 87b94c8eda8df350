#pragma once
// The window "Historia zmian": the change-log rows of one patient under its PESEL,
// newest first. It reads the rows once and writes nothing.
#include "platform/recordset/recordset.h"
#include <QDialog>
#include <QString>
#include <cstdint>
#include <memory>

class QLabel;
class QPushButton;
class QStyledItemDelegate;
class QTableView;
class RecordsetModel;

class frmPacjentHistoriaZmian : public QDialog {
    Q_OBJECT
public:
    explicit frmPacjentHistoriaZmian(QWidget *parent = nullptr);
    ~frmPacjentHistoriaZmian() override;

    // Shows the history of the patient modally; returns when the window has closed.
    void Init(std::int32_t IdPacjent, const QString &Pesel);
    // Reads the rows again; a failed read shows its message and leaves the grid empty.
    void RefreshGrid(std::int32_t IdPacjent);

private:
    void SetDBGCaption();
    void layoutColumns();

    QLabel *lblPesel;
    QTableView *dgPacjenHistoria;
    QPushButton *btnExit;
    RecordsetModel *m_model;
    QStyledItemDelegate *m_centred;
    QStyledItemDelegate *m_dateTime;
    std::shared_ptr<Recordset> m_rs;
};
