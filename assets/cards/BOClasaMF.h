#pragma once
// Fixed-asset classes: a tree per group, each class with its bounds of the
// service life (which the commissioning documents propose) and its default
// accounts. A class added while another is current becomes its child.

#include "framework/data/BONomenclator.h"

namespace pv {

class TFBOClasaMF : public TFBONomenclator {
    Q_OBJECT
public:
    using TFBONomenclator::TFBONomenclator;

    // Follows the current class of the list: a new class is its child (a
    // top class in an empty list).
    void DataModuleCreate() override;
    Q_INVOKABLE void BOManager_M_OnPutMasterId();
    // The group, the code and the two durations, in that order; the maximum
    // may not be below the minimum.
    Q_INVOKABLE void BOManager_M_OnCheckMaster();
    // The tree follows a new parent.
    Q_INVOKABLE void MasterIdParinteChange(pv::ds::Field* Sender);

private:
    QVariant m_parent = 0;
};

} // namespace pv
