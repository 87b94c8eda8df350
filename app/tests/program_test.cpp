// The program's start on a fresh data folder with the windows it really has: the
// first-run settings dialog, the main window and the registers it opens.
#include "app/forms.h"
#include "branches/ui/frmoddzialy.h"
#include "controls/ui/innumeric.h"
#include "patients/ui/frmpacjenci.h"
#include "platform/db/connection.h"
#include "shell/global.h"
#include "shell/ui/sdimain.h"
#include "shell/ui/startup.h"
#include "testsupport/scripted.h"
#include "testsupport/tempdatafolder.h"
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStringList>
#include <QTableView>
#include <gtest/gtest.h>

namespace {

class Program : public ::testing::Test {
protected:
    void SetUp() override
    {
        installServices();
        installForms();
    }
    void TearDown() override
    {
        Global::Shutdown();
        Global::setStartupForms({});
        for (auto r : {SDIMain::Register::Pacjenci, SDIMain::Register::Wnioski, SDIMain::Register::Rozliczenia,
                       SDIMain::Register::Oddzialy, SDIMain::Register::Slowniki, SDIMain::Register::Umowy,
                       SDIMain::Register::Ustawienia})
            SDIMain::setRegisterOpener(r, {});
        frmPacjenci::setOrdersWindow({});
        Global::gNazwaDB.clear();
        Global::gNazwaOddzJUV.clear();
        Global::gLogedUser.reset();
        Global::gOkresBiezacy.reset();
        Global::gUIVersion = 0;
    }

    static void setText(QDialog &d, const char *box, const QString &text)
    {
        auto *edit = d.findChild<QLineEdit *>(QString::fromLatin1(box));
        ASSERT_TRUE(edit) << box;
        edit->setText(text);
    }
    static void click(QWidget &w, const char *button)
    {
        auto *b = w.findChild<QPushButton *>(QString::fromLatin1(button));
        ASSERT_TRUE(b) << button;
        ASSERT_TRUE(b->isEnabled()) << button;
        b->click();
    }

    // The entries of "Error.Log", each from its time on (a message may run over lines); none
    // when there is none.
    QStringList errorLog() const
    {
        QFile log(folder.file(QStringLiteral("Error.Log")));
        if (!log.open(QIODevice::ReadOnly))
            return {};
        static const QRegularExpression entry(QStringLiteral("\n(?=\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d )"));
        return QString::fromUtf8(log.readAll()).trimmed().split(entry, Qt::SkipEmptyParts);
    }

    testsupport::TempDataFolder folder;
};

TEST_F(Program, CancellingTheFirstRunSettingsEndsTheStart)
{
    testsupport::Scripted s;
    s.expectDialog([](QDialog &d) {
        EXPECT_EQ(d.metaObject()->className(), std::string("dlgUstawienia"));
        d.reject();
    });
    s.expectMessage(QStringLiteral("Czy chcesz zapisać zmiany?"), ui::MsgNo);
    s.expectMessage(QStringLiteral("Nie można uruchomić programu bez odpowiednich ustawień!"), ui::MsgOk, 48);

    EXPECT_EQ(Global::Main(), Global::StartResult::Ended);
    EXPECT_FALSE(Global::gMainForm);
    EXPECT_TRUE(QFileInfo::exists(folder.file(QStringLiteral("baza.mdb"))));
}

TEST_F(Program, ConfirmedFirstRunSettingsOpenTheMainWindow)
{
    testsupport::Scripted s;
    s.expectDialog([](QDialog &d) {
        // The supplier branch comes from the branch register, which a new database has
        // empty; one is put there as that register would.
        Global::gDBConnection->execute(
            QStringLiteral("INSERT INTO T_ODDZIALY (Kod, Nazwa, Aktywny) VALUES ('F1', 'Filia', 1)"));
        // An order stored before the settings existed has no branch code yet.
        Global::gDBConnection->execute(QStringLiteral("INSERT INTO T_WNIOSKI (Pesel, Aktywny) VALUES ('1', '1')"));
        setText(d, "txtKodDuzedavivaa", QStringLiteral("DZ-0701"));
        setText(d, "txtNumerUmowy", QStringLiteral("07/2024/Z"));
        setText(d, "txtKodOddzialu", QStringLiteral("F1"));
        click(d, "cmdZapisz");
    });
    s.expectMessage(QStringLiteral("Nie była jeszcze wykonana kopia bazy danych."), ui::MsgOk, 48);

    ASSERT_EQ(Global::Main(), Global::StartResult::Started);
    ASSERT_TRUE(Global::gMainForm);
    EXPECT_TRUE(Global::gMainForm->isVisible());
    QCoreApplication::processEvents();  // the backup reminder follows the shown window
    EXPECT_EQ(Global::gDBConnection->scalar(QStringLiteral("SELECT KodOddzialu FROM T_Ustawienia")).toDisplayString(),
              QStringLiteral("F1"));
    // The confirmed settings' branch is filled into the stored orders without one.
    EXPECT_EQ(Global::gDBConnection->scalar(QStringLiteral("SELECT KodOddzialu FROM T_WNIOSKI")).toDisplayString(),
              QStringLiteral("F1"));

    s.expectDialog([](QDialog &d) {
        auto *patients = qobject_cast<frmPacjenci *>(&d);
        ASSERT_TRUE(patients);
        EXPECT_EQ(patients->workMode(), 1);  // the register, not the picker
        d.reject();
    });
    click(*Global::gMainForm, "cmdPacjenci");

    // Nothing failed: the files a first start finds missing (the lists) are no failure.
    EXPECT_EQ(errorLog().join(QLatin1Char('\n')).toStdString(), "");
}

// A start that cannot read its list of databases (a folder stands at its name) ends with the
// reason; every line it leaves in "Error.Log" names the file, the libraries' words too.
TEST_F(Program, EveryFailureOfAStartItLogsNamesItsFile)
{
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("bazy.lst/w_srodku")));
    testsupport::Scripted s;
    s.expectMessage(QStringLiteral("Wystąpił błąd podczas odczytu listy baz danych!\n["), ui::MsgOk, ui::MsgCritical);

    EXPECT_EQ(Global::Main(), Global::StartResult::Ended);

    const QStringList lines = errorLog();
    EXPECT_FALSE(lines.isEmpty());
    for (const QString &line : lines)
        EXPECT_TRUE(line.contains(folder.file(QStringLiteral("bazy.lst")))) << line.toStdString();
}

