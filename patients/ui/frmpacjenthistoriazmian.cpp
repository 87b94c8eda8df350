/*
 * Shows one patient's change-log rows in a fixed-size, read-only modal window, with the PESEL
 * above the grid. Init sets the label, reads the rows through RefreshGrid and applies the
 * captions, then runs the window modally. Each new recordset resets the model, and the reset calls
 * layoutColumns. layoutColumns sets the column widths and gives the consent and change-time
 * columns their own cell delegates. A failed read shows its message and still opens the window
 * with an empty grid.
 */
#include "patients/ui/frmpacjenthistoriazmian.h"
#include "controls/ui/listgrid.h"
#include "controls/ui/twips.h"
#include "patients/pacjenthistoriapersist.h"
#include "platform/recordset/recordsetmodel.h"
#include "platform/ui/dialogrunner.h"
#include "shell/functions.h"
#include "shell/logged.h"
#include "shell/msgbox.h"
#include <QFont>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <array>

namespace {

const QString kWindow = QStringLiteral("frmPacjentHistoriaZmian");

using Column = listgrid::Column;
// Nine columns with widths in twips. The same table supplies the captions in SetDBGCaption.
const std::array<Column, 9> kColumns{{
    {"Nazwisko", "Nazwisko", 1710},
    {"Imie", "Imię", 1440},
    {"Upr", "Upr.", 645},
    {"Miasto", "Miasto", 1680},
    {"Ulica", "Ulica", 2535},
    {"KodPocztowy", "Kod poczt.", 960},
    {"Zgoda", "Zgoda", 720},
    {"UpdUser", "Modyfikował", 1125},
    {"UpdData", "Data operacji", 1665},
}};

// The consent centred, the time of the change always with its seconds.
class CellFormat : public QStyledItemDelegate {
public:
    enum Kind { Centred, DateTime };
    CellFormat(Kind kind, QObject *parent) : QStyledItemDelegate(parent), m_kind(kind) {}

protected:
    // Runs the default setup first, then changes only the alignment or the text. A change time
    // that is not a valid date keeps the default text.
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (m_kind == Centred) {
            option->displayAlignment = Qt::AlignHCenter | Qt::AlignVCenter;
            return;
        }
        const Value v = index.data(RecordsetModel::ValueRole).value<Value>();
        if (v.kind() == Value::Kind::Date && v.dateTime().isValid())
            option->text = v.dateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }

private:
    Kind m_kind;
};

}  // namespace

frmPacjentHistoriaZmian::frmPacjentHistoriaZmian(QWidget *parent) : QDialog(parent)
{
    setObjectName(kWindow);
    setWindowTitle(QStringLiteral("Historia zmian"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(twips::px(13245), twips::px(3330));

    auto *label = new QLabel(QStringLiteral("PESEL : "), this);
    label->move(twips::px(60), twips::px(60));
    lblPesel = new QLabel(QStringLiteral("PESEL"), this);
    lblPesel->setObjectName(QStringLiteral("lblPesel"));
    lblPesel->move(twips::px(960), twips::px(60));
    QFont bold = lblPesel->font();
    bold.setBold(true);
    lblPesel->setFont(bold);
    lblPesel->setStyleSheet(QStringLiteral("color: rgb(192, 0, 0);"));

    dgPacjenHistoria = new QTableView(this);
    dgPacjenHistoria->setObjectName(QStringLiteral("dgPacjenHistoria"));
    dgPacjenHistoria->setGeometry(twips::rect(60, 300, 13095, 2565));
    dgPacjenHistoria->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Tab goes on to the next control; the arrow keys move within the list.
    dgPacjenHistoria->setTabKeyNavigation(false);
    dgPacjenHistoria->setSelectionMode(QAbstractItemView::SingleSelection);
    dgPacjenHistoria->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dgPacjenHistoria->verticalHeader()->setDefaultSectionSize(twips::px(255));
    m_model = new RecordsetModel({}, this);
    dgPacjenHistoria->setModel(m_model);
    // Parented to the grid, so both delegates live as long as the grid does. They are attached per
    // column only after a set is laid out.
    m_centred = new CellFormat(CellFormat::Centred, dgPacjenHistoria);
    m_dateTime = new CellFormat(CellFormat::DateTime, dgPacjenHistoria);
    connect(m_model, &QAbstractItemModel::modelReset, this, &frmPacjentHistoriaZmian::layoutColumns);

    btnExit = new QPushButton(QStringLiteral("&Wyjście"), this);
    btnExit->setObjectName(QStringLiteral("btnExit"));
    btnExit->setGeometry(twips::rect(11760, 2910, 1395, 345));
    btnExit->setAutoDefault(false);
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
}

frmPacjentHistoriaZmian::~frmPacjentHistoriaZmian() = default;

// ready becomes true only when the whole block runs to its end. Otherwise the window is never
// shown.
void frmPacjentHistoriaZmian::Init(std::int32_t IdPacjent, const QString &Pesel)
{
    bool ready = false;
    Functions::Logged(kWindow, "Init", [&] {
        lblPesel->setText(Pesel);
        lblPesel->adjustSize();
        RefreshGrid(IdPacjent);
        SetDBGCaption();
        ready = true;
    });
    if (ready)
        ui::execDialog(*this);
}

void frmPacjentHistoriaZmian::RefreshGrid(std::int32_t IdPacjent)
{
    Functions::Logged(kWindow, "RefreshGrid", [&] {
        // The wait cursor is reset on each path inside the block and again after it, so it is
        // cleared even when the block stops early.
        setCursor(Qt::WaitCursor);
        auto rs = std::make_shared<Recordset>();
        QString msg;
        if (PacjentHistoriaPersist::Load(IdPacjent, *rs, msg)) {
            m_rs = rs;
            m_model->setRecordset(m_rs);
            unsetCursor();
            return;
        }
        if (!msg.isEmpty())
            Functions::ShowMsg(msg, ui::MsgWarning, this);
        unsetCursor();
        // The failed read empties the grid rather than keeping rows from an earlier read.
        m_rs.reset();
        m_model->setRecordset(nullptr);
    });
    unsetCursor();
}

void frmPacjentHistoriaZmian::SetDBGCaption()
{
    for (const Column &c : kColumns)
        m_model->setCaption(QLatin1String(c.field), QString::fromUtf8(c.caption));
}

void frmPacjentHistoriaZmian::layoutColumns()
{
    // After a failed read there is no set, and the columns are left as they are.
    if (!m_rs)
        return;
    listgrid::layout(*dgPacjenHistoria, *m_model, kColumns, twips::px);
    // The delegates are attached by field position. A field the set lacks is skipped.
    if (const int zgoda = m_rs->fieldIndex(QStringLiteral("Zgoda")); zgoda >= 0)
        dgPacjenHistoria->setItemDelegateForColumn(zgoda, m_centred);
    if (const int upd = m_rs->fieldIndex(QStringLiteral("UpdData")); upd >= 0)
        dgPacjenHistoria->setItemDelegateForColumn(upd, m_dateTime);
    // Captions are applied again after every layout, so each new set shows them.
    SetDBGCaption();
}
