// The product block of contract mode: the product search with its drop-down list, the
// take-over of a listed product and the typed product id.
#include "contracts/prodhandl.h"
#include "contracts/umowaplanprops.h"
#include "controls/ui/dgsort.h"
#include "controls/ui/innumeric.h"
#include "controls/ui/listgrid.h"
#include "orders/wniosekpozycjaprops.h"
#include "orders/wniosekprops.h"
#include "orders_ui/dlgwniosekpozycja.h"
#include "platform/recordset/recordsetmodel.h"
#include "shell/functions_log.h"
#include "shell/functions_sql.h"
#include "shell/logged.h"
#include "shell/msgbox.h"
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTableView>
#include <algorithm>

namespace {

// Same context name as the dialog's main source, so log entries group under one window.
const QString kWindow = QStringLiteral("dlgWniosekPozycja");

// Field and caption of the list's columns, in the order shown.
const std::pair<const char *, const char *> kColumns[] = {
    {"IdProdHandl", "Id produktu"}, {"KodSrodka", "Kod środka"}, {"Nazwa", "Nazwa produktu"},
    {"Cena", "Cena"},               {"Producent", "Producent"},  {"Model", "Model"}};

// Maps the order's Rodzaj to the letter the product filter and lookup take: "Z" gives "W",
// anything else "K".
QString podstawa(const wniosekProps &order)
{
    return order.Rodzaj() == QLatin1String("Z") ? QStringLiteral("W") : QStringLiteral("K");
}

}  // namespace

void dlgWniosekPozycja::btnSzukaj_Click()
{
    Functions::Logged(kWindow, "btnSzukaj_Click", [&] {
        // Emptied first, so a failed fetch leaves no stale rows.
        m_productModel->setRecordset({});
        umowaPlanProps key;
        key.IDUmowy = m_order->idUmowa();
        key.Miesiac = m_order->Data().month();
        key.KodKomorki = Functions::NzStr(Value(m_order->KodOddzialu()));
        Recordset list;
        QString msg;
        // The list is the plan of the order's contract for its month and department.
        if (!prodHandl::GetProdHandlListByPlan(list, key, msg)) {
            if (!msg.isEmpty())
                Functions::ShowMsg(msg, ui::MsgWarning, this);
            m_productModel->setRecordset({});
            return;
        }
        // Narrows the list by the typed text, the order's basis letter and its order type.
        prodHandl::Filter(list, Functions::NzStr(Value(m_txtSzukaj->text())), podstawa(*m_order),
                          m_order->TypZlecenia());
        auto rs = std::make_shared<Recordset>(std::move(list));
        m_productModel->setRecordset(rs);
        QHeaderView *header = m_dgProdukty->horizontalHeader();
        // All columns are hidden, then only the known fields are shown, in kColumns order; a field
        // missing from the recordset is skipped, and the next one takes its visual place.
        for (int c = 0; c < m_productModel->columnCount(); ++c)
            m_dgProdukty->setColumnHidden(c, true);
        int visual = 0;
        for (const auto &[field, caption] : kColumns) {
            const int logical = rs->fieldIndex(QString::fromLatin1(field));
            if (logical < 0)
                continue;
            m_productModel->setCaption(logical, QString::fromUtf8(caption));
            m_dgProdukty->setColumnHidden(logical, false);
            header->moveSection(header->visualIndex(logical), visual++);
        }
        // m_sort exists only after Init's fill succeeded; when set it reapplies the grid's sort to
        // the new rows.
        if (m_sort)
            m_sort->Sortowanie(DGSort::SortColRefresh, false);
        // Sized before it is shown, so it never appears at its old geometry.
        placeProducts();
        m_dgProdukty->raise();
        m_dgProdukty->show();
        // The first row is made current so that Enter can take it over at once.
        if (m_productModel->rowCount() > 0)
            m_dgProdukty->setCurrentIndex(m_productModel->index(0, rs->fieldIndex(QStringLiteral("IdProdHandl"))));
        // The list takes the focus so that its keys and focus-out reach eventFilter.
        m_dgProdukty->setFocus();
    });
}

void dlgWniosekPozycja::placeProducts()
{
    QHeaderView *header = m_dgProdukty->horizontalHeader();
    // A letter more than the texts measure: the current row is drawn with its focus frame,
    // which otherwise cuts the longest name short.
    const int spare = m_dgProdukty->fontMetrics().averageCharWidth();
    // Each visible column fits its widest row, then gets one more average character.
    for (int logical = 0; logical < header->count(); ++logical) {
        if (header->isSectionHidden(logical))
            continue;
        listgrid::fitSectionToAllRows(*m_dgProdukty, logical, 0);
        header->resizeSection(logical, header->sectionSize(logical) + spare);
    }
    // Under the search box, as wide as its columns, with room for a few rows; never past
    // the window's edges, where it would be cut: the list scrolls instead.
    constexpr int kMargin = 4;
    constexpr int kDesignedWidth = 520;
    constexpr int kRowsShown = 6;
    const int frame = 2 * m_dgProdukty->frameWidth();
    const QHeaderView *rows = m_dgProdukty->verticalHeader();
    // Never narrower than 520; e.g. header 600, no row header, frame 2 and scroll bar 17 give 619.
    const int wide = std::max(kDesignedWidth,
                              header->length() + (rows->isVisible() ? rows->width() : 0) + frame
                                  + m_dgProdukty->verticalScrollBar()->sizeHint().width());
    // The header, six rows, the horizontal scroll bar and both frame edges.
    const int high = header->sizeHint().height() + kRowsShown * rows->defaultSectionSize()
        + m_dgProdukty->horizontalScrollBar()->sizeHint().height() + frame;
    // 6 pixels in and 5 below the search box, in dialog coordinates.
    QPoint at = m_txtSzukaj->mapTo(this, QPoint(6, m_txtSzukaj->height() + 5));
    const int width = std::min(wide, this->width() - 2 * kMargin);
    const int height = std::min(high, this->height() - at.y() - kMargin);
    // Keeps the list 4 pixels inside both edges; when width fills the window, the range shrinks to
    // x = 4.
    at.setX(std::clamp(at.x(), kMargin, this->width() - kMargin - width));
    m_dgProdukty->setGeometry(QRect(at, QSize(width, height)));
}

