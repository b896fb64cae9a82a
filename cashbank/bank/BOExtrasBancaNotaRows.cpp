// The rows of the bank's file as the user completes them before they become
// documents: ticked, their kind and partner chosen, allocated to the
// partner's open invoices of the statement's currency, validated. Every
// change is written at once on the program's connection; the rows' list is
// read again and stays on its row.
#include "cashbank/bank/BOExtrasBancaNota.h"

#include "cashbank/CashBankRows.h"
#include "cashbank/database/StatementImport.h"
#include "framework/data/DataModuleServices.h"
#include "framework/data/DataSetUtils.h"
#include "framework/data/MessageHook.h"
#include "framework/data/QivClientDataSet.h"
#include "framework/data/QivError.h"
#include "framework/data/UtilCounters.h"
#include "platform/db/Connection.h"
#include "platform/db/TransactionScope.h"

namespace pv {

using namespace pv::cashbank;

namespace statementrows {

QVariant moneyValue(Money m) { return QVariant::fromValue(m); }

QDate dayOfRow(ds::DataSet* rows, const char* field) { return F(rows, field)->asDateTime().date(); }

bool moneyIn(ds::DataSet* rows) { return moneyOf(F(rows, "Credit")->value()) > Money(); }

// How messages name the current row: its day, code, reference, amount and
// direction.
QString labelOf(ds::DataSet* rows)
{
    const bool in = moneyIn(rows);
    return RowLabel(dayOfRow(rows, "Data"), F(rows, "TipTran")->asString(), F(rows, "Referinta")->asString(), in,
                    moneyOf(F(rows, in ? "Credit" : "Debit")->value()));
}

QString kindName(const QVariant& kind)
{
    return RequireProgramConnection()
        .scalar(QStringLiteral("select Nume from _ElemDictionar where IdElemDic = :k"), db::params({{QStringLiteral("k"), kind}}))
        .toString();
}

// Whether the processing can make a document of the kind.
bool kindHasMaker(int kind) { return FindStatementRowMaker(kind) || FindStatementRowsMaker(kind); }

} // namespace statementrows

using namespace statementrows;

TQivClientDataSet* TFBOExtrasBancaNota::FisierBancaDetaliu() const
{
    return Component<TQivClientDataSet>(QStringLiteral("FisierBancaDetaliu"));
}

TQivClientDataSet* TFBOExtrasBancaNota::FacturiDeIncasare() const
{
    return Component<TQivClientDataSet>(QStringLiteral("FacturiDeIncasare"));
}

TQivClientDataSet* TFBOExtrasBancaNota::FacturiDePlata() const
{
    return Component<TQivClientDataSet>(QStringLiteral("FacturiDePlata"));
}

bool TFBOExtrasBancaNota::RowIsCollection() const
{
    ds::DataSet* rows = FisierBanca();
    return hasRow(rows) && moneyOf(F(rows, "Credit")->value()) > Money();
}

TQivClientDataSet* TFBOExtrasBancaNota::RowInvoices() const
{
    return RowIsCollection() ? FacturiDeIncasare() : FacturiDePlata();
}

void TFBOExtrasBancaNota::writeRow(const QString& assignments, const QVariant& value)
{
    TQivClientDataSet* rows = FisierBanca();
    if (!hasRow(rows))
        return;
    if (F(rows, "Prelucrat")->asInteger() == 1)
        RaiseError(QStringLiteral("Inregistrarea a mai fost prelucrata!"));
    db::Connection& con = RequireProgramConnection();
    {
        db::TransactionScope tran(con);
        con.execute(QStringLiteral("update _ExtrasOnline set %1 where IdExtrasOnline = :Id").arg(assignments),
                    db::params({{QStringLiteral("Id"), F(rows, "IdExtrasOnline")->value()}, {QStringLiteral("v"), value}}));
        tran.commit();
    }
    reopenKeepingRow(rows);
}

void TFBOExtrasBancaNota::SetRowSelected(bool selected)
{
    writeRow(QStringLiteral("Selectat = :v"), selected ? 1 : 0);
}

void TFBOExtrasBancaNota::SetRowKind(const QVariant& kind)
{
    ds::DataSet* rows = FisierBanca();
    if (!hasRow(rows) || F(rows, "IdTipDocument")->value() == kind)
        return;
    // The kind follows the money: a collection for money in, a payment for
    // money out.
    if (!kind.isNull()) {
        const QString against = KindAgainstRow(kind.toInt(), kindName(kind), moneyIn(rows), labelOf(rows));
        if (!against.isEmpty())
            RaiseError(against);
    }
    writeRow(QStringLiteral("IdTipDocument = :v"), kind);
}

void TFBOExtrasBancaNota::SetRowPartner(const QVariant& partner)
{
    ds::DataSet* rows = FisierBanca();
    if (!hasRow(rows) || F(rows, "IdPartener")->value() == partner)
        return;
    // Invoices of the partner before stay with him: a new partner starts
    // with no allocation.
    const QVariant row = F(rows, "IdExtrasOnline")->value();
    db::Connection& con = RequireProgramConnection();
    if (con.scalar(QStringLiteral("select count(*) from _ExtrasOnlineDetail where IdExtrasOnline = :Id"),
                   db::params({{QStringLiteral("Id"), row}}))
            .toInt()
        > 0)
        RaiseError(QStringLiteral("Stergeti intai facturile alocate randului!"));
    writeRow(QStringLiteral("IdPartener = :v"), partner);
}

void TFBOExtrasBancaNota::SetRowCompletion(const QString& column, const QVariant& value)
{
    static const QStringList Columns{QStringLiteral("IdCasa"), QStringLiteral("DataCasa"),
                                     QStringLiteral("IdContBancaTransfer"), QStringLiteral("Curs"),
                                     QStringLiteral("IdDecont")};
    // The column is one of the names above, never the caller's text.
    const int at = Columns.indexOf(column);
    if (at < 0)
        RaiseError(QStringLiteral("Coloana %1 nu se completeaza pe randul extrasului!").arg(column));
    ds::DataSet* rows = FisierBanca();
    if (!hasRow(rows) || SameValue(rows->fieldByName(Columns[at])->value(), value))
        return;
    writeRow(Columns[at] + QStringLiteral(" = :v"), value);
}

namespace {

QList<QPair<QVariant, QString>> choices(const QString& sql, const db::Params& p = db::Params())
{
    QList<QPair<QVariant, QString>> out;
    for (const auto& r : RequireProgramConnection().select(sql, p).rows)
        out.append({r[0], r[1].toString()});
    return out;
}

} // namespace

QList<QPair<QVariant, QString>> TFBOExtrasBancaNota::CashDesks()
{
    return choices(QStringLiteral("select C.IdCasa, C.Denumire || ' - ' || coalesce(V.Nume, '') from _Casa C "
                                  "left join _Valuta V on V.IdValuta = C.IdValuta where C.IsActiv = 1 order by 2, 1"));
}

QList<QPair<QVariant, QString>> TFBOExtrasBancaNota::TransferAccounts()
{
    ds::DataSet* accounts = Component<ds::DataSet>(QStringLiteral("ContBancaProprie"));
    QList<QPair<QVariant, QString>> out;
    if (!accounts)
        return out;
    if (!accounts->isActive())
        accounts->open();
    const QVariant own = hasRow(Master()) ? F(Master(), "IdContBanca")->value() : QVariant();
    for (int r = 0; r < accounts->recordCount(); ++r) {
        const QVariant id = accounts->value(r, accounts->fieldByName(QStringLiteral("IdContBanca")));
        if (!SameValue(id, own))
            out.append({id, accounts->value(r, accounts->fieldByName(QStringLiteral("Banca"))).toString()});
    }
    return out;
}

QList<QPair<QVariant, QString>> TFBOExtrasBancaNota::RowSettlements()
{
    ds::DataSet* rows = FisierBanca();
    if (!hasRow(rows) || F(rows, "IdPartener")->isNull())
        return {};
    return choices(QStringLiteral("select M.IdDocumentFinanciarMaster, coalesce(M.Descriere, '') from _DocumentFinanciarMaster M "
                                  "inner join _Firma F on F.IdPersoana = M.IdPersoana "
                                  "where F.IdFirma = :p and M.IdTipDocument = -120018 and coalesce(M.IsFinalizat, 0) = 0 "
                                  "order by M.IdDocumentFinanciarMaster"),
                   db::params({{QStringLiteral("p"), F(rows, "IdPartener")->value()}}));
}

void TFBOExtrasBancaNota::ReopenRowAllocations()
{
    TQivClientDataSet* lines = FisierBancaDetaliu();
    ds::DataSet* rows = FisierBanca();
    setParam(lines, "IdExtrasOnline", hasRow(rows) ? F(rows, "IdExtrasOnline")->value() : QVariant(-1));
    lines->close();
    lines->open();
}

void TFBOExtrasBancaNota::RecalculateRowAvailable()
{
    ds::DataSet* rows = FisierBanca();
    if (!hasRow(rows))
        return;
    db::Connection& con = RequireProgramConnection();
    {
        db::TransactionScope tran(con);
        con.execute(QStringLiteral("update _ExtrasOnline set ValoareDisponibila = Credit + Debit - coalesce((select sum(A.Valoare) "
                                   "from _ExtrasOnlineDetail A where A.IdExtrasOnline = _ExtrasOnline.IdExtrasOnline), 0) "
                                   "where IdExtrasOnline = :Id"),
                    db::params({{QStringLiteral("Id"), F(rows, "IdExtrasOnline")->value()}}));
        tran.commit();
    }
    reopenKeepingRow(FisierBanca());
    ReopenRowAllocations();
}

void TFBOExtrasBancaNota::PrepareRowAllocation()
{
    ds::DataSet* rows = FisierBanca();
    if (!hasRow(rows))
        RaiseError(QStringLiteral("Alegeti un rand din fisier!"));
    if (F(rows, "IdPartener")->isNull())
        RaiseError(QStringLiteral("Nu aveti completat partenerul!"));
    RecalculateRowAvailable();
    if (moneyOf(F(FisierBanca(), "ValoareDisponibila")->value()) <= Money())
        RaiseError(QStringLiteral("Valoarea disponibila trebuie sa fie mai mare de 0!"));
    RefreshRowInvoices();
}

void TFBOExtrasBancaNota::RefreshRowInvoices()
{
    TQivClientDataSet* list = RowInvoices();
    ds::DataSet* rows = FisierBanca();
    setParam(list, "IdPartener", hasRow(rows) ? F(rows, "IdPartener")->value() : QVariant(-1));
    // Both sides read the statement's currency: the money of the account
    // pays or collects only invoices in that money.
    setParam(list, "IdValuta", hasRow(Master()) ? F(Master(), "IdValuta")->value() : QVariant());
    reopenKeepingRow(list);
}

void TFBOExtrasBancaNota::allocateToCurrentInvoice(const Money& amount)
{
    ds::DataSet* invoices = RowInvoices();
    ds::DataSet* rows = FisierBanca();
    const QVariant invoice = F(invoices, "IdDocument")->value();
    const QVariant row = F(rows, "IdExtrasOnline")->value();
    db::Connection& con = RequireProgramConnection();
    if (con.scalar(QStringLiteral("select count(*) from _ExtrasOnlineDetail where IdExtrasOnline = :r and IdDocument = :d"),
                   db::params({{QStringLiteral("r"), row}, {QStringLiteral("d"), invoice}}))
            .toInt()
        > 0)
        RaiseError(QStringLiteral("Aceasta factura a mai fost alocata in acest document!"));
    {
        db::TransactionScope tran(con);
        con.execute(QStringLiteral("insert into _ExtrasOnlineDetail (IdExtrasOnlineDetail, IdExtrasOnline, IdSpatiu, IdDocument, "
                                   "Valoare) values (:id, :r, -1, :d, :v)"),
                    db::params({{QStringLiteral("id"), GetNextId(QStringLiteral("ExtrasOnlineDetail"))},
                                {QStringLiteral("r"), row},
                                {QStringLiteral("d"), invoice},
                                {QStringLiteral("v"), moneyValue(amount.rounded(4))}}));
        tran.commit();
    }
    RecalculateRowAvailable();
}

void TFBOExtrasBancaNota::AllocateAmountToInvoice(double amount)
{
    ds::DataSet* invoices = RowInvoices();
    if (!hasRow(invoices))
        RaiseError(QStringLiteral("Alegeti o factura!"));
    // The row cannot allocate more money than the bank moved.
    RecalculateRowAvailable();
    allocateToCurrentInvoice(TypedAllocation(amount, moneyOf(F(invoices, "RestDePlata")->value()),
                                             moneyOf(F(FisierBanca(), "ValoareDisponibila")->value()),
                                             QStringLiteral("Valoarea alocata nu trebuie sa depaseasca valoarea disponibila "
                                                            "a randului!")));
}

void TFBOExtrasBancaNota::AllocateInvoice()
{
    ds::DataSet* invoices = RowInvoices();
    if (!hasRow(invoices))
        RaiseError(QStringLiteral("Alegeti o factura!"));
    RecalculateRowAvailable();
    const Money amount = WholeAllocation(moneyOf(F(invoices, "RestDePlata")->value()),
                                         moneyOf(F(FisierBanca(), "ValoareDisponibila")->value()));
    if (amount <= Money())
        return;
    allocateToCurrentInvoice(amount);
}

void TFBOExtrasBancaNota::AllocateInvoicesFIFO()
{
    RecalculateRowAvailable();
    ds::DataSet* invoices = RowInvoices();
    if (!hasRow(invoices))
        return;
    int at = 1;
    while (at <= invoices->recordCount() && moneyOf(F(FisierBanca(), "ValoareDisponibila")->value()) > Money()) {
        invoices->setRecNo(at);
        allocateToCurrentInvoice(WholeAllocation(moneyOf(F(invoices, "RestDePlata")->value()),
                                                 moneyOf(F(FisierBanca(), "ValoareDisponibila")->value())));
        ++at;
    }
}

void TFBOExtrasBancaNota::DeleteRowAllocation()
{
    ds::DataSet* lines = FisierBancaDetaliu();
    if (!hasRow(lines))
        return;
    changeRowAllocations(QStringLiteral("delete from _ExtrasOnlineDetail where IdExtrasOnlineDetail = :Id"),
                         F(lines, "IdExtrasOnlineDetail")->value());
    RecalculateRowAvailable();
}

void TFBOExtrasBancaNota::changeRowAllocations(const QString& sql, const QVariant& id)
{
    if (hasRow(FisierBanca()) && F(FisierBanca(), "Prelucrat")->asInteger() == 1)
        RaiseError(QStringLiteral("Inregistrarea a mai fost prelucrata!"));
    db::Connection& con = RequireProgramConnection();
    db::TransactionScope tran(con);
    con.execute(sql, db::params({{QStringLiteral("Id"), id}}));
    tran.commit();
}

bool TFBOExtrasBancaNota::ValidateFileRows()
{
    if (ShowMessage(QStringLiteral("Doriti sa prelucrati fisierul de la banca?"), MessageKind::Confirmation,
                    MessageButtons::YesNo)
        != MessageButton::Yes)
        return false;
    TQivClientDataSet* rows = FisierBanca();
    ReopenFileRows();
    bool errors = false, warnings = false, ready = false;
    QList<QPair<QVariant, QString>> messages;
    // The rows that cannot be processed, named with their reasons.
    QList<QPair<QVariant, QString>> failed;
    for (int r = 1; r <= rows->recordCount(); ++r) {
        rows->setRecNo(r);
        if (F(rows, "Selectat")->asInteger() != 1)
            continue;
        const int kind = F(rows, "IdTipDocument")->asInteger();
        QString message;
        bool error = false;
        if (F(rows, "Prelucrat")->asInteger() == 1) {
            message = QStringLiteral("Inregistrarea a mai fost prelucrata!");
            warnings = true;
        }
        if ((kind == KindBankPayment || kind == KindBankCollection) && F(rows, "IdPartener")->isNull()) {
            message = QStringLiteral("Nu aveti completat partenerul!");
            error = true;
        }
        if (kind == 0 || F(rows, "IdTipDocument")->isNull()) {
            message = QStringLiteral("Nu aveti completat tipul documentului!");
            error = true;
        } else if (!kindHasMaker(kind)) {
            message = QStringLiteral("Tipul de document \"%1\" nu se poate face din extras!").arg(F(rows, "TipDocument")->asString());
            error = true;
        } else if (!KindFitsRow(kind, moneyIn(rows))) {
            message = moneyIn(rows) ? QStringLiteral("Tipul de document este pentru bani iesiti, iar randul este o intrare!")
                                    : QStringLiteral("Tipul de document este pentru bani intrati, iar randul este o iesire!");
            error = true;
        }
        if (kind == KindCashDepositCollected || kind == -10006) {
            const QDate cash = F(rows, "DataCasa")->isNull() ? QDate() : dayOfRow(rows, "DataCasa");
            if (F(rows, "IdCasa")->isNull()) {
                message = QStringLiteral("Nu aveti completata casa!");
                error = true;
            }
            if (!cash.isValid()) {
                message = QStringLiteral("Nu aveti completata data casa!");
                error = true;
            }
            const QDate day = dayOfRow(rows, "Data");
            if (kind == KindCashDepositCollected && cash.isValid() && cash > day) {
                message = QStringLiteral("Data casei trebuie sa fie mai mica sau egala cu data extrasului!");
                error = true;
            }
            if (kind == -10006 && (!cash.isValid() || cash < day)) {
                message = QStringLiteral("Data casei trebuie sa fie mai mare sau egala cu data extrasului!");
                error = true;
            }
        }
        if (kind == KindTransferOwnAccounts) {
            // An empty date counts as the earliest day.
            const QDate bank = F(rows, "DataCasa")->isNull() ? QDate() : dayOfRow(rows, "DataCasa");
            const QDate day = dayOfRow(rows, "Data");
            if (F(rows, "IdContBancaTransfer")->isNull()) {
                message = QStringLiteral("Nu aveti completata banca!");
                error = true;
            }
            if (!bank.isValid()) {
                message = QStringLiteral("Nu aveti completata data banca!");
                error = true;
            }
            if (F(rows, "Debit")->asMoney() > Money() && (!bank.isValid() || bank < day)) {
                message = QStringLiteral("Data intrarii in banca tb sa fie mai mare sau egala cu data extrasului!");
                error = true;
            }
            if (!(F(rows, "Debit")->asMoney() > Money()) && bank.isValid() && bank > day) {
                message = QStringLiteral("Data iesirii din banca tb sa fie mai mica sau egala cu data extrasului!");
                error = true;
            }
        }
        if (kind == KindCardCollections
            && RequireProgramConnection()
                       .scalar(QStringLiteral("select count(*) from _ExtrasOnlineCarduri where IdExtrasOnline = :r"),
                               db::params({{QStringLiteral("r"), F(rows, "IdExtrasOnline")->value()}}))
                       .toInt()
                   == 0) {
            message = QStringLiteral("Nu aveti carduri alocate!");
            error = true;
        }
        errors = errors || error;
        if (error)
            failed.append({F(rows, "IdExtrasOnline")->value(), labelOf(rows) + QStringLiteral(": ") + message});
        else if (F(rows, "Prelucrat")->asInteger() != 1)
            ready = true;
        messages.append({F(rows, "IdExtrasOnline")->value(), message});
    }
    db::Connection& con = RequireProgramConnection();
    {
        db::TransactionScope tran(con);
        for (const auto& [id, message] : messages)
            con.execute(QStringLiteral("update _ExtrasOnline set MesajValidare = :m where IdExtrasOnline = :Id"),
                        db::params({{QStringLiteral("Id"), id},
                                    {QStringLiteral("m"), message.isEmpty() ? QVariant() : QVariant(message)}}));
        tran.commit();
    }
    reopenKeepingRow(rows);
    if (!rows->isEmpty())
        rows->first();
    if (errors) {
        QStringList named;
        for (const auto& f : failed)
            named << f.second;
        // Nothing else to process: the dialog stays open on the messages.
        if (!ready) {
            ShowMessage(QStringLiteral("Aveti erori in prelucrare fisier!\n") + named.join(QStringLiteral("\n")),
                        MessageKind::Error);
            return false;
        }
        // The other rows go through; those in error stay unticked with
        // their messages, to be completed and processed later.
        if (ShowMessage(QStringLiteral("Aveti erori in prelucrare fisier!\n") + named.join(QStringLiteral("\n"))
                            + QStringLiteral("\nDoriti sa prelucrati celelalte randuri selectate?"),
                        MessageKind::Confirmation, MessageButtons::YesNo)
            != MessageButton::Yes)
            return false;
        db::TransactionScope tran(con);
        for (const auto& f : failed)
            con.execute(QStringLiteral("update _ExtrasOnline set Selectat = 0 where IdExtrasOnline = :Id"),
                        db::params({{QStringLiteral("Id"), f.first}}));
        tran.commit();
        reopenKeepingRow(rows);
    }
    if (warnings
        && ShowMessage(QStringLiteral("Aveti avertizari in prelucrare fisier!\nDoriti sa continuati?"),
                       MessageKind::Confirmation, MessageButtons::YesNo)
               != MessageButton::Yes)
        return false;
    return true;
}

} // namespace pv
