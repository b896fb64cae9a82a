/*
 * Adds two password commands to the users list. Both handlers take the same path: test the action,
 * ask for the password twice in a small dialog, pass it to the business object and confirm with a
 * message. They differ in the business object's method and so in what the password is good for.
 * ApplyRights switches both actions with the grid's read-only state, and the handlers rely on that
 * state.
 */
#include "shell/admin/FUtilizator.h"

#include <QAction>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QToolBar>
#include <optional>

#include "framework/data/MessageHook.h"
#include "framework/data/Translation.h"
#include "framework/data/QivError.h"
#include "framework/data/Resource.h"
#include "platform/widgets/DBGrid.h"
#include "shell/MainForm.h"
#include "shell/admin/BOUtilizator.h"

namespace pv {

TFFUtilizator::TFFUtilizator(QObject* owner) : TFFMaster(owner)
{
    m_acSeteazaParola = new QAction(QStringLiteral("Seteaza parola"), this);
    m_acSeteazaParola->setObjectName(QStringLiteral("acSeteazaParola"));
    m_acReseteazaParola = new QAction(QStringLiteral("Reseteaza parola"), this);
    m_acReseteazaParola->setObjectName(QStringLiteral("acReseteazaParola"));
    // These run the password buttons; the form's hook of the same handlers
    // runs after them with the action switched off, and the handlers'
    // check of the action then leaves it: one click, one change.
    connect(m_acSeteazaParola, &QAction::triggered, this,
        [this] { RunShowingErrors([this] { acSeteazaParolaExecute(); }); });
    connect(m_acReseteazaParola, &QAction::triggered, this,
        [this] { RunShowingErrors([this] { acReseteazaParolaExecute(); }); });
    if (QToolBar* bar = ToolBar1()) {
        bar->addAction(m_acSeteazaParola);
        bar->addAction(m_acReseteazaParola);
    }
    LoadClassResource(this, &staticMetaObject);
}

TFBOUtilizator* TFFUtilizator::BOUtilizator() const { return qobject_cast<TFBOUtilizator*>(BO); }

void TFFUtilizator::FormCreate()
{
    TFFMaster::FormCreate();
    // The column is looked up by name and may be absent, in which case no pick list is set.
    if (auto* language = DBGrid1()->columns().find(QStringLiteral("Limba")))
        language->setPickList({QStringLiteral("RO"), QStringLiteral("EN")});
    ApplyRights();
}

void TFFUtilizator::ApplyRights()
{
    TFFMaster::ApplyRights();
    // Passwords change with the right to change the list.
    const bool editable = DBGrid1() && !DBGrid1()->readOnly();
    // One test serves for both actions, because the constructor creates them together.
    if (m_acSeteazaParola) {
        m_acSeteazaParola->setEnabled(editable);
        m_acReseteazaParola->setEnabled(editable);
    }
}

// Builds the dialog on the stack, so it and its edits are gone on return and the text must be
// copied out first. The parent pointers do not cause a second deletion, as a destroyed child
// leaves its parent.
std::optional<QString> TFFUtilizator::askPasswordTwice(const QString& title)
{
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("FFSeteazaParola"));
    dialog.setWindowTitle(title);
    auto* layout = new QFormLayout(&dialog);
    auto* edtNewPassword = new QLineEdit(&dialog);
    edtNewPassword->setObjectName(QStringLiteral("edtNewPassword"));
    edtNewPassword->setEchoMode(QLineEdit::Password);
    auto* edtConfirmPassword = new QLineEdit(&dialog);
    edtConfirmPassword->setObjectName(QStringLiteral("edtConfirmPassword"));
    edtConfirmPassword->setEchoMode(QLineEdit::Password);
    layout->addRow(QStringLiteral("Parola noua"), edtNewPassword);
    layout->addRow(QStringLiteral("Confirmare parola"), edtConfirmPassword);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    layout->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // Cancelling comes back before the comparison, so a half-typed password raises no error.
    if (RunModal(&dialog) != QDialog::Accepted)
        return std::nullopt;
    // The texts are compared exactly, so "Abc" and "abc" differ. The dialog has already closed by
    // then, and the user starts again from the command.
    if (edtNewPassword->text() != edtConfirmPassword->text())
        RaiseError(QStringLiteral("Campul <<Confirmare parola>> difera de campul <<Parola noua>> !"));
    return edtNewPassword->text();
}

void TFFUtilizator::acSeteazaParolaExecute()
{
    TFBOUtilizator* bo = BOUtilizator();
    if (!bo || !m_acSeteazaParola->isEnabled())
        return;
    const std::optional<QString> password = askPasswordTwice(QStringLiteral("Seteaza parola"));
    // An empty optional means cancelled, which is not the same as an empty text; the optional is
    // tested, not its content.
    if (!password)
        return;
    bo->SetPassword(*password);
    // Comes after SetPassword, so an error raised there skips the success message and is shown by
    // RunShowingErrors around the handler.
    TranslatedMessageDlg(QStringLiteral("Parola a fost schimbata cu succes !"), MessageKind::Information);
}

void TFFUtilizator::acReseteazaParolaExecute()
{
    TFBOUtilizator* bo = BOUtilizator();
    if (!bo || !m_acReseteazaParola->isEnabled())
        return;
    // The temporary password opens the program once; the user then chooses
    // his own.
    const std::optional<QString> password = askPasswordTwice(QStringLiteral("Reseteaza parola"));
    if (!password)
        return;
    // The same dialog as for setting a password, but the result goes to ResetPassword, which makes
    // it temporary. As above, the message follows only when no error was raised.
    bo->ResetPassword(*password);
    TranslatedMessageDlg(QStringLiteral("Utilizatorul va alege o parola noua la urmatoarea logare."),
                         MessageKind::Information);
}

} // namespace pv

#include "moc_FUtilizator.cpp"
