#pragma once
// The progress window of the schema migration: a borderless box in the middle of the
// screen with a framed progress bar. Shown without waiting while the statements run.
#include "schema/migrationprogress.h"
#include <QWidget>

class QGroupBox;
class QProgressBar;

class dlgUpdateDB : public QWidget, public schema::MigrationProgress {
    Q_OBJECT
public:
    explicit dlgUpdateDB(QWidget *parent = nullptr);

    void MaxProgress(int maximum);
    // One statement more; a value past the maximum is ignored.
    void NextScript();
    void FRMCaption(const QString &caption);

    int progressValue() const;
    int progressMaximum() const;
    QString frameCaption() const;

    // Makes the migration runner show this window.
    static void install();

    // schema::MigrationProgress
    void setMaxProgress(int maximum) override { MaxProgress(maximum); }
    void showProgress() override;
    void nextScript() override { NextScript(); }
    void hideProgress() override { hide(); }

private:
    void paintNow();

    QGroupBox *frmCapt = nullptr;
    QProgressBar *ProgresBar = nullptr;
    int m_shownPercent = -1;
};
