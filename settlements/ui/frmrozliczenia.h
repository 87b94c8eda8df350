#pragma once
// The register window of settlement reports: the reports of a year and month narrowed by
// type, status and the payer's weights, the positions and the confirmation line of the
// chosen report, and the report actions. Actions that belong to other parts of the
// program (the message export, the confirmation import, the listing, the statements and
// the verification) are handed in through hooks; their buttons stay disabled without one.
#include "platform/recordset/recordset.h"
#include "settlements/rozliczenieakcje.h"
#include "shell/okresprops.h"
#include <QDialog>
#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <optional>

class QComboBox;
class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;
class QTableView;
class DGSort;
class InNumeric;
class RecordsetModel;

class frmRozliczenia : public QDialog {
    Q_OBJECT
public:
    explicit frmRozliczenia(QWidget *parent = nullptr);
    ~frmRozliczenia() override;

    // Shows the window modally.
    void Show();
    // Reloads the list with the window's filters and stays on the same report when it is
    // still listed.
    void RefreshGrid();

    // What the hooks read: the current report, its positions and the sort choice.
    std::optional<RaportWiersz> currentRow() const;
    std::shared_ptr<Recordset> pozycje() const { return m_rsPozycje; }
    int sortIndex() const;
    // The progress frame over the list.
    void InitProgresBar(int maxElem);
    void ChangeProgresBar();
    void EndProgressBar();

    using Hook = std::function<void(frmRozliczenia &window)>;
    enum class Akcja { Eksport, KomunikatZwrotny, Eksport2Excel, Weryfikacja, Szczegoly };
    static void setHook(Akcja akcja, Hook hook);
    // The statements: report id, kind (0 summary, 1 and 2 the detail layouts), sort
    // choice, report year, owner.
    using StatementHook = std::function<void(std::int64_t id, int kind, int sortBy, int rok, QWidget *owner)>;
    static void setStatementHook(StatementHook hook);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildUi();
    void Form_Load();
    void bindList(std::optional<Recordset> rs);
    // The description of a report type code, as the type column shows it.
    QString typOpis(const Value &v) const;
    void dgRozliczenia_RowColChange();
    void SortPozycje();
    void SetInfoPic(const QString &waga);
    void enableControls();
    void ValidProperty();
    bool HasRows() const;
    void bindPozycje();
    void refreshOn(std::optional<std::int64_t> reportId);
    // Makes the report of the id the current row when the list holds it.
    bool findReport(std::int64_t id);
    void showReport(const okresProps &okres, std::int64_t id);
    void runHook(Akcja akcja);
    void statement(int summary);

    void cmdAdd_Click();
    void cmdZatwierdz_Click();
    void btnUsun_Click();
    void cmdRegeneruj_Click();

    bool m_Loading = false;
    okresProps m_Okres;
    QString m_Typ = QStringLiteral("All");
    int m_Status = 0;
    std::array<QString, 3> m_Wagi;
    std::optional<Recordset> m_Typy;
    std::unique_ptr<DGSort> m_DGSort;
    std::shared_ptr<Recordset> m_rsRozliczenia;
    std::shared_ptr<Recordset> m_rsPozycje;

    QComboBox *dcMiesiac = nullptr, *dcTypSprawozdania = nullptr, *dcStatusSprawozdania = nullptr, *cmbSortBy = nullptr;
    InNumeric *txtRok = nullptr;
    QPushButton *chkInfo = nullptr, *chkOstrzerzenie = nullptr, *chkBlad = nullptr;
    QPushButton *cmdWeryfikacja = nullptr, *cmdAdd = nullptr, *cmdRegeneruj = nullptr, *cmdZatwierdz = nullptr,
                *btnUsun = nullptr, *btnSzczegoly = nullptr, *cmdSzczegolowy = nullptr, *cmdZbiorczy = nullptr,
                *cmdExport = nullptr, *btnKomunikatZwrotny = nullptr, *btnExport2Excel = nullptr, *cmdExit = nullptr;
    QTableView *dgRozliczenia = nullptr, *dgPozycje = nullptr;
    RecordsetModel *m_RozliczeniaModel = nullptr, *m_PozycjeModel = nullptr;
    QLabel *lblSprInfo = nullptr, *picInfo = nullptr;
    QFrame *frm_pb = nullptr;
    QProgressBar *pb = nullptr;
};
