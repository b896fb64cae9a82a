/*
 * Takes goods sent by another own location into an incoming document, from a list of waiting notes
 * or from a packet file. Both ways ask CanImport, raise m_importing while they write the head, add
 * the lines through AppendImportedLine and end with CalculValori. The raised flag lets the import
 * write head fields that MasterImportedValidate otherwise locks and keeps the partner's change
 * from choosing a work point. ResetTotals, AddRowToTotals and WriteTotals share m_total and need
 * that order.
 */
#include "purchasing/receipts/BOAvizIntrare.h"

#include "framework/data/DataModuleServices.h"
#include "framework/data/DataSetUtils.h"
#include "framework/data/FormControl.h"
#include "framework/data/ModalRun.h"
#include "framework/data/QivError.h"
#include "framework/data/UtilCounters.h"
#include "framework/documents/DocumentHelpers.h"
#include "framework/forms/DataSetViewers.h"
#include "framework/forms/FLookUpFormMasterDetail.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "purchasing/receipts/ReceiptRules.h"
#include "stock/cancellations/SourceDocument.h"
#include "stock/tools/OwnUnitsPacket.h"

namespace pv {

using purchasing::MoneyOf;

TFBOAvizIntrare::TFBOAvizIntrare(QObject* owner) : TFBODocIn(owner) {}

ds::DataSet* TFBOAvizIntrare::qAvizIntrare() const { return Component<ds::DataSet>(QStringLiteral("qAvizIntrare")); }
ds::DataSet* TFBOAvizIntrare::qElemAvizIntrare() const { return Component<ds::DataSet>(QStringLiteral("qElemAvizIntrare")); }

QString TFBOAvizIntrare::GetMasterSQL()
{
    // The inner join keeps only documents that have a row in _AvizIn; the left joins just add
    // names, so a document without a location, partner or work point still loads. The two places
    // take the location's id first, then the document's.
    return QStringLiteral(
        "select D.*, A.Serie, A.NrPVReceptie, A.IdSpatiuImport, A.IdAvizImport, X.IdLocatie, L.Nume as Locatie,\n"
        "F.Nume as FurnizorS, PL.Nume as PunctLucruS\n"
        "from _Document D\n"
        "inner join _AvizIn A on A.IdSpatiu = D.IdSpatiu and A.IdDocument = D.IdDocument\n"
        "left join _C_DocXDocument X on X.IdSpatiu = D.IdSpatiu and X.IdDocument = D.IdDocument\n"
        "left join _PunctLucruPropriu L on L.IdSpatiu = X.IdLocatie\n"
        "left join _Firma F on F.IdFirma = D.IdPartener\n"
        "left join _PunctLucru PL on PL.IdPunctLucru = D.IdPunctLucru\n"
        "where D.IdSpatiu = %d and D.IdDocument = %d");
}

void TFBOAvizIntrare::ResetTotals() { m_total = Money(); }

void TFBOAvizIntrare::AddRowToTotals()
{
    // Uses the quantity on the note, not the received one: 10 sent at 2.50 add 25.00 even when 9
    // arrived.
    m_total += purchasing::Mul(MoneyOf(Detail(), "CantDoc"), MoneyOf(Detail(), "PretDoc"));
}

// The lines' value is the computed one; the document's value is typed.
void TFBOAvizIntrare::WriteTotals() { Master()->fieldByName(QStringLiteral("ValCost"))->setAsMoney(m_total); }

void TFBOAvizIntrare::BeforeSaveInTran()
{
    TFBODocIn::BeforeSaveInTran();
    ds::DataSet* m = Master();
    // An unconfirmed note takes no reception number, so saving drafts uses up none of the counter.
    if (!documents::FlagSet(m, "IsConfirmat"))
        return;
    EditIfBrowse(*m);
    m->fieldByName(QStringLiteral("NrPVReceptie"))->setAsInteger(GetNextDocNumber(QStringLiteral("NrPVReceptieAviz")));
    m->post();
}

void TFBOAvizIntrare::Unconfirm() { UnconfirmDocument(); }

bool TFBOAvizIntrare::CanImport() const
{
    // A detail that is not open counts as having no lines.
    const ds::DataSet* d = Detail();
    return Master()->isActive() && !Master()->isEmpty() && (!d->isActive() || d->isEmpty())
        && !documents::FlagSet(Master(), "IsConfirmat");
}

void TFBOAvizIntrare::AppendImportedLine(const ImportedLine& l)
{
    ds::DataSet* d = Detail();
    {
        // The guard is raised for the append alone and is down again before the fields are written
        // and the line is posted.
        documents::GuardScope guard(LineEditGuard);
        d->append();
    }
    d->fieldByName(QStringLiteral("IdProdus"))->setValue(l.IdProdus);
    d->fieldByName(QStringLiteral("Produs"))->setValue(l.Produs);
    d->fieldByName(QStringLiteral("BBD"))->setValue(l.BBD);
    d->fieldByName(QStringLiteral("Lot"))->setValue(l.Lot);
    d->fieldByName(QStringLiteral("CantDoc"))->setValue(l.CantDoc);
    // The received quantity starts equal to the sent one, so BOManager_MD_OnCheckDetailAI asks for
    // no reason until somebody changes it.
    d->fieldByName(QStringLiteral("Cant"))->setValue(l.CantDoc);
    d->fieldByName(QStringLiteral("PretDoc"))->setValue(l.PretDoc);
    // The file import passes no VAT percent; the line then keeps the one it already has.
    if (!l.ProcTVA.isNull())
        d->fieldByName(QStringLiteral("ProcTVA"))->setValue(l.ProcTVA);
    d->fieldByName(QStringLiteral("IdFurnizor"))->setValue(l.IdFurnizor);
    d->fieldByName(QStringLiteral("IdSpatiuPrim"))->setValue(l.IdSpatiuPrim);
    d->fieldByName(QStringLiteral("IdElemTranzactiePrim"))->setValue(l.IdElemTranzactiePrim);
    d->fieldByName(QStringLiteral("IdSpatiuOrig"))->setValue(l.IdSpatiuOrig);
    d->fieldByName(QStringLiteral("IdElemTranzactieOrig"))->setValue(l.IdElemTranzactieOrig);
    d->fieldByName(QStringLiteral("IdElemAviz"))->setValue(l.IdElemAviz);
    d->post();
}

void TFBOAvizIntrare::FollowCurrentNote()
{
    ds::DataSet* notes = qAvizIntrare();
    ds::DataSet* lines = qElemAvizIntrare();
    // Closed before the parameters change and opened again after, so the lines are fetched for the
    // new key. With no note the key is 0 and 0, which takes the previous note's lines off the
    // screen.
    lines->close();
    const bool any = notes->isActive() && !notes->isEmpty();
    lines->paramByName(QStringLiteral("IdSpatiu")).value = any ? notes->fieldByName(QStringLiteral("IdSpatiu"))->value() : QVariant(0);
    lines->paramByName(QStringLiteral("IdAviz")).value = any ? notes->fieldByName(QStringLiteral("IdAviz"))->value() : QVariant(0);
    lines->open();
}

TFFLookUpFormMasterDetail* TFBOAvizIntrare::NotePicker()
{
    // Made on first use and kept: the notes above the lines of the one the
    // cursor stands on.
    if (!m_notePicker) {
        m_notePicker = CreateForm<TFFLookUpFormMasterDetail>(this);
        m_notePicker->setObjectName(QStringLiteral("FFImportAvize"));
        m_notePicker->setWindowTitle(QStringLiteral("Import avize"));
        m_notePicker->dsFactura->setDataSet(qAvizIntrare());
        m_notePicker->dsElementFactura->setDataSet(qElemAvizIntrare());
        m_notePicker->OnViewDetail = [this](QObject*) { FollowCurrentNote(); };
        // Set once, when the picker is made, and left on the dataset, so each move in the list
        // reads the lines again.
        qAvizIntrare()->afterScroll = [this](ds::DataSet&) { FollowCurrentNote(); };
    }
    return m_notePicker;
}

void TFBOAvizIntrare::ImportTransferNote()
{
    if (!CanImport())
        return;
    ds::DataSet* notes = qAvizIntrare();
    qElemAvizIntrare()->close();
    notes->close();
    // A document without a location of its own lists the notes waiting for the installation's
    // location.
    notes->paramByName(QStringLiteral("IdLocatie")).value = GetIdLocatie() != 0 ? GetIdLocatie() : documents::InstallationLocation();
    notes->open();
    TFFLookUpFormMasterDetail* picker = NotePicker();
    // On first use the list was opened before the picker hooked its scroll event, so the first
    // note's lines are fetched here.
    FollowCurrentNote();
    if (RunModal(*picker) != QDialog::Accepted || notes->isEmpty())
        return;
    // The lines imported are those of the note chosen, read again.
    FollowCurrentNote();
    ds::DataSet* lines = qElemAvizIntrare();
    // Held until the method ends. A document imported earlier and emptied since still has its
    // IdAvizImport, and without the flag its number and series could not be written again.
    documents::GuardScope importing(m_importing);
    ds::DataSet* m = Master();
    EditIfBrowse(*m);
    m->fieldByName(QStringLiteral("IdPunctLucru"))->setValue(notes->fieldByName(QStringLiteral("IdPunctLucruSursa"))->value());
    m->fieldByName(QStringLiteral("NumarDocument"))->setValue(notes->fieldByName(QStringLiteral("Numar"))->value());
    m->fieldByName(QStringLiteral("Serie"))->setValue(notes->fieldByName(QStringLiteral("Serie"))->value());
    m->fieldByName(QStringLiteral("DataDocument"))->setValue(notes->fieldByName(QStringLiteral("DataDocument"))->value());
    m->fieldByName(QStringLiteral("IdSpatiuImport"))->setValue(notes->fieldByName(QStringLiteral("IdSpatiu"))->value());
    m->fieldByName(QStringLiteral("IdAvizImport"))->setValue(notes->fieldByName(QStringLiteral("IdAviz"))->value());
    m->post();
    for (lines->first(); !lines->eof(); lines->next()) {
        auto v = [&](const char* f) { return lines->fieldByName(QString::fromLatin1(f))->value(); };
        // The values are matched to ImportedLine by position, so their order must follow the
        // struct's; the line's IdSpatiu goes into IdSpatiuOrig.
        AppendImportedLine({v("IdProdus"), v("BBD"), v("Lot"), v("Produs"), v("CantDoc"), v("PretDoc"), v("ProcTVA"),
                            v("IdFurnizor"), v("IdSpatiuPrim"), v("IdElemTranzactiePrim"), v("IdSpatiu"),
                            v("IdElemTranzactieOrig"), v("IdElemAviz")});
    }
    CalculValori();
}

void TFBOAvizIntrare::ImportTransferNoteFile(const QString& FileName)
{
    if (!CanImport())
        return;
    // Read whole first: a file that does not keep the format adds nothing.
    const QList<stock::OwnUnitsPacketLine> lines = stock::LoadOwnUnitsPacket(FileName);
    // Raised before the head is touched, so an empty packet leaves the document as it was.
    if (lines.isEmpty())
        RaiseError(QStringLiteral("Fisierul %1 nu are linii!").arg(FileName));
    documents::GuardScope importing(m_importing);
    ds::DataSet* m = Master();
    EditIfBrowse(*m);
    // The head is taken from the first line of the packet only; the series and the document's date
    // are not written here.
    m->fieldByName(QStringLiteral("IdPunctLucru"))->setAsInteger(lines.first().idPunctLucru);
    m->fieldByName(QStringLiteral("NumarDocument"))->setAsString(lines.first().numar);
    m->fieldByName(QStringLiteral("IdSpatiuImport"))->setAsInteger(lines.first().idSpatiu);
    m->fieldByName(QStringLiteral("IdAvizImport"))->setAsInteger(lines.first().idAviz);
    m->post();
    try {
        // A missing expiry date stays null and a present one becomes midnight of that day. A
        // quantity that cannot be parsed becomes 0, which DetailCantDocValidateAI refuses. The
        // seven empty values stand for the VAT percent and the origin ids.
        for (const stock::OwnUnitsPacketLine& l : lines)
            AppendImportedLine({l.idProdus, l.bbd.isNull() ? QVariant() : QVariant(QDateTime(l.bbd, QTime(0, 0))), l.lot, l.produs,
                                QVariant::fromValue(Money::parse(l.cantDoc).value_or(Money())),
                                QVariant::fromValue(Money::parse(l.pretDoc).value_or(Money())), QVariant(), QVariant(), QVariant(),
                                QVariant(), QVariant(), QVariant(), QVariant()});
    } catch (...) {
        // A line refused takes the others with it.
        documents::GuardScope guard(LineEditGuard);
        ds::DataSet* d = Detail();
        // The half-entered line is cancelled first, so that only posted lines are left to delete.
        // Emptying the whole detail removes nothing else, because CanImport let the import start
        // only without lines. The head keeps what was written.
        if (d->state() != ds::DataSetState::Browse)
            d->cancel();
        while (!d->isEmpty()) {
            d->first();
            d->deleteRecord();
        }
        // Passed on so that the caller learns of the failure; the totals below are then skipped.
        throw;
    }
    CalculValori();
}

void TFBOAvizIntrare::BOManager__OnInitializeDictionary()
{
    TFBODoc::BOManager__OnInitializeDictionary();
    if (ProgramConnection())
        ReopenDataSets({Component<ds::DataSet>(QStringLiteral("PartenerAviz"))}, true);
    stock::SyncWorkPoints(*this);
}

void TFBOAvizIntrare::BOManager_M_OnPutMasterIdAI()
{
    BOManager_M_OnPutMasterId();
    ds::DataSet* own = Component<ds::DataSet>(QStringLiteral("PartenerAviz"));
    // The dictionary step opens this list only when there is a connection, so it may still be
    // closed here.
    if (!own->isActive())
        own->open();
    if (!own->isEmpty())
        Master()->fieldByName(QStringLiteral("IdPartener"))->setValue(own->fieldByName(QStringLiteral("IdFirma"))->value());
}

void TFBOAvizIntrare::BOManager_M_OnCheckMasterAI()
{
    BOManager_M_OnCheckMaster();
    const ds::DataSet* m = Master();
    const ds::Field* date = m->fieldByName(QStringLiteral("DataDocument"));
    // Today's date passes; only a later one is refused.
    if (!date->isNull() && date->asDateTime().date() > GetServerDate())
        RaiseError(QStringLiteral("Introduceti o data mai mica decat ziua curenta!"));
    // The typed value is compared with the lines' value only at confirmation, so a draft may be
    // saved while they still differ.
    if (documents::FlagSet(m, "IsConfirmat"))
        purchasing::CheckTolerance(MoneyOf(m, "ValDocument"), MoneyOf(m, "ValCost"),
                                   QStringLiteral("Diferenta dintre valoare calculata si cea de pe aviz nu poate sa depaseasca %s"));
}

void TFBOAvizIntrare::BOManager_MD_OnPutDetailIdAI()
{
    BOManager_MD_OnPutDetailId();
    Detail()->fieldByName(QStringLiteral("ProcDisc"))->setAsInteger(0);
}

// Lines come only from an import.
bool TFBOAvizIntrare::BOManager_MD_OnRefuseAI() { return false; }

void TFBOAvizIntrare::BOManager_MD_OnCheckDetailAI()
{
    const ds::DataSet* d = Detail();
    // A reason made of spaces counts as none.
    if (MoneyOf(d, "Cant") != MoneyOf(d, "CantDoc") && d->fieldByName(QStringLiteral("MotivDif"))->asString().trimmed().isEmpty())
        RaiseError(QStringLiteral("Introduceti motivul diferentei"));
}

void TFBOAvizIntrare::BOManager_MD_OnGoToDetailAI()
{
    TFBODoc::BOManager_MD_OnGoToDetail();
    stock::SyncWorkPoints(*this);
}

void TFBOAvizIntrare::MasterImportedValidate(ds::Field* Sender)
{
    // Once the head has an IdAvizImport, its number and series belong to the imported note and
    // only an import may write them.
    if (m_importing || Master()->fieldByName(QStringLiteral("IdAvizImport"))->isNull())
        return;
    RaiseError(Sender->fieldName().compare(QStringLiteral("Serie"), Qt::CaseInsensitive) == 0
                   ? QStringLiteral("Nu puteti modifica seria deoarece documentul este importat!")
                   : QStringLiteral("Nu puteti modifica numarul deoarece documentul este importat!"));
}

void TFBOAvizIntrare::MasterValDocumentValidateAI(ds::Field* Sender)
{
    if (!Sender->isNull() && Sender->asMoney() < Money())
        RaiseError(QStringLiteral("Introduceti o valoare a documentului mai mare decat 0!"));
}

void TFBOAvizIntrare::MasterIdPartenerChangeAI(ds::Field*)
{
    // During an import the work point comes from the note and must not be replaced by the
    // partner's first one.
    if (!m_importing)
        stock::ChooseFirstWorkPoint(*this);
}

void TFBOAvizIntrare::DetailCantDocValidateAI(ds::Field* Sender)
{
    // The sent quantity must be above 0, while DetailCantValidateAI lets the received one be 0,
    // for a line of which nothing arrived. An empty value passes both.
    if (!Sender->isNull() && Sender->asMoney() <= Money())
        RaiseError(QStringLiteral("Introduceti o cantitate pozitiva"));
}

void TFBOAvizIntrare::DetailCantValidateAI(ds::Field* Sender)
{
    if (!Sender->isNull() && Sender->asMoney() < Money())
        RaiseError(QStringLiteral("Introduceti o cantitate >= 0"));
}

void TFBOAvizIntrare::DetailPretDocChangeAI(ds::Field* Sender)
{
    // The flag stops the handler from entering itself again when the writes below change the
    // prices. Both prices equal PretDoc because BOManager_MD_OnPutDetailIdAI sets the line's
    // discount to 0.
    if (m_pricing)
        return;
    documents::GuardScope guard(m_pricing);
    DetailPretDocChange(Sender);
    Detail()->fieldByName(QStringLiteral("PretFaraDisc"))->setValue(Sender->value());
    Detail()->fieldByName(QStringLiteral("PretCuDisc"))->setValue(Sender->value());
}

} // namespace pv

#include "moc_BOAvizIntrare.cpp"
