#pragma once
// Three-level business objects: a master, its lines, and under every line
// its own sub-lines (DetailDetail). DetailDetail holds the sub-lines of all
// the lines of the open document; a client-side filter shows those of the
// current line, so moving between lines reads nothing from the database.
//
// Sub-lines are not edited in the document's grid. A line is added or
// changed through a modal line editor (DetailForm) that works on the line
// and its sub-lines through the object's methods; DetailDetail refuses,
// silently, every insert, edit and delete made while InternalChange is off,
// and the object's own methods turn it on around their changes.

#include <QPointer>
#include <memory>

#include "framework/data/BOMasterDetail.h"

namespace pv {

// The line editor as the object sees it. The editor form (built with the
// forms) implements it; the object tells it whether the sub-lines may be
// changed and shows it modally.
class IDetailDetailEditor {
public:
    virtual ~IDetailDetailEditor() = default;
    // Whether the editor offers adding, changing and deleting sub-lines.
    virtual void setEditable(bool editable) = 0;
    // Shows the editor modally; answers its result code.
    virtual int execModal() = 0;
};

class TFBOMasterDetailDetail : public TFBOMasterDetail {
    Q_OBJECT

public:
    explicit TFBOMasterDetailDetail(QObject* owner = nullptr);
    ~TFBOMasterDetailDetail() override;

    TQivQuery* qDetailDetail() const;
    ds::Provider* pDetailDetail() const;
    ds::DataSet* DetailDetail() const;
    TProviderUpdateSQL* uDetailDetail() const;

    // --- state
    // Opens the guards of DetailDetail while the object changes sub-lines.
    bool InternalChange = false;

    // The line editor CreateDetailForm made (nullptr before).
    IDetailDetailEditor* DetailForm() const { return m_detailForm; }
    // Takes the editor: one that is a QObject with a parent belongs to that
    // parent (the object's owner); any other is deleted with the object.
    void SetDetailForm(IDetailDetailEditor* editor);

    // The dictionary's head-office flag.
    bool IsHeadOffice() const;

    // --- virtual operations
    // Whether the line editor may change sub-lines. Every subclass says so;
    // the base raises.
    virtual bool IsDetailDetailEditable();
    // Makes the line editor and stores it with SetDetailForm. Every subclass
    // makes its own; the base raises.
    virtual void CreateDetailForm();
    virtual void InitDetailDetailRow();
    virtual void CheckDetailDetail();
    virtual void BeginDetailDetailTotals();
    virtual void AddDetailDetailRowToTotals();
    virtual void WriteDetailDetailTotals();
    // Shows the sub-lines of the current line: DetailDetail's filter is
    // GetDetailDetailFilter's condition.
    virtual void FilterDetailDetail();
    // The client filter of the current line's sub-lines; subclasses answer
    // a condition on the line's key ("1 = 0" when it has none), written from
    // the key's values with MasterFilterText so that they match as values.
    virtual QString GetDetailDetailFilter();
    virtual void CheckBeforeUpdates();
    virtual void AfterDetailFormClosed();
    virtual bool CanDeleteDetailDetail();
    virtual bool CanModifyDetailDetail();
    virtual bool CanAddDetailDetail();
    virtual void AddDetailDetail();
    virtual void ModifyDetailDetail();
    // Deletes the current sub-line (the object's own change: the guard lets
    // it through).
    virtual void DeleteDetailDetail();
    virtual void CheckDetailDetailRows();
    virtual void CheckDetailDetailRow();
    // Walks the sub-lines (each put in edit state) to sum them into the
    // current line, and comes back to the sub-line it started on. Its caller
    // sets InternalChange: without it the first edit is refused (EAbort).
    virtual void RecalcDetailDetailTotals();
    virtual void AfterDetailEdit();
    virtual void CancelDetail();

    // --- handlers bound by the resource
    Q_INVOKABLE void BOManager_MD_OnAddDetail();
    Q_INVOKABLE void BOManager_MD_OnModifyDetail();
    Q_INVOKABLE void BOManager_MD_OnGoToDetail();
    Q_INVOKABLE void BOManager__BeforeUpdates();
    Q_INVOKABLE void DetailBeforeDelete(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void DetailAfterScroll(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void DetailDetailAfterInsert(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void DetailDetailBeforePost(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void DetailDetailBeforeInsert(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void DetailDetailBeforeEdit(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void DetailDetailBeforeDelete(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void pDetailDetailBeforeUpdateRecord(pv::ds::Provider* Sender, pv::ds::Delta* DeltaDS,
                                                     int UpdateKind, bool& Applied);

protected:
    void DataModuleCreate() override;

private:
    bool headOfficeFlagsEqual() const;
    void runDetailForm();

    IDetailDetailEditor* m_detailForm = nullptr;
    QPointer<QObject> m_detailFormObject;
    std::unique_ptr<IDetailDetailEditor> m_ownedDetailForm;
};

} // namespace pv
