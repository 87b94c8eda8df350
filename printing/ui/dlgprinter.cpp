/*
 * Builds the "Drukuj" dialog once in the constructor, and in Init binds it for one modal run to a
 * Printers object. Init connects the object's PrinterSelect and Changed signals to the dialog's
 * slots, fills the printer and size lists and asks the object to set a printer, so that what comes
 * back through those signals lands in the controls. Each control's handler writes the user's
 * change straight into the object, and does nothing while m_loading is raised or no object is
 * bound. OK checks the copies and the page range before accepting, and Init turns the outcome into
 * 0, 1 or 5.
 */
#include "printing/ui/dlgprinter.h"
#include "platform/core/reasons.h"
#include "platform/ui/dialogrunner.h"
#include "platform/ui/messageservice.h"
#include "printing/printers.h"
#include "printing/ui/picturelabel.h"
#include "shell/functions_log.h"
#include "shell/msgbox.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <exception>

namespace printing {
namespace {

// The number boxes take digits from the keyboard; Backspace, Delete, the arrows and the
// dialog's own keys (Tab, Enter, Esc) keep working.
class DigitsOnly : public QObject {
public:
    using QObject::QObject;
    // Swallows a key press only when its text starts with a printable character that is not a
    // digit, so "a" or "," never reaches the box while "7" does. Backspace, Tab, Enter and Esc
    // carry control characters or no text at all, so they pass on.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            const QString text = key->text();
            if (!text.isEmpty() && text.at(0).isPrint() && !text.at(0).isDigit())
                return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

// The text is trimmed first, so " 12 " reads as 12. Empty or non-numeric text gives no value, and
// the callers treat that as nothing typed.
std::optional<int> number(const QLineEdit *box)
{
    bool ok = false;
    const int v = box->text().trimmed().toInt(&ok);
    return ok ? std::optional<int>(v) : std::nullopt;
}

// A read-only field dressed as plain text: it has no frame, takes no focus and has the window's
// colour behind it, so Tab skips it and the printer's type and port read like labels.
QLineEdit *readOnlyText(const char *name)
{
    auto *e = new QLineEdit;
    e->setObjectName(QLatin1String(name));
    e->setReadOnly(true);
    e->setFrame(false);
    e->setFocusPolicy(Qt::NoFocus);
    QPalette pal = e->palette();
    pal.setColor(QPalette::Base, pal.color(QPalette::Window));
    e->setPalette(pal);
    return e;
}

}  // namespace

dlgPrinter::dlgPrinter(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgPrinter"));
    setWindowTitle(QStringLiteral("Drukuj"));
    // The title bar gets no minimize or maximize button, and the size follows the layout, which
    // build fixes.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setWindowIcon(QApplication::windowIcon());
    build();
}

void dlgPrinter::build()
{
    auto *digits = new DigitsOnly(this);
    // Nine characters keep any digit string below the int limit (999 999 999 < 2 147 483 647), so
    // number cannot fail by overflow.
    auto numberBox = [&](const char *name) {
        auto *e = new QLineEdit;
        e->setObjectName(QLatin1String(name));
        e->setMaxLength(9);
        e->installEventFilter(digits);
        e->setMinimumWidth(60);
        return e;
    };

    // Printer
    auto *frxPrinter = new QGroupBox(QStringLiteral("Drukarka"));
    frxPrinter->setObjectName(QStringLiteral("frxPrinter"));
    cbPrinters = new QComboBox;
    cbPrinters->setObjectName(QStringLiteral("cbPrinters"));
    cbPrinters->setMinimumWidth(280);
    txtType = readOnlyText("txtType");
    txtPort = readOnlyText("txtPort");
    auto *lblName = new QLabel(QStringLiteral("&Nazwa:"));
    lblName->setBuddy(cbPrinters);
    auto *printerGrid = new QGridLayout(frxPrinter);
    printerGrid->addWidget(lblName, 0, 0);
    printerGrid->addWidget(cbPrinters, 0, 1);
    printerGrid->addWidget(new QLabel(QStringLiteral("Typ:")), 1, 0);
    printerGrid->addWidget(txtType, 1, 1);
    printerGrid->addWidget(new QLabel(QStringLiteral("Port:")), 2, 0);
    printerGrid->addWidget(txtPort, 2, 1);
    printerGrid->setColumnStretch(1, 1);

    // Paper
    auto *frame1 = new QGroupBox(QStringLiteral("Źródło papieru"));
    frame1->setObjectName(QStringLiteral("Frame1"));
    cbSource = new QComboBox;
    cbSource->setObjectName(QStringLiteral("cbSource"));
    cbSize = new QComboBox;
    cbSize->setObjectName(QStringLiteral("cbSize"));
    cbSize->setMaxVisibleItems(20);
    auto *lblSource = new QLabel(QStringLiteral("Żródło:"));
    lblSource->setBuddy(cbSource);
    auto *lblSize = new QLabel(QStringLiteral("Rozmiar:"));
    lblSize->setBuddy(cbSize);
    auto *paperGrid = new QGridLayout(frame1);
    paperGrid->addWidget(lblSource, 0, 0);
    paperGrid->addWidget(cbSource, 0, 1);
    paperGrid->addWidget(lblSize, 1, 0);
    paperGrid->addWidget(cbSize, 1, 1);
    paperGrid->setColumnStretch(1, 1);

    // Orientation
    auto *frxOrientation = new QGroupBox(QStringLiteral("Położenie"));
    frxOrientation->setObjectName(QStringLiteral("frxOrientation"));
    imgOrientation = new PictureLabel;
    imgOrientation->setObjectName(QStringLiteral("imgOrientation"));
    // The picture starts on portrait, matching the button that is checked below.
    imgOrientation->setPixmap(orientationPicture(1));
    // The orientation array is indexed by the values the object sends as eOrientation, 1 and 2.
    // Element 0 is never set, and pPrinters_Changed checks the range before it indexes.
    obOrientation[1] = new QRadioButton(QStringLiteral("Pio&nowo"));
    obOrientation[1]->setObjectName(QStringLiteral("obOrientation1"));
    obOrientation[2] = new QRadioButton(QStringLiteral("Pozio&mo"));
    obOrientation[2]->setObjectName(QStringLiteral("obOrientation2"));
    obOrientation[1]->setChecked(true);
    auto *orientationBox = new QHBoxLayout(frxOrientation);
    orientationBox->addWidget(imgOrientation);
    auto *orientationButtons = new QVBoxLayout;
    orientationButtons->addWidget(obOrientation[1]);
    orientationButtons->addWidget(obOrientation[2]);
    orientationBox->addLayout(orientationButtons);

    // Page range
    auto *frxPages = new QGroupBox(QStringLiteral("Zakres stron"));
    frxPages->setObjectName(QStringLiteral("frxPages"));
    // Indices 0, 1 and 2 are the values exchanged with the object through setPagesType and lPages.
    // Only 2 enables the range boxes.
    const char *pageCaptions[] = {"&Wszystkie", "&Bieżąca strona", "&Strony:"};
    for (int i = 0; i < 3; ++i) {
        obPages[i] = new QRadioButton(QString::fromUtf8(pageCaptions[i]));
        obPages[i]->setObjectName(QStringLiteral("obPages%1").arg(i));
    }
    obPages[0]->setChecked(true);
    txtFrom = numberBox("txtFrom");
    txtTo = numberBox("txtTo");
    auto *label1 = new QLabel(QStringLiteral("od"));
    label1->setBuddy(txtFrom);
    auto *label2 = new QLabel(QStringLiteral("do"));
    label2->setBuddy(txtTo);
    auto *pagesGrid = new QGridLayout(frxPages);
    pagesGrid->addWidget(obPages[0], 0, 0, 1, 5);
    pagesGrid->addWidget(obPages[1], 1, 0, 1, 5);
    pagesGrid->addWidget(obPages[2], 2, 0);
    pagesGrid->addWidget(label1, 2, 1);
    pagesGrid->addWidget(txtFrom, 2, 2);
    pagesGrid->addWidget(label2, 2, 3);
    pagesGrid->addWidget(txtTo, 2, 4);

    // Copies
    auto *frxCopies = new QGroupBox(QStringLiteral("Kopie"));
    frxCopies->setObjectName(QStringLiteral("frxCopies"));
    txtCopies = numberBox("txtCopies");
    // One copy until the object's Changed signal says otherwise.
    txtCopies->setText(QStringLiteral("1"));
    upCopiesUp = new QToolButton;
    upCopiesUp->setObjectName(QStringLiteral("upCopiesUp"));
    upCopiesUp->setArrowType(Qt::UpArrow);
    // The arrows take no focus, so the tab order below goes straight from the copies box to the
    // sort box.
    upCopiesUp->setFocusPolicy(Qt::NoFocus);
    upCopiesDown = new QToolButton;
    upCopiesDown->setObjectName(QStringLiteral("upCopiesDown"));
    upCopiesDown->setArrowType(Qt::DownArrow);
    upCopiesDown->setFocusPolicy(Qt::NoFocus);
    auto *label5 = new QLabel(QStringLiteral("&Liczba kopii:"));
    label5->setBuddy(txtCopies);
    cbSort = new QCheckBox(QStringLiteral("So&rtuj"));
    cbSort->setObjectName(QStringLiteral("cbSort"));
    imgSort = new PictureLabel;
    imgSort->setObjectName(QStringLiteral("imgSort"));
    imgSort->setPixmap(collatePicture(false));
    auto *copiesGrid = new QGridLayout(frxCopies);
    auto *spin = new QVBoxLayout;
    spin->setSpacing(0);
    spin->addWidget(upCopiesUp);
    spin->addWidget(upCopiesDown);
    copiesGrid->addWidget(label5, 0, 0);
    copiesGrid->addWidget(txtCopies, 0, 1);
    copiesGrid->addLayout(spin, 0, 2);
    copiesGrid->addWidget(imgSort, 1, 0);
    copiesGrid->addWidget(cbSort, 1, 1, 1, 2);

    OKButton = new QPushButton(QStringLiteral("&OK"));
    OKButton->setObjectName(QStringLiteral("OKButton"));
    // Enter in a field presses OK, which runs its checks. Cancel never becomes the default button,
    // even when it has the focus.
    OKButton->setDefault(true);
    OKButton->setAutoDefault(true);
    CancelButton = new QPushButton(QStringLiteral("&Anuluj"));
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    CancelButton->setAutoDefault(false);
    auto *buttons = new QDialogButtonBox;
    buttons->addButton(OKButton, QDialogButtonBox::AcceptRole);
    buttons->addButton(CancelButton, QDialogButtonBox::RejectRole);

    auto *grid = new QGridLayout(this);
    grid->addWidget(frxPrinter, 0, 0, 1, 2);
    grid->addWidget(frame1, 1, 0);
    grid->addWidget(frxOrientation, 1, 1);
    grid->addWidget(frxPages, 2, 0);
    grid->addWidget(frxCopies, 2, 1);
    grid->addWidget(buttons, 3, 0, 1, 2);
    // The dialog takes its layout's size and cannot be resized.
    grid->setSizeConstraint(QLayout::SetFixedSize);

    // Each control hands Tab to the next one in this list. The read-only fields and the arrow
    // buttons are left out.
    QWidget *order[] = {cbPrinters, cbSource, cbSize, obOrientation[1], obOrientation[2], obPages[0], obPages[1],
                        obPages[2], txtFrom, txtTo, txtCopies, cbSort, OKButton, CancelButton};
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    // currentIndexChanged also fires for changes made in code, such as the lists being filled,
    // which is why every handler checks m_loading.
    connect(cbPrinters, &QComboBox::currentIndexChanged, this, [this] { cbPrinters_Click(); });
    connect(cbSource, &QComboBox::currentIndexChanged, this, [this] { cbSource_Click(); });
    connect(cbSize, &QComboBox::currentIndexChanged, this, [this] { cbSize_Click(); });
    // toggled fires twice on a switch, once for the button going off and once for the one going
    // on. Acting only on the latter gives one call per change.
    for (int i = 1; i <= 2; ++i)
        connect(obOrientation[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                obOrientation_Click(i);
        });
    for (int i = 0; i < 3; ++i)
        connect(obPages[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                obPages_Click(i);
        });
    connect(imgOrientation, &PictureLabel::doubleClicked, this, [this] { imgOrientation_DblClick(); });
    connect(cbSort, &QCheckBox::toggled, this, [this] { cbSort_Click(); });
    // A click on the sort picture toggles the box, which in turn runs cbSort_Click.
    connect(imgSort, &PictureLabel::clicked, cbSort, &QCheckBox::toggle);
    connect(txtCopies, &QLineEdit::textChanged, this, [this] { txtCopies_Change(); });
    connect(txtFrom, &QLineEdit::textChanged, this, [this] { txtFrom_Change(); });
    connect(txtTo, &QLineEdit::textChanged, this, [this] { txtTo_Change(); });
    connect(upCopiesUp, &QToolButton::clicked, this, [this] { upCopies_Step(1); });
    connect(upCopiesDown, &QToolButton::clicked, this, [this] { upCopies_Step(-1); });
    connect(OKButton, &QPushButton::clicked, this, [this] { OKButton_Click(); });
    // Cancel, like closing the window, leaves m_cancel true, so Init returns 1.
    connect(CancelButton, &QPushButton::clicked, this, [this] {
        m_cancel = true;
        reject();
    });
}

// Must run after the constructor has built the widgets. m_cancel starts true, so only
// OKButton_Click can make Init return 0, while Esc or the close button give 1. m_pageCount is read
// once here and bounds the range that OK accepts.
int dlgPrinter::Init(Printers &printers)
{
    try {
        // The range boxes stay off until the range option is chosen.
        txtFrom->setEnabled(false);
        txtTo->setEnabled(false);
        m_cancel = true;
        // Raised while the lists are filled, so the index changes this causes are not sent back to
        // the object.
        m_loading = true;
        m_printers = &printers;
        m_pageCount = printers.PagesTo();
        connect(&printers, &Printers::PrinterSelect, this, &dlgPrinter::pPrinters_PrinterSelect);
        connect(&printers, &Printers::Changed, this, &dlgPrinter::pPrinters_Changed);
        cbPrinters->addItems(printers.printerNames());
        // Filling an empty combo box selects its first item. Resetting to -1 leaves nothing chosen
        // until the object says what it uses.
        cbPrinters->setCurrentIndex(-1);
        cbSize->addItems(printers.SizesColl());
        cbSize->setCurrentIndex(-1);
        // The object's current printer wins, then the default one. With no printers, no printer is
        // set and the lists stay unchosen.
        if (printers.hasPrinters())
            printers.SetPrinter(!printers.PrinterName().isEmpty() ? printers.PrinterName() : printers.defaultPrinterName());
        // Lowered before the dialog runs, so from here on the user's changes reach the object.
        m_loading = false;
        ui::execDialog(*this);
        // Cuts the object's signals from this dialog, so a later change to the object no longer
        // touches these controls. m_printers is cleared for the same reason.
        disconnect(&printers, nullptr, this, nullptr);
        m_printers = nullptr;
        return m_cancel ? 1 : 0;
    } catch (const std::exception &) {
        // A failure is logged under code 5 and returned as 5, which the header keeps apart from 0
        // and 1.
        Functions::LogErr(5, reasons::caught().logText,
                          Functions::Location(QStringLiteral("dlgPrinter"), QStringLiteral("Init")));
        m_printers = nullptr;
        return 5;
    }
}

// MatchFixedString compares whole names without regard to case, and a name not in the list leaves
// no printer chosen. m_loading stops cbPrinters_Click from calling SetPrinter again for the same
// printer.
void dlgPrinter::pPrinters_PrinterSelect(const QString &sDeviceName)
{
    m_loading = true;
    cbPrinters->setCurrentIndex(cbPrinters->findText(sDeviceName, Qt::MatchFixedString));
    // The bin list is refilled with nothing chosen: Changed picks the bin to show.
    cbSource->clear();
    // The bins come from the newly selected printer, in the order whose indices cbSource_Click
    // later sends to the object.
    if (m_printers)
        cbSource->addItems(m_printers->SourcesColl());
    cbSource->setCurrentIndex(-1);
    m_loading = false;
}

// Lays the object's state over the controls. m_loading is left as it is, so while the dialog runs,
// each control set here also runs its handler, which hands the same value back to the object.
void dlgPrinter::pPrinters_Changed(int eOrientation, int lCopies, const QString &sSource, const QString &sSize,
                                   int lPages, int lFrom, int lTo, const QString &sDriver, const QString &sPort, bool)
{
    // Only 1 and 2 have buttons; any other value leaves both the buttons and the picture as they
    // are.
    if (eOrientation == 1 || eOrientation == 2) {
        obOrientation[eOrientation]->setChecked(true);
        imgOrientation->setPixmap(orientationPicture(eOrientation));
    }
    txtCopies->setText(QString::number(lCopies));
    // An empty name clears the choice, and a name missing from the list gives -1 as well.
    cbSource->setCurrentIndex(sSource.isEmpty() ? -1 : cbSource->findText(sSource, Qt::MatchFixedString));
    cbSize->setCurrentIndex(sSize.isEmpty() ? -1 : cbSize->findText(sSize, Qt::MatchFixedString));
    if (lPages >= 0 && lPages <= 2)
        obPages[lPages]->setChecked(true);
    // The range numbers are shown whatever the range option is. Whether the boxes are enabled is
    // left to obPages_Click and the text handlers.
    txtFrom->setText(QString::number(lFrom));
    txtTo->setText(QString::number(lTo));
    txtType->setText(sDriver);
    txtPort->setText(sPort);
}

// Nothing is sent while the list has no choice, since index -1 gives empty text.
void dlgPrinter::cbPrinters_Click()
{
    if (m_loading || !m_printers || cbPrinters->currentText().isEmpty())
        return;
    m_printers->SetPrinter(cbPrinters->currentText());
}

void dlgPrinter::cbSource_Click()
{
    if (m_loading || !m_printers || cbSource->currentIndex() < 0)
        return;
    // The object receives the position, not the name, so its list of bins must be in the order
    // that SourcesColl gave when the list was filled.
    m_printers->setSource(cbSource->currentIndex());
}

void dlgPrinter::cbSize_Click()
{
    if (m_loading || !m_printers || cbSize->currentIndex() < 0)
        return;
    // As with the bins, this is a position in the list that SizesColl gave during Init.
    m_printers->setSize(cbSize->currentIndex());
}

void dlgPrinter::obOrientation_Click(int index)
{
    if (m_loading || !m_printers)
        return;
    m_printers->setPageOrientation(index);
    // The picture changes only together with the object, so the two stay in step on this path.
    imgOrientation->setPixmap(orientationPicture(index));
}

void dlgPrinter::imgOrientation_DblClick()
{
    // Checking the other button runs obOrientation_Click through the toggled connection, so a
    // double click does everything a click on that button does.
    obOrientation[obOrientation[1]->isChecked() ? 2 : 1]->setChecked(true);
}

void dlgPrinter::cbSort_Click()
{
    if (m_loading || !m_printers)
        return;
    m_printers->setSort(cbSort->isChecked());
    // The picture shows collated or uncollated copies to match the box.
    imgSort->setPixmap(collatePicture(cbSort->isChecked()));
}

void dlgPrinter::obPages_Click(int index)
{
    if (m_loading || !m_printers)
        return;
    m_printers->setPagesType(index);
    // Only the range option (2) enables the range boxes.
    txtFrom->setEnabled(index == 2);
    txtTo->setEnabled(index == 2);
}

void dlgPrinter::txtCopies_Change()
{
    if (m_loading || !m_printers)
        return;
    // Any parsed number, 0 included, goes to the object, while an empty box sends nothing. OK
    // rejects fewer than one copy.
    if (const auto v = number(txtCopies))
        m_printers->setCopies(*v);
}

void dlgPrinter::txtFrom_Change()
{
    if (m_loading || !m_printers)
        return;
    const auto v = number(txtFrom);
    // An emptied From box disables To, so the other end cannot be edited meanwhile. Typing a
    // number enables To again, but only while the range option is chosen, and only then is the
    // value sent.
    if (!v) {
        txtTo->setEnabled(false);
    } else if (obPages[2]->isChecked()) {
        txtTo->setEnabled(true);
        m_printers->setPagesFrom(*v);
    }
}

void dlgPrinter::txtTo_Change()
{
    if (m_loading || !m_printers)
        return;
    const auto v = number(txtTo);
    // The mirror of txtFrom_Change: an empty To disables From.
    if (!v) {
        txtFrom->setEnabled(false);
    } else if (obPages[2]->isChecked()) {
        txtFrom->setEnabled(true);
        m_printers->setPagesTo(*v);
    }
}

void dlgPrinter::upCopies_Step(int step)
{
    // Empty text counts as 1, and the result stays within 1 to 9999. From "1" the down arrow gives
    // clamp(0) = 1, and from "9999" the up arrow stays at 9999. Setting the text runs
    // txtCopies_Change, which passes the number on.
    const int now = number(txtCopies).value_or(1);
    txtCopies->setText(QString::number(std::clamp(now + step, 1, 9999)));
}

bool dlgPrinter::refuse(const QString &text, QLineEdit *focus)
{
    Functions::ShowMsg(text, ui::MsgWarning, this);
    // The box may have been disabled when the other range box was emptied. It is enabled again so
    // that the focus can land in it.
    focus->setEnabled(true);
    focus->setFocus();
    focus->selectAll();
    // Always false; the callers return right after it and ignore the value.
    return false;
}

void dlgPrinter::OKButton_Click()
{
    // What the object would print must make sense: at least one copy, a range inside the report.
    const auto copies = number(txtCopies);
    // Empty text and 0 both fail here.
    if (!copies || *copies < 1) {
        refuse(QStringLiteral("Liczba kopii musi być większa od zera."), txtCopies);
        return;
    }
    // The range is checked only when the range option is chosen. With m_pageCount 12, From 0 or 13
    // is refused at From, From 5 with To 4 or 13 is refused at To, and 5 to 12 passes.
    if (obPages[2]->isChecked()) {
        const auto from = number(txtFrom);
        const auto to = number(txtTo);
        const QString range = QStringLiteral("Podaj zakres stron od 1 do %1.").arg(m_pageCount);
        if (!from || *from < 1 || *from > m_pageCount) {
            refuse(range, txtFrom);
            return;
        }
        if (!to || *to < *from || *to > m_pageCount) {
            refuse(range, txtTo);
            return;
        }
    }
    // Cleared before accept, so Init returns 0.
    m_cancel = false;
    accept();
}

}  // namespace printing
