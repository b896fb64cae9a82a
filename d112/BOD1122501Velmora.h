#pragma once
// The D112 payroll declaration of the form valid from January 2025: a list
// of declaration headers (Master) and, for the open declaration, the
// employer sections, the insured persons with their sections and the check
// messages.
//
// Datasets, fields and write statements come from the field catalogue
// (D112Catalogue.xml) for the object's version; the class resource
// (BOD1122501Velmora.xml) adds the lookup lists, the lookup fields, the
// stored procedures and the event bindings of the rules. Every version of
// the form is this class made with its row of the version table
// (D112Versions.h): its field set, the months it lists, its annex report and
// the switches of the rules that differ.
//
// A declaration is keyed by (IdFG, IdDeclaratie); every write of a row of
// an insured person is keyed on IdFG, IdDeclaratie and IdAsigurat as well,
// so a copied declaration never changes its original.

#include <QDateTime>
#include <QElapsedTimer>
#include <QTimer>

#include "d112/D112Versions.h"
#include "framework/data/BOMasterDetail.h"

namespace pv::db {
class StoredProc;
}

namespace pv {

class TFBOD1122501Velmora : public TFBOMasterDetail {
    Q_OBJECT

public:
    explicit TFBOD1122501Velmora(QObject* owner = nullptr);
    // The business object of one version of the form (its row of the
    // version table, d112/D112Versions.h): the registry makes every
    // version's class name this way.
    TFBOD1122501Velmora(QObject* owner, const d112::D112Version& version);

    // One declaration by its employer and number (OpenDocument(IdFG,
    // IdDeclaratie), as other windows open it).
    QString GetMasterSQL() override;

    // The catalogue version the object was made for ("2501").
    QString CatalogueVersion() const { return m_version; }
    // The version of the form the object was made for.
    const d112::D112Version& Version() const { return m_form; }

    // --- published datasets
    ds::DataSet* DataSet(const QString& name) const;
    ds::DataSet* Asig() const { return DataSet(QStringLiteral("Asig")); }
    ds::DataSet* Erori() const { return DataSet(QStringLiteral("Erori")); }
    // The co-insured re-read timer (1 s ticks while armed).
    QTimer* tmrReadCoasigurati() const { return m_tmrReadCoasigurati; }

    // --- lifecycle
    // Takes the declaration's lock (type -1, location IdFG, document
    // idDeclaratie) and checks its modification stamp; a stale stamp gives
    // the lock back before "Document modificat, recititi datele" is raised.
    void LockDocument() override;
    // Gives the lock back; an error is raised (the caller shows it).
    void UnlockDocument() override;
    // Mode 2 (the insured view) reloads every section of the current
    // insured person; any other mode does nothing.
    void ReopenInsuredSections(int Mode);
    // Saves the current insured person's datasets in one transaction of
    // their own after asking; nothing changed asks nothing.
    void SaveInsuredPerson();
    // Sets a new modification stamp and copies it into the header.
    void MarkModified();
    void CopyDeclaration();
    void DeleteDeclaration();
    void RunInternalChecks();
    void PrintAnnex11();

    // --- the declaration file and the validator (d112/file/)
    void GenerateForPdf(const QString& Tip);
    void GenerateXmlForDuk(const QString& Tip);
    void ValidateWithDuk(const QString& Tip);
    void RunDukIntegrator(const QString& Mode, bool Signed, const QString& PIN, const QString& CardType);

    // --- rules
    // Filters the shared insured-type list by section letter ("C" keeps the
    // types of the other assimilated entities, anything else the contract
    // types).
    void FilterInsuredTypes(const QString& Section);
    // Refuses a deceased person's code that is not 13 characters long.
    static void CheckCnp(const QString& Text, const QString& Label);
    // F2_deplata from the three amounts of the row.
    void UpdateF2Payable();
    // Ties the messages naming "IdAsig = n]" to the insured person n of the
    // declaration (IdAngajat); the others keep what they had.
    static void AttachMessagesToPersons(int IdFG, int IdDeclaratie);

    // --- handlers bound by the resource
    Q_INVOKABLE void BOManager__OnInitializeDictionary();
    Q_INVOKABLE void BOManager_M_OnPutMasterId();
    Q_INVOKABLE void BOManager_MD_OnGoToDetail();
    Q_INVOKABLE void BOManager_MD_OnSyncMasterDetail();
    Q_INVOKABLE void MasterTurnoverChange(pv::ds::Field* Sender);
    Q_INVOKABLE void MasterPreviousTurnoverChange(pv::ds::Field* Sender);
    Q_INVOKABLE void MasterShareChange(pv::ds::Field* Sender);
    Q_INVOKABLE void SectionNewRecord(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void AsigNewRecord(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void AsigBeforeScroll(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void AsigAfterScroll(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void PersonSectionNewRecord(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void AsigDNewRecord(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void AsigCoasiguratBeforeInsert(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void ContractSectionBeforeOpen(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void AsigCBeforeOpen(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void AsigE3BeforeOpen(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void AsigE3SectionChange(pv::ds::Field* Sender);
    Q_INVOKABLE void MessagesBeforeOpen(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void CreantaAmountChange(pv::ds::Field* Sender);
    Q_INVOKABLE void CreantaCodeChange(pv::ds::Field* Sender);
    Q_INVOKABLE void F2AmountChange(pv::ds::Field* Sender);
    Q_INVOKABLE void D18Change(pv::ds::Field* Sender);
    Q_INVOKABLE void CnpDecedatValidate(pv::ds::Field* Sender);
    Q_INVOKABLE void tmrReadCoasiguratiTimer();

    // The datasets of the insured person's sections, in the order they are
    // reloaded; and in the order SaveInsuredPerson applies them.
    static QStringList InsuredSectionNames();
    static QStringList InsuredSaveOrder();
    // The employer sections, in the order they are reloaded.
    static QStringList EmployerSectionNames();

protected:
    void DataModuleCreate() override;
    // The time source of the co-insured re-read (milliseconds, monotonic);
    // tests replace it.
    virtual qint64 MonotonicMs() const;

private:
    db::StoredProc* Proc(const QString& name) const;
    int HeaderInt(const QString& field) const;
    // Reloads `name` from `from`'s current row (parameters by name, always
    // reopened).
    void Reload(const QString& name, ds::DataSet* from);

    d112::D112Version m_form;
    QString m_version;
    QString m_listSql;
    QTimer* m_tmrReadCoasigurati = nullptr;
    QElapsedTimer m_clock;
    qint64 m_lastMoveMs = 0;
    // Holds the lock of this declaration (IdFG, IdDeclaratie), or -1s.
    int m_lockedFG = -1;
    int m_lockedDecl = -1;
};

} // namespace pv
