/*
 * Fills and checks a reception document whose lines are each charged to one investment. Adding a
 * line starts with the choice of the investment, whose id and names are copied onto the new line.
 * From then on, each change of quantity or price recomputes the line's value, and
 * RecalculateDetailRow refuses a line that is incomplete. The handlers run the inherited document
 * step first and then add their own, so what they set is what remains.
 */
#include "assets/investments/BOPVInvestitie.h"

#include <QDialog>

#include "framework/data/DataSetUtils.h"
#include "framework/data/FBODictionary.h"
#include "framework/data/QivError.h"
#include "framework/documents/DocumentHelpers.h"
#include "framework/forms/DataSetViewers.h"
#include "framework/forms/FLookupForm.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/widgets/DBGrid.h"

namespace pv {

namespace {

ds::Field* pvif(ds::DataSet* d, const char* name) { return d->fieldByName(QString::fromLatin1(name)); }
// A null amount counts as zero, so a line half typed can be multiplied, and the checks for a
// positive amount refuse it.
Money pvMoney(const ds::Field* f) { return f->isNull() ? Money() : f->asMoney(); }

// A field shown, not typed (the investment's, the line's value).
void pvShow(ds::Field* f, const QVariant& value)
{
    const bool ro = f->readOnly();
    f->setReadOnly(false);
    f->setValue(value);
    f->setReadOnly(ro);
}

} // namespace


TFBOPVInvestitie::TFBOPVInvestitie(QObject* owner) : TFBODocInMF(owner) {}

ds::DataSet* TFBOPVInvestitie::Investitii() const { return Component<ds::DataSet>(QStringLiteral("Investitii")); }

void TFBOPVInvestitie::RefreshData()
{
    TFBODocIn::RefreshData();
    // The list is read again only if it is already open; otherwise BOManager_MD_OnAddDetailInv
    // opens it when it is needed.
    if (Investitii()->isActive()) {
        Investitii()->close();
        Investitii()->open();
    }
}

TFFLookupForm* TFBOPVInvestitie::InvestmentPicker()
{
    if (!m_picker) {
        m_picker = TFFLookupForm::Create2(this, true, {MakeLookupFilter(QStringLiteral("Investitii"), QStringLiteral("Denumire"))},
                                          QStringLiteral("Investitii"), Investitii());
        m_picker->setObjectName(QStringLiteral("FFLookupInvestitii"));
        auto& cols = m_picker->cxGrid1->columns();
        cols.clear();
        cols.add(QStringLiteral("Denumire"), QStringLiteral("Denumire"), 200);
        cols.add(QStringLiteral("MijFix"), QStringLiteral("Mijloc fix"), 200);
        cols.add(QStringLiteral("DataIncepere"), QStringLiteral("Data incepere"), 80);
        cols.add(QStringLiteral("DataTerminare"), QStringLiteral("Data terminare"), 80);
        cols.add(QStringLiteral("Descriere"), QStringLiteral("Descriere"), 150);
        // Set once the columns are in place, to mark the grid as already prepared with this list
        // of columns.
        m_picker->GridPrepared = true;
        m_picker->resize(600, 300);
    }
    return m_picker;
}

void TFBOPVInvestitie::BOManager_M_OnPutMasterIdInv()
{
    TFBODocIn::BOManager_M_OnPutMasterId();
    ds::DataSet* m = Master();
    pvif(m, "DataIntroducere")->setValue(GetServerDate());
    // The partner defaults to the program's own company; without a dictionary object, or with
    // HostIdFirma 0, the field stays as the inherited step left it.
    if (TFBODictionary* dictionary = FBODictionary(); dictionary && dictionary->HostIdFirma != 0)
        pvif(m, "IdPartener")->setValue(dictionary->HostIdFirma);
}

void TFBOPVInvestitie::BOManager_M_OnCheckMasterInv()
{
    TFBODoc::BOManager_M_OnCheckMaster();
    if (pvif(Master(), "DataDocument")->isNull())
        RaiseError(QStringLiteral("Introduceti data documentului!"));
}

// A line is charged to an open investment chosen first; the user then
// types its description, quantity and unit price.
void TFBOPVInvestitie::BOManager_MD_OnAddDetailInv()
{
    // Asked before the window opens, so the user does not choose an investment for a line that
    // can't be added.
    if (!BOManager_MD_OnCanInsertDetail())
        return;
    ds::DataSet* list = Investitii();
    list->close();
    list->open();
    // The line is added only after a choice is accepted, so cancelling, or an empty list, leaves
    // no blank line behind.
    if (RunModal(*InvestmentPicker()) != QDialog::Accepted || list->isEmpty())
        return;
    TFBODoc::BOManager_MD_OnAddDetail();
    ds::DataSet* d = Detail();
    // The field names are the same in the list and in the line, so one loop copies all three; the
    // list's cursor must still be on the chosen row.
    for (const char* name : {"IdInvestitie", "Denumire", "MijFix"})
        pvShow(pvif(d, name), pvif(list, name)->value());
    pvif(d, "ProcDisc")->setValue(0);
}

void TFBOPVInvestitie::lineValue()
{
    ds::DataSet* d = Detail();
    // The product is taken in Money, not in floating point: 2.5 pieces at 10.20 give exactly
    // 25.50. While either factor is null the value is zero.
    pvShow(pvif(d, "Valoare"), QVariant::fromValue(pvMoney(pvif(d, "CantDoc")) * pvMoney(pvif(d, "PretDoc"))));
}

void TFBOPVInvestitie::DetailCantDocChangeInv(ds::Field* Sender)
{
    // The inherited handler goes first, so the value written by lineValue is the one that stays.
    DetailCantDocChange(Sender);
    lineValue();
}

void TFBOPVInvestitie::DetailPretDocChangeInv(ds::Field* Sender)
{
    DetailPretDocChange(Sender);
    ds::DataSet* d = Detail();
    // The price is the line's whole price: no discount.
    pvif(d, "PretFaraDisc")->setValue(pvif(d, "PretDoc")->value());
    // The prices before and after discount both take the typed price, in keeping with the ProcDisc
    // of 0 set when the line was added.
    pvif(d, "PretCuDisc")->setValue(pvif(d, "PretDoc")->value());
    lineValue();
}

// Every line, confirmed or not: a description, a positive quantity and
// price (no batch or date: the lines are not stock).
void TFBOPVInvestitie::RecalculateDetailRow()
{
    TFBODoc::RecalculateDetailRow();
    ds::DataSet* d = Detail();
    if (pvif(d, "Descriere")->asString().trimmed().isEmpty())
        RaiseError(QStringLiteral("Introduceti descrierea articolului!"));
    // Zero, a negative and an empty quantity all fail here, since pvMoney reads null as zero; the
    // price below is tested the same way.
    if (pvMoney(pvif(d, "CantDoc")) <= Money())
        RaiseError(QStringLiteral("Introduceti o cantitate pozitiva!"));
    if (pvMoney(pvif(d, "PretDoc")) <= Money())
        RaiseError(QStringLiteral("Introduceti un pret pozitiv!"));
}




} // namespace pv

#include "moc_BOPVInvestitie.cpp"
