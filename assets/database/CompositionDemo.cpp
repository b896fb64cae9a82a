// The demo company's composition and decomposition PVs, confirmed and
// posted as their screens do: a graphics card absorbed into a workstation
// (its value and its depreciation done move to the workstation) and one of
// the four warehouse shelves split into a card of its own (its share of the
// values and of the months not yet depreciated).
#include "assets/database/AssetsProcedureGroups.h"

#include <QDate>

#include "assets/cards/CardConstants.h"
#include "assets/database/CardRows.h"
#include "assets/database/DocumentKindsMF.h"
#include "assets/database/MasterDemo.h"
#include "platform/db/Connection.h"
#include "platform/db/Money.h"
#include "platform/db/Params.h"

namespace pv::assets {

namespace {

using pv::db::Connection;
using pv::db::Params;

// The first pair goes with the workstation and the graphics card on the composition's lines. The
// second pair is stored as IdTipTran on the decomposition's two documents: the split card's and
// the new card's.
constexpr int DemoModernised = -216681, DemoAbsorbed = -216682;
constexpr int DecompositionSource = -200018, DecompositionLine = -200019;

// A card in use of the class `classCode` with its class's accounts, in the
// first store; 0 when the demo has no such class.
qint64 cardInUse(Connection& con, const char* name, int inventory, const char* classCode, int quantity, Money value, Money left,
                 int months)
{
    const auto cls = con.select(QStringLiteral("select IdClasaMF, IdGrupaMF from _MF_Clasa where Cod = :c"),
                                pv::db::params({{QStringLiteral("c"), QString::fromLatin1(classCode)}}));
    // Returns before any id is drawn, so a missing class leaves no partial card behind.
    if (cls.isEmpty())
        return 0;
    const qint64 card = cardrows::NextId(con, QStringLiteral("_FisaMF"));
    const qint64 row = cardrows::NextId(con, QStringLiteral("_MF_FisaIstoric"));
    // One parameter set serves the history row, the card and the accounts. :v is the entry and
    // initial value and :l the current one, so the graphics card's 2,000.00 and 1,500.00 stand for
    // 500.00 already depreciated.
    const Params p = pv::db::params({{QStringLiteral("f"), card}, {QStringLiteral("h"), row},
                                     {QStringLiteral("n"), QString::fromLatin1(name)}, {QStringLiteral("nr"), inventory},
                                     {QStringLiteral("st"), CardStateActive}, {QStringLiteral("c"), cls.rows[0][0]},
                                     {QStringLiteral("g"), cls.rows[0][1]}, {QStringLiteral("m"), months},
                                     {QStringLiteral("b"), QDate(2026, 1, 31)}, {QStringLiteral("q"), quantity},
                                     {QStringLiteral("v"), QVariant::fromValue(value)},
                                     {QStringLiteral("l"), QVariant::fromValue(left)}});
    for (const char* table : {"_MF_FisaIstoric", "_MF_Fisa"})
        con.execute(QStringLiteral("insert into %1 (IdSpatiu, IdFisaMF, IdFisaIstoric, NrInventar, SerieInventar, Denumire, IdStare, "
                                   "ProcentUzura, IsObiectInventar, IdGrupaMF, IdClasaMF, DurataFunc, DurataReala, DateBeginAmort, "
                                   "EnterValue, InitialValue, CurrentValue, Cant, IdTipAmortizare, IdGestiune) "
                                   "values (1, :f, :h, :nr, 'MF', :n, :st, 0, 0, :g, :c, :m, :m, :b, :v, :v, :l, :q, 1, "
                                   "(select min(IdGestiune) from _Gestiune))")
                        .arg(QString::fromLatin1(table)),
                    p);
    // Copies all three accounts from the class, the expense account included.
    con.execute(QStringLiteral("insert into _MF_FisaEx (IdSpatiu, IdFisaMF, IdFisaIstoric, IdContMF, IdContAmort, IdContChelt) "
                               "select 1, :f, :h, ContMF, ContAmort, ContChelt from _MF_Clasa where IdClasaMF = :c"),
                p);
    return card;
}

// The workstation absorbs the graphics card, 2,000.00 of which 500.00 are
// depreciated: 2131 = 2131 for the value, 2813 = 2813 for the depreciation.
void demoComposition(Connection& con)
{
    const qint64 station = cardInUse(con, "Statie grafica proiectare", 3001, "2.2.9", 1, Money::fromInt(8000), Money::fromInt(8000), 48);
    const qint64 graphics = cardInUse(con, "Placa video", 3002, "2.2.9", 1, Money::fromInt(2000), Money::fromInt(1500), 36);
    // Both cards use class 2.2.9, so a demo without it gives 0 twice and the composition is
    // skipped with nothing written.
    if (!station || !graphics)
        return;
    QList<demo::Line> lines{{station, DemoModernised}, {graphics, DemoAbsorbed}};
    demo::ConfirmedMaster(con, TranComposition, QDate(2026, 4, 6), QStringLiteral("C-1"),
                          QStringLiteral("Inglobare placa video in statia grafica"), lines, "_MF_DoCompunere");
}

// One of the four shelves (6,000.00, 48 months from January) becomes a card
// of its own in hall 2: 214 = 214 for its share of the value.
void demoDecomposition(Connection& con)
{
    // Four pieces worth 6,000.00 over 120 months make 50.00 a month, the fixed amount of the
    // schedule rows below; value, months and amount have to change together.
    const qint64 shelves = cardInUse(con, "Rafturi metalice depozit", 3003, "3.1.1", 4, Money::fromInt(6000), Money::fromInt(6000), 120);
    if (!shelves)
        return;
    // The same day cardInUse stores as the start of depreciation. The 120 rows run to 31 December
    // 2035, and all of them fall after the document's day, 20 January 2026.
    QDate d(2026, 1, 31);
    for (int i = 0; i < 120; ++i) {
        con.execute(QStringLiteral("insert into _MF_AmortizareProgramata (IdSpatiu, IdFisaMF, Data, Amortizare) values (1, :f, :d, 50)"),
                    pv::db::params({{QStringLiteral("f"), shelves}, {QStringLiteral("d"), d}}));
        // Steps to the end of the next month by way of the first of the current one, so 28
        // February is followed by 31 March.
        d = QDate(d.year(), d.month(), 1).addMonths(2).addDays(-1);
    }
    const qint64 head = cardrows::NextId(con, QStringLiteral("DocumentMFMaster"));
    // The source and the line draw from the same counter because both become rows of _MF_Document.
    const qint64 source = cardrows::NextId(con, QStringLiteral("DocumentMF"));
    const qint64 line = cardrows::NextId(con, QStringLiteral("DocumentMF"));
    // Shared by all the inserts below. :o is the history row the shelves point at before the
    // split, kept on the source document as IdFisaIstoricOld. :new only reserves an id for the
    // card to come: no card row is inserted for it here.
    const Params p = pv::db::params({{QStringLiteral("m"), head}, {QStringLiteral("day"), QDate(2026, 1, 20).startOfDay()},
                                     {QStringLiteral("t"), TranDecompositionMF}, {QStringLiteral("src"), source},
                                     {QStringLiteral("l"), line}, {QStringLiteral("f"), shelves},
                                     {QStringLiteral("o"), cardrows::CurrentHistory(con, 1, shelves)},
                                     {QStringLiteral("st"), DecompositionSource}, {QStringLiteral("lt"), DecompositionLine},
                                     {QStringLiteral("new"), cardrows::NextId(con, QStringLiteral("_FisaMF"))},
                                     {QStringLiteral("x"), cardrows::NextId(con, QStringLiteral("_C_DocXDocument"))}});
    // The head is written as confirmed, while its two documents below start with IsConfirmat 0.
    con.execute(QStringLiteral("insert into _MF_DocumentMaster (IdSpatiu, IdDocumentMFMaster, NumarDocument, DataDocument, IdOperator, "
                               "Descriere, IdTipTran, IsConfirmat, IsAnulat, DataConfirmare) "
                               "values (1, :m, 'D-1', :day, 1, 'Un raft mutat in hala 2', :t, 1, 0, :day)"),
                p);
    con.execute(QStringLiteral("insert into _MF_Document (IdSpatiu, IdDocumentMF, IdFisaMF, NumarDocument, DataDocument, IdOperator, "
                               "IdTipTran, IsConfirmat, IsAnulat, IdFisaIstoricOld) values (1, :src, :f, 'D-1', :day, 1, :st, 0, 0, :o)"),
                p);
    // Unlike the source document, this one names no card; its link to the new card is the
    // _MF_CompunereMF row that follows.
    con.execute(QStringLiteral("insert into _MF_Document (IdSpatiu, IdDocumentMF, NumarDocument, DataDocument, IdOperator, IdTipTran, "
                               "IsConfirmat, IsAnulat) values (1, :l, 'D-1', :day, 1, :lt, 0, 0)"),
                p);
    // Ties the shelves to the reserved card id through the line's document: CantSursa 4 and
    // CantDest 1 mean that one of the four pieces leaves. The new card's inventory number and name
    // are given here as well.
    con.execute(QStringLiteral("insert into _MF_CompunereMF (IdSpatiu, IdFisaMFSursa, IdFisaMFDest, IdDocumentMF, NrInventar, Denumire, "
                               "CantSursa, CantDest) values (1, :f, :new, :l, 3004, 'Raft metalic hala 2', 4, 1)"),
                p);
    // The strings are parameter names, not values: the statement ends in :src on the first pass
    // and in :l on the second, which puts both documents under the head.
    for (const char* key : {"src", "l"})
        con.execute(QStringLiteral("insert into _MF_DocumentMasterXDocument (IdSpatiu, IdDocumentMFMaster, IdDocumentMF) "
                                   "values (1, :m, :%1)").arg(QString::fromLatin1(key)),
                    p);
    con.execute(QStringLiteral("insert into _C_DocXDocument (IdDocXDoc, IdSpatiu, IdDocumentMFMaster, IdLocatie) values (:x, 1, :m, 1)"), p);
    // The procedure is given only the location and the head's id, so the documents, their links
    // and the split row have to be in place before the call. Posting follows once it has run.
    demo::Run(con, "_MF_DoDescompunereObInventar", {{QStringLiteral("@IdSpatiu"), 1}, {QStringLiteral("@IdDocumentMFMaster"), head}});
    demo::PostMaster(con, head);
}

} // namespace

void LoadCompositionDemo(Connection& con)
{
    // The two demos share no cards, and each skips itself when its class is missing. Both need the
    // classes from LoadCardsDemo, which has to run earlier.
    demoComposition(con);
    demoDecomposition(con);
}

} // namespace pv::assets
