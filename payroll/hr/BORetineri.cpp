/*
 * Guards payments and deductions once a salary month has applied them, and prices meal vouchers. A
 * row with Efectuata 0 can be changed freely; an applied one can only be given an end, and only if
 * it is scheduled. m_endingScheduled carries that permission from EndScheduled through the edit
 * and the check, and is dropped when the cursor moves or the check passes. For vouchers, the value
 * is worked out from the type's code and the quantity, and dates in a month already settled are
 * refused.
 */
#include "payroll/hr/BORetineri.h"

#include "framework/data/DataModuleServices.h"
#include "framework/data/DataSetUtils.h"
#include "framework/data/FilterClientDataset.h"
#include "framework/data/QivError.h"
#include "framework/data/UtilCounters.h"
#include "payroll/hr/HrCommon.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/Connection.h"

namespace pv {

using hr::F;

void TFBORetineri::DataModuleCreate()
{
    TFBOMaster::DataModuleCreate();
    Filter()->SetNoRecords(false);
}

ds::DataSet* TFBORetineri::LuniEfectuate() const { return hr::DS(this, "LuniEfectuate"); }

void TFBORetineri::RefreshAppliedMonths()
{
    ds::DataSet* months = LuniEfectuate();
    // With no current row the parameter is null, so the list is reopened without the months of the
    // row shown before.
    const QVariant id = Master()->isActive() && !Master()->isEmpty() ? F(Master(), "IdRetinere")->value() : QVariant();
    months->close();
    months->paramByName(QStringLiteral("IdRetinere")).value = id;
    months->open();
}

bool TFBORetineri::IsRowEditable()
{
    // The list tells which rows a month has applied.
    return Master()->state() == ds::DataSetState::Insert || F(Master(), "Efectuata")->asInteger() == 0;
}

// Uses the same condition as MasterBeforeEdit; the two have to change together, or the screen
// would offer an edit that the data set then refuses.
bool TFBORetineri::IsEndDateEditable()
{
    return !IsRowEditable() && F(Master(), "IsProgramata")->asInteger() == 1
        && (F(Master(), "DataSfarsit")->isNull() || m_endingScheduled);
}

void TFBORetineri::MasterAfterScroll(ds::DataSet*)
{
    // The permission belongs to the row being left and must not pass to the next one.
    m_endingScheduled = false;
    // The list is refreshed here only once something has opened it through RefreshAppliedMonths;
    // until then scrolling runs no query.
    if (LuniEfectuate()->isActive())
        RefreshAppliedMonths();
}

void TFBORetineri::MasterBeforeEdit(ds::DataSet*)
{
    // A row a month has applied keeps its amounts: only a scheduled one may
    // be given an end (through "X" or while it has none).
    if (Master()->state() == ds::DataSetState::Insert || IsRowEditable())
        return;
    if (F(Master(), "IsProgramata")->asInteger() == 1 && (F(Master(), "DataSfarsit")->isNull() || m_endingScheduled))
        return;
    RaiseError(QStringLiteral("Retinerea a fost efectuata intr-o luna salariala si nu mai poate fi modificata!"));
}

// Does nothing on a row that can be edited freely or that is not scheduled.
void TFBORetineri::EndScheduled()
{
    if (IsRowEditable() || F(Master(), "IsProgramata")->asInteger() != 1)
        return;
    // Set before the edit starts, because MasterBeforeEdit would otherwise refuse an applied row
    // that already has an end date.
    m_endingScheduled = true;
    EditIfBrowse(*Master());
    F(Master(), "DataSfarsit")->clear();
}

void TFBORetineri::ChooseEmployee()
{
    ds::DataSet* employees = hr::DS(this, "qAngajati");
    if (!employees->isActive() || employees->isEmpty())
        return;
    // Reached only when the picker list has a current row, so an empty list does not put the
    // master in edit.
    EditIfBrowse(*Master());
    F(Master(), "IdPersoana")->setValue(F(employees, "IdPersoana")->value());
    F(Master(), "IdAngajat")->setValue(F(employees, "IdAngajat")->value());
    F(Master(), "Persoana")->setValue(F(employees, "Nume")->value());
    F(Master(), "AreAvans")->setValue(F(employees, "AreAvans")->value());
}

void TFBORetineri::BOManager_M_OnPutMasterId()
{
    F(Master(), "IdRetinere")->setValue(GetNextId(QStringLiteral("_HR_AngajatRetinere")));
    // The starting values 2 and 2 for laAvansOrLichidare and dinBrutOrNet avoid the pair 1 and 1
    // that BOManager_M_OnCheckMaster refuses.
    F(Master(), "IdValuta")->setValue(0);
    F(Master(), "laAvansOrLichidare")->setValue(2);
    F(Master(), "dinBrutOrNet")->setValue(2);
    F(Master(), "retValOrProc")->setValue(1);
    F(Master(), "IsProgramata")->setValue(0);
    F(Master(), "IsActiv")->setValue(1);
}

void TFBORetineri::BOManager_M_OnCheckMaster()
{
    // MasterBeforeEdit lets the whole row into edit in order to change its end, so the other
    // fields are compared here with their old values. A new amount is refused; a new DataSfarsit
    // passes because it is not in the list.
    if (!IsRowEditable()) {
        // An applied row changes its end date alone.
        for (const char* name : {"IdAngajat", "IdTipRetinere", "DataInceput", "Valoare", "IdValuta", "IsProgramata",
                 "laAvansOrLichidare", "retValOrProc", "dinBrutOrNet", "Observatii"})
            if (!SameValue(F(Master(), name)->value(), F(Master(), name)->oldValue()))
                RaiseError(
                    QStringLiteral("Retinerea a fost efectuata intr-o luna salariala si nu mai poate fi modificata!"));
    }
    hr::Require(Master(), "IdAngajat", "Introduceti angajatul!");
    hr::Require(Master(), "DataInceput", "Introduceti data!");
    hr::RequireNonZero(Master(), "Valoare", "Introduceti valoarea!");
    hr::Require(Master(), "IdTipRetinere", "Alegeti tipul de Retinere/Plata!");
    if (F(Master(), "dinBrutOrNet")->asInteger() == 1 && F(Master(), "laAvansOrLichidare")->asInteger() == 1)
        RaiseError(QStringLiteral("Retinere bruta cu retinere la avans nesuportata!"));
    // Cleared after the last check: if one of them raises an error, the permission stays and the
    // user can correct the row.
    m_endingScheduled = false;
}

void TFBORetineri::BOManagerInitializeDictionary()
{
    ReopenDataSets({hr::DS(this, "qTip"), hr::DS(this, "qAngajati")}, true);
}

void TFBOTichete::DataModuleCreate()
{
    TFBOMaster::DataModuleCreate();
    Filter()->SetNoRecords(false);
}

void TFBOTichete::BOManager_M_OnCheckMaster()
{
    hr::Require(Master(), "IdPersoana", "Introduceti angajatul!");
    hr::Require(Master(), "DeLa", "Introduceti data incepere!");
    hr::Require(Master(), "PanaLa", "Introduceti data sfarsit!");
    // Both dates are known to be filled in by now, so the comparison has two values to work with.
    hr::RequireOrdered(Master(), "DeLa", "PanaLa", "Data de inceput trebuie sa fie mai mica decat data de sfarsit!");
    hr::RequireNonZero(Master(), "Cant", "Introduceti cantitatea!");
    hr::Require(Master(), "IdTipTichet", "Alegeti tipul de tichet!");
}

void TFBOTichete::BOManagerInitializeDictionary()
{
    ReopenDataSets({hr::DS(this, "qTip"), hr::DS(this, "qAngajati")}, true);
}

void TFBOTichete::ValueChange(ds::Field*)
{
    ds::DataSet* m = Master();
    // Zeroed first, so that a missing type, a type not found or a code that is not an amount
    // leaves 0 instead of the value of the previous choice.
    F(m, "Valoare")->setValue(0);
    ds::DataSet* types = hr::DS(this, "qTip");
    if (F(m, "IdTipTichet")->isNull() || !types->locate(QStringLiteral("IdElemDic"), F(m, "IdTipTichet")->value()))
        return;
    // The type's code holds its nominal value.
    const std::optional<Money> nominal = Money::parse(F(types, "Cod")->asString().trimmed());
    if (!nominal)
        return;
    // A code of 40 with a quantity of 20 gives 800, rounded to four decimals.
    F(m, "Valoare")->setValue(QVariant::fromValue((*nominal * F(m, "Cant")->asInteger()).rounded(4)));
}

void TFBOTichete::DateChange(ds::Field* Sender)
{
    if (Sender->isNull())
        return;
    const QDate d = Sender->asDate();
    // The highest state among the rows of that year and month decides. With no rows the result is
    // null, which toInt turns into 0, so the date is accepted.
    const QVariant state = RequireProgramConnection().scalar(
        QStringLiteral("select max(StareLichidare) from _HR_LunaSalariu where An = :An and Luna = :Luna"),
        db::params({{QStringLiteral("An"), d.year()}, {QStringLiteral("Luna"), d.month()}}));
    // Raised from the change of the field, so a date in a settled month is refused at once and not
    // at saving.
    if (state.toInt() == 2)
        RaiseError(QStringLiteral("Data aleasa are lichidarea terminata!"));
}

} // namespace pv

#include "moc_BORetineri.cpp"
