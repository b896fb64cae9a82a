#pragma once
// "Parametrii salarii": the parameters, read-only, and the value grid of
// the current one, editable unless the parameter is a system one.

#include "framework/forms/FMasterDetail.h"

class QComboBox;

namespace pv {

class TFFParametriiSalarii : public TFFMasterDetail {
    Q_OBJECT

public:
    explicit TFFParametriiSalarii(QObject* owner = nullptr);

    void FormCreate() override;
    // The value grid follows the current parameter: read-only on the
    // info-background colour for a system parameter, else editable on the
    // window colour.
    void UpdateValueGrid();

protected:
    // Entering a parameter makes its page editable as a whole: the value
    // grid then follows the parameter again.
    void SetDetailEditable() override;

private:
    QComboBox* m_firm = nullptr; // the firm a system parameter is corrected for
};

} // namespace pv
