/*
 * Keeps the rules of a sales offer: fills the defaults of new heads and elements, refuses
 * incomplete ones, and ties the lists of clients and depots to the current offer. CurrentTypeCode
 * turns the head's type id into a code; that code decides which element fields are required, and
 * TellTypeCode passes it to the callback registered by the form. When the current offer changes,
 * the sync handler reopens both lists for its key. A repeated client or depot is looked for twice:
 * when a row is posted, and over the whole list before the updates are written.
 */
#include "sales/offers/BOOfertaSpeciala.h"

#include "framework/data/QivClientDataSet.h"
#include "framework/data/QivError.h"
#include "framework/data/UtilCounters.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

namespace pv {

namespace offers_bo {

ds::Field* OfferF(const ds::DataSet* d, const char* name) { return d->fieldByName(QLatin1String(name)); }

const QString UnknownType = QStringLiteral("Nu s-a gasit codul tipului oferteri speciale!");

// A whole quantity typed below zero; an empty one is no quantity.
bool Negative(const ds::Field* f) { return !f->isNull() && f->asFloat() < 0; }

// Closing first forces the query to run again, so a list that is already open gets new rows. A
// null dataset is skipped.
void Reopen(ds::DataSet* d)
{
    if (!d)
        return;
    d->close();
    d->open();
}

} // namespace offers_bo

using offers_bo::OfferF;

ds::DataSet* TFBOSpecialOffer::qTipOferta() const { return Component<ds::DataSet>(QStringLiteral("qTipOferta")); }
TQivClientDataSet* TFBOSpecialOffer::OfertaXTPL() const
{
    return Component<TQivClientDataSet>(QStringLiteral("OfertaXTPL"));
}
TQivClientDataSet* TFBOSpecialOffer::OfertaXDepozit() const
{
    return Component<TQivClientDataSet>(QStringLiteral("OfertaXDepozit"));
}

void TFBOSpecialOffer::BOManagerInitializeDictionary()
{
    for (const char* name : {"qTipOferta", "qProdusLK", "qClientLK", "qDepozitLK"})
        offers_bo::Reopen(Component<ds::DataSet>(QLatin1String(name)));
}

// The head holds only the type's id, so the code is read by locating that id in qTipOferta, which
// moves that list's cursor. An empty result means either that the head has no type or that its id
// is not in the list; callers can't tell the two apart.
QString TFBOSpecialOffer::CurrentTypeCode() const
{
    ds::DataSet* types = qTipOferta();
    const QVariant id = OfferF(Master(), "IdTipOfertaVanzare")->value();
    if (id.isNull())
        return QString();
    // The code can be asked for while the list is still closed, and locate needs rows to search.
    if (!types->isActive())
        types->open();
    if (!types->locate(QStringLiteral("IdTipOfertaVanzare"), id))
        return QString();
    // Normalised here, so the checks can compare with plain upper-case codes: a stored " dcp "
    // comes out as "DCP".
    return OfferF(types, "Cod")->asString().trimmed().toUpper();
}

// With raiseWhenUnknown an empty code stops the action. Without it the empty code still reaches
// the callback, so the form drops the columns left from the previous offer.
void TFBOSpecialOffer::TellTypeCode(bool raiseWhenUnknown)
{
    const QString code = CurrentTypeCode();
    if (code.isEmpty() && raiseWhenUnknown)
        RaiseError(offers_bo::UnknownType);
    // The callback is empty until a form registers one, and calling an empty std::function throws.
    if (m_onTypeCode)
        m_onTypeCode(code);
}

bool TFBOSpecialOffer::AllProducts() const { return OfferF(Master(), "IsAllProd")->asInteger() == 1; }

// A new head gets its key and a definite 0 or 1 in each flag, so later tests don't meet a null.
// AllProducts starts as false.
void TFBOSpecialOffer::BOManager_M_OnPutMasterId()
{
    ds::DataSet* m = Master();
    OfferF(m, "IsActiv")->setValue(1);
    OfferF(m, "IdOfertaVanzare")->setValue(GetNextId(QStringLiteral("OfertaVanzare")));
    OfferF(m, "IsObligatoriu")->setValue(0);
    OfferF(m, "IsOfertaGenerala")->setValue(1);
    OfferF(m, "IsCumulabilDiscCat")->setValue(0);
    OfferF(m, "IsAllProd")->setValue(0);
}

void TFBOSpecialOffer::BOManager_M_OnCheckMaster()
{
    ds::DataSet* m = Master();
    if (OfferF(m, "DataInceput")->isNull())
        RaiseError(QStringLiteral("Introduceti data de inceput!"));
    if (OfferF(m, "DataSfarsit")->isNull())
        RaiseError(QStringLiteral("Introduceti data de sfarsit!"));
    // Both dates are known to be filled by now. Equal dates pass, so an offer may start and end on
    // the same day.
    if (OfferF(m, "DataSfarsit")->asDateTime() < OfferF(m, "DataInceput")->asDateTime())
        RaiseError(QStringLiteral("Data de sfarsit trebuie sa fie mai mare sau egala decat data de incaput!"));
    if (OfferF(m, "IdTipOfertaVanzare")->isNull())
        RaiseError(QStringLiteral("Introduceti data de tipul oferteri!"));
    // Trimmed before the test, so a code made of spaces is refused like an empty one. The name
    // below follows the same rule.
    if (OfferF(m, "Cod")->asString().trimmed().isEmpty())
        RaiseError(QStringLiteral("Introduceti codul ofertei!"));
    if (OfferF(m, "Denumire")->asString().trimmed().isEmpty())
        RaiseError(QStringLiteral("Introduceti numele ofertei!"));
}

// A type that was just chosen has to be found, since the element columns and checks depend on its
// code.
void TFBOSpecialOffer::MasterIdTipOfertaVanzareChange(ds::Field*) { TellTypeCode(true); }

void TFBOSpecialOffer::BOManager_MD_OnGoToDetailOffer()
{
    TFBOMasterDetail::BOManager_MD_OnGoToDetail();
    // An unknown type doesn't raise here, so the page of an offer that has no type yet can still
    // be opened.
    TellTypeCode(false);
}

// The base brings head and elements in step first; the restriction lists are then read by the key
// of the head that is now current.
void TFBOSpecialOffer::BOManager_MD_OnSyncMasterDetailOffer()
{
    TFBOMasterDetail::BOManager_MD_OnSyncMasterDetail();
    ReopenRestrictions();
}

// The clients and depots follow the current offer.
void TFBOSpecialOffer::ReopenRestrictions()
{
    const QVariant id = Master()->isActive() ? OfferF(Master(), "IdOfertaVanzare")->value() : QVariant();
    for (TQivClientDataSet* list : {static_cast<TQivClientDataSet*>(OfertaXTPL()), OfertaXDepozit()}) {
        if (!list)
            continue;
        list->close();
        // The parameter counts at the next open, hence the close before it. With no current offer
        // 0 is passed in place of a null key, and the lists still open.
        list->paramByName(QStringLiteral("IdOfertaVanzare")).setValue(id.isNull() ? QVariant(0) : id);
        list->open();
    }
}

void TFBOSpecialOffer::BOManager_MD_OnAddDetail() { Detail()->append(); }

// The head's key ties the element to its offer. The day limits start at 0, which
// BOManager_MD_OnCheckDetail accepts, while it refuses empty ones.
void TFBOSpecialOffer::BOManager_MD_OnPutDetailId()
{
    ds::DataSet* d = Detail();
    OfferF(d, "IdOfertaVanzare")->setValue(OfferF(Master(), "IdOfertaVanzare")->value());
    OfferF(d, "IsActiv")->setValue(1);
    OfferF(d, "ZileExpirareMin")->setValue(0);
    OfferF(d, "ZileExpirareMax")->setValue(0);
    OfferF(d, "IdElemOfertaVanzare")->setValue(GetNextId(QStringLiteral("ElemOfertaVanzare")));
}

void TFBOSpecialOffer::DetailCantCumparataValidate(ds::Field* Sender)
{
    if (offers_bo::Negative(Sender))
        RaiseError(QStringLiteral("Introduceti o cantitate pozitiva!"));
}

// Both ends are allowed: 0 and 100 pass, 100.5 does not. An empty percent passes too; the check of
// the whole element asks for one where the type needs it.
void TFBOSpecialOffer::DetailProcDiscValidate(ds::Field* Sender)
{
    if (!Sender->isNull() && (Sender->asFloat() < 0 || Sender->asFloat() > 100))
        RaiseError(QStringLiteral("Introduceti o valoare intre 0 si 100!"));
}

void TFBOSpecialOffer::DetailCantRabatValidate(ds::Field* Sender)
{
    if (offers_bo::Negative(Sender) && !AllProducts())
        RaiseError(QStringLiteral("Introduceti o cantitate pozitiva!"));
}

// No free quantity: neither it nor the free product is shown.
void TFBOSpecialOffer::DetailCantRabatGetText(ds::Field* Sender, QString& Text, bool)
{
    // Only the displayed text is blanked; the stored 0 or null stays as it is.
    Text = Sender->isNull() || Sender->asFloat() == 0 ? QString() : Sender->asString();
}

void TFBOSpecialOffer::DetailProdusGratuitGetText(ds::Field* Sender, QString& Text, bool)
{
    // The test is on the quantity of the same row, not on the product: a row with a free product
    // but quantity 0 shows an empty cell.
    const ds::Field* free = OfferF(Sender->dataSet(), "CantRabat");
    Text = free->isNull() || free->asFloat() == 0 ? QString() : Sender->asString();
}

// The field validators let empty values through, so required fields are enforced here. The day
// limits are checked for every type; "DCP" also needs a product and a percent above 0, "RNP" a
// product, a free product and its quantity.
void TFBOSpecialOffer::BOManager_MD_OnCheckDetail()
{
    ds::DataSet* d = Detail();
    const ds::Field* min = OfferF(d, "ZileExpirareMin");
    const ds::Field* max = OfferF(d, "ZileExpirareMax");
    if (min->isNull() || min->asInteger() < 0)
        RaiseError(QStringLiteral("Introduceti numarul de zile de expirare minim mai mare sau egal cu 0!"));
    if (max->isNull() || max->asInteger() < 0)
        RaiseError(QStringLiteral("Introduceti numarul de zile de expirare maxim mai mare sau egal cu 0!"));
    // Equal limits pass: 30 and 30 is accepted, 30 and 29 is refused.
    if (max->asInteger() < min->asInteger())
        RaiseError(QStringLiteral("Numarul de zile maxim trebuie sa fie mai mare sau egal cu numarul de zile minim!"));
    const QString code = CurrentTypeCode();
    // The checks below are chosen by the code, so an unknown type would skip them all.
    if (code.isEmpty())
        RaiseError(offers_bo::UnknownType);
    if ((code == QLatin1String("DCP") || code == QLatin1String("RNP")) && OfferF(d, "IdProdus")->isNull())
        RaiseError(QStringLiteral("Introduceti un produs!"));
    if (code == QLatin1String("RNP")) {
        const ds::Field* free = OfferF(d, "CantRabat");
        const double q = free->isNull() ? 0 : free->asFloat();
        // An empty quantity counts as 0. With IsAllProd set, 0 passes and -1 is refused; otherwise
        // 0 is refused as well.
        if (AllProducts() ? q < 0 : q <= 0)
            RaiseError(QStringLiteral("Introduceti o cantitate gratuita pozitiva!"));
        if (OfferF(d, "IdProdusRabat")->isNull())
            RaiseError(QStringLiteral("Introduceti produsul gratuit!"));
    }
    if (code == QLatin1String("DCP") && (OfferF(d, "ProcDisc")->isNull() || OfferF(d, "ProcDisc")->asFloat() <= 0))
        RaiseError(QStringLiteral("Introduceti un procent pozitiv!"));
}

// A new client or depot row belongs to the current offer from the start; the before-post handlers
// write the same key again.
void TFBOSpecialOffer::OfertaXAfterInsert(ds::DataSet* DataSet)
{
    OfferF(DataSet, "IdOfertaVanzare")->setValue(OfferF(Master(), "IdOfertaVanzare")->value());
}

namespace offers_bo {

// One client or depot once per offer: checked over the posted rows before
// anything is written.
void RefuseTwice(ds::DataSet* list, const char* keyName)
{
    if (!list || !list->isActive())
        return;
    // Called before cloning, so the loop works on posted rows and not on one still in edit.
    list->checkBrowseMode();
    ds::DataSet rows;
    // The clone has a cursor of its own, so the user's current row stays where it is.
    rows.cloneCursor(*list, true);
    QList<QVariant> seen;
    for (rows.first(); !rows.eof(); rows.next()) {
        const QVariant v = OfferF(&rows, keyName)->value();
        // For the keys 5, 7, 5 the third row finds 5 among those seen and raises.
        if (seen.contains(v))
            RaiseError(QStringLiteral("Inregistrarea exista deja in oferta!"));
        seen << v;
    }
}

// The row being posted may not repeat the key of another row of the list,
// as a unique index on the key would refuse it.
void RefuseRepeated(ds::DataSet* list, const char* keyName)
{
    const ds::Field* key = OfferF(list, keyName);
    const QVariant v = key->value();
    // Without a key there is nothing to compare. Both callers have refused an empty key before
    // this point.
    if (v.isNull())
        return;
    // Read in place: the row being posted is the one in edit.
    for (int row = 0, n = list->recordCount(); row < n; ++row)
        if (!list->isEditingRow(row) && list->value(row, key) == v)
            RaiseError(QStringLiteral("Inregistrarea exista deja in oferta!"));
}

} // namespace offers_bo

// A raise from either list stops the save. Keys are compared only within their own list.
void TFBOSpecialOffer::BOManager__BeforeUpdatesOffer()
{
    TFBOMasterDetail::BOManager__BeforeUpdates();
    offers_bo::RefuseTwice(OfertaXTPL(), "IdFirma");
    offers_bo::RefuseTwice(OfertaXDepozit(), "IdSpatiu");
}

// The offer key is set first, then an empty client is refused, and only a filled one is compared
// with the other rows.
void TFBOSpecialOffer::OfertaXTPLBeforePost(ds::DataSet* DataSet)
{
    OfferF(DataSet, "IdOfertaVanzare")->setValue(OfferF(Master(), "IdOfertaVanzare")->value());
    if (OfferF(DataSet, "IdFirma")->isNull())
        RaiseError(QStringLiteral("Alegeti clientul!"));
    offers_bo::RefuseRepeated(DataSet, "IdFirma");
}

// Same order of steps as for clients, with IdSpatiu as the key that may appear once.
void TFBOSpecialOffer::OfertaXDepozitBeforePost(ds::DataSet* DataSet)
{
    OfferF(DataSet, "IdOfertaVanzare")->setValue(OfferF(Master(), "IdOfertaVanzare")->value());
    if (OfferF(DataSet, "IdSpatiu")->isNull())
        RaiseError(QStringLiteral("Alegeti depozitul!"));
    offers_bo::RefuseRepeated(DataSet, "IdSpatiu");
}

} // namespace pv

#include "moc_BOOfertaSpeciala.cpp"
