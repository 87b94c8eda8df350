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

void cacheLocalZone()
{
    if (qEnvironmentVariableIsEmpty("TZ"))
        qputenv("TZ", ":/etc/localtime");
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

}  // namespace dzclock
