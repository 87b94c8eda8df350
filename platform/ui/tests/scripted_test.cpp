/*
 * Exercises testsupport::Scripted, a scope that puts scripted fakes in place of the message
 * service, the file dialogs and the dialog runner. Expectations are queued on it, used up in order
 * and recorded as they are met. A message, question or dialog that was not expected, does not
 * match, or was expected but never came gives a nonfatal gtest failure, so these tests catch them
 * with EXPECT_NONFATAL_FAILURE. Dialogs are shown without a modal loop and handed to the script,
 * which must close them.
 */
#include "testsupport/scripted.h"
#include <QCoreApplication>
#include <QDialog>
#include <QPointer>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

using namespace ui;
using testsupport::Scripted;

TEST(Scripted, ExpectedMessagesAreAnsweredInOrder)
{
    Scripted s;
    // The prompt must contain the given text. When a style is given, it must match as well.
    s.expectMessage("usunąć", MsgNo, 292);
    s.expectMessage("", MsgOk);
    EXPECT_EQ(messages().show("Czy usunąć pacjenta?", 292, "Duzedaviva", nullptr), MsgNo);
    EXPECT_EQ(messages().show("Zapisano.", 64, "Duzedaviva", nullptr), MsgOk);
    // Each shown message is kept with its prompt, style and title.
    ASSERT_EQ(s.messages().size(), 2u);
    EXPECT_EQ(s.messages()[0].prompt, "Czy usunąć pacjenta?");
    EXPECT_EQ(s.messages()[0].style, 292);
    EXPECT_EQ(s.messages()[1].title, "Duzedaviva");
}

TEST(Scripted, UnexpectedOrWrongMessagesFail)
{
    // An unexpected message fails with its prompt in the failure text and is answered MsgCancel.
    EXPECT_NONFATAL_FAILURE(
        {
            Scripted s;
            EXPECT_EQ(messages().show("Nieoczekiwany błąd", 16, "Duzedaviva", nullptr), MsgCancel);
        },
        "Nieoczekiwany błąd");
    EXPECT_NONFATAL_FAILURE(
        {
            Scripted s;
            s.expectMessage("Zapisano", MsgOk);
            messages().show("Błąd zapisu", 16, "Duzedaviva", nullptr);
        },
        "does not contain");
    // A prompt that matches but has the wrong style still fails, and the failure names the style
    // that was shown.
    EXPECT_NONFATAL_FAILURE(
        {
            Scripted s;
            s.expectMessage("Czy", MsgYes, 36);
            messages().show("Czy na pewno?", 35, "Duzedaviva", nullptr);
        },
        "has style 35");
}

// Expectations still queued when the scope ends fail from its destructor, and each failure names
// what was never shown.
TEST(Scripted, LeftoverExpectationsFailAtTheEnd)
{
    EXPECT_NONFATAL_FAILURE({ Scripted s; s.expectMessage("Zapisano"); }, "never shown: \"Zapisano\"");
    EXPECT_NONFATAL_FAILURE({ Scripted s; s.expectFile({true, "/tmp/a.xml", 1}); }, "/tmp/a.xml");
    EXPECT_NONFATAL_FAILURE({ Scripted s; s.expectFolder("/tmp/kopie"); }, "/tmp/kopie");
    EXPECT_NONFATAL_FAILURE({ Scripted s; s.expectDialog([](QDialog &d) { d.accept(); }); },
                            "never shown");
}

