/*
 * Builds the login dialog and hands the dictionary a set of callbacks through which it asks for
 * credentials, a new password or a location. The constructor registers both the shared pointer and
 * the callbacks, and the destructor withdraws them. Each request runs the dialog modally and
 * copies the fields out only when it was accepted. Nothing here checks the credentials.
 * AskNewPassword is a separate dialog built for each call, and it can be used without the login
 * window.
 */
#include "shell/FLoginForm.h"

#include <QCoreApplication>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "framework/data/DictionaryHost.h"
#include "framework/data/Translation.h"
#include "shell/FFChangeLocatie.h"
#include "shell/MainForm.h"

namespace pv {

namespace {
TFLoginForm*& loginRef()
{
    static TFLoginForm* f = nullptr;
    return f;
}
} // namespace

TFLoginForm* FLoginForm() { return loginRef(); }

TFLoginForm::TFLoginForm(QWidget* parent) : QDialog(parent, Qt::FramelessWindowHint | Qt::Dialog)
{
    setObjectName(QStringLiteral("FLoginForm"));
    setWindowTitle(QStringLiteral("Login"));
    setFixedSize(500, 406);
    setStyleSheet(QStringLiteral(
        "TFLoginForm, pv--TFLoginForm { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #1d3b5a, "
        "stop:1 #3f7cac); border: 4px solid black; }"
        "QLabel { color: white; }"
        "QLabel#lbProduct { font-size: 28pt; font-weight: bold; }"
        "QLabel#lbEdition { font-size: 14pt; font-style: italic; }"));

    auto* product = new QLabel(QStringLiteral("Porvento"), this);
    product->setObjectName(QStringLiteral("lbProduct"));
    auto* edition = new QLabel(QStringLiteral("Salvenorika"), this);
    edition->setObjectName(QStringLiteral("lbEdition"));
    User = new QLineEdit(this);
    User->setObjectName(QStringLiteral("User"));
    Password = new QLineEdit(this);
    Password->setObjectName(QStringLiteral("Password"));
    Password->setEchoMode(QLineEdit::Password);
    lbVersion = new QLabel(QStringLiteral("versiune"), this);
    lbVersion->setObjectName(QStringLiteral("lbVersion"));
    btnLogin = new QPushButton(QStringLiteral("Login"), this);
    btnLogin->setObjectName(QStringLiteral("btnLogin"));
    // Enter in either field presses the default button, so it submits the login.
    btnLogin->setDefault(true);
    btnRenunta = new QPushButton(QStringLiteral("Renunta"), this);
    btnRenunta->setObjectName(QStringLiteral("btnRenunta"));

    auto* form = new QFormLayout;
    form->addRow(new QLabel(QStringLiteral("Nume de utilizator:"), this), User);
    form->addRow(new QLabel(QStringLiteral("Parola:"), this), Password);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnLogin);
    buttons->addWidget(btnRenunta);
    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(40, 30, 40, 20);
    main->addWidget(product);
    main->addWidget(edition);
    main->addStretch(1);
    main->addLayout(form);
    main->addLayout(buttons);
    main->addStretch(1);
    main->addWidget(lbVersion, 0, Qt::AlignRight);
    // Accepting only ends the modal run; empty fields are not stopped here and are passed on as
    // typed.
    connect(btnLogin, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnRenunta, &QPushButton::clicked, this, &QDialog::reject);
    ShowVersion();

    // A later instance replaces an earlier one here and in the registered prompt; the destructor
    // relies on this to tell whether the registration is still its own.
    loginRef() = this;
    LoginPrompt prompt;
    // The password is emptied before each attempt while the user name stays, so a retry needs only
    // the password. On cancel the function returns false and leaves both output arguments
    // untouched.
    prompt.ask = [this](QString& userName, QString& password) {
        Password->clear();
        User->setFocus();
        if (RunModal(this) != QDialog::Accepted)
            return false;
        userName = User->text();
        password = Password->text();
        return true;
    };
    prompt.clearPassword = [this] { Password->clear(); };
    prompt.chooseNewPassword = [this](const QString& userName) { return AskNewPassword(userName, this); };
    prompt.chooseLocation = [](TFBODictionary& dictionary) { return TFFChangeLocatie::Choose(dictionary); };
    SetLoginPrompt(std::move(prompt));
}

