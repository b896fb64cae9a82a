#pragma once
// The three small components through which business objects, their forms
// and their documents are configured in the resources rather than in code:
//
// - TBOManager, on every business object (its `BOManager`): the events
//   through which the object plugs its rules into the life cycle of a
//   master-detail object, the head-office flag of the object, and the
//   batch that applies and reconciles the object's managed client datasets.
// - TBOControl, on every business form: the business-object class it works
//   on and a few flags of the master-detail forms.
// - TBODocument, on the document business objects: the transaction type
//   and category, the description and the number counter of the kind.
//
// Managed client datasets. The datasets a business object saves, cancels and
// tests for pending changes are its direct children that are client
// datasets, are either a TQivClientDataSet or name a provider
// (ProviderName), are open, and whose Tag is not -1. Tag -1 keeps an
// auxiliary dataset (a lookup, an option row, the attachment list) out of
// the save.

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

#include "framework/data/QivClientDataSet.h"

namespace pv::db {
class Connection;
}

namespace pv {

// The provider a plain client dataset is attached to by name (a dynamic
// property "ProviderName" set by its resource); empty for none.
QString ProviderNameOf(const ds::DataSet* dataSet);
void SetProviderName(ds::DataSet* dataSet, const QString& name);

// A TQivClientDataSet, or a client dataset that names a provider.
bool HasOwnOrNamedProvider(const ds::DataSet* dataSet);
// The managed test above (without the change count).
bool IsManagedDataSet(const QObject* component);

class TBOManager : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool IsHeadOffice READ IsHeadOffice WRITE SetIsHeadOffice)

public:
    // A method without parameters, and one that answers a Boolean.
    using TEvent = std::function<void()>;
    using TBooleanFunction = std::function<bool()>;

    // The owner is the business object (the data module) whose components
    // the manager walks.
    explicit TBOManager(QObject* owner = nullptr);

    bool IsHeadOffice() const { return m_isHeadOffice; }
    void SetIsHeadOffice(bool b) { m_isHeadOffice = b; }

    // --- events, each fired only by the one business-object operation named
    // beside it, and only when assigned.
    TEvent __OnInitializeDictionary; // InitializeDictionary
    TEvent __BeforeCancelUpdates;    // BeforeCancelUpdates
    TEvent __AfterCancelUpdates;     // AfterCancelUpdates
    TEvent __BeforeUpdates;          // BeforeUpdates: first step of a save, outside the transaction
    TEvent __BeforeUpdatesTran;      // BeforeUpdatesTran: in the transaction, before the apply
    TEvent __AfterUpdatesTran;       // AfterUpdatesTran: in the transaction, after the apply
    TEvent __AfterUpdates;           // AfterUpdates: after the commit and the reconcile
    TEvent __OnRefreshData;          // RefreshData
    TEvent __OnFilterData;           // FilterData
    TEvent _M_OnCheckMaster;         // CheckMaster (master BeforePost)
    TEvent _M_OnPutMasterId;         // PutMasterId (master AfterInsert)
    TEvent _MD_OnCheckDetail;        // CheckDetail (detail BeforePost)
    TEvent _MD_OnEmptyDetail;        // EmptyDetail
    TEvent _MD_OnPutDetailId;        // a detail's AfterInsert
    TEvent _MD_OnGoToDetail;         // GoToDetail
    TEvent _MD_OnGoToMaster;         // GoToMaster
    TEvent _MD_OnSyncMasterDetail;   // SyncMasterDetail
    TEvent _MD_OnAddMaster;          // AddMaster
    TEvent _MD_OnAddDetail;          // AddDetail
    TEvent _MD_OnDeleteDetail;       // DeleteDetail
    TEvent _MD_OnModifyDetail;       // ModifyDetail
    TEvent _MD_OnCalculValori;       // CalculValori
    TBooleanFunction _MD_OnCanDeleteDetail;
    TBooleanFunction _MD_OnCanInsertDetail;
    TBooleanFunction _MD_OnCanModifyDetail;
    TBooleanFunction _MD_OnCanViewDetail;

    // The events by name, for the resources; nullptr for an unknown name.
    TEvent* FindEvent(const QString& name);
    TBooleanFunction* FindBooleanEvent(const QString& name);
    static QStringList EventNames();
    static QStringList BooleanEventNames();

    // Fires an event when it is assigned; answers whether it was.
    static bool Fire(const TEvent& event);

    // --- operations on the managed datasets of the owner, in its component
    // order.
    // Posts the pending insert or edit of every managed dataset.
    void PostPendingEdits();
    // True when a managed dataset has a change count above 0 or is not in
    // browse state (an unposted insert or edit counts).
    bool HasChanges() const;
    // DataSets := the managed datasets with a change count above 0.
    void CollectChangedDataSets();
    // Applies every changed managed dataset, in component order, on the
    // connection that holds the caller's transaction. Every dataset of a
    // business object reads and writes through it; one whose provider is on
    // another connection fails the apply before anything is written.
    void ApplyAll(pv::db::Connection* connection);
    // Applies the given datasets alone, in the given order: those that are
    // open, have changes after posting their pending edit, and own or name a
    // provider; Tag is not looked at. The same connection rule as ApplyAll.
    void ApplyDataSets(pv::db::Connection* connection, const TDeltaCDS& dataSets);
    // Reconciles the last batch with its results (merges the change logs,
    // last dataset first).
    void Reconcile();
    // The SQL text of the query behind a provider.
    static void GetProviderSQL(ds::Provider* provider, QString& SQL);

    // The batch state, from one apply to the next.
    TDeltaCDS DataSets;
    TDeltaPackets Deltas;
    TAppServers AppServers;

