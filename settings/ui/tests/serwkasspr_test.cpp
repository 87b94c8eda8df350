// The service deletion switch of the settings window and its password prompt.
#include "settings/ui/tests/settingsuifixture.h"
#include "platform/core/appconfig.h"
#include "platform/ui/messageservice.h"
#include "settings/ui/dlgwztlogin.h"
#include "shell/global.h"
#include <QLineEdit>

namespace settingsui {
namespace {

// The built-in service code, which the program itself knows only by its hash.
const QString DefaultServiceCode = QStringLiteral("KD31MAGNETYKAL");
// The exact refusal text, including its trailing blanks, since expectMessage is given this whole
// text.
const QString WrongCode = QStringLiteral("Podano nieprawidłowe hasło serwisowe.\n"
                                         "Funkcja serwisowe kasowanie sprawozdań nie została włączona  ");

// The user's part in the prompt: type a code and press Ok, or leave it some other way.
enum class Leave { Ok, Anuluj, CloseBox };

// Returns a handler for the password prompt: it checks that the prompt is dlgWZTLogin, has the
// expected title and a masked password box, types the code and leaves the prompt the chosen way.
std::function<void(QDialog &)> answerPrompt(const QString &code, Leave how)
{
    return [code, how](QDialog &d) {
        EXPECT_STREQ(d.metaObject()->className(), "dlgWZTLogin");
        EXPECT_EQ(d.windowTitle(), "Hasło serwisowe");
        auto *box = d.findChild<QLineEdit *>(QStringLiteral("txtHaslo"));
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->echoMode(), QLineEdit::Password);
        box->setText(code);
        switch (how) {
        case Leave::Ok: d.findChild<QPushButton *>(QStringLiteral("btnOk"))->click(); break;
        case Leave::Anuluj: d.findChild<QPushButton *>(QStringLiteral("btnAnuluj"))->click(); break;
        case Leave::CloseBox: d.close(); break;
        }
    };
}

struct PromptCase {
    const char *name;
    QString code;  // "<code>" stands for the service code
    Leave how;
    // accepted: the switch and Global::gSerwKasSpr end up on; refusedMessage: the wrong-code
    // message is expected after the prompt.
    bool accepted;
    bool refusedMessage;
};

void PrintTo(const PromptCase &c, std::ostream *os)
{
    *os << c.name;
}

class ServiceSwitchTest : public SettingsUiTest, public ::testing::WithParamInterface<PromptCase> {};

// Ticking the switch opens the password prompt; the result shows in the checkbox and in
// Global::gSerwKasSpr, and it survives closing with Anuluj.
TEST_P(ServiceSwitchTest, TheSwitchNeedsTheServicePassword)
{
    const PromptCase &c = GetParam();
    const QString serviceCode = DefaultServiceCode;
    QString typed = c.code;
    // The placeholder lets a case put blanks or extra characters around the real code: "  <code> "
    // becomes the code with leading and trailing blanks.
    typed.replace(QStringLiteral("<code>"), serviceCode);
    storeSettings();
    openDialog(nullptr, false, [&](dlgUstawienia &dlg) {
        s.expectDialog(answerPrompt(typed, c.how));
        if (c.refusedMessage)
            s.expectMessage(WrongCode, ui::MsgOk, 48);
        click(dlg, "chSerwKAsSpr");
        EXPECT_EQ(child<QCheckBox>(dlg, "chSerwKAsSpr")->isChecked(), c.accepted);
        EXPECT_EQ(Global::gSerwKasSpr, c.accepted);
        // The switch is not a setting: closing with Anuluj keeps it as it is.
        click(dlg, "cmdAnuluj");
    });
    EXPECT_EQ(Global::gSerwKasSpr, c.accepted);
    const QString log = errorLog();
    // The code never appears in the error log, in any letter case.
    EXPECT_FALSE(log.contains(serviceCode, Qt::CaseInsensitive));
    // Only an answered prompt is logged, as correct or incorrect; a prompt left with Anuluj or the
    // close box has no log line to check.
    if (c.how == Leave::Ok) {
        EXPECT_TRUE(log.contains(c.accepted ? QStringLiteral("Podano poprawne hasło serwisowe.")
                                            : QStringLiteral("Podano nieprawidłowe hasło serwisowe.")));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Prompt, ServiceSwitchTest,
    ::testing::Values(PromptCase{"CorrectCode", QStringLiteral("<code>"), Leave::Ok, true, false},
                      PromptCase{"CorrectCodeInBlanks", QStringLiteral("  <code> "), Leave::Ok, true, false},
                      PromptCase{"WrongCode", QStringLiteral("<code>X"), Leave::Ok, false, true},
                      PromptCase{"EmptyCode", QString(), Leave::Ok, false, true},
                      PromptCase{"Anuluj", QStringLiteral("<code>"), Leave::Anuluj, false, false},
                      PromptCase{"CloseBox", QStringLiteral("<code>"), Leave::CloseBox, false, false}),
    [](const auto &info) { return std::string(info.param.name); });

class ServiceFlagTest : public SettingsUiTest {};

// An active service flag is shown ticked without a prompt, and unticking clears the flag without a
// password; ticking it again prompts, and Anuluj leaves it off.
TEST_F(ServiceFlagTest, AnOnFlagIsShownWithoutAskingAndGoesOffWithoutAPassword)
{
    storeSettings();
    Global::gSerwKasSpr = true;
    openDialog(nullptr, false, [&](dlgUstawienia &dlg) {
        auto *box = child<QCheckBox>(dlg, "chSerwKAsSpr");
        EXPECT_TRUE(box->isChecked());
        click(dlg, "chSerwKAsSpr");
        EXPECT_FALSE(Global::gSerwKasSpr);
        // Ticking it again asks again.
        s.expectDialog(answerPrompt(QStringLiteral("nic"), Leave::Anuluj));
        click(dlg, "chSerwKAsSpr");
        EXPECT_FALSE(box->isChecked());
        dlg.close();
    });
    EXPECT_FALSE(Global::gSerwKasSpr);
}

// Without T_SERWIS_KOD the code cannot be checked, so even the built-in code is refused with the
// same message as a wrong one.
TEST_F(ServiceFlagTest, ACheckThatCannotRunCountsAsAWrongCode)
{
    storeSettings();
    conn().exec(QStringLiteral("DROP TABLE T_SERWIS_KOD"));
    openDialog(nullptr, false, [&](dlgUstawienia &dlg) {
        s.expectDialog(answerPrompt(DefaultServiceCode, Leave::Ok));
        s.expectMessage(WrongCode, ui::MsgOk, 48);
        click(dlg, "chSerwKAsSpr");
        EXPECT_FALSE(child<QCheckBox>(dlg, "chSerwKAsSpr")->isChecked());
        dlg.close();
    });
    EXPECT_FALSE(Global::gSerwKasSpr);
}

// Used on its own, the prompt accepts the built-in code and empties its box right after the check,
// so the code does not stay in the widget.
TEST_F(ServiceFlagTest, ThePromptForgetsTheCodeOnceChecked)
{
    dlgWZTLogin prompt;
    s.expectDialog([](QDialog &d) {
        auto *box = d.findChild<QLineEdit *>(QStringLiteral("txtHaslo"));
        box->setText(DefaultServiceCode);
        d.findChild<QPushButton *>(QStringLiteral("btnOk"))->click();
        EXPECT_TRUE(box->text().isEmpty());
    });
    // Init shows the prompt; the handler registered above answers it before Init returns.
    prompt.Init();
    EXPECT_FALSE(prompt.Cancel());
    EXPECT_TRUE(prompt.HasloOK());
}

}  // namespace
}  // namespace settingsui
