#pragma once
// Shows a filled report in the preview window, modally, until the user closes it. The
// statements and the verification report go through here; tests put their own viewer in
// place to read what would be shown.
#include <QString>
#include <functional>

class QWidget;

namespace report {
class Report;
}

namespace printing {

using PreviewOpener = std::function<void(report::Report &report, const QString &title, QWidget *owner)>;

void showPreview(report::Report &report, const QString &title, QWidget *owner);
// Replaces the viewer; an empty function puts the preview window back. Gives the previous one.
PreviewOpener setPreviewOpener(PreviewOpener opener);

}  // namespace printing
