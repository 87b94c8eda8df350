#pragma once
// What the two message members of RozliczeniaEksport share: the refusal of reports that
// are not approved, the progress end on every way out, the failure handling, and the
// writers of the two messages themselves.
#include "platform/recordset/recordset.h"
#include "platform/xml/xmlwriter.h"
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

class RozliczeniaEksport;
class ustawieniaProps;

namespace eksport {

struct Ramka {
    static const QString NotApproved;

    // Refuses a status 0 at once (no signal); otherwise runs body, turns an exception into
    // a logged failure with a message, puts the buffer back after any failure and raises
    // EndProgressBar.
    static bool run(RozliczeniaEksport &e, const char *operation, std::uint8_t status, QByteArray &oFile,
                    QString &msg, const std::function<bool(QString &)> &body);

    // A header row exists and its stored status is not 0.
    static bool checkHeader(const Recordset &nag, QString &msg);

    // Ends the document; a writer failure throws.
    static void finish(xml::XmlWriter &w);
};

// The settings as loaded, or their defaults.
std::shared_ptr<ustawieniaProps> loadSettings();
// The IDUmowy of the contract of the report year, 0 without one.
std::int32_t contractOfYear(const Value &okresRok);

// KomunikatGVU, 2.0 or 2.1 by the setting ObowiazujeKomunikat21.
void writeGvu(RozliczeniaEksport &e, const Recordset &nag, Recordset &poz, const ustawieniaProps &settings,
              QByteArray &out);
// KomunikatQRTEK; msg names the order of a position that cannot be written.
void writeQrtek(RozliczeniaEksport &e, const Recordset &nag, Recordset &poz, const ustawieniaProps &settings,
                std::int32_t idUmowy, QByteArray &out, QString &msg);

}  // namespace eksport
