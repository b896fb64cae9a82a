#pragma once
// Posting templates per primary document type and transaction type: the
// types (their name, code and active flag saved to the dictionary, their
// posting settings to _C_TipDocPrimar; financial document types are also
// added and deleted here, with their row of _TipDocumentFinanciar), the transaction types of the
// current one, the template of the current transaction and its lines. The
// templates live in the tables of "Macheta contare" (TFBOMachetaContareEx):
// a transaction's template is the one the posting uses for its documents.

#include <QStringList>

#include "framework/data/BOMasterDetail.h"
#include "ledger/models/TemplateLines.h"

namespace pv {

class TFBODocumentPrimarContare : public TFBOMasterDetail {
    Q_OBJECT

public:
    using TFBOMasterDetail::TFBOMasterDetail;

    // The template of the current transaction (none, one row) and the
    // lines of that template.
    ds::DataSet* Macheta() const;
    ds::DataSet* ElemMacheta() const;

    void GoToDetail() override;
    // A new type is a financial document type (kind "DF"); it needs a name.
    void CheckMaster() override;
    // Only financial document types are deleted here, and only while no
    // primary document names them.
    void DeleteMaster() override;
    // A transaction needs a name, a code and a current template line with
    // its number.
    void CheckDetail() override;
    // Deleting a transaction drops the template and lines started for it
    // and not saved yet; the saved ones follow the save's rule (its template
    // goes with it when nothing else uses it).
    void DeleteDetail() override;

    // Starts the current transaction's template (refused without a
    // transaction); a no-op when it has one.
    Q_INVOKABLE void AddTemplate();
    // Starts a new line of the current template (and the template first
    // when the transaction has none).
    Q_INVOKABLE void AddLine();
    // Deletes the current line of the current template (saved with the
    // screen); a no-op without one.
    Q_INVOKABLE void DeleteLine();
    // Copies the current line; pastes a copied line as a new line (empty
    // values left empty); "Inregistrare similara" does both at once.
    Q_INVOKABLE void CopyLine();
    Q_INVOKABLE void PasteLine();
    Q_INVOKABLE void InregistrareSimilara();
    // The source view's columns and the attribute tokens.
    Q_INVOKABLE QStringList GetFieldList();

    // The objects a template of the current type's kind code may name:
    // source views, cost-centre views and validation procedures. Re-read
    // when the current type's kind code changes (objectListsChanged).
    const QStringList& SourceObjects() const { return m_objects.sources; }
    const QStringList& CostCentreObjects() const { return m_objects.costCentres; }
    const QStringList& ValidationObjects() const { return m_objects.validations; }
    QString ObjectListsKind() const { return m_objects.kind; }
    void ReadObjectLists(bool force = false);
    // Opens the SQL runner on the object chosen in the template's field
    // `field` ("ObiectMacheta", "ObiectCentruCost", "ProceduraValidare");
    // nothing when none is chosen.
    Q_INVOKABLE void OpenObjectSql(const QString& field);

    Q_INVOKABLE void BOManager_M_OnPutMasterId();
    Q_INVOKABLE void BOManager_MD_OnPutDetailId();
    Q_INVOKABLE void BOManager_MD_OnAddDetail();
    Q_INVOKABLE bool BOManager_MD_OnCanChangeDetail();
    Q_INVOKABLE void DetailAfterScroll(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void MachetaBeforeInsert(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void MachetaAfterInsert(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void ElemMachetaAfterInsert(pv::ds::DataSet* DataSet);

    // The 16 values of a copied line, in their order (the line record of
    // "Macheta contare" without the accounting date and document type).
    static QStringList LineRecordFields();

signals:
    void objectListsChanged();

private:
    void FilterLines();
    TemplateObjectLists m_objects;
};

} // namespace pv