void dlgWniosekPozycja::hideProducts()
{
    m_dgProdukty->hide();
    // The hidden picture label goes with the list.
    m_pic->hide();
}

void dlgWniosekPozycja::PrzepiszDaneProduktu()
{
    const auto rs = m_productModel->recordset();
    // An empty list takes nothing over.
    if (!rs || rs->recordCount() == 0)
        return;
    Functions::Logged(kWindow, "PrzepiszDaneProduktu", [&] {
        const QModelIndex current = m_dgProdukty->currentIndex();
        // Moves the recordset's current record to the grid's current row before its fields are
        // read.
        if (current.isValid())
            m_productModel->setCurrentRow(current.row());
        if (rs->bof() || rs->eof())
            return;
        // A null or non-numeric id becomes 0; the record gets the id before the item code is
        // checked.
        const auto id = Functions::NzDec(rs->value(QStringLiteral("IdProdHandl"))).toInt64().value_or(0);
        m_WniosekPozycjaProps->setIdProdHandl(id);
        setAmount(m_inIdProdHandl, Value(std::int64_t(id)));
        m_txtNazwa->setPlainText(Functions::NzStr(rs->value(QStringLiteral("Nazwa"))));
        m_txtProducent->setText(Functions::NzStr(rs->value(QStringLiteral("Producent"))));
        m_txtModel->setText(Functions::NzStr(rs->value(QStringLiteral("Model"))));
        m_txtKodSrodka->setText(Functions::NzStr(rs->value(QStringLiteral("KodSrodka"))));
        setAmount(m_inCenaBrutto, Functions::NzDec(rs->value(QStringLiteral("Cena"))));
        bool cancel = false;
        // The code check runs with a local cancel flag, so a refusal here does not send the focus
        // back.
        KodSrodkaValidate(cancel);
    });
}

void dlgWniosekPozycja::inIdProdHandl_Validate(bool &cancel)
{
    Functions::Logged(kWindow, "inIdProdHandl_Validate", [&] {
        // An empty box or the record's own id leaves everything as it is, with cancel still false.
        if (Functions::NzStr(Value(m_inIdProdHandl->text())).isEmpty()
            || number(m_inIdProdHandl) == Decimal(m_WniosekPozycjaProps->IdProdHandl()))
            return;
        const auto id = number(m_inIdProdHandl).rounded(0).toInt64();
        // Only a failed conversion or a value outside int32 returns here; e.g. 3000000000 is above
        // INT32_MAX and is dropped without a message.
        if (!id || *id > INT32_MAX || *id < INT32_MIN)
            return;
        auto look = std::make_shared<prodHandlProps>();
        look->setIDUmowy(m_order->idUmowa());
        look->setIdProdHandl(std::int32_t(*id));
        look->Miesiac = std::uint8_t(m_order->Data().month());
        look->KodKomorki = Functions::NzStr(Value(m_order->KodOddzialu()));
        look->PodstawaRealizacji = podstawa(*m_order);
        look->RodzajVivedizirade = m_order->TypZlecenia();
        QString msg;
        // A failed lookup shows its message but does not hold the focus.
        if (!prodHandl::Load(look, msg)) {
            Functions::ShowMsg(msg, ui::MsgWarning, this);
            return;
        }
        // 0 and -1 come back from Load as distinct refusals; both set cancel, so eventFilter sends
        // the focus back to the box.
        if (look->IdProdHandl() == 0) {
            Functions::ShowMsg(QStringLiteral("W bazie lub w obowiązującym dla komórki i okresu pakiecie brak "
                                              "produktu o podanym numerze."),
                               ui::MsgWarning, this);
            cancel = true;
            return;
        }
        if (look->IdProdHandl() == -1) {
            Functions::ShowMsg(QStringLiteral("Dla wybranego produktu podstawa realizacji nie zgadza się z rodzajem "
                                              "zlecenia wybranym na wniosku."),
                               ui::MsgWarning, this);
            cancel = true;
            return;
        }
        // The block shows the loaded product, and its code is checked as if typed.
        setAmount(m_inIdProdHandl, Value(std::int64_t(look->IdProdHandl())));
        m_txtNazwa->setPlainText(look->Nazwa());
        m_txtProducent->setText(look->Producent());
        m_txtModel->setText(look->Model());
        m_txtKodSrodka->setText(look->KodSrodka());
        setAmount(m_inCenaBrutto, Value(look->Cena()));
        KodSrodkaValidate(cancel);
        if (cancel)
            return;
        // The record takes the new id only when the code check accepted it; on refusal the box
        // shows the new id and the record keeps the old one.
        m_WniosekPozycjaProps->setIdProdHandl(number(m_inIdProdHandl).rounded(0).toInt64().value_or(0));
    });
}
