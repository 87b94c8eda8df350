#pragma once
// The one clock of the program. Audit columns, the error log, message headers, file names
// and statements read the time here, so that a test can pin it and compare whole files.
#include <QDate>
#include <QDateTime>
#include <functional>

namespace dzclock {

// The local time now (to the millisecond unless a test pinned it).
QDateTime now();
// Today's local date.
QDate today();

// Names the system's zone in TZ when nothing is set there, before any other thread runs.
// Without it the C library reads the zone file again for every local time it converts,
// which dominates the reading of long lists of dates.
void keepLocalZone();

// Pins the clock to a source (tests); an empty function puts the system clock back.
void setSource(std::function<QDateTime()> source);

// Pins the clock for the life of the guard and restores the previous source after it.
class Pin {
public:
    explicit Pin(const QDateTime &fixed);
    ~Pin();
    Pin(const Pin &) = delete;
    Pin &operator=(const Pin &) = delete;

private:
    std::function<QDateTime()> previous_;
};

}  // namespace dzclock
