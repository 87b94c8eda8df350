#include "app/forms.h"
#include "branches/ui/frmoddzialy.h"
#include "catalogue/ui/frmsrodki.h"
#include "contracts/ui/frmumowy.h"
#include "orders/wnioski.h"
#include "orders_ui/frmwnioski.h"
#include "patients/ui/frmpacjenci.h"
#include "platform/core/reasons.h"
#include "platform/xml/xmlerrors.h"
#include "schema/ui/dlgupdatedb.h"
#include "settings/ui/dlgustawienia.h"
#include "settings/ustawienia.h"
#include "shell/files/database.h"
#include "shell/functions_log.h"
#include "shell/msgbox.h"
#include "shell/ui/sdimain.h"
#include "shell/ui/startup.h"
#include "users/actinguser.h"

#include "orders_transfer/ui/wnioskitransferactions.h"
#include "printing/printsinks.h"
#include "settlement_export/ui/rozliczeniaakcjeokna.h"
#include "settlements/lists/rozliczenia.h"
#include "settlements/ui/frmrozliczenia.h"

void installServices()
{
    // The audit columns name the logged-in user.
    ActingUser::install();
    // A payer branch already served by a database of the list is refused in the settings.
    ustawienia::setBranchListedCheck(&dataBase::OddzialIstnieje);
    // What libxml2 has to say goes to the error log, never to the terminal.
    xml::setDiagnosticSink([](const QString &text) {
        Functions::LogMsg(text, Functions::Location(QStringLiteral("xml"), QStringLiteral("parse")));
    });
    // The libraries' own words behind a reason shown in Polish go to the error log too.
    reasons::setLogSink([](const QString &text) {
        Functions::LogMsg(text, Functions::Location(QStringLiteral("reasons"), QStringLiteral("original")));
    });
}
#include "printing/ui/dlgweryfikacja.h"
#include "printing/ui/dlgwydrukparametry.h"

void installForms()
{
    // The migration shows its progress.
    dlgUpdateDB::install();
    // Printed reports go to CUPS, or to a PDF file for the PDF target.
    report::setPrintSink(std::make_shared<printing::SystemPrintSink>(Functions::PytaniaOkna(nullptr)));

    Global::StartupForms startup;
    startup.firstRunSettings = [](const std::shared_ptr<ustawieniaProps> &props) {
        dlgUstawienia dialog;
        dialog.Init(props, true);
        return dialog.Cancel();
    };
    SDIMain::setRegisterOpener(SDIMain::Register::Ustawienia, [](QWidget *owner) {
        dlgUstawienia dialog(owner);
        dialog.Init(nullptr, false);
    });
    startup.fillOrdersBranchCode = [](const QString &kodOddzialu, QString &msg) {
        return wnioski::UpdateKodOddzial(kodOddzialu, msg);
    };
    startup.fillReportsBranchCode = [](const QString &kodOddzialu, QString &msg) {
        return rozliczenia::UpdateKodOddzial(kodOddzialu, msg);
    };
    Global::setStartupForms(std::move(startup));

    SDIMain::setRegisterOpener(SDIMain::Register::Pacjenci, [](QWidget *owner) {
        frmPacjenci window(owner);
        window.setworkMode(1);
        window.Show();
    });
    SDIMain::setRegisterOpener(SDIMain::Register::Oddzialy, [](QWidget *owner) {
        frmOddzialy window(owner);
        window.setworkMode(1);  // manage mode: no choice to hand back
        window.Show();
    });
    SDIMain::setRegisterOpener(SDIMain::Register::Slowniki, [](QWidget *owner) {
        frmSrodki window(owner);
        window.setworkMode(1);  // browse: Enter opens the item
        window.Show();
    });
    RozliczeniaAkcjeOkna::install();
    SDIMain::setRegisterOpener(SDIMain::Register::Rozliczenia, [](QWidget *owner) {
        frmRozliczenia window(owner);
        window.Show();
    });
    frmWnioski::setTransfer(std::make_shared<WnioskiTransferActions>());
    // The statements and the verification of a month's orders from the report window.
    frmRozliczenia::setStatementHook([](std::int64_t id, int kind, int sortBy, int rok, QWidget *owner) {
        dlgWydrukParametry dialog(owner);
        dialog.Init(std::int32_t(id), kind, sortBy, std::int16_t(rok));
    });
    frmRozliczenia::setHook(frmRozliczenia::Akcja::Weryfikacja, [](frmRozliczenia &window) {
        dlgWeryfikacja dialog(&window);
        dialog.Init();
    });
    SDIMain::setRegisterOpener(SDIMain::Register::Wnioski, [](QWidget *owner) {
        frmWnioski window(owner);
        window.Show();
    });
    frmPacjenci::setOrdersWindow([](const QString &Pesel, QWidget *owner) {
        frmWnioski window(owner);
        window.Init(Pesel.trimmed());
    });
    SDIMain::setRegisterOpener(SDIMain::Register::Umowy, [](QWidget *owner) {
        frmUmowy window(owner);
        window.Show();
    });
}
