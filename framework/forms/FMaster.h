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

class TFFMaster : public TFFBusinessForm {
    Q_OBJECT
    // Opens the list when the form is created (the resource sets it).
    Q_PROPERTY(bool OpenMasterOnCreate MEMBER OpenMasterOnCreate)

public:
    explicit TFFMaster(QObject* owner = nullptr);

    wdg::DataSource* dsMaster() const { return m_dsMaster; }
    wdg::DBGrid* DBGrid1() const { return m_grid; }

    bool OpenMasterOnCreate = false;

    // Binds the grid to the object's Master, applies the rights, and opens
    // the list when OpenMasterOnCreate says so.
    void FormCreate() override;
    ds::DataSet* ShownList() const override;
    // Inherited, then the whole form editable when the rights and the
    // head office match.
    void ApplyRights() override;

private:
    wdg::DataSource* m_dsMaster = nullptr;
    wdg::DBGrid* m_grid = nullptr;
};

} // namespace pv
