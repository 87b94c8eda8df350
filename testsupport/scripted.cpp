/*
 * Fake message, file and dialog services answer from queues in a shared State, taking the front
 * entry for each question in the order the code asks. They also record every message and file
 * question, and report a gtest failure for any question with no entry. Scripted owns the State. In
 * Installed mode it swaps the fakes in for the current services and puts the previous ones back on
 * destruction, then reports every expectation left unused. ScriptedEnvironment installs the same
 * fakes over a static State that never gets an expectation.
 */
#include "testsupport/scripted.h"
#include <QPointer>

namespace testsupport {

namespace {

// A style of -1 accepts any style. The answer is what show() returns to the code that asked.
struct MessageExpectation {
    QString part;
    int answer = ui::MsgOk;
    int style = -1;
};

std::string text(const QString &s)
{
    return s.toStdString();
}

}  // namespace

// The fakes hold only a reference to this, so it must outlive every fake built on it. shown and
// questions also record the unexpected calls.
struct Scripted::State {
    std::deque<MessageExpectation> messages;
    std::deque<ui::FileAnswer> files;
    std::deque<QString> folders;
    std::deque<std::function<void(QDialog &)>> dialogs;
    std::vector<ShownMessage> shown;
    std::vector<ui::FileQuestion> questions;
};

namespace {

class ScriptedMessages final : public ui::MessageService {
public:
    explicit ScriptedMessages(Scripted::State &state) : m_state(state) {}
    int show(const QString &prompt, int style, const QString &title, QWidget *) override;
private:
    Scripted::State &m_state;
};

class ScriptedFileDialogs final : public ui::FileDialogService {
public:
    explicit ScriptedFileDialogs(Scripted::State &state) : m_state(state) {}
    ui::FileAnswer ask(const ui::FileQuestion &q, QWidget *) override;
    QString askFolder(const QString &title, const QString &initialDir, QWidget *) override;
private:
    Scripted::State &m_state;
};

class ScriptedRunner final : public ui::DialogRunner {
public:
    explicit ScriptedRunner(Scripted::State &state) : m_state(state) {}
    int exec(QDialog &dialog) override;
private:
    Scripted::State &m_state;
};

}  // namespace

int ScriptedMessages::show(const QString &prompt, int style, const QString &title, QWidget *)
{
    // Recorded before the check, so an unexpected message still appears in messages().
    m_state.shown.push_back({prompt, style, title});
    if (m_state.messages.empty()) {
        ADD_FAILURE() << "Unexpected message box (style " << style << "): " << text(prompt);
        // The unexpected box answers Cancel, so the code under test takes its cancel path and the
        // test goes on to report more.
        return ui::MsgCancel;
    }
    const MessageExpectation expected = m_state.messages.front();
    m_state.messages.pop_front();
    // An empty part matches every prompt, since every string contains the empty one.
    if (!prompt.contains(expected.part))
        ADD_FAILURE() << "Message box \"" << text(prompt) << "\" does not contain the expected \""
                      << text(expected.part) << "\"";
    if (expected.style >= 0 && style != expected.style)
        ADD_FAILURE() << "Message box \"" << text(prompt) << "\" has style " << style
                      << ", expected " << expected.style;
    return expected.answer;
}

ui::FileAnswer ScriptedFileDialogs::ask(const ui::FileQuestion &q, QWidget *)
{
    m_state.questions.push_back(q);
    if (m_state.files.empty()) {
        ADD_FAILURE() << "Unexpected " << (q.save ? "save" : "open") << " file dialog (name \""
                      << text(q.fileName) << "\", filter \"" << text(q.filter) << "\")";
        // An unexpected file question gets a default-constructed FileAnswer.
        return {};
    }
    ui::FileAnswer answer = m_state.files.front();
    m_state.files.pop_front();
    return answer;
}

QString ScriptedFileDialogs::askFolder(const QString &title, const QString &initialDir, QWidget *)
{
    if (m_state.folders.empty()) {
        ADD_FAILURE() << "Unexpected folder dialog \"" << text(title) << "\" in " << text(initialDir);
        return {};
    }
    QString folder = m_state.folders.front();
    m_state.folders.pop_front();
    return folder;
}

int ScriptedRunner::exec(QDialog &dialog)
{
    const std::string name = dialog.metaObject()->className() + std::string(" \"")
                             + text(dialog.windowTitle()) + "\"";
    if (m_state.dialogs.empty()) {
        ADD_FAILURE() << "Unexpected modal dialog " << name;
        dialog.reject();
        return QDialog::Rejected;
    }
    // Taken off the queue before it runs, so a script that opens a nested modal dialog meets the
    // next expectation rather than its own.
    const auto script = std::move(m_state.dialogs.front());
    m_state.dialogs.pop_front();
    // As exec() does: the result starts as Rejected, the dialog is shown, and whatever
    // closes it sets the result. Here the script plays the user without a modal loop.
    dialog.setResult(QDialog::Rejected);
    // A dialog that deletes itself on close still reports how it was closed.
    QPointer<QDialog> alive(&dialog);
    int result = QDialog::Rejected;
    const QMetaObject::Connection finished =
        QObject::connect(&dialog, &QDialog::finished, [&result](int r) { result = r; });
    dialog.show();
    script(dialog);
    // The dialog is gone, so it must not be touched again; the result is what its finished()
    // carried.
    if (!alive)
        return result;
    QObject::disconnect(finished);
    // A dialog still shown means the script never closed it; rejecting it keeps it from lingering
    // into later tests and makes the result Rejected.
    if (dialog.isVisible()) {
        ADD_FAILURE() << "The script left the dialog " << name << " open";
        dialog.reject();
    }
    return dialog.result();
}

Scripted::Scripted(Mode mode) : m_mode(mode), m_state(std::make_unique<State>())
{
    // PassedIn leaves the m_prev members null and the current services in place, so the destructor
    // restores nothing.
    if (mode == PassedIn)
        return;
    // Each setter hands back the service it replaces, which is kept to be put back in the
    // destructor.
    m_prevMsg = ui::setMessageService(std::make_unique<ScriptedMessages>(*m_state));
    m_prevFile = ui::setFileDialogService(std::make_unique<ScriptedFileDialogs>(*m_state));
    m_prevRunner = ui::setDialogRunner(std::make_unique<ScriptedRunner>(*m_state));
}

Scripted::~Scripted()
{
    // The previous services go back first. The fakes they replace are destroyed while m_state
    // still exists.
    if (m_mode == Installed) {
        ui::setMessageService(std::move(m_prevMsg));
        ui::setFileDialogService(std::move(m_prevFile));
        ui::setDialogRunner(std::move(m_prevRunner));
    }
    // Runs in both modes: an expectation a piece never consumed fails the test however it was
    // asked.
    for (const auto &m : m_state->messages)
        ADD_FAILURE() << "Expected message box never shown: \"" << text(m.part) << "\"";
    for (const auto &f : m_state->files)
        ADD_FAILURE() << "Expected file dialog never shown (answer \"" << text(f.fileName) << "\")";
    for (const auto &f : m_state->folders)
        ADD_FAILURE() << "Expected folder dialog never shown (answer \"" << text(f) << "\")";
    if (!m_state->dialogs.empty())
        ADD_FAILURE() << m_state->dialogs.size() << " expected modal dialog(s) never shown";
}

void Scripted::expectMessage(const QString &part, int answer, int style)
{
    m_state->messages.push_back({part, answer, style});
}

void Scripted::expectFile(const ui::FileAnswer &answer)
{
    m_state->files.push_back(answer);
}

void Scripted::expectFolder(const QString &folder)
{
    m_state->folders.push_back(folder);
}

void Scripted::expectDialog(std::function<void(QDialog &)> script)
{
    m_state->dialogs.push_back(std::move(script));
}

// The questions share one fake of each kind through shared_ptr, so copies of the returned Pytania
// answer from the same queues. Their messages have an empty title and no parent.
ui::Pytania Scripted::pytania()
{
    // The services hold no state of their own: these answer from the same script.
    auto messages = std::make_shared<ScriptedMessages>(*m_state);
    auto files = std::make_shared<ScriptedFileDialogs>(*m_state);
    ui::Pytania p;
    p.komunikat = [messages](const QString &prompt, ui::MsgStyle style) {
        return messages->show(prompt, style, QString(), nullptr);
    };
    p.plik = [files](const ui::FileQuestion &q) { return files->ask(q, nullptr); };
    return p;
}

const std::vector<ShownMessage> &Scripted::messages() const
{
    return m_state->shown;
}

const std::vector<ui::FileQuestion> &Scripted::fileQuestions() const
{
    return m_state->questions;
}

void ScriptedEnvironment::SetUp()
{
    // Nothing is ever expected of this state, so every message, file question or modal
    // dialog outside a Scripted scope fails the running test instead of waiting for a
    // user. It lives as long as the services that refer to it.
    static Scripted::State nothingExpected;
    ui::setMessageService(std::make_unique<ScriptedMessages>(nothingExpected));
    ui::setFileDialogService(std::make_unique<ScriptedFileDialogs>(nothingExpected));
    ui::setDialogRunner(std::make_unique<ScriptedRunner>(nothingExpected));
}

}  // namespace testsupport
