/*
 * Plain checks and cleanups on a QString for the postcode and PESEL boxes. postcodeKeyAllowed
 * hands a typed dash to postcodeDashAllowed and lets any other key through only if it is an ASCII
 * digit or one of the three editing codes.
 */
#include "controls/inputrules.h"

namespace inputrules {

namespace {

const QChar kDash = QLatin1Char('-');

bool isEditingKey(QChar typed)
{
    const char16_t code = typed.unicode();
    return code == 8 || code == 3 || code == 22;
}

}  // namespace

bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

QString cleanPostcode(const QString &text)
{
    QString out;
    // True while the last kept character is a dash, so a run of dashes keeps only its first:
    // "--12-" gives "-12-".
    bool dashSinceDigit = false;
    for (const QChar c : text) {
        if (isAsciiDigit(c)) {
            out += c;
            dashSinceDigit = false;
        } else if (c == kDash) {
            if (!dashSinceDigit)
                out += c;
            dashSinceDigit = true;
        }
    }
    return out;
}

bool postcodeDashAllowed(const QString &text, int caret)
{
    // At the very start no neighbour is looked at, so a dash is taken there even before an
    // existing leading dash; a caret past the end likewise sees no neighbour.
    if (caret <= 0)
        return true;
    const bool dashBefore = caret - 1 < text.size() && text.at(caret - 1) == kDash;
    const bool dashAfter = caret < text.size() && text.at(caret) == kDash;
    return !dashBefore && !dashAfter;
}

bool postcodeKeyAllowed(const QString &text, int caret, QChar typed)
{
    if (typed == kDash)
        return postcodeDashAllowed(text, caret);
    return isAsciiDigit(typed) || isEditingKey(typed);
}

QString cleanPesel(const QString &text)
{
    QString out;
    for (const QChar c : text) {
        if (isAsciiDigit(c))
            out += c;
    }
    return out;
}

}  // namespace inputrules
