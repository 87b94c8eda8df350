/*
 * Builds the disease picker: a search row, a read-only grid that selects one row at a time and is
 * fed by a RecordsetModel, and the choose and cancel buttons. Init resets the result, loads the
 * dictionary through schorzenia::Load, binds it and runs the dialog modally. If the load fails,
 * Init shows any message and returns without showing the dialog. A search filters a clone of the
 * set the model holds and binds the result. Choosing copies the current row's Kod into m_kod
 * before accepting. F3 and Enter reach the handlers through an event filter on the search box and
 * the grid.
 */
#include "orders/ui/dlgslownikschorzen.h"
#include "controls/ui/listgrid.h"
#include "orders/schorzenia.h"
#include "platform/recordset/recordsetmodel.h"
#include "platform/ui/dialogrunner.h"
#include "shell/functions.h"
#include "shell/logged.h"
#include "shell/msgbox.h"
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The owner name that each handler passes to Functions::Logged.
const QString kWindow = QStringLiteral("dlgSlownikSchorzen");

}  // namespace

dlgSlownikSchorzen::dlgSlownikSchorzen(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Słownik schorzeń"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto *label = new QLabel(QStringLiteral("Wpisz szukany ciąg znaków :"), this);
    m_txtSearch = new QLineEdit(this);
    m_txtSearch->setObjectName(QStringLiteral("txtSearch"));
    m_cmdSearch = new QPushButton(QStringLiteral("&Szukaj (F3)"), this);
    m_cmdSearch->setObjectName(QStringLiteral("cmdSearch"));
    // Only Wybierz is the default button, so Enter in the dialog chooses and never searches.
    m_cmdSearch->setAutoDefault(false);
    auto *searchRow = new QHBoxLayout;
    searchRow->addWidget(label);
    searchRow->addWidget(m_txtSearch, 1);
    searchRow->addWidget(m_cmdSearch);

    m_model = new RecordsetModel({}, this);
    m_dgSchorzenia = new QTableView(this);
    m_dgSchorzenia->setObjectName(QStringLiteral("dgSchorzenia"));
    m_dgSchorzenia->setModel(m_model);
    m_dgSchorzenia->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Tab goes on to the next control; the arrow keys move within the list.
    m_dgSchorzenia->setTabKeyNavigation(false);
    m_dgSchorzenia->setSelectionMode(QAbstractItemView::SingleSelection);
    m_dgSchorzenia->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_dgSchorzenia->verticalHeader()->hide();
    m_dgSchorzenia->horizontalHeader()->setStretchLastSection(true);
    m_dgSchorzenia->setMinimumSize(560, 320);

    m_cmdWybierz = new QPushButton(QStringLiteral("&Wybierz"), this);
    m_cmdWybierz->setObjectName(QStringLiteral("cmdWybierz"));
    m_cmdWybierz->setDefault(true);
    m_cmdAnuluj = new QPushButton(QStringLiteral("&Anuluj"), this);
    m_cmdAnuluj->setObjectName(QStringLiteral("cmdAnuluj"));
    m_cmdAnuluj->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_cmdWybierz);
    buttons->addWidget(m_cmdAnuluj);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(searchRow);
    layout->addWidget(m_dgSchorzenia, 1);
    layout->addLayout(buttons);
    // The dialog takes its size from the layout's size hint and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(m_cmdSearch, &QPushButton::clicked, this, &dlgSlownikSchorzen::cmdSearch_Click);
    connect(m_cmdWybierz, &QPushButton::clicked, this, &dlgSlownikSchorzen::cmdWybierz_Click);
    connect(m_cmdAnuluj, &QPushButton::clicked, this, &QDialog::reject);
    // Double-clicking makes the clicked cell current first, so cmdWybierz_Click reads that row and
    // not the row selected before.
    connect(m_dgSchorzenia, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        m_dgSchorzenia->setCurrentIndex(index);
        cmdWybierz_Click();
    });
    // The dialog sees F3 and Enter before its controls.
    m_txtSearch->installEventFilter(this);
    m_dgSchorzenia->installEventFilter(this);
}

