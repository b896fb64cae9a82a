#pragma once
// Report templates: a coded list of numbered rows, each with a name, a
// formula text, a description and a level (QIV_REP_MACHETA and
// QIV_REP_MACHETADETAIL). The formulas and levels are kept for the reports
// that read the templates; these screens do not interpret them.
//
// The budgets of a template and year (TFBOMachetaBugetare) check their
// template and rows as the template screen does, and take monthly values
// only on the rows of level 0.

#include "framework/data/BOMasterDetail.h"

namespace pv {

class TFBOMachetaRaport : public TFBOMasterDetail {
    Q_OBJECT

public:
    using TFBOMasterDetail::TFBOMasterDetail;

    Q_INVOKABLE void BOManager_M_OnCheckMaster();
    Q_INVOKABLE void BOManager_MD_OnCheckDetail();
    Q_INVOKABLE void BOManager_MD_OnPutDetailId();
    // Rows are added and deleted on any template of the list.
    Q_INVOKABLE bool BOManager_MD_OnCanInsertDetail();
    Q_INVOKABLE bool BOManager_MD_OnCanDeleteDetail();
    Q_INVOKABLE void BOManager_MD_OnAddDetail();
};

class TFBOMachetaBugetare : public TFBOMachetaRaport {
    Q_OBJECT

public:
    using TFBOMachetaRaport::TFBOMachetaRaport;

    // Whether a line takes values: its level is 0.
    static bool TakesValues(const QVariant& Nivel);

    // The templates a new (template, year) pair may name.
    ds::DataSet* Machete() const;

    // The lines are the template's rows: neither added nor deleted here.
    bool CanInsertDetail() override { return false; }
    bool CanDeleteDetail() override { return false; }

    // A line of another level than 0 is not edited (silently).
    Q_INVOKABLE void DetailBeforeEdit(pv::ds::DataSet* DataSet);
    // A new pair, or a new template or year typed on it, reads the
    // template's rows for that year.
    Q_INVOKABLE void MasterKeyChange(pv::ds::Field* Sender);
    Q_INVOKABLE void BOManagerInitializeDictionary();
};

} // namespace pv