TEST(Scripted, FileAndFolderQuestions)
{
    Scripted s;
    s.expectFile({true, "/tmp/lista.xls", 2});
    s.expectFolder("/tmp/kopie");
    // The question is answered with the scripted answer whatever it asks, and the question itself
    // is recorded.
    const FileAnswer a = fileDialogs().ask({true, "/tmp", "lista", "CSV|*.csv|Excel|*.xls"}, nullptr);
    EXPECT_TRUE(a.accepted);
    EXPECT_EQ(a.fileName, "/tmp/lista.xls");
    EXPECT_EQ(a.filterIndex, 2);
    EXPECT_EQ(fileDialogs().askFolder("Kopia", "/tmp", nullptr), "/tmp/kopie");
    ASSERT_EQ(s.fileQuestions().size(), 1u);
    EXPECT_TRUE(s.fileQuestions()[0].save);
    EXPECT_EQ(s.fileQuestions()[0].fileName, "lista");

    // With nothing left to answer, a question fails, naming the proposed file name or the folder
    // title. It gets a refusal: not accepted, or an empty path.
    EXPECT_NONFATAL_FAILURE(EXPECT_FALSE(fileDialogs().ask({false, {}, "dane.xml", {}}, nullptr).accepted),
                            "dane.xml");
    EXPECT_NONFATAL_FAILURE(EXPECT_TRUE(fileDialogs().askFolder("Przywracanie", {}, nullptr).isEmpty()),
                            "Przywracanie");
}

// execDialog shows the dialog without a modal loop and returns whatever code the script closes it
// with, including a custom one such as 5.
TEST(Scripted, DialogsRunNonModallyThroughTheScript)
{
    QDialog dialog;
    dialog.setWindowTitle("Pacjent");
    Scripted s;
    s.expectDialog([](QDialog &d) {
        EXPECT_TRUE(d.isVisible());
        EXPECT_FALSE(d.isModal());
        d.accept();
    });
    EXPECT_EQ(execDialog(dialog), QDialog::Accepted);
    EXPECT_FALSE(dialog.isVisible());

    // A dialog accepted before keeps no stale result when the script closes it otherwise.
    s.expectDialog([](QDialog &d) { d.reject(); });
    EXPECT_EQ(execDialog(dialog), QDialog::Rejected);

    s.expectDialog([](QDialog &d) { d.done(5); });
    EXPECT_EQ(execDialog(dialog), 5);
}

// A script that leaves the dialog open causes a failure, and the dialog is rejected and hidden.
TEST(Scripted, DialogsLeftOpenOrUnexpectedFailAndAreRejected)
{
    QDialog dialog;
    dialog.setWindowTitle("Ustawienia");
    EXPECT_NONFATAL_FAILURE(
        {
            Scripted s;
            s.expectDialog([](QDialog &) {});
            EXPECT_EQ(execDialog(dialog), QDialog::Rejected);
        },
        "left the dialog QDialog \"Ustawienia\" open");
    EXPECT_FALSE(dialog.isVisible());
    // With no expectation queued, the dialog fails as unexpected and is rejected.
    EXPECT_NONFATAL_FAILURE(EXPECT_EQ(execDialog(dialog), QDialog::Rejected),
                            "Unexpected modal dialog QDialog \"Ustawienia\"");
}

TEST(Scripted, NestedScopesRestoreTheOuterFakes)
{
    Scripted outer;
    outer.expectMessage("zewnętrzny", MsgYes);
    {
        Scripted inner;
        inner.expectMessage("wewnętrzny", MsgNo);
        EXPECT_EQ(messages().show("wewnętrzny", 36, "Duzedaviva", nullptr), MsgNo);
    }
    EXPECT_EQ(messages().show("zewnętrzny", 36, "Duzedaviva", nullptr), MsgYes);
    // The message shown inside the inner scope went to the inner fake, so the outer one recorded
    // only its own.
    EXPECT_EQ(outer.messages().size(), 1u);
}

// Even with no Scripted in scope, a message fails, naming its prompt, and is answered MsgCancel.
TEST(ScriptedEnvironment, StrayMessageOutsideAnyScopeFails)
{
    EXPECT_NONFATAL_FAILURE(EXPECT_EQ(messages().show("Zabłąkany komunikat", 48, "Duzedaviva", nullptr),
                                      MsgCancel),
                            "Zabłąkany komunikat");
}

// The result must be taken before the dialog goes. Deletion is deferred, so posting the
// deferred-delete events lets the QPointer prove the dialog was freed.
TEST(Scripted, DialogDeletedOnCloseStillGivesItsResult)
{
    auto *dialog = new QDialog;  // deletes itself when the script closes it
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<QDialog> alive(dialog);
    Scripted s;
    s.expectDialog([](QDialog &d) { d.accept(); });
    EXPECT_EQ(execDialog(*dialog), QDialog::Accepted);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
}
