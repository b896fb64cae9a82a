#pragma once
// The employee file: employees with their person, address and employee
// record, and their dated details (civil status, dependants, contracts and
// annexes, functions, bank cards, health insurance, studies, personal
// documents, meal-voucher entitlements, special hours, planned deductions
// and bonuses, income history, evaluation results, extra data), with the
// leaves and medical leaves and the annual leave due and taken per year.
// One instance serves every window of the process (shared business object).

#include <optional>

#include <QDate>

#include "framework/data/BOMasterDetail.h"
#include "payroll/database/MonthData.h"

namespace pv {

class TFBOAngajati : public TFBOMasterDetail {
    Q_OBJECT

public:
    explicit TFBOAngajati(QObject* owner = nullptr);
    ~TFBOAngajati() override;

    // A dataset or lookup list of the object by name.
    ds::DataSet* Set(const char* name) const;
    ds::DataSet* Leaves() const { return Set("ConcediiMedicale"); }
    ds::DataSet* LeaveYears() const { return Set("ConcediiAn"); }

    // --- state
    bool Picking = false; // dependants may be added only while set
    bool PartialSave = false; // a medical leave may be saved without all its certificate data
    QString LeaveKind = QStringLiteral("AC"); // "AC" leaves page, "CM" medical-leaves page
    bool LeaveChecksSuspended = false;

    // Loads that one employee (the first argument is the form's page).
    void OpenDocument(int PageIndex, int IdAngajat) override;
    void PrepareForReuse() override;
    void LockDocument() override;
    void UnlockDocument() override;

    // The leaves page ("Tip <> 'CM'", "AC") or the medical one.
    void ShowLeavesPage(bool medical);
    // The set follows the current employee (reopened with its parameter).
    void SyncSet(const char* name);
    // Deductions or bonuses of one dictionary (their page's filter).
    void ShowDeductions(const QString& dictionary);
    void ShowBonuses(const QString& dictionary);

    void CheckLeavesInContracts();
    void RecalcAnnualLeave();
    // Resolves overlaps of the current (just posted or cancelled) leave with
    // the employee's other leaves, asking before each change; false when the
    // user refused or the change contains another leave (the leave is put
    // back in edit when asked to).
    bool ResolveLeaveOverlap(bool reEditOnRefusal);
    void CalcMedicalLeaveDays();
    // The first day of the current certificate's chain (its own start for
    // an initial one), found among the employee's certificates as the
    // screen holds them, those typed and not yet saved among them
    // (database::payroll::ChainStartAmong, as the settlement follows it).
    QDate MedicalChainStart();
    // The certificate that starts the current one's chain, among the
    // screen's; unset for an initial certificate or when none is found.
    std::optional<database::payroll::ChainCertificate> MedicalChainFirst();
    // Reads the base of the current certificate (its chain's first month)
    // and computes its days and amounts again.
    void RefreshMedicalBase();
    void RefreshLinkedDiseases(bool clear);

    // Legal holidays on working days between two dates (the database's
    // holiday list).
    virtual int CountHolidays(const QDate& From, const QDate& To);
    // The medical-leave base of the employee at a date: the salary and its
    // working days.
    virtual void GetBazaCalculCM(const QDate& At, bool IsContinuare, const QString& Serie, const QString& Numar,
        QVariant& TotalSalariu, QVariant& ZileLucratoare);
    // Shows the person picker over qPersoane; true when one was chosen (the
    // list stands on it).
    virtual bool ChoosePerson();
    // Appends a dependant from the person given; a dependant is added no
    // other way.
    void AddDependant(int IdPersoana);
    // Chooses a person for a new dependant, or takes the current
    // dependant's person data again after it was changed.
    void PickDependant();
    void EditDependant();
    // The annex's pickers: each copies the chosen row's key and name into
    // the current annex.
    void PickCostCentre();
    void PickFunction();
    void PickInternalFunction();
    // Shows a list for choosing (the lookup dialog of the framework); true
    // when a row was chosen (the list stands on it).
    virtual bool ChooseFrom(ds::DataSet* List, const QString& ListField, const QString& Caption);

    // The statements of the extra-data table built from its own columns and
    // primary key.
    static void BuildExtraDataStatements(const QString& Table, const QStringList& KeyColumns,
        const QStringList& Columns, QStringList& Insert, QStringList& Modify, QStringList& Delete);

