// The demo company's investments and movement: the copier's acquisition
// ("Achizitie copiator birou", finished, its reception PV of 12,000.00
// posted 231 = 404 before the commissioning takes the copier to 214), its
// extension ("Extindere memorie copiator", open for costs) with a confirmed
// investment reception PV of two lines posted 231 = 404, and a confirmed
// movement voucher that moves the copier to the cost centre Productie with
// the receiver as its new responsible person.
#include "assets/database/AssetsProcedureGroups.h"

#include <QDate>

#include "assets/database/CardRows.h"
#include "assets/database/DocumentKindsMF.h"
#include "assets/database/MasterDemo.h"
#include "ledger/database/DocumentPosting.h"
#include "platform/db/Connection.h"
#include "platform/db/Money.h"
#include "platform/db/Params.h"

namespace pv::assets {

namespace {

using pv::db::Connection;
using pv::db::Params;

// The counter's next number comes back through @NextId of the same Params that carried the name
// in, so p has to be a modifiable local, read after the call.
qint64 docNumber(Connection& con, const QString& counter)
{
    Params p;
    p.set(QStringLiteral("@Nume"), counter);
    con.callProcedure(QStringLiteral("_GetNextNrDoc"), p);
    return p.value(QStringLiteral("@NextId")).toLongLong();
}

// One cost of an investment. The line's value is not stored here: investment() works it out as
// price x quantity wherever it needs it.
struct CostLine {
    const char* text;
    int quantity;
    // Price of one unit. Money's raw form counts ten-thousandths, so fromRaw(12505000) is
    // 1,250.50.
    pv::Money price;
};

// LoadInvestmentsDemo fills this by position in braces, so the order of the fields matters: a
// field added in the middle shifts the values after it.
struct DemoInvestment {
    const char* name;
    const char* description;
    // The state the investment ends in. The row is inserted as open (-12402) whatever stands here,
    // and another value such as -12403 is written only after the posting.
    int state;
    QDate start, end; // end: a finished investment's
    bool applied;     // its value already on the card (the asset's own acquisition)
    // The day of the reception PV, used as its document, entry and confirmation date.
    QDate received;
    QList<CostLine> lines;
};

// An investment on the card and its confirmed reception PV, posted 231 = 404.
void investment(Connection& con, qint64 card, const DemoInvestment& demoInvestment)
{
    // Summed before anything is written, because the head's insert already carries ValCost and
    // ValDocument. The lines use the same price x quantity, so head and lines agree: 2 x 450.00 +
    // 1 x 1,250.50 = 2,150.50 for the extension.
    pv::Money total;
    for (const auto& l : demoInvestment.lines)
        total += l.price * qint64(l.quantity);
    // The investment's row goes in first, since each cost line below is tied to its key.
    const qint64 inv = cardrows::NextId(con, QStringLiteral("Investitie"));
    // Open while it takes its costs.
    con.execute(QStringLiteral("insert into _MF_Investitie (IdSpatiu, IdInvestitie, IdFisaMF, IdTipInvestitie, IdStare, "
                               "DataIncepere, Denumire, Descriere) values (1, :i, :f, -12412, -12402, :d, :n, :ds)"),
                pv::db::params({{QStringLiteral("i"), inv}, {QStringLiteral("f"), card}, {QStringLiteral("d"), demoInvestment.start},
                                {QStringLiteral("n"), QString::fromLatin1(demoInvestment.name)},
                                {QStringLiteral("ds"), QString::fromLatin1(demoInvestment.description)}}));
    // The setting is kept as text, hence the trim and cast before it serves as the PV's
    // IdPartener.
    const QVariant host = con.scalar(QStringLiteral("select cast(trim(Valoare) as integer) from _Initializari where Nume = 'HostIdFirma'"));
    // doc is the key that ties the rows together; the number on the paper comes from its own
    // counter and fills both Numar and NumarDocument.
    const qint64 doc = cardrows::NextId(con, QStringLiteral("Document"));
    const qint64 number = docNumber(con, QStringLiteral("NrPVInvestitie"));
    const QDate day = demoInvestment.received;
    // The head is inserted already confirmed, so no confirming step follows for it; the two
    // procedures called at the end of this function are given its key directly. Cost and document
    // value are the same total, as the lines carry no VAT.
    con.execute(QStringLiteral("insert into _Document (IdSpatiu, IdDocument, DataDocument, IsAnulat, IsConfirmat, IdCategTran, "
                               "IdTipTran, IdValuta, IdPartener, Descriere, IdOperator, Numar, NumarDocument, ValCost, "
                               "ValDocument, DataIntroducere, DataConfirmare) values (1, :d, :day, 0, 1, -350, :t, "
                               "(select min(IdValuta) from _Valuta), :p, 'PV Investitie', 1, :n, :n, :v, :v, :day, :day)"),
                pv::db::params({{QStringLiteral("d"), doc}, {QStringLiteral("day"), day.startOfDay()},
                                {QStringLiteral("t"), TranInvestmentReception}, {QStringLiteral("p"), host},
                                {QStringLiteral("n"), QString::number(number)},
                                {QStringLiteral("v"), QVariant::fromValue(total)}}));
    con.execute(QStringLiteral("insert into _C_DocXDocument (IdDocXDoc, IdSpatiu, IdDocument, IdLocatie) values (:x, 1, :d, 1)"),
                pv::db::params({{QStringLiteral("x"), cardrows::NextId(con, QStringLiteral("_C_DocXDocument"))},
                                {QStringLiteral("d"), doc}}));
    for (const auto& l : demoInvestment.lines) {
        // One key for the line in three tables: the line itself, its values and its tie to the
        // investment.
        const qint64 line = cardrows::NextId(con, QStringLiteral("ElemDocument"));
        const pv::Money value = l.price * qint64(l.quantity);
        // A single set of parameters serves the three inserts below, each naming just the ones it
        // needs.
        const Params p = pv::db::params({{QStringLiteral("l"), line}, {QStringLiteral("d"), doc}, {QStringLiteral("i"), inv},
                                         {QStringLiteral("q"), l.quantity}, {QStringLiteral("pr"), QVariant::fromValue(l.price)},
                                         {QStringLiteral("v"), QVariant::fromValue(value)},
                                         {QStringLiteral("t"), QString::fromLatin1(l.text)}});
        // With a discount of 0 the price before and after discount is the same, so :pr fills both.
        // IsNotStock is 1: these costs are not goods for the stock.
        con.execute(QStringLiteral("insert into _ElemDocument (IdSpatiu, IdElemDocument, IdDocument, CantDoc, PretDoc, Cant, "
                                   "ProcDisc, PretFaraDisc, PretCuDisc, Descriere, IsNotStock) "
                                   "values (1, :l, :d, :q, :pr, :q, 0, :pr, :pr, :t, 1)"),
                    p);
        con.execute(QStringLiteral("insert into _ElemDocumentValoare (IdSpatiu, IdElemDocument, Valoare, ValTVA, ValCost) "
                                   "values (1, :l, :v, 0, :v)"),
                    p);
        // This row is what makes the document's line a cost of this investment, with the line's
        // full value.
        con.execute(QStringLiteral("insert into _MF_InvestitieXElemDocument (IdSpatiu, IdInvestitie, IdElemDocument, Valoare) "
                                   "values (1, :i, :l, :v)"),
                    p);
    }
    // The procedure is given nothing but the document's key, so the head, its lines and their ties
    // to the investment must be written by now.
    demo::Run(con, "_sp_MF_DoInvestment", {{QStringLiteral("@IdSpatiu"), 1}, {QStringLiteral("@IdDocument"), doc}});
    // Type "D" posts a document of _Document; the movement voucher, a head over several cards, is
    // posted as "MFM" by PostMaster instead.
    demo::Run(con, "_C_ContareDocInTran",
        {{QStringLiteral("@IdSpatiu"), 1}, {QStringLiteral("@IdDocument"), doc}, {QStringLiteral("@Tip"), QStringLiteral("D")},
         {QStringLiteral("@External"), 0}});
    // Closing comes last, after the costs are received and posted. The copier's acquisition gets
    // -12403, its end date and 12,000.00 as applied value; the extension stays at -12402 and skips
    // this update.
    if (demoInvestment.state != -12402)
        con.execute(QStringLiteral("update _MF_Investitie set IdStare = :st, DataTerminare = :e, ValoareAplicata = :a "
                                   "where IdSpatiu = 1 and IdInvestitie = :i"),
                    pv::db::params({{QStringLiteral("i"), inv}, {QStringLiteral("st"), demoInvestment.state},
                                    {QStringLiteral("e"), demoInvestment.end.isValid() ? QVariant(demoInvestment.end) : QVariant()},
                                    {QStringLiteral("a"), QVariant::fromValue(demoInvestment.applied ? total : pv::Money())}}));
}

// The copier moved to Productie, all of it, its receiver the demo's first
// person.
void movement(Connection& con, qint64 card)
{
    // Looked up before anything is written, so that a database without this cost centre gets no
    // half-made voucher.
    const QVariant centre = con.scalar(QStringLiteral("select IdCentruCost from _C_CentruCost where Name = 'Productie'"));
    if (centre.isNull())
        return;
    const QVariant person = con.scalar(QStringLiteral("select min(IdPersoana) from _Persoana where IsActiv = 1"));
    // :m stands for whichever key the caller passes: the head's in the first callback below, the
    // new history row's in the second.
    const auto params = [&](qint64 key) {
        return pv::db::params({{QStringLiteral("m"), key}, {QStringLiteral("c"), centre}, {QStringLiteral("p"), person}});
    };
    // A named list, because ConfirmedMaster takes it by reference and fills in the old and new
    // history rows of each line.
    QList<demo::Line> lines{{card, TranMovementMF}};
    // ConfirmedMaster runs the first callback once the head is inserted, and the second on the
    // card's copied history row before _MF_SaveFisaIstoric puts the card on it. Then it calls the
    // procedure named here and posts.
    demo::ConfirmedMaster(
        con, TranMovementMF, QDate(2026, 3, 15), QString::number(docNumber(con, QStringLiteral("NrBonMiscareMF"))),
        QStringLiteral("Mutare copiator in productie"), lines, "_MF_DoModificareGestiune",
        [&](qint64 head) {
            Params h = params(head);
            con.execute(QStringLiteral("insert into _MF_DocumentMasterMutare (IdSpatiu, IdDocumentMFMaster, IdPersoanaDest) "
                                       "values (1, :m, :p)"),
                        h);
            h.set(QStringLiteral("cc"), cardrows::NextId(con, QStringLiteral("DocumentMFMasterCC")));
            // A single row at 100 percent: the whole voucher goes to one cost centre.
            con.execute(QStringLiteral("insert into _MF_DocumentMasterMutareCC (IdSpatiu, IdDocumentMFMasterCC, IdDocumentMFMaster, "
                                       "IdCentruCost1, Procent) values (1, :cc, :m, :c, 100)"),
                        h);
        },
        [&](qint64 row) {
            // Only the new history row takes the person and the centre; the old row keeps the
            // earlier ones, so the card's history shows both sides of the move.
            con.execute(QStringLiteral("update _MF_FisaIstoric set IdPersoanaResponsabil = :p, IdCentruCost = :c where IdSpatiu = 1 "
                                       "and IdFisaIstoric = :m"),
                        params(row));
        });
}

} // namespace

// Needs the copier's card to exist already: it is found by its name, and without it neither the
// investments nor the movement are loaded.
void LoadInvestmentsDemo(Connection& con)
{
    const QVariant card = con.scalar(QStringLiteral("select IdFisaMF from _MF_Fisa where IdSpatiu = 1 and Denumire = 'Copiator birou'"));
    if (card.isNull())
        return;
    const QVariant noteType = con.scalar(QStringLiteral("select min(IdTipDocumentContabil) from _C_TipDocumentContabil "
                                                        "where Denumire = 'Mijloace fixe'"));
    // Without the accounting note type there is no template to post by, so both investments are
    // skipped; the movement below still runs.
    if (!noteType.isNull()) {
        // The template has to be in place before investment() is called, since that function posts
        // its PV at once. It debits 231 and credits 404 with the line's Valoare.
        pv::ledger::WriteDemoTemplate(con, TranInvestmentReception, QStringLiteral("PV Investitie"), noteType.toInt(),
                                      {{QString(), pv::ledger::DemoPostableAccount(con, QStringLiteral("231")),
                                        pv::ledger::DemoPostableAccount(con, QStringLiteral("404")), QStringLiteral("Valoare"),
                                        QStringLiteral("'Investitie ' + Descriere")}});
        // The copier's own acquisition, received on 03.01.2026 before its
        // commissioning of 05.01 moves it from 231 to 214: finished, its
        // 12,000.00 already the card's, so 231 is never left in credit.
        investment(con, card.toLongLong(),
                   {"Achizitie copiator birou", "Copiator birou", -12403, QDate(2026, 1, 3), QDate(2026, 1, 5), true,
                    QDate(2026, 1, 3), {{"Copiator birou", 1, pv::Money::fromInt(12000)}}});
        // Its extension, open for costs: two lines, 2 x 450.00 and 1 x 1,250.50.
        investment(con, card.toLongLong(),
                   {"Extindere memorie copiator", "Memorie si unitate duplex", -12402, QDate(2026, 3, 1), QDate(), false,
                    QDate(2026, 3, 10),
                    {{"Modul memorie 2 GB", 2, pv::Money::fromInt(450)}, {"Unitate duplex", 1, pv::Money::fromRaw(12505000)}}});
    }
    movement(con, card.toLongLong());
}

} // namespace pv::assets
