#pragma once
// The file question of the import and export windows: set a proposed name and the filter,
// show the open or the save dialog, then read Cancel, fileName and FilterIndex. One object
// serves one question and keeps its settings between calls. Where the dialog starts is the
// one rule of ui::fileDialogs() (the folder last chosen for the kind of file, else the
// documents folder).
#include <QString>

class QWidget;

class dlgDialog {
public:
    explicit dlgDialog(QWidget *owner = nullptr);

    // True when the dialog's file name still equals the preset name: a cancelled dialog
    // leaves the name as it was, and a confirmed one gives a full path. (A preset that is
    // a full path and confirmed unchanged therefore reads as cancelled too.)
    bool Cancel() const;
    // Proposes the name and remembers it as the preset.
    void setFileName(const QString &name);
    // After a confirmed dialog the chosen file's full path; NULs read as blanks, trimmed.
    QString fileName() const;
    // "Desc|*.ext|Desc2|*.ext2"
    void setCDFilter(const QString &filter);
    // 1-based position of the filter pair the user chose.
    int FilterIndex() const;

    // The save dialog (despite its name).
    void OpenDialog();
    // The open dialog.
    void ShowOpen();

private:
    void ask(bool save);

    QWidget *m_owner;
    QString m_fileName;
    QString m_preset;
    QString m_filter;
    int m_filterIndex = 1;
};
