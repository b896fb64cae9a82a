#pragma once

#include <functional>
// "Intretinere documente": a register of purchase documents kept beside the
// document road. Each document is split into cost-centre lines and each line
// carries the payments made against it, so the rest to pay is known per cost
// centre. Nothing is confirmed, posted or locked: the rows are written as
// they are.
//
// The payments of every line of the open document are read together and the
// payments grid shows those of the current line (a client filter), so moving
// between lines loses no pending payment. Moving to another document saves
// the pending lines and payments first.
//
// Who sees the documents of type -2026696 is a right (the command
// acIntretinereDocumenteToate, level 1 or more), not a list of user ids.

#include "framework/data/BOMaster.h"

namespace pv {

class TFFAlegereCentruCost;

class TFBODocumenteFB : public TFBOMaster {
    Q_OBJECT

public:
    using TFBOMaster::TFBOMaster;

    static constexpr int CategoryRegister = -2026673;
    static constexpr int TypeRestricted = -2026696;
    static constexpr int RightSeeAllTag = -1012301;

    ds::DataSet* DocumentCC() const;
    ds::DataSet* Plati() const;

    // Adds a cost-centre line to the current document (posted first);
    // nothing without a document.
    void AddLine();
    void DeleteLine();
    // Adds a payment to the current line (posted first); nothing without a
    // line.
    void AddPayment();
    void DeletePayment();
    // The cost-centre picker over the active centres of the level's type
    // (1 to 4), starting on the line's centre of that level; the choice is
    // written to the line. True when one was chosen.
    bool ChooseCostCentre(int level);
    TFFAlegereCentruCost* CostCentrePicker() const { return m_costCentrePicker; }
    // The current line's rest: its value with VAT less its payments.
    void RecalcLineRest();
    // The document's values: the sums of its lines.
    void RecalcDocumentTotals();

    double TotalCuTva() const;
    double TotalValuta() const;
    double TotalRestPlata() const;
    double TotalPlati() const;

    // Whether the user sees the restricted type (read once per opening).
    bool SeesAllTypes();

    Q_INVOKABLE void BOManager__OnInitializeDictionary();
    Q_INVOKABLE void BOManager_M_OnPutMasterId();
    Q_INVOKABLE void BOManager_M_OnCheckMaster();
    Q_INVOKABLE void MasterBeforeOpen(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void MasterAfterScroll(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void MasterIdPartenerChange(pv::ds::Field* Sender);
    Q_INVOKABLE void DocumentCCAfterScroll(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void DocumentCCAfterInsert(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void DocumentCCValoareChange(pv::ds::Field* Sender);
    Q_INVOKABLE void DocumentCCValoareValutaChange(pv::ds::Field* Sender);
    Q_INVOKABLE void DocumentCCTVAChange(pv::ds::Field* Sender);
    Q_INVOKABLE void DocumentCCCursChange(pv::ds::Field* Sender);
    Q_INVOKABLE void PlatiAfterInsert(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void PlatiBeforePost(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void PlatiCalcFields(pv::ds::DataSet* DataSet);

    void BeforeUpdates() override;

protected:
    void DataModuleCreate() override;
    // A line's amounts recomputed from one that changed: the fields the
    // step writes do not start it again, and an error leaves the next
    // change free.
    void RecomputeLine(const std::function<void(ds::DataSet*)>& step);
    // The value with VAT and the value in currency of the line `l` from its
    // value in lei (rounded to four decimals), each where its inputs are set.
    static void FollowLineValue(ds::DataSet* l);

private:
    void OpenLines();
    void FilterPayments();
    void CheckLines();
    bool m_inLineChange = false;
    bool m_walking = false;
    bool m_recalculating = false;
    TFFAlegereCentruCost* m_costCentrePicker = nullptr;
};

} // namespace pv
