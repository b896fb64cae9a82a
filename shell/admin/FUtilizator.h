#pragma once
// The users list. Beside the list's own commands: "Seteaza parola" asks the
// new password twice and stores its salted hash; "Reseteaza parola" makes
// the user choose a new one at the next login. No password is ever shown.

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
    QAction* m_acSeteazaParola = nullptr;
    QAction* m_acReseteazaParola = nullptr;
};

} // namespace pv
