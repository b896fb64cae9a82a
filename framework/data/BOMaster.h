#pragma once
// The base of the single-list business objects (dictionaries edited in a
// list form): one query, its provider, the client dataset the form edits
// and the update statements of the list.
//
// The list filter: the component "Filter" of the resource (a
// TFilterClientDataset bound to Master; subclasses name it to offer their
// fields). Its filter action shows the filter's dialog before reopening the
// list, its re-read reopens with the conditions in force. The object also
// works without one (the list is then read whole).

#include "framework/data/BO.h"

namespace pv::ds {
class Provider;
}

namespace pv {

class TProviderUpdateSQL;
class TFilterClientDataset;

// Services the master bases share.
namespace masterlist {
// The refusal to re-read or filter with pending changes.
QString RefreshRefusal();
// The list filter of the object, nullptr when it has none.
TFilterClientDataset* FilterOf(const QObject* bo);
void SetFilterProperty(const QObject* bo, const char* name, bool value);
QString FilterDescription(const QObject* bo);
// Opens the list without reading any row: through the filter when there is
// one, else with a SELECT of the base text that matches nothing.
void OpenEmpty(const QObject* bo, ds::DataSet* master, TQivQuery* query);
// Ends what OpenEmpty did to the filter (the list read nothing for a new
// document): the user's next reading of the list reads its rows.
void EndEmptyOpening(const QObject* bo);
// Makes the one-record SELECT of a format text with two %d (location, id)
// the list's text, and opens the list on it with the filter off.
void OpenOne(const QObject* bo, ds::DataSet* master, TQivQuery* query, const QString& format, int IdSpatiu,
             int IdDocument);
// The list's own text: what the query said before OpenOne first replaced it
// (a one-record text built from the list's must start from this, or a
// second OpenOne builds on the first's record).
QStringList ListSQL(const TQivQuery* query);
} // namespace masterlist

class TFBOMaster : public TFBO {
    Q_OBJECT

public:
    explicit TFBOMaster(QObject* owner = nullptr);

    TQivQuery* qMaster() const;
    ds::Provider* pMaster() const;
    ds::DataSet* Master() const;
    TProviderUpdateSQL* uMaster() const;
    // The list filter, nullptr while the object has none.
    TFilterClientDataset* Filter() const { return masterlist::FilterOf(this); }

    // --- virtual operations
    virtual void CheckMaster();
    virtual void PutMasterId();
    // Fires _MD_OnAddMaster when assigned; opens a closed list empty; then
    // appends a record.
    virtual void AddMaster();
    virtual void DeleteMaster();
    virtual bool ReturnFalse();
    QString GetFilterDescription() override;
    // Opens the one record GetListSQL's text selects.
    void OpenDocument(int IdSpatiu, int IdDocument) override;

    // --- handlers bound by the resource
    Q_INVOKABLE void MasterAfterInsert(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void MasterBeforePost(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void pMasterBeforeUpdateRecord(pv::ds::Provider* Sender, pv::ds::Delta* DeltaDS, int UpdateKind,
                                               bool& Applied);
    Q_INVOKABLE void pMasterUpdateError(pv::ds::Provider* Sender, pv::ds::Delta* DeltaDS, int UpdateKind,
                                        int& Response);
    Q_INVOKABLE QVariant pMasterDataRequest(pv::ds::Provider* Sender, const QVariant& Input);
    Q_INVOKABLE void BOManagerFilterData();
    Q_INVOKABLE void BOManagerRefreshData();
};

} // namespace pv
