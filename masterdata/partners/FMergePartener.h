#pragma once
// "Transfer partener": "Transfera" moves every document, note, work point
// and account of the source partner onto the destination and deletes the
// source.

#include "masterdata/common/FMergeDialog.h"

namespace pv {

class TFFMergePartener : public TFFMergeDialog {
    Q_OBJECT

public:
    TFFMergePartener(ds::DataSet* Source, ds::DataSet* Destination, QWidget* parent = nullptr);
};

} // namespace pv
