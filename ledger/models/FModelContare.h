#pragma once
// The posting models screen: the model list, the elements of a model and,
// below them, the fields of its document definition.

#include "framework/forms/FMasterDetail.h"

class QMenu;

namespace pv {

class TFFModelContare : public TFFMasterDetail {
    Q_OBJECT

public:
    explicit TFFModelContare(QObject* owner = nullptr);

    // The pop-up of a formula column of the elements grid: one item per
    // "VA{column.view}" token of the model's document type; choosing one
    // puts it into the current element's formula. Null for another column
    // or when there is no token.
    QMenu* AttributeMenu(const QString& column);

protected:
    void FormCreate() override;
    // A digit typed in the elements' "Debit" or "Credit" column opens the
    // account picker with it.
    bool GridKeyDown(QWidget* Grid, int Key, Qt::KeyboardModifiers Shift) override;
};

} // namespace pv
