#include "tests/payments/settlement/SettlementFixture.h"

#include <QAction>
#include <QLineEdit>
#include <QPointer>

#include "framework/data/MessageHook.h"
#include "framework/data/Resource.h"
#include "payments/PaymentsClasses.h"
#include "payments/documents/BODocFinanciarAlocare.h"
#include "payments/documents/FDocFinanciar.h"
#include "payments/documents/FIntroducere.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/widgets/DBGrid.h"
#include "shell/FFEroare.h"
#include "shell/MainForm.h"
#include "tests/support/UserInput.h"

namespace pv::test {

const QList<SettlementInvoice>& SettlementFixture::ClientInvoices()
{
    static const QList<SettlementInvoice> list{{9511, "SC-1", 30, 100}, {9512, "SC-2", 20, 50}, {9513, "SC-3", 10, 80}};
    return list;
}

const QList<SettlementInvoice>& SettlementFixture::SupplierInvoices()
{
    static const QList<SettlementInvoice> list{{9521, "SF-1", 30, 120}, {9522, "SF-2", 20, 60}};
    return list;
}

void SettlementFixture::SetUp()
{
    StockDocumentFixture::SetUp();
    if (HasFatalFailure() || IsSkipped())
        return;
    RegisterPaymentsClasses();
    RescanResources();
    auto& con = programConnection();
    con.execute(QStringLiteral("insert into _Firma (IdFirma, Nume, IsClient, IsFurnizor, IsActiv, CodFiscal) values "
                               "(%1, 'Client Decontari SRL', 1, 0, 1, 'RO9501'), (%2, 'Furnizor Decontari SRL', 0, 1, 1, 'RO9502')")
                    .arg(Client)
                    .arg(Supplier));
    con.execute(QStringLiteral("insert into _PunctLucru (IdPunctLucru, IdFirma, Nume, IsActiv) values "
                               "(%1, %2, 'Sediu client D', 1), (%3, %4, 'Sediu furnizor D', 1)")
                    .arg(ClientPoint)
                    .arg(Client)
                    .arg(SupplierPoint)
                    .arg(Supplier));
    for (const SettlementInvoice& i : ClientInvoices())
        writeInvoice(i, -1005, Client, ClientPoint, QStringLiteral("_FacturaOut"));
    for (const SettlementInvoice& i : SupplierInvoices())
        writeInvoice(i, 819, Supplier, SupplierPoint, QStringLiteral("_FacturaIn"));
    startProgram();
    m_previousRunner = SetModalRunner([this](QDialog* d) {
        if (auto* e = qobject_cast<TFFEroare*>(d))
            errors << e->errorText();
        modals << QString::fromLatin1(d->metaObject()->className());
        return int(QDialog::Rejected);
    });
}

void SettlementFixture::TearDown()
{
    SetModalRunner(std::move(m_previousRunner));
    StockDocumentFixture::TearDown();
}

void SettlementFixture::writeInvoice(const SettlementInvoice& i, int type, int partner, int point, const QString& ownTable)
{
    auto& con = programConnection();
    const QDate day = today().date().addDays(-i.dayOffset);
    const db::Params p = db::params({{QStringLiteral("d"), i.id},
                                     {QStringLiteral("n"), QString::fromLatin1(i.number)},
                                     {QStringLiteral("t"), type},
                                     {QStringLiteral("p"), partner},
                                     {QStringLiteral("pl"), point},
                                     {QStringLiteral("day"), QDateTime(day, QTime(0, 0))},
                                     {QStringLiteral("v"), i.due},
                                     {QStringLiteral("x"), 9500 + i.id}});
    con.execute(QStringLiteral("insert into _Document (IdSpatiu, IdDocument, DataDocument, IsAnulat, IsConfirmat, IdCategTran, "
                               "IdTipTran, IdValuta, IdPartener, IdPunctLucru, Numar, NumarDocument, ValDocument, Curs) "
                               "values (1, :d, :day, 0, 1, 702, :t, (select IdValuta from _Valuta where Nume = 'RON'), :p, "
                               ":pl, :n, :n, :v, 1)"),
                p);
    con.execute(QStringLiteral("insert into _Factura (IdSpatiu, IdDocument, ValDePlata, RestDePlata) values (1, :d, :v, :v)"), p);
    con.execute(QStringLiteral("insert into %1 (IdSpatiu, IdDocument, TermenPlata) values (1, :d, 15)").arg(ownTable), p);
    con.execute(QStringLiteral("insert into _C_DocXDocument (IdDocXDoc, IdSpatiu, IdDocument, IdLocatie) values (:x, 1, :d, 1)"), p);
}

TFFDocFinanciar* SettlementFixture::openForm(const char* action)
{
    auto* f = openScreen<TFFDocFinanciar>(QString::fromLatin1(action));
    if (f) {
        mainForm().show();
        f->show();
    }
    return f;
}

TFBODocFinanciarAlocare* SettlementFixture::boOf(TFFDocFinanciar* f) { return f->BOFinanciar(); }

void SettlementFixture::newDocument(TFFDocFinanciar* f, const QString& partner, const QString& value, const QString& number)
{
    QPointer<TFFDocFinanciar> alive(f);
    ScopedModalHook hook([&](QDialog& d) {
        recordError(d, errors);
        return int(QDialog::Rejected);
    });
    f->acNewMasterExecute();
    ASSERT_TRUE(alive) << errors.join(QLatin1Char('|')).toStdString();
    ASSERT_TRUE(Pick(f, "lcbPartener", partner));
    ASSERT_TRUE(Type(f, "edValDocument", value));
    ASSERT_TRUE(Type(f, "edNumarDocument", number));
}

void SettlementFixture::inDialog(TFFDocFinanciar* f, const std::function<void(TFFIntroducere&)>& work)
{
    bool shown = false;
    ScopedModalHook hook([&](QDialog& d) {
        if (recordError(d, errors))
            return int(QDialog::Accepted);
        auto* dialog = qobject_cast<TFFIntroducere*>(&d);
        if (!dialog)
            return int(QDialog::Rejected);
        shown = true;
        work(*dialog);
        return int(QDialog::Accepted);
    });
    f->ActionList1Update();
    f->acAddDetailExecute();
    EXPECT_TRUE(shown) << "the allocation dialog opened " << errors.join(QLatin1Char('|')).toStdString();
}

void SettlementFixture::find(TFFIntroducere& d, const char* number)
{
    QLineEdit* search = d.edCautare();
    search->setFocus();
    search->clear();
    QTest::keyClicks(search, QString::fromLatin1(number));
    ASSERT_EQ(d.gridFacturi()->dataSet()->fieldByName(QStringLiteral("NumarDocument"))->asString(), QString::fromLatin1(number));
}

int SettlementFixture::confirmedBankDocument(const char* action, const QString& partner, const QString& value,
                                             const QString& docNumber, const QList<QPair<const char*, QString>>& allocations)
{
    auto* f = openForm(action);
    EXPECT_NE(f, nullptr);
    if (!f)
        return 0;
    newDocument(f, partner, value, docNumber);
    EXPECT_TRUE(Pick(f, "lcbContPropriu", QStringLiteral("RO")));
    inDialog(f, [&](TFFIntroducere& d) {
        for (const auto& [invoice, amount] : allocations) {
            find(d, invoice);
            if (amount.isEmpty())
                Click(&d, "btnAdaugaTot");
            else
                Type(&d, "edValoare", amount);
        }
    });
    Click(f, "chkConfirmat");
    Click(f, "chkAlocat");
    f->acSalveazaExecute();
    const int doc = boOf(f)->CurrentIdDocument();
    EXPECT_EQ(number(QStringLiteral("select IsConfirmat from _DocumentFinanciar where IdDocumentFinanciar = %1").arg(doc)), 1)
        << errors.join(QLatin1Char('|')).toStdString();
    return doc;
}

double SettlementFixture::num(const QVariant& v) { return money(v).toDouble(); }
double SettlementFixture::number(const QString& sql) { return num(scalar(sql)); }

bool SettlementFixture::recordError(QDialog& d, QStringList& errors)
{
    auto* e = qobject_cast<TFFEroare*>(&d);
    if (e)
        errors << e->errorText();
    return e != nullptr;
}

void SettlementFixture::expectRestsFollowRawRows(const QList<SettlementInvoice>& invoices, const char* table)
{
    for (const SettlementInvoice& i : invoices) {
        const double allocated =
            number(QStringLiteral("select coalesce(sum(A.Valoare), 0) from %1 A inner join _DocumentFinanciar F "
                                  "on F.IdSpatiu = A.IdSpatiu and F.IdDocumentFinanciar = A.IdDocumentFinanciar "
                                  "where A.IdDocument = %2 and F.IsAnulat = 0")
                       .arg(QLatin1String(table))
                       .arg(i.id));
        EXPECT_NEAR(number(QStringLiteral("select RestDePlata from _Factura where IdDocument = %1").arg(i.id)), i.due - allocated,
                    0.00005)
            << i.number;
    }
}

double SettlementFixture::partnerBalance(int partner, const char* tip)
{
    return number(QStringLiteral("select Sold from _SoldPartener where IdPartener = %1 and Tip = '%2'").arg(partner).arg(QLatin1String(tip)));
}

double SettlementFixture::rawBalance(int partner, char sens)
{
    const double invoices = number(QStringLiteral("select coalesce(sum(F.ValDePlata), 0) from _Factura F inner join _Document D on "
                                                  "D.IdSpatiu = F.IdSpatiu and D.IdDocument = F.IdDocument where D.IdPartener = %1 "
                                                  "and D.IsConfirmat = 1 and D.IsAnulat = 0 and D.IdTipTran in (%2)")
                                       .arg(partner)
                                       .arg(sens == 'I' ? QStringLiteral("-1005, -120002") : QStringLiteral("819")));
    const double documents = number(QStringLiteral("select coalesce(sum(ValDocument), 0) from _DocumentFinanciar where IdPartener = %1 "
                                                   "and Sens = '%2' and IsConfirmat = 1 and IsAnulat = 0")
                                        .arg(partner)
                                        .arg(QLatin1Char(sens)));
    return invoices - documents;
}

double SettlementFixture::notedOn(int document, const char* account, bool debit)
{
    return number(QStringLiteral("select coalesce(sum(L.DebitValue), 0) from _C_AccountingNoteDetail L "
                                 "inner join _C_AccountingNote_All N on N.IdSpatiu = L.IdSpatiu and "
                                 "N.IdAccountingNote = L.IdAccountingNote inner join _C_DocXDocument X on X.IdDoc = N.IdDoc "
                                 "inner join _C_Account C on C.IdAccount = L.%1 "
                                 "where X.IdDocumentFinanciar = %2 and C.Symbol like '%3%'")
                      .arg(debit ? QStringLiteral("IdDebitAccount") : QStringLiteral("IdCreditAccount"))
                      .arg(document)
                      .arg(QLatin1String(account)));
}

QMap<int, double> SettlementFixture::allocations(const char* table, int document)
{
    QMap<int, double> out;
    const auto rs = programConnection().select(
        QStringLiteral("select IdDocument, Valoare from %1 where IdDocumentFinanciar = :f").arg(QLatin1String(table)),
        db::params({{QStringLiteral("f"), document}}));
    for (const auto& r : rs.rows)
        out[r[0].toInt()] = num(r[1]);
    return out;
}

} // namespace pv::test
