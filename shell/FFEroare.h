#pragma once
// The dialog of an unexpected error: a heading, the error text in a details
// panel that a button shows or hides, and a button that reports the logged
// error to the administrator. Made once by the main window and reused;
// closing only hides it.

#include <QString>
#include <functional>

#include "framework/forms/FBaseForm.h"

class QLabel;
class QPushButton;
class QWidget;

namespace pv {

class TFFEroare : public TFFBaseForm {
    Q_OBJECT
public:
    explicit TFFEroare(QObject* owner = nullptr);

    // Hide = false shows the details panel.
    void ShowDetails(bool Hide);
    void setErrorText(const QString& text);
    QString errorText() const;
    bool detailsVisible() const;
    // The send button (off when the error could not be logged).
    void SetSendEnabled(bool enabled);

    // Called with the details text by "Trimite la administrator".
    std::function<void(const QString& text)> SendHandler;

    QPushButton* btnDetails() const { return m_btnDetails; }
    QPushButton* btnSend() const { return m_btnSend; }

    // The form keeps no layout of its own.
    void LoadFormPosition() override {}
    void LoadGridLayouts() override {}
    void SaveFormPosition() override {}
    void SaveGridLayouts() override {}
    // Closing only hides the dialog: it is reused for the next error.
    void FormClose(TCloseAction& Action) override { Action = TCloseAction::caHide; }

private:
    QPushButton* m_btnDetails = nullptr;
    QPushButton* m_btnSend = nullptr;
    QWidget* m_details = nullptr;
    QLabel* m_text = nullptr;
    bool m_detailsShown = false;
};

} // namespace pv
