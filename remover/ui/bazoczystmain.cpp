/*
 * Builds the removal window: a list view over a RecordsetModel showing the NazwaOddz column, a
 * delete button and an exit button. At construction the list is loaded and sorted by Kod. After a
 * removal, whatever list DeleteDB returns is bound unsorted, in stored order. Deleting first asks
 * a Yes/No question with No as the default, and afterwards shows DbRemover's message as a warning
 * only when that message is not empty.
 */
#include "remover/ui/bazoczystmain.h"

#include "platform/recordset/recordsetmodel.h"
#include "platform/ui/messageservice.h"
#include "platform/ui/onscreen.h"
#include "platform/ui/titlewidth.h"
#include "remover/dbremover.h"
#include "shell/dblist/dblistfile.h"
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListView>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString Title = QStringLiteral("Duzedaviva");

}  // namespace

BazoczystMain::BazoczystMain(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Kasowanie bazy danych dla oddziału JUV"));
    // The title bar shows only the title and a close button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    m_frame = new QGroupBox(QStringLiteral("Obsługiwane oddziały JUV"), this);
    m_list = new QListView(m_frame);
    m_list->setObjectName(QStringLiteral("dlListaDB"));
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    auto *frameLayout = new QVBoxLayout(m_frame);
    frameLayout->addWidget(m_list);

    m_cmdDelete = new QPushButton(QStringLiteral("Usuń oddział"), this);
    m_cmdDelete->setObjectName(QStringLiteral("cmdDelete"));
    // Not auto-default, so a focused button does not become the dialog's default for Enter.
    m_cmdDelete->setAutoDefault(false);
    m_cmdExit = new QPushButton(QStringLiteral("Wyjście"), this);
    m_cmdExit->setObjectName(QStringLiteral("cmdExit"));
    m_cmdExit->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_cmdDelete);
    buttons->addStretch();
    buttons->addWidget(m_cmdExit);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_frame);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // The title is read whole at any font size.
    const QMargins margins = layout->contentsMargins();
    // The strut keeps the layout at least the title's width minus the side margins.
    layout->addStrut(titleWidth(*this) - margins.left() - margins.right());
    m_list->setMinimumSize(280, 200);

    m_model = new RecordsetModel({}, this);
    m_list->setModel(m_model);
    connect(m_cmdDelete, &QPushButton::clicked, this, &BazoczystMain::cmdDelete_Click);
    connect(m_cmdExit, &QPushButton::clicked, this, &BazoczystMain::cmdExit_Click);

    Form_Load();
    ui::keepOnScreen(*this);
}

void BazoczystMain::Form_Load()
{
    auto rs = DbRemover::LoadDBList();
    if (rs)
        rs->sort(Recordset::parseSort(QStringLiteral("Kod ASC")));
    bind(std::move(rs));
}

void BazoczystMain::bind(std::optional<Recordset> rs)
{
    // A missing list binds a null recordset, which leaves the view empty.
    m_model->setRecordset(rs ? std::make_shared<Recordset>(std::move(*rs)) : std::shared_ptr<Recordset>());
    // fieldIndex is negative when NazwaOddz is absent; the view then falls back to column 0.
    const int column = rs ? m_model->recordset()->fieldIndex(QStringLiteral("NazwaOddz")) : -1;
    m_list->setModelColumn(column < 0 ? 0 : column);
}

void BazoczystMain::cmdDelete_Click()
{
    const QModelIndex current = m_list->currentIndex();
    // The current row must also be selected; a current index without a selection deletes nothing.
    if (!current.isValid() || !m_list->selectionModel()->isSelected(current))
        return;
    // The raw Value of the shown column is the branch name DeleteDB matches against. An empty name
    // stops here without asking anything.
    const QString name = DbListFile::text(current.data(RecordsetModel::ValueRole).value<Value>());
    if (name.isEmpty())
        return;
    if (ui::messages().show(QStringLiteral("Czy usunąć bazę dla wybranego oddziału JUV?"),
                            ui::MsgQuestionYesNoDefaultNo, Title, this)
        != ui::MsgYes) {
        return;
    }
    std::optional<Recordset> rs;
    const DbRemover::Result result = DbRemover::DeleteDB(name, rs);
    // The view is rebound on every outcome, so after a failure it shows the rows that were kept.
    bind(std::move(rs));
    const QString message = DbRemover::Message(result);
    if (!message.isEmpty())
        ui::messages().show(message, ui::MsgWarning, Title, this);
}

void BazoczystMain::cmdExit_Click()
{
    close();
}
