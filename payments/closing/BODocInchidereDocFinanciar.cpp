/*
 * Turns the chosen kind and the partner's open financial documents into a closing document with a
 * head, lines and a total. DataModuleCreate finds the kind's row first and writes its tables, side
 * and conditions into the SQL texts, then lets the base class set itself up. Choosing a partner
 * rereads the work points; adding lines rereads the partner's documents and opens the dialog,
 * whose OnAdd comes back into AddFinancialDocument for each ticked id. CalculValori sums the lines
 * through three virtual steps sharing m_total and writes the head's value. PrepareSave sums once
 * more and refuses a document without lines, and RunPostingChain adds the credit after the base
 * chain.
 */
#include "payments/closing/BODocInchidereDocFinanciar.h"

#include <stdexcept>

#include "framework/data/BOMaster.h"
#include "framework/data/ClassRegistry.h"
#include "framework/data/DataModuleServices.h"
#include "framework/data/DataSetUtils.h"
#include "framework/data/FormControl.h"
#include "framework/data/ProviderUpdateSQL.h"
#include "framework/data/QivClientDataSet.h"
#include "framework/data/QivError.h"
#include "framework/data/Resource.h"
#include "framework/data/UtilCounters.h"
#include "framework/documents/DocumentHelpers.h"
#include "framework/forms/DataSetViewers.h"
#include "payments/closing/FAdaugareDocFinInchidere.h"
#include "payments/database/ClosingKinds.h"
#include "payments/database/PaymentKinds.h"
#include "platform/db/Query.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

