/*
 * Builds a one-line question on the stack, runs it modally and copies the answer out only when it
 * was accepted with text in it. The dialog owns its widgets, so they all go when the function
 * returns.
 */
#include "framework/forms/AskText.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "framework/data/ModalRun.h"

namespace pv {

bool AskText(QWidget* Parent, const QString& Caption, const QString& Label, QString& Value)
{
    QDialog dialog(Parent);
    dialog.setWindowTitle(Caption);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(Label, &dialog));
    auto* box = new QLineEdit(Value, &dialog);
    box->setObjectName(QStringLiteral("edText"));
    layout->addWidget(box);
    auto* buttons = new QHBoxLayout();
    auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
    ok->setObjectName(QStringLiteral("btnOK"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Renunta"), &dialog);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    // Cancelling and accepting a blank box look the same to the caller: both return false and
    // leave Value as it was. A box with only spaces counts as blank.
    if (RunModal(dialog) != QDialog::Accepted || box->text().trimmed().isEmpty())
        return false;
    Value = box->text().trimmed();
    return true;
}

} // namespace pv
