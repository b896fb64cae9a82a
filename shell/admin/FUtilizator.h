#pragma once
// The users list. Beside the list's own commands: "Seteaza parola" asks the
// new password twice and stores its salted hash; "Reseteaza parola" asks a
// temporary one the same way, good for one login, at which the user must
// choose his own. No password is ever shown.

#include <optional>

#include "framework/forms/FMaster.h"

namespace pv {

class TFBOUtilizator;

class TFFUtilizator : public TFFMaster {
    Q_OBJECT

public:
    explicit TFFUtilizator(QObject* owner = nullptr);

    TFBOUtilizator* BOUtilizator() const;
    QAction* acSeteazaParola() const { return m_acSeteazaParola; }
    QAction* acReseteazaParola() const { return m_acReseteazaParola; }

    void FormCreate() override;
    void ApplyRights() override;

    Q_INVOKABLE void acSeteazaParolaExecute();
    Q_INVOKABLE void acReseteazaParolaExecute();

private:
    // Asks a password twice (masked); nothing when the dialog is cancelled,
    // an error when the two differ.
    std::optional<QString> askPasswordTwice(const QString& title);

    QAction* m_acSeteazaParola = nullptr;
    QAction* m_acReseteazaParola = nullptr;
};

} // namespace pv
