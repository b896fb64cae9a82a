/*
 * Keeps the sub-lines of a document in step with its lines and puts every change to them under
 * guard. Scrolling to another line filters DetailDetail anew, deleting a line first deletes its
 * sub-lines, and adding or changing a line leads to runDetailForm, which shows the modal editor.
 * The before-insert, before-edit and before-delete handlers share the InternalChange flag with the
 * methods that change sub-lines. DataModuleCreate makes the editor, so it has to run before a line
 * can be added or changed.
 */
#include "framework/data/BOMasterDetailDetail.h"

#include <stdexcept>

#include "framework/data/ClassRegistry.h"
#include "framework/data/DataModuleServices.h"
#include "framework/data/DataSetUtils.h"
#include "framework/data/ProviderUpdateSQL.h"
#include "framework/data/QivError.h"
#include "framework/data/Resource.h"
#include "platform/dataset/Provider.h"

namespace pv {

namespace {

// Sets a flag for a scope and puts its previous value back, also on an error.
struct InternalChangeScope {
    bool& flag;
    bool previous;
    // The previous value is kept so that scopes can nest: an inner scope opened while the flag is
    // already true puts back true, and the guards stay open until the outer one ends.
    explicit InternalChangeScope(bool& f) : flag(f), previous(f) { flag = true; }
    ~InternalChangeScope() { flag = previous; }
};

} // namespace

TFBOMasterDetailDetail::TFBOMasterDetailDetail(QObject* owner) : TFBOMasterDetail(owner) {}

// An editor that is no QObject is deleted by m_ownedDetailForm. The QPointer turns null when a
// QObject editor has already been destroyed elsewhere, so it is not deleted twice.
TFBOMasterDetailDetail::~TFBOMasterDetailDetail()
{
    // An editor without a parent has no other owner.
    if (m_detailFormObject && !m_detailFormObject->parent())
        delete m_detailFormObject.data();
}

TQivQuery* TFBOMasterDetailDetail::qDetailDetail() const
{
    return Component<TQivQuery>(QStringLiteral("qDetailDetail"));
}
ds::Provider* TFBOMasterDetailDetail::pDetailDetail() const
{
    return Component<ds::Provider>(QStringLiteral("pDetailDetail"));
}
ds::DataSet* TFBOMasterDetailDetail::DetailDetail() const
{
    return Component<ds::DataSet>(QStringLiteral("DetailDetail"));
}
TProviderUpdateSQL* TFBOMasterDetailDetail::uDetailDetail() const
{
    return Component<TProviderUpdateSQL>(QStringLiteral("uDetailDetail"));
}

void TFBOMasterDetailDetail::SetDetailForm(IDetailDetailEditor* editor)
{
    // Without this return, storing the current editor again would delete it below and then keep a
    // pointer to the deleted object.
    if (editor == m_detailForm)
        return;
    if (m_detailFormObject && !m_detailFormObject->parent())
        delete m_detailFormObject.data();
    m_ownedDetailForm.reset();
    m_detailForm = editor;
    // The interface does not derive from QObject, so this cast looks at the real object behind it;
    // it gives null for a plain editor and for a null one.
    m_detailFormObject = dynamic_cast<QObject*>(editor);
    // Only an editor that is no QObject goes into the unique_ptr, so the delete calls on
    // m_detailFormObject and the unique_ptr never own the same editor.
    if (editor && !m_detailFormObject)
        m_ownedDetailForm.reset(editor);
}

bool TFBOMasterDetailDetail::IsHeadOffice() const { return DictionaryIsHeadOffice(); }

bool TFBOMasterDetailDetail::headOfficeFlagsEqual() const
{
    // Two false flags match as well as two true ones. When they differ, adding, modifying and
    // deleting sub-lines are all refused.
    return DictionaryIsHeadOffice() == BOManager()->IsHeadOffice();
}

void TFBOMasterDetailDetail::DataModuleCreate()
{
    TFBOMasterDetail::DataModuleCreate();
    // The sub-lines take the parameters of their query, fed from the master.
    if (DetailDetail()->params().isEmpty() && !qDetailDetail()->SQL().join(QString()).trimmed().isEmpty())
        DetailDetail()->fetchParams();
    // The base version throws, so creation fails here for a class that does not override
    // CreateDetailForm.
    CreateDetailForm();
    InternalChange = false;
}

// ------------------------------------------------------------------ virtual operations

bool TFBOMasterDetailDetail::IsDetailDetailEditable()
{
    throw std::logic_error(QStringLiteral("%1 does not say whether its sub-lines may be changed")
                               .arg(ClassOrKindName(this))
                               .toStdString());
}

void TFBOMasterDetailDetail::CreateDetailForm()
{
    throw std::logic_error(
        QStringLiteral("%1 makes no line editor").arg(ClassOrKindName(this)).toStdString());
}

// InitDetailDetailRow runs after a sub-line is inserted and CheckDetailDetail before one is
// posted. RecalcDetailDetailTotals calls the three totals hooks: Begin once before the walk, Add
// on each sub-line, Write once after it.
void TFBOMasterDetailDetail::InitDetailDetailRow() {}
void TFBOMasterDetailDetail::CheckDetailDetail() {}
void TFBOMasterDetailDetail::BeginDetailDetailTotals() {}
void TFBOMasterDetailDetail::AddDetailDetailRowToTotals() {}
void TFBOMasterDetailDetail::WriteDetailDetailTotals() {}

void TFBOMasterDetailDetail::FilterDetailDetail()
{
    ds::DataSet* dd = DetailDetail();
    dd->setFilter(GetDetailDetailFilter());
    dd->setFiltered(true);
}

QString TFBOMasterDetailDetail::GetDetailDetailFilter() { return QString(); }
void TFBOMasterDetailDetail::CheckBeforeUpdates() {}
void TFBOMasterDetailDetail::AfterDetailFormClosed() {}

bool TFBOMasterDetailDetail::CanDeleteDetailDetail()
{
    ds::DataSet* dd = DetailDetail();
    return dd->isActive() && !dd->isEmpty() && headOfficeFlagsEqual() && RightsLevel() >= 1;
}

bool TFBOMasterDetailDetail::CanModifyDetailDetail()
{
    return !DetailDetail()->isEmpty() && Detail()->isActive() && headOfficeFlagsEqual() && RightsLevel() >= 1;
}

bool TFBOMasterDetailDetail::CanAddDetailDetail()
{
    // An empty list is accepted here, unlike in the delete and modify tests, because the first
    // sub-line of a line is added to an empty list.
    return DetailDetail()->isActive() && headOfficeFlagsEqual() && RightsLevel() >= 1;
}

void TFBOMasterDetailDetail::AddDetailDetail() {}
void TFBOMasterDetailDetail::ModifyDetailDetail() {}

void TFBOMasterDetailDetail::DeleteDetailDetail()
{
    // The scope closes the guard again even when deleteRecord throws.
    InternalChangeScope open(InternalChange);
    DetailDetail()->deleteRecord();
}

void TFBOMasterDetailDetail::CheckDetailDetailRows()
{
    ds::DataSet* dd = DetailDetail();
    // The walk moves the cursor and does not restore it: it ends past the last sub-line, or stays
    // on the failing one when CheckDetailDetailRow throws.
    for (dd->first(); !dd->eof(); dd->next())
        CheckDetailDetailRow();
}

void TFBOMasterDetailDetail::CheckDetailDetailRow() {}

void TFBOMasterDetailDetail::RecalcDetailDetailTotals()
{
    ds::DataSet* dd = DetailDetail();
    const int remembered = dd->recNo();
    BeginDetailDetailTotals();
    dd->first();
    while (!dd->eof()) {
        // A sub-line already being inserted or edited keeps its state; only one in Browse state is
        // put into edit.
        if (dd->state() == ds::DataSetState::Browse)
            dd->edit();
        AddDetailDetailRowToTotals();
        dd->next();
    }
    ds::DataSet* d = Detail();
    // The current line must accept values before WriteDetailDetailTotals stores the sums in it; a
    // line just appended is already in a writable state.
    if (d->state() == ds::DataSetState::Browse)
        d->edit();
    WriteDetailDetailTotals();
    const int count = dd->recordCount();
    if (count > 0) {
        // With 5 sub-lines, a remembered position 3 is restored, while 7 goes to the last one. A
        // position of 0 or less is not restored, and with no sub-lines the cursor is left alone.
        if (remembered > 0 && remembered <= count)
            dd->setRecNo(remembered);
        else if (remembered > count)
            dd->last();
    }
}

void TFBOMasterDetailDetail::AfterDetailEdit() {}
void TFBOMasterDetailDetail::CancelDetail() { Detail()->cancel(); }

// ------------------------------------------------------------------ handlers

void TFBOMasterDetailDetail::runDetailForm()
{
    if (!m_detailForm)
        RaiseError(QStringLiteral("Nu exista fereastra de editare a liniei!"));
    // The answer is asked for at each showing, since one editor serves all the lines. The result
    // code of execModal is not used: AfterDetailFormClosed runs whatever it is.
    m_detailForm->setEditable(IsDetailDetailEditable());
    m_detailForm->execModal();
    AfterDetailFormClosed();
}

void TFBOMasterDetailDetail::BOManager_MD_OnAddDetail()
{
    // The new line is appended first, because the editor works on the current line; modifying
    // differs only in leaving out this step.
    Detail()->append();
    runDetailForm();
}

void TFBOMasterDetailDetail::BOManager_MD_OnModifyDetail() { runDetailForm(); }

void TFBOMasterDetailDetail::BOManager_MD_OnGoToDetail()
{
    TFBOMasterDetail::BOManager_MD_OnGoToDetail();
    // Not forced: the sub-lines are read again only for another document.
    SyncDetailWithMaster(RecordRef(Master()), *DetailDetail(), false, false);
}

void TFBOMasterDetailDetail::BOManager__BeforeUpdates()
{
    TFBOMasterDetail::BOManager__BeforeUpdates();
    // Pending edits are settled from the master down to the sub-lines before CheckBeforeUpdates
    // looks at the data. Closed datasets are skipped.
    for (ds::DataSet* d : {Master(), Detail(), DetailDetail()})
        if (d->isActive())
            d->checkBrowseMode();
    CheckBeforeUpdates();
}

void TFBOMasterDetailDetail::DetailBeforeDelete(ds::DataSet*)
{
    ds::DataSet* dd = DetailDetail();
    if (!dd->isActive())
        return;
    InternalChangeScope open(InternalChange);
    // The filter shows the sub-lines of the line being deleted.
    while (!dd->isEmpty()) {
        // The cursor is put on a row again before each deletion, and the loop ends when the filter
        // shows no more. DetailDetail holds the sub-lines of the whole document, so with a wider
        // filter this loop would delete those of other lines too.
        dd->first();
        dd->deleteRecord();
    }
}

void TFBOMasterDetailDetail::DetailAfterScroll(ds::DataSet*) { FilterDetailDetail(); }
void TFBOMasterDetailDetail::DetailDetailAfterInsert(ds::DataSet*) { InitDetailDetailRow(); }
void TFBOMasterDetailDetail::DetailDetailBeforePost(ds::DataSet*) { CheckDetailDetail(); }

void TFBOMasterDetailDetail::DetailDetailBeforeInsert(ds::DataSet*)
{
    // Abort leaves by an exception, which stops the insert before a row is made; the edit and
    // delete guards work the same way.
    if (!InternalChange)
        Abort();
}

void TFBOMasterDetailDetail::DetailDetailBeforeEdit(ds::DataSet*)
{
    if (!InternalChange)
        Abort();
}

void TFBOMasterDetailDetail::DetailDetailBeforeDelete(ds::DataSet*)
{
    // DeleteDetailDetail and DetailBeforeDelete both open the flag around their deletions, so
    // those pass.
    if (!InternalChange)
        Abort();
}

void TFBOMasterDetailDetail::pDetailDetailBeforeUpdateRecord(ds::Provider* Sender, ds::Delta* DeltaDS,
                                                             int UpdateKind, bool& Applied)
{
    // Applied is passed on by reference, so what the shared routine decides about the record
    // reaches the provider.
    ProviderBeforeUpdateRecord(Sender, DeltaDS, UpdateKind, Applied);
}

} // namespace pv

#include "moc_BOMasterDetailDetail.cpp"
