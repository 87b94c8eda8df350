#pragma once
// The shape of the small dialogs that do one thing: their fields in a frame, and below it
// the action button (the default, Enter presses it) beside "&Anuluj", which closes the
// dialog. The dialog keeps the size its contents need.
#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace actiondialog {

struct Buttons {
    QPushButton *action = nullptr;
    QPushButton *cancel = nullptr;
};

inline Buttons layOut(QDialog &dialog, QWidget *fields, const QString &actionText, const char *actionName)
{
    Buttons b;
    b.action = new QPushButton(actionText, &dialog);
    b.action->setObjectName(QLatin1String(actionName));
    b.action->setDefault(true);
    b.cancel = new QPushButton(QStringLiteral("&Anuluj"), &dialog);
    b.cancel->setObjectName(QStringLiteral("cmdAnuluj"));
    b.cancel->setAutoDefault(false);
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(b.action);
    row->addWidget(b.cancel);
    auto *main = new QVBoxLayout(&dialog);
    main->addWidget(fields);
    main->addLayout(row);
    main->setSizeConstraint(QLayout::SetFixedSize);
    QWidget::setTabOrder(b.action, b.cancel);
    QObject::connect(b.cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    return b;
}

}  // namespace actiondialog
