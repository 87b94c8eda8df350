#pragma once
// The order dialog: shows and edits one order with its patient, branch, header fields
// and positions, in one of four work modes, and saves on closing. The dialog never
// writes to the database itself; loading and saving go through the order services.
#include <QDialog>
#include <QString>
#include <functional>
#include <memory>

class QKeyEvent;
class wniosekProps;

class dlgWniosek : public QDialog {
    Q_OBJECT
public:
    // Work modes given to Init.
    enum WorkMode : long { View = 0, AddEdit = 1, NewForPatient = 2, Copy = 3 };

    explicit dlgWniosek(QWidget *parent = nullptr);
    ~dlgWniosek() override;

    // Fills the dialog from the record for the work mode and shows it modally; returns
    // when it has closed. refreshGrid is the opening list's RefreshGrid, called with 0
    // after "Zapisz i Nowy"; an empty captionText keeps the caption "Wniosek".
    void Init(std::shared_ptr<wniosekProps> props, long workMode, QWidget *parent,
              const QString &captionText, std::function<void(long)> refreshGrid = {});
    // Fills the dialog without showing it (also used after "Zapisz i Nowy").
    void InitValue(std::shared_ptr<wniosekProps> props, long workMode);

    // False when the dialog closed through one of its saving paths.
    bool Cancel() const;
    // Id of the order record the dialog holds last (after saving a new order: its id).
    int idWniosek() const;
    // The record the dialog holds last.
    std::shared_ptr<wniosekProps> WniosekProps() const;

    struct Impl;

protected:
    // Every way of closing (Esc, the close box, the buttons) runs the closing procedure.
    void reject() override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    std::unique_ptr<Impl> d;
};
