// Qt's own texts read in Polish: the real message service in a real modal loop, read and
// answered from the keyboard as a person would.
#include "platform/ui/dialogrunner.h"
#include "platform/ui/messageservice.h"
#include "testsupport/uitest.h"
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <map>

using namespace ui;

namespace {

// Puts the Qt message service and the real modal loop in place of the test fakes.
class RealServices {
public:
    RealServices() : m_messages(setMessageService(nullptr)), m_runner(setDialogRunner(nullptr)) {}
    ~RealServices()
    {
        setMessageService(std::move(m_messages));
        setDialogRunner(std::move(m_runner));
    }
    RealServices(const RealServices &) = delete;
    RealServices &operator=(const RealServices &) = delete;

private:
    std::unique_ptr<MessageService> m_messages;
    std::unique_ptr<DialogRunner> m_runner;
};

// Once the box's own modal loop runs, waits there for the message box to be up and active
// and hands it to `person`; a box that never comes is given up on at the hang guard, closing
// whatever modal window is up.
void whenTheBoxIsUp(const std::function<void(QMessageBox &)> &person)
{
    QTimer::singleShot(0, qApp, [person] {
        QMessageBox *box = nullptr;
        if (!testsupport::waitFor([&box] {
                box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
                return box != nullptr;
            })) {
            ADD_FAILURE() << "no message box came up";
            if (QWidget *modal = QApplication::activeModalWidget())
                modal->close();
            return;
        }
        // Keys reach the window that has the focus.
        EXPECT_TRUE(testsupport::activate(*box)) << "the message box never became the active window";
        person(*box);
    });
}

TEST(PolishQtTexts, QuestionButtonsReadTakNieAnulujAndAnswerToTheirKeys)
{
    const struct {
        int style;
        std::map<QMessageBox::StandardButton, QString> buttons;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int expected;
    } cases[] = {
        {MsgQuestionYesNo, {{QMessageBox::Yes, "&Tak"}, {QMessageBox::No, "&Nie"}}, Qt::Key_N, Qt::AltModifier, MsgNo},
        {MsgQuestionYesNoDefaultNo,
         {{QMessageBox::Yes, "&Tak"}, {QMessageBox::No, "&Nie"}},
         Qt::Key_T,
         Qt::AltModifier,
         MsgYes},
        {MsgQuestionYesNoCancel,
         {{QMessageBox::Yes, "&Tak"}, {QMessageBox::No, "&Nie"}, {QMessageBox::Cancel, "Anuluj"}},
         Qt::Key_Escape,
         Qt::NoModifier,
         MsgCancel},
    };
    RealServices real;
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "style " << c.style);
        whenTheBoxIsUp([&c](QMessageBox &box) {
            EXPECT_EQ(box.buttons().size(), int(c.buttons.size()));
            for (const auto &[which, text] : c.buttons) {
                QAbstractButton *button = box.button(which);
                EXPECT_EQ((button ? button->text() : QString()).toStdString(), text.toStdString());
            }
            QTest::keyClick(&box, c.key, c.modifiers);
            // A key that does not answer must not leave the test waiting on the box for ever.
            if (!testsupport::waitFor([&box] { return !box.isVisible(); })) {
                ADD_FAILURE() << "the key did not answer the box";
                box.done(QDialog::Rejected);
            }
        });
        EXPECT_EQ(messages().show(QStringLiteral("Czy chcesz zapisać zmiany?"), c.style, QStringLiteral("Duzedaviva"),
                                  nullptr),
                  c.expected);
    }
}

}  // namespace
