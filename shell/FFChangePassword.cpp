/*
 * Checks a password change typed by the logged-in user and passes the new password to the
 * dictionary for storing. Showing the dialog fills in the user name, and OKClick later uses that
 * text to look up the stored hash, so the dialog must have been shown first. The checks run from
 * cheap to costly: the two new entries are compared before the database is queried. A failed check
 * shows a message and leaves the dialog open for another try; only a stored change closes it with
 * OK.
 */
#include "shell/FFChangePassword.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "framework/data/DataModuleServices.h"
#include "framework/data/FBODictionary.h"
#include "framework/data/QivError.h"
#include "framework/data/Translation.h"
#include "platform/db/Connection.h"
#include "platform/system/PasswordHash.h"
#include "platform/widgets/Containers.h"

namespace pv {

TFFChangePassword::TFFChangePassword(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FFChangePassword"));
    setWindowTitle(QStringLiteral("Schimbare parola"));
    resize(335, 174);
    auto make = [this](const char* name, bool secret) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        if (secret)
            e->setEchoMode(QLineEdit::Password);
        return e;
    };
    edtUser = make("edtUser", false);
    edtUser->setReadOnly(true);
    // The name is shown for information only: it cannot be edited, and the tab order skips it so
    // that typing starts at the old password.
    edtUser->setFocusPolicy(Qt::NoFocus);
    QPalette p = edtUser->palette();
    // The tooltip background sets the field apart from the ones that can be filled in.
    p.setColor(QPalette::Base, p.color(QPalette::ToolTipBase));
    edtUser->setPalette(p);
    edtOldPassword = make("edtOldPassword", true);
    edtNewPassword = make("edtNewPassword", true);
    edtConfirmPassword = make("edtConfirmPassword", true);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Utilizator"), edtUser);
    form->addRow(QStringLiteral("Parola veche"), edtOldPassword);
    form->addRow(QStringLiteral("Parola noua"), edtNewPassword);
    form->addRow(QStringLiteral("Confirmare parola"), edtConfirmPassword);
    const auto buttons = wdg::dialogButtonRow(this, QStringLiteral("OK"), QStringLiteral("btnOK"),
                                              QStringLiteral("Renunta"), QStringLiteral("btnCancel"), true);
    btnOK = buttons.accept;
    btnCancel = buttons.reject;
    auto* main = new QVBoxLayout(this);
    main->addLayout(form);
    main->addLayout(buttons.row);
    connect(btnOK, &QPushButton::clicked, this, [this] { OKClick(); });
}

void TFFChangePassword::showEvent(QShowEvent* event)
{
    // The name is read at each showing rather than in the constructor, so it belongs to the user
    // logged in at that moment. Without a dictionary the field keeps its previous text.
    QDialog::showEvent(event);
    if (TFBODictionary* d = FBODictionary())
        edtUser->setText(d->UserValue(QStringLiteral("NumeUtilizator")).toString());
}

bool TFFChangePassword::OKClick()
{
    if (edtNewPassword->text() != edtConfirmPassword->text()) {
        TranslatedMessageDlg(QStringLiteral("Campul <<Confirmare parola>> difera de campul <<Parola noua>> !"),
                             MessageKind::Error);
        return false;
    }
    db::Connection& con = RequireProgramConnection();
    db::Params p;
    // At most the first 40 characters of the name take part in the lookup.
    p.set(QStringLiteral("NumeUtilizator"), edtUser->text().left(40));
    const auto rows = con.select(QStringLiteral("select P.IdPersoana, U.Parola from _Utilizator U inner join "
                                                "_Persoana P on P.IdPersoana = U.IdPersoana "
                                                "where NumeUtilizator = :NumeUtilizator"),
                                 p);
    // The old password is checked against its stored hash; a user without
    // a stored password has nothing to match.
    const int iId = rows.columnIndex(QStringLiteral("IdPersoana"));
    const int iPwd = rows.columnIndex(QStringLiteral("Parola"));
    // 0 means that no row has matched. An unknown user and a wrong old password both leave it at 0
    // and so get the same message.
    int idPersoana = 0;
    // The hash cannot be compared inside the SQL, so each returned row is verified here. The first
    // match supplies the IdPersoana whose password is changed.
    for (const auto& r : rows.rows)
        if (system::verifyPassword(edtOldPassword->text(), r[iPwd].toString())) {
            idPersoana = r[iId].toInt();
            break;
        }
    if (idPersoana == 0) {
        TranslatedMessageDlg(QStringLiteral("Parola veche este incorecta !"), MessageKind::Error);
        return false;
    }
    TFBODictionary* d = FBODictionary();
    if (!d)
        RaiseError(QStringLiteral("Parola veche este incorecta !"));
    // Runs before the success message and accept, so an exception from the storing skips both and
    // the dialog stays open.
    d->ChangeUserPassword(idPersoana, edtNewPassword->text());
    TranslatedMessageDlg(QStringLiteral("Parola a fost schimbata cu succes !"), MessageKind::Information);
    accept();
    return true;
}

} // namespace pv

#include "moc_FFChangePassword.cpp"
