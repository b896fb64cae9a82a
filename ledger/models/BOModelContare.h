#pragma once
// Posting models (_C_ModelContare): the elements of a model with their
// formulas, the fields of its document definition and the elements' cost
// centres. Fields are versioned: the first field added or edited in an edit
// takes a new version id, a save that changed fields makes that version the
// model's active one (carrying the old version's fields over), and older
// versions keep their fields for the notes made with them.

#include <QList>

#include "framework/data/BOMasterDetail.h"

namespace pv {

class TFBOModelContare : public TFBOMasterDetail {
    Q_OBJECT

public:
    using TFBOMasterDetail::TFBOMasterDetail;

    ds::DataSet* DocFields() const;
    ds::DataSet* CentreCost() const;

    // The version id of the fields written in the current edit (taken from
    // the counter "DocumentDefVersion" the first time it is needed).
    int GetVersionId();
    int PendingVersionId() const { return m_pendingVersion; }

    // "Salveaza model" of a note: a new model "Automat" (the note's currency,
    // active) with one element per note line (symbols, explanation, VAT
    // option) and, for a line split on its debit or credit account, a "D" or
    // "C" cost-centre row from the first split row of that account. Left
    // unsaved: the model screen's own checks apply when it is saved.
    void AddFromNote(int IdSpatiu, int IdAccountingNote);

    // The "VA{column.view}" tokens the formula columns may take (empty
    // without an accounting document type or a primary document type of
    // it), and the choice of one: the current element takes it in the
    // formula column, replacing what was there.
    Q_INVOKABLE QStringList AttributeChoices();
    Q_INVOKABLE void PutAttribute(const QString& formulaColumn, const QString& token);

    // The account of an element's side ("ContD" or "ContC", or the symbol
    // columns) chosen in the account picker over the statutory chart,
    // starting on the element's symbol and, when a digit opened it, with that
    // key (0: the ellipsis); accounts with up to 10 analytics may be chosen.
    // On OK the element takes the symbol and is posted.
    void ChooseAccount(const QString& ColumnName, int Key);

    void GoToDetail() override;
    void AddMaster() override;

    Q_INVOKABLE void BOManager_M_OnPutMasterId();
    Q_INVOKABLE void BOManager_MD_OnPutDetailId();
    Q_INVOKABLE void BOManager_M_OnCheckMaster();
    Q_INVOKABLE void BOManager__BeforeUpdatesTran();
    Q_INVOKABLE void BOManager__AfterUpdatesTran();
    Q_INVOKABLE void BOManager__AfterUpdates();
    Q_INVOKABLE void BOManager__AfterCancelUpdates();
    Q_INVOKABLE void BOManagerInitializeDictionary();
    Q_INVOKABLE void DocFieldsAfterInsert(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void DocFieldsBeforePost(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void DocFieldsBeforeDelete(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void CentreCostAfterInsert(pv::ds::DataSet* DataSet);

private:
    void ReopenSideData();
    class TFFAlegereCont* m_accountPicker = nullptr;
    int m_pendingVersion = 0;
    bool m_fieldsChanged = false;
    QList<int> m_removedFields;
};

} // namespace pv