TFLoginForm::~TFLoginForm()
{
    // The callbacks capture this window, so they must be withdrawn before it goes. If a newer
    // login window has taken over, its registration is left alone.
    if (loginRef() == this) {
        loginRef() = nullptr;
        SetLoginPrompt({});
    }
}

void TFLoginForm::ShowVersion()
{
    const QStringList v = QCoreApplication::applicationVersion().split(QLatin1Char('.'));
    if (v.size() < 2 || v[0].isEmpty())
        return; // no version: the label keeps its design text
    lbVersion->setText(QStringLiteral("%1.%2.%3 build %4")
                           .arg(v.value(0).toInt())
                           .arg(v.value(1).toInt())
                           .arg(v.value(2).toInt())
                           .arg(v.value(3).toInt()));
}

void TFLoginForm::keyPressEvent(QKeyEvent* event)
{
    // Ctrl+Alt+P fills in the user name only; the password must still be typed. Returning here
    // keeps the key from QDialog, which gets every other key.
    if (event->key() == Qt::Key_P && (event->modifiers() & Qt::ControlModifier)
        && (event->modifiers() & Qt::AltModifier)) {
        // The administrator every company database is made with.
        User->setText(QStringLiteral("admin"));
        return;
    }
    QDialog::keyPressEvent(event);
}

QString AskNewPassword(const QString& userName, QWidget* parent)
{
    // The dialog lives on the stack and owns its fields, so their text can still be read after the
    // modal run ends, up to the return.
    QDialog d(parent);
    d.setObjectName(QStringLiteral("FNewPassword"));
    d.setWindowTitle(Translate(QStringLiteral("Parola noua")) + QStringLiteral(" - ") + userName);
    auto* pwd = new QLineEdit(&d);
    pwd->setObjectName(QStringLiteral("edtNewPassword"));
    pwd->setEchoMode(QLineEdit::Password);
    auto* confirm = new QLineEdit(&d);
    confirm->setObjectName(QStringLiteral("edtConfirmPassword"));
    confirm->setEchoMode(QLineEdit::Password);
    auto* ok = new QPushButton(QStringLiteral("OK"), &d);
    ok->setObjectName(QStringLiteral("btnOK"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Renunta"), &d);
    auto* form = new QFormLayout(&d);
    form->addRow(Translate(QStringLiteral("Parola noua")), pwd);
    form->addRow(Translate(QStringLiteral("Confirmare parola")), confirm);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    form->addRow(buttons);
    // OK closes the dialog only for two equal, non-empty entries. "abc" with "abd" shows the
    // message and leaves both fields for correction; two empty fields keep the dialog open without
    // a message. Capturing by reference is sound because the modal run ends before these locals
    // do.
    QObject::connect(ok, &QPushButton::clicked, &d, [&] {
        if (pwd->text() != confirm->text()) {
            TranslatedMessageDlg(QStringLiteral("Campul <<Confirmare parola>> difera de campul <<Parola noua>> !"),
                                 MessageKind::Error);
            return;
        }
        if (pwd->text().isEmpty())
            return;
        d.accept();
    });
    QObject::connect(cancel, &QPushButton::clicked, &d, &QDialog::reject);
    if (RunModal(&d) != QDialog::Accepted)
        return QString();
    // The comparison is repeated because RunModal may hand the dialog to an installed runner,
    // which can accept it without clicking OK. Unequal entries then give an empty string, the same
    // result as a cancel.
    return pwd->text() == confirm->text() ? pwd->text() : QString();
}

} // namespace pv

#include "moc_FLoginForm.cpp"
