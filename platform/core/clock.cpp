/*
 * Every read of the time goes through one function-local source. An empty source means the system
 * clock, and setSource replaces it. A Pin swaps in a fixed time and restores the source it found
 * when it is destroyed.
 */
#include "platform/core/clock.h"

namespace dzclock {
namespace {
std::function<QDateTime()> &source()
{
    static std::function<QDateTime()> s;
    return s;
}
}  // namespace

QDateTime now()
{
    const auto &s = source();
    return s ? s() : QDateTime::currentDateTime();
}

QDate today()
{
    return now().date();
}

void setSource(std::function<QDateTime()> s)
{
    source() = std::move(s);
}

Pin::Pin(const QDateTime &fixed) : previous_(source())
{
    source() = [fixed] { return fixed; };
}

Pin::~Pin()
{
    source() = std::move(previous_);
}

void keepLocalZone()
{
    if (qEnvironmentVariableIsEmpty("TZ"))
        qputenv("TZ", QByteArrayLiteral(":/etc/localtime"));
}

}  // namespace dzclock
