// The database side of the firm's own money operations: master documents
// (transfers, deposit vouchers, settlements) posted as documents of their
// own (kind DFM), their cancellation and unconfirmation, the settlement's
// candidates and its split of the advances, and the demo transfer and
// settlement.
#include "cashbank/database/CashBankProcedureGroups.h"
#include "platform/db/RowAmount.h"

#include <QDateTime>

#include "cashbank/database/CashIds.h"
#include "cashbank/database/DemoTemplates.h"
#include "database/Demo.h"
#include "database/procedures/Procedures.h"
#include "framework/documents/database/DocumentKinds.h"
#include "ledger/database/DocumentPosting.h"
#include "platform/db/Connection.h"
#include "platform/db/Money.h"

namespace pv::cashbank {

using namespace pv::database::procedures;
using pv::db::Connection;
using pv::db::DbError;

namespace opsdb {

// Amounts read from query results in this group go through here, so the split of the advances
// adds, subtracts and compares Money values instead of raw variants.
Money opsAmountOf(const QVariant& v) { return pv::db::AmountOf(v); }

QVariant opsMoney(Money m) { return QVariant::fromValue(m); }

// Builds the parameters shared by the statements about one master document: :s is the space and :m
// the master's id. A statement run with this key has to use exactly these two names, including the
// sub-select in LegsOfMaster. The key name is an argument because _C_DecontTransferPartener
// receives the same id as @IdDocument, while the other callers take the default.
db::Params masterKey(ProcCall& call, const char* keyName = "@IdDocumentFinanciarMaster")
{
    return db::params({{QStringLiteral("s"), call.in(QStringLiteral("@IdSpatiu"))},
                       {QStringLiteral("m"), call.in(QLatin1String(keyName))}});
}

// The master documents' kind: its head, key, link and lock type.
documents::DocumentKind masterDocumentKind()
{
    // The fields are positional, so their order matters. The same description is registered at
    // start-up, passed to the closed-month check and used to post the demo transfer, so a change
    // here reaches all three. IdDocumentFinanciarMaster is written twice because it is both the
    // head's key and the column that links notes to the document; removeDocumentNotes is called
    // with that same column name below.
    return {QStringLiteral("DFM"),
            QStringLiteral("documentele financiare master"),
            QStringLiteral("_DocumentFinanciarMaster"),
            QStringLiteral("IdDocumentFinanciarMaster"),
            QStringLiteral("IdDocumentFinanciarMaster"),
            QStringLiteral("Data"),
            QStringLiteral("IdTipDocument"),
            2};
}

// Callers run this before they change anything. Without it an unknown id would match no rows in
// the updates that follow, and the call would end as if it had succeeded.
void requireMaster(Connection& con, const db::Params& key)
{
    // Counting always returns one row, so a missing document shows as 0 and needs no separate test
    // for an empty result.
    if (con.scalar(QStringLiteral("select count(*) from _DocumentFinanciarMaster "
                                  "where IdSpatiu = :s and IdDocumentFinanciarMaster = :m"),
                   key)
            .toInt()
        == 0)
        throw DbError(QStringLiteral("Documentul nu exista!"));
}

// The legs of a transfer or voucher (links without Tip or with O / I).
const char* const LegsOfMaster = "select X.IdDocumentFinanciar from _DocumentFinanciarMasterXDoc X "
                                 "where X.IdSpatiu = :s and X.IdDocumentFinanciarMaster = :m "
                                 "and coalesce(X.Tip, '') in ('', 'O', 'I')";

// _DeconfirmareDocumentFinanciarMaster: the transfer and both legs are
// open again, its notes gone (refused in a closed month).
void deconfirmareMaster(ProcCall& call)
{
    Connection& con = call.connection();
    const db::Params key = masterKey(call);
    requireMaster(con, key);
    // The month check has to come before the first change: a refusal then leaves the notes, the
    // legs and the master exactly as they were.
    ledger::RefuseClosedDocumentMonth(
        con, {masterDocumentKind(), int(call.inInt(QStringLiteral("@IdSpatiu"))),
              int(call.inInt(QStringLiteral("@IdDocumentFinanciarMaster")))},
        documents::Reversal::Unconfirm);
    // The notes are found by the master's id, not by the legs' ids, because a transfer is posted
    // once, as a DFM document, and the note belongs to the master.
    ledger::removeDocumentNotes(con, int(call.inInt(QStringLiteral("@IdSpatiu"))),
                                int(call.inInt(QStringLiteral("@IdDocumentFinanciarMaster"))),
                                QStringLiteral("IdDocumentFinanciarMaster"));
    // LegsOfMaster is pasted in as a sub-select and brings its own :s and :m, so the one key
    // serves the whole statement. Documents linked with Tip 'A' or 'D', the advances and expenses
    // of a settlement, are not legs and stay confirmed.
    con.execute(QStringLiteral("update _DocumentFinanciar set IsConfirmat = 0, DataConfirmare = null "
                               "where IdSpatiu = :s and IdDocumentFinanciar in (%1)")
                    .arg(QLatin1String(LegsOfMaster)),
                key);
    // The master is reopened in the same call as its legs, with both flags and the date cleared,
    // so that no confirmed master is left over unconfirmed legs.
    con.execute(QStringLiteral("update _DocumentFinanciarMaster set IsFinalizat = 0, IsConfirmat = 0, "
                               "DataConfirmare = null where IdSpatiu = :s and IdDocumentFinanciarMaster = :m"),
                key);
}

// _AnulareDocumentFinanciarMaster: the transfer and both legs cancelled,
// unposted.
void anulareMaster(ProcCall& call)
{
    Connection& con = call.connection();
    const db::Params key = masterKey(call);
    requireMaster(con, key);
    // The notes go before the documents are marked cancelled, so a cancelled transfer keeps no
    // postings in the ledger.
    ledger::removeDocumentNotes(con, int(call.inInt(QStringLiteral("@IdSpatiu"))),
                                int(call.inInt(QStringLiteral("@IdDocumentFinanciarMaster"))),
                                QStringLiteral("IdDocumentFinanciarMaster"));
    con.execute(QStringLiteral("update _DocumentFinanciar set IsAnulat = 1, IsConfirmat = 0 "
                               "where IdSpatiu = :s and IdDocumentFinanciar in (%1)")
                    .arg(QLatin1String(LegsOfMaster)),
                key);
    con.execute(QStringLiteral("update _DocumentFinanciarMaster set IsAnulat = 1, IsFinalizat = 0, IsConfirmat = 0 "
                               "where IdSpatiu = :s and IdDocumentFinanciarMaster = :m"),
                key);
}

// The advance documents of an employee not yet on a settlement: confirmed,
// not cancelled money given to him (advance payments, withdrawals for his
// settlement, card payments) in the currency.
void decontDocumenteAvans(ProcCall& call)
{
    // The type conditions mirror those of decontDocumenteDecont, so that no document is offered in
    // both lists: an outgoing -110110 document is an advance only with operation -120140, and with
    // another operation it belongs to the other list. The "not exists" looks only at settlements
    // (-120018) that are not cancelled, so cancelling a settlement frees its advances. A null
    // currency counts as 0 on both sides, so documents without a currency match a request without
    // one. ValAlocata and ValTransferata both start at the document's full value; decontTransfer
    // later writes the real split on the links.
    call.resultFromQuery(
        QStringLiteral(
            "select E.Nume as TipDocument, D.Data, D.ValDocument, O.Nume as TipOperatie, D.IdSpatiu, D.IdDocumentFinanciar, "
            "D.ValDocument as ValAlocata, D.ValDocument as ValTransferata, D.Numar, D.Curs "
            "from _DocumentFinanciar D "
            "inner join _DocumentFinanciarSalariat S on S.IdSpatiu = D.IdSpatiu and S.IdDocumentFinanciar = D.IdDocumentFinanciar "
            "left join _ElemDictionar E on E.IdElemDic = D.IdTipDocument "
            "left join _ElemDictionar O on O.IdElemDic = S.IdTipOperatie "
            "where S.IdPersoana = :p and coalesce(S.IsNotInDecont, 0) = 0 and D.Sens = 'O' "
            "and D.IdTipDocument not in (-120020, -110109) "
            "and (D.IdTipDocument <> -110110 or coalesce(S.IdTipOperatie, 0) = -120140) "
            "and D.IsConfirmat = 1 and D.IsAnulat = 0 and coalesce(D.IdValuta, 0) = coalesce(:v, 0) "
            "and not exists (select 1 from _DocumentFinanciarMasterXDoc X inner join _DocumentFinanciarMaster M "
            "  on M.IdSpatiu = X.IdSpatiu and M.IdDocumentFinanciarMaster = X.IdDocumentFinanciarMaster "
            "  where X.IdSpatiu = D.IdSpatiu and X.IdDocumentFinanciar = D.IdDocumentFinanciar "
            "  and M.IdTipDocument = -120018 and M.IsAnulat = 0) "
            "order by D.Data, D.Numar"),
        db::params({{QStringLiteral("p"), call.in(QStringLiteral("@IdPersoana"))},
                    {QStringLiteral("v"), call.in(QStringLiteral("@IdValuta"))}}));
}

// What the employee spent or gave back, not yet on a settlement.
void decontDocumenteDecont(ProcCall& call)
{
    // In SQL "and" binds tighter than "or", so the operation test applies only to the three listed
    // types; an incoming document (Sens 'I') qualifies whatever its operation. An outgoing -110110
    // with operation -120140 is left out here because it is listed as an advance. The rules on
    // confirmation, cancellation, currency and earlier settlements must stay the same as in
    // decontDocumenteAvans, or a document could drop out of one list without fitting the other.
    call.resultFromQuery(
        QStringLiteral(
            "select E.Nume as TipDocument, D.Data, D.ValDocument, O.Nume as TipOperatie, D.IdSpatiu, D.IdDocumentFinanciar, "
            "D.Numar, D.Curs "
            "from _DocumentFinanciar D "
            "inner join _DocumentFinanciarSalariat S on S.IdSpatiu = D.IdSpatiu and S.IdDocumentFinanciar = D.IdDocumentFinanciar "
            "left join _ElemDictionar E on E.IdElemDic = D.IdTipDocument "
            "left join _ElemDictionar O on O.IdElemDic = S.IdTipOperatie "
            "where S.IdPersoana = :p and coalesce(S.IsNotInDecont, 0) = 0 "
            "and (D.Sens = 'I' or D.IdTipDocument in (-120020, -110109, -110110) and coalesce(S.IdTipOperatie, 0) <> -120140) "
            "and D.IsConfirmat = 1 and D.IsAnulat = 0 and coalesce(D.IdValuta, 0) = coalesce(:v, 0) "
            "and not exists (select 1 from _DocumentFinanciarMasterXDoc X inner join _DocumentFinanciarMaster M "
            "  on M.IdSpatiu = X.IdSpatiu and M.IdDocumentFinanciarMaster = X.IdDocumentFinanciarMaster "
            "  where X.IdSpatiu = D.IdSpatiu and X.IdDocumentFinanciar = D.IdDocumentFinanciar "
            "  and M.IdTipDocument = -120018 and M.IsAnulat = 0) "
            "order by D.Data, D.Numar"),
        db::params({{QStringLiteral("p"), call.in(QStringLiteral("@IdPersoana"))},
                    {QStringLiteral("v"), call.in(QStringLiteral("@IdValuta"))}}));
}

// _C_DecontTransfer: what of each advance line this settlement uses
// (ValAlocata) and what is left of it (ValTransferata): the settled
// documents take the advances in date order.
void decontTransfer(ProcCall& call)
{
    // The advances are consumed oldest first until the spent total runs out. With 700 spent and
    // advances of 500 and 400, the first gets ValAlocata 500 and ValTransferata 0, and 200 is left
    // to cover; the second gets 200 and 200. On each line the two amounts add up to the value of
    // the advance.
    Connection& con = call.connection();
    const db::Params key = masterKey(call);
    // Only links with Tip 'D' count as spent, and only while their document is confirmed and not
    // cancelled. The coalesce turns a settlement without such documents into 0, and then each
    // advance stays wholly transferable.
    const Money spent = opsAmountOf(con.scalar(
        QStringLiteral("select coalesce(sum(D.ValDocument), 0) from _DocumentFinanciarMasterXDoc X "
                       "inner join _DocumentFinanciar D on D.IdSpatiu = X.IdSpatiu and D.IdDocumentFinanciar = X.IdDocumentFinanciar "
                       "where X.IdSpatiu = :s and X.IdDocumentFinanciarMaster = :m and X.Tip = 'D' "
                       "and D.IsConfirmat = 1 and D.IsAnulat = 0"),
        key));
    // The document id breaks ties between advances of the same day, so repeated runs share the
    // amount out in the same way.
    const auto advances = con.selectPrepared(
        QStringLiteral("select X.IdDocumentFinanciar, D.ValDocument from _DocumentFinanciarMasterXDoc X "
                       "inner join _DocumentFinanciar D on D.IdSpatiu = X.IdSpatiu and D.IdDocumentFinanciar = X.IdDocumentFinanciar "
                       "where X.IdSpatiu = :s and X.IdDocumentFinanciarMaster = :m and X.Tip = 'A' "
                       "order by D.Data, D.IdDocumentFinanciar"),
        key);
    Money left = spent;
    for (const auto& row : advances.rows) {
        const Money value = opsAmountOf(row[1]);
        // Takes the smaller of what is left and the value of the advance. Once nothing is left the
        // result is zero, which also keeps a negative total from producing a negative allocation.
        const Money used = left <= Money() ? Money() : (left < value ? left : value);
        left -= used;
        // A copy of the key for each row, because the update needs :d, :a and :t besides :s and
        // :m. Every advance line is written, also those with nothing allocated, so figures from an
        // earlier run are replaced and the procedure can be repeated after the settlement's
        // documents change.
        db::Params p = key;
        p.set(QStringLiteral("d"), row[0]);
        p.set(QStringLiteral("a"), opsMoney(used));
        p.set(QStringLiteral("t"), opsMoney(value - used));
        con.execute(QStringLiteral("update _DocumentFinanciarMasterXDoc set ValAlocata = :a, ValTransferata = :t "
                                   "where IdSpatiu = :s and IdDocumentFinanciarMaster = :m and IdDocumentFinanciar = :d"),
                    p);
    }
}

// _C_DecontTransferPartener: a settlement holds the documents of its own
// employee only; a document of someone else refuses the save.
void decontTransferPartener(ProcCall& call)
{
    Connection& con = call.connection();
    const db::Params key = masterKey(call, "@IdDocument");
    // The employee's row is joined with a left join and a null person is passed over, so a
    // document that names no employee is accepted. The comparison with M.IdPersoana is also never
    // true when the settlement itself has no employee. Only a document that names a different
    // person refuses the save.
    const auto foreign = con.selectPrepared(
        QStringLiteral("select D.Numar from _DocumentFinanciarMaster M "
                       "inner join _DocumentFinanciarMasterXDoc X on X.IdSpatiu = M.IdSpatiu "
                       "  and X.IdDocumentFinanciarMaster = M.IdDocumentFinanciarMaster "
                       "inner join _DocumentFinanciar D on D.IdSpatiu = X.IdSpatiu and D.IdDocumentFinanciar = X.IdDocumentFinanciar "
                       "left join _DocumentFinanciarSalariat S on S.IdSpatiu = D.IdSpatiu "
                       "  and S.IdDocumentFinanciar = D.IdDocumentFinanciar "
                       "where M.IdSpatiu = :s and M.IdDocumentFinanciarMaster = :m "
                       "and S.IdPersoana is not null and S.IdPersoana <> M.IdPersoana"),
        key);
    // One foreign document is enough to refuse, and the message gives the number of the first one
    // found.
    if (!foreign.isEmpty())
        throw DbError(QStringLiteral("Documentul %1 nu este al salariatului decontului!").arg(foreign.rows[0][0].toString()));
}

// _AnulareDocumentFinanciarDecont: the settlement's documents are cancelled
// with it and lose their notes.
void anulareDecont(ProcCall& call)
{
    // Two sets of notes are removed: those of each linked document, found by IdDocumentFinanciar,
    // and those of the settlement itself, found by IdDocumentFinanciarMaster. The advances and the
    // spent documents were posted on their own, so removing the settlement's note alone would
    // leave theirs in the ledger.
    Connection& con = call.connection();
    const db::Params key = masterKey(call);
    // Tip is not tested here, unlike in LegsOfMaster, so advances ('A') and settled documents
    // ('D') are both included. The update below selects by the same links, so the documents that
    // lose their notes are the ones cancelled.
    const auto docs = con.selectPrepared(QStringLiteral("select IdDocumentFinanciar from _DocumentFinanciarMasterXDoc "
                                                        "where IdSpatiu = :s and IdDocumentFinanciarMaster = :m"),
                                         key);
    for (const auto& row : docs.rows)
        ledger::removeDocumentNotes(con, int(call.inInt(QStringLiteral("@IdSpatiu"))), row[0].toInt(),
                                    QStringLiteral("IdDocumentFinanciar"));
    con.execute(QStringLiteral("update _DocumentFinanciar set IsAnulat = 1 where IdSpatiu = :s and IdDocumentFinanciar in "
                               "(select IdDocumentFinanciar from _DocumentFinanciarMasterXDoc "
                               "where IdSpatiu = :s and IdDocumentFinanciarMaster = :m)"),
                key);
    ledger::removeDocumentNotes(con, int(call.inInt(QStringLiteral("@IdSpatiu"))),
                                int(call.inInt(QStringLiteral("@IdDocumentFinanciarMaster"))),
                                QStringLiteral("IdDocumentFinanciarMaster"));
}

} // namespace opsdb

using namespace opsdb;

// Connects the procedure names to the functions above. The parameter names are a contract with the
// function bodies, which read them by the same text through call.in and call.inInt: a name changed
// here must be changed there too, notably @IdDocument, which decontTransferPartener passes to
// masterKey.
void RegisterOperationProcedures()
{
    // Registers the description that this file also passes directly to the posting and month
    // checks, so code that looks the kind up and code that calls these procedures work from the
    // same head table and key.
    documents::registerDocumentKind(masterDocumentKind());
    auto& r = ProcedureRegistry::instance();
    const auto I = FieldType::Integer;
    r.add(def("_AnulareDocumentFinanciarMaster",
              {in("@IdSpatiu", I), in("@IdDocumentFinanciarMaster", I), in("@Idoperator", I)}, anulareMaster));
    r.add(def("_DeconfirmareDocumentFinanciarMaster", {in("@IdSpatiu", I), in("@IdDocumentFinanciarMaster", I)},
              deconfirmareMaster));
    r.add(def("_C_Decont_DocumenteAvans", {in("@IdPersoana", I), in("@IdValuta", I)}, decontDocumenteAvans));
    r.add(def("_C_Decont_DocumenteDecont", {in("@IdPersoana", I), in("@IdValuta", I)}, decontDocumenteDecont));
    r.add(def("_C_DecontTransfer", {in("@IdSpatiu", I), in("@IdDocumentFinanciarMaster", I)}, decontTransfer));
    r.add(def("_C_DecontTransferPartener", {in("@IdSpatiu", I), in("@IdDocument", I), in("@IsFinalizat", I)},
              decontTransferPartener));
    r.add(def("_AnulareDocumentFinanciarDecont", {in("@IdSpatiu", I), in("@IdDocumentFinanciarMaster", I)}, anulareDecont));
}

namespace opsdemo {

// The own bank operations post against their own account: interest
// collected to 766 (paid from 666), fees to 627, and a cash withdrawal
// through the transit account into the desk, or to the employee's advance
// when a settlement takes it; an advance paid to an employee goes to his
// advances account from the account or the desk that paid it.
void writeOwnOperationTemplates(Connection& con, int noteType, const QString& transit, const QString& advances)
{
    const QString view = QStringLiteral("_vw_C_Contare_DF_OperatiuniProprii");
    // Template texts are expressions, so a constant needs its own single quotes, whereas ContBanca
    // or ValoareLei without quotes names a column of the source. The return type is spelled out so
    // that the concatenation becomes a real QString even where Qt's string builder makes "+" yield
    // a temporary expression.
    const auto text = [](const char* name) -> QString { return QLatin1Char('\'') + QString::fromLatin1(name) + QLatin1Char('\''); };
    const QString bank = QStringLiteral("ContBanca");
    // Each line holds a condition (empty for no condition), the debited account, the credited
    // account, the amount and the text. A withdrawal first moves the money from the bank into
    // transit and then, by whether ContCasa is set, to the desk or to the employee's advances, so
    // transit ends at zero: for 100 lei, 100 in and 100 out. The paired conditions exclude each
    // other, so interest is posted either as income or as expense, and an advance with a bank
    // account never also takes the desk.
    const QList<std::pair<int, QList<ledger::DemoTemplateLine>>> kinds{
        {4400,
         {{QStringLiteral("Sens = 'I'"), bank, ledger::DemoPostableAccount(con, QStringLiteral("766")), QStringLiteral("ValoareLei"),
           text("Dobanda bancara")},
          {QStringLiteral("Sens = 'O'"), ledger::DemoPostableAccount(con, QStringLiteral("666")), bank, QStringLiteral("ValoareLei"),
           text("Dobanda bancara")}}},
        {4401,
         {{QString(), ledger::DemoPostableAccount(con, QStringLiteral("627")), bank, QStringLiteral("ValoareLei"),
           text("Comision bancar")}}},
        {-10006,
         {{QString(), transit, bank, QStringLiteral("ValoareLei"), text("Retragere numerar banca")},
          {QStringLiteral("ContCasa is not null"), QStringLiteral("ContCasa"), transit, QStringLiteral("ValoareLei"),
           text("Retragere numerar banca")},
          {QStringLiteral("ContCasa is null"), advances, transit, QStringLiteral("ValoareLei"), text("Retragere numerar banca")}}},
        // An advance paid to an employee from an account or from a desk.
        {-110110,
         {{QStringLiteral("ContBanca is not null"), advances, bank, QStringLiteral("ValoareLei"), text("Avans spre decontare")},
          {QStringLiteral("ContBanca is null and ContCasa is not null"), advances, QStringLiteral("ContCasa"),
           QStringLiteral("ValoareLei"), text("Avans spre decontare")}}}};
    for (const auto& [type, lines] : kinds) {
        // The template is named after the dictionary entry of its type; when the dictionary has no
        // name for it, the type number is used so that the template is not left nameless.
        const QString name = con.scalar(QStringLiteral("select Nume from _ElemDictionar where IdElemDic = :t"),
                                        db::params({{QStringLiteral("t"), type}}))
                                 .toString();
        WriteDemoTemplateOnce(con, type, name.isEmpty() ? QString::number(type) : name, noteType, lines, view);
    }
}

// Runs before the demo documents are posted. The accounts are resolved once and shared: transit
// and advances are also handed to writeOwnOperationTemplates, so transfers, withdrawals and
// settlements meet on the same ledger accounts.
void writeTransferTemplates(Connection& con)
{
    const int noteType = ledger::DemoInvoiceNoteType(con);
    const QString transit = ledger::DemoPostableAccount(con, QStringLiteral("581"));
    const QString loss = ledger::DemoPostableAccount(con, QStringLiteral("665"));
    const QString gain = ledger::DemoPostableAccount(con, QStringLiteral("765"));
    const QString advances = ledger::DemoPostableAccount(con, QStringLiteral("542"));
    const QString cash = ledger::DemoPostableAccount(con, QStringLiteral("5311"));
    struct Kind {
        int type;
        const char* name;
    };
    for (const Kind& k : {Kind{-120011, "Transfer interbancar"}, Kind{-120012, "Transfer intre case"},
                          Kind{-220001, "Foaie de varsamant"}}) {
        // A type that already has a template linked is skipped, so loading again neither adds a
        // second template nor replaces one that was changed.
        if (con.scalar(QStringLiteral("select count(*) from _C_MachetaContareXTipTran where IdTipTran = :t"),
                       db::params({{QStringLiteral("t"), k.type}}))
                .toInt()
            > 0)
            continue;
        const QString name = QString::fromLatin1(k.name);
        // Both halves of the transfer use ValoareIesire, the value that left, so the transit
        // account closes to zero even between currencies. A rate difference is then put on the
        // receiving account alone, against gain or loss. If 4,950 lei left and the received
        // currency were worth 4,960, the receiving account would take 4,950 from transit and 10
        // from gain.
        ledger::WriteDemoTemplate(
            con, k.type, name, noteType,
            {{QString(), transit, QStringLiteral("ContIesire"), QStringLiteral("ValoareIesire"), QLatin1Char('\'') + name + QLatin1Char('\'')},
             {QString(), QStringLiteral("ContIntrare"), transit, QStringLiteral("ValoareIesire"), QLatin1Char('\'') + name + QLatin1Char('\'')},
             {QStringLiteral("DifPozitiva <> 0"), QStringLiteral("ContIntrare"), gain, QStringLiteral("DifPozitiva"),
              QStringLiteral("'Diferente de curs'")},
             {QStringLiteral("DifNegativa <> 0"), loss, QStringLiteral("ContIntrare"), QStringLiteral("DifNegativa"),
              QStringLiteral("'Diferente de curs'")}},
            QStringLiteral("_vw_C_Contare_DFM_Transfer"), false);
    }
    // A settlement's remaining difference goes back to the cash desk.
    if (con.scalar(QStringLiteral("select count(*) from _C_MachetaContareXTipTran where IdTipTran = -120018")).toInt() == 0)
        ledger::WriteDemoTemplate(con, -120018, QStringLiteral("Decont avans"), noteType,
                                  {{QStringLiteral("ValoareTotala > 0"), cash, advances, QStringLiteral("ValoareTotala"),
                                    QStringLiteral("'Decont avans'")},
                                   {QStringLiteral("ValoareTotala < 0"), advances, cash, QStringLiteral("0 - ValoareTotala"),
                                    QStringLiteral("'Decont avans'")}},
                                  QStringLiteral("_vw_C_Contare_DFM_Decont"), false);
    // Called outside the loop because these kinds have other source columns and their own check
    // for existing templates; it has to come before linkDemoPrimaryTypes, which handles the new
    // templates together.
    writeOwnOperationTemplates(con, noteType, transit, advances);
    // The new templates' transactions get their primary types, as the
    // screens keep them.
    ledger::linkDemoPrimaryTypes(con);
}

// Writes only the document row. The caller adds the rest: the link to a master, the bank row and,
// for an advance, the employee's row. The flag `confirmed` fills both IsConfirmat and IsAlocat,
// and ValDisponibila is zero, so the document has no amount left to allocate. The value is in the
// document's own currency, with the rate to lei beside it.
void insertLeg(Connection& con, qint64 id, const char* sens, int type, const QString& number, const QDateTime& day,
               Money value, const QVariant& currency, Money rate, int confirmed)
{
    pv::database::insertDemoRow(con, "_DocumentFinanciar",
                                {{"IdSpatiu", 1}, {"IdDocumentFinanciar", id}, {"IsAnulat", 0}, {"Numar", number},
                                 {"Data", day}, {"ValDocument", opsMoney(value)}, {"ValDisponibila", opsMoney(Money())},
                                 {"MomentOperare", day}, {"IdOperator", 1}, {"IdTipDocument", type}, {"IsStornat", 0},
                                 {"DataContabila", day}, {"IdValuta", currency}, {"Curs", opsMoney(rate)},
                                 {"SeContabilizeaza", 1}, {"IsConfirmat", confirmed}, {"DataConfirmare", day},
                                 {"Sens", QString::fromLatin1(sens)}, {"IsAlocat", confirmed}});
}

} // namespace opsdemo

// A bank transfer from the firm's lei account to its euro account
// (4,950.00 lei at 4.95: 1,000.00 EUR), finalised and posted; an
// employee's open settlement with a bank advance of 500 lei.
void LoadOperationsDemo(Connection& con)
{
    using namespace opsdemo;
    // min() returns a row even when nothing matches, with a null value, so a missing currency is
    // caught by the isNull test below before anything is written.
    const QVariant lei = con.scalar(QStringLiteral("select min(IdValuta) from _Valuta where upper(Nume) in ('RON', 'LEI')"));
    const QVariant euro = con.scalar(QStringLiteral("select min(IdValuta) from _Valuta where upper(Nume) = 'EUR'"));
    const QVariant firm = con.scalar(QStringLiteral("select IdFirma from _ContBanca where IdContBanca = 101"));
    const QVariant bank = con.scalar(QStringLiteral("select IdBanca from _ContBanca where IdContBanca = 101"));
    if (lei.isNull() || euro.isNull() || firm.isNull())
        return;
    // The templates must exist before the transfer and the advance are posted further down, since
    // those postings are made from them.
    writeTransferTemplates(con);
    // The euro account is at the bank whose name sorts last, so that the
    // lists of own accounts (by bank, then currency) keep the lei account
    // first.
    constexpr int EuroAccount = 102;
    // Its IBAN is a Raiffeisen one (RZBR): it is kept at that bank.
    QVariant lastBank = con.scalar(QStringLiteral("select min(IdBanca) from _Banca where trim(CodExport) = 'RZBR' or Nume = 'Raiffeisen Bank'"));
    // When that bank is not in the dictionary, the bank with the last name is used, and if the
    // dictionary gives none, the insert below falls back to the bank of the lei account.
    if (lastBank.isNull())
        lastBank = con.scalar(QStringLiteral("select IdBanca from _Banca where Nume = (select max(Nume) from _Banca)"));
    // The account has a fixed id, so it is inserted only when absent; a second insert would
    // duplicate it.
    if (con.scalar(QStringLiteral("select count(*) from _ContBanca where IdContBanca = 102")).toInt() == 0)
        pv::database::insertDemoRow(con, "_ContBanca",
                                    {{"IdContBanca", EuroAccount}, {"IdFirma", firm},
                                     {"IdBanca", lastBank.isNull() ? bank : lastBank}, {"IdValuta", euro},
                                     {"NrCont", QStringLiteral("RO66RZBR0000060000000102")}, {"IsImplicit", 0},
                                     {"SymbolCont", QStringLiteral("5124.01")}});
    const QDateTime day(QDate(2025, 3, 20), QTime());
    // Ids are taken in blocks and used by offset: `master` is the transfer and master + 1 the
    // settlement; `legs` and legs + 1 are the two sides of the transfer and legs + 2 the advance.
    // Another demo document here needs a larger block, or its id would collide with one handed out
    // later.
    const qint64 master = takeIds(con, QStringLiteral("DocumentFinanciarMaster"), 2);
    const qint64 legs = takeIds(con, QStringLiteral("DocumentFinanciar"), 3);
    pv::database::insertDemoRow(con, "_DocumentFinanciarMaster",
                                {{"IdSpatiu", 1}, {"IdDocumentFinanciarMaster", master}, {"IdOperator", 1}, {"Numar", QStringLiteral("1")},
                                 {"Data", day}, {"ValoareTotala", opsMoney(Money::fromInt(4950))}, {"IsFinalizat", 1},
                                 {"IsConfirmat", 1}, {"DataConfirmare", day}, {"DataIntroducere", day}, {"IsAnulat", 0},
                                 {"Descriere", QStringLiteral("Transfer interbancar")}, {"IdTipDocument", -120011},
                                 {"IdValuta", lei}});
    insertLeg(con, legs, "O", -120013, QStringLiteral("1"), day, Money::fromInt(4950), lei, Money::fromInt(1), 1);
    // The incoming leg is kept in euro with its rate: 1,000.00 at 4.95 is 4,950.00 lei, the same
    // as the outgoing leg, so the transfer carries no rate difference.
    insertLeg(con, legs + 1, "I", -120014, QStringLiteral("1"), day, Money::fromInt(1000), euro,
              *Money::parse(QStringLiteral("4.95")), 1);
    for (qint64 leg : {legs, legs + 1}) {
        // The link has no Tip, which is how LegsOfMaster recognises a transfer's leg; with 'A' or
        // 'D' the unconfirmation and cancellation would pass it over.
        pv::database::insertDemoRow(con, "_DocumentFinanciarMasterXDoc",
                                    {{"IdSpatiu", 1}, {"IdDocumentFinanciarMaster", master}, {"IdDocumentFinanciar", leg}});
        pv::database::insertDemoRow(con, "_DocumentBanca",
                                    {{"IdSpatiu", 1}, {"IdDocumentFinanciar", leg},
                                     {"IdContBancaProprie", leg == legs ? 101 : EuroAccount}, {"IdTipDocBanca", -120017}});
    }
    // The transfer is posted through its master after both legs, their links and their bank rows
    // are in place. The legs are not posted separately, since that would book the same money
    // twice.
    const int posted = ledger::postDocumentOfKind(con, masterDocumentKind(), 1, int(master), QVariant());
    Q_UNUSED(posted);

    // The settlement of the first active employee: a bank advance of 500.
    const QVariant person = con.scalar(QStringLiteral("select min(IdPersoana) from _Persoana where IsActiv = 1 and IdPersoana > 1"));
    // Without an active employee the demo ends here and keeps the finished transfer; only the
    // settlement is omitted.
    if (person.isNull())
        return;
    const QDateTime later(QDate(2025, 3, 21), QTime());
    insertLeg(con, legs + 2, "O", -110110, QStringLiteral("AV-1"), later, Money::fromInt(500), lei, Money::fromInt(1), 1);
    // Operation -120140 with IsNotInDecont 0 is what makes this -110110 document an advance in
    // decontDocumenteAvans. With another operation it would be listed among the settled documents
    // instead.
    pv::database::insertDemoRow(con, "_DocumentFinanciarSalariat",
                                {{"IdSpatiu", 1}, {"IdDocumentFinanciar", legs + 2}, {"IdPersoana", person},
                                 {"IdTipOperatie", -120140}, {"IsNotInDecont", 0}});
    pv::database::insertDemoRow(con, "_DocumentBanca",
                                {{"IdSpatiu", 1}, {"IdDocumentFinanciar", legs + 2}, {"IdContBancaProprie", 101},
                                 {"IdTipDocBanca", 1602}});
    // Paid and confirmed: posted as its confirmation posts it (542 = the
    // account's bank account).
    ledger::postDocumentOfKind(con, documents::financialDocumentKind(), 1, int(legs + 2), 100);
    // The settlement is left open (IsFinalizat and IsConfirmat 0) and is not posted. As it is not
    // cancelled, its advance no longer appears among the candidates for another settlement.
    pv::database::insertDemoRow(con, "_DocumentFinanciarMaster",
                                {{"IdSpatiu", 1}, {"IdDocumentFinanciarMaster", master + 1}, {"IdOperator", 1},
                                 {"Numar", QStringLiteral("1")}, {"Data", later},
                                 {"ValoareTotala", opsMoney(Money::fromInt(500))}, {"IsFinalizat", 0}, {"IsConfirmat", 0},
                                 {"DataIntroducere", later}, {"IsAnulat", 0}, {"Descriere", QStringLiteral("Deplasare Cluj")},
                                 {"IdTipDocument", -120018}, {"IdPersoana", person}, {"IdValuta", lei}});
    // Tip 'A' marks the advance for decontTransfer. The amounts are what that procedure would
    // write with nothing spent yet: 0 allocated and the whole 500 left to transfer.
    pv::database::insertDemoRow(con, "_DocumentFinanciarMasterXDoc",
                                {{"IdSpatiu", 1}, {"IdDocumentFinanciarMaster", master + 1}, {"IdDocumentFinanciar", legs + 2},
                                 {"Tip", QStringLiteral("A")}, {"ValAlocata", opsMoney(Money())},
                                 {"ValTransferata", opsMoney(Money::fromInt(500))}});
}

} // namespace pv::cashbank
