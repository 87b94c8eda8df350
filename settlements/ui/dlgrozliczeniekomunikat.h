#pragma once
// "Komunikat zwrotny" of a settlement report: the payer's remark on the whole report
// (code, description and the picture of its weight) and the remarks on its positions,
// with the full description of the current remark in red below the list. Only reads.
#include "platform/recordset/recordset.h"
#include <QDialog>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class RecordsetModel;

class dlgRozliczenieKomunikat : public QDialog {
    Q_OBJECT
public:
    explicit dlgRozliczenieKomunikat(QWidget *parent = nullptr);
    ~dlgRozliczenieKomunikat() override;

    // Fills the window with the confirmation of the report and shows it modally; when it
    // cannot be read the message (if any) is shown and the window is not.
    void Init(std::int64_t idRaport);

private:
    QString GetFullOpis() const;

    QLineEdit *txtKod = nullptr, *txtOpis = nullptr;
    QLabel *picInfo = nullptr, *lblOpis = nullptr;
    QTableView *dgPozycje = nullptr;
    RecordsetModel *m_model = nullptr;
    QPushButton *cmdExit = nullptr;
    std::shared_ptr<Recordset> m_rs;
};
