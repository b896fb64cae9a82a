/*
 * Holds the rules of one employee's record, from personal data and contracts to cards, leaves,
 * deductions and bonuses. The current list row gives IdAngajat and IdPersoana, and SyncSet opens
 * the detail sets for them. Entering the record takes a server lock, which going back to the list
 * releases. AfterInsert handlers fill keys and defaults, Change handlers derive dependent fields,
 * and BeforePost handlers refuse incomplete rows. The leave handlers build on one another: a
 * changed date or code recomputes the medical days, and a posted leave is checked for overlaps
 * before the yearly totals are rebuilt.
 */
#include "payroll/hr/BOAngajati.h"

#include <algorithm>

#include <QRegularExpression>

#include "framework/data/DataModuleServices.h"
#include "framework/data/DataSetUtils.h"
#include "framework/data/FilterClientDataset.h"
#include "framework/data/MessageHook.h"
#include "framework/data/ProviderUpdateSQL.h"
#include "framework/data/ProviderUpdateSQLForm.h"
#include "framework/data/QivClientDataSet.h"
#include "framework/data/QivError.h"
#include "framework/data/UtilCNP.h"
#include "framework/data/UtilCounters.h"
#include "framework/forms/DataSetViewers.h"
#include "framework/forms/FLookupDinamic.h"
#include "payroll/hr/HrCommon.h"
#include "payroll/hr/HrRules.h"
#include "payroll/database/MonthData.h"
#include "payroll/database/MonthSalary.h"
#include "payroll/database/SetupProcedures.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/Connection.h"
#include "platform/db/Params.h"
#include "platform/db/Query.h"
#include "platform/widgets/DataSource.h"

