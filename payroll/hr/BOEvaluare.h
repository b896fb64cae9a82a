#pragma once
// Evaluations of job candidates and employees by competence: each
// evaluation scores competences grouped by domain, and its own score is the
// average of its lines. An evaluation names a candidate by the negative of
// the candidate's id, a person by the person's id: the two never collide.

#include "framework/data/BOMasterDetail.h"

namespace pv {

class TFBOEvaluare : public TFBOMasterDetail {
    Q_OBJECT

public:
    using TFBOMasterDetail::TFBOMasterDetail;

    // The average of the lines' scores, null without scored lines.
    static QVariant AverageScore(ds::DataSet* Lines);

    bool CanInsertDetail() override { return true; }
    bool CanDeleteDetail() override { return true; }

    Q_INVOKABLE void BOManager_M_OnPutMasterId();
    Q_INVOKABLE void BOManager_MD_OnPutDetailId();
    Q_INVOKABLE void BOManager__BeforeUpdates();
    Q_INVOKABLE void BOManagerInitializeDictionary();
    Q_INVOKABLE void IdPersoanaChange(pv::ds::Field* Sender);
    Q_INVOKABLE void DetailAfterScroll(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void IdDomeniuChange(pv::ds::Field* Sender);

private:
    void reloadCompetences(const QVariant& IdDomeniu);
};

} // namespace pv
