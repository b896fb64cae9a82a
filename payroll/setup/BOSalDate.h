#pragma once
// The performance-pay data months (_S_DateMaster) with the warehouse rows
// (_S_DateDepozite) or, in TFBOSalDateFarmacii, the pharmacy rows
// (_S_DateFarmacii). The derived columns of a row are computed from the
// typed ones whenever the row is posted, so what is shown and stored agree.

#include "framework/data/BOMasterDetail.h"
#include "framework/data/BOMaster.h"

namespace pv {

// What the warehouse and pharmacy objects share: the data month's and the
// row's new keys and the computation of a row before it is posted. It has
// no resource of its own; each object's resource gives its lists.
class TFBOSalDateBase : public TFBOMasterDetail {
    Q_OBJECT

public:
    using TFBOMasterDetail::TFBOMasterDetail;

    // The kind of the months this object keeps (IdTip: 0 warehouses, 1
    // pharmacies); a new month gets it.
    virtual int MonthKind() const = 0;
    // The row's key column, also the name of its counter.
    virtual QString DetailKey() const = 0;
    // The derived columns of the current row.
    virtual void CalcRow() = 0;

    Q_INVOKABLE void BOManager_M_OnPutMasterId();
    Q_INVOKABLE void BOManager_MD_OnPutDetailId();
    Q_INVOKABLE void BOManager_MD_OnCheckDetail();
    // Re-reads the list the rows choose from (staff or pharmacy units).
    Q_INVOKABLE void BOManagerInitializeDictionary();
};

class TFBOSalDateDepozite : public TFBOSalDateBase {
    Q_OBJECT

public:
    using TFBOSalDateBase::TFBOSalDateBase;

    int MonthKind() const override { return 0; }
    QString DetailKey() const override { return QStringLiteral("IdDateDepozit"); }
    void CalcRow() override;
};

class TFBOSalDateFarmacii : public TFBOSalDateBase {
    Q_OBJECT

public:
    using TFBOSalDateBase::TFBOSalDateBase;

    int MonthKind() const override { return 1; }
    QString DetailKey() const override { return QStringLiteral("IdDateFarmacii"); }
    void CalcRow() override;
};

// The definitions of the performance-pay parameters (_S_Parametrii).
class TFBOSalariiParametrii : public TFBOMaster {
    Q_OBJECT

public:
    using TFBOMaster::TFBOMaster;

    Q_INVOKABLE void BOManager_M_OnPutMasterId();
};

} // namespace pv
