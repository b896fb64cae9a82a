#pragma once
// Persons of the company: agents, drivers, store keepers, operators,
// employees. The accounting access level (NivAccesConta: who may change or
// delete accounting notes) is changed only by users holding its own right
// (acNivAccesConta), not by everyone who may edit persons: without it a new
// person keeps level 0 and a changed level is refused as it is typed and
// again before the row is saved.

#include "framework/data/BONomenclator.h"

namespace pv {

class TFBOPersoana : public TFBONomenclator {
    Q_OBJECT

public:
    // The rights tag of the access level.
    static constexpr int AccessLevelRight = -2026790;

    using TFBONomenclator::TFBONomenclator;

    // True when the user may change the accounting access level.
    bool CanChangeAccessLevel() const;

    Q_INVOKABLE void BOManager_M_OnCheckMaster();
    // Nume := NumeFamilie, a blank, Prenume.
    Q_INVOKABLE void MasterNumeChange(pv::ds::Field* Sender);
    Q_INVOKABLE void MasterNivAccesContaValidate(pv::ds::Field* Sender);
    // The person's bank accounts follow the current person.
    Q_INVOKABLE void MasterAfterScroll(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void IBANAfterInsert(pv::ds::DataSet* DataSet);
    // An account stored earlier that is not (or no longer) one of the
    // company's own shows its number, not an empty cell; the choice stays
    // among the company's accounts.
    Q_INVOKABLE void IBANCalcFields(pv::ds::DataSet* DataSet);
    // A new link to an imported person takes the person's id.
    Q_INVOKABLE void LinkAfterInsert(pv::ds::DataSet* DataSet);
    // Re-reads the vehicles, the imported persons and the cost centres.
    void InitializeDictionary() override;
    // The cost centres a person's equivalent is chosen from, re-read at the
    // server's date: the active ones of the version valid then, of the
    // types the setting "Tipuri centru cost persoana" names (every type
    // when it names none).
    void RefreshCostCentres();

    // Opens one person (the payroll's employee card edits its person so);
    // the location is accepted and has no effect.
    void OpenDocument(int IdSpatiu, int IdDocument) override;

    // "...": the cost-centre picker over the active cost centres, made once;
    // the chosen one becomes the person's equivalent cost centre.
    void ChooseCostCentre();
    void SetCostCentre(const QVariant& IdCentruCost, const QString& Name);

private:
    class TFFAlegereCentruCost* m_costCentrePicker = nullptr;
    void checkAccessLevel(const pv::ds::Field* f) const;
};

} // namespace pv
