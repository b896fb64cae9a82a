#pragma once
// The base of every business object: a data module holding client datasets
// over queries that it saves in one transaction.
//
// It gives the save, cancel, re-read and filter protocol, the pending-change
// test, the hooks (virtual operations that fire the events of its
// BOManager), the wiring of providers to update statements, field formats
// and label translation, the object's rights level, the location chosen
// inside a document and the attachment list. Its components come from its
// resource (BO.xml) and from those of the derived classes.
//
// Objects are made in two phases, so that the resources of the most derived
// class apply: the constructor, then Construct(), which loads the resources
// and runs DataModuleCreate(). The class registry does both
// (CreateByClassName); code that makes an object itself uses CreateBO<T>.
//
// The object reaches the program's connection, transactions and clock
// through the data-module service (DataModuleServices.h), and the settings
// and rights through the dictionary service.
//
// Filter components: an owned component with an invokable
// SetOnTranslate(QObject*) is handed the object at creation and translates
// its texts through the object's invokable TranslateText.

#include <QDate>
#include <QDateTime>
#include <QPointer>
#include <QList>
#include <QObject>
#include <QString>
#include <utility>
#include <vector>

#include "framework/data/FormControl.h"
#include "framework/data/QivClientDataSet.h"

namespace pv::db {
class StoredProc;
}

namespace pv {

class TQivQuery;

// A column the comma-separated import accepts.
struct TImportField {
    QString Name;    // column name, also the dataset field name
    QString SQLType; // server type text: int, money, datetime, varchar(50) ...
    QString Level;   // "header", "detail" or "detailofdetail"
};
using TImportFields = QList<TImportField>;

class TFBO : public QObject {
    Q_OBJECT
    Q_PROPERTY(int RightsLevel READ RightsLevel)

public:
    explicit TFBO(QObject* owner = nullptr);
    ~TFBO() override;

    // Loads the resources of the class chain and runs DataModuleCreate.
    void Construct();

    // --- components of the base resource
    TBOManager* BOManager() const;
    db::StoredProc* spAfterUpdatesTran() const;
    db::StoredProc* spAfterUpdatesTranFirst() const;
    TQivQuery* Locatii() const;
    ds::DataSet* L() const;
    ds::DataSet* Opt() const;
    TQivClientDataSet* Atasamente() const;
    // A component of the object by name; nullptr when absent or of another
    // class.
    template <class T>
    T* Component(const QString& name) const
    {
        return qobject_cast<T*>(FindComponent(name));
    }
    // The first child named `name` (any case). Found children are
    // remembered by name: the business paths ask for their datasets once or
    // more per line, and a walk over every child each time was a large part
    // of appending thousands of lines. A remembered child is used only while
    // it is still a child under that name, so a removed or renamed child is
    // looked for again.
    QObject* FindComponent(const QString& name) const;

    // --- state
    bool Cancelling = false;
    bool Saving = false;
    bool CancelWithoutQuestion = false;
    bool ListMode = false;
    int RightsLevel() const { return m_rightsLevel; }
    void SetRightsLevel(int level) { m_rightsLevel = level; }
    int GetIdLocatie() const { return m_idLocatie; }
    void SetIdLocatie(int id) { m_idLocatie = id; }

    // --- virtual operations
    virtual void BeforeCancelUpdates();
    virtual void BeforeUpdates();
    virtual void BeforeUpdatesTran();
    virtual void AfterUpdates();
    virtual void AfterUpdatesTran();
    // Called when a save failed and its transaction was rolled back: what
    // the save wrote into the datasets from the database (a number, a
    // counter's value) did not happen and is taken back here. Must not
    // throw.
    virtual void UpdatesRolledBack() noexcept;
    // Refuses a change of location while there are pending changes.
    virtual void CheckCanChangeLocation();
    virtual void PrepareForReuse();
    // Asks (unless CancelWithoutQuestion), then drops the change logs of
    // the managed datasets; "No" is a silent abort.
    virtual void CancelChanges();
    // CancelChanges without the question, whatever CancelWithoutQuestion
    // holds before and after.
    void CancelChangesWithoutQuestion();
    virtual void AfterCancelUpdates();
    virtual void RefreshData();
    virtual void FilterData();
    virtual bool HasChanges();
    virtual void Print();
    virtual void InitializeDictionary();
    virtual QString GetFilterDescription();
    // The SELECT of one record as a format text with two %d (IdSpatiu, id).
    virtual QString GetListSQL();
    virtual void OpenDocument(int IdSpatiu, int IdDocument);
    virtual void ShowDocumentMap();
    virtual TImportFields GetImportFields();
    virtual void ImportRecords(ds::DataSet* Documents, ds::DataSet* Lines, ds::DataSet* CostCentreRows);

    // --- operations
    // Applies every changed managed dataset in one transaction level of the
    // program's connection, with the object's events around it (none in
    // list mode). Inside a caller's transaction the level is a savepoint:
    // a failure undoes this save's work only and leaves the caller's
    // transaction open.
    void Save();
    // Applies the given datasets alone in their own transaction level; no
    // event, no flag.
    void SaveDataSets(const TDeltaCDS& DataSets);
    void PostPendingEdits();
    void GetProviderSQL(ds::Provider* Provider, QString& SQL);
    // The server's date (without time) and date-time, read every call.
    QDate GetServerDate();
    QDateTime GetServerDateTime();

    // --- handlers bound by the resources
    Q_INVOKABLE void BOManager__BeforeUpdates();
    Q_INVOKABLE void LIdLocatieChange(pv::ds::Field* Sender);
    Q_INVOKABLE void LIdLocatieValidate(pv::ds::Field* Sender);
    // Writes the attachment list's changes at once, outside any save.
    Q_INVOKABLE void AtasamenteAfterDelete(pv::ds::DataSet* DataSet);
    // The statements of the first update component of the object whose
    // provider is the sender; "Eroare nu exista provider!" when none.
    Q_INVOKABLE void ProviderBeforeUpdateRecord(pv::ds::Provider* Sender, pv::ds::Delta* DeltaDS, int UpdateKind,
                                                bool& Applied);
    // Raises the update error again.
    Q_INVOKABLE void ProviderUpdateError(pv::ds::Provider* Sender, pv::ds::Delta* DeltaDS, int UpdateKind,
                                         int& Response);
    // The object's texts (list-filter labels among them) in the user's
    // language; a kind may name some of its own.
    Q_INVOKABLE virtual QString TranslateText(const QString& Text);

protected:
    // The creation sequence; a descendant's own creation calls it first.
    virtual void DataModuleCreate();
    void HookProviders();
    void SetupFieldFormats();
    void SetNumericFormats(int Decimals);
    void TranslateFieldLabels();
    void InitRightsLevel();
    void SetCommandTimeouts();

    // The persistent fields of the object's datasets, in component order.
    QList<ds::Field*> OwnedFields() const;

private:
    template <class T>
    T* required(const QString& name) const;

    int m_idLocatie = 0;
    int m_rightsLevel = 0;
    // Names asked for and the children found; a name is mostly one literal
    // text, so the same data pointer finds it before any comparison.
    mutable std::vector<std::pair<QString, QPointer<QObject>>> m_components;
};

// Makes a business object of class T with its resources and creation run.
template <class T>
T* CreateBO(QObject* owner = nullptr)
{
    auto* bo = new T(owner);
    try {
        bo->Construct();
    } catch (...) {
        delete bo;
        throw;
    }
    return bo;
}

} // namespace pv
