// The Qt services build the right widgets; the scripted runner hands them to the test
// instead of running a modal loop.
#include "platform/ui/qtfiledialogservice.h"
#include "platform/ui/qtmessageservice.h"
#include "testsupport/scripted.h"
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace ui;

namespace {

// Throws rather than returning null, so a script handed some other dialog stops at once instead of
// dereferencing a null pointer.
QMessageBox &asMessageBox(QDialog &d)
{
    auto *box = qobject_cast<QMessageBox *>(&d);
    if (!box)
        throw std::runtime_error("not a message box");
    return *box;
}

}  // namespace

// The prompt carries markup that must come out as plain text, with the tags shown as written. The
// checks pin what style 292 builds: a question icon, Yes and No, with No as the default.
TEST(QtMessageService, BuildsTheBoxOfTheStyle)
{
    testsupport::Scripted s;
    s.expectDialog([](QDialog &d) {
        QMessageBox &box = asMessageBox(d);
        EXPECT_EQ(box.windowTitle(), "Duzedaviva");
        EXPECT_EQ(box.text(), "Czy usunąć <b>plik</b>?");
        EXPECT_EQ(box.textFormat(), Qt::PlainText);
        EXPECT_EQ(box.icon(), QMessageBox::Question);
        EXPECT_EQ(box.standardButtons(), QMessageBox::Yes | QMessageBox::No);
        EXPECT_EQ(box.standardButton(box.defaultButton()), QMessageBox::No);
        // With CustomizeWindowHint set, the title bar gets only the hints that are given, so the
        // box has no minimise or maximise button.
        EXPECT_FALSE(box.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
        EXPECT_TRUE(box.windowFlags() & Qt::CustomizeWindowHint);
        // The click closes the box, and the runner then returns that answer from show().
        box.button(QMessageBox::Yes)->click();
    });
    EXPECT_EQ(QtMessageService().show("Czy usunąć <b>plik</b>?", 292, "Duzedaviva", nullptr), MsgYes);
}

// Escape gives the answer of the box's escape button, and Return gives the answer of the focused
// default button. Styles 36 and 292 both give Yes and No, but Return lands on Yes for one and on
// No for the other.
TEST(QtMessageService, KeysGiveTheResultsOfTheStyle)
{
    struct Case {
        int style;
        int key;
        int expected;
    };
    const Case cases[] = {
        {36, Qt::Key_Escape, MsgNo},
        {35, Qt::Key_Escape, MsgCancel},
        {16, Qt::Key_Escape, MsgOk},
        {36, Qt::Key_Return, MsgYes},
        {292, Qt::Key_Return, MsgNo},
        {64, Qt::Key_Return, MsgOk},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "style " << c.style << " key " << c.key);
        testsupport::Scripted s;
        s.expectDialog([&](QDialog &d) {
            QMessageBox &box = asMessageBox(d);
            // The default button holds the focus as it would on screen.
            if (box.defaultButton())
                box.defaultButton()->setFocus();
            QTest::keyClick(&box, Qt::Key(c.key));
        });
        EXPECT_EQ(QtMessageService().show("Pytanie", c.style, "Duzedaviva", nullptr), c.expected);
    }
}

TEST(QtFileDialogService, SaveQuestionWithSecondFilterChosen)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    testsupport::Scripted s;
    s.expectDialog([&](QDialog &d) {
        auto *dialog = qobject_cast<QFileDialog *>(&d);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
        EXPECT_TRUE(dialog->testOption(QFileDialog::DontConfirmOverwrite));
        EXPECT_EQ(dialog->nameFilters(), QStringList({"CSV (*.csv)", "Arkusz Excel (*.xls)"}));
        EXPECT_EQ(dialog->selectedNameFilter(), "CSV (*.csv)");
        // Both sides are compared as canonical paths, so symbolic links in the temporary path do
        // not make the same folder compare unequal.
        EXPECT_EQ(QDir(dialog->directory()).canonicalPath(), QDir(dir.path()).canonicalPath());
        dialog->selectNameFilter("Arkusz Excel (*.xls)");
        dialog->selectFile(dir.filePath("lista.xls"));
        d.accept();
    });
    // Each filter is given as a label and then its pattern, separated by '|'. Only the labels
    // become Qt name filters, and the chosen one comes back as a 1-based index: 2 here, for the
    // Excel sheet.
    const FileAnswer a = QtFileDialogService().ask(
        {true, dir.path(), "lista", "CSV (*.csv)|*.csv|Arkusz Excel (*.xls)|*.xls"}, nullptr);
    EXPECT_TRUE(a.accepted);
    EXPECT_EQ(QFileInfo(a.fileName).fileName(), "lista.xls");
    EXPECT_EQ(a.filterIndex, 2);
}

// The bare label "B" is shown as "B (*.b)", while a label that already holds its pattern is kept
// as written.
TEST(QtFileDialogService, CancelledOpenQuestionKeepsTheFilterIndex)
{
    testsupport::Scripted s;
    s.expectDialog([](QDialog &d) {
        auto *dialog = qobject_cast<QFileDialog *>(&d);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptOpen);
        EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
        EXPECT_EQ(dialog->selectedNameFilter(), "B (*.b)");
        dialog->reject();
    });
    // A filterIndex of 2 preselects the second filter. A cancel leaves it unchanged and gives an
    // empty file name.
    ui::FileQuestion q{false, {}, {}, "A|*.a|B|*.b"};
    q.filterIndex = 2;
    const FileAnswer a = QtFileDialogService().ask(q, nullptr);
    EXPECT_FALSE(a.accepted);
    EXPECT_TRUE(a.fileName.isEmpty());
    EXPECT_EQ(a.filterIndex, 2);
}

TEST(QtFileDialogService, FolderChooser)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    testsupport::Scripted s;
    s.expectDialog([&](QDialog &d) {
        auto *dialog = qobject_cast<QFileDialog *>(&d);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), "Wybierz folder");
        EXPECT_EQ(dialog->fileMode(), QFileDialog::Directory);
        dialog->selectFile(dir.path());
        d.accept();
    });
    EXPECT_EQ(QDir(QtFileDialogService().askFolder("Wybierz folder", QDir::tempPath(), nullptr))
                  .canonicalPath(),
              QDir(dir.path()).canonicalPath());
    // A second expectation on the same script. Rejecting the chooser gives an empty path.
    s.expectDialog([](QDialog &d) { d.reject(); });
    EXPECT_TRUE(QtFileDialogService().askFolder("Wybierz folder", {}, nullptr).isEmpty());
}
