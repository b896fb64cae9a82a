#pragma once
// Posting templates per kind code (_C_MachetaContare): the templates, the
// lines of the current one and the cost-centre lines of the current line,
// all three written by a save. Lines travel through the clipboard as a
// "MachetaRow" record; the field-name list offers the source view's columns
// and the formula attributes.

#include <QStringList>

#include "framework/data/BOMasterDetail.h"
#include "ledger/models/TemplateLines.h"

namespace pv {

class TFBOMachetaContareEx : public TFBOMasterDetail {
    Q_OBJECT

public:
    using TFBOMasterDetail::TFBOMasterDetail;

    ds::DataSet* ElementCentruCost() const;

    void GoToDetail() override;
    void AddMaster() override;

    // Copies the current line to the clipboard; pastes a copied line over
    // the current one (empty values keep the line's own).
    Q_INVOKABLE void CopyLine();
    Q_INVOKABLE void PasteLine();
    // The source view's columns, a "-" and the attribute tokens "[Cod]";
    // an error while reading stops the list where it is.
    Q_INVOKABLE QStringList GetFieldList();
    // Checks the template as shown (pending edits included): raises the
    // first fault, or returns when every expression can be evaluated.
    Q_INVOKABLE void ValidateTemplate();

    // The objects a template of the current template's kind code (Tip) may
    // name: source views, cost-centre views, grouping views and validation
    // procedures. Re-read when the current template or its kind code
    // changes (objectListsChanged).
    const QStringList& SourceObjects() const { return m_objects.sources; }
    const QStringList& CostCentreObjects() const { return m_objects.costCentres; }
    const QStringList& GroupingObjects() const { return m_objects.groupings; }
    const QStringList& ValidationObjects() const { return m_objects.validations; }
    QString ObjectListsKind() const { return m_objects.kind; }
    void ReadObjectLists(bool force = false);
    // Opens the SQL runner on the object chosen in the template's field
    // `field` ("ObiectMacheta", "ObiectCentruCost", "ProceduraGrupare",
    // "ProceduraValidare"); nothing when none is chosen.
    Q_INVOKABLE void OpenObjectSql(const QString& field);

    Q_INVOKABLE void MasterAfterScroll(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void MasterTipChange(pv::ds::Field* Sender);
    Q_INVOKABLE void BOManager_M_OnPutMasterId();
    Q_INVOKABLE void BOManager_MD_OnPutDetailId();
    Q_INVOKABLE void BOManagerInitializeDictionary();
    Q_INVOKABLE void DetailAfterScroll(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void ElementCentruCostBeforeInsert(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void ElementCentruCostAfterInsert(pv::ds::DataSet* DataSet);

    // The clipboard format of a copied line and the order of its values.
    static QString ClipboardFormat();
    static QStringList LineRecordFields();

signals:
    void objectListsChanged();

private:
    void ReopenSideData();
    TemplateObjectLists m_objects;
};

} // namespace pv
