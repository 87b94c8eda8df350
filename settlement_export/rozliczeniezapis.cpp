/*
 * Exports one settlement report to a file, reading the report's year, month, status, incremental
 * flag and document number from T_RAPORTY through loadRaport. Reports of 2008 and later first need
 * a contract for their year, and the user is asked before positions whose items the contract lacks
 * are dropped. RozliczeniaEksport then builds the message in memory, using the newer format for
 * incremental reports. The Szyfrowanie setting decides the rest: 0 saves it plain, any other value
 * encrypts it to the current key, and 2 also keeps a plain copy. Every overwrite question is asked
 * before any file is written, and each failure becomes a warning through `pytania` and a false
 * result.
 */
#include "settlement_export/rozliczeniezapis.h"
#include "catalogue/srodek.h"
#include "catalogue/srodekprops.h"
#include "contracts/umowactr.h"
#include "contracts/umowaprops.h"
#include "platform/core/atomicfile.h"
#include "platform/core/reasons.h"
#include "platform/crypt/cmsenvelope.h"
#include "platform/pytania/filequestion.h"
#include "platform/pytania/msgstyle.h"
#include "schema/payerkey.h"
#include "settings/klucz.h"
#include "settings/ustawienia.h"
#include "settings/ustawieniaprops.h"
#include "settlement_export/eksportpersist.h"
#include "settlement_export/eksportwartosci.h"
#include "settlement_export/rozliczeniaeksport.h"
#include "settlements/rozliczenie.h"
#include "shell/functions.h"
#include "shell/global.h"
#include "shell/logged.h"
#include "shell/persistsupport.h"
#include <QFileInfo>
#include <memory>
#include <optional>
#include <vector>

namespace {

// Owner name passed to PersistSupport::guarded, Functions::Logged and the log locations, so every
// entry from this code carries the same label.
const QString kOwner = QStringLiteral("RozliczenieZapis");

// The key record seeded with the program holds a stand-in certificate of our own; what is
// encrypted to it only our tests can open. The user reads its Polish name, never the
// certificate's English subject.
const QString kStandInQuestion = QStringLiteral(
    "Uwaga! Bieżący klucz szyfrowania jest zastępczym kluczem testowym programu, a nie certyfikatem JUV.\n"
    "Plik zostanie zaszyfrowany kluczem testowym, którego JUV nie może odczytać.\n"
    "Czy mimo to zapisać sprawozdanie?");
// Added to the closing message only when the user agreed to save with a key that
// PayerKey::isStandIn reported.
const QString kStandInSaved =
    QStringLiteral("Uwaga! Plik zaszyfrowano zastępczym kluczem testowym programu, którego JUV nie może odczytać.");

// The columns of the chosen report that the export reads.
struct Raport {
    int rok = 0;
    int okres = 0;
    // Narrowed from the integer read in loadRaport and passed unchanged to both Eksport2XML
    // variants.
    std::uint8_t status = 0;
    bool przyrost = false;
    int nrDokumentu = 0;
};

// Yields a Raport only when the query body ran and found a row. When no row is found, msg gets the
// not-found text and the result is empty. When the query fails, the result stays empty and msg is
// whatever PersistSupport::guarded leaves in it.
std::optional<Raport> loadRaport(std::int32_t id, QString &msg)
{
    std::optional<Raport> out;
    PersistSupport::guarded(kOwner, "loadRaport", QStringLiteral("Wystąpił błąd podczas wczytywania rozliczenia!"), msg,
                            [&] {
        const Recordset rs = PersistSupport::connection().query(
            QStringLiteral("Select OkresRok, OkresNumer, Status, IsRozliczPrzyrost, NumerDokumentu "
                           "From T_RAPORTY Where Id = ?"),
            {Value(int(id))});
        if (rs.isEmpty()) {
            msg = QStringLiteral("Nie znaleziono wybranego rozliczenia.");
            return;
        }
        // Any column that does not read as a number becomes 0. So a non-numeric IsRozliczPrzyrost
        // counts as not incremental, and a missing year stays below 2008, which skips the contract
        // check.
        auto n = [&rs](int c) { return int(eksport::number(rs.value(c)).toInt64().value_or(0)); };
        out = Raport{n(0), n(1), std::uint8_t(n(2)), n(3) != 0, n(4)};
    });
    return out;
}

// One file to write, and what goes into it.
struct Target {
    QString path;
    // Points at `message` or `encrypted` inside exportReport's body; a Target must not outlive
    // that call.
    const QByteArray *bytes;
};

}  // namespace

