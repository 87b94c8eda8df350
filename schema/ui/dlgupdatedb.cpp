#include "schema/ui/dlgupdatedb.h"
#include "platform/ui/onscreen.h"
#include "schema/dbupdate.h"
#include <QCoreApplication>
#include <QGroupBox>
#include <QGuiApplication>
#include <QProgressBar>
#include <QScreen>

// Sizes in pixels from the window's design in twips (15 twips to a pixel).
dlgUpdateDB::dlgUpdateDB(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setWindowTitle(QStringLiteral("Duzedaviva - Aktualizacja bazy danych"));
    setFixedSize(450, 76);
    frmCapt = new QGroupBox(QStringLiteral("Aktualizacja lokalnej bazy"), this);
    frmCapt->setGeometry(4, 6, 439, 63);
    ProgresBar = new QProgressBar(frmCapt);
    ProgresBar->setGeometry(6, 22, 425, 29);
    ProgresBar->setMinimum(0);
    ProgresBar->setMaximum(0);
    ProgresBar->setValue(0);
    ProgresBar->setTextVisible(false);
    ui::keepOnScreen(*this);
}

void dlgUpdateDB::MaxProgress(int maximum)
{
    ProgresBar->setMaximum(maximum);
    ProgresBar->setValue(0);
    m_shownPercent = -1;
}

void dlgUpdateDB::NextScript()
{
    const int next = ProgresBar->value() + 1;
    if (next > ProgresBar->maximum())
        return;
    ProgresBar->setValue(next);
    // Painted only when the bar moves visibly, so that thousands of statements do not
    // wait for thousands of repaints.
    const int percent = ProgresBar->maximum() > 0 ? int(qint64(next) * 100 / ProgresBar->maximum()) : 100;
    if (percent != m_shownPercent && isVisible()) {
        m_shownPercent = percent;
        paintNow();
    }
}

void dlgUpdateDB::FRMCaption(const QString &caption)
{
    frmCapt->setTitle(caption);
}

int dlgUpdateDB::progressValue() const
{
    return ProgresBar->value();
}

int dlgUpdateDB::progressMaximum() const
{
    return ProgresBar->maximum();
}

QString dlgUpdateDB::frameCaption() const
{
    return frmCapt->title();
}

void dlgUpdateDB::showProgress()
{
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    show();
    paintNow();
}

void dlgUpdateDB::paintNow()
{
    repaint();
    // Lets the window system map and expose the window; input stays queued, so the user
    // cannot act while the statements run.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void dlgUpdateDB::install()
{
    DBUpdate::setProgressFactory([] { return std::make_unique<dlgUpdateDB>(); });
}
