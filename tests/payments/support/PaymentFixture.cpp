/*
 * Prepares the database and the running program for a payment test, then works the payment screens
 * through simulated clicks and typing. SetUp registers the classes, writes the test's rows, starts
 * the program and only then installs a runner that answers modal windows. Steps that expect a
 * window put their own hook in place for as long as they run. Error texts from the runner and the
 * hooks gather in the shared `errors` list, which failing checks print. The reading methods at the
 * end query the tables directly, so they do not depend on what a screen shows.
 */
#include "tests/payments/support/PaymentFixture.h"

#include <QAction>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QPointer>

#include "framework/data/MessageHook.h"
#include "framework/data/Resource.h"
#include "framework/documents/forms/FFacturaAlocarePerioada.h"
#include "payments/PaymentsClasses.h"
#include "payments/documents/BODocFinanciarAlocare.h"
#include "payments/documents/FDocFinanciar.h"
#include "payments/documents/FIntroducere.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/widgets/DBGrid.h"
#include "shell/FFEroare.h"
#include "tests/support/UserInput.h"

namespace pv::test {

void PaymentFixture::SetUp()
{
    StockDocumentFixture::SetUp();
    // A fatal failure or a skip in the base SetUp only returns from that function, so it has to be
    // tested here before going on.
    if (HasFatalFailure() || IsSkipped())
        return;
    RegisterPaymentsClasses();
    RescanResources();
    // The rows must be in place before startProgram, so this virtual call is where a derived
    // fixture adds its data.
    writeRows();
    startProgram();
    // The runner answers Rejected for each window it gets, so a test does not wait for a user. An
    // error window has its text kept first and is passed to noteWindow as well.
    m_previousRunner = SetModalRunner([this](QDialog* d) {
        if (auto* e = qobject_cast<TFFEroare*>(d))
            errors << e->errorText();
        noteWindow(d);
        return int(QDialog::Rejected);
    });
}

void PaymentFixture::TearDown()
{
    // The runner installed in SetUp captures this fixture, so it must be replaced before the
    // fixture goes away.
    SetModalRunner(std::move(m_previousRunner));
    StockDocumentFixture::TearDown();
}

void PaymentFixture::writePartners(int client, const QString& clientName, int supplier, const QString& supplierName)
{
    // The ids are put into the text, where one arg call fills every %1, so firm 9501 also gets the
    // fiscal code RO9501. The names are bound as parameters, so a quote in one does not end the
    // SQL string.
    programConnection().execute(QStringLiteral("insert into _Firma (IdFirma, Nume, IsClient, IsFurnizor, IsActiv, CodFiscal) values "
                                               "(%1, :c, 1, 0, 1, 'RO%1'), (%2, :s, 0, 1, 1, 'RO%2')")
                                    .arg(client)
                                    .arg(supplier),
                                db::params({{QStringLiteral("c"), clientName}, {QStringLiteral("s"), supplierName}}));
}

void PaymentFixture::writeWorkPoint(int id, int firm, const QString& name)
{
    programConnection().execute(QStringLiteral("insert into _PunctLucru (IdPunctLucru, IdFirma, Nume, IsActiv) values (%1, %2, :n, 1)")
                                    .arg(id)
                                    .arg(firm),
                                db::params({{QStringLiteral("n"), name}}));
}

void PaymentFixture::writeInvoice(const RawInvoice& i)
{
    // One parameter set serves all the inserts below, which keeps the id, number and amount the
    // same in every table.
    auto& con = programConnection();
    // Parameters a statement does not name are passed over.
    const db::Params p = db::params({{QStringLiteral("d"), i.id},
                                     {QStringLiteral("n"), i.number},
                                     {QStringLiteral("t"), i.type},
                                     {QStringLiteral("p"), i.partner},
                                     {QStringLiteral("pl"), i.point},
                                     {QStringLiteral("day"), i.day},
                                     {QStringLiteral("v"), i.due},
                                     {QStringLiteral("vat"), i.vat.value_or(0)},
                                     {QStringLiteral("x"), i.docXDoc}});
    // The column and its value are added or left out together, so the two lists of the insert stay
    // the same length.
    const QString point = i.point ? QStringLiteral("IdPunctLucru, ") : QString();
    const QString pointValue = i.point ? QStringLiteral(":pl, ") : QString();
    con.execute(QStringLiteral("insert into _Document (IdSpatiu, IdDocument, DataDocument, IsAnulat, IsConfirmat, IdCategTran, "
                               "IdTipTran, IdValuta, IdPartener, %1Numar, NumarDocument, ValDocument, Curs) "
                               "values (1, :d, :day, 0, 1, 702, :t, (select IdValuta from _Valuta where Nume = 'RON'), :p, "
                               "%2:n, :n, :v, 1)")
                    .arg(point, pointValue),
                p);
    // Without a VAT the column is left out of the insert instead of being written as 0. In both
    // forms the rest starts equal to the amount due, so the invoice begins wholly unpaid.
    if (i.vat)
        con.execute(QStringLiteral("insert into _Factura (IdSpatiu, IdDocument, ValDePlata, ValTVA, RestDePlata) values (1, :d, :v, :vat, :v)"),
                    p);
    else
        con.execute(QStringLiteral("insert into _Factura (IdSpatiu, IdDocument, ValDePlata, RestDePlata) values (1, :d, :v, :v)"), p);
    con.execute(QStringLiteral("insert into %1 (IdSpatiu, IdDocument, TermenPlata) values (1, :d, 15)").arg(i.ownTable), p);
    con.execute(QStringLiteral("insert into _C_DocXDocument (IdDocXDoc, IdSpatiu, IdDocument, IdLocatie) values (:x, 1, :d, 1)"), p);
}

void PaymentFixture::writeInvoice(const PaymentInvoice& i, int type, int partner, int point, const QString& ownTable,
                                  int docXDocBase)
{
    // SC-1, with offset 30 and base 9500, is dated 30 days before today and gets location row 9500
    // + 9511 = 19011.
    writeInvoice({.id = i.id,
                  .number = QString::fromLatin1(i.number),
                  .day = today().addDays(-i.dayOffset),
                  .due = i.due,
                  .type = type,
                  .partner = partner,
                  .ownTable = ownTable,
                  .docXDoc = docXDocBase + i.id,
                  .point = point});
}

TFBODocFinanciarAlocare* PaymentFixture::boOf(TFFDocFinanciar* f) { return f->BOFinanciar(); }

void PaymentFixture::newDocument(TFFDocFinanciar* f, const QString& partner, const QString& value, const QString& number)
{
    // The pointer turns null if the form is destroyed while a step runs. It is checked after the
    // new document and after the partner, so the test fails with the recorded error text instead
    // of using a deleted form.
    QPointer<TFFDocFinanciar> alive(f);
    ScopedModalHook hook([&](QDialog& d) {
        recordError(d, errors);
        return int(QDialog::Rejected);
    });
    ASSERT_TRUE(ClickNew(f));
    ASSERT_TRUE(alive) << errorText();
    if (!partner.isEmpty()) {
        ASSERT_TRUE(Pick(f, "lcbPartener", partner));
        ASSERT_TRUE(alive) << errorText();
    }
    ASSERT_TRUE(Type(f, "edValDocument", value));
    ASSERT_TRUE(Type(f, "edNumarDocument", number));
}

bool PaymentFixture::enterFromList(TFFDocFinanciar* f, int id)
{
    // The same action switches both ways between list and details, so it is clicked here only when
    // the details are showing.
    if (f->InDetailView && !ClickAction(f, "acMasterDetail"))
        return false;
    // The list is read again before the click, so that rows changed since it was last filled can
    // be found.
    if (!ClickAction(f, "acReciteste") || !ClickRow(f->DBGrid1(), "IdDocumentFinanciar", id))
        return false;
    // The view is checked as well as the click, because a click that went through does not prove
    // that the details opened.
    return ClickAction(f, "acMasterDetail") && f->InDetailView;
}

void PaymentFixture::inAllocationDialog(const std::function<void()>& open, const std::function<void(TFFIntroducere&)>& work)
{
    inWindow<TFFIntroducere>(open, work);
}

void PaymentFixture::inDialog(TFFDocFinanciar* f, const std::function<void(TFFIntroducere&)>& work)
{
    inAllocationDialog(
        [f] {
            // A failed ASSERT leaves only this lambda; inWindow then also reports that the dialog
            // was not shown.
            ASSERT_TRUE(ClickAction(f, "acAddDetail"));
        },
        work);
}

void PaymentFixture::inPeriodDialog(QWidget* form, const char* action, int months, const QDate& start,
                                    const std::function<void(TFFFacturaAlocarePerioada&)>& work)
{
    ScopedModalHook hook([&](QDialog& d) {
        // The error window is tested first, so its text is kept and it is closed. Any other
        // unexpected window is rejected without running `work`.
        if (recordError(d, errors))
            return int(QDialog::Accepted);
        auto* dialog = qobject_cast<TFFFacturaAlocarePerioada*>(&d);
        if (!dialog)
            return int(QDialog::Rejected);
        // Months and start must be set before the button is clicked, since the allocation is made
        // from them. `work` then sees the dialog with that click done and still open.
        TypeInSpin(dialog->seLuni(), QString::number(months));
        TypeDate(dialog->dtpStart(), start);
        QTest::mouseClick(dialog->btnAloca(), Qt::LeftButton);
        work(*dialog);
        return int(QDialog::Accepted);
    });
    ASSERT_TRUE(ClickAction(form, action));
}

void PaymentFixture::find(TFFIntroducere& d, const char* number)
{
    QLineEdit* search = d.edCautare();
    // The number is typed key by key, as a user would, so the search box reacts to each character.
    // Clearing it first keeps an earlier search from being joined to this one.
    search->setFocus();
    search->clear();
    QTest::keyClicks(search, QString::fromLatin1(number));
    // The grid's current row must be the invoice looked for, because the buttons clicked next are
    // not told which invoice is meant.
    ASSERT_EQ(d.gridFacturi()->dataSet()->fieldByName(QStringLiteral("NumarDocument"))->asString(), QString::fromLatin1(number));
}

double PaymentFixture::num(const QVariant& v) { return money(v).toDouble(); }
double PaymentFixture::number(const QString& sql) { return num(scalar(sql)); }

bool PaymentFixture::recordError(QDialog& d, QStringList& errors)
{
    auto* e = qobject_cast<TFFEroare*>(&d);
    if (e)
        errors << e->errorText();
    // The result tells a hook whether the window was the error window, so it can answer that one
    // and go on to its own dialog otherwise.
    return e != nullptr;
}

std::string PaymentFixture::errorText() const { return errors.join(QLatin1Char('|')).toStdString(); }

double PaymentFixture::invoiceRest(int invoice)
{
    return number(QStringLiteral("select RestDePlata from _Factura where IdDocument = %1").arg(invoice));
}

void PaymentFixture::expectRestsFollowRawRows(const QList<PaymentInvoice>& invoices, const char* table)
{
    for (const PaymentInvoice& i : invoices) {
        // Only cancelled documents are left out. Allocations of an unconfirmed document still
        // count, which fits an unconfirming that keeps them. With 20 allocated on SC-1, due 100,
        // the stored rest must be 80.
        const double allocated =
            number(QStringLiteral("select coalesce(sum(A.Valoare), 0) from %1 A inner join _DocumentFinanciar F "
                                  "on F.IdSpatiu = A.IdSpatiu and F.IdDocumentFinanciar = A.IdDocumentFinanciar "
                                  "where A.IdDocument = %2 and F.IsAnulat = 0")
                       .arg(QLatin1String(table))
                       .arg(i.id));
        EXPECT_NEAR(invoiceRest(i.id), i.due - allocated, 0.00005) << i.number;
    }
}

QMap<int, double> PaymentFixture::allocations(const char* table, int document)
{
    // The map is keyed by invoice, so it holds one amount for each and does not add up rows. A
    // document without allocations gives an empty map.
    QMap<int, double> out;
    const auto rs = programConnection().select(
        QStringLiteral("select IdDocument, Valoare from %1 where IdDocumentFinanciar = :f").arg(QLatin1String(table)),
        db::params({{QStringLiteral("f"), document}}));
    for (const auto& r : rs.rows)
        out[r[0].toInt()] = num(r[1]);
    return out;
}

} // namespace pv::test
