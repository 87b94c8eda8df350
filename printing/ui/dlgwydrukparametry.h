#pragma once
// The choice of a supplier branch (or all of them) for the statements of one settlement
// report: "&Podgląd" builds the summary or the detail statement and shows it; the dialog
// stays open for another branch until "&Anuluj", Esc or the close box.
#include <QDialog>
#include <cstdint>

class QComboBox;
class QGroupBox;
class QPushButton;

class dlgWydrukParametry : public QDialog {
    Q_OBJECT
public:
    explicit dlgWydrukParametry(QWidget *parent = nullptr);

    // Kind: 0 summary, 1 detail in the first set of definitions, 2 in the second. Shows the
    // dialog modally and returns when it closes; returns at once when the branch list
    // cannot be read (after saying why) or SortWg is not a byte.
    void Init(std::int32_t raportId, std::int32_t WydrukRodzaj, std::int32_t SortWg, std::int16_t Rok);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void cmdView_Click();
    void ZestawienieZbiorcze(const QString &kod, const QString &nazwa);
    void ZestawienieSzczegolowe(const QString &kod, const QString &nazwa);

    std::int32_t m_raportId = 0;
    std::int32_t m_rodzaj = 0;
    std::uint8_t m_sortWg = 0;

    QGroupBox *Frame1 = nullptr;
    QComboBox *dcFilie = nullptr;
    QPushButton *cmdView = nullptr;
    QPushButton *cmdAnuluj = nullptr;
};
