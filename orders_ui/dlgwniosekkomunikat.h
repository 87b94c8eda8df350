#pragma once
// The payer's remarks on the positions of one order ("Komunikat zwrotny"): a read-only
// list with the full description of the current remark below it.
#include "platform/recordset/recordset.h"
#include <QDialog>
#include <memory>

class QLabel;
class QPushButton;
class QTableView;
class RecordsetModel;

class dlgWniosekKomunikat : public QDialog {
    Q_OBJECT
public:
    explicit dlgWniosekKomunikat(QWidget *parent = nullptr);
    ~dlgWniosekKomunikat() override;

    // Fills the view with the remarks of the order and shows it modally; when the
    // remarks cannot be read the message is shown and the view is not.
    void Init(int IdWniosek);

private:
    QString GetFullOpis() const;
    void layoutColumns();

    QTableView *dgPozycje = nullptr;
    RecordsetModel *m_model = nullptr;
    QLabel *lblOpis = nullptr;
    QPushButton *cmdExit = nullptr;
    std::shared_ptr<Recordset> m_rs;
};
