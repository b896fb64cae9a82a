// The confirmation of a monthly depreciation sheet, all of its lines at
// once: what _MF_SaveFisaIstoricAmortizare does for one line (a new history
// row with the current value lowered by the amount, its accounts, the split
// kept under the row left, the card on the new row, the line naming both
// rows, the schedule month executed by the line), done for every card by one
// statement per table. A sheet of 10,000 cards ran 12 statements a line
// before; now it runs a dozen in all (docs/benchmarks.md).
//
// The lines are read once, checked (each card must still be on the row its
// first line was gathered from), given their new rows' ids in one block and
// written into _MF_AmortizareLucru in rounds (the n-th line of a card in
// round n, so that lines of one card chain their rows), then each round is
// applied to all its cards.
#include "assets/database/AssetsProcedureGroups.h"

#include <QDate>
#include <QHash>

#include "assets/database/CardRows.h"
#include "assets/database/DocumentKindsMF.h"
#include "database/procedures/Procedures.h"
#include "platform/db/Connection.h"
#include "platform/db/Money.h"
#include "platform/db/Params.h"

namespace pv::assets {

namespace {

using pv::db::Connection;
using pv::db::DbError;
using pv::db::Params;
using pv::db::ProcCall;

QDate dayOf(const QVariant& v) { return v.typeId() == QMetaType::QDate ? v.toDate() : v.toDateTime().date(); }

// The work rows of one sheet and round.
const QString Round = QStringLiteral("W.IdSpatiu = :s and W.IdDocumentMFMaster = :m and W.Runda = :r");

// A schedule's months executed by the round's lines of type `correction`;
// with `required` every such line must find its month not yet executed.
void executeMonths(Connection& con, const Params& k, const char* table, bool correction, bool required)
{
    const QString t = QString::fromLatin1(table);
    const int done = con.execute(QStringLiteral("update %1 set IdDocumentMF = W.IdDocumentMF from _MF_AmortizareLucru W "
                                                "where %2 and W.Tip = %3 and W.IdSpatiu = %1.IdSpatiu and W.IdFisaMF = %1.IdFisaMF "
                                                "and W.Data = %1.Data and %1.IdDocumentMF is null")
                                     .arg(t, Round)
                                     .arg(correction ? 1 : 0),
                                 k);
    if (!required)
        return;
    const int lines = con.scalar(QStringLiteral("select count(*) from _MF_AmortizareLucru W where %1 and W.Tip = %2")
                                     .arg(Round)
                                     .arg(correction ? 1 : 0),
                                 k)
                          .toInt();
    if (done == lines)
        return;
    // The first line whose month another document executed meanwhile.
    const auto missing = con.select(QStringLiteral("select W.IdFisaMF, W.Data from _MF_AmortizareLucru W where %2 and W.Tip = %3 "
                                                   "and not exists (select 1 from %1 A where A.IdSpatiu = W.IdSpatiu and "
                                                   "A.IdFisaMF = W.IdFisaMF and A.Data = W.Data and A.IdDocumentMF = W.IdDocumentMF) "
                                                   "order by W.IdDocumentMF")
                                        .arg(t, Round)
                                        .arg(correction ? 1 : 0),
                                    k);
    const qint64 card = missing.isEmpty() ? 0 : missing.rows[0][0].toLongLong();
    const QDate day = missing.isEmpty() ? QDate() : dayOf(missing.rows[0][1]);
    throw DbError(QStringLiteral("Luna %1 a fisei %2 nu mai este de amortizat!")
                      .arg(day.toString(QStringLiteral("dd.MM.yyyy")), cardrows::Label(con, k.value(QStringLiteral("s")).toLongLong(), card)));
}

void applyRound(Connection& con, const Params& k)
{
    // The new rows: copies of the rows left, the current value lowered.
    QStringList copied;
    for (const char* c : cardrows::Columns)
        copied << (QLatin1String(c) == QLatin1String("CurrentValue") ? QStringLiteral("H.CurrentValue + W.Valoare")
                                                                      : QStringLiteral("H.") + QString::fromLatin1(c));
    con.execute(QStringLiteral("insert into _MF_FisaIstoric (IdSpatiu, IdFisaIstoric, IdFisaMF, %1) "
                               "select W.IdSpatiu, W.IdFisaIstoricNew, W.IdFisaMF, %2 from _MF_AmortizareLucru W "
                               "join _MF_FisaIstoric H on H.IdSpatiu = W.IdSpatiu and H.IdFisaIstoric = W.IdFisaIstoricOld where %3")
                    .arg(cardrows::ColumnList(), copied.join(QStringLiteral(", ")), Round),
                k);
    con.execute(QStringLiteral("insert into _MF_FisaEx (IdSpatiu, IdFisaMF, IdFisaIstoric, IdContMF, IdContAmort, IdContChelt, "
                               "IdContCheltNed, PragDeduct) select X.IdSpatiu, X.IdFisaMF, W.IdFisaIstoricNew, X.IdContMF, "
                               "X.IdContAmort, X.IdContChelt, X.IdContCheltNed, X.PragDeduct from _MF_AmortizareLucru W "
                               "join _MF_FisaEx X on X.IdSpatiu = W.IdSpatiu and X.IdFisaMF = W.IdFisaMF and X.IdFisaIstoric = W.IdFisaIstoricOld "
                               "where %1")
                    .arg(Round),
                k);
    // The card's split kept under the row it leaves, where none is kept yet.
    const QString unkept = QStringLiteral(
        "from _MF_AmortizareLucru W join _MF_FisaXCentruCost S on S.IdSpatiu = W.IdSpatiu and S.IdFisaMF = W.IdFisaMF "
        "where %1 and not exists (select 1 from _MF_FisaIstoricXCentruCost K where K.IdSpatiu = W.IdSpatiu "
        "and K.IdFisaIstoric = W.IdFisaIstoricOld)")
                               .arg(Round);
    const qint64 splits = con.scalar(QStringLiteral("select count(*) ") + unkept, k).toLongLong();
    if (splits > 0) {
        Params p = k;
        p.set(QStringLiteral("b"), pv::database::procedures::takeIds(con, QStringLiteral("FisaIstoricXCentruCost"), splits) - 1);
        con.execute(QStringLiteral("insert into _MF_FisaIstoricXCentruCost (IdFisaIstoricXCentruCost, IdSpatiu, IdFisaIstoric, "
                                   "IdFisaMF, IdCentruCost1, IdCentruCost2, IdCentruCost3, IdCentruCost4, IdTipCheltuiala, Procent) "
                                   "select :b + row_number() over (order by W.IdFisaMF, S.IdFisaXCentruCost), W.IdSpatiu, "
                                   "W.IdFisaIstoricOld, W.IdFisaMF, S.IdCentruCost1, S.IdCentruCost2, S.IdCentruCost3, "
                                   "S.IdCentruCost4, S.IdTipCheltuiala, S.Procent ")
                        + unkept,
                    p);
    }
    // The cards on their new rows (a copy of the row they were on: only the
    // row and the current value differ), the lines naming both rows.
    con.execute(QStringLiteral("update _MF_Fisa set IdFisaIstoric = W.IdFisaIstoricNew, CurrentValue = _MF_Fisa.CurrentValue + W.Valoare "
                               "from _MF_AmortizareLucru W where %1 and W.IdSpatiu = _MF_Fisa.IdSpatiu and W.IdFisaMF = _MF_Fisa.IdFisaMF")
                    .arg(Round),
                k);
    con.execute(QStringLiteral("update _MF_Document set IdFisaIstoricOld = W.IdFisaIstoricOld, IdFisaIstoricNew = W.IdFisaIstoricNew "
                               "from _MF_AmortizareLucru W where %1 and W.IdSpatiu = _MF_Document.IdSpatiu "
                               "and W.IdDocumentMF = _MF_Document.IdDocumentMF")
                    .arg(Round),
                k);
    executeMonths(con, k, "_MF_AmortizareProgramata", false, true);
    executeMonths(con, k, "_MF_Amortizare_Corectie", true, true);
    // The real schedule's month of the same date is done by the same line.
    executeMonths(con, k, "_MF_AmortizareReala", false, false);
}

void saveSheet(ProcCall& call)
{
    Connection& con = call.connection();
    const qint64 spatiu = call.inInt(QStringLiteral("@IdSpatiu"));
    const qint64 sheet = call.inInt(QStringLiteral("@IdDocumentMFMaster"));
    Params k = cardrows::Key(spatiu, "m", sheet);
    // Lines applied by an earlier save keep their rows.
    const auto lines = con.select(QStringLiteral("select D.IdDocumentMF, D.IdFisaMF, D.IdTipTran, D.IdFisaIstoricOld, F.IdFisaIstoric, "
                                                 "V.Valoare, V.DataAmortizare from _MF_DocumentMasterXDocument X "
                                                 "join _MF_Document D on D.IdSpatiu = X.IdSpatiu and D.IdDocumentMF = X.IdDocumentMF "
                                                 "join _MF_Fisa F on F.IdSpatiu = D.IdSpatiu and F.IdFisaMF = D.IdFisaMF "
                                                 "left join _MF_Fisa_ModificareValoare V on V.IdSpatiu = D.IdSpatiu "
                                                 "and V.IdDocumentMF = D.IdDocumentMF where X.IdSpatiu = :s "
                                                 "and X.IdDocumentMFMaster = :m and D.IsAnulat = 0 and D.IdFisaIstoricNew is null "
                                                 "order by D.IdDocumentMF"),
                                  k);
    if (lines.isEmpty())
        return;
    const qint64 first = pv::database::procedures::takeIds(con, QStringLiteral("_MF_FisaIstoric"), lines.rows.size());
    QHash<qint64, std::pair<int, qint64>> lastOfCard; // card -> (round, row)
    lastOfCard.reserve(lines.rows.size());
    QList<QVariantList> work;
    work.reserve(lines.rows.size());
    int rounds = 0;
    for (int i = 0; i < lines.rows.size(); ++i) {
        const auto& r = lines.rows[i];
        const qint64 card = r[1].toLongLong();
        const QDate day = dayOf(r[6]);
        if (!day.isValid())
            throw DbError(QStringLiteral("Linia fisei de amortizare nu are data amortizarii!"));
        const auto before = lastOfCard.value(card, {0, 0});
        qint64 old = before.second;
        if (before.first == 0) {
            // The card must still be on the row the line was gathered from
            // (a line written without it starts from the card's row).
            const qint64 gathered = r[3].isNull() ? r[4].toLongLong() : r[3].toLongLong();
            if (gathered == 0 || gathered != r[4].toLongLong())
                throw DbError(QStringLiteral("Fisa %1 a fost modificata de alt document dupa ce a fost aleasa! "
                                             "Alegeti din nou fisa pe document.")
                                  .arg(cardrows::Label(con, spatiu, card)));
            old = gathered;
        }
        const qint64 fresh = first + i;
        const int round = before.first + 1;
        rounds = std::max(rounds, round);
        lastOfCard.insert(card, {round, fresh});
        work.append({spatiu, sheet, round, card, r[0], old, fresh, r[5].isNull() ? QVariant::fromValue(Money()) : r[5], day,
                     r[2].toInt() == TranDepreciationCorrection ? 1 : 0});
    }
    con.execute(QStringLiteral("delete from _MF_AmortizareLucru where IdSpatiu = :s and IdDocumentMFMaster = :m"), k);
    con.insertRows(QStringLiteral("_MF_AmortizareLucru"),
                   {QStringLiteral("IdSpatiu"), QStringLiteral("IdDocumentMFMaster"), QStringLiteral("Runda"), QStringLiteral("IdFisaMF"),
                    QStringLiteral("IdDocumentMF"), QStringLiteral("IdFisaIstoricOld"), QStringLiteral("IdFisaIstoricNew"),
                    QStringLiteral("Valoare"), QStringLiteral("Data"), QStringLiteral("Tip")},
                   work);
    // A sheet of many cards changes what the planner should expect of the
    // tables its save wrote at once: without fresh statistics PostgreSQL
    // joins the lines (here and in the posting that follows) by scanning
    // every line for every card.
    if (work.size() >= 500 && con.engine() == pv::db::Engine::PostgreSQL)
        con.executeDirect(QStringLiteral("analyze _MF_AmortizareLucru, _MF_Document, _MF_DocumentMasterXDocument, "
                                         "_MF_Fisa_ModificareValoare"));
    for (int round = 1; round <= rounds; ++round) {
        k.set(QStringLiteral("r"), round);
        applyRound(con, k);
    }
    con.execute(QStringLiteral("delete from _MF_AmortizareLucru where IdSpatiu = :s and IdDocumentMFMaster = :m"), k);
}

// A block of `@Numar` ids of the counter `@Nume`; the first in @NextId.
void nextIds(ProcCall& call)
{
    const qint64 count = call.inInt(QStringLiteral("@Numar"));
    call.setOut(QStringLiteral("@NextId"),
                pv::database::procedures::takeIds(call.connection(), call.inString(QStringLiteral("@Nume")).trimmed(), count));
}

} // namespace

void RegisterSheetProcedures()
{
    using namespace pv::database::procedures;
    auto& r = ProcedureRegistry::instance();
    r.add(def("_MF_SaveFisaAmortizareLunara", {in("@IdSpatiu", FieldType::Integer), in("@IdDocumentMFMaster", FieldType::Integer)},
              saveSheet));
    r.add(def("_MF_GetNextIds",
              {in("@Nume", FieldType::String, 32), in("@Numar", FieldType::Integer),
               {QStringLiteral("@NextId"), FieldType::Integer, pv::db::ParamDirection::InputOutput, 0, {}}},
              nextIds));
}

} // namespace pv::assets