private:
    QList<ds::DataSet*> managedDataSets() const;
    void applyCollected(pv::db::Connection* connection);

    bool m_isHeadOffice = false;
};

class TBOControl : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString BOClass READ BOClass WRITE SetBOClass)
    Q_PROPERTY(bool IsHeadOffice READ IsHeadOffice WRITE SetIsHeadOffice)
    Q_PROPERTY(bool _MD_DetailEditable READ _MD_DetailEditable WRITE Set_MD_DetailEditable)
    Q_PROPERTY(bool _MD_MasterAfterSave READ _MD_MasterAfterSave WRITE Set_MD_MasterAfterSave)
    Q_PROPERTY(bool _MD_MasterAfterCancel READ _MD_MasterAfterCancel WRITE Set_MD_MasterAfterCancel)

public:
    explicit TBOControl(QObject* owner = nullptr) : QObject(owner) {}

    // The registered business-object class the form creates or reuses.
    QString BOClass() const { return m_boClass; }
    void SetBOClass(const QString& s) { m_boClass = s; }
    bool IsHeadOffice() const { return m_isHeadOffice; }
    void SetIsHeadOffice(bool b) { m_isHeadOffice = b; }
    bool _MD_DetailEditable() const { return m_detailEditable; }
    void Set_MD_DetailEditable(bool b) { m_detailEditable = b; }
    bool _MD_MasterAfterSave() const { return m_masterAfterSave; }
    void Set_MD_MasterAfterSave(bool b) { m_masterAfterSave = b; }
    bool _MD_MasterAfterCancel() const { return m_masterAfterCancel; }
    void Set_MD_MasterAfterCancel(bool b) { m_masterAfterCancel = b; }

private:
    QString m_boClass;
    bool m_isHeadOffice = false;
    bool m_detailEditable = false;
    bool m_masterAfterSave = false;
    bool m_masterAfterCancel = true;
};

class TBODocument : public QObject {
    Q_OBJECT
    Q_PROPERTY(int IdTipTran READ IdTipTran WRITE SetIdTipTran)
    Q_PROPERTY(int IdCategTran READ IdCategTran WRITE SetIdCategTran)
    Q_PROPERTY(QString Descriere READ Descriere WRITE SetDescriere)
    Q_PROPERTY(QString DocumentNumber READ DocumentNumber WRITE SetDocumentNumber)
    Q_PROPERTY(bool IsCurrentDate READ IsCurrentDate WRITE SetIsCurrentDate)
    Q_PROPERTY(bool IsAutoNumber READ IsAutoNumber WRITE SetIsAutoNumber)

public:
    explicit TBODocument(QObject* owner = nullptr) : QObject(owner) {}

    // The transaction type, written into IdTipDocument of new financial
    // documents and passed as the type parameter of their queries.
    int IdTipTran() const { return m_idTipTran; }
    void SetIdTipTran(int v) { m_idTipTran = v; }
    int IdCategTran() const { return m_idCategTran; }
    void SetIdCategTran(int v) { m_idCategTran = v; }
    QString Descriere() const { return m_descriere; }
    void SetDescriere(const QString& s) { m_descriere = s; }
    // The number counter a financial document confirmed without a number
    // takes its next value from.
    QString DocumentNumber() const { return m_documentNumber; }
    void SetDocumentNumber(const QString& s) { m_documentNumber = s; }
    // Stored flags of the kind; nothing reads them.
    bool IsCurrentDate() const { return m_isCurrentDate; }
    void SetIsCurrentDate(bool b) { m_isCurrentDate = b; }
    bool IsAutoNumber() const { return m_isAutoNumber; }
    void SetIsAutoNumber(bool b) { m_isAutoNumber = b; }

private:
    int m_idTipTran = 0;
    int m_idCategTran = 0;
    QString m_descriere;
    QString m_documentNumber;
    bool m_isCurrentDate = false;
    bool m_isAutoNumber = false;
};

} // namespace pv
