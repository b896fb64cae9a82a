/*
 * Puts service lines on top of TFBODoc: a line is built from a row of the services list, its value
 * is held against its cost-centre rows, and the head is checked before a save.
 * BOManager_MD_OnAddDetail demands a date and a partner, runs the picker and hands the chosen row
 * to AddServiceLine. Field handlers then carry quantity, price and percentage into the fields that
 * depend on them. The head's partner also sets the IdFirma parameter of PunctLucru, which is
 * reopened to follow it. The cost-centre methods work on the current row of Detail, so it must
 * stand on the intended line before they are called.
 */
#include "framework/documents/BODocServ.h"

#include <QRegularExpression>

#include "framework/data/DataModuleServices.h"
#include "framework/data/DataSetUtils.h"
#include "framework/data/DictionaryLookups.h"
#include "framework/data/FBODictionary.h"
#include "framework/data/FormControl.h"
#include "framework/data/QivError.h"
#include "framework/data/Translation.h"
#include "framework/data/UtilCounters.h"
#include "framework/documents/DocumentHelpers.h"
#include "framework/forms/DataSetViewers.h"
#include "framework/forms/FLookupForm.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"

namespace pv {


TFBODocServ::TFBODocServ(QObject* owner) : TFBODoc(owner) {}

ds::DataSet* TFBODocServ::Servici() const { return Component<ds::DataSet>(QStringLiteral("Servici")); }
ds::DataSet* TFBODocServ::PunctLucru() const { return Component<ds::DataSet>(QStringLiteral("PunctLucru")); }

void TFBODocServ::CheckNotModified()
{
    // Service documents are entered on the lock alone, without the change
    // test of the goods documents.
}

Money TFBODocServ::LineValue() const
{
    // The field is looked up softly because not every kind has it. A null Valoare counts as zero
    // and does not fall back to the base's calculation, which serves only when the field is
    // absent.
    const ds::Field* value = Detail()->findField(QStringLiteral("Valoare"));
    if (value)
        return value->isNull() ? Money() : value->asMoney();
    return TFBODoc::LineValue();
}

// Narrows the cost-centre rows to the current line, checks that each row is complete, and compares
// their sum with LineValue. With a line value of 250 and rows of 100 and 100 the difference is
// -50, so the user is asked whether to go on. A single row of 100 would simply be set to 250.
void TFBODocServ::CheckLineCostCentres()
{
    ds::DataSet* rows = DetailXCentruCost();
    ds::DataSet* d = Detail();
    if (!rows || !rows->isActive() || d->isEmpty())
        return;
    const int line = d->fieldByName(QStringLiteral("IdElemDocument"))->asInteger();
    const QHash<int, QPair<QString, bool>> types = ActiveCostCentreTypes();
    const QString filter = rows->filter();
    const bool filtered = rows->filtered();
    rows->setFilter(QStringLiteral("IdElemDocument = ") + QString::number(line));
    rows->setFiltered(true);
    Money sum;
    int count = 0;
    for (rows->first(); !rows->eof(); rows->next()) {
        ++count;
        // A cost centre is mandatory only when its order is present in the hash and its flag is
        // true. If order 3 is missing or its flag is false, IdCentruCost3 may stay null.
        for (int order = 1; order <= 4; ++order) {
            const auto type = types.find(order);
            if (type != types.end() && type->second
                && rows->fieldByName(QStringLiteral("IdCentruCost%1").arg(order))->isNull())
                RaiseError(QStringLiteral("Introduceti ") + type->first + QStringLiteral("!"));
        }
        // A null amount is refused rather than summed as zero, while an entered zero is accepted.
        if (rows->fieldByName(QStringLiteral("Valoare"))->isNull())
            RaiseError(QStringLiteral("Introduceti valoarea pe centrul de cost!"));
        sum += rows->fieldByName(QStringLiteral("Valoare"))->asMoney();
    }
    const Money value = LineValue();
    const Money diff = sum - value;
    // The tolerance is 100 raw Money units on either side, bounds included, so a difference of 100
    // passes and 101 does not. A line without rows, or whose rows add up to zero, is left alone.
    if (count > 0 && sum != Money() && (diff > Money::fromRaw(100) || diff < Money::fromRaw(-100))) {
        if (count == 1) {
            // One row takes the line's value without a question.
            documents::GuardScope guard(CostCentreEditGuard);
            // The loop above ended past the last row, so the cursor has to return to the single
            // row before it can be edited.
            rows->first();
            rows->edit();
            rows->fieldByName(QStringLiteral("Valoare"))->setAsMoney(value);
            rows->post();
        } else if (TranslatedMessageDlg(QStringLiteral("Valoarea alocata pe centrele de cost difera de valoarea de "
                                                       "alocat! Doriti sa continuati?"),
                                        MessageKind::Confirmation, MessageButtons::YesNo) != MessageButton::Yes) {
            rows->setFilter(filter);
            rows->setFiltered(filtered);
            Abort();
        }
    }
    rows->setFilter(filter);
    rows->setFiltered(filtered);
}

void TFBODocServ::CalcCostCentreTotals() { TFBODoc::CalcCostCentreTotals(); }

void TFBODocServ::AssignNumberOnConfirm()
{
    // As the document base: a document that has a number keeps it when it
    // is confirmed again.
    TFBODoc::AssignNumberOnConfirm();
}

void TFBODocServ::Unconfirm() { UnconfirmDocument(); }

// An empty hook for derived kinds, run by BOManager__BeforeUpdates when the posted head is flagged
// confirmed, before the check for lines.
void TFBODocServ::BeforeConfirm() {}
void TFBODocServ::ExtraHook() {}
// Called last in AddServiceLine, when the new line's fields are filled but that method has not
// posted it, so an override can still change them.
void TFBODocServ::AfterAddService() {}

// Sums the other rows and gives the current one the rest: with a line value of 300 and other rows
// of 120 and 80, it gets 100. Its own former amount does not count, null amounts are skipped, and
// the result is negative when the others already exceed the line. The sum takes the rows visible
// in the dataset, so they must already be filtered to the current line.
void TFBODocServ::FillCostCentreRemainder()
{
    ds::DataSet* rows = DetailXCentruCost();
    if (!rows || !rows->isActive() || rows->isEmpty())
        return;
    // The pending edit is posted and the row's id remembered before the scan moves the cursor;
    // locate uses that id to come back to the same row.
    PostIfEditing(*rows);
    const int current = rows->fieldByName(QStringLiteral("IdElemDocumentXCentruCost"))->asInteger();
    Money others;
    for (rows->first(); !rows->eof(); rows->next())
        if (rows->fieldByName(QStringLiteral("IdElemDocumentXCentruCost"))->asInteger() != current
            && !rows->fieldByName(QStringLiteral("Valoare"))->isNull())
            others += rows->fieldByName(QStringLiteral("Valoare"))->asMoney();
    rows->locate(QStringLiteral("IdElemDocumentXCentruCost"), current);
    rows->edit();
    rows->fieldByName(QStringLiteral("Valoare"))->setAsMoney(LineValue() - others);
    rows->post();
}

void TFBODocServ::FilterActionsByLine()
{
    ds::DataSet* d = Detail();
    ds::DataSet* actions = DocumentXActiune();
    // With no line to follow, a fixed negative id is used instead of reading the key of an empty
    // dataset.
    actions->setFilter(d->isEmpty() ? QStringLiteral("IdElemDocument = -345345")
                                    : QStringLiteral("IdElemDocument = ")
                                          + QString::number(d->fieldByName(QStringLiteral("IdElemDocument"))->asInteger()));
    actions->setFiltered(true);
}

void TFBODocServ::FilterCostCentresByLine() { FollowCurrentLine(); }

QString TFBODocServ::TranslateText(const QString& Text)
{
    // The pattern is anchored and takes a single digit from 1 to 3, so "Centru cost 2" looks up
    // the type whose Ordine is 2, while "Centru cost 4" goes to the base translation.
    static const QRegularExpression costCentre(QStringLiteral("^Centru cost ([123])$"));
    const QRegularExpressionMatch m = costCentre.match(Text);
    if (!m.hasMatch())
        return TFBODoc::TranslateText(Text);
    auto* types = qobject_cast<ds::DataSet*>(FindSharedLookup(QStringLiteral("qTipCentruCostInit")));
    if (!types || !types->isActive())
        return Text;
    const QString name =
        types->lookup(QStringLiteral("Ordine"), m.captured(1).toInt(), QStringLiteral("Name")).toString();
    // A type without a name leaves the label as it came, just as a missing or closed lookup does
    // above.
    return name.isEmpty() ? Text : name;
}

void TFBODocServ::BOManager__OnInitializeDictionary()
{
    TFBODoc::BOManager__OnInitializeDictionary();
    // Closing before opening makes the services list be read anew at each initialisation.
    Servici()->close();
    Servici()->open();
}

void TFBODocServ::BOManager_M_OnPutMasterId()
{
    TFBODoc::BOManager_M_OnPutMasterId();
    // Set after the base handler, so this value stands over one the base may have put there. An id
    // of 0 leaves IdValuta untouched.
    if (const int ron = documents::RonCurrencyId())
        Master()->fieldByName(QStringLiteral("IdValuta"))->setAsInteger(ron);
}

void TFBODocServ::DetailXCentruCostCantChangeServ(ds::Field* Sender)
{
    // The quantity decides the value only when the line has a single row.
    if (Sender->dataSet()->recordCount() == 1)
        DetailXCentruCostCantChange(Sender);
}

void TFBODocServ::BOManager_M_OnCheckMaster()
{
    TFBODoc::BOManager_M_OnCheckMaster();
    ds::DataSet* m = Master();
    // Date and partner are demanded here only of a confirmed head; an unconfirmed one has to pass
    // just the base's checks.
    if (!documents::FlagSet(m, "IsConfirmat"))
        return;
    if (m->fieldByName(QStringLiteral("DataDocument"))->isNull())
        RaiseError(QStringLiteral("Introduceti data documentului!"));
    if (m->fieldByName(QStringLiteral("IdPartener"))->isNull())
        RaiseError(QStringLiteral("Introduceti partenerul!"));
}

void TFBODocServ::BOManager_MD_OnAddDetail()
{
    ds::DataSet* m = Master();
    if (m->fieldByName(QStringLiteral("DataDocument"))->isNull())
        RaiseError(QStringLiteral("Introduceti data documentului!"));
    if (m->fieldByName(QStringLiteral("IdPartener"))->isNull())
        RaiseError(QStringLiteral("Alegeti partenerul!"));
    ds::DataSet* services = Servici();
    if (!services->isActive())
        services->open();
    if (!m_servicePicker)
        m_servicePicker = TFFLookupForm::Create1(this, true, QStringLiteral("Produs"), Translate(QStringLiteral("Servicii")),
                                                 services);
    // An accepted dialog over an empty list has no row to copy, so no line is added.
    if (RunModal(*m_servicePicker) == QDialog::Accepted && !services->isEmpty())
        AddServiceLine(services);
}

// Builds the code from the rate and returns it only if _TVAEx holds it. The comparison ignores
// case and the result is the spelling stored in the table. A null rate or an unknown code gives an
// empty string.
QString TFBODocServ::VatCodeOf(const QVariant& Rate)
{
    if (Rate.isNull())
        return QString();
    // "TVA" and the rate as it is written: 19, 9, 5.5.
    const Money value = Rate.metaType() == QMetaType::fromType<Money>() ? Rate.value<Money>()
                                                                        : Money::fromDouble(Rate.toDouble());
    QString rate = value.toString(4);
    // Trailing zeros go only while a decimal point remains: 5.5000 becomes 5.5, and 20.0000 loses
    // its zeros and then the point, which ends the loop at 20 and keeps the zero that belongs to
    // the number.
    while (rate.contains(QLatin1Char('.')) && (rate.endsWith(QLatin1Char('0')) || rate.endsWith(QLatin1Char('.'))))
        rate.chop(1);
    const QString code = QStringLiteral("TVA") + rate;
    const QVariant found = RequireProgramConnection().scalar(QStringLiteral("select Cod from _TVAEx where upper(Cod) = :c"),
                                                            db::params({{QStringLiteral("c"), code.toUpper()}}));
    return found.isNull() ? QString() : found.toString();
}

void TFBODocServ::AddServiceLine(ds::DataSet* Service)
{
    ds::DataSet* d = Detail();
    {
        // The guard spans the append alone and is released before the fields are filled.
        documents::GuardScope guard(LineEditGuard);
        d->append();
    }
    d->fieldByName(QStringLiteral("IdDocument"))->setValue(Master()->fieldByName(QStringLiteral("IdDocument"))->value());
    d->fieldByName(QStringLiteral("IdSpatiu"))->setValue(Master()->fieldByName(QStringLiteral("IdSpatiu"))->value());
    d->fieldByName(QStringLiteral("IdProdus"))->setValue(Service->fieldByName(QStringLiteral("IdProdus"))->value());
    d->fieldByName(QStringLiteral("ProcTVA"))->setValue(Service->fieldByName(QStringLiteral("ProcTVA"))->value());
    // CodTVA is optional in the line dataset, and a rate without a known code leaves the field as
    // it is.
    if (ds::Field* code = d->findField(QStringLiteral("CodTVA"))) {
        const QString vat = VatCodeOf(Service->fieldByName(QStringLiteral("ProcTVA"))->value());
        if (!vat.isEmpty())
            code->setAsString(vat);
    }
    // Cant, PretFaraDisc and PretCuDisc are not written here; DetailCantDocChange and
    // DetailPretDocChangeServ derive them from CantDoc and PretDoc where they are bound to those
    // fields.
    d->fieldByName(QStringLiteral("CantDoc"))->setAsMoney(Money::fromInt(1));
    d->fieldByName(QStringLiteral("PretDoc"))->setValue(Service->fieldByName(QStringLiteral("PretVanzare"))->value());
    AfterAddService();
}

void TFBODocServ::BOManager_MD_OnGoToDetail()
{
    TFBODoc::BOManager_MD_OnGoToDetail();
    ds::DataSet* places = PunctLucru();
    const QVariant partner = Master()->fieldByName(QStringLiteral("IdPartener"))->value();
    // PunctLucru is queried again only when it is closed or was opened for another partner, so
    // moving between lines of one document does not reread it.
    if (!places->isActive() || !SameValue(places->paramByName(QStringLiteral("IdFirma")).value, partner)) {
        places->close();
        places->paramByName(QStringLiteral("IdFirma")).value = partner;
        places->open();
    }
}

void TFBODocServ::BOManager__BeforeUpdates()
{
    ds::DataSet* m = Master();
    ds::DataSet* d = Detail();
    // When ConfirmedOnEntry is set, only the base's step runs. Otherwise the head is posted first,
    // so that the flag test sees what the user just entered, and the lines are posted before they
    // are counted.
    if (!ConfirmedOnEntry) {
        PostIfEditing(*m);
        if (documents::FlagSet(m, "IsConfirmat"))
            BeforeConfirm();
        // A service document is never saved without lines, confirmed or not.
        PostIfEditing(*d);
        if (d->isEmpty())
            RaiseError(QStringLiteral("Nu aveti nici un element in document!"));
    }
    TFBODoc::BOManager__BeforeUpdates();
}

void TFBODocServ::DetailCantDocChange(ds::Field* Sender)
{
    if (m_copyingQuantity)
        return;
    // Held while Cant is written, so that a change coming back from that field into this handler
    // ends at the test above.
    documents::GuardScope guard(m_copyingQuantity);
    Detail()->fieldByName(QStringLiteral("Cant"))->setValue(Sender->value());
}

// Derives both unit prices from the entered one: 200 with a ProcDisc of 15 gives PretFaraDisc 200
// and PretCuDisc 200 * 85 / 100 = 170. A null discount counts as zero, and a null price clears
// both results.
void TFBODocServ::DetailPretDocChangeServ(ds::Field* Sender)
{
    ds::DataSet* d = Detail();
    d->fieldByName(QStringLiteral("PretFaraDisc"))->setValue(Sender->value());
    const Money discount = d->fieldByName(QStringLiteral("ProcDisc"))->isNull()
        ? Money() : d->fieldByName(QStringLiteral("ProcDisc"))->asMoney();
    if (Sender->isNull())
        d->fieldByName(QStringLiteral("PretCuDisc"))->clear();
    else
        d->fieldByName(QStringLiteral("PretCuDisc"))
            ->setAsMoney(Sender->asMoney() * (Money::fromInt(100) - discount) / Money::fromInt(100));
}

void TFBODocServ::MasterIdPartenerChange(ds::Field* Sender)
{
    ds::DataSet* places = PunctLucru();
    places->close();
    places->paramByName(QStringLiteral("IdFirma")).value = Sender->value();
    places->open();
    ds::DataSet* m = Master();
    // The place chosen before belonged to the previous partner, so it is dropped; if the new
    // partner has exactly one, that one is filled in, otherwise the choice is left to the user.
    m->fieldByName(QStringLiteral("IdPunctLucru"))->clear();
    if (places->recordCount() == 1)
        m->fieldByName(QStringLiteral("IdPunctLucru"))->setValue(places->fieldByName(QStringLiteral("IdPunctLucru"))->value());
    if (!Sender->isNull()) {
        const QVariant name = RequireProgramConnection().scalar(
            QStringLiteral("select Nume from _Firma where IdFirma = :Id"), db::params({{QStringLiteral("Id"), Sender->value()}}));
        // The name is copied into the head, cut to its first 100 characters.
        if (!name.isNull())
            m->fieldByName(QStringLiteral("Partener"))->setAsString(name.toString().left(100));
    }
}

void TFBODocServ::MasterDataDocumentValidateServ(ds::Field* Sender)
{
    // Only the calendar date is compared, against the server's day, so today passes whatever its
    // time.
    if (Sender->isNull() || Sender->value().toDateTime().date() <= GetServerDate())
        return;
    // A later date is refused unless this setting is "1", which turns the refusal into a question;
    // without the setting the default "0" applies.
    if (DictionaryGetInitDef(QStringLiteral("BODocServ_ValidareDataDoc_Avertizare"), QStringLiteral("0"))
        != QLatin1String("1"))
        RaiseError(QStringLiteral("Introduceti o data mai mica decat ziua curenta!"));
    if (TranslatedMessageDlg(QStringLiteral("Data este mai mare decat data curenta! Doriti sa continuati?"),
                             MessageKind::Confirmation, MessageButtons::YesNo) != MessageButton::Yes)
        Abort();
}

void TFBODocServ::DetailXCentruCostProcentChange(ds::Field* Sender)
{
    // A null, zero or negative percentage leaves Valoare as it is. Otherwise the amount is that
    // share of the line: 25 on a line value of 400 gives 100.
    if (Sender->isNull() || Sender->asMoney() <= Money())
        return;
    Sender->dataSet()->fieldByName(QStringLiteral("Valoare"))
        ->setAsMoney(LineValue() * Sender->asMoney() / Money::fromInt(100));
}

void TFBODocServ::DocumentXActiuneAfterInsertServ(ds::DataSet* DataSet)
{
    DocumentXActiuneAfterInsert(DataSet);
    // Ties the new action to the current line by the same key that FilterActionsByLine filters on;
    // without it the row would not show under its line.
    DataSet->fieldByName(QStringLiteral("IdElemDocument"))
        ->setValue(Detail()->fieldByName(QStringLiteral("IdElemDocument"))->value());
}

} // namespace pv

#include "moc_BODocServ.cpp"
