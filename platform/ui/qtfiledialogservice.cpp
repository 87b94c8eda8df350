/*
 * Shows the file and folder questions as Qt file dialogs, each run modally through execDialog. ask
 * turns a FileQuestion into a QFileDialog (save or open mode, starting folder, name filters from
 * qtNameFilters, a preselected file) and returns a FileAnswer. That answer keeps the asked filter
 * index unless the dialog is accepted with a file chosen. askFolder asks for a directory alone and
 * returns an empty string when cancelled.
 */
#include "platform/ui/qtfiledialogservice.h"
#include "platform/ui/dialogrunner.h"
#include <QFileDialog>

namespace ui {

FileAnswer QtFileDialogService::ask(const FileQuestion &q, QWidget *owner)
{
    QFileDialog dialog(owner);
    dialog.setAcceptMode(q.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(q.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // The callers ask themselves before they replace a file; a second question would
    // only be in the way.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (!q.initialDir.isEmpty())
        dialog.setDirectory(q.initialDir);
    const QStringList filters = qtNameFilters(q.filter);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        // filterIndex counts from one, and qBound clamps it into 1..size: 0 or a negative picks
        // the first filter, and 5 with two filters picks the second.
        dialog.selectNameFilter(filters.at(qBound(1, q.filterIndex, int(filters.size())) - 1));
    }
    if (!q.fileName.isEmpty())
        dialog.selectFile(q.fileName);

    FileAnswer answer;
    // A cancelled dialog or an empty choice still hands back the index the caller asked with.
    answer.filterIndex = q.filterIndex;
    if (execDialog(dialog) != QDialog::Accepted)
        return answer;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty())
        return answer;
    answer.accepted = true;
    answer.fileName = chosen.first();
    // The chosen filter is looked up in the same list and turned back to counting from one, so
    // position 1 becomes index 2. A filter not found leaves the asked index.
    const qsizetype filterPos = filters.indexOf(dialog.selectedNameFilter());
    if (filterPos >= 0)
        answer.filterIndex = int(filterPos) + 1;
    return answer;
}

QString QtFileDialogService::askFolder(const QString &title, const QString &initialDir, QWidget *owner)
{
    QFileDialog dialog(owner, title, initialDir);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    if (execDialog(dialog) != QDialog::Accepted)
        return {};
    // value(0) yields an empty string if nothing was selected.
    return dialog.selectedFiles().value(0);
}

}  // namespace ui
