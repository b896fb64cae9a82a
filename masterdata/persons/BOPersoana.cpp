/*
 * Handles a person's record: it guards the accounting access level, builds the full name, and
 * keeps bank accounts and links in step with the current person. The level is checked by one
 * shared routine, reached from the field's validation and from the check of the whole record. Cost
 * centres are read for the server's date before the picker offers them, and the choice is written
 * back to the master row.
 */
#include "masterdata/persons/BOPersoana.h"

#include "framework/data/DataModuleServices.h"
#include "framework/data/DataSetUtils.h"
#include "framework/data/QivError.h"
#include "ledger/accounts/CostCentrePicker.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

namespace pv {

namespace {

const QString NoRight = QStringLiteral("Nu aveti dreptul sa modificati nivelul de acces la contabilitate!");

// A missing level counts as 0, so going from null to 0 is no change and needs no right.
int Level(const QVariant& v) { return v.isNull() ? 0 : v.toInt(); }

} // namespace

bool TFBOPersoana::CanChangeAccessLevel() const { return DictionaryUserActionRight(AccessLevelRight) >= 1; }

// Compares the new level with the one before the edit and raises an error if they differ and the
// user lacks the right. With a stored 3, typing 5 is refused while typing 3 again passes.
void TFBOPersoana::checkAccessLevel(const ds::Field* f) const
{
    if (CanChangeAccessLevel())
        return;
    const bool inserting = f->dataSet()->state() == ds::DataSetState::Insert;
    // A row being inserted has no earlier level, so it is measured against 0: a new person may be
    // given 0 or null without the right, but not 1.
    const int before = inserting ? 0 : Level(f->oldValue());
    if (Level(f->value()) != before)
        RaiseError(NoRight);
}

void TFBOPersoana::BOManager_M_OnCheckMaster()
{
    TFBONomenclator::BOManager_M_OnCheckMaster();
    checkAccessLevel(Master()->fieldByName(QStringLiteral("NivAccesConta")));
}

void TFBOPersoana::MasterNivAccesContaValidate(ds::Field* Sender) { checkAccessLevel(Sender); }

void TFBOPersoana::MasterNumeChange(ds::Field*)
{
    ds::DataSet* m = Master();
    m->fieldByName(QStringLiteral("Nume"))
        ->setValue(QString(m->fieldByName(QStringLiteral("NumeFamilie"))->asString() + QLatin1Char(' ')
            + m->fieldByName(QStringLiteral("Prenume"))->asString()));
}

void TFBOPersoana::MasterAfterScroll(ds::DataSet*)
{
    if (auto* iban = Component<ds::DataSet>(QStringLiteral("IBAN")))
        SyncDetailWithMaster(RecordRef(Master()), *iban, true, false);
    // The links are a convenience of the transfer from another program: a
    // database without them still shows its persons.
    if (auto* link = Component<ds::DataSet>(QStringLiteral("linkPerson"))) {
        try {
            SyncDetailWithMaster(RecordRef(Master()), *link, true, false);
        } catch (const std::exception&) {
            // Closed so that no links of an earlier person stay on show after a failed read.
            link->close();
        }
    }
}

// Links carry the same IdPersoana column as the accounts, so one routine fills both.
void TFBOPersoana::LinkAfterInsert(ds::DataSet* DataSet) { IBANAfterInsert(DataSet); }

void TFBOPersoana::InitializeDictionary()
{
    TFBONomenclator::InitializeDictionary();
    RefreshCostCentres();
    if (auto* accounts = Component<ds::DataSet>(QStringLiteral("qContBanca"))) {
        accounts->close();
        accounts->open();
    }
}

void TFBOPersoana::RefreshCostCentres()
{
    auto* centres = Component<ds::DataSet>(QStringLiteral("qCentruCost"));
    if (!centres)
        return;
    // Closed before the parameter changes, so that the reopening reads with the new date. The time
    // part is midnight.
    centres->close();
    centres->params().set(QStringLiteral("Data"), QDateTime(GetServerDate(), QTime(0, 0)));
    centres->open();
}

void TFBOPersoana::IBANAfterInsert(ds::DataSet* DataSet)
{
    DataSet->fieldByName(QStringLiteral("IdPersoana"))
        ->setValue(Master()->fieldByName(QStringLiteral("IdPersoana"))->value());
}

void TFBOPersoana::IBANCalcFields(ds::DataSet* DataSet)
{
    ds::Field* shown = DataSet->fieldByName(QStringLiteral("NrCont"));
    const QVariant stored = DataSet->fieldByName(QStringLiteral("IBAN"))->value();
    // Fills the shown number just where it is null; a number already there is left as it is.
    if (shown->isNull() && !stored.isNull())
        shown->setValue(stored);
}

void TFBOPersoana::OpenDocument(int, int IdDocument)
{
    ds::DataSet* m = Master();
    m->close();
    // The parameter stays set afterwards, so a later reopening of the master reads with the same
    // person id.
    m->params().set(QStringLiteral("IdPersoanaDoc"), IdDocument);
    m->open();
}

} // namespace pv

namespace pv {

void TFBOPersoana::SetCostCentre(const QVariant& IdCentruCost, const QString& Name)
{
    ds::DataSet* m = Master();
    // A row already in edit or insert keeps its pending changes; a browsed one must enter edit
    // before its fields can be set.
    if (m->state() == ds::DataSetState::Browse)
        m->edit();
    m->fieldByName(QStringLiteral("IdCentruCost"))->setValue(IdCentruCost);
    m->fieldByName(QStringLiteral("CentruCost"))->setValue(Name);
}

void TFBOPersoana::ChooseCostCentre()
{
    auto* centres = Component<ds::DataSet>(QStringLiteral("qCentruCost"));
    // A list that is already open is reused without another read.
    if (!centres->isActive())
        RefreshCostCentres();
    if (!m_costCentrePicker) {
        m_costCentrePicker = new TFFAlegereCentruCost(this);
        m_costCentrePicker->OnLocateName = LocateOnField(centres, QStringLiteral("CentruCost"));
        m_costCentrePicker->OnLocateCode = LocateOnField(centres, QStringLiteral("Cod"));
    }
    // A picker closed without a choice leaves the person's cost centre untouched.
    if (!PickCostCentre(*m_costCentrePicker, *centres, Master()->fieldByName(QStringLiteral("CentruCost"))->asString(),
            QStringLiteral("0")))
        return;
    SetCostCentre(centres->fieldByName(QStringLiteral("IdCentruCost"))->value(),
        centres->fieldByName(QStringLiteral("CentruCost"))->asString());
}

} // namespace pv

#include "moc_BOPersoana.cpp"
