#pragma once
// A grid under the lines of a master-detail form over one more dataset of
// its business object (the fields of a posting model, the cost-centre lines
// of a posting template).

#include <QString>

namespace pv::ds {
class DataSet;
}
namespace pv::wdg {
class DBGrid;
}

namespace pv {

class TFFMasterDetail;

// Adds (once) the grid `name` over `dataSet` below the form's lines grid;
// returns it.
wdg::DBGrid* AddSideGrid(TFFMasterDetail* form, const QString& name, ds::DataSet* dataSet);

} // namespace pv
