#pragma once
// "Transfer produs": "Transfera" moves every transaction of the source
// product onto the destination and deletes the source.

#include "masterdata/common/FMergeDialog.h"

namespace pv {

class TFFMergeProdus : public TFFMergeDialog {
    Q_OBJECT

public:
    TFFMergeProdus(ds::DataSet* Source, ds::DataSet* Destination, QWidget* parent = nullptr);
};

} // namespace pv