// For example "raport.XMS" gives "raport.xml", "raport" gives "raport.xml" and "a.xml" gives
// "a.xml.xml".
QString RozliczenieZapis::plainCopyPath(const QString &chosen)
{
    if (chosen.endsWith(QLatin1String(".xms"), Qt::CaseInsensitive))
        return chosen.left(chosen.size() - 4) + QStringLiteral(".xml");
    return chosen + QStringLiteral(".xml");
}

bool RozliczenieZapis::SaWszystkieSrodkiNaUmowie(const QStringList &kodySrodkow, std::int32_t IDUmowy,
                                                 const QDate &dataWydania)
{
    return Functions::Logged(kOwner, "SaWszystkieSrodkiNaUmowie", [&]() -> bool {
        QString last;
        bool first = true;
        // Only repeats that directly follow each other are skipped. A list A, A, B, A loads A, B
        // and A again, which is three lookups.
        for (const QString &raw : kodySrodkow) {
            const QString kod = Functions::NzStr(raw);
            if (kod.isEmpty())
                return false;  // a position without an item is never on the contract
            if (!first && kod == last)
                continue;
            first = false;
            last = kod;
            srodekProps p;
            p.setKod(kod);
            p.setidUmowa(IDUmowy);
            p.setdataWydania(dataWydania);
            QString ignored;
            // Load errors are ignored here; an item that fails to load keeps id 0 and so counts as
            // missing from the contract.
            srodek::Load(p, ignored);
            if (p.id() == 0)
                return false;
        }
        return true;
    });
}

