#pragma once
// How the order grids show a column: money as "1 234,50 zł", dates as "yyyy-MM-dd", a
// quantity with an empty cell for zero, anything else as stored. An empty or null value
// shows nothing. The grids bind these to their fields through listgrid::FieldFormats.
#include "platform/value/value.h"
#include <QString>

class frmWnioskiGridDelegate {
public:
    enum class Format { Tekst, Kwota, Data, IloscBezZera };

    static QString text(Format format, const Value &v);
};
