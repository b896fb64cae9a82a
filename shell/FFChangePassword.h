#pragma once
// The password-change dialog of the File menu: the logged-in user types the
// old password and the new one twice; the new one is stored through the
// dictionary's one password routine (a salted hash).

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace pv {

class TFFChangePassword : public QDialog {
    Q_OBJECT
public:
    explicit TFFChangePassword(QWidget* parent = nullptr);

    QLineEdit* edtUser = nullptr;
    QLineEdit* edtOldPassword = nullptr;
    QLineEdit* edtNewPassword = nullptr;
    QLineEdit* edtConfirmPassword = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

    // The OK button: checks and stores; true when the password changed
    // (the dialog then closes with OK).
    bool OKClick();

protected:
    void showEvent(QShowEvent* event) override;
};

} // namespace pv
