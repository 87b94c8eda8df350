/*
 * Keeps the installed print sink in a function-local static; installing swaps it in and returns
 * the previous one.
 */
#include "platform/report/printsink.h"

namespace report {
namespace {
std::shared_ptr<PrintSink> &installed()
{
    static std::shared_ptr<PrintSink> sink;
    return sink;
}
}  // namespace

PrintSink *printSink()
{
    return installed().get();
}

std::shared_ptr<PrintSink> setPrintSink(std::shared_ptr<PrintSink> sink)
{
    std::swap(installed(), sink);
    return sink;
}

}  // namespace report
