#pragma once
// One grid over a single-table business object (TFBOMaster), edited in
// place: the simple dictionaries and security lists. The grid is editable
// exactly when the rights and the head-office flag allow it.

#include "framework/forms/FBusinessForm.h"

namespace pv::wdg {
class DataSource;
class DBGrid;
} // namespace pv::wdg

namespace pv {

// Whether a form with this rights level and head-office flag may edit: a
// level above 0 and the installation's head-office flag equal to the form's.
bool RightsAndHeadOfficeMatch(int RightsLevel, bool FormHeadOffice);

class TFFMaster : public TFFBusinessForm {
    Q_OBJECT

public:
    explicit TFFMaster(QObject* owner = nullptr);

    wdg::DataSource* dsMaster() const { return m_dsMaster; }
    wdg::DBGrid* DBGrid1() const { return m_grid; }

    void FormCreate() override;
    // Inherited, then the whole form editable when the rights and the
    // head office match.
    void ApplyRights() override;
    bool Editable() const;

private:
    wdg::DataSource* m_dsMaster = nullptr;
    wdg::DBGrid* m_grid = nullptr;
};

} // namespace pv
