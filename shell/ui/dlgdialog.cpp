/*
 * Holds one file question's settings and passes them to ui::fileDialogs(); only a confirmed answer
 * writes the name and filter index back, and Cancel compares the name with the preset.
 */
#include "shell/ui/dlgdialog.h"
#include "platform/ui/messageservice.h"

dlgDialog::dlgDialog(QWidget *owner)
    : m_owner(owner)
{
}

bool dlgDialog::Cancel() const
{
    return m_fileName == m_preset;
}

void dlgDialog::setFileName(const QString &name)
{
    m_fileName = name;
    // Both get the same name, so Cancel reads true until a dialog is confirmed with a different
    // name.
    m_preset = name;
}

QString dlgDialog::fileName() const
{
    QString name = m_fileName;
    // Example: " C:/a.txt" followed by a NUL becomes " C:/a.txt " and then "C:/a.txt"; only blanks
    // are trimmed, not tabs or line breaks.
    name.replace(QChar(0), QLatin1Char(' '));
    qsizetype from = 0;
    qsizetype to = name.size();
    while (from < to && name[from] == QLatin1Char(' '))
        ++from;
    while (to > from && name[to - 1] == QLatin1Char(' '))
        --to;
    return name.mid(from, to - from);
}

void dlgDialog::setCDFilter(const QString &filter)
{
    m_filter = filter;
}

int dlgDialog::FilterIndex() const
{
    return m_filterIndex;
}

void dlgDialog::OpenDialog()
{
    ask(true);
}

void dlgDialog::ShowOpen()
{
    ask(false);
}

void dlgDialog::ask(bool save)
{
    ui::FileQuestion q;
    q.save = save;
    q.fileName = m_fileName;
    q.filter = m_filter;
    // The stored index goes in, so the filter chosen last is offered first next time.
    q.filterIndex = m_filterIndex;
    const ui::FileAnswer answer = ui::fileDialogs().ask(q, m_owner);
    // A cancelled dialog changes nothing, which is how Cancel tells it apart.
    if (!answer.accepted)
        return;
    m_fileName = answer.fileName;
    m_filterIndex = answer.filterIndex;
}
