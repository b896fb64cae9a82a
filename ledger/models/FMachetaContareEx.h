#pragma once
// The posting templates screen: the templates, the lines of the current one
// and, below them, the cost-centre lines of the current line. Ctrl+C and
// Ctrl+V in the lines copy and paste a line; "Valideaza macheta" checks the
// template as shown.

#include "framework/forms/FMasterDetail.h"

namespace pv {

class TFFMachetaContareEx : public TFFMasterDetail {
    Q_OBJECT

public:
    explicit TFFMachetaContareEx(QObject* owner = nullptr);

    QAction* acValideazaMacheta() const { return m_acValideaza; }
    Q_INVOKABLE void acValideazaMachetaExecute();

protected:
    void FormCreate() override;
    bool GridKeyDown(QWidget* Grid, int Key, Qt::KeyboardModifiers Shift) override;

private:
    // Fills the object drop-downs from the business object's lists.
    void FillObjectLists();
    QAction* m_acValideaza = nullptr;
};

} // namespace pv