    // --- handlers
    Q_INVOKABLE void BOManagerInitializeDictionary();
    Q_INVOKABLE void BOManager__BeforeUpdates();
    Q_INVOKABLE void BOManager_MD_OnAddMaster();
    Q_INVOKABLE void BOManager_MD_OnGoToDetail();
    Q_INVOKABLE void BOManager_MD_OnGoToMaster();
    Q_INVOKABLE void BOManager_MD_OnSyncMasterDetail();
    Q_INVOKABLE void ListBeforeUpdateRecord(
        pv::ds::Provider* Sender, pv::ds::Delta* DeltaDS, int UpdateKind, bool& Applied);
    Q_INVOKABLE void DetailCalcFields(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void EmployeeBeforePost(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void DetailCNPChange(pv::ds::Field* Sender);
    Q_INVOKABLE void DetailIdTaraChange(pv::ds::Field* Sender);
    Q_INVOKABLE void DetailIdJudetChange(pv::ds::Field* Sender);

    Q_INVOKABLE void StareCivilaAfterInsert(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void StareCivilaBeforePost(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void PersoaneIntretinereAfterInsert(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void PersoaneIntretinereBeforePost(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void ContractAfterInsert(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void ContractBeforePost(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void ContractAfterPost(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void ContractAfterScroll(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void ContractIdTipAngajareChange(pv::ds::Field* Sender);
    Q_INVOKABLE void ParamPlatiBeforeInsert(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void ParamPlatiAfterInsert(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void ParamPlatiBeforePost(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void ParamPlatiTipNormaChange(pv::ds::Field* Sender);
    Q_INVOKABLE void FunctieAfterInsert(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void FunctieBeforePost(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void CardAfterInsert(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void CardBeforePost(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void CardNrCardChange(pv::ds::Field* Sender);
    Q_INVOKABLE void RedirectionareAfterInsert(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void RedirectionareBeforePost(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void AsigurareAfterInsert(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void AsigurareBeforePost(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void StudiiAfterInsert(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void StudiiBeforePost(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void ActeAfterInsert(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void ActeBeforePost(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void TicheteMasaAfterInsert(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void TicheteMasaBeforePost(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void OreSpecialeAfterInsert(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void OreSpecialeBeforePost(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void RetineriPlanificateAfterInsert(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void RetineriPlanificateBeforePost(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void RetineriPlanificateIdTipRetinereChange(pv::ds::Field* Sender);
    Q_INVOKABLE void BonusuriPlanificateAfterInsert(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void BonusuriPlanificateBeforePost(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void BonusuriPlanificateIdTipBonusChange(pv::ds::Field* Sender);
    Q_INVOKABLE void IstoricVenituriAfterInsert(pv::ds::DataSet* DataSet);
    // A month the settlement wrote (CanEdit 0) stays as it was written.
    Q_INVOKABLE void IstoricVenituriBeforeEdit(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void AlteAfterOpen(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void AlteBeforeInsert(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void AlteAfterInsert(pv::ds::DataSet* DataSet);

    Q_INVOKABLE void ConcediiMedicaleAfterInsert(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void ConcediiMedicaleBeforePost(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void ConcediiMedicaleAfterPost(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void ConcediiMedicaleAfterCancel(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void ConcediiMedicaleAfterDelete(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void ConcediiMedicaleAfterOpen(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void ConcediiMedicaleAfterScroll(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void ConcediiMedicaleIdTipConcediuChange(pv::ds::Field* Sender);
    Q_INVOKABLE void ConcediiMedicaleDeLaChange(pv::ds::Field* Sender);
    Q_INVOKABLE void ConcediiMedicalePanaLaChange(pv::ds::Field* Sender);
    Q_INVOKABLE void ConcediiMedicaleZileSpitalizareChange(pv::ds::Field* Sender);
    Q_INVOKABLE void ConcediiMedicaleIdCodIndemnizatieChange(pv::ds::Field* Sender);
    Q_INVOKABLE void ConcediiMedicaleIdBoalaChange(pv::ds::Field* Sender);
    Q_INVOKABLE void ConcediiMedicaleIsContinuareChange(pv::ds::Field* Sender);
    Q_INVOKABLE void ConcediiAnAfterInsert(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void ConcediiAnCalcFields(pv::ds::DataSet* DataSet);

protected:
    void DataModuleCreate() override;

private:
    // The planned rows of one dictionary (deductions or bonuses): its types
    // read, the rows shown filtered to it.
    void ShowPlanned(const char* rows, const char* types, const char* column, const QString& dictionary);
    void setEndFromHospitalDays();
    void medicalLeaveCheck(const QString& message, bool& partial);
    QString indemnityCode() const;
    bool m_locked = false;
    int m_lockedId = 0;
};

} // namespace pv
