/*
 * showPreview hands the report to the function set by setPreviewOpener when one is set, and
 * otherwise runs a dlgViewReport modally on the stack.
 */
#include "printing/ui/podglad.h"
#include "printing/ui/dlgviewreport.h"

namespace printing {
namespace {

PreviewOpener &opener()
{
    // A function-local static, created empty on first use, so no viewer is replaced until
    // setPreviewOpener is called.
    static PreviewOpener o;
    return o;
}

}  // namespace

void showPreview(report::Report &report, const QString &title, QWidget *owner)
{
    if (opener()) {
        opener()(report, title, owner);
        return;
    }
    dlgViewReport view(owner);
    view.Init(report, title);
}

PreviewOpener setPreviewOpener(PreviewOpener o)
{
    // The moved-from function is assigned at once on the next line.
    PreviewOpener previous = std::move(opener());
    opener() = std::move(o);
    return previous;
}

}  // namespace printing