namespace pv {

using payments::ClosingKind;

namespace closingbo {

// Replaces each {Key} by its value: with Sens = O, "{Sens}" becomes "O". QHash gives its entries
// in no fixed order, so a value must not itself contain a placeholder. A placeholder without an
// entry stays in the text as it is.
QString fillText(QString text, const QHash<QString, QString>& values)
{
    for (auto it = values.begin(); it != values.end(); ++it)
        text.replace(QLatin1Char('{') + it.key() + QLatin1Char('}'), it.value());
    return text;
}

QStringList fillLines(const QStringList& lines, const QHash<QString, QString>& values)
{
    QStringList out;
    for (const QString& l : lines)
        out << fillText(l, values);
    return out;
}

// A missing field and a null field both count as zero, so sums and checks need no test of their
// own.
Money moneyOf(const ds::Field* f) { return !f || f->isNull() ? Money() : f->asMoney(); }

} // namespace closingbo

TFBODocInchidereDocFinanciar::TFBODocInchidereDocFinanciar(QObject* owner) : TFBODocLife(owner, QStringLiteral("D")) {}

TFBODocInchidereDocFinanciar::~TFBODocInchidereDocFinanciar() = default;

// Valid only once DataModuleCreate has looked the kind up. Before that, or under a name that is no
// kind, it throws instead of handing out a reference through a null pointer.
const ClosingKind& TFBODocInchidereDocFinanciar::Kind() const
{
    if (!m_kind)
        throw std::logic_error(
            QStringLiteral("%1 is not a kind of the closing documents").arg(ClassOrKindName(this)).toStdString());
    return *m_kind;
}

TQivClientDataSet* TFBODocInchidereDocFinanciar::Documente() const
{
    return Component<TQivClientDataSet>(QStringLiteral("Documente"));
}

TQivClientDataSet* TFBODocInchidereDocFinanciar::PunctLucru() const
{
    return Component<TQivClientDataSet>(QStringLiteral("PunctLucru"));
}

// The kind is resolved before anything else because every later step reads it, and the
// placeholders are filled before the base DataModuleCreate, so the base works with finished SQL.
// Master's parameter and the field property are set after the base call.
void TFBODocInchidereDocFinanciar::DataModuleCreate()
{
    m_kind = payments::ClosingKindByName(ClassOrKindName(this));
    const ClosingKind& k = Kind();
    const payments::PaymentSide& side = payments::PaymentSideOf(k.sens);
    TBODocument* doc = BODocument();
    doc->SetIdTipTran(k.idTipTran);
    doc->SetIdCategTran(k.idCategTran);
    doc->SetDescriere(QString::fromLatin1(k.description));
    doc->SetDocumentNumber(QString::fromLatin1(k.counter));
    Procedure(QStringLiteral("spTran"))->setProcedureName(QString::fromLatin1(k.closingProcedure));
    const QString types = QString::fromLatin1(k.financialTypes);
    QString condition;
    // A kind without a list of types gets an empty condition, so its SQL filters neither by type
    // nor by the two Stornat columns. With the types "1,2" the text becomes "and F.IdTipDocument
    // in (1,2) and ...", which also drops documents flagged IsStornat or carrying an IdDocStornat.
    if (!types.isEmpty())
        condition = QStringLiteral("and F.IdTipDocument in (%1) and coalesce(F.IsStornat, 0) = 0 and F.IdDocStornat is null")
                        .arg(types);
    // The side letter decides several things together: the allocation tables come from the side's
    // row, and the partner list is limited to suppliers for 'O' and to clients otherwise. The keys
    // must match the names between braces in the resource's SQL.
    const QHash<QString, QString> values{
        {QStringLiteral("Alocare"), QString::fromLatin1(side.allocationTable)},
        {QStringLiteral("MomentAlocare"), QString::fromLatin1(side.momentTable)},
        {QStringLiteral("Sens"), QString(QLatin1Char(k.sens))},
        {QStringLiteral("TipuriFinanciare"), condition},
        {QStringLiteral("Parteneri"), k.sens == 'O' ? QStringLiteral("F.IsFurnizor = 1") : QStringLiteral("F.IsClient = 1")}};
    qDetail()->SetSQL(closingbo::fillLines(qDetail()->SQL(), values));
    TProviderUpdateSQL* u = uDetail();
    u->SetInsertSQL(closingbo::fillLines(u->InsertSQL(), values));
    u->SetModifySQL(closingbo::fillLines(u->ModifySQL(), values));
    u->SetDeleteSQL(closingbo::fillLines(u->DeleteSQL(), values));
    for (const char* name : {"Documente", "Parteneri"}) {
        auto* set = Component<TQivClientDataSet>(QLatin1String(name));
        set->Set_SQL(closingbo::fillLines(set->_SQL(), values));
    }
    TFBODocLife::DataModuleCreate();
    Master()->paramByName(QStringLiteral("IdTipTran")).value = k.idTipTran;
    // This property is what makes the date mandatory: BOManager_M_OnCheckMasterInchidere raises
    // the text when the field is null.
    Master()->fieldByName(QStringLiteral("DataDocument"))
        ->setProperty("ConstraintErrorMessage", QStringLiteral("Introduceti data documentului"));
    if (ProgramConnection())
        BOManager__OnInitializeDictionaryInchidere();
}

// Turns the list's SQL into one that reads a single document, by swapping the kind condition for
// the document's key. The caller fills the two %d in this order, IdSpatiu and then IdDocument. The
// condition is matched letter for letter, so the list's SQL must keep this exact wording.
QString TFBODocInchidereDocFinanciar::GetMasterSQL()
{
    QString text = masterlist::ListSQL(qMaster()).join(QLatin1Char('\n'));
    text.replace(QStringLiteral("where D.IdTipTran = :IdTipTran"), QStringLiteral("where D.IdSpatiu = %d and D.IdDocument = %d"));
    return text;
}

// ------------------------------------------------------------------ lists

void TFBODocInchidereDocFinanciar::BOManager__OnInitializeDictionaryInchidere()
{
    if (!ProgramConnection())
        return;
    auto* partners = Component<TQivClientDataSet>(QStringLiteral("Parteneri"));
    // Closing first makes the open read the partners again, so the method can be called repeatedly
    // to refresh the lists.
    partners->close();
    partners->open();
    RereadExplanations();
    ReloadWorkPoints();
}

void TFBODocInchidereDocFinanciar::RereadExplanations()
{
    auto* reasons = Component<TQivClientDataSet>(QStringLiteral("qCauzaPV"));
    if (!ProgramConnection() || !reasons)
        return;
    reasons->close();
    reasons->paramByName(QStringLiteral("IdTipTran")).value = Kind().idTipTran;
    reasons->open();
}

void TFBODocInchidereDocFinanciar::ReloadWorkPoints()
{
    if (!ProgramConnection())
        return;
    TQivClientDataSet* points = PunctLucru();
    const bool any = Master()->isActive() && !Master()->isEmpty();
    points->close();
    // Without a current document the parameter is 0, since there is no row to read a partner from.
    points->paramByName(QStringLiteral("IdFirma")).value =
        any ? Master()->fieldByName(QStringLiteral("IdPartener"))->value() : QVariant(0);
    points->open();
}

// Runs each time lines are about to be added, so the dialog shows the rests as they are then.
// AddFinancialDocument copies from this same set.
void TFBODocInchidereDocFinanciar::ReloadDocuments()
{
    TQivClientDataSet* list = Documente();
    list->close();
    list->paramByName(QStringLiteral("IdPartener")).value = Master()->fieldByName(QStringLiteral("IdPartener"))->value();
    list->open();
}

void TFBODocInchidereDocFinanciar::BOManager_MD_OnSyncMasterDetailInchidere()
{
    BOManager_MD_OnSyncMasterDetail();
    // The base has to bring the master to its row first, because the work points are read for the
    // partner found there.
    ReloadWorkPoints();
}

void TFBODocInchidereDocFinanciar::BOManager_MD_OnGoToDetailInchidere()
{
    BOManager_MD_OnGoToDetail();
    ConfirmedOnEntry = documents::FlagSet(Master(), "IsConfirmat");
    ReloadWorkPoints();
}

// ------------------------------------------------------------------ the head

void TFBODocInchidereDocFinanciar::BOManager_M_OnPutMasterIdInchidere()
{
    ds::DataSet* m = Master();
    TBODocument* kind = BODocument();
    // The id is taken from the counter now, not at the save, because AddFinancialDocument copies
    // it into every line.
    m->fieldByName(QStringLiteral("IdDocument"))->setAsInteger(GetNextId(QStringLiteral("Document")));
    m->fieldByName(QStringLiteral("IdCategTran"))->setAsInteger(kind->IdCategTran());
    m->fieldByName(QStringLiteral("IdTipTran"))->setAsInteger(kind->IdTipTran());
    m->fieldByName(QStringLiteral("Descriere"))->setAsString(kind->Descriere());
    m->fieldByName(QStringLiteral("IdSpatiu"))->setAsInteger(documents::InstallationLocation());
    m->fieldByName(QStringLiteral("IsAnulat"))->setAsInteger(0);
    m->fieldByName(QStringLiteral("IsConfirmat"))->setAsInteger(0);
    m->fieldByName(QStringLiteral("IdOperator"))->setAsInteger(DictionaryUserId());
    m->fieldByName(QStringLiteral("DataIntroducere"))->setValue(QDateTime(GetServerDate(), QTime(0, 0)));
    // The date is the server's, not the workstation's, which agrees with
    // MasterDataDocumentValidateInchidere: it refuses dates later than the server's.
    m->fieldByName(QStringLiteral("DataDocument"))->setValue(QDateTime(GetServerDate(), QTime(0, 0)));
    m->fieldByName(QStringLiteral("ValDocument"))->setAsMoney(Money());
    ConfirmedOnEntry = false;
}

// Any master field with a ConstraintErrorMessage is mandatory, and the first null one stops the
// check with its own message. A new mandatory field therefore needs the property and no code here.
void TFBODocInchidereDocFinanciar::BOManager_M_OnCheckMasterInchidere()
{
    for (ds::Field* f : Master()->fields()) {
        const QString message = f->property("ConstraintErrorMessage").toString().trimmed();
        if (!message.isEmpty() && f->isNull())
            RaiseError(message);
    }
}

void TFBODocInchidereDocFinanciar::MasterDataDocumentValidateInchidere(ds::Field* Sender)
{
    // Just the day is compared, so today at 23:00 passes. A null date passes too; its absence is
    // caught by the check of the mandatory fields.
    if (!Sender->isNull() && Sender->asDateTime().date() > GetServerDate())
        RaiseError(QStringLiteral("Data documentului trebuie sa fie mai mica sau egala dacat data curenta!"));
}

// The work points are reloaded first, so the count below is that of the new partner. With three
// points, a kind that requires one leaves the field empty for the user, while another kind takes
// the first; a single point is taken in both cases.
void TFBODocInchidereDocFinanciar::MasterIdPartenerChangeInchidere(ds::Field*)
{
    ReloadWorkPoints();
    if (!ProgramConnection())
        return;
    ds::DataSet* m = Master();
    ds::DataSet* points = PunctLucru();
    ds::Field* point = m->fieldByName(QStringLiteral("IdPunctLucru"));
    // A client's first work point is taken; a supplier's only when it has
    // just one (with several the user chooses).
    const int count = points->recordCount();
    if (count == 0 || (Kind().workPointRequired && count > 1)) {
        point->clear();
        // The name goes with the point, otherwise the former partner's name would stay on the
        // head.
        m->fieldByName(QStringLiteral("Partener"))->clear();
        return;
    }
    points->first();
    // Setting the point leads to MasterIdPunctLucruChangeInchidere, which fills in Partener from
    // the same list.
    point->setValue(points->fieldByName(QStringLiteral("IdPunctLucru"))->value());
}

void TFBODocInchidereDocFinanciar::MasterIdPunctLucruChangeInchidere(ds::Field* Sender)
{
    if (Sender->isNull() || !ProgramConnection())
        return;
    ds::DataSet* points = PunctLucru();
    // The name is cut to 100 characters: of one with 120, the first 100 are kept. A point not
    // found in the list leaves the name as it was.
    if (points->isActive() && points->locate(QStringLiteral("IdPunctLucru"), Sender->value()))
        Master()->fieldByName(QStringLiteral("Partener"))->setAsString(
            points->fieldByName(QStringLiteral("NumePunct"))->asString().left(100));
}

// ------------------------------------------------------------------ the lines

void TFBODocInchidereDocFinanciar::BOManager_MD_OnAddDetailInchidere()
{
    ds::DataSet* m = Master();
    if (m->fieldByName(QStringLiteral("IdPartener"))->isNull())
        RaiseError(Kind().sens == 'O' ? QStringLiteral("Alegeti furnizorul!") : QStringLiteral("Alegeti clientul!"));
    if (Kind().workPointRequired && m->fieldByName(QStringLiteral("IdPunctLucru"))->isNull())
        RaiseError(QStringLiteral("Alegeti un punct de lucru"));
    ReloadDocuments();
    // The dialog is built on the first use and kept. Its callback and data set are bound once,
    // which is enough because ReloadDocuments reopens the same component.
    if (!m_dialog) {
        m_dialog = new TFFAdaugareDocFinInchidere(this);
        m_dialog->OnAdd = [this](int id) { AddFinancialDocument(id); };
        m_dialog->SetDataSet(Documente());
    }
    // The ticked documents are added when the dialog is accepted; the
    // totals follow whatever was added, also when an addition failed.
    struct Totals {
        TFBODocInchidereDocFinanciar* bo;
        ~Totals()
        {
            // An exception leaving a destructor during unwinding would end the program, so a
            // failed sum is dropped here. PrepareSave sums again before the document is saved.
            try {
                bo->CalculValori();
            } catch (...) {
            }
        }
    } totals{this};
    RunModal(*m_dialog);
}

void TFBODocInchidereDocFinanciar::AddFinancialDocument(int IdDocumentFinanciar)
{
    ds::DataSet* d = Detail();
    // Ticking a document that already has a line is not an error: the line keeps its value and no
    // second one is made.
    if (d->locate(QStringLiteral("IdDocumentFinanciar"), IdDocumentFinanciar))
        return;
    TQivClientDataSet* list = Documente();
    if (!list->locate(QStringLiteral("IdDocumentFinanciar"), IdDocumentFinanciar))
        RaiseError(QStringLiteral("Documentul financiar %1 nu mai este printre documentele de inchis ale partenerului! "
                                  "Recititi lista.")
                       .arg(IdDocumentFinanciar));
    ds::DataSet* m = Master();
    {
        // The guard is held for the append alone and is released before the fields are filled; the
        // cancel below takes it again.
        documents::GuardScope guard(LineEditGuard);
        d->append();
    }
    try {
        d->fieldByName(QStringLiteral("IdSpatiu"))->setValue(m->fieldByName(QStringLiteral("IdSpatiu"))->value());
        d->fieldByName(QStringLiteral("IdDocument"))->setValue(m->fieldByName(QStringLiteral("IdDocument"))->value());
        // ValDisponibila has to be in the line before Valoare is set, because the check on Valoare
        // compares it with the line's own rest. A rest of 120.50 gives a line with Valoare 120.50,
        // which just passes; in the other order the rest would still be null and the upper limit
        // would be skipped.
        for (const char* name : {"IdDocumentFinanciar", "Numar", "TipDocument", "ValDocument", "Data", "ValDisponibila"})
            d->fieldByName(QLatin1String(name))->setValue(list->fieldByName(QLatin1String(name))->value());
        d->fieldByName(QStringLiteral("Valoare"))->setValue(list->fieldByName(QStringLiteral("ValDisponibila"))->value());
        d->fieldByName(QStringLiteral("MomentOperare"))->setValue(GetServerDateTime());
        d->post();
    } catch (...) {
        // A half-filled line must not stay among the lines, so it is cancelled and the error goes
        // on to the caller. In the dialog that means the message is shown and the next ticked
        // document is tried.
        documents::GuardScope guard(LineEditGuard);
        d->cancel();
        throw;
    }
}

void TFBODocInchidereDocFinanciar::DetailValoareValidateInchidere(ds::Field* Sender)
{
    // A null value becomes zero here and is refused like one.
    const Money value = closingbo::moneyOf(Sender);
    if (value.toDouble() <= 0)
        RaiseError(QStringLiteral("Valoarea inchisa trebuie sa fie mai mare decat 0!"));
    const ds::Field* rest = Detail()->fieldByName(QStringLiteral("ValDisponibila"));
    // With a rest of 100, a value of 60 or 100 passes and one above 100 plus RestTolerance is
    // refused. A line whose rest is null is held to the lower limit alone.
    if (!rest->isNull() && value.toDouble() > rest->asMoney().toDouble() + payments::RestTolerance)
        RaiseError(QStringLiteral("Valoarea inchisa nu poate depasi valoarea disponibila a documentului!"));
}

void TFBODocInchidereDocFinanciar::BOManager_MD_OnDeleteDetailInchidere()
{
    TFBODocLife::BOManager_MD_OnDeleteDetail();
    // The sum comes after the base has removed the line, or the deleted value would still be in
    // it.
    CalculValori();
}

// ------------------------------------------------------------------ totals and the save

void TFBODocInchidereDocFinanciar::ResetTotals() { m_total = Money(); }
// Adds the current row of Detail, so it relies on CalculValori to move the cursor and to call
// ResetTotals first. A null Valoare adds nothing.
void TFBODocInchidereDocFinanciar::AddRowToTotals() { m_total += closingbo::moneyOf(Detail()->fieldByName(QStringLiteral("Valoare"))); }

void TFBODocInchidereDocFinanciar::WriteTotals()
{
    // Rounding is done once, on the finished sum, so the rounding of single lines cannot pile up.
    Master()->fieldByName(QStringLiteral("ValDocument"))->setAsMoney(m_total.rounded(4));
}

// Sums the lines by walking Detail itself, then writes the head. It needs an open, non-empty
// master and an open detail; otherwise it does nothing.
void TFBODocInchidereDocFinanciar::CalculValori()
{
    ds::DataSet* m = Master();
    ds::DataSet* d = Detail();
    if (!m->isActive() || m->isEmpty() || !d->isActive())
        return;
    const bool closed = documents::FlagSet(m, "IsConfirmat") || documents::FlagSet(m, "IsAnulat");
    const bool pending = m->state() != ds::DataSetState::Browse || d->state() != ds::DataSetState::Browse
                         || m->changeCount() > 0 || d->changeCount() > 0;
    // A confirmed or cancelled document with no change under way is left alone, so merely opening
    // it does not rewrite its head. With a change pending, as when the flag itself is being set,
    // the sum is still taken.
    if (closed && !pending)
        return;
    // The line being typed is posted first, so its new value is part of the sum.
    PostIfEditing(*d);
    const int position = d->recNo();
    d->disableControls();
    try {
        ResetTotals();
        d->first();
        while (!d->eof()) {
            AddRowToTotals();
            d->next();
        }
        // Puts the user back on the line they were on, held within the rows there are: position 5
        // with 3 lines left becomes 3.
        if (d->recordCount() > 0)
            d->setRecNo(qBound(1, position, d->recordCount()));
    } catch (...) {
        // Every disableControls needs its enableControls, also on failure, or the grid would stop
        // following the data.
        d->enableControls();
        throw;
    }
    d->enableControls();
    EditIfBrowse(*m);
    WriteTotals();
    // The head is posted even when the sum has not changed, which also posts a head that was still
    // being inserted.
    m->post();
}

void TFBODocInchidereDocFinanciar::PrepareSave()
{
    CalculValori();
    PostIfEditing(*Detail());
    // Tested after the posting above, so a line that was still being typed counts as a line.
    if (Detail()->isEmpty())
        RaiseError(QStringLiteral("Nu aveti nici un element in document!"));
}

void TFBODocInchidereDocFinanciar::RunPostingChain()
{
    // The closing procedure (spTran) and the posting run for a confirmed
    // document that is not cancelled; so does the partner's credit: a
    // cancelled document closes nothing and owes nothing.
    TFBODocLife::RunPostingChain();
    ds::DataSet* m = Master();
    // The flags are read after the base chain, so the state it leaves on the head decides whether
    // the credit runs.
    if (!documents::FlagSet(m, "IsConfirmat") || documents::FlagSet(m, "IsAnulat"))
        return;
    RunDocumentProcedure(QStringLiteral("spDoCredit"),
                         {{QStringLiteral("@Sens"), 1}, {QStringLiteral("@Tip"), QString::fromLatin1(Kind().creditTip)}});
}

void TFBODocInchidereDocFinanciar::Unconfirm() { UnconfirmDocument(); }
void TFBODocInchidereDocFinanciar::DeleteDocument() { TFBODocLife::DeleteDocument(); }

} // namespace pv

#include "moc_BODocInchidereDocFinanciar.cpp"