namespace pv {

using hr::F;
using hr::Require;
using hr::RequireOrdered;

namespace {

// Both numbers are ids kept in rows. The first is written into a new medical leave; the second
// marks the annexes that ParamPlatiBeforePost checks in full.
const int TipConcediuMedical = -200063;
const int TipAnexaSalariala = -216690;

QString code(const QString& text) { return text.trimmed(); }

// A second cursor over every leave of the current employee, whatever the
// page's filter: reading it or correcting other leaves through it leaves the
// page's own cursor (and its edit) alone.
std::unique_ptr<ds::DataSet> allLeaves(ds::DataSet* leaves)
{
    auto clone = std::make_unique<ds::DataSet>();
    clone->cloneCursor(*leaves, true);
    // Callers loop straight to eof, so the copy has to start on the first row wherever the page's
    // cursor stands.
    clone->first();
    return clone;
}

} // namespace

TFBOAngajati::TFBOAngajati(QObject* owner) : TFBOMasterDetail(owner) {}

TFBOAngajati::~TFBOAngajati()
{
    // The employee's lock goes with the object.
    UnlockDocument();
}

ds::DataSet* TFBOAngajati::Set(const char* name) const { return hr::DS(this, name); }

// The leaves start on the non-medical rows, which is also what ShowLeavesPage(false) shows. The
// filter is set after the base class has done its own creation.
void TFBOAngajati::DataModuleCreate()
{
    TFBOMasterDetail::DataModuleCreate();
    Leaves()->setFilter(QStringLiteral("Tip <> 'CM'"));
    Leaves()->setFiltered(true);
}

// ------------------------------------------------------------------ list

void TFBOAngajati::ListBeforeUpdateRecord(ds::Provider*, ds::Delta*, int, bool& Applied)
{
    // The list is never written: the record's own statements save it.
    Applied = true;
}

// Opens one employee directly, with the list reduced to that single row. The conditions of the
// list's filter are switched off first, since they could hide the employee asked for.
// SyncMasterDetail then brings the details to the new row.
void TFBOAngajati::OpenDocument(int, int IdAngajat)
{
    qMaster()->SetSQL({QStringLiteral(
        "select P.NumeFamilie, P.Prenume, P.CNP, A.DataIncetare, A.IdPersoana, A.IdAngajat, A.IdFG, "
        "HF.Denumire as FG     from     _Persoana P     inner join _HR_Angajat A on A.IdPersoana = P.IdPersoana     "
        "INNER JOIN _HR_Firme HF ON A.IdFG = HF.idFG     where A.IdAngajat = %1")
                           .arg(IdAngajat)});
    Filter()->SetActive(false);
    Master()->close();
    Master()->open();
    SyncMasterDetail();
}

// Drops the rows and the filter conditions of the last use, so that the next one starts from an
// unfiltered list.
void TFBOAngajati::PrepareForReuse()
{
    Master()->close();
    Filter()->ClearConditions();
}

// Takes the server's lock on the current employee. Calling it again for the same employee does
// nothing, and moving to another one gives the old lock back first, so the object holds at most
// one lock.
void TFBOAngajati::LockDocument()
{
    if (!Master()->isActive() || Master()->isEmpty())
        return;
    const int id = F(Master(), "IdAngajat")->asInteger();
    if (m_locked && m_lockedId == id)
        return;
    UnlockDocument();
    db::Params p;
    p.set(QStringLiteral("@IsLock"), 1);
    p.set(QStringLiteral("@IdAngajat"), id);
    p.set(QStringLiteral("@IdLunaSalariu"), QVariant());
    // The lock names its employee, so locks of two employees never meet
    // whatever else the procedure keys them by.
    p.set(QStringLiteral("@LockComment"), QStringLiteral("Angajat %1").arg(id));
    const db::ResultSet rows = RequireProgramConnection().callProcedure(QStringLiteral("_LockHR"), p);
    // The procedure answers with a row only when the lock is refused; its Blocat text is then the
    // message. The members below stay unset in that case, so no lock is given back that was not
    // obtained.
    if (!rows.isEmpty())
        RaiseError(rows.value(0, QStringLiteral("Blocat")).toString());
    m_locked = true;
    m_lockedId = id;
}

// Gives the lock back with the id it was taken for, not the id of the current row, which may have
// changed since. It runs from the destructor as well, so exceptions end here.
void TFBOAngajati::UnlockDocument()
{
    if (!m_locked)
        return;
    // Cleared before the call, so a failing release is not tried a second time by the destructor.
    m_locked = false;
    try {
        db::Params p;
        p.set(QStringLiteral("@IsLock"), 0);
        p.set(QStringLiteral("@IdAngajat"), m_lockedId);
        p.set(QStringLiteral("@IdLunaSalariu"), QVariant());
        p.set(QStringLiteral("@LockComment"), QStringLiteral("Angajat %1").arg(m_lockedId));
        if (db::Connection* con = ProgramConnection())
            con->callProcedure(QStringLiteral("_LockHR"), p);
    } catch (...) {
        // A lock that cannot be given back dies with the session.
    }
}

// Entering the record opens the yearly leave totals and then locks the employee. If someone else
// holds the lock, LockDocument raises out of this method.
void TFBOAngajati::BOManager_MD_OnGoToDetail()
{
    TFBOMasterDetail::BOManager_MD_OnGoToDetail();
    SyncSet("ConcediiAn");
    LockDocument();
}

// Reopens the list so that it shows what was saved, returns to the same employee and gives the
// lock back. The lock is released last, once the list has been read again.
void TFBOAngajati::BOManager_MD_OnGoToMaster()
{
    TFBOMasterDetail::BOManager_MD_OnGoToMaster();
    const QVariant current = Master()->isEmpty() ? QVariant() : F(Master(), "IdAngajat")->value();
    // The list read again and its row found while the record is still
    // entered: the list's own moves are allowed for that (else they stop
    // the way back to the list, and "Adauga nou" with it).
    const bool allowed = ScrollAllowed;
    ScrollAllowed = true;
    try {
        Master()->close();
        Master()->open();
        if (!current.isNull())
            Master()->locate(QStringLiteral("IdAngajat"), current);
    } catch (...) {
        ScrollAllowed = allowed;
        throw;
    }
    // Restored to the value found on entry and not simply set to false, so a caller that had
    // already allowed scrolling keeps its permission.
    ScrollAllowed = allowed;
    UnlockDocument();
}

// Brings three person and insurance sets to the new row along with the base's own detail. Other
// sets are synchronised when something needs them, such as ShowPlanned or ShowLeavesPage.
void TFBOAngajati::BOManager_MD_OnSyncMasterDetail()
{
    TFBOMasterDetail::BOManager_MD_OnSyncMasterDetail();
    for (const char* name : {"StareCivila", "Acte", "Asigurare"})
        SyncSet(name);
}

// Opens a detail set for the current employee, or with a null key when the list is closed or
// empty. A set already open for the same key is left untouched, so its cursor and unsaved rows
// survive repeated calls. A caller that wants fresh rows has to close the set first, as
// ShowLeavesPage does.
void TFBOAngajati::SyncSet(const char* name)
{
    ds::DataSet* d = Set(name);
    QVariant idPersoana, idAngajat;
    if (Master()->isActive() && !Master()->isEmpty()) {
        idPersoana = F(Master(), "IdPersoana")->value();
        idAngajat = F(Master(), "IdAngajat")->value();
    }
    // Each set names the employee by the parameter its SELECT takes.
    const QString param = d->params().size() > 0 ? d->params().at(0).name : QString();
    // The two names IdPersoana and IdIntretinator take the person's id; a set with another
    // parameter gets the employee's id. A new set keyed by person under a third name would need
    // adding here, or it would be opened with the wrong key.
    const bool byPerson = param.compare(QLatin1String("IdPersoana"), Qt::CaseInsensitive) == 0
        || param.compare(QLatin1String("IdIntretinator"), Qt::CaseInsensitive) == 0;
    const QVariant value = byPerson ? idPersoana : idAngajat;
    if (d->isActive() && SameValue(d->paramByName(param).value, value))
        return;
    d->close();
    d->paramByName(param).value = value;
    d->open();
}

// Switches the leaves between the medical rows and the others. The set is closed first, so SyncSet
// reads it again even for the same employee. LeaveKind is what the insert and post handlers look
// at later, so it must change together with the filter.
void TFBOAngajati::ShowLeavesPage(bool medical)
{
    Leaves()->close();
    // With the yearly totals closed, RecalcAnnualLeave returns at once while the medical page is
    // shown; the other page opens them again.
    if (medical)
        LeaveYears()->close();
    Leaves()->setFilter(medical ? QStringLiteral("Tip = 'CM'") : QStringLiteral("Tip <> 'CM'"));
    Leaves()->setFiltered(true);
    LeaveKind = medical ? QStringLiteral("CM") : QStringLiteral("AC");
    SyncSet("ConcediiMedicale");
    if (!medical)
        SyncSet("ConcediiAn");
}

// Shows the planned rows of one dictionary and the types that belong to it. The types are read
// again by the dictionary's name, while the rows are kept for the employee and filtered on the
// given column.
void TFBOAngajati::ShowPlanned(const char* rows, const char* types, const char* column, const QString& dictionary)
{
    SyncSet(rows);
    ds::DataSet* t = Set(types);
    t->close();
    t->paramByName(QStringLiteral("Nume")).value = dictionary;
    t->open();
    ds::DataSet* d = Set(rows);
    // Names are compared without regard to case, so a row is not hidden because its dictionary's
    // name was stored in other capitals.
    d->setFilterOptions(ds::FilterOption::CaseInsensitive);
    // The dictionary's name is a value of the filter, quoted as one.
    d->setFilter(QLatin1String(column) + QStringLiteral(" = ") + FilterLiteral(dictionary));
    d->setFiltered(true);
}

void TFBOAngajati::ShowDeductions(const QString& dictionary)
{
    ShowPlanned("RetineriPlanificate", "qTipRetinere", "DictionarRetinere", dictionary);
}

void TFBOAngajati::ShowBonuses(const QString& dictionary)
{
    ShowPlanned("BonusuriPlanificate", "qTipBonus", "DictionarPremiere", dictionary);
}

// Reads the lookup lists again after dictionaries change. They are recognised by object name:
// children starting with "q", except the master and detail queries, which hold the record itself.
// A new lookup set joins by its name alone.
void TFBOAngajati::BOManagerInitializeDictionary()
{
    QList<DataSetRef> lists;
    for (QObject* c : children()) {
        auto* d = qobject_cast<ds::DataSet*>(c);
        // The list qBoalaLegatura is left out because it depends on the disease of the current
        // leave; RefreshLinkedDiseases opens it with the right parameter.
        if (d && d->objectName().startsWith(QLatin1Char('q')) && d != qMaster() && d != qDetail()
            && d->objectName().compare(QLatin1String("qBoalaLegatura"), Qt::CaseInsensitive) != 0)
            lists << DataSetRef(d);
    }
    ReopenDataSets(lists, true);
    if (LeaveYears()->isActive())
        ReopenDataSets({LeaveYears()}, true);
}

// Leaves are checked against the contracts once more before anything is written, because either
// side may have changed since the last post. An error raised here stops the save.
void TFBOAngajati::BOManager__BeforeUpdates()
{
    TFBOMasterDetail::BOManager__BeforeUpdates();
    CheckLeavesInContracts();
}

// ------------------------------------------------------------------ adding

bool TFBOAngajati::ChoosePerson()
{
    TFFLookupDinamic dlg;
    dlg.setWindowTitle(QStringLiteral("Adauga persoana ca si angajat! Apasati \"Inchide(esc)\" daca e persoana noua"));
    // The dialog's own source: its grid and its search box read that one.
    dlg.DataSource1->setDataSet(Set("qPersoane"));
    dlg.SetListField(QStringLiteral("Nume"), QStringLiteral("Persoana"));
    // Rejecting the dialog is a normal answer: it tells the caller that the employee is a new
    // person.
    return RunModal(dlg) == QDialog::Accepted;
}

// Adds an employee in three steps: a detail row is appended, the user may pick a known person, and
// the ids are written to both the list row and the record. The two rows must carry the same
// IdPersoana and IdAngajat, since SyncSet takes its keys from the list row while the record is
// saved from its own.
void TFBOAngajati::BOManager_MD_OnAddMaster()
{
    TFBOMasterDetail::BOManager_MD_OnAddMaster();
    // The persons are read again so that one added a moment ago can be chosen, and the firms so
    // that the default below is a current one.
    ReopenDataSets({Set("qPersoane"), Set("qFG")}, true);
    ds::DataSet* d = Detail();
    if (!d->isActive())
        d->open();
    d->append();
    ds::DataSet* persons = Set("qPersoane");
    const bool chosen = ChoosePerson() && !persons->isEmpty();
    // The employee's id is drawn after the dialog has closed, for a known person and a new one
    // alike.
    const int idAngajat = GetNextId(QStringLiteral("Angajat"));
    EditIfBrowse(*Master());
    if (chosen) {
        // A known person keeps the existing id and brings the identity fields along, so a second
        // employment does not create a second person.
        const QVariant idPersoana = F(persons, "IdPersoana")->value();
        F(Master(), "IdPersoana")->setValue(idPersoana);
        F(d, "IdPersoana")->setValue(idPersoana);
        for (const char* name : {"CNP", "Cod", "CarteIdentitate", "NumeFamilie", "Prenume"})
            F(d, name)->setValue(F(persons, name)->value());
    } else {
        // A new person gets an id of its own; the identity fields stay empty for the user to fill
        // in.
        const int idPersoana = GetNextId(QStringLiteral("Persoana"));
        F(Master(), "IdPersoana")->setValue(idPersoana);
        F(d, "IdPersoana")->setValue(idPersoana);
    }
    F(Master(), "IdAngajat")->setValue(idAngajat);
    F(d, "IdAngajat")->setValue(idAngajat);
    F(d, "IsSalariat")->setValue(1);
    F(d, "IsActiv")->setValue(1);
    F(d, "IdAdresa")->setValue(GetNextId(QStringLiteral("Adresa")));
    // A person taken from the list may have brought a Cod; a number is drawn only when that is
    // blank, so existing codes are kept.
    if (hr::IsBlank(F(d, "Cod")))
        F(d, "Cod")->setValue(QString::number(GetNextId(QStringLiteral("CodAngajat"))));
    F(d, "IdTara")->setValue(2);
    F(d, "IdTipAsigConformCM")->setValue(-7001);
    F(d, "IsAsigurat")->setValue(0);
    F(d, "IsPensionar")->setValue(0);
    F(d, "IsPensionarCazBoala")->setValue(0);
    ds::DataSet* firms = Set("qFG");
    // The firm on the list's current row is offered as a default; with no firm the field stays
    // empty and EmployeeBeforePost asks for it.
    if (!firms->isEmpty())
        F(d, "IdFG")->setValue(F(firms, "idFG")->value());
}

// ------------------------------------------------------------------ record

void TFBOAngajati::DetailCalcFields(ds::DataSet* DataSet)
{
    // The shown name is put together from its two parts at each calculation, so it follows the
    // typing before the row is posted.
    F(DataSet, "NumeCalc")
        ->setValue(
            QString(F(DataSet, "NumeFamilie")->asString() + QLatin1Char(' ') + F(DataSet, "Prenume")->asString()));
}

// Checks the record, completes the full name and then copies the changed fields to the list row.
// The checks come first, so a refused post leaves the list as it was.
void TFBOAngajati::EmployeeBeforePost(ds::DataSet* DataSet)
{
    ds::DataSet* firms = Set("qFG");
    // The firm is filled in silently only while the firms list stands on its first row. Otherwise
    // an empty IdFG ends in the message below.
    if (F(DataSet, "IdFG")->isNull() && firms->isActive() && !firms->isEmpty() && firms->recNo() == 1)
        F(DataSet, "IdFG")->setValue(F(firms, "idFG")->value());
    Require(DataSet, "IdFG", "Va rugam completati firma la care lucreaza!");
    if (F(DataSet, "IsPensionar")->asInteger() == 1 && F(DataSet, "IsAsigurat")->asInteger() == 1)
        RaiseError(QStringLiteral("Un angajat nu poate avea calitatea de asigurat si pensionar in acelasi timp !"));
    Require(DataSet, "CNP", "Va rugam completati CNP-ul");
    // Only the length is tested here, without outer blanks; the content goes through CheckCNP when
    // the field changes.
    if (F(DataSet, "CNP")->asString().trimmed().length() != 13)
        RaiseError(QStringLiteral("introduceti un CNP de 13 caractere"));
    // The person's full name as the persons dictionary keeps it.
    F(DataSet, "Nume")
        ->setValue(QString(F(DataSet, "NumeFamilie")->asString().trimmed() + QLatin1Char(' ')
            + F(DataSet, "Prenume")->asString().trimmed()));
    // The list row shows what the record holds.
    if (Master()->isActive() && !Master()->isEmpty()) {
        // The list row is posted in memory to keep the screen right. ListBeforeUpdateRecord
        // reports it as applied, so no second statement reaches the database for it.
        EditIfBrowse(*Master());
        for (const char* name : {"NumeFamilie", "Prenume", "CNP", "DataIncetare", "IdFG"})
            F(Master(), name)->setValue(F(DataSet, name)->value());
        F(Master(), "FG")->setValue(F(DataSet, "FG")->value());
        Master()->post();
    }
}

// Derives sex and birth date from the CNP. CheckCNP runs first, because both values are read out
// of its digits. An emptied field changes nothing, so values entered by hand stay.
void TFBOAngajati::DetailCNPChange(ds::Field* Sender)
{
    const QString cnp = Sender->asString().trimmed();
    if (cnp.isEmpty())
        return;
    CheckCNP(cnp);
    ds::DataSet* d = Detail();
    F(d, "Sex")->setValue(SexFromCNP(cnp));
    F(d, "DataNasterii")->setValue(QDateTime(BirthDateFromCNP(cnp), QTime()));
}

// IdJudet is chosen within IdTara, so a value picked under the former one is dropped.
void TFBOAngajati::DetailIdTaraChange(ds::Field*) { F(Detail(), "IdJudet")->clear(); }
// The same dependence one level down: a changed IdJudet empties IdOras.
void TFBOAngajati::DetailIdJudetChange(ds::Field*) { F(Detail(), "IdOras")->clear(); }

// ------------------------------------------------------------------ details

void TFBOAngajati::StareCivilaAfterInsert(ds::DataSet* DataSet)
{
    // The row is tied to the person and not to the employment, which matches a set that SyncSet
    // opens by the person's id.
    F(DataSet, "IdStareCivila")->setValue(GetNextId(QStringLiteral("StareCivila")));
    F(DataSet, "IdPersoana")->setValue(F(Master(), "IdPersoana")->value());
    F(DataSet, "IsActiv")->setValue(1);
}

void TFBOAngajati::StareCivilaBeforePost(ds::DataSet* DataSet)
{
    Require(DataSet, "IdTipStare", "Introduceti tipul starii civile!");
    Require(DataSet, "Data", "Introduceti data starii civile!");
}

// Rows may be added only through AddDependant, which raises Picking around its append. An insert
// from the grid is cancelled and then aborted, so no half-filled row is left behind.
void TFBOAngajati::PersoaneIntretinereAfterInsert(ds::DataSet* DataSet)
{
    if (!Picking) {
        // A dependant is always a person chosen on the persons screen.
        DataSet->cancel();
        Abort();
    }
    F(DataSet, "IdIntretinator")->setValue(F(Master(), "IdPersoana")->value());
    F(DataSet, "IdPersoanaIntretinere")->setValue(GetNextId(QStringLiteral("PersoanaIntretinere")));
    F(DataSet, "AngajatInComp")->setValue(0);
    F(DataSet, "IsCoasigurat")->setValue(1);
}

// Both fields are needed whatever way the row was filled; AddDependant presets DeLa but leaves
// IdTipRuda to the user.
void TFBOAngajati::PersoaneIntretinereBeforePost(ds::DataSet* DataSet)
{
    Require(DataSet, "DeLa", "Introduceti data de inceput!");
    Require(DataSet, "IdTipRuda", "Introduceti tipul de rudenie!");
}

// Adds the given person as a dependant of the current employee. The person is read fresh by id,
// and an id that finds nobody ends the method before a row is appended. The new row is left
// unposted, since IdTipRuda still has to be entered.
void TFBOAngajati::AddDependant(int IdPersoana)
{
    ds::DataSet* persons = Set("qPersoana");
    persons->close();
    persons->paramByName(QStringLiteral("IdPersoana")).value = IdPersoana;
    persons->open();
    if (persons->isEmpty())
        return;
    SyncSet("PersoaneIntretinere");
    ds::DataSet* d = Set("PersoaneIntretinere");
    {
        // The destructor lowers the flag even when append throws; left raised, it would let the
        // next insert from the grid through.
        struct Scope {
            bool& flag;
            ~Scope() { flag = false; }
        } scope{Picking};
        Picking = true;
        d->append();
    }
    for (const char* name : {"IdPersoana", "NumeFamilie", "Prenume", "DataNasterii", "CNP", "Nume"})
        F(d, name)->setValue(F(persons, name)->value());
    // A dependant is taken to count from birth unless the user enters a later date.
    F(d, "DeLa")->setValue(F(persons, "DataNasterii")->value());
}

// Shows the given list in a search dialog and leaves its cursor on the choice, where the caller
// reads it. An accepted dialog over an empty list counts as no choice, so callers may read the
// current row without a further test.
bool TFBOAngajati::ChooseFrom(ds::DataSet* List, const QString& ListField, const QString& Caption)
{
    TFFLookupDinamic dlg;
    dlg.setWindowTitle(Caption);
    dlg.resize(600, 300);
    dlg.DataSource1->setDataSet(List);
    dlg.SetListField(ListField, Caption);
    return RunModal(dlg) == QDialog::Accepted && !List->isEmpty();
}

// A dependant still being edited is posted first, so its own checks run before the search dialog
// opens and before AddDependant appends another row.
void TFBOAngajati::PickDependant()
{
    ds::DataSet* persons = Set("qPersoaneToate");
    ReopenDataSets({persons}, true);
    PostIfEditing(*Set("PersoaneIntretinere"));
    if (ChooseFrom(persons, QStringLiteral("Nume"), QStringLiteral("Persoane")))
        AddDependant(F(persons, "IdPersoana")->asInteger());
}

// Refreshes the dependant's copy of the personal data from the persons table. Without a linked
// person, or when that person is no longer found, the row is left as it is and not even put in
// edit.
void TFBOAngajati::EditDependant()
{
    ds::DataSet* d = Set("PersoaneIntretinere");
    if (!d->isActive() || d->isEmpty() || F(d, "IdPersoana")->isNull())
        return;
    ds::DataSet* person = Set("qPersoana");
    person->close();
    person->paramByName(QStringLiteral("IdPersoana")).value = F(d, "IdPersoana")->value();
    person->open();
    if (person->isEmpty())
        return;
    EditIfBrowse(*d);
    for (const char* name : {"IdPersoana", "NumeFamilie", "Prenume", "DataNasterii", "CNP", "Nume"})
        F(d, name)->setValue(F(person, name)->value());
    F(d, "DeLa")->setValue(F(person, "DataNasterii")->value());
}

namespace {
// Writes the chosen row into the annex as a pair, key and shown name, so the screen does not show
// one item while another is stored. The list's cursor must already stand on the choice.
void copyChoice(
    ds::DataSet* annex, ds::DataSet* list, const char* listKey, const char* listName, const char* key, const char* name)
{
    EditIfBrowse(*annex);
    F(annex, key)->setValue(F(list, listKey)->value());
    F(annex, name)->setValue(F(list, listName)->value());
}
} // namespace

// Opens the dialog near the cost centre now in the annex: the locate accepts a prefix in any case,
// so "Prod" would find "Productie". When nothing is found the list stays where it was, and the
// user can still choose.
void TFBOAngajati::PickCostCentre()
{
    ds::DataSet* list = Set("qCentruCost");
    if (!list->isActive())
        list->open();
    const QString current = F(Set("ParamPlati"), "Name")->asString();
    if (!current.isEmpty())
        list->locate(QStringLiteral("Nume"), current, ds::LocateOption::CaseInsensitive | ds::LocateOption::PartialKey);
    if (ChooseFrom(list, QStringLiteral("Nume"), QStringLiteral("Centre de cost")))
        copyChoice(Set("ParamPlati"), list, "IdCentruCost", "Nume", "IdCentruCost", "Name");
}

// The dialog searches by CodCOREX, but the annex receives Denumire as the shown name next to the
// key.
void TFBOAngajati::PickFunction()
{
    ds::DataSet* list = Set("qFunctie");
    if (!list->isActive())
        list->open();
    if (ChooseFrom(list, QStringLiteral("CodCOREX"), QStringLiteral("Functii")))
        copyChoice(Set("ParamPlati"), list, "IdFunctie", "Denumire", "IdFunctie", "FunctieN");
}

// Works as PickFunction does, except that this list is keyed by IdElemDic; the target fields are
// the annex's own pair for the internal function.
void TFBOAngajati::PickInternalFunction()
{
    ds::DataSet* list = Set("qFunctieInterna");
    if (!list->isActive())
        list->open();
    if (ChooseFrom(list, QStringLiteral("FunctieInterna"), QStringLiteral("Functii Interne")))
        copyChoice(Set("ParamPlati"), list, "IdElemDic", "Nume", "IdFunctieInterna", "FunctieInternaN");
}

// A new contract takes its employee from the list row and its id from the counter at once, so
// annexes can refer to it before it is saved.
void TFBOAngajati::ContractAfterInsert(ds::DataSet* DataSet)
{
    F(DataSet, "IdAngajat")->setValue(F(Master(), "IdAngajat")->value());
    F(DataSet, "IdContract")->setValue(GetNextId(QStringLiteral("Contract")));
    F(DataSet, "IsActiv")->setValue(1);
    F(DataSet, "IdGrupaMunca")->setValue(10902);
    F(DataSet, "IsConstructii")->setValue(0);
    F(DataSet, "IsIT")->setValue(0);
    F(DataSet, "IsAgroalimentar")->setValue(0);
}

// An open-ended contract has no end date, so choosing that type drops the one typed. The type is
// recognised by its dictionary name, in exactly this spelling; renaming the entry would switch the
// rule off.
void TFBOAngajati::ContractIdTipAngajareChange(ds::Field* Sender)
{
    const QVariant name =
        Set("qTipAngajare")->lookup(QStringLiteral("IdElemDic"), Sender->value(), QStringLiteral("Nume"));
    if (name.toString() == QLatin1String("Nedeterminata"))
        F(Set("Contract"), "PanaLa")->clear();
}

// A fixed-term contract must have an end date, and the type is again recognised by its name.
// ZileConcediuAn is demanded too, because RecalcAnnualLeave builds the yearly entitlement from it.
void TFBOAngajati::ContractBeforePost(ds::DataSet* DataSet)
{
    const QVariant name =
        Set("qTipAngajare")
            ->lookup(QStringLiteral("IdElemDic"), F(DataSet, "IdTipAngajare")->value(), QStringLiteral("Nume"));
    if (name.toString() == QLatin1String("Determinata") && F(DataSet, "PanaLa")->isNull())
        RaiseError(QStringLiteral("Introduceti pana cand este valabil contractul!"));
    Require(DataSet, "NrContract", "Introduceti numarul contractului!");
    Require(DataSet, "DataContract", "Introduceti data contractului!");
    Require(DataSet, "DeLa", "Introduceti data de inceput a contractului!");
    Require(DataSet, "ZileConcediuAn", "Introduceti numarul de zile concediu pe an!");
}

// The dates of a contract decide which leaves lie inside it and how much leave is due, so both are
// worked out again. The check raises first, and the totals are then left as they were.
void TFBOAngajati::ContractAfterPost(ds::DataSet*)
{
    CheckLeavesInContracts();
    RecalcAnnualLeave();
}

// Limits the annexes to those of the contract the cursor stands on. Without a contract the filter
// asks for IdContract 0, so annexes of a contract shown earlier do not stay visible.
void TFBOAngajati::ContractAfterScroll(ds::DataSet* DataSet)
{
    ds::DataSet* annexes = Set("ParamPlati");
    if (!annexes->isActive())
        return;
    annexes->setFilter(
        QStringLiteral("IdContract = %1").arg(DataSet->isEmpty() ? 0 : F(DataSet, "IdContract")->asInteger()));
    annexes->setFiltered(true);
}

// An annex belongs to a contract. The insert is stopped before a row exists, because
// ParamPlatiAfterInsert reads its keys from the current contract.
void TFBOAngajati::ParamPlatiBeforeInsert(ds::DataSet*)
{
    ds::DataSet* c = Set("Contract");
    if (!c->isActive() || c->isEmpty())
        Abort();
}

// Starts an annex from its contract: ids, calendar and period are copied, and the hours begin at a
// full norm of 8 a day and 40 a week. Later changes to the contract do not reach the annex through
// this method.
void TFBOAngajati::ParamPlatiAfterInsert(ds::DataSet* DataSet)
{
    ds::DataSet* c = Set("Contract");
    F(DataSet, "IdContractAditional")->setValue(GetNextId(QStringLiteral("ContractAditional")));
    F(DataSet, "IdAngajat")->setValue(F(c, "IdAngajat")->value());
    F(DataSet, "IdContract")->setValue(F(c, "IdContract")->value());
    F(DataSet, "OreLucruZi")->setValue(8);
    F(DataSet, "OreSaptamanale")->setValue(40);
    F(DataSet, "IsSalariuNet")->setValue(1);
    F(DataSet, "IsProgramRedusBoala")->setValue(0);
    F(DataSet, "IsProgramRedusMaternitate")->setValue(0);
    F(DataSet, "IsAvansProcentual")->setValue(0);
    F(DataSet, "IdCalendar")->setValue(F(c, "IdCalendar")->value());
    F(DataSet, "IdValuta")->setValue(0);
    F(DataSet, "DeLa")->setValue(F(c, "DeLa")->value());
    // An open contract leaves the annex open as well; its end date is copied only when there is
    // one.
    if (!F(c, "PanaLa")->isNull())
        F(DataSet, "PanaLa")->setValue(F(c, "PanaLa")->value());
    F(DataSet, "IsFunctieBaza")->setValue(1);
    F(DataSet, "AreTichet")->setValue(0);
}

// Derives the hours from the name of the norm, with a week of five days: a name read as 6 hours
// gives 6 a day and 30 a week. Hours typed before are overwritten; clearing the norm leaves them
// alone.
void TFBOAngajati::ParamPlatiTipNormaChange(ds::Field* Sender)
{
    if (Sender->isNull())
        return;
    const QVariant name =
        Set("qTipNorma")->lookup(QStringLiteral("IdElemDic"), Sender->value(), QStringLiteral("Nume"));
    const int hours = hr::NormHoursFromName(name.toString());
    ds::DataSet* d = Set("ParamPlati");
    F(d, "OreLucruZi")->setValue(hours);
    F(d, "OreSaptamanale")->setValue(5 * hours);
}

// Type, number and date are demanded of every annex that is checked. The remaining rules concern
// pay and apply to the salary annex alone. While Cancelling is set nothing is checked, so an
// incomplete annex does not hold up the cancel.
void TFBOAngajati::ParamPlatiBeforePost(ds::DataSet* DataSet)
{
    if (Cancelling)
        return;
    Require(DataSet, "IdTipAct", "Introduceti tipul anexei!");
    Require(DataSet, "Numar", "Introduceti numarul anexei!");
    Require(DataSet, "Data", "Introduceti data anexei!");
    // Other kinds of annex may lack function, salary and hours, so they are accepted from here on.
    if (F(DataSet, "IdTipAct")->asInteger() != TipAnexaSalariala)
        return;
    Require(DataSet, "IdFunctie", "Introduceti functia!");
    if (F(DataSet, "SalIncadrare")->isNull() || F(DataSet, "SalIncadrare")->asFloat() <= 0)
        RaiseError(QStringLiteral("Introduceti un salariu pozitiv!"));
    if (F(DataSet, "IdValuta")->isNull())
        RaiseError(QStringLiteral("Alegeti valuta!"));
    if (F(DataSet, "OreLucruZi")->isNull() || F(DataSet, "OreLucruZi")->asFloat() < 1)
        RaiseError(QStringLiteral("Introduceti un numar de ore pe zi pozitiv!"));
    Require(DataSet, "DeLa", "Introduceti o data de incepere!");
    RequireOrdered(
        DataSet, "DeLa", "PanaLa", "Data de sfarsit a anexei trebuie sa fie mai mare sau egal decat data de inceput!");
    ds::DataSet* c = Set("Contract");
    // The calendar is demanded of the contract, not of the annex, although the annex received a
    // copy when it was inserted.
    if (c->isEmpty() || F(c, "IdCalendar")->isNull())
        RaiseError(QStringLiteral("Alegeti un calendar"));
    Require(DataSet, "IdCentruCost", "Introduceti centrul de cost!");
}

// The row is bound to the employee and starts as active; function and start date are left for the
// user, and the next handler insists on them.
void TFBOAngajati::FunctieAfterInsert(ds::DataSet* DataSet)
{
    F(DataSet, "IdAngajatFunctie")->setValue(GetNextId(QStringLiteral("AngajatFunctie")));
    F(DataSet, "IdAngajat")->setValue(F(Master(), "IdAngajat")->value());
    F(DataSet, "IsActiv")->setValue(1);
}

void TFBOAngajati::FunctieBeforePost(ds::DataSet* DataSet)
{
    Require(DataSet, "IdFunctie", "Introduceti functia!");
    Require(DataSet, "DeLa", "Alegeti data de inceput!");
}

void TFBOAngajati::CardAfterInsert(ds::DataSet* DataSet)
{
    F(DataSet, "IdCard")->setValue(GetNextId(QStringLiteral("CardBancar")));
    F(DataSet, "IdAngajat")->setValue(F(Master(), "IdAngajat")->value());
    F(DataSet, "IsActiv")->setValue(1);
}

// The check reads NrCont from the set and not the field that sent the event. An empty account is
// let through here, because CardBeforePost demands it later.
void TFBOAngajati::CardNrCardChange(ds::Field*)
{
    const QString account = F(Set("Card"), "NrCont")->asString().trimmed();
    if (!account.isEmpty())
        CheckIBAN(account);
}

// Demands account and bank, then stores the account in its compact form. A missing expiry date
// brings up a message and does not stop the post.
void TFBOAngajati::CardBeforePost(ds::DataSet* DataSet)
{
    Require(DataSet, "NrCont", "Introduceti numarul contului");
    Require(DataSet, "IdBanca", "Introduceti banca!");
    if (F(DataSet, "DataExpirare")->isNull())
        ShowMessage(QStringLiteral("Cardul introdus nu are completata data de expirare!"), MessageKind::Error);
    // The account is kept as the IBAN check reads it: the blanks and hyphens
    // of its printed form out, its letters upper-case.
    ds::Field* account = F(DataSet, "NrCont");
    // The length is tested after this step: an account printed as six groups of four has 29
    // characters with its five blanks and 24 without them. The field is written only when the text
    // differs, so an already compact one is not set again.
    if (const QString kept = NormalizedIBAN(account->asString()); kept != account->asString())
        account->setValue(kept);
    if (account->asString().length() != 24)
        RaiseError(QStringLiteral("Numaril de card trebuie sa aiba 24 caractere!"));
}

// A new row starts as type 1, which makes RedirectionareBeforePost ask for Denumire and CodFiscal.
void TFBOAngajati::RedirectionareAfterInsert(ds::DataSet* DataSet)
{
    F(DataSet, "IdRedirectionare")->setValue(GetNextId(QStringLiteral("AngajatRedirectionare")));
    F(DataSet, "IdAngajat")->setValue(F(Master(), "IdAngajat")->value());
    F(DataSet, "Tip")->setValue(1);
}

// Decimal columns and fields hold money values.
static double numberOf(const QVariant& v)
{
    return v.typeId() == qMetaTypeId<pv::Money>() ? v.value<pv::Money>().toDouble() : v.toDouble();
}

// A share of the income tax directed through the employer: to a non-profit
// entity (its name and fiscal code) or a private scholarship (the
// beneficiary's personal code, the contract's number and date). The shares
// of the rows in force together never pass the ceiling of the row's first
// month (REDIR_IMPOZIT_PROCENT).
void TFBOAngajati::RedirectionareBeforePost(ds::DataSet* DataSet)
{
    // The type decides which fields identify the beneficiary, so it is checked first; a value
    // other than 1 or 2 would otherwise fall into the second branch.
    const int tip = F(DataSet, "Tip")->asInteger();
    if (tip != 1 && tip != 2)
        RaiseError(QStringLiteral("Tipul redirectionarii este 1 (entitate nonprofit) sau 2 (bursa privata)!"));
    if (tip == 1) {
        Require(DataSet, "Denumire", "Introduceti denumirea entitatii!");
        Require(DataSet, "CodFiscal", "Introduceti codul fiscal al entitatii!");
    } else {
        Require(DataSet, "CNPBeneficiar", "Introduceti CNP-ul beneficiarului bursei!");
        Require(DataSet, "NrContract", "Introduceti numarul contractului de bursa!");
        Require(DataSet, "DataContract", "Introduceti data contractului de bursa!");
        const QString cnp = F(DataSet, "CNPBeneficiar")->asString().trimmed();
        // Only length and digits are tested for the beneficiary: 13 characters, each a digit.
        if (cnp.size() != 13 || !std::all_of(cnp.begin(), cnp.end(), [](QChar c) { return c.isDigit(); }))
            RaiseError(QStringLiteral("CNP-ul beneficiarului trebuie sa aiba 13 cifre!"));
    }
    Require(DataSet, "DeLa", "Alegeti data de inceput!");
    RequireOrdered(DataSet, "DeLa", "PanaLa", "Data de sfarsit este inaintea datei de inceput!");
    const double share = F(DataSet, "Cota")->asFloat();
    if (share <= 0)
        RaiseError(QStringLiteral("Cota redirectionata trebuie sa fie mai mare decat 0!"));

    const QDate from = F(DataSet, "DeLa")->asDateTime().date();
    // A missing end is replaced by a date far in the future, so open rows can be compared like
    // closed ones. The same is done for the other rows below.
    const QDate to = F(DataSet, "PanaLa")->isNull() ? QDate(9999, 12, 31) : F(DataSet, "PanaLa")->asDateTime().date();
    // The total starts with the share being posted, and the loop passes over the current row;
    // otherwise that share would be counted twice.
    double together = share;
    const ds::Field* fFrom = F(DataSet, "DeLa");
    const ds::Field* fTo = F(DataSet, "PanaLa");
    const ds::Field* fShare = F(DataSet, "Cota");
    for (int row = 0; row < DataSet->recordCount(); ++row) {
        if (row == DataSet->currentRow())
            continue;
        // Rows are read by number instead of moving the cursor, which would disturb the row now
        // being posted.
        const QDate a = DataSet->value(row, fFrom).toDateTime().date();
        const QVariant bv = DataSet->value(row, fTo);
        const QDate b = bv.isNull() ? QDate(9999, 12, 31) : bv.toDateTime().date();
        // Two periods meet when each begins no later than the other ends. January to March and
        // March to May meet in March and are added; January to February and March to May are not.
        if (a <= to && b >= from)
            together += numberOf(DataSet->value(row, fShare));
    }
    db::Params p;
    p.set(QStringLiteral("fg"), F(Master(), "IdFG")->value());
    // The first day is passed as its last and its first moment, so a ceiling that starts or ends
    // at some hour of that day still counts.
    p.set(QStringLiteral("d1"), QDateTime(from, QTime(23, 59, 59)));
    p.set(QStringLiteral("d0"), QDateTime(from, QTime(0, 0)));
    // A value may be set for one firm or, with a null IdFG, for them all. The descending order
    // puts the firm's own value first, and that first row is the one used.
    const db::ResultSet ceiling = RequireProgramConnection().select(
        QStringLiteral("select V.Valoare from _HR_Parametru P join _HR_ParametruValoare V on V.IdParametru = "
                       "P.IdParametru where P.Cod = 'REDIR_IMPOZIT_PROCENT' and (P.IdFG is null or P.IdFG = :fg) "
                       "and V.DeLa <= :d1 and (V.PanaLa is null or V.PanaLa >= :d0) "
                       "order by case when P.IdFG is null then 0 else 1 end desc"),
        p);
    const double most = ceiling.isEmpty() ? 0 : numberOf(ceiling.rows[0][0]);
    // A missing ceiling and a ceiling of zero mean the same: the redirection does not apply on
    // that day, whatever the share.
    if (most <= 0)
        RaiseError(QStringLiteral("Redirectionarea impozitului prin angajator nu se aplica la data de %1!")
                       .arg(from.toString(QStringLiteral("dd.MM.yyyy"))));
    // The small margin absorbs the rounding of binary fractions: 0.1 and 0.2 add up to slightly
    // more than 0.3 and would be refused at a ceiling of exactly 0.3.
    if (together > most + 1e-9)
        RaiseError(QStringLiteral("Cotele redirectionate in aceeasi perioada insumeaza %1%, peste cota maxima de %2%!")
                       .arg(QString::number(together, 'f', 2), QString::number(most, 'f', 2)));
}

// The type is preset, so AsigurareBeforePost complains about it only after the user has cleared
// it.
void TFBOAngajati::AsigurareAfterInsert(ds::DataSet* DataSet)
{
    F(DataSet, "IdAsigurare")->setValue(GetNextId(QStringLiteral("AsigurareAngajat")));
    F(DataSet, "IdAngajat")->setValue(F(Master(), "IdAngajat")->value());
    F(DataSet, "IdTipAsigurare")->setValue(-200057);
    F(DataSet, "IsActiv")->setValue(1);
}

// The end date may stay open; when both dates are present they have to be in order.
void TFBOAngajati::AsigurareBeforePost(ds::DataSet* DataSet)
{
    Require(DataSet, "IdFirma", "Introduceti asiguratorul!");
    Require(DataSet, "DeLa", "Introduceti data de inceput al asigurarii!");
    Require(DataSet, "IdTipAsigurare", "Introduceti tipul de asigurare!");
    RequireOrdered(DataSet, "DeLa", "PanaLa",
        "Data de sfarsit a asigurarii trebuie sa fie mai mare sau egala decat data de inceput!");
}

// Studies belong to the person, so they are keyed by IdPersoana and carry no IdAngajat.
void TFBOAngajati::StudiiAfterInsert(ds::DataSet* DataSet)
{
    F(DataSet, "IdStudiu")->setValue(GetNextId(QStringLiteral("Studiu")));
    F(DataSet, "IdPersoana")->setValue(F(Master(), "IdPersoana")->value());
}

// Unlike insurance or special hours, a period of study needs its end date as well as its start.
void TFBOAngajati::StudiiBeforePost(ds::DataSet* DataSet)
{
    Require(DataSet, "DeLa", "Introduceti data de inceput!");
    Require(DataSet, "PanaLa", "Introduceti data de sfarsit!");
    RequireOrdered(
        DataSet, "DeLa", "PanaLa", "Data de sfarsit trebuie sa fie mai mare sau egal decat data de inceput!");
    Require(DataSet, "IdTipStudiu", "Introduceti tipul studiului!");
    Require(DataSet, "Denumire", "Introduceti denumirea studiului!");
}

void TFBOAngajati::ActeAfterInsert(ds::DataSet* DataSet)
{
    F(DataSet, "IdAct")->setValue(GetNextId(QStringLiteral("Act")));
    F(DataSet, "IdPersoana")->setValue(F(Master(), "IdPersoana")->value());
    F(DataSet, "IsActiv")->setValue(1);
}

// Collects what is missing and raises once, so the user sees both gaps together; the handlers
// built on Require stop at the first.
void TFBOAngajati::ActeBeforePost(ds::DataSet* DataSet)
{
    QString missing;
    if (F(DataSet, "IdTipAct")->isNull())
        missing += QStringLiteral("-Tip act lipsa\n");
    if (F(DataSet, "StartDate")->isNull())
        missing += QStringLiteral("-Inceput perioada lipsa\n");
    if (!missing.isEmpty())
        RaiseError(QStringLiteral("Validare documente personale:\n") + missing);
}

// Carries both keys, the employee's and the person's, and draws no id from a counter here.
void TFBOAngajati::TicheteMasaAfterInsert(ds::DataSet* DataSet)
{
    F(DataSet, "IdAngajat")->setValue(F(Master(), "IdAngajat")->value());
    F(DataSet, "IdPersoana")->setValue(F(Master(), "IdPersoana")->value());
}

// The value must be above zero, so an empty field and a negative number are refused with the same
// message.
void TFBOAngajati::TicheteMasaBeforePost(ds::DataSet* DataSet)
{
    Require(DataSet, "DeLa", "Introduceti data de inceput al acordarii tichetelor!");
    Require(DataSet, "IdTipTichet", "Introduceti tipul tichetului!");
    if (F(DataSet, "Valoare")->isNull() || F(DataSet, "Valoare")->asFloat() <= 0)
        RaiseError(QStringLiteral("Introduceti o valoare pozitiva!"));
}

void TFBOAngajati::OreSpecialeAfterInsert(ds::DataSet* DataSet)
{
    F(DataSet, "IdOraSpeciala")->setValue(GetNextId(QStringLiteral("OraSpeciala")));
    F(DataSet, "IdAngajat")->setValue(F(Master(), "IdAngajat")->value());
}

// Hours per day must be positive; the end date may stay empty, but may not come before the start.
void TFBOAngajati::OreSpecialeBeforePost(ds::DataSet* DataSet)
{
    Require(DataSet, "IdTipOraSpeciala", "Introduceti tipul de ore!");
    if (F(DataSet, "NrOreZi")->isNull() || F(DataSet, "NrOreZi")->asFloat() <= 0)
        RaiseError(QStringLiteral("Introduceti un numar de ora pozitiv!"));
    Require(DataSet, "DeLa", "Introduceti o data de incepere!");
    RequireOrdered(
        DataSet, "DeLa", "PanaLa", "Data de sfarsit a orelor trebuie sa fie mai mare sau egal decat data de inceput!");
}

// Currency 0 and the active flag are starting values; amount, type and period are left to
// RetineriPlanificateBeforePost to demand.
void TFBOAngajati::RetineriPlanificateAfterInsert(ds::DataSet* DataSet)
{
    F(DataSet, "IdRetinere")->setValue(GetNextId(QStringLiteral("_HR_AngajatRetinere")));
    F(DataSet, "IdAngajat")->setValue(F(Master(), "IdAngajat")->value());
    F(DataSet, "IdValuta")->setValue(0);
    F(DataSet, "IsActiv")->setValue(1);
}

// Copies the dictionary of the chosen type into the row. ShowDeductions filters on this very
// column, so without the copy a new row would not belong to the page it was entered on.
void TFBOAngajati::RetineriPlanificateIdTipRetinereChange(ds::Field* Sender)
{
    F(Set("RetineriPlanificate"), "DictionarRetinere")
        ->setValue(
            Set("qTipRetinere")->lookup(QStringLiteral("IdElemDic"), Sender->value(), QStringLiteral("TipDictionar")));
}

void TFBOAngajati::RetineriPlanificateBeforePost(ds::DataSet* DataSet)
{
    Require(DataSet, "IdTipRetinere", "Introduceti tipul de retinere!");
    // Zero is refused but a negative amount passes, as the test is for equality with 0.
    if (F(DataSet, "SumaTotala")->isNull() || F(DataSet, "SumaTotala")->asFloat() == 0)
        RaiseError(QStringLiteral("Introduceti valoarea retinerii"));
    Require(DataSet, "DataInceput", "Introduceti data de inceput!");
    Require(DataSet, "DataSfarsit", "Introduceti data de sfarsit!");
    RequireOrdered(DataSet, "DataInceput", "DataSfarsit",
        "Data de sfarsit trebuie sa fie mai mare sau egala decat data de inceput!");
}

// A new bonus is presented as a gross sum of money and not as a benefit in kind; the user can
// change both flags.
void TFBOAngajati::BonusuriPlanificateAfterInsert(ds::DataSet* DataSet)
{
    F(DataSet, "IdBonus")->setValue(GetNextId(QStringLiteral("_HR_AngajatBonus")));
    F(DataSet, "IdAngajat")->setValue(F(Master(), "IdAngajat")->value());
    F(DataSet, "IdValuta")->setValue(0);
    F(DataSet, "IsActiv")->setValue(1);
    F(DataSet, "IsNatura")->setValue(0);
    F(DataSet, "IsSumaBruta")->setValue(1);
}

// The counterpart for bonuses: the type's dictionary goes into DictionarPremiere, the column
// ShowBonuses filters on.
void TFBOAngajati::BonusuriPlanificateIdTipBonusChange(ds::Field* Sender)
{
    F(Set("BonusuriPlanificate"), "DictionarPremiere")
        ->setValue(
            Set("qTipBonus")->lookup(QStringLiteral("IdElemDic"), Sender->value(), QStringLiteral("TipDictionar")));
}

// Works as the check of the deductions does: a non-zero amount, a type and a period closed at both
// ends, in order.
void TFBOAngajati::BonusuriPlanificateBeforePost(ds::DataSet* DataSet)
{
    Require(DataSet, "IdTipBonus", "Introduceti tipul de premiu!");
    if (F(DataSet, "SumaLei")->isNull() || F(DataSet, "SumaLei")->asFloat() == 0)
        RaiseError(QStringLiteral("Introduceti valoarea premiului"));
    Require(DataSet, "DataInceput", "Introduceti data de inceput!");
    Require(DataSet, "DataSfarsit", "Introduceti data de sfarsit!");
    RequireOrdered(DataSet, "DataInceput", "DataSfarsit",
        "Data de sfarsit trebuie sa fie mai mare sau egala decat data de inceput!");
}

// Rows added by hand are marked editable, so IstoricVenituriBeforeEdit lets the user return to
// them.
void TFBOAngajati::IstoricVenituriAfterInsert(ds::DataSet* DataSet)
{
    F(DataSet, "IdAngajat")->setValue(F(Master(), "IdAngajat")->value());
    F(DataSet, "CanEdit")->setValue(1);
}

// A stored 0 in CanEdit locks the row, and the edit is aborted silently. A null counts as
// editable.
void TFBOAngajati::IstoricVenituriBeforeEdit(ds::DataSet* DataSet)
{
    if (!F(DataSet, "CanEdit")->isNull() && F(DataSet, "CanEdit")->asFloat() == 0)
        Abort();
}

// ------------------------------------------------------------------ extra data

void TFBOAngajati::BuildExtraDataStatements(const QString& Table, const QStringList& KeyColumns,
    const QStringList& Columns, QStringList& Insert, QStringList& Modify, QStringList& Delete)
{
    // The lists are emptied first, so that statements left from an earlier call are not joined to
    // the new ones.
    Insert.clear();
    Modify.clear();
    Delete.clear();
    BuildDeleteSQL(Table, QString(), KeyColumns, Delete);
    BuildInsertSQL(Table, QString(), Columns, Insert);
    BuildModifySQL(Table, QString(), KeyColumns, Columns, Modify);
}

// The columns of this table are known only once it is open, so the statements that save it are
// built here from the fields found and the primary key read from the database. A column added to
// the table is therefore shown and saved without a change of code.
void TFBOAngajati::AlteAfterOpen(ds::DataSet* DataSet)
{
    for (int i = 0; i < DataSet->fieldCount(); ++i) {
        ds::Field* f = DataSet->field(i);
        // The person's id is hidden on the screen but stays among the columns of the statements.
        if (f->fieldName().compare(QLatin1String("IdPersoana"), Qt::CaseInsensitive) == 0)
            f->setVisible(false);
        // Long text columns are cut to 40 characters of display width; the stored text is not
        // shortened.
        if (f->displayWidth() > 40)
            f->setDisplayWidth(40);
    }
    const QString table = QStringLiteral("_HR_AngajatEx");
    const TableColumns read = ReadTableColumns(RequireProgramConnection(), table);
    QStringList columns;
    for (int i = 0; i < DataSet->fieldCount(); ++i)
        columns << DataSet->field(i)->fieldName();
    QStringList ins, mod, del;
    BuildExtraDataStatements(table, read.primaryKey, columns, ins, mod, del);
    auto* q = qobject_cast<TQivClientDataSet*>(DataSet);
    // The statements go to the set's update object; a set of another class, or one without such an
    // object, keeps what it had.
    if (q && q->Update()) {
        q->Update()->SetInsertSQL(ins);
        q->Update()->SetModifySQL(mod);
        q->Update()->SetDeleteSQL(del);
    }
}

void TFBOAngajati::AlteBeforeInsert(ds::DataSet* DataSet)
{
    // The table keeps one row an employee unless its key says otherwise.
    if (DataSet->recordCount() > 1)
        Abort();
}

void TFBOAngajati::AlteAfterInsert(ds::DataSet* DataSet)
{
    // The extra data are tied to the employee through the key, which the user does not type.
    F(DataSet, "IdAngajat")->setValue(F(Master(), "IdAngajat")->value());
}

// ------------------------------------------------------------------ leaves

int TFBOAngajati::CountHolidays(const QDate& From, const QDate& To)
{
    // The days off among Monday to Friday are those of the work calendar of
    // the employee's contract in force on the first day, as the timesheet
    // and the settlement count them (its exception days, the legal holidays
    // of the year); a Saturday or Sunday the calendar works counts against
    // them. Without a contract, the legal holidays alone.
    db::Connection& con = RequireProgramConnection();
    // Looks up the calendar of the contract in force on the first day. When contracts overlap, the
    // one that started last is taken, and the calendar found serves the whole period even if the
    // contract ends within it.
    db::Params c;
    c.set(QStringLiteral("a"), F(Master(), "IdAngajat")->value());
    c.set(QStringLiteral("d"), QDateTime(From, QTime(0, 0)));
    const QVariant calendar = con.scalar(QStringLiteral("select IdCalendar from _HR_AngajatContract where IdAngajat = :a "
                                                        "and DeLa <= :d and (PanaLa is null or PanaLa >= :d) "
                                                        "order by DeLa desc limit 1"),
        c);
    // Counts Monday to Friday and subtracts the days the calendar works. One week with a holiday
    // on Wednesday gives 5 - 4 = 1. If that calendar also works the Saturday, it gives 5 - 5 = 0.
    if (!calendar.isNull() && From.isValid() && To.isValid() && From <= To) {
        int weekdays = 0;
        for (QDate d = From; d <= To; d = d.addDays(1))
            weekdays += d.dayOfWeek() <= Qt::Friday ? 1 : 0;
        return weekdays - payroll::WorkingDays(con, calendar.toInt(), From, To);
    }
    // Reached without a calendar, and also with dates that are invalid or in the wrong order; the
    // procedure's answer is then used as it is, with 0 for no row.
    db::Params p;
    p.set(QStringLiteral("@DeLa"), QDateTime(From, QTime()));
    p.set(QStringLiteral("@PanaLa"), QDateTime(To, QTime()));
    const db::ResultSet rows = RequireProgramConnection().callProcedure(QStringLiteral("spGetSarbatori"), p);
    return rows.isEmpty() ? 0 : rows.value(0, QStringLiteral("ZileSarbatori")).toInt();
}

void TFBOAngajati::GetBazaCalculCM(
    const QDate& At, bool, const QString&, const QString&, QVariant& TotalSalariu, QVariant& ZileLucratoare)
{
    // The salary-month side's procedure finds the base of the month the
    // leave starts in, and follows a continued certificate through the
    // leave itself.
    db::Params p;
    // The month asked for is that of At, which RefreshMedicalBase sets to the start of the chain.
    // The three unnamed parameters are not used, because the procedure gets the leave's id
    // instead.
    p.set(QStringLiteral("@IdAngajat"), F(Master(), "IdAngajat")->value());
    p.set(QStringLiteral("@IdConcediu"), F(Leaves(), "IdConcediu")->value());
    p.set(QStringLiteral("@An"), At.year());
    p.set(QStringLiteral("@Luna"), At.month());
    const db::ResultSet rows = RequireProgramConnection().callProcedure(QStringLiteral("sp_HR_GetBazaCalculCM"), p);
    // Both results are emptied before the answer is looked at, so the caller does not mistake an
    // old base for a new one when no row comes back.
    TotalSalariu = QVariant();
    ZileLucratoare = QVariant();
    if (rows.isEmpty())
        return;
    // Accepts either of two column names: the first is used when the answer has it, otherwise the
    // second.
    const auto column = [&rows](const char* a, const char* b) {
        const int i = rows.columnIndex(QString::fromLatin1(a));
        return i >= 0 ? rows.rows[0][i] : rows.value(0, QString::fromLatin1(b));
    };
    TotalSalariu = column("BazaCalcul", "TotalSalariu");
    ZileLucratoare = column("ZileBazaCalcul", "ZileLucratoare");
}

// Turns the id stored in the leave into the dictionary's code. Blanks are cut off because the
// callers compare the code exactly with texts such as "05".
QString TFBOAngajati::indemnityCode() const
{
    return code(
        Set("qCodIndemnizatie")
            ->lookup(QStringLiteral("IdElemDic"), F(Leaves(), "IdCodIndemnizatie")->value(), QStringLiteral("Cod"))
            .toString());
}

// Prepares a new leave: keys, zeroes in the flags and amounts that are calculated with later, and
// the server's date as a one-day period. On the medical page the kind and the type are fixed here;
// on the other page the type chosen by the user sets Tip.
void TFBOAngajati::ConcediiMedicaleAfterInsert(ds::DataSet* DataSet)
{
    F(DataSet, "IdAngajat")->setValue(F(Master(), "IdAngajat")->value());
    F(DataSet, "IdConcediu")->setValue(GetNextId(QStringLiteral("Concediu")));
    for (const char* name :
        {"IsContinuare", "IsPremiuAvans", "IsExternare", "Stare", "PlatitorZileBazaCalcul", "PlatitorProcentPlata",
            "ValAvans", "PlatitorBazaCalcul", "PlatitorMedieZilnicaBazaCalcul", "PlatitorCuantumIndemnizatie"})
        F(DataSet, name)->setValue(0);
    if (LeaveKind == QLatin1String("CM")) {
        F(DataSet, "Tip")->setValue(QStringLiteral("CM"));
        F(DataSet, "IdTipConcediu")->setValue(TipConcediuMedical);
    }
    ds::DataSet* firms = Set("qFG");
    if (firms->isActive() && !firms->isEmpty())
        F(DataSet, "PlatitorNume")->setValue(F(firms, "Firma")->value());
    const QDateTime today(GetServerDate(), QTime());
    // DeLa has to be written before PanaLa: the handler of DeLa sets the end from the hospital
    // days, and the second line then puts the end on today.
    F(DataSet, "DeLa")->setValue(today);
    F(DataSet, "PanaLa")->setValue(today);
}

// Outside the medical page, Tip is the code of the chosen type. It decides which page shows the
// leave and whether it counts as annual leave, so a type missing from the list is an error and not
// passed over.
void TFBOAngajati::ConcediiMedicaleIdTipConcediuChange(ds::Field* Sender)
{
    if (LeaveKind == QLatin1String("CM") || Sender->isNull())
        return;
    ds::DataSet* types = Set("qTipConcediu");
    if (!types->locate(QStringLiteral("IdElemDic"), Sender->value()))
        RaiseError(QStringLiteral("Eroare programare"));
    F(Leaves(), "Tip")->setValue(F(types, "Cod")->value());
}

// The end is counted with the first day included: from 10 March, 5 hospital days end on 14 March.
void TFBOAngajati::setEndFromHospitalDays()
{
    ds::DataSet* d = Leaves();
    if (F(d, "DeLa")->isNull())
        return;
    const int days = F(d, "ZileSpitalizare")->isNull() ? 0 : F(d, "ZileSpitalizare")->asInteger();
    F(d, "PanaLa")->setValue(F(d, "DeLa")->asDateTime().addDays(days - 1));
}

// The end date is set before the base is refreshed, because the day count at the end of
// RefreshMedicalBase reads both dates.
void TFBOAngajati::ConcediiMedicaleDeLaChange(ds::Field* Sender)
{
    if (Sender->isNull())
        return;
    setEndFromHospitalDays();
    RefreshMedicalBase();
}

// Finds the certificate that opened the chain the current one continues. The answer is empty when
// the start date is missing, when the leave is not a continuation, or when no matching certificate
// is on the screen.
std::optional<database::payroll::ChainCertificate> TFBOAngajati::MedicalChainFirst()
{
    ds::DataSet* d = Leaves();
    if (F(d, "DeLa")->isNull() || F(d, "IsContinuare")->asInteger() == 0)
        return std::nullopt;
    // The other certificates of the leave's type on the screen: the rows
    // the dataset holds (saved or only typed), the one being edited aside.
    QList<database::payroll::ChainCertificate> others;
    const QVariant type = F(d, "IdTipConcediu")->value();
    // Reads a field of another row without moving the cursor, as a move would post or disturb the
    // leave being typed.
    const auto at = [d](int row, const char* name) { return d->value(row, F(d, name)); };
    for (int row = 0; row < d->recordCount(); ++row) {
        if (row == d->currentRow() || !SameValue(at(row, "IdTipConcediu"), type))
            continue;
        others << database::payroll::ChainCertificate{database::payroll::DateOf(at(row, "DeLa")),
            database::payroll::DateOf(at(row, "PanaLa")), at(row, "IsContinuare").toInt() != 0,
            at(row, "SerieCertificat").toString(), at(row, "NrCertificat").toString(),
            at(row, "SeriaCertificatInitial").toString(), at(row, "NrCertificatInitial").toString()};
    }
    // The search gets the start date and the initial certificate's series and number as typed so
    // far; ConcediiMedicaleIsContinuareChange calls it while both of these are still blank.
    const database::payroll::ChainCertificate* first = database::payroll::ChainStartAmong(others,
        F(d, "DeLa")->asDate(), true, F(d, "SeriaCertificatInitial")->asString(),
        F(d, "NrCertificatInitial")->asString());
    if (!first)
        return std::nullopt;
    // Returned as a copy, because the list searched above ends with this method.
    return *first;
}

// A leave that continues nothing starts its own chain. An invalid date comes back when DeLa is
// empty, and callers test for that.
QDate TFBOAngajati::MedicalChainStart()
{
    ds::DataSet* d = Leaves();
    if (F(d, "DeLa")->isNull())
        return {};
    const auto first = MedicalChainFirst();
    return first ? first->from : F(d, "DeLa")->asDate();
}

void TFBOAngajati::RefreshMedicalBase()
{
    // A continuation has the base of its chain's first month, as the
    // settlement pays it.
    ds::DataSet* d = Leaves();
    // For a first certificate of 20 March continued on 5 April, the base is asked for March and
    // not April.
    const QDate start = MedicalChainStart();
    if (start.isValid()) {
        QVariant total, days;
        GetBazaCalculCM(start, F(d, "IsContinuare")->asInteger() == 1, F(d, "SeriaCertificatInitial")->asString(),
            F(d, "NrCertificatInitial")->asString(), total, days);
        // The base is stored before the days are calculated, since CalcMedicalLeaveDays reads it
        // back from these fields to work out the indemnity.
        F(d, "PlatitorBazaCalcul")->setValue(QVariant::fromValue(database::payroll::MoneyOf(total).rounded(4)));
        F(d, "PlatitorZileBazaCalcul")->setValue(days.toInt());
    }
    CalcMedicalLeaveDays();
}

// Series and number are filled in only when both are blank. The base is refreshed in either case,
// because turning the flag on or off can move the start of the chain to another month.
void TFBOAngajati::ConcediiMedicaleIsContinuareChange(ds::Field*)
{
    // A continuation is offered the initial certificate of its chain (its
    // series and number) among the employee's certificates on the screen,
    // one typed and not yet saved too; what the user typed stays.
    ds::DataSet* d = Leaves();
    if (F(d, "IsContinuare")->asInteger() != 0 && hr::IsBlank(F(d, "SeriaCertificatInitial"))
        && hr::IsBlank(F(d, "NrCertificatInitial"))) {
        if (const auto first = MedicalChainFirst()) {
            F(d, "SeriaCertificatInitial")->setValue(first->serie);
            F(d, "NrCertificatInitial")->setValue(first->numar);
        }
    }
    RefreshMedicalBase();
}

// A new end date changes the length but not the month of the base, so the days alone are
// calculated again.
void TFBOAngajati::ConcediiMedicalePanaLaChange(ds::Field*) { CalcMedicalLeaveDays(); }

// Moves the end date; the days follow from the change of PanaLa.
void TFBOAngajati::ConcediiMedicaleZileSpitalizareChange(ds::Field*) { setEndFromHospitalDays(); }

// Code "05" goes with IdCodBoalaGrupaA and "06" with IdCodUrgenta. Whatever does not fit the new
// code is emptied, and for other codes both are, so a value from an earlier choice is not saved
// with the certificate.
void TFBOAngajati::ConcediiMedicaleIdCodIndemnizatieChange(ds::Field*)
{
    ds::DataSet* d = Leaves();
    const QString c = indemnityCode();
    if (c != QLatin1String("05") && c != QLatin1String("06")) {
        F(d, "IdCodUrgenta")->clear();
        F(d, "IdCodBoalaGrupaA")->clear();
    }
    // This percentage depends on the code alone and is a first value: CalcMedicalLeaveDays
    // replaces it when the salary parameters of that day can be read.
    F(d, "PlatitorProcentPlata")->setValue(hr::IndemnityPercent(c));
    if (c == QLatin1String("05"))
        F(d, "IdCodUrgenta")->clear();
    if (c == QLatin1String("06"))
        F(d, "IdCodBoalaGrupaA")->clear();
    CalcMedicalLeaveDays();
}

// The user changed the disease, so the linked one chosen for the former disease no longer applies
// and is cleared.
void TFBOAngajati::ConcediiMedicaleIdBoalaChange(ds::Field*) { RefreshLinkedDiseases(true); }

// Fills the list of linked diseases for the current leave's disease. The list is read again only
// when its parameter changes, which keeps scrolling through leaves cheap. A leave without a
// disease, or a disease not found, leads to a null parameter.
void TFBOAngajati::RefreshLinkedDiseases(bool clear)
{
    ds::DataSet* d = Leaves();
    ds::DataSet* diseases = Set("qBoala");
    QVariant link;
    if (diseases->isActive() && !d->isEmpty() && !F(d, "IdBoala")->isNull()
        && diseases->locate(QStringLiteral("IdBoala"), F(d, "IdBoala")->value()))
        link = F(diseases, "IdDicLegatura")->value();
    // The field is written only in a row already being edited or inserted, and before the early
    // return below, so it is cleared even when both diseases share the same list.
    if (clear && (d->state() == ds::DataSetState::Edit || d->state() == ds::DataSetState::Insert))
        F(d, "IdCodBoalaLegatura")->clear();
    ds::DataSet* linked = Set("qBoalaLegatura");
    if (linked->isActive() && SameValue(linked->paramByName(QStringLiteral("IdDic")).value, link))
        return;
    linked->close();
    linked->paramByName(QStringLiteral("IdDic")).value = link;
    linked->open();
}

// Opening only displays the row, so the stored linked disease must stay.
void TFBOAngajati::ConcediiMedicaleAfterOpen(ds::DataSet*) { RefreshLinkedDiseases(false); }
// Scrolling, too, brings the list to the row and leaves its data alone.
void TFBOAngajati::ConcediiMedicaleAfterScroll(ds::DataSet*) { RefreshLinkedDiseases(false); }

// Recalculates days, percentage and indemnity of the current certificate from its dates, code and
// base. The rate and the employer's days come from the salary parameters when these can be read,
// otherwise from the code's own rule. It writes into the leave, so the row must be in a state that
// accepts values.
void TFBOAngajati::CalcMedicalLeaveDays()
{
    ds::DataSet* d = Leaves();
    const QDate from = F(d, "DeLa")->isNull() ? QDate() : F(d, "DeLa")->asDate();
    const QDate to = F(d, "PanaLa")->isNull() ? QDate() : F(d, "PanaLa")->asDate();
    // The certificate follows the salary parameters the settlement pays it
    // by: its code's rate for the leave's length on its first day (from the
    // first certificate of its chain to its own end, as the settlement
    // counts it), and the days the employer pays (none for a continuation).
    int employerDays = -1;
    const QString code = indemnityCode();
    db::Connection* con = ProgramConnection();
    if (con && from.isValid() && to.isValid() && !code.isEmpty()) {
        try {
            const auto law = database::payroll::LoadSalaryParams(*con, from, F(Master(), "IdFG")->asInteger());
            const bool accident = code == QLatin1String("02") || code == QLatin1String("03") || code == QLatin1String("04");
            // The rate depends on the length of the whole chain. A chain begun on 1 March, with a
            // certificate from 10 to 15 March, has a length of 15 days and not 6. The start is
            // used only when it lies before this certificate.
            const QDate start = MedicalChainStart();
            const int length = int((start.isValid() && start < from ? start : from).daysTo(to)) + 1;
            // Adding 0.5 before the cut to a whole number rounds to the nearest: 74.6 becomes 75
            // and 74.4 becomes 74.
            const int percent = int(law.MedicalPercent(code, accident, length).toDouble() + 0.5);
            // Written only when it differs, so an unchanged percentage does not raise another
            // change of the field.
            if (F(d, "PlatitorProcentPlata")->asInteger() != percent)
                F(d, "PlatitorProcentPlata")->setValue(percent);
            employerDays = law.MedicalEmployerDays(code, accident);
        } catch (const std::exception&) {
            // a database without the parameters of that day: the code's rule
        }
    }
    // Comes after the parameters have been read and overrides them: the employer's days belong to
    // the start of the chain. The -1 from above remains only when no number was found.
    if (F(d, "IsContinuare")->asInteger() != 0)
        employerDays = 0;
    if (!from.isValid() || !to.isValid()) {
        for (const char* name : {"ZileCalendarAngajator", "ZileLucratoareAngajator", "ZileCalendarFNUASS",
                 "ZileLucratoareFNUASS", "IndemnizatieAngajator", "IndemnizatieCAS"})
            F(d, name)->setValue(0);
        return;
    }
    // The holidays are passed as a function, because the calculation decides itself for which
    // parts of the period it needs them. Percentage and base are read from the fields, so what was
    // written above is included.
    const hr::MedicalLeaveDays m = hr::CalcMedicalLeaveDays(from, to, indemnityCode(),
        F(d, "PlatitorProcentPlata")->asInteger(), F(d, "PlatitorBazaCalcul")->asMoney(),
        F(d, "PlatitorZileBazaCalcul")->asInteger(), F(d, "PlatitorMedieZilnicaBazaCalcul")->asMoney(),
        [this](const QDate& a, const QDate& b) { return CountHolidays(a, b); }, employerDays);
    F(d, "ZileCalendar")->setValue(m.zileCalendar);
    F(d, "ZileLucratoare")->setValue(m.zileLucratoare);
    F(d, "ZileCalendarAngajator")->setValue(m.zileCalendarAngajator);
    F(d, "ZileLucratoareAngajator")->setValue(m.zileLucratoareAngajator);
    F(d, "ZileCalendarFNUASS")->setValue(m.zileCalendarFNUASS);
    F(d, "ZileLucratoareFNUASS")->setValue(m.zileLucratoareFNUASS);
    // The daily average is both given to the calculation and written back from its result.
    F(d, "PlatitorMedieZilnicaBazaCalcul")->setValue(QVariant::fromValue(m.medieZilnica));
    F(d, "PlatitorCuantumIndemnizatie")->setValue(QVariant::fromValue(m.cuantum));
    F(d, "IndemnizatieAngajator")->setValue(QVariant::fromValue(m.indemnizatieAngajator));
    F(d, "IndemnizatieFNUASS")->setValue(QVariant::fromValue(m.indemnizatieFNUASS));
}

// Handles one failed check of a medical leave. Where partial saving is off, it raises. Where it is
// on, the user may accept the gap, which sets partial and thereby silences the checks that follow;
// a No aborts the post.
void TFBOAngajati::medicalLeaveCheck(const QString& message, bool& partial)
{
    if (!PartialSave)
        RaiseError(message);
    if (ShowMessage(message + QStringLiteral("\nDoriti sa salvati partial?"), MessageKind::Confirmation,
            MessageButtons::YesNo)
        != MessageButton::Yes)
        Abort();
    partial = true;
}

// Checks a leave before it is posted. The rules on dates and type hold for both kinds; then a
// medical leave goes through checks that a partial save may skip, while another leave needs its
// request date. LeaveChecksSuspended lets the caller post without these checks.
void TFBOAngajati::ConcediiMedicaleBeforePost(ds::DataSet* DataSet)
{
    if (LeaveChecksSuspended)
        return;
    ds::DataSet* d = DataSet;
    // The state starts at 0 on each post, so a leave once saved partially loses its -1 when it is
    // completed.
    F(d, "Stare")->setValue(0);
    // A continuation is tied to its chain by the initial certificate, so both series and number
    // must be there, even in a partial save.
    if (F(d, "IsContinuare")->asInteger() == 1
        && (hr::IsBlank(F(d, "SeriaCertificatInitial")) || hr::IsBlank(F(d, "NrCertificatInitial"))))
        RaiseError(QStringLiteral("Introduceti seria si numarul certificatului initial!"));
    Require(d, "DeLa", "Introduceti data de inceput!");
    Require(d, "PanaLa", "Introduceti data de sfarsit!");
    const QDate from = F(d, "DeLa")->asDate();
    const QDate to = F(d, "PanaLa")->asDate();
    if (to < from)
        RaiseError(QStringLiteral("Data de sfarsit trebuie sa fie mai mare sau egala decat data de inceput!"));
    if (from.daysTo(to) > 365)
        RaiseError(QStringLiteral("Un concediu nu poate depasi 365 de zile!"));
    Require(d, "IdTipConcediu", "Introduceti tipul concediului!");
    if (F(d, "IsPremiuAvans")->asInteger() == 1 && (F(d, "ValAvans")->isNull() || F(d, "ValAvans")->asFloat() == 0))
        RaiseError(QStringLiteral("Introduceti valoarea premiului de concediu acordat in avans!"));

    if (LeaveKind == QLatin1String("CM")) {
        bool partial = false;
        // Each step stops at its first failure; a partial save skips the rest.
        const auto check = [&](bool failed, const char* message) {
            // The conditions are worked out before the call, but a failure is reported only while
            // no partial save was accepted: after the first Yes the user is not asked about the
            // next gap.
            if (!partial && failed)
                medicalLeaveCheck(QString::fromUtf8(message), partial);
        };
        const auto count = [&](const char* name) { return F(d, name)->asInteger(); };
        // The D112 declares every certificate with its place of
        // prescription: a partial save does not go without it.
        if (F(d, "IdLocPrescriere")->isNull())
            RaiseError(QStringLiteral("Introduceti locul de prescriere a certif. medical!"));
        check(count("ZileSpitalizare") > count("ZileCalendar"),
            "Numarul de zile de spitalizare tb sa fie mai mic sau egal cu numarul de zile de concediu!");
        check(count("ZileLucratoare") > count("ZileCalendar"),
            "Numarul de zile de lucratoare tb sa fie mai mic sau egal cu numarul de zile de concediu!");
        check(count("ZileCalendarFNUASS") > count("ZileCalendar"),
            "Numarul de zile de platite de FNUASS tb sa fie mai mic sau egal cu numarul de zile de concediu!");
        check(hr::IsBlank(F(d, "NrCertificat")), "Introduceti numarul certificatului!");
        check(hr::IsBlank(F(d, "SerieCertificat")), "Introduceti seria certificatului!");
        check(F(d, "DataPrimirii")->isNull(), "Inroduceti data primirii certificatului!");
        check(F(d, "DataAcordarii")->isNull(), "Inroduceti data acordarii certificatului!");
        check(F(d, "IdBoala")->isNull(), "Introduceti codul diagnosticului!");
        if (!partial) {
            const QString c = indemnityCode();
            // The same rule as when the code changes, applied once more because the two fields may
            // have been filled since.
            if (c != QLatin1String("05") && c != QLatin1String("06")) {
                F(d, "IdCodUrgenta")->clear();
                F(d, "IdCodBoalaGrupaA")->clear();
            }
            if (c == QLatin1String("05")) {
                check(F(d, "IdCodBoalaGrupaA")->isNull(), "Introduceti codul boli infectioase grupa A!");
                // If the missing code was accepted as a gap, the other field is not touched; a
                // partial save keeps what was typed.
                if (!partial)
                    F(d, "IdCodUrgenta")->clear();
            }
            if (c == QLatin1String("06")) {
                check(F(d, "IdCodUrgenta")->isNull(), "Introduceti codul pentru urgenta Medicala!");
                if (!partial)
                    F(d, "IdCodBoalaGrupaA")->clear();
            }
        }
        ds::DataSet* diseases = Set("qBoala");
        // The checks below read flags of the disease, so the list must stand on its row first. A
        // disease that is not found, or a closed list, imposes no further demands.
        if (!partial && diseases->isActive() && diseases->locate(QStringLiteral("IdBoala"), F(d, "IdBoala")->value())) {
            check(F(diseases, "HasCNP")->asInteger() == 1 && hr::IsBlank(F(d, "CNPCopil")),
                "Introduceti CNP-ul copilului!");
            check(F(diseases, "HasAvizExpert")->asInteger() == 1 && hr::IsBlank(F(d, "NrAvizMedicExpert")),
                "Introduceti numarul avizului medicului expert!");
            check(!F(diseases, "IdDicLegatura")->isNull() && F(d, "IdCodBoalaLegatura")->isNull(),
                "Alegeti codul bolii de legatura!");
        }
        // Marks the leave as incomplete. It can be set only here, after the last check that might
        // still turn the save into a partial one.
        if (partial)
            F(d, "Stare")->setValue(-1);
    } else {
        Require(d, "DataCerere", "Introduceti data cererii");
        if (F(d, "DataCerere")->asDate() > from)
            RaiseError(QStringLiteral("Data cererii trebuie sa fie mai mica decat data de inceput!"));
    }
}

// Looks for leaves of the employee that overlap the one just posted and offers to shorten them.
// The return value tells whether the caller may go on. Nothing is examined unless a row is there
// and in browse state, and that counts as no conflict.
bool TFBOAngajati::ResolveLeaveOverlap(bool reEditOnRefusal)
{
    ds::DataSet* d = Leaves();
    if (!d->isActive() || d->isEmpty() || d->state() != ds::DataSetState::Browse)
        return true;
    struct Correction {
        QVariant id;
        QDate from, to;
    };
    // Corrections are gathered while the questions are asked and written after the last one, so a
    // refusal halfway leaves the other leaves untouched.
    QList<Correction> corrections;
    const QVariant id = F(d, "IdConcediu")->value();
    const QDate S = F(d, "DeLa")->asDate();
    const QDate E = F(d, "PanaLa")->asDate();
    bool refused = false;
    std::unique_ptr<ds::DataSet> all = allLeaves(d);
    for (; !all->eof() && !refused; all->next()) {
        if (SameValue(F(all.get(), "IdConcediu")->value(), id))
            continue;
        const QDate s = F(all.get(), "DeLa")->asDate();
        const QDate e = F(all.get(), "PanaLa")->asDate();
        // The other leave begins earlier and runs into this one. With 1 to 10 March against a
        // changed leave of 8 to 15 March, it is cut to 1 to 7 March.
        if (s < S && S <= e) {
            if (ShowMessage(QStringLiteral("Aveti un alt concediu care se suprapune cu concediul modificat!\n"
                                           "Doriti sa modificam data de sfarsit al concediului anterior?"),
                    MessageKind::Confirmation, MessageButtons::YesNo)
                != MessageButton::Yes) {
                refused = true;
                break;
            }
            corrections << Correction{F(all.get(), "IdConcediu")->value(), s, S.addDays(-1)};
        }
        // The other leave ends later. With 8 to 20 March against a changed leave of 1 to 10 March,
        // it is moved to 11 to 20 March.
        if (s <= E && E < e) {
            if (ShowMessage(QStringLiteral("Aveti un alt concediu care se suprapune cu concediul modificat!\n"
                                           "Doriti sa modificam data de inceput al concediului urmator?"),
                    MessageKind::Confirmation, MessageButtons::YesNo)
                != MessageButton::Yes) {
                refused = true;
                break;
            }
            // A leave around the changed one keeps only its part after it.
            corrections << Correction{F(all.get(), "IdConcediu")->value(), E.addDays(1), e};
        }
        // A leave lying wholly within the changed one would have no days left, so no correction is
        // offered and the user has to change the periods by hand.
        if (S <= s && E >= e) {
            ShowMessage(QStringLiteral("Aveti un alt concediu care este inclus in concediul modificat!\n"
                                       "Modificati manual perioada Concediilor"));
            refused = true;
        }
    }
    if (refused) {
        // After a post the row goes back into edit, so the user can alter the dates that caused
        // the conflict.
        if (reEditOnRefusal)
            d->edit();
        return false;
    }
    // The corrections are written through the second cursor, so the checks
    // of the page's cursor do not run for them.
    for (const Correction& c : corrections) {
        // The row is found again by its id, as the copy's cursor has moved on since the correction
        // was noted.
        if (!all->locate(QStringLiteral("IdConcediu"), c.id))
            continue;
        all->edit();
        F(all.get(), "DeLa")->setValue(QDateTime(c.from, QTime()));
        F(all.get(), "PanaLa")->setValue(QDateTime(c.to, QTime()));
        all->post();
    }
    return true;
}

// A refused overlap leaves the leave in edit, so it is neither counted nor checked yet; that
// happens at its next post. The totals are rebuilt before the contract check, which may raise.
void TFBOAngajati::ConcediiMedicaleAfterPost(ds::DataSet*)
{
    if (!ResolveLeaveOverlap(true))
        return;
    RecalcAnnualLeave();
    CheckLeavesInContracts();
}

// Passes false, so a refusal does not put the cancelled row into edit again.
void TFBOAngajati::ConcediiMedicaleAfterCancel(ds::DataSet*)
{
    // The leave is back to what it was: nothing is asked again.
    ResolveLeaveOverlap(false);
    RecalcAnnualLeave();
}

// A removed leave cannot cause an overlap, so only the totals and the contract check are needed.
void TFBOAngajati::ConcediiMedicaleAfterDelete(ds::DataSet*)
{
    RecalcAnnualLeave();
    CheckLeavesInContracts();
}

// Raises when a leave of kind CO does not lie within one contract. It looks at the employee's
// leaves through a second cursor, so the page's filter does not hide any of them.
void TFBOAngajati::CheckLeavesInContracts()
{
    ds::DataSet* d = Leaves();
    if (!d->isActive())
        return;
    ds::DataSet* c = Set("Contract");
    struct Period {
        QDate from, to;
    };
    QList<Period> contracts;
    // The contracts of the leaves' employee, whatever page is shown.
    const QVariant idAngajat = d->paramByName(QStringLiteral("IdAngajat")).value;
    // When the open contracts belong to the same employee they are used, edits not yet saved
    // included. The bookmark brings the page back to its row after the loop.
    if (c->isActive() && SameValue(c->paramByName(QStringLiteral("IdAngajat")).value, idAngajat)) {
        const ds::Bookmark mark = c->bookmark();
        for (c->first(); !c->eof(); c->next())
            contracts << Period{F(c, "DeLa")->asDate(), F(c, "PanaLa")->isNull() ? QDate() : F(c, "PanaLa")->asDate()};
        c->gotoBookmark(mark);
    } else {
        // Otherwise the saved contracts are read from the database, and the contracts page is not
        // disturbed.
        db::Query q(&RequireProgramConnection());
        q.setSql(QStringLiteral("select DeLa, PanaLa from _HR_AngajatContract where IdAngajat = :IdAngajat"));
        q.params().set(QStringLiteral("IdAngajat"), idAngajat);
        q.open();
        for (; !q.eof(); q.next())
            contracts << Period{q.value(0).toDate(), q.value(1).isNull() ? QDate() : q.value(1).toDate()};
    }
    bool outside = false;
    for (std::unique_ptr<ds::DataSet> all = allLeaves(d); !all->eof() && !outside; all->next()) {
        if (F(all.get(), "Tip")->asString() != QLatin1String("CO"))
            continue;
        const QDate s = F(all.get(), "DeLa")->asDate();
        const QDate e = F(all.get(), "PanaLa")->asDate();
        bool inside = false;
        // One contract has to cover the whole leave; neighbouring contracts are not joined. With
        // contracts of 1 January to 30 June and from 1 July on, a leave of 28 June to 3 July is
        // refused. A contract without an end covers everything after its start.
        for (const Period& p : contracts)
            if (p.from.isValid() && p.from <= s && (!p.to.isValid() || p.to >= e))
                inside = true;
        outside = !inside;
    }
    if (outside)
        RaiseError(QStringLiteral("Aveti un concediu care nu este in limitele nici unui contract!"));
}

// Rebuilds the yearly leave totals from the contracts and the leaves. It does nothing while the
// totals are closed, as on the medical page, or while a leave is in edit, because the leave's own
// post calls it again.
void TFBOAngajati::RecalcAnnualLeave()
{
    ds::DataSet* d = Leaves();
    ds::DataSet* years = LeaveYears();
    // A leave being edited is counted once it is posted.
    if (!years->isActive() || !d->isActive() || d->state() != ds::DataSetState::Browse)
        return;
    ds::DataSet* c = Set("Contract");
    const QVariant idAngajat = F(Master(), "IdAngajat")->value();
    // The contracts may still be open for another employee; both they and the annexes are then
    // brought to the current one.
    if (!c->isActive() || !SameValue(c->paramByName(QStringLiteral("IdAngajat")).value, idAngajat)) {
        SyncSet("Contract");
        SyncSet("ParamPlati");
    }
    QVector<hr::ContractPeriod> contracts;
    for (c->first(); !c->eof(); c->next())
        contracts << hr::ContractPeriod{F(c, "DeLa")->asDate(),
            F(c, "PanaLa")->isNull() ? QDate() : F(c, "PanaLa")->asDate(), F(c, "ZileConcediuAn")->asInteger()};
    // Only leaves of kind CO with both dates count towards the leave taken; the others do not
    // reduce the entitlement.
    QVector<hr::LeavePeriod> leaves;
    for (std::unique_ptr<ds::DataSet> all = allLeaves(d); !all->eof(); all->next()) {
        ds::DataSet* l = all.get();
        if (F(l, "Tip")->asString() == QLatin1String("CO") && !F(l, "DeLa")->isNull() && !F(l, "PanaLa")->isNull())
            leaves << hr::LeavePeriod{
                F(l, "DeLa")->asDate(), F(l, "PanaLa")->asDate(), F(l, "ZileLucratoare")->asInteger()};
    }
    // The entitlement is worked out up to the year of the server's date, so a wrong clock on the
    // workstation does not add or lose a year.
    const QMap<int, int> due = hr::AnnualLeaveDue(contracts, GetServerDate().year());
    const QMap<int, int> taken =
        hr::AnnualLeaveTaken(leaves, [this](const QDate& a, const QDate& b) { return CountHolidays(a, b); });
    // Both columns are set to 0 in the existing years first. A year whose last leave was deleted
    // no longer appears in the maps, and would otherwise keep its old number.
    for (years->first(); !years->eof(); years->next()) {
        years->edit();
        F(years, "NrOreConcediuCuvenit")->setValue(0);
        F(years, "NrOreConcediuLuat")->setValue(0);
        years->post();
    }
    // Writes one map into one column, year by year, and appends the years that have no row yet.
    // The insert handler gives such a row its keys, so only An is set here.
    const auto write = [years](const QMap<int, int>& values, const char* column) {
        for (auto it = values.cbegin(); it != values.cend(); ++it) {
            if (years->locate(QStringLiteral("An"), it.key())) {
                years->edit();
            } else {
                years->append();
                F(years, "An")->setValue(it.key());
            }
            F(years, column)->setValue(it.value());
            years->post();
        }
    };
    write(due, "NrOreConcediuCuvenit");
    // The second pass finds the years the first one appended, so a year with both values ends up
    // in one row.
    write(taken, "NrOreConcediuLuat");
}

void TFBOAngajati::ConcediiAnAfterInsert(ds::DataSet* DataSet)
{
    F(DataSet, "IdAngajat")->setValue(F(Master(), "IdAngajat")->value());
    // The firm comes from the open record, which may already hold a newer choice than the list
    // row; the list row serves when the record is closed or empty.
    F(DataSet, "IdFG")
        ->setValue(
            Detail()->isActive() && !Detail()->isEmpty() ? F(Detail(), "IdFG")->value() : F(Master(), "IdFG")->value());
    F(DataSet, "IsManual")->setValue(0);
    F(DataSet, "NrOreConcediuAngajare")->setValue(0);
}

// What remains is the entitlement less the two columns of leave used: 21 due, 5 in
// NrOreConcediuAngajare and 10 taken leave 6. More taken than due gives a negative number, which
// is not cut to 0.
void TFBOAngajati::ConcediiAnCalcFields(ds::DataSet* DataSet)
{
    F(DataSet, "NrOreConcediuRamas")
        ->setValue(F(DataSet, "NrOreConcediuCuvenit")->asInteger() - F(DataSet, "NrOreConcediuAngajare")->asInteger()
            - F(DataSet, "NrOreConcediuLuat")->asInteger());
}

} // namespace pv

#include "moc_BOAngajati.cpp"