bool RozliczenieZapis::exportReport(std::int32_t reportId, const ui::Pytania &pytania, RozliczeniaEksport *exporter)
{
    // Always returns false, so `return warn(...)` both shows the text and ends the export as
    // failed. An empty text ends it with no message at all.
    auto warn = [&pytania](const QString &text) {
        if (!text.isEmpty())
            pytania.komunikat(text, ui::MsgWarning);
        return false;
    };
    auto body = [&]() -> bool {
        QString msg;
        const std::optional<Raport> raport = loadRaport(reportId, msg);
        if (!raport)
            return warn(msg);
        // The first day of the report month. Year 2008 and month 3 give 2008-03-01. A month
        // outside 1..12, such as 0 or 13, falls back to January, so the date stays valid for the
        // contract and format checks below.
        const QDate firstDay(raport->rok, raport->okres >= 1 && raport->okres <= 12 ? raport->okres : 1, 1);

        // Reports before 2008 skip the contract check entirely.
        if (raport->rok >= 2008) {
            umowaProps umowa;
            QString ignored;
            umowaCtr::LoadByRok(umowa, std::int16_t(raport->rok), ignored);
            if (umowa.IDUmowy() == 0)
                return warn(
                    rozliczenie::KomunikatBrakUmowy(QStringLiteral("Nie można wykonać funkcji Eksport do JUV. ")));
            QStringList kody;
            if (!RozliczenieEksportPersist::LoadKodySrodkow(reportId, kody, msg))
                return warn(msg);
            // The question is asked only when some item is missing; answering anything but Yes
            // ends the export with no message.
            if (!SaWszystkieSrodkiNaUmowie(kody, umowa.IDUmowy(), firstDay)
                && pytania.komunikat(QStringLiteral("W wybranym okresie rozliczeniowym znajdują się wnioski, \n"
                                                    "których pozycje dotyczą środków nieobecnych we wczytanej umowie.\n"
                                                    "Wnioski te zostaną pominięte w sprawozdaniu.\n\n"
                                                    "Czy chcesz kontynuować?"),
                                     ui::MsgQuestionYesNoDefaultNo)
                    != ui::MsgYes)
                return false;
        }

        // The message, in memory.
        std::unique_ptr<RozliczeniaEksport> own;
        if (!exporter) {
            own = std::make_unique<RozliczeniaEksport>();
            // The locally created exporter lives in `own` and is destroyed when the body returns.
            exporter = own.get();
        }
        // Reports whose first day falls on or after the global date have their positions sorted by
        // sequence number.
        const bool sortByLp = firstDay >= Global::gObowiazujeKomunikat21;
        QByteArray message;
        QString baseName;
        const bool written = raport->przyrost
                                 ? exporter->Eksport2XMLver11(reportId, raport->status, baseName, message, sortByLp, msg)
                                 : exporter->Eksport2XML(reportId, raport->status, baseName, message, sortByLp, msg);
        if (!written)
            return warn(msg);

        std::shared_ptr<ustawieniaProps> settings;
        // A Load that reports success but returns no settings also ends the export, with whatever
        // text msg holds.
        if (!ustawienia::Load(settings, msg) || !settings)
            return warn(msg);
        const int mode = settings->Szyfrowanie();

        // Encryption asked for: the key must be there and sound before anything is asked
        // or written.
        QString proposed = baseName + QStringLiteral(".xml");
        QByteArray encrypted;
        bool standIn = false;
        // The key is read and the message encrypted before the file question, so a missing or
        // unusable key ends the export before the user picks a path.
        if (mode != 0) {
            std::shared_ptr<kluczProps> key;
            if (!klucz::GetCurrentKey(key, msg))
                return warn(msg);
            if (!key)
                return warn(QStringLiteral("Brak aktualnego klucza do szyfrowania sprawozdań dla JUV.\n"
                                           "Sprawozdanie nie zostało zapisane."));
            QString error;
            const std::optional<cms::Recipient> to =
                cms::recipientFromKeyRing(key->Binary_Value_P(), key->Binary_Value_S(), key->Binary_Value_R(), &error);
            if (!to || !cms::encrypt(message, *to, encrypted, &error))
                return warn(QStringLiteral("Nie można zaszyfrować sprawozdania.\n") + error +
                            QStringLiteral("\nSprawozdanie nie zostało zapisane."));
            standIn = PayerKey::isStandIn(key->Binary_Value_P());
            // Declining here happens after encryption but before any file question or write.
            if (standIn && pytania.komunikat(kStandInQuestion, ui::MsgWarningYesNoDefaultNo) != ui::MsgYes)
                return false;
            // The name carries the key version, so baseName "R" with key version 4 is offered as
            // "R_S4.xms".
            proposed = baseName + QStringLiteral("_S") + QString::number(key->wersja()) + QStringLiteral(".xms");
        }

        ui::FileQuestion q;
        q.save = true;
        q.fileName = proposed;
        q.filter = mode == 0 ? QStringLiteral("Pliki raportów (*.xml)|*.xml") : QStringLiteral("Pliki raportów (*.xms)|*.xms");
        const ui::FileAnswer answer = pytania.plik(q);
        if (!answer.accepted || answer.fileName.trimmed().isEmpty())
            return false;
        const QString chosen = answer.fileName.trimmed();

        std::vector<Target> targets;
        // Mode 0 writes the plain message; every other mode writes the encrypted bytes under the
        // chosen name.
        targets.push_back({chosen, mode == 0 ? &message : &encrypted});
        if (mode == 2)
            targets.push_back({plainCopyPath(chosen), &message});
        // All overwrite questions come before any write, so refusing the second file in mode 2
        // leaves both paths untouched.
        for (const Target &t : targets) {
            if (Functions::FileExists(t.path)
                && pytania.komunikat(t.path + QStringLiteral(" już istnieje.\nCzy chcesz go zastąpić?"),
                                     ui::MsgQuestionYesNo)
                    != ui::MsgYes)
                return false;
        }
        // Files are written in target order, encrypted file first. If the plain copy then fails,
        // the encrypted file stays written and the result is false.
        for (const Target &t : targets) {
            QString error;
            if (!AtomicFile::write(t.path, *t.bytes, &error)) {
                Functions::LogMsg(t.path + QStringLiteral(": ") + error, Functions::Location(kOwner, QStringLiteral("exportReport")));
                return warn(QStringLiteral("Nie można zapisać pliku ") + t.path + QStringLiteral("\n[") + error +
                            QStringLiteral("]"));
            }
        }

        QString done = QStringLiteral("Generacja komunikatu XML została wykonana poprawnie. \n"
                                      "Komunikat został zapisany do pliku: ") +
                       chosen;
        if (mode == 2)
            done += QStringLiteral("\nKopia niezaszyfrowana: ") + targets.back().path;
        // The note about sending every correction is added only to incremental reports whose
        // document number is above 1.
        if (raport->przyrost && raport->nrDokumentu > 1)
            done += QStringLiteral("\n\nUwaga! W przypadku wygenerowania korekty ważne jest, aby do O.W. JUV (w ramach "
                                   "danego okresu sprawozdawczego) przesłać komplet wygenerowanych sprawozdań XML wraz "
                                   "ze wszystkimi korektami.");
        if (standIn)
            done += QStringLiteral("\n\n") + kStandInSaved;
        pytania.komunikat(done, ui::MsgInformation);
        return true;
    };
    // Only std::exception is caught. reasons::caught supplies separate texts for the log and for
    // the user's warning.
    try {
        return body();
    } catch (const std::exception &) {
        const reasons::Told told = reasons::caught();
        Functions::LogErr(0, told.logText, Functions::Location(kOwner, QStringLiteral("exportReport")));
        return warn(QStringLiteral("Wystąpił błąd podczas eksportu sprawozdania.\n[") + told.reason + QLatin1Char(']'));
    }
}