TEST_F(Program, OnAFreshFolderTheFirstBranchIsAddedInThePickerOfTheFirstRunSettings)
{
    testsupport::Scripted s;
    s.expectDialog([&s](QDialog &settings) {
        setText(settings, "txtKodDuzedavivaa", QStringLiteral("DZ-0701"));
        setText(settings, "txtNumerUmowy", QStringLiteral("07/2024/Z"));
        s.expectDialog([&s](QDialog &picker) {
            EXPECT_EQ(picker.metaObject()->className(), std::string("frmOddzialy"));
            EXPECT_EQ(picker.findChild<QTableView *>(QStringLiteral("dgOddzialy"))->model()->rowCount(), 0);
            s.expectDialog([](QDialog &branch) {
                EXPECT_EQ(branch.metaObject()->className(), std::string("dlgOddzial"));
                setText(branch, "txtKod", QStringLiteral("F1"));
                setText(branch, "txtNazwa", QStringLiteral("Filia centralna"));
                click(branch, "cmdZapisz");
            });
            click(picker, "cmdAdd");
            click(picker, "cmdSelect");
        });
        click(settings, "cmdKodOddzialu");
        EXPECT_EQ(settings.findChild<QLineEdit *>(QStringLiteral("txtKodOddzialu"))->text(), "F1");
        click(settings, "cmdZapisz");
    });
    s.expectMessage(QStringLiteral("Nie była jeszcze wykonana kopia bazy danych."), ui::MsgOk, 48);

    ASSERT_EQ(Global::Main(), Global::StartResult::Started);
    ASSERT_TRUE(Global::gMainForm);
    EXPECT_TRUE(Global::gMainForm->isVisible());
    QCoreApplication::processEvents();  // the backup reminder follows the shown window
    EXPECT_EQ(Global::gDBConnection->scalar(QStringLiteral("SELECT KodOddzialu FROM T_Ustawienia")).toDisplayString(),
              QStringLiteral("F1"));
    EXPECT_EQ(Global::gDBConnection->scalar(QStringLiteral("SELECT Nazwa FROM T_ODDZIALY WHERE Kod = 'F1' AND Aktywny = 1"))
                  .toDisplayString(),
              QStringLiteral("Filia centralna"));

    // "&Filie" manages the own branches in the years before contracts.
    Global::gMainForm->findChild<InNumeric *>(QStringLiteral("inRok"))->setText(QStringLiteral("2007"));
    s.expectDialog([](QDialog &d) {
        auto *branches = qobject_cast<frmOddzialy *>(&d);
        ASSERT_TRUE(branches);
        EXPECT_EQ(branches->workMode(), 1);  // manage mode, not the picker
        EXPECT_TRUE(d.findChild<QPushButton *>(QStringLiteral("cmdSelect"))->isHidden());
        EXPECT_EQ(d.findChild<QTableView *>(QStringLiteral("dgOddzialy"))->model()->rowCount(), 1);
        d.reject();
    });
    click(*Global::gMainForm, "cmdOddzialy");
}

}  // namespace