dlgSlownikSchorzen::~dlgSlownikSchorzen() = default;

QString dlgSlownikSchorzen::KodSchorzenia() const
{
    // Init clears m_kod, so this is empty after a cancel or when loading fails.
    return Functions::NzStr(Value(m_kod));
}

void dlgSlownikSchorzen::Init()
{
    // The result is reset before each run, so a reused dialog never reports an earlier choice.
    m_kod.clear();
    m_cancel = true;
    const bool loaded = Functions::Logged(kWindow, "Init", [&] {
        std::optional<Recordset> rs;
        QString msg;
        // A failed Load and a successful Load that gives no set are both treated as failure; the
        // warning appears only when Load left a non-empty message.
        if (!schorzenia::Load(rs, msg) || !rs) {
            if (!Functions::NzStr(Value(msg)).isEmpty())
                Functions::ShowMsg(msg, ui::MsgWarning, this);
            return false;
        }
        bindGrid(std::move(*rs));
        return true;
    });
    // The dialog is shown only when the lambda reported that the grid was bound.
    if (loaded)
        ui::execDialog(*this);
}

void dlgSlownikSchorzen::bindGrid(Recordset rs)
{
    // Each bind hands the model a new shared set, and later searches clone this set.
    m_model->setRecordset(std::make_shared<Recordset>(std::move(rs)));
    m_model->setCaption(QStringLiteral("Kod"), QStringLiteral("Kod schorzenia"));
    m_model->setCaption(QStringLiteral("Opis"), QStringLiteral("Opis"));
    // Opis is looked up by name, so it is fitted to its rows only when the set has that field.
    listgrid::fitSection(*m_dgSchorzenia, 0, 110);
    const int opis = m_model->recordset()->fieldIndex(QStringLiteral("Opis"));
    if (opis >= 0)
        listgrid::fitSectionToAllRows(*m_dgSchorzenia, opis, 0);
    // Row 0 is selected so that Enter or Wybierz without a click chooses the first row.
    if (m_model->rowCount() > 0)
        m_dgSchorzenia->selectRow(0);
}

void dlgSlownikSchorzen::cmdSearch_Click()
{
    Functions::Logged(kWindow, "cmdSearch_Click", [&] {
        // Nothing is bound when Init failed, so the search does nothing.
        const auto &shared = m_model->recordset();
        if (!shared)
            return;
        // The model's own set is not filtered in place; the filtered clone replaces it through
        // bindGrid.
        std::optional<Recordset> rs = shared->clone();
        schorzenia::Filter(rs, Functions::NzStr(Value(m_txtSearch->text())));
        bindGrid(std::move(*rs));
    });
}

void dlgSlownikSchorzen::cmdWybierz_Click()
{
    Functions::Logged(kWindow, "cmdWybierz_Click", [&] {
        if (m_model->rowCount() > 0) {
            const QModelIndex current = m_dgSchorzenia->currentIndex();
            // With no current index, the first row is taken.
            const int row = current.isValid() ? current.row() : 0;
            m_kod = Functions::NzStr(m_model->recordset()->valueAt(row, m_model->recordset()->fieldIndex(QStringLiteral("Kod"))));
            // m_cancel is cleared only when a row exists, so choosing on an empty grid still
            // closes the dialog as a cancel.
            m_cancel = false;
        }
    });
    // accept runs outside the logged block, so the dialog closes whatever the lambda did.
    accept();
}

bool dlgSlownikSchorzen::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_F3) {
            cmdSearch_Click();
            // Returning true consumes the key, so the line edit or the grid does not handle it as
            // well.
            return true;
        }
        // Return is the main keyboard key and Enter is the keypad key; both choose.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            cmdWybierz_Click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void dlgSlownikSchorzen::keyPressEvent(QKeyEvent *event)
{
    // Covers F3 while focus is on a control without the filter, such as a button.
    if (event->key() == Qt::Key_F3) {
        cmdSearch_Click();
        return;
    }
    // Other keys, including Esc, which rejects, take QDialog's default handling.
    QDialog::keyPressEvent(event);
}
