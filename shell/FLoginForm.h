#pragma once
// The login window the dictionary's login shows: user name and password,
// "Login" and "Renunta". It only collects the input; who gets in is decided
// by the dictionary. Creating it registers the login windows (this one, the
// choice of a first password and the location chooser) with the dictionary.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace pv {

class TFBODictionary;

class TFLoginForm : public QDialog {
    Q_OBJECT
public:
    explicit TFLoginForm(QWidget* parent = nullptr);
    ~TFLoginForm() override;

    QLineEdit* User = nullptr;
    QLineEdit* Password = nullptr;
    QLabel* lbVersion = nullptr;
    QPushButton* btnLogin = nullptr;
    QPushButton* btnRenunta = nullptr;

    // The version label from the program's version ("%d.%d.%d build %d").
    void ShowVersion();

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// The one login window (nullptr when none exists).
TFLoginForm* FLoginForm();

// Asks a user without a password for a first one (typed twice); empty when
// cancelled. Shown through RunModal.
QString AskNewPassword(const QString& userName, QWidget* parent = nullptr);

} // namespace pv
