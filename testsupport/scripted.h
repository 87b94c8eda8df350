#pragma once
// Scripted stand-ins for the message box, the file dialogs and modal dialogs.
//
//   testsupport::Scripted s;                // installs the fakes for this scope
//   s.expectMessage("Czy chcesz", ui::MsgYes);   // next message must contain the text
//   s.expectFile({true, "/tmp/x.xml", 1});       // next file question answers this
//   s.expectDialog([](QDialog &d) { ... d.accept(); });
//   ... run the code ...
//   (on destruction every expectation must have been used; anything unexpected fails)
//
// The global environment installs failing fakes before every test, so a stray message
// box or dialog fails the test instead of blocking it.
//
// A piece that gets its questions passed in (ui::Pytania) is played with
//   testsupport::Scripted s(testsupport::Scripted::PassedIn);
//   piece(..., s.pytania());
// which installs nothing: the failing fakes stay, so the piece fails the test if it asks
// through the services instead of through what it was given.
#include "platform/ui/dialogrunner.h"
#include "platform/ui/messageservice.h"
#include "platform/pytania/pytania.h"
#include <QDialog>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace testsupport {

struct ShownMessage {
    QString prompt;
    int style = 0;
    QString title;  // empty for a question asked through pytania()
};

class Scripted {
public:
    // Installed: the script answers the message box, file and dialog services. PassedIn:
    // it answers only through pytania().
    enum Mode { Installed, PassedIn };
    explicit Scripted(Mode mode = Installed);
    ~Scripted();
    Scripted(const Scripted &) = delete;
    Scripted &operator=(const Scripted &) = delete;

    // The next message box must contain `part` (empty: any text) and, when style >= 0,
    // have that style; it answers `answer`.
    void expectMessage(const QString &part, int answer = ui::MsgOk, int style = -1);
    void expectFile(const ui::FileAnswer &answer);
    void expectFolder(const QString &folder);
    // The next modal dialog is handed to `script`, which must close it (accept/reject
    // or its own buttons).
    void expectDialog(std::function<void(QDialog &)> script);

    // The same expectations, answered through the questions a piece is given. The questions
    // must not outlive this script.
    ui::Pytania pytania();

    // Everything shown so far, in order.
    const std::vector<ShownMessage> &messages() const;
    const std::vector<ui::FileQuestion> &fileQuestions() const;

    struct State;  // what the installed fakes share; defined in scripted.cpp

private:
    Mode m_mode;
    std::unique_ptr<State> m_state;
    std::unique_ptr<ui::MessageService> m_prevMsg;
    std::unique_ptr<ui::FileDialogService> m_prevFile;
    std::unique_ptr<ui::DialogRunner> m_prevRunner;
};

class ScriptedEnvironment : public ::testing::Environment {
public:
    void SetUp() override;
};

}  // namespace testsupport
