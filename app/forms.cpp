#include "app/forms.h"
#include "schema/ui/dlgupdatedb.h"
#include "shell/ui/sdimain.h"
#include "shell/ui/startup.h"

#ifdef DZ_HAVE_PATIENTS_UI
#include "patients/ui/frmpacjenci.h"
#endif
#ifdef DZ_HAVE_SETTINGS_UI
#include "settings/ui/dlgustawienia.h"
#endif
#ifdef DZ_HAVE_BRANCHES_UI
#include "branches/ui/frmoddzialy.h"
#endif
#ifdef DZ_HAVE_CATALOGUE_UI
#include "catalogue/ui/frmsrodki.h"
#endif
#ifdef DZ_HAVE_CONTRACTS_UI
#include "contracts/ui/frmumowy.h"
#endif
#ifdef DZ_HAVE_ORDERS
#include "orders/wnioski.h"
#endif
#ifdef DZ_HAVE_PRINTING
#include "printing/printsinks.h"
#endif
#ifdef DZ_HAVE_ORDERS_UI
#include "orders_ui/frmwnioski.h"
#endif
#ifdef DZ_HAVE_SETTLEMENTS
#include "settlements/rozliczenia.h"
#endif
#ifdef DZ_HAVE_SETTLEMENTS_UI
#include "settlements/ui/frmrozliczenia.h"
#endif
#ifdef DZ_HAVE_PRINTING_UI
#include "printing/ui/dlgweryfikacja.h"
#include "printing/ui/dlgwydrukparametry.h"
#endif

void installForms()
{
    // The migration shows its progress.
    dlgUpdateDB::install();
#ifdef DZ_HAVE_PRINTING
    // Printed reports go to CUPS, or to a PDF file for the PDF target.
    report::setPrintSink(std::make_shared<printing::SystemPrintSink>());
#endif

    Global::StartupForms startup;
#ifdef DZ_HAVE_SETTINGS_UI
    startup.firstRunSettings = [](const std::shared_ptr<ustawieniaProps> &props) {
        dlgUstawienia dialog;
        dialog.Init(props, true);
        return dialog.Cancel();
    };
    SDIMain::setRegisterOpener(SDIMain::Register::Ustawienia, [](QWidget *owner) {
        dlgUstawienia dialog(owner);
        dialog.Init(nullptr, false);
    });
#endif
#ifdef DZ_HAVE_ORDERS
    startup.fillOrdersBranchCode = [](const QString &kodOddzialu, QString &msg) {
        return wnioski::UpdateKodOddzial(kodOddzialu, msg);
    };
#endif
#ifdef DZ_HAVE_SETTLEMENTS
    startup.fillReportsBranchCode = [](const QString &kodOddzialu, QString &msg) {
        return rozliczenia::UpdateKodOddzial(kodOddzialu, msg);
    };
#endif
    Global::setStartupForms(std::move(startup));

#ifdef DZ_HAVE_PATIENTS_UI
    SDIMain::setRegisterOpener(SDIMain::Register::Pacjenci, [](QWidget *owner) {
        frmPacjenci window(owner);
        window.setworkMode(1);
        window.Show();
    });
#endif
#ifdef DZ_HAVE_BRANCHES_UI
    SDIMain::setRegisterOpener(SDIMain::Register::Oddzialy, [](QWidget *owner) {
        frmOddzialy window(owner);
        window.setworkMode(1);  // manage mode: no choice to hand back
        window.Show();
    });
#endif
#ifdef DZ_HAVE_CATALOGUE_UI
    SDIMain::setRegisterOpener(SDIMain::Register::Slowniki, [](QWidget *owner) {
        frmSrodki window(owner);
        window.setworkMode(1);  // browse: Enter opens the item
        window.Show();
    });
#endif
#ifdef DZ_HAVE_SETTLEMENTS_UI
    SDIMain::setRegisterOpener(SDIMain::Register::Rozliczenia, [](QWidget *owner) {
        frmRozliczenia window(owner);
        window.Show();
    });
#endif
#if defined(DZ_HAVE_SETTLEMENTS_UI) && defined(DZ_HAVE_PRINTING_UI)
    // The statements and the verification of a month's orders from the report window.
    frmRozliczenia::setStatementHook([](std::int64_t id, int kind, int sortBy, int rok, QWidget *owner) {
        dlgWydrukParametry dialog(owner);
        dialog.Init(std::int32_t(id), kind, sortBy, std::int16_t(rok));
    });
    frmRozliczenia::setHook(frmRozliczenia::Akcja::Weryfikacja, [](frmRozliczenia &window) {
        dlgWeryfikacja dialog(&window);
        dialog.Init();
    });
#endif
#ifdef DZ_HAVE_ORDERS_UI
    SDIMain::setRegisterOpener(SDIMain::Register::Wnioski, [](QWidget *owner) {
        frmWnioski window(owner);
        window.Show();
    });
#ifdef DZ_HAVE_PATIENTS_UI
    frmPacjenci::setOrdersWindow([](const QString &Pesel, QWidget *owner) {
        frmWnioski window(owner);
        window.Init(Pesel.trimmed());
    });
#endif
#endif
#ifdef DZ_HAVE_CONTRACTS_UI
    SDIMain::setRegisterOpener(SDIMain::Register::Umowy, [](QWidget *owner) {
        frmUmowy window(owner);
        window.Show();
    });
#endif
}
