/*
 * Checks dlgDialog against scripted file questions. Each expectFile gives the answer to the next
 * question: whether it was accepted, the path and a 1-based filter index. fileQuestions records
 * what the dialog asked. The tests pin down when Cancel is reported, how the chosen path and
 * filter come back, which folder a question starts in, and how a dialog reused for ShowOpen keeps
 * its previous answer.
 */
#include "shell/ui/dlgdialog.h"
#include "testsupport/scripted.h"
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// Pairs of label and pattern separated by |; with 1-based indices, index 2 is the Excel pair.
const QString kFilter = "CSV (rozdzielony przecinkami) (*.csv)|*.csv|Arkusz Excel (*.xls)|*.xls";
}

TEST(dlgDialog, CancelledDialogIsCancelWhateverThePreset)
{
    for (const QString &preset : {QString(), QString("zlecenia_2024_03.csv"), QString("/home/a/b.csv")}) {
        SCOPED_TRACE(preset.toStdString());
        testsupport::Scripted s;
        // A declined question reports Cancel and leaves the preset name as it was. This is checked
        // for an empty preset, a bare name and a full path.
        s.expectFile({false, {}, 1});
        dlgDialog dlg;
        dlg.setFileName(preset);
        dlg.OpenDialog();
        EXPECT_TRUE(dlg.Cancel());
        EXPECT_EQ(dlg.fileName(), preset);
    }
}

TEST(dlgDialog, ConfirmedSaveGivesThePathAndTheChosenFilter)
{
    testsupport::Scripted s;
    // The answer ends with a space, and fileName comes back trimmed. The question itself was asked
    // with the preset name, which has no extension.
    s.expectFile({true, "/home/dz/Eksport/zlecenia_2024_03.xls ", 2});
    dlgDialog dlg;
    dlg.setFileName("zlecenia_2024_03");
    dlg.setCDFilter(kFilter);
    dlg.OpenDialog();
    EXPECT_FALSE(dlg.Cancel());
    EXPECT_EQ(dlg.fileName(), "/home/dz/Eksport/zlecenia_2024_03.xls");
    EXPECT_EQ(dlg.FilterIndex(), 2);

    ASSERT_EQ(s.fileQuestions().size(), 1u);
    const ui::FileQuestion &q = s.fileQuestions()[0];
    EXPECT_TRUE(q.save);
    EXPECT_EQ(q.fileName, "zlecenia_2024_03");
    EXPECT_EQ(q.filter, kFilter);
}

TEST(dlgDialog, StartsInTheDocumentsFolderThenWhereTheKindWentLast)
{
    QTemporaryDir chosen;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The Documents folder when it exists as a folder, otherwise the home folder.
    const QString first = QFileInfo(documents).isDir() ? documents : QDir::homePath();
    testsupport::Scripted s;
    s.expectFile({true, chosen.filePath("slownik.xml"), 1});
    s.expectFile({false, {}, 1});
    s.expectFile({false, {}, 1});
    // Two XML questions, then one PDF question. The second XML question starts in the folder of
    // the slownik.xml chosen by the first, while the PDF one, whose kind was never answered,
    // starts at the default again.
    for (const char *filter : {"Pliki XML (*.xml)|*.xml", "Pliki XML (*.xml)|*.xml", "Pliki PDF (*.pdf)|*.pdf"}) {
        dlgDialog dlg;
        dlg.setCDFilter(filter);
        dlg.ShowOpen();
    }
    ASSERT_EQ(s.fileQuestions().size(), 3u);
    EXPECT_EQ(s.fileQuestions()[0].initialDir, first);
    EXPECT_EQ(s.fileQuestions()[1].initialDir, chosen.path());
    EXPECT_EQ(s.fileQuestions()[2].initialDir, first);
    for (const ui::FileQuestion &q : s.fileQuestions())
        EXPECT_NE(q.initialDir, QCoreApplication::applicationDirPath());
}

TEST(dlgDialog, ConfirmingAFullPathPresetUnchangedReadsAsCancel)
{
    testsupport::Scripted s;
    // The answer repeats the preset full path exactly, so the dialog reports Cancel as if nothing
    // had been chosen.
    s.expectFile({true, "/home/dz/raport.xml", 1});
    dlgDialog dlg;
    dlg.setFileName("/home/dz/raport.xml");
    dlg.OpenDialog();
    EXPECT_TRUE(dlg.Cancel());
}

TEST(dlgDialog, ShowOpenAsksAnOpenQuestionAndKeepsSettingsForTheNext)
{
    testsupport::Scripted s;
    s.expectFile({true, "/import/umowa.zip", 2});
    s.expectFile({false, {}, 1});
    dlgDialog dlg;
    dlg.setCDFilter("Pliki XML (*.xml)|*.xml|Archiwa ZIP (*.zip)|*.zip");
    dlg.ShowOpen();
    EXPECT_FALSE(dlg.Cancel());
    EXPECT_EQ(dlg.FilterIndex(), 2);
    // The next question starts from the previous answer; cancelling it keeps that answer.
    dlg.ShowOpen();
    EXPECT_EQ(dlg.fileName(), "/import/umowa.zip");
    EXPECT_EQ(dlg.FilterIndex(), 2);
    ASSERT_EQ(s.fileQuestions().size(), 2u);
    EXPECT_FALSE(s.fileQuestions()[0].save);
    // The second question was asked with the path and filter of the first answer.
    EXPECT_EQ(s.fileQuestions()[1].fileName, "/import/umowa.zip");
    EXPECT_EQ(s.fileQuestions()[1].filterIndex, 2);
}
