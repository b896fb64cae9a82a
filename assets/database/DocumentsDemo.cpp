// The demo company's documents over cards: the ledger's templates of the
// fixed-asset documents (commissioning, revaluation, scrapping, the monthly
// depreciation) and an office copier received, commissioned on 05.01.2026
// and depreciated by the sheets of January to March 2026, so that its card
// shows its schedule with three executed months, its history and its notes.
#include "assets/database/AssetsProcedureGroups.h"

#include "assets/cards/CardConstants.h"
#include "assets/database/DocumentKindsMF.h"
#include "ledger/database/DocumentPosting.h"
#include "platform/db/Connection.h"
#include "platform/db/Money.h"
#include "platform/db/Params.h"

#include <QDate>

#include <tuple>

namespace pv::assets {

namespace {

using pv::db::Connection;
using pv::db::Params;

// Takes the next value of a named counter. The procedure writes its answer into the same Params
// that carried the name, so @NextId is read back after the call. Document numbers use the same
// path with another procedure.
qint64 demoId(Connection& con, const QString& counter, const char* procedure = "_GetNextId")
{
    Params p;
    p.set(QStringLiteral("@Nume"), counter);
    con.callProcedure(QString::fromLatin1(procedure), p);
    return p.value(QStringLiteral("@NextId")).toLongLong();
}

// Calls a procedure for its effect alone; whatever it writes back into the parameters is dropped
// with them.
void runDemoProc(Connection& con, const char* procedure, std::initializer_list<std::pair<QString, QVariant>> values)
{
    Params p = pv::db::params(values);
    con.callProcedure(QString::fromLatin1(procedure), p);
}

// The depreciation expense account of the cards' classes, under 681.
void addDepreciationAccount(Connection& con)
{
    // An account already present ends the function here, so a repeated load neither adds it twice
    // nor runs the procedures below again.
    if (!con.scalar(QStringLiteral("select 1 from _C_Account where Symbol = '6811'")).isNull())
        return;
    const auto parent = con.select(QStringLiteral("select IdAccount, IdClassification, IdAccountSystem from _C_Account "
                                                  "where Symbol = '681'"));
    // Without the parent 681 there is nothing to hang the account on, so the chart is left as it
    // is and no error is raised.
    if (parent.isEmpty())
        return;
    // The id comes from the table's maximum and not from the counter, which is why the counter has
    // to be corrected after the insert.
    const QVariant id = con.scalar(QStringLiteral("select max(IdAccount) + 1 from _C_Account"));
    // The new account takes its system and its classification from the parent, so it falls in the
    // same part of the chart.
    con.execute(QStringLiteral("insert into _C_Account (IdAccount, IdAccountSystem, IdParent, Name, Type, IdClassification, "
                               "Symbol, Level, HasAnalitics, HasCostCenter, IdValuta, HasPartner, IsCant, IdJurnal, SymbolEx, "
                               "IsReev) values (:id, :sys, :p, 'Cheltuieli de exploatare privind amortizarea imobilizarilor', "
                               "'0', :c, '6811', null, 0, 1, 0, 0, 0, null, null, 0)"),
                pv::db::params({{QStringLiteral("id"), id}, {QStringLiteral("sys"), parent.rows[0][2]},
                                {QStringLiteral("p"), parent.rows[0][0]}, {QStringLiteral("c"), parent.rows[0][1]}}));
    // Raises the counter when it lags behind the table. With a new id of 901, a counter at 900
    // goes to 901, while one at 950 stays; without this, the next account taken from the counter
    // could get an id already in use.
    con.execute(QStringLiteral("update _Counter set Valoare = (select max(IdAccount) from _C_Account) "
                               "where lower(Nume) = 'account' and Valoare < (select max(IdAccount) from _C_Account)"));
    Params none;
    // Both procedures run after the insert, so that they work on a chart that already holds the
    // new account.
    con.callProcedure(QStringLiteral("_C_DoHasAnalitics"), none);
    Params sync;
    con.callProcedure(QStringLiteral("_C_SincronizareIFRS"), sync);
}

// Finds the note type by its name and creates it when it is missing, so all templates and later
// loads use the same one.
int noteType(Connection& con)
{
    // min gives a single value even if the name occurs several times, and null when it does not
    // occur, which leads to the insert below.
    const QVariant id = con.scalar(QStringLiteral("select min(IdTipDocumentContabil) from _C_TipDocumentContabil "
                                                  "where Denumire = 'Mijloace fixe'"));
    if (!id.isNull())
        return id.toInt();
    const qint64 next = demoId(con, QStringLiteral("TipDocumentContabil"));
    con.execute(QStringLiteral("insert into _C_TipDocumentContabil (IdTipDocumentContabil, TipDoc, Denumire, IsActiv) "
                               "values (:id, 'D', 'Mijloace fixe', 1)"),
                pv::db::params({{QStringLiteral("id"), next}}));
    return int(next);
}

// The templates: the card's own accounts (its class's when it has none)
// come from the posting sources; 231, 105 and 6583 are the other sides.
void writeTemplates(Connection& con)
{
    using pv::ledger::DemoTemplateLine;
    using pv::ledger::WriteDemoTemplate;
    // All templates here share this note type. Each line gives a condition, the debit account, the
    // credit account, the amount and the text. The condition, amount and text are expressions over
    // the posting source's columns, which is why fixed texts carry their own single quotes.
    const int type = noteType(con);
    // The posting source for a document over one card. The next one serves a master document, with
    // the rows of its cards.
    const QString single = QStringLiteral("_vw_C_Contare_MF_Document");
    const QString sheet = QStringLiteral("_vw_C_Contare_MFM_DocumentMaster");
    // An account given by symbol goes through this lookup, while names such as ContMF are passed
    // as plain strings and stand for columns of the source. Mixing the two up would make a column
    // name look like an account or the reverse.
    auto account = [&](const char* symbol) { return pv::ledger::DemoPostableAccount(con, QString::fromLatin1(symbol)); };
    // For the copier loaded below, this debits its asset account 214 with 12,000.00 against the
    // account found for 231.
    WriteDemoTemplate(con, TranCommissioning, QStringLiteral("PV punere in functiune"), type,
                      {{QString(), QStringLiteral("ContMF"), account("231"), QStringLiteral("InitialValueNew"),
                        QStringLiteral("'Punere in functiune ' + Denumire")}},
                      single, false);
    WriteDemoTemplate(con, TranRevaluation, QStringLiteral("PV reevaluare"), type,
                      {{QString(), QStringLiteral("ContMF"), account("105"), QStringLiteral("Valoare"),
                        QStringLiteral("'Reevaluare ' + Denumire")}},
                      single, false);
    // Scrapping: the depreciation done goes against the asset (not for an
    // inventory object whose use is credited to its own account), the rest
    // to the expenses.
    for (const auto& [tran, name] : {std::pair{TranDecommissioning, "PV scoatere din uz"},
                                     std::pair{TranScrappingObInv, "PV scoatere din uz obiect inventar"}})
        WriteDemoTemplate(con, tran, QString::fromLatin1(name), type,
                          {{QStringLiteral("AmortizareCumulata <> 0 and ContAmort <> ContMF"), QStringLiteral("ContAmort"), QStringLiteral("ContMF"),
                            QStringLiteral("AmortizareCumulata"), QStringLiteral("'Amortizare ' + Denumire")},
                           {QStringLiteral("CurrentValue <> 0"), account("6583"), QStringLiteral("ContMF"),
                            QStringLiteral("CurrentValue"), QStringLiteral("'Valoare ramasa ' + Denumire")}},
                          single, false);
    // The scrapping PV of several inventory objects: the same, per object.
    WriteDemoTemplate(con, TranScrappingObInvMaster, QStringLiteral("PV scoatere din uz obiecte de inventar"), type,
                      {{QStringLiteral("AmortizareCumulata <> 0 and ContAmort <> ContMF"), QStringLiteral("ContAmort"), QStringLiteral("ContMF"),
                        QStringLiteral("AmortizareCumulata"), QStringLiteral("'Amortizare ' + Denumire")},
                       {QStringLiteral("CurrentValue <> 0"), account("6583"), QStringLiteral("ContMF"),
                        QStringLiteral("CurrentValue"), QStringLiteral("'Valoare ramasa ' + Denumire")}},
                      sheet, false);
    // The fixed-asset reception: the assets received from the supplier wait
    // in 231 until their commissioning moves them to their own account
    // (2131 = 231), so that their value is booked once; their deductible
    // VAT is owed to the same supplier (4426 = 404).
    WriteDemoTemplate(con, TranReceptionMF, QStringLiteral("Receptie mijloace fixe"), type,
                      {{QString(), account("231"), account("404"), QStringLiteral("Valoare"),
                        QStringLiteral("'Receptie mijloace fixe'")},
                       {QStringLiteral("ValTVA <> 0"), account("4426"), account("404"), QStringLiteral("ValTVA"),
                        QStringLiteral("'TVA receptie mijloace fixe'")}});
    // Its cancellation: the reversal, over the cancelled reception's lines.
    WriteDemoTemplate(con, TranReceptionCancellationMF, QStringLiteral("Anulare PV receptie mijloc fix"), type,
                      {{QString(), account("404"), account("231"), QStringLiteral("Valoare"),
                        QStringLiteral("'Anulare receptie mijloace fixe'")},
                       {QStringLiteral("ValTVA <> 0"), account("404"), account("4426"), QStringLiteral("ValTVA"),
                        QStringLiteral("'Anulare TVA receptie mijloace fixe'")}},
                      QStringLiteral("_vw_C_Contare_D_AnulareDocument"));
    // The consumption voucher: the objects' value to their expense account
    // (by default 603 = 303).
    WriteDemoTemplate(con, TranConsumptionObInv, QStringLiteral("Bon consum obiecte de inventar"), type,
                      {{QStringLiteral("CurrentValue <> 0"), QStringLiteral("ContChelt"), QStringLiteral("ContMF"), QStringLiteral("CurrentValue"),
                        QStringLiteral("'Dare in folosinta ' + Denumire")}},
                      sheet, false);
    // Composition and decomposition: the moved value from the giving card's
    // asset account to the receiving card's, and its depreciation done the
    // other way, over the rows of what moves.
    const QString moved = QStringLiteral("_vw_C_Contare_MFM_CompunereMF");
    // The three kinds of PV have the same two lines and differ in the type, the name and the word
    // that opens the text.
    for (const auto& [tran, name, text] :
         {std::tuple{TranComposition, "PV compunere mijloace fixe", "Inglobare "},
          std::tuple{TranDecompositionMF, "PV descompunere mijloc fix", "Descompunere "},
          std::tuple{TranDecompositionObInv, "PV descompunere obiect de inventar", "Descompunere "}}) {
        // Builds a quoted text joined to the card's name, such as 'Inglobare ' + Denumire. The
        // blank at the end of the word keeps the two apart.
        const QString what = QStringLiteral("'%1' + Denumire").arg(QString::fromLatin1(text));
        // The sides are crossed on purpose: the value is debited to the receiving card and
        // credited to the giving one, while the depreciation, which stands on the credit side, is
        // debited to the giver and credited to the receiver. With the same order in both lines,
        // the depreciation would move the wrong way.
        WriteDemoTemplate(con, tran, QString::fromLatin1(name), type,
                          {{QStringLiteral("Valoare <> 0"), QStringLiteral("ContMFIn"), QStringLiteral("ContMFOut"),
                            QStringLiteral("Valoare"), what},
                           {QStringLiteral("AmortizareCumulata <> 0"), QStringLiteral("ContAmortOut"),
                            QStringLiteral("ContAmortIn"), QStringLiteral("AmortizareCumulata"),
                            QStringLiteral("'Amortizare ' + Denumire")}},
                          moved, false);
    }
    // Units of a fixed asset taken out of management: the depreciation done
    // on them against the asset, their net book value to 6583.
    WriteDemoTemplate(con, TranQuantityMF, QStringLiteral("Scoatere din gestiune mijloc fix"), type,
                      {{QStringLiteral("AmortizareIesita <> 0"), QStringLiteral("ContAmort"), QStringLiteral("ContMF"),
                        QStringLiteral("AmortizareIesita"), QStringLiteral("'Amortizare ' + Denumire")},
                       {QStringLiteral("ValoareRamasaIesita <> 0"), account("6583"), QStringLiteral("ContMF"),
                        QStringLiteral("ValoareRamasaIesita"), QStringLiteral("'Valoare ramasa ' + Denumire")}},
                      QStringLiteral("_vw_C_Contare_D_CantitateMF"), false);
    // The month's amount goes from the expense account to the depreciation account of each card;
    // for the copier that is 333.33 on 6811 = 2814.
    WriteDemoTemplate(con, TranDepreciationSheet, QStringLiteral("Fisa amortizare lunara"), type,
                      {{QString(), QStringLiteral("ContChelt"), QStringLiteral("ContAmort"), QStringLiteral("Amortizare"),
                        QStringLiteral("'Amortizare ' + Denumire")}},
                      sheet, false);
}

// A sheet of the month of `day` over the group: its rows gathered by the
// server, confirmed (history, posting) as the sheet's screen does.
void depreciationSheet(Connection& con, const QDate& day, const QVariant& group, int number)
{
    // The sheet's id is taken first because the link rows, the lines and the posting at the end
    // all name it.
    const qint64 sheet = demoId(con, QStringLiteral("DocumentMFMaster"));
    // The head is written as already confirmed, with the sheet's day as both document date and
    // confirmation date, so no separate confirmation step follows.
    con.execute(QStringLiteral("insert into _MF_DocumentMaster (IdSpatiu, IdDocumentMFMaster, NumarDocument, DataDocument, "
                               "IdTipTran, IsConfirmat, IsAnulat, IdOperator, DataConfirmare) "
                               "values (1, :m, :n, :d, :t, 1, 0, 1, :d)"),
                pv::db::params({{QStringLiteral("m"), sheet}, {QStringLiteral("n"), QString::number(number)},
                                {QStringLiteral("d"), day.startOfDay()}, {QStringLiteral("t"), TranDepreciationSheet}}));
    // Ties the sheet to location 1 in the table that links documents, as is done for the
    // commissioning document further down.
    con.execute(QStringLiteral("insert into _C_DocXDocument (IdDocXDoc, IdSpatiu, IdDocumentMFMaster, IdLocatie) values (:x, 1, :m, 1)"),
                pv::db::params({{QStringLiteral("x"), demoId(con, QStringLiteral("_C_DocXDocument"))},
                                {QStringLiteral("m"), sheet}}));
    // The procedure chooses the amounts due in the month of this day for the group. If it returns
    // none, the loop is skipped and the sheet stays without lines.
    Params p = pv::db::params({{QStringLiteral("@Data"), day.startOfDay()}, {QStringLiteral("@IdGrupa"), group}});
    const auto amounts = con.callProcedure(QStringLiteral("_MF_GetAmortizariLuna"), p);
    // Remembers the newest history row made for each card in this sheet. A card can come up twice,
    // for its month and for a correction, and the second line must build on the first one's
    // result.
    QHash<qint64, qint64> lastOfCard;
    for (const auto& r : amounts.rows) {
        // The columns are looked up by name, so their order in the procedure's result does not
        // matter.
        const qint64 card = r[amounts.columnIndex(QStringLiteral("IdFisaMF"))].toLongLong();
        const qint64 line = demoId(con, QStringLiteral("DocumentMF"));
        // Rows with Tip 1 are corrections and get their own transaction type; the others are
        // ordinary monthly lines.
        const bool correction = r[amounts.columnIndex(QStringLiteral("Tip"))].toInt() == 1;
        const pv::Money amount = r[amounts.columnIndex(QStringLiteral("Amortizare"))].value<pv::Money>();
        const QVariant date = r[amounts.columnIndex(QStringLiteral("Data"))];
        // Each amount becomes a document over its card, with the number and date of the sheet it
        // belongs to.
        con.execute(QStringLiteral("insert into _MF_Document (IdSpatiu, IdDocumentMF, IdFisaMF, NumarDocument, DataDocument, "
                                   "IdOperator, IdTipTran, IsConfirmat, IsAnulat) values (1, :l, :f, :n, :d, 1, :t, 1, 0)"),
                    pv::db::params({{QStringLiteral("l"), line}, {QStringLiteral("f"), card},
                                    {QStringLiteral("n"), QString::number(number)}, {QStringLiteral("d"), day.startOfDay()},
                                    {QStringLiteral("t"), correction ? TranDepreciationCorrection : TranDepreciationLine}}));
        // This link makes the line part of the sheet; a line without it would be a document on its
        // own.
        con.execute(QStringLiteral("insert into _MF_DocumentMasterXDocument (IdSpatiu, IdDocumentMFMaster, IdDocumentMF) "
                                   "values (1, :m, :l)"),
                    pv::db::params({{QStringLiteral("m"), sheet}, {QStringLiteral("l"), line}}));
        // Depreciation lowers the value, so the amount is stored with its sign turned: 333.33
        // becomes -333.33. DataAmortizare keeps the date given with the amount, which can differ
        // from the sheet's day, the 28th.
        con.execute(QStringLiteral("insert into _MF_Fisa_ModificareValoare (IdSpatiu, IdDocumentMF, Valoare, DataAmortizare) "
                                   "values (1, :l, :v, :d)"),
                    pv::db::params({{QStringLiteral("l"), line}, {QStringLiteral("v"), QVariant::fromValue(pv::Money() - amount)},
                                    {QStringLiteral("d"), date}}));
        // The row given by the procedure is used the first time a card appears. If a card arrives
        // twice with row 40, the first line goes from 40 to a new row 41 and the second from 41 to
        // 42; taking 40 again would lose the first change.
        const qint64 old = lastOfCard.value(card, r[amounts.columnIndex(QStringLiteral("IdFisaIstoric"))].toLongLong());
        // The id of the new history row is reserved here and handed to the procedure, together
        // with the row to start from and the same negative amount as above.
        const qint64 fresh = demoId(con, QStringLiteral("_MF_FisaIstoric"));
        runDemoProc(con, "_MF_SaveFisaIstoricAmortizare",
            {{QStringLiteral("@IdSpatiu"), 1}, {QStringLiteral("@IdFisaMF"), card}, {QStringLiteral("@IdFisaIstoricNew"), fresh},
             {QStringLiteral("@IdFisaIstoricOld"), old}, {QStringLiteral("@Valoare"), QVariant::fromValue(pv::Money() - amount)},
             {QStringLiteral("@IdDocumentMF"), line}});
        // Replaces the card's earlier entry, so the next line of the same card continues from this
        // row.
        lastOfCard.insert(card, fresh);
    }
    // The sheet is posted once, after the loop, when all its lines and their history rows are in
    // place. MFM tells the posting that the id is a master document's.
    runDemoProc(con, "_C_ContareDocInTran",
        {{QStringLiteral("@IdSpatiu"), 1}, {QStringLiteral("@IdDocument"), sheet}, {QStringLiteral("@Tip"), QStringLiteral("MFM")},
         {QStringLiteral("@External"), 0}, {QStringLiteral("@Flag"), 0}});
}

} // namespace

// Works in the order the data depends on: the expense account and the templates first, since the
// postings need them, then the card with its schedule, its commissioning, and last the monthly
// sheets over the card in use.
void LoadDocumentsDemo(Connection& con)
{
    addDepreciationAccount(con);
    writeTemplates(con);

    // The copier: received (state I), 12,000.00 over 36 months, straight
    // line from January 2026.
    const QVariant group = con.scalar(QStringLiteral("select IdGrupaMF from _MF_Grupa where Cod = '3'"));
    const QVariant cls = con.scalar(QStringLiteral("select IdClasaMF from _MF_Clasa where Cod = '3.1'"));
    // Without the group or the class the copier cannot be described, so the load stops here; the
    // account and the templates written above remain.
    if (group.isNull() || cls.isNull())
        return;
    const qint64 card = demoId(con, QStringLiteral("_FisaMF"));
    // The first history row of the card. The loop below writes the same data to the history and to
    // the card, both naming this id, so they agree from the start.
    const qint64 received = demoId(con, QStringLiteral("_MF_FisaIstoric"));
    const pv::Money value = pv::Money::fromInt(12000);
    for (const char* table : {"_MF_FisaIstoric", "_MF_Fisa"})
        con.execute(QStringLiteral("insert into %1 (IdSpatiu, IdFisaMF, IdFisaIstoric, NrInventar, SerieInventar, Denumire, Cod, "
                                   "IdStare, ProcentUzura, IsObiectInventar, IdGrupaMF, IdClasaMF, DurataFunc, DurataReala, "
                                   "DateBeginAmort, DateEndAmort, EnterValue, InitialValue, CurrentValue, Cant, IdTipAmortizare) "
                                   "values (1, :f, :h, 2001, 'MF', 'Copiator birou', 'CP-01', :st, 0, 0, :g, :c, 36, 36, "
                                   ":b, :e, :v, :v, :v, 1, 1)")
                        .arg(QString::fromLatin1(table)),
                    pv::db::params({{QStringLiteral("f"), card}, {QStringLiteral("h"), received},
                                    {QStringLiteral("st"), CardStateReceived}, {QStringLiteral("g"), group},
                                    {QStringLiteral("c"), cls}, {QStringLiteral("b"), QDate(2026, 1, 31)},
                                    {QStringLiteral("e"), QDate(2028, 12, 31)}, {QStringLiteral("v"), QVariant::fromValue(value)}}));
    // These are the card's own accounts for the asset, its depreciation and its expense, which the
    // templates name as ContMF, ContAmort and ContChelt.
    con.execute(QStringLiteral("insert into _MF_FisaEx (IdSpatiu, IdFisaMF, IdFisaIstoric, IdContMF, IdContAmort, IdContChelt) "
                               "values (1, :f, :h, '214', '2814', '6811')"),
                pv::db::params({{QStringLiteral("f"), card}, {QStringLiteral("h"), received}}));
    // The raw amount counts ten-thousandths, so this is 333.33: 12,000.00 / 36 = 333.3333, cut to
    // two decimals.
    const pv::Money month = pv::Money::fromRaw(3333300);
    QDate d(2026, 1, 31);
    // Writes 36 months, from 31.01.2026 to 31.12.2028, the same ends as the card's DateBeginAmort
    // and DateEndAmort.
    for (int i = 0; i < 36; ++i) {
        // The last month takes what the others leave, so the schedule adds up to the full value:
        // 35 x 333.33 = 11,666.55, and 12,000.00 - 11,666.55 = 333.45.
        con.execute(QStringLiteral("insert into _MF_AmortizareProgramata (IdSpatiu, IdFisaMF, Data, Amortizare) values (1, :f, :d, :a)"),
                    pv::db::params({{QStringLiteral("f"), card}, {QStringLiteral("d"), d},
                                    {QStringLiteral("a"), QVariant::fromValue(i == 35 ? value - month * qint64(35) : month)}}));
        // Goes to the last day of the next month by way of the first of the month: 31.01 becomes
        // 01.01, then 01.03, then 28.02. Adding one month directly would give 28.02 and after it
        // 28.03, and the month ends would be lost.
        d = QDate(d.year(), d.month(), 1).addMonths(2).addDays(-1);
    }

    // Commissioned on 05.01.2026: the document writes the card's next row,
    // its procedure makes it the card's (state A), then it is posted.
    const qint64 document = demoId(con, QStringLiteral("DocumentMF"));
    // The id is taken before the document is written, because the document names both the row it
    // starts from and the row it leads to.
    const qint64 inUse = demoId(con, QStringLiteral("_MF_FisaIstoric"));
    // Copies the received row column by column under the new id. The state is copied too, so at
    // this point the new row still says received.
    con.execute(QStringLiteral("insert into _MF_FisaIstoric (IdSpatiu, IdFisaIstoric, IdFisaMF, NrInventar, SerieInventar, Denumire, "
                               "Cod, IdStare, ProcentUzura, IsObiectInventar, IdGrupaMF, IdClasaMF, DurataFunc, DurataReala, "
                               "DateBeginAmort, DateEndAmort, EnterValue, InitialValue, CurrentValue, Cant, IdTipAmortizare) "
                               "select IdSpatiu, :n, IdFisaMF, NrInventar, SerieInventar, Denumire, Cod, IdStare, ProcentUzura, "
                               "IsObiectInventar, IdGrupaMF, IdClasaMF, DurataFunc, DurataReala, DateBeginAmort, DateEndAmort, "
                               "EnterValue, InitialValue, CurrentValue, Cant, IdTipAmortizare from _MF_FisaIstoric "
                               "where IdSpatiu = 1 and IdFisaIstoric = :o"),
                pv::db::params({{QStringLiteral("n"), inUse}, {QStringLiteral("o"), received}}));
    // The number printed on the PV comes from its own numbering and has nothing to do with the
    // document's id.
    const qint64 number = demoId(con, QStringLiteral("NRPVPunereFunctiune"), "_GetNextNrDoc");
    // Written as already confirmed, with the old and new rows filled in, so the two procedures
    // called below find a complete document.
    con.execute(QStringLiteral("insert into _MF_Document (IdSpatiu, IdDocumentMF, IdFisaMF, NumarDocument, DataDocument, IdOperator, "
                               "Descriere, IdTipTran, IsConfirmat, IsAnulat, IdFisaIstoricOld, IdFisaIstoricNew, DataConfirmare) "
                               "values (1, :d, :f, :n, :day, 1, 'Copiator receptionat', :t, 1, 0, :o, :h, :day)"),
                pv::db::params({{QStringLiteral("d"), document}, {QStringLiteral("f"), card},
                                {QStringLiteral("n"), QString::number(number)}, {QStringLiteral("day"), QDate(2026, 1, 5).startOfDay()},
                                {QStringLiteral("t"), TranCommissioning}, {QStringLiteral("o"), received},
                                {QStringLiteral("h"), inUse}}));
    con.execute(QStringLiteral("insert into _C_DocXDocument (IdDocXDoc, IdSpatiu, IdDocumentMF, IdLocatie) values (:x, 1, :d, 1)"),
                pv::db::params({{QStringLiteral("x"), demoId(con, QStringLiteral("_C_DocXDocument"))},
                                {QStringLiteral("d"), document}}));
    // Must come before the monthly sheets, which are meant for a card in use. The call passes the
    // old row; the new one is known from the document.
    runDemoProc(con, "_MF_DoPunereFunctiuneMF",
        {{QStringLiteral("@IdSpatiu"), 1}, {QStringLiteral("@IdDocumentMF"), document}, {QStringLiteral("@IdFisaIstoricOld"), received}});
    // Posted under the kind MF, because this document stands over one card and its id is a key of
    // _MF_Document, unlike the sheets, which are posted as MFM.
    runDemoProc(con, "_C_ContareDocInTran",
        {{QStringLiteral("@IdSpatiu"), 1}, {QStringLiteral("@IdDocument"), document}, {QStringLiteral("@Tip"), QStringLiteral("MF")},
         {QStringLiteral("@External"), 0}});

    // January to March 2026 (the copier's group only: the other demo cards
    // keep their schedules open).
    for (int m = 1; m <= 3; ++m)
        depreciationSheet(con, QDate(2026, m, 28), group, m);
}

} // namespace pv::assets
