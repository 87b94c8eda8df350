#pragma once
// A migrated branch database of its own, "user.dat" from the users template, a list of
// branch databases chosen by the test and the process-wide state of a fresh run. The
// settings window is opened through openDialog, whose script plays the user.
#include "platform/db/connection.h"
#include "schema/testing/migrateddb.h"
#include "settings/ui/dlgustawienia.h"
#include "settings/ustawieniaprops.h"
#include "testsupport/scripted.h"
#include <QCheckBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QPushButton>
#include <functional>
#include <memory>
#include <gtest/gtest.h>

namespace settingsui {

struct ListRow {
    int kod;
    QString nazwaDB;
    bool aktywna;
};

class SettingsUiTest : public ::testing::Test {
protected:
    SettingsUiTest();
    ~SettingsUiTest() override;

    db::Connection &conn() { return m_db.conn(); }
    QString file(const QString &name) const { return m_db.file(name); }

    // Rewrites "bazy.lst" with these rows (branch texts of their codes).
    void writeList(const std::vector<ListRow> &rows);
    // The rows of "bazy.lst" as (Kod, NazwaOddz, NazwaDB, Aktywna).
    struct StoredRow {
        qint64 kod;
        QString nazwaOddz;
        QString nazwaDB;
        qint64 aktywna;
    };
    std::vector<StoredRow> storedList() const;
    // Stores valid settings (provider code "PROV1", contract "UM/1", branch "F1", payer
    // branch 1), changed first by `change`.
    void storeSettings(const std::function<void(ustawieniaProps &)> &change = {});
    // A column of the stored settings row.
    Value stored(const QString &column);
    QString errorLog() const;

    // Opens the window (a null record: its own load) and runs `script` while it is open.
    void openDialog(std::shared_ptr<ustawieniaProps> props, bool lockAddDB,
                    const std::function<void(dlgUstawienia &)> &script);

    template <typename T> static T *child(dlgUstawienia &dlg, const char *name)
    {
        T *w = dlg.findChild<T *>(QString::fromLatin1(name));
        if (!w)
            ADD_FAILURE() << "no control " << name;
        return w;
    }
    // Leaving a field for another one of the window.
    static void leave(QWidget *w)
    {
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QCoreApplication::sendEvent(w, &out);
    }
    static void click(dlgUstawienia &dlg, const char *name) { child<QAbstractButton>(dlg, name)->click(); }

    testsupport::Scripted s;
    bool cancel = true;

private:
    schematesting::MigratedDb m_db;
};

}  // namespace settingsui
