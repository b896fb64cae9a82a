// The returns to the supplier on both engines: a return invoice takes back
// goods of the invoice it returns, from exactly the invoice's entries and
// no more than is left (against the test's own bookkeeping of stock and
// notes), keeps the link to the invoice's line on the side it reads it,
// locks its supplier once a document is chosen, and leaves nothing behind
// when deleted; the kinds differ by their table; each screen opens from its
// command.
#include <cmath>
#include <QAbstractButton>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "framework/documents/FStocOut.h"
#include "framework/forms/FShowQuery.h"
#include "platform/widgets/DBEditors.h"
#include "purchasing/returns/FDocReturFurnizor.h"
#include "purchasing/returns/FReturFactAvizAvize.h"
#include "purchasing/returns/FReturFurnizorAviz.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataSource.h"
#include "shell/ExceptionHook.h"
#include "tests/support/UserInput.h"
#include "framework/documents/forms/FDoc.h"
#include "purchasing/returns/BODocReturFurnizor.h"
#include "purchasing/returns/BOReturFurnizorAviz.h"
#include "tests/purchasing/returns/ReturnsFixture.h"
#include "tests/support/PrintCapture.h"

using namespace pv;

namespace {

class SupplierReturnTest : public pv::test::ReturnsFixture {
protected:
    // The return screen of the catalogue command `action` (the program
    // started outside the head office), "Adauga" pressed on it, the supplier
    // typed when the kind's partner is a supplier, the partner's number typed
    // when the kind takes one and, when `pick` is set, that document chosen
    // in the list of "Cautare".
    TFFDocReturFurnizor* typeReturn(const char* action, int pick = 0, bool supplier = true)
    {
        if (!m_started) {
            setHeadOffice(pv::test::HeadOffice::No);
            startProgram();
            m_started = true;
        }
        auto* f = openScreen<TFFDocReturFurnizor>(QString::fromLatin1(action));
        EXPECT_NE(f, nullptr) << action;
        if (!f)
            return nullptr;
        mainForm().show();
        f->show();
        press(f, f->InDetailView ? "acAddMasterFromDetail" : "acNewMaster");
        EXPECT_TRUE(f->InDetailView);
        if (supplier)
            EXPECT_TRUE(pv::test::Type(f, "dbNumeFurnizor", QStringLiteral("Furnizor retururi")));
        if (auto* number = f->findChild<QLineEdit*>(QStringLiteral("edNumarDocument")); number && !number->isReadOnly())
            EXPECT_TRUE(pv::test::Type(f, "edNumarDocument", QStringLiteral("RF-%1").arg(++m_number)));
        if (pick)
            EXPECT_TRUE(pv::test::ChooseInList(f, "BitBtn1", "IdDocument", pick)) << "the list offers " << pick;
        return f;
    }
    // The lines' "Adauga": in the stock picker `quantity` typed over and its
    // "Adauga" clicked; a service's price prompt that follows answered with
    // `price` typed and Enter, or "Cancel" when `price` is empty. `inside`
    // looks at the picker first. What the program said.
    QString pickQuantity(TFFDoc* f, const QString& quantity, const QString& price = QString(),
                         const std::function<void(TFFStocOut&)>& inside = {})
    {
        Said said; // made after the main window, which puts its own error hook in place
        m_prompt.clear();
        ScopedModalHook picker([&](QDialog& dialog) {
            if (auto* prompt = dialog.findChild<QLineEdit*>(QStringLiteral("edtValue"))) {
                m_prompt = dialog.windowTitle();
                dialog.show();
                if (price.isEmpty())
                    QTest::keyClick(prompt, Qt::Key_Escape);
                else
                    pv::test::TypeOver(prompt, price);
                return dialog.result();
            }
            auto* p = qobject_cast<TFFStocOut*>(&dialog);
            EXPECT_NE(p, nullptr) << "the stock picker";
            if (!p)
                return int(QDialog::Rejected);
            if (inside)
                inside(*p);
            QTest::keyClick(p->edCant(), Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(p->edCant(), quantity);
            // An error of the click goes to the program's error box, as the
            // application's event handling sends it there.
            try {
                QTest::mouseClick(p->btnAdauga(), Qt::LeftButton);
            } catch (...) {
                HandleCurrentException();
            }
            return int(QDialog::Rejected);
        });
        press(f, "acAddDetail");
        return said.lines.join(QLatin1Char('|'));
    }
    // The screen `f` of the command `action` closed (a change refused before
    // given up), opened again and the document `id` entered from its list:
    // the screen.
    TFFDocReturFurnizor* reenter(TFFDocReturFurnizor* f, const char* action, int id)
    {
        giveUp(f);
        f = openScreen<TFFDocReturFurnizor>(QString::fromLatin1(action));
        EXPECT_NE(f, nullptr) << action;
        if (!f)
            return nullptr;
        f->show();
        EXPECT_TRUE(pv::test::EnterListed(f, "IdDocument", id)) << "the list shows " << id;
        return f;
    }
    // The screen `f` closed, a change refused before given up.
    static void giveUp(TFFDocReturFurnizor* f)
    {
        ScopedMessageHook no([](const MessageRequest&) { return MessageButton::No; });
        f->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // "Confirmat" ticked and "Salveaza" pressed, questions answered "Yes":
    // what the program said.
    QString confirmOnScreen(TFFDoc* f)
    {
        Said said;
        if (!f->chkConfirmat()->isChecked())
            EXPECT_TRUE(pv::test::Click(f, "chkConfirmat"));
        press(f, "acSalveaza");
        return said.lines.join(QLatin1Char('|'));
    }
    // "Salveaza" pressed: what the program said.
    QString saveOnScreen(TFFDoc* f)
    {
        Said said;
        press(f, "acSalveaza");
        return said.lines.join(QLatin1Char('|'));
    }
    // A return of the kind made by its object, as another user's session
    // makes it (no screen of this session can): the supplier and a number
    // set, the document picked when given.
    std::unique_ptr<TFBODocReturFurnizor> newReturn(const QString& kind, int pick = 0)
    {
        auto bo = make<TFBODocReturFurnizor>(kind);
        bo->AddMaster();
        ds::DataSet* m = bo->Master();
        m->fieldByName(QStringLiteral("DataDocument"))->setValue(today());
        if (m->fieldByName(QStringLiteral("IdPartener"))->isNull())
            m->fieldByName(QStringLiteral("IdPartener"))->setAsInteger(pv::test::Supplier);
        m->fieldByName(QStringLiteral("NumarDocument"))->setAsString(QStringLiteral("RF-%1").arg(++m_number));
        m->post();
        if (pick)
            EXPECT_TRUE(choose(*bo, pick));
        return bo;
    }
    int lineOf(int document)
    {
        return scalar(QStringLiteral("select min(IdElemDocument) from _ElemDocument where IdDocument = %1").arg(document)).toInt();
    }
    int m_number = 0;
    bool m_started = false;
    QString m_prompt; // the caption of the last price prompt
};

const QString ReturInvoice = QStringLiteral("TFBODocReturFacturaFurnizor");

TEST_P(SupplierReturnTest, AReturnInvoiceTakesBackTheInvoicesGoodsAndNoMore)
{
    const int bought = buy(10);
    const int other = buy(5);
    const QMap<QString, Money> before = balances();
    // On the screen: "Adauga", the supplier and the number typed, the
    // invoice picked with "Cautare", 4 taken in the stock picker (which
    // offers only the invoice's entry, with what is left of it),
    // "Confirmat", "Salveaza".
    auto* f = typeReturn("acReturFacturaFurnizor", bought);
    ASSERT_NE(f, nullptr);
    auto* bo = qobject_cast<TFBODocReturFurnizor*>(f->BO);
    ASSERT_NE(bo, nullptr);
    EXPECT_TRUE(bo->Master()->fieldByName(QStringLiteral("DocumentReturnat"))->asString().contains(QStringLiteral(" / ")));
    EXPECT_EQ(pickQuantity(f, QStringLiteral("4"), QString(),
                           [&](TFFStocOut&) {
                               EXPECT_EQ(bo->spStock()->recordCount(), 1) << "only the invoice's entry";
                               EXPECT_EQ(bo->spStock()->fieldByName(QStringLiteral("CantUV"))->asMoney(), Money::fromInt(10));
                           }),
              QString());
    ds::DataSet* d = bo->Detail();
    ASSERT_EQ(d->recordCount(), 1);
    EXPECT_EQ(d->fieldByName(QStringLiteral("PretDoc"))->asMoney(), Money::fromDouble(2.5)) << "priced as the invoice line";
    EXPECT_EQ(d->fieldByName(QStringLiteral("IdElemDocumentChild"))->asInteger(), lineOf(bought));
    // The line's quantity is the picker's only: its cell takes no typing.
    {
        wdg::DBGrid* lines = f->DBGrid2();
        const QModelIndex cell = lines->model()->index(0, lines->columns().indexOf(QStringLiteral("CantDoc")));
        ASSERT_TRUE(cell.isValid());
        EXPECT_FALSE(lines->model()->flags(cell) & Qt::ItemIsEditable);
        EXPECT_EQ(d->fieldByName(QStringLiteral("CantDoc"))->asMoney(), Money::fromInt(4));
    }
    // Supplier and work point are locked once the invoice is chosen: the
    // other work point picked in its box is refused, or the box is shut.
    {
        Said said;
        auto* point = pv::test::Control<wdg::DBLookupCombo>(f, "dbNumePunctLucru");
        ASSERT_NE(point, nullptr);
        if (!point->readOnly() && point->isEnabled())
            pv::test::Pick(f, "dbNumePunctLucru", QStringLiteral("B Depozit"));
        EXPECT_TRUE(point->readOnly() || !point->isEnabled() || !said.lines.isEmpty());
        EXPECT_EQ(bo->Master()->fieldByName(QStringLiteral("IdPunctLucru"))->asInteger(), pv::test::WorkPoint);
    }
    EXPECT_EQ(confirmOnScreen(f), QString());
    EXPECT_EQ(stock(), (QStringList{QStringLiteral("A 5.000"), QStringLiteral("A 6.000")})) << "4 of the invoice's 10 left";
    // The return's note: 4 x 2.50 of goods and their VAT off the supplier.
    const QMap<QString, Money> after = balances();
    EXPECT_EQ(after.value(QStringLiteral("371")) - before.value(QStringLiteral("371")), Money() - Money::fromInt(10));
    EXPECT_EQ(after.value(QStringLiteral("442")) - before.value(QStringLiteral("442")), Money() - Money::fromDouble(1.9));
    EXPECT_EQ(after.value(QStringLiteral("401")) - before.value(QStringLiteral("401")), Money::fromDouble(11.9));
    const int ret = bo->CurrentIdDocument();
    EXPECT_EQ(rows(QStringLiteral("select D.IdTipTran, cast(round(F.BazaImpozitare * 100) as integer), "
                                  "cast(round(F.ValTVA * 100) as integer), cast(round(D.ValDocument * 100) as integer) from _Document D "
                                  "inner join _Factura F on F.IdSpatiu = D.IdSpatiu and F.IdDocument = D.IdDocument "
                                  "where D.IdDocument = %1").arg(ret)),
              QStringList{QStringLiteral("827|1000|190|1190")});
    EXPECT_EQ(programConnection()
                  .scalar(QStringLiteral("select count(*) from _DocumentEx where IdDocument = %1 and DataContabila = :d").arg(ret),
                          db::params({{QStringLiteral("d"), today()}}))
                  .toInt(),
              1)
        << "the accounting date follows the date";
    // Entered again from the list, the line names the invoice's line (the
    // side it was written).
    f = reenter(f, "acReturFacturaFurnizor", ret);
    ASSERT_NE(f, nullptr);
    bo = qobject_cast<TFBODocReturFurnizor*>(f->BO);
    ASSERT_NE(bo, nullptr);
    EXPECT_EQ(bo->Detail()->fieldByName(QStringLiteral("IdElemDocumentChild"))->asInteger(), lineOf(bought));
    // A second return on the screen ("Adauga nou") may take what is left
    // and no more: 7 of the 6 are refused when the line is added, 6 pass.
    ASSERT_EQ(typeReturn("acReturFacturaFurnizor", bought), f);
    const auto sixLeft = [&](TFFStocOut&) {
        EXPECT_EQ(bo->spStock()->fieldByName(QStringLiteral("CantUV"))->asMoney(), Money::fromInt(6)) << "what is left";
    };
    EXPECT_NE(pickQuantity(f, QStringLiteral("7"), QString(), sixLeft).indexOf(QStringLiteral("Stoc insuficient")), -1);
    EXPECT_TRUE(bo->Detail()->isEmpty()) << "no line stays without its goods";
    EXPECT_EQ(pickQuantity(f, QStringLiteral("6"), QString(), sixLeft), QString());
    ASSERT_EQ(bo->Detail()->recordCount(), 1);
    EXPECT_EQ(confirmOnScreen(f), QString());
    EXPECT_EQ(stock(), QStringList{QStringLiteral("A 5.000")}) << "the other invoice's goods stay";
    Q_UNUSED(other);
}

// A return invoice line's VAT code and rate, typed in the line's "Cod TVA"
// and "TVA" cells, follow each other; a reverse-charge line adds nothing to
// the document's VAT.
TEST_P(SupplierReturnTest, TheReturnInvoicesVatCodesAndRatesFollowEachOther)
{
    auto& con = programConnection();
    con.execute(QStringLiteral("delete from _TVAEx where Cod in ('TVA9', 'TVA24', 'TI24')"));
    con.execute(QStringLiteral("insert into _TVA (IdTVA, IsActiv, Valoare) select 9309, 1, 9 where not exists "
                               "(select 1 from _TVA where IdTVA = 9309)"));
    con.execute(QStringLiteral("insert into _TVA (IdTVA, IsActiv, Valoare) select 9324, 1, 24 where not exists "
                               "(select 1 from _TVA where IdTVA = 9324)"));
    con.execute(QStringLiteral("insert into _TVAEx (Cod, IdTVA, IsActiv, Denumire) values ('TVA9', 9309, 1, 'TVA 9'), "
                               "('TVA24', 9324, 1, 'TVA 24'), ('TI24', 9324, 1, 'Taxare inversa 24')"));
    const int bought = buy(10);
    auto* f = typeReturn("acReturFacturaFurnizor", bought);
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(pickQuantity(f, QStringLiteral("2")), QString());
    ds::DataSet* d = f->BOMD()->Detail();
    ASSERT_EQ(d->recordCount(), 1);
    struct Case {
        const char* field;
        QString typed;
        QString code;
        double rate;
    };
    const QList<Case> cases{{"ProcTVA", QStringLiteral("9"), QStringLiteral("TVA9"), 9},
                            {"ProcTVA", QStringLiteral("19"), QStringLiteral("TVA9"), 19}, // a rate without its code keeps the code
                            {"CodTVA", QStringLiteral("TVA24"), QStringLiteral("TVA24"), 24},
                            {"CodTVA", QStringLiteral("TI24"), QStringLiteral("TI24"), 24}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.typed.toStdString());
        ASSERT_TRUE(pv::test::TypeInCell(f->DBGrid2(), 0, c.field, c.typed));
        EXPECT_EQ(d->fieldByName(QStringLiteral("CodTVA"))->asString(), c.code);
        EXPECT_EQ(d->fieldByName(QStringLiteral("ProcTVA"))->asMoney(), Money::fromDouble(c.rate));
    }
    EXPECT_EQ(saveOnScreen(f), QString());
    ds::DataSet* m = f->BOMD()->Master();
    EXPECT_EQ(m->fieldByName(QStringLiteral("ValTVA"))->asMoney(), Money()) << "reverse charge";
    EXPECT_EQ(m->fieldByName(QStringLiteral("ValDocument"))->asMoney(), Money::fromInt(5));
    EXPECT_EQ(scalar(QStringLiteral("select CodTVA from _ElemDocumentFactura where IdElemDocument = %1")
                         .arg(d->fieldByName(QStringLiteral("IdElemDocument"))->asInteger()))
                  .toString(),
              QStringLiteral("TI24"));
}

// The returned invoice locked and checked inside the save: a return of an
// invoice cancelled meanwhile, or a line naming goods of another document,
// is refused. Each return is typed and saved on its screen; its rows are
// then changed underneath (as no screen can make them) and "Confirmat" on
// the screen meets the database's own checks.
TEST_P(SupplierReturnTest, TheDatabaseChecksWhatAReturnTakes)
{
    const int bought = buy(10);
    const int other = buy(3);
    auto* f = typeReturn("acReturFacturaFurnizor", bought);
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(pickQuantity(f, QStringLiteral("2")), QString());
    ASSERT_EQ(saveOnScreen(f), QString());
    const int first = qobject_cast<TFBODoc*>(f->BO)->CurrentIdDocument();
    ASSERT_GT(first, 0);
    // The stored line claims an entry of the other invoice.
    const QVariant foreign = scalar(QStringLiteral("select min(IdElemTran) from _ElemTranzactie where IdDocument = %1").arg(other));
    programConnection().execute(QStringLiteral("update _ElemReturDocumentTranzactie set IdElemTranReturnat = %1 "
                                               "where IdElemDocument = %2")
                                    .arg(foreign.toString())
                                    .arg(lineOf(first)));
    f = reenter(f, "acReturFacturaFurnizor", first);
    ASSERT_NE(f, nullptr);
    QString said = confirmOnScreen(f);
    EXPECT_TRUE(said.contains(QStringLiteral("nu returneaza o intrare"))) << "a return took goods of another document: "
                                                                           << said.toStdString();
    EXPECT_EQ(stock(), (QStringList{QStringLiteral("A 10.000"), QStringLiteral("A 3.000")}));
    // A work point that is not the supplier's.
    giveUp(f);
    f = typeReturn("acReturFacturaFurnizor", bought);
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(pickQuantity(f, QStringLiteral("1")), QString());
    ASSERT_EQ(saveOnScreen(f), QString());
    const int elsewhere = qobject_cast<TFBODoc*>(f->BO)->CurrentIdDocument();
    programConnection().execute(QStringLiteral("insert into _Firma (IdFirma, Nume, IsFurnizor) values (9399, 'Alt furnizor', 1)"));
    programConnection().execute(QStringLiteral("insert into _PunctLucru (IdPunctLucru, IdFirma, Nume, IsActiv) "
                                               "values (9399, 9399, 'Alt punct', 1)"));
    programConnection().execute(QStringLiteral("update _Document set IdPunctLucru = 9399 where IdDocument = %1").arg(elsewhere));
    f = reenter(f, "acReturFacturaFurnizor", elsewhere);
    ASSERT_NE(f, nullptr);
    said = confirmOnScreen(f);
    EXPECT_TRUE(said.contains(QStringLiteral("Punctul de lucru"))) << "a return to a work point of another firm: "
                                                                   << said.toStdString();
    // A return of an invoice cancelled meanwhile.
    giveUp(f);
    f = typeReturn("acReturFacturaFurnizor", other);
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(pickQuantity(f, QStringLiteral("1")), QString());
    programConnection().execute(QStringLiteral("insert into _AnulareDocument (IdSpatiu, IdDocument, IdDocumentAnulat) "
                                               "values (%1, 990401, %2)")
                                    .arg(qobject_cast<TFBODoc*>(f->BO)->CurrentIdSpatiu())
                                    .arg(other));
    said = confirmOnScreen(f);
    EXPECT_TRUE(said.contains(QStringLiteral("a fost anulat"))) << "returned a cancelled invoice: " << said.toStdString();
    EXPECT_EQ(stock(), (QStringList{QStringLiteral("A 10.000"), QStringLiteral("A 3.000")}));
}

// Deleting a return ("Stergere" on its screen) leaves none of its rows:
// head, link, invoice rows, lines, their entries and links.
TEST_P(SupplierReturnTest, ADeletedReturnLeavesNoRows)
{
    const int bought = buy(10);
    auto* f = typeReturn("acReturFacturaFurnizor", bought);
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(pickQuantity(f, QStringLiteral("3")), QString());
    ASSERT_EQ(confirmOnScreen(f), QString());
    const int ret = qobject_cast<TFBODoc*>(f->BO)->CurrentIdDocument();
    ASSERT_GT(ret, 0);
    const int line = lineOf(ret);
    ASSERT_EQ(stock(), QStringList{QStringLiteral("A 7.000")});
    {
        Said yes;
        press(f, "acStergere");
        EXPECT_TRUE(yes.lines.contains(QStringLiteral("Documentul s-a sters cu succes!"))) << yes.text();
    }
    EXPECT_EQ(stock(), QStringList{QStringLiteral("A 10.000")});
    for (const QString& q : {QStringLiteral("select count(*) from _Document where IdDocument = %1"),
                             QStringLiteral("select count(*) from _ReturDocument where IdDocument = %1"),
                             QStringLiteral("select count(*) from _Factura where IdDocument = %1"),
                             QStringLiteral("select count(*) from _FacturaIn where IdDocument = %1"),
                             QStringLiteral("select count(*) from _DocumentEx where IdDocument = %1"),
                             QStringLiteral("select count(*) from _ElemDocument where IdDocument = %1")})
        EXPECT_EQ(scalar(q.arg(ret)).toInt(), 0) << q.toStdString();
    for (const QString& q : {QStringLiteral("select count(*) from _ElemReturDocumentTranzactie where IdElemDocument = %1"),
                             QStringLiteral("select count(*) from _ElemDocumentXElemDocument where IdElemDocumentChild = %1")})
        EXPECT_EQ(scalar(q.arg(line)).toInt(), 0) << q.toStdString();
}

// The kinds by their table, each made on its screen: own type, how a line
// is priced, what the confirmation adds.
TEST_P(SupplierReturnTest, TheReturnKindsDifferByTheirTable)
{
    const int bought = buy(10);
    // The return note: at the entry's cost, a print request, no invoice rows.
    auto* note = typeReturn("acReturFurnizor", bought);
    ASSERT_NE(note, nullptr);
    ASSERT_EQ(pickQuantity(note, QStringLiteral("2")), QString());
    ASSERT_EQ(confirmOnScreen(note), QString());
    const int id = qobject_cast<TFBODoc*>(note->BO)->CurrentIdDocument();
    EXPECT_EQ(rows(QStringLiteral("select D.IdTipTran, (select count(*) from _AvizOut A where A.IdDocument = D.IdDocument), "
                                  "(select count(*) from _Factura F where F.IdDocument = D.IdDocument), "
                                  "(select count(*) from _CererePrintare C where C.IdDocument = D.IdDocument and C.IdTipTran = 360) "
                                  "from _Document D where D.IdDocument = %1").arg(id)),
              QStringList{QStringLiteral("360|1|0|1")});
    EXPECT_EQ(stock(), QStringList{QStringLiteral("A 8.000")});
    // The return of an own location's note: "Adauga" makes the company its
    // partner (the screen asks only for the location).
    auto* own = typeReturn("acReturAvizIntrare", 0, false);
    ASSERT_NE(own, nullptr);
    const QVariant host = scalar(QStringLiteral("select cast(Valoare as integer) from _Initializari where Nume = 'HostIdFirma'"));
    ds::DataSet* m = own->BOMD()->Master();
    EXPECT_EQ(m->fieldByName(QStringLiteral("IdPartener"))->value(), host);
    EXPECT_EQ(m->fieldByName(QStringLiteral("IdTipTran"))->asInteger(), 380);
}

// A supplier service invoice returned on its screen: lines from its lines
// with what is left of each, no stock, the price asked for; the database
// refuses more than was billed; the return may be unconfirmed.
TEST_P(SupplierReturnTest, AServiceInvoiceReturnTakesNoMoreThanWasBilled)
{
    auto& con = programConnection();
    const int spatiu = scalar(QStringLiteral("select min(IdSpatiu) from _Document")).toInt();
    const int invoice = 990501;
    con.execute(QStringLiteral("insert into _Document (IdSpatiu, IdDocument, DataDocument, IsAnulat, IsConfirmat, IdCategTran, "
                               "IdTipTran, IdPartener, IdPunctLucru, NumarDocument, ValDocument, DataConfirmare) values "
                               "(%1, %2, current_date, 0, 1, -350, -120001, %3, %4, 'FS-1', 357, current_timestamp)")
                    .arg(spatiu)
                    .arg(invoice)
                    .arg(pv::test::Supplier)
                    .arg(pv::test::WorkPoint));
    con.execute(QStringLiteral("insert into _ElemDocument (IdSpatiu, IdElemDocument, IdDocument, IdProdus, CantDoc, Cant, PretDoc, "
                               "PretCuDisc, PretFaraDisc, ProcTVA, IsNotStock) values (%1, %2, %2, %3, 3, 3, 100, 100, 100, 19, 1)")
                    .arg(spatiu)
                    .arg(invoice)
                    .arg(pv::test::Product));
    const QMap<QString, Money> before = balances();
    auto* f = typeReturn("acReturFactServFurn", invoice);
    ASSERT_NE(f, nullptr);
    auto* bo = qobject_cast<TFBODocReturFurnizor*>(f->BO);
    ASSERT_NE(bo, nullptr);
    const auto left = [&](int units) {
        return [&, units](TFFStocOut&) {
            ASSERT_EQ(bo->spStock()->recordCount(), 1);
            EXPECT_EQ(bo->spStock()->fieldByName(QStringLiteral("CantRamasa"))->asMoney(), Money::fromInt(units));
        };
    };
    EXPECT_FALSE(pickQuantity(f, QStringLiteral("4"), QStringLiteral("90"), left(3)).isEmpty()) << "more than was billed";
    // The prompt closed without OK adds nothing; a price of 0 is refused.
    pickQuantity(f, QStringLiteral("2"), QString());
    EXPECT_FALSE(pickQuantity(f, QStringLiteral("2"), QStringLiteral("0")).isEmpty()) << "a price of 0";
    EXPECT_TRUE(bo->Detail()->isEmpty());
    EXPECT_EQ(pickQuantity(f, QStringLiteral("2"), QStringLiteral("90")), QString());
    EXPECT_EQ(m_prompt, QStringLiteral("Modificati pretul unitar?")) << "the invoice's price offered";
    ASSERT_EQ(bo->Detail()->recordCount(), 1);
    ASSERT_EQ(confirmOnScreen(f), QString());
    const int ret = bo->CurrentIdDocument();
    EXPECT_TRUE(stock().isEmpty()) << "a service moves no stock";
    EXPECT_EQ(rows(QStringLiteral("select IdTipTran, cast(round(ValDocument * 100) as integer) from _Document "
                                  "where IdDocument = %1").arg(ret)),
              QStringList{QStringLiteral("-200020|21420")})
        << "2 x 90 plus 19%";
    const QMap<QString, Money> after = balances();
    EXPECT_EQ(after.value(QStringLiteral("401")) - before.value(QStringLiteral("401")), Money::fromDouble(214.2));
    // What is left is 1; a stored return claiming 2 more (changed
    // underneath) is refused by the database at its confirmation.
    ASSERT_EQ(typeReturn("acReturFactServFurn", invoice), f);
    EXPECT_EQ(pickQuantity(f, QStringLiteral("1"), QStringLiteral("100"), left(1)), QString());
    ASSERT_EQ(saveOnScreen(f), QString());
    const int second = bo->CurrentIdDocument();
    con.execute(QStringLiteral("update _ElemDocument set CantDoc = 2, Cant = 2 where IdDocument = %1").arg(second));
    f = reenter(f, "acReturFactServFurn", second);
    ASSERT_NE(f, nullptr);
    EXPECT_NE(confirmOnScreen(f).indexOf(QStringLiteral("cantitatea ramasa")), -1) << "returned more than was billed";
    EXPECT_EQ(scalar(QStringLiteral("select IsConfirmat from _Document where IdDocument = %1").arg(second)).toInt(), 0);
    // The first unconfirmed ("Deconfirmare"): its note goes.
    f = reenter(f, "acReturFactServFurn", ret);
    ASSERT_NE(f, nullptr);
    {
        Said yes;
        press(f, "acDeconfirmare");
    }
    EXPECT_EQ(scalar(QStringLiteral("select IsConfirmat from _Document where IdDocument = %1").arg(ret)).toInt(), 0);
    EXPECT_EQ(balances(), before);
}

// The return invoice made from a return note: the note's supplier and
// lines copied, the value typed within the tolerance, no stock moved, the
// goods to be invoiced (408) settled against the supplier; the note is not
// offered again.
TEST_P(SupplierReturnTest, AReturnInvoiceFromANoteCopiesItAndMovesNoStock)
{
    const int bought = buy(10);
    // The demo company's receipts leave goods to be invoiced of their own.
    const Money waiting = balances().value(QStringLiteral("408"));
    // The note made on its screen, 4 units taken back.
    auto* note = typeReturn("acReturFurnizor", bought);
    ASSERT_NE(note, nullptr);
    ASSERT_EQ(pickQuantity(note, QStringLiteral("4")), QString());
    ASSERT_EQ(confirmOnScreen(note), QString());
    const int noteId = qobject_cast<TFBODoc*>(note->BO)->CurrentIdDocument();
    const QMap<QString, Money> before = balances();
    ASSERT_EQ(before.value(QStringLiteral("408")) - waiting, Money::fromInt(10)) << "the note's goods wait for their invoice";

    // The screen "Retur factura furnizor din aviz": "Adauga" (then "Adauga
    // nou"), the date picked, number and series typed.
    Yes yes;
    auto* f = openScreen<TFFReturFurnizorAviz>(QStringLiteral("acReturFurnizordinAviz"));
    ASSERT_NE(f, nullptr);
    auto* inv = qobject_cast<TFBOReturFurnizorAviz*>(f->BO);
    ASSERT_NE(inv, nullptr);
    auto newInvoice = [&] {
        press(f, f->InDetailView ? "acAddMasterFromDetail" : "acNewMaster");
        EXPECT_TRUE(pv::test::PickDate(f, "edDataDocument", today().date()));
        EXPECT_TRUE(pv::test::Type(f, "edNumarDocument", QStringLiteral("FRA-1")));
        EXPECT_TRUE(pv::test::Type(f, "dbSerie", QStringLiteral("SF")));
    };
    // "Alege aviz initial": the note reached with the arrow keys in the upper grid, its lines
    // shown in the lower one, then "Adauga" (or the window closed without it).
    auto pick = [&](bool add = true) {
        bool offered = false;
        ScopedModalHook hook([&](QDialog& d) {
            auto* w = qobject_cast<TFFReturFactAvizAvize*>(&d);
            EXPECT_NE(w, nullptr) << "the note window";
            if (!w)
                return int(QDialog::Rejected);
            d.show();
            offered = pv::test::GoToRow(w->gridAvize(), "IdDocument", noteId);
            if (offered) {
                const ds::DataSet* lines = w->gridElemente()->dataSource()->dataSet();
                EXPECT_EQ(w->gridElemente()->model()->rowCount(), 1) << "the note's lines";
                EXPECT_EQ(lines->fieldByName(QStringLiteral("CantDoc"))->asMoney(), Money::fromInt(4));
            }
            QTest::mouseClick(offered && add ? w->btnAdauga() : w->btnInchide(), Qt::LeftButton);
            return d.result();
        });
        EXPECT_TRUE(pv::test::Click(f, "BitBtn1"));
        return offered;
    };
    // "Confirmat" ticked (or unticked) and "Salveaza": what the screen said.
    auto confirmOnScreen = [&](bool tick) {
        yes.shown.clear();
        if (f->chkConfirmat()->isChecked() != tick)
            EXPECT_TRUE(pv::test::Click(f, "chkConfirmat"));
        press(f, "acSalveaza");
        return yes.shown.join(QLatin1Char('|'));
    };
    newInvoice();
    ASSERT_TRUE(pick(false));
    EXPECT_EQ(inv->Detail()->recordCount(), 0) << "closed without Adauga: nothing copied";
    EXPECT_TRUE(inv->Master()->fieldByName(QStringLiteral("IdPartener"))->isNull());
    ASSERT_TRUE(pick());
    ds::DataSet* d = inv->Detail();
    ASSERT_EQ(d->recordCount(), 1);
    EXPECT_EQ(d->fieldByName(QStringLiteral("CantDoc"))->asMoney(), Money::fromInt(4));
    EXPECT_EQ(d->fieldByName(QStringLiteral("PretDoc"))->asMoney(), Money::fromDouble(2.5));
    EXPECT_EQ(inv->Master()->fieldByName(QStringLiteral("IdPartener"))->asInteger(), pv::test::Supplier);
    EXPECT_EQ(inv->Master()->fieldByName(QStringLiteral("ValDePlata"))->asMoney(), Money::fromDouble(11.9));
    // A typed value far from the lines' is refused at the confirmation.
    ASSERT_TRUE(pv::test::Type(f, "dbValDocument", QStringLiteral("50")));
    const QString refused = confirmOnScreen(true);
    EXPECT_FALSE(refused.isEmpty());
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _Document where IdDocument = %1 and IsConfirmat = 1")
                         .arg(inv->CurrentIdDocument()))
                  .toInt(),
              0)
        << refused.toStdString();
    // Unticked, the value typed as the lines', confirmed again.
    if (f->chkConfirmat()->isChecked())
        ASSERT_TRUE(pv::test::Click(f, "chkConfirmat"));
    ASSERT_TRUE(pv::test::Type(f, "dbValDocument", QStringLiteral("11.9")));
    const QString confirmed = confirmOnScreen(true);
    ASSERT_EQ(scalar(QStringLiteral("select IsConfirmat from _Document where IdDocument = %1").arg(inv->CurrentIdDocument())).toInt(),
              1) << confirmed.toStdString();
    EXPECT_EQ(stock(), QStringList{QStringLiteral("A 6.000")}) << "the goods left with the note";
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _Factura where IdDocument = %1 and IsDiscInPret = 0 and IsDiscFactInPret = 0 "
                                    "and ProcDiscFact = 0 and ValDiscTot = 0")
                         .arg(inv->CurrentIdDocument()))
                  .toInt(),
              1)
        << "the note's prices as they are: no discount on the invoice or in its prices";
    const QMap<QString, Money> after = balances();
    EXPECT_EQ(after.value(QStringLiteral("408")), waiting);
    EXPECT_EQ(after.value(QStringLiteral("442")) - before.value(QStringLiteral("442")), Money() - Money::fromDouble(1.9));
    EXPECT_EQ(after.value(QStringLiteral("401")) - before.value(QStringLiteral("401")), Money::fromDouble(11.9));
    // Read back, the line names the note's line.
    auto reread = make<TFBOReturFurnizorAviz>(QStringLiteral("TFBOReturFurnizorAviz"));
    reread->OpenDocument(inv->CurrentIdSpatiu(), inv->CurrentIdDocument());
    EXPECT_EQ(reread->Detail()->fieldByName(QStringLiteral("IdElemDocumentChild"))->asInteger(), lineOf(noteId));
    // The note is taken: not offered on the next invoice.
    newInvoice();
    EXPECT_FALSE(pick());
}

TEST_P(SupplierReturnTest, TheDemoCompanyHasASupplierInvoiceCancelledAndOneReturnedPosted)
{
    for (int type : {819, 374, 827}) {
        SCOPED_TRACE(type);
        EXPECT_GE(scalar(QStringLiteral("select count(*) from _Document D inner join _C_DocXDocument X "
                                        "on X.IdSpatiu = D.IdSpatiu and X.IdDocument = D.IdDocument "
                                        "where D.IdTipTran = %1 and D.IsConfirmat = 1 and X.IdDoc is not null "
                                        "and exists (select 1 from _C_AccountingNote_All N where N.IdDoc = X.IdDoc)")
                             .arg(type))
                      .toInt(),
                  1);
    }
    // The return took its goods from the invoice's entry.
    EXPECT_GE(scalar(QStringLiteral("select count(*) from _Document D inner join _ReturDocument R on R.IdSpatiu = D.IdSpatiu "
                                    "and R.IdDocument = D.IdDocument inner join _ElemTranzactie ET on ET.IdSpatiu = D.IdSpatiu "
                                    "and ET.IdDocument = D.IdDocument inner join _ElemTranzactie EI on EI.IdSpatiu = ET.IdSpatiu "
                                    "and EI.IdElemTran = ET.IdElemTranOrig where D.IdTipTran = 827 and ET.Sens = -1 "
                                    "and EI.IdDocument = R.IdDocumentReturnat"))
                  .toInt(),
              1);
}

// The return invoice's screen: the supplier typed, the invoice picked
// through "Cautare document", three units added in the stock picker, the
// number typed, confirmed and saved.
TEST_P(SupplierReturnTest, TheScreenReturnsPartOfAnInvoice)
{
    const int bought = buy(10);
    auto* f = typeReturn("acReturFacturaFurnizor", bought);
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(pickQuantity(f, QStringLiteral("3")), QString());
    f->ActionList1Update();
    EXPECT_FALSE(pv::test::Control<QAbstractButton>(f, "BitBtn1")->isEnabled()) << "no other document once lines exist";
    EXPECT_EQ(confirmOnScreen(f), QString());
    EXPECT_EQ(stock(), QStringList{QStringLiteral("A 7.000")});
    EXPECT_EQ(rows(QStringLiteral("select D.NumarDocument, D.IsConfirmat from _Document D inner join _ReturDocument R "
                                  "on R.IdSpatiu = D.IdSpatiu and R.IdDocument = D.IdDocument where R.IdDocumentReturnat = %1")
                       .arg(bought)),
              QStringList{QStringLiteral("RF-1|1")});
}

// A return note to the supplier made on its screen: the date and the
// supplier typed, the invoice of ten at 2.50 plus 19 % picked, three units
// taken back from its stock, confirmed; printed with its kind, number,
// supplier and work point, the line and its value of 7.50.
TEST_P(SupplierReturnTest, AReturnNoteTypedOnItsScreenPrintsItsSupplierLineAndTotal)
{
    const int bought = buy(10);
    Yes yes;
    setHeadOffice(pv::test::HeadOffice::No);
    startProgram();
    pv::test::PrintCapture printed(common(), QStringLiteral(PV_APP_REPORTS));
    auto* f = openScreen<TFFDoc>(QStringLiteral("acReturFurnizor"));
    ASSERT_NE(f, nullptr);
    mainForm().show();
    f->show();
    press(f, "acNewMaster");
    ASSERT_TRUE(f->InDetailView) << yes.shown.join(QLatin1Char('|')).toStdString();
    const QString today = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    ASSERT_TRUE(pv::test::Type(f, "edDataDocument", today));
    ASSERT_TRUE(pv::test::Type(f, "dbNumeFurnizor", QStringLiteral("Furnizor retururi")));
    {
        ScopedModalHook hook([&](QDialog& d) {
            auto& list = static_cast<TFFShowQuery&>(d);
            d.show();
            EXPECT_TRUE(pv::test::ClickRow(list.DBGrid1, "IdDocument", bought));
            return int(QDialog::Accepted);
        });
        ASSERT_TRUE(pv::test::Click(f, "BitBtn1"));
    }
    {
        ScopedModalHook picker([&](QDialog& d) {
            if (auto* p = qobject_cast<TFFStocOut*>(&d)) {
                QTest::keyClicks(p->edCant(), QStringLiteral("3"));
                QTest::mouseClick(p->btnAdauga(), Qt::LeftButton);
            }
            return int(QDialog::Rejected);
        });
        press(f, "acAddDetail");
    }
    ASSERT_TRUE(pv::test::Click(f, "chkConfirmat"));
    f->ActionList1Update();
    press(f, "acSalveaza");
    ASSERT_FALSE(f->BO->HasChanges()) << yes.shown.join(QLatin1Char('|')).toStdString();
    yes.shown.clear();
    ASSERT_TRUE(pv::test::PressActionButton(f, f->acTiparire()));
    EXPECT_TRUE(yes.shown.isEmpty()) << yes.shown.join(QLatin1Char('|')).toStdString();
    ASSERT_EQ(printed.texts.size(), 1);
    // Numbered from our counter when confirmed; 19 % of 7.50 is 1.425, 1.43 by the half-up rule.
    const QString number = f->BOMD()->Master()->fieldByName(QStringLiteral("NumarDocument"))->asString();
    EXPECT_FALSE(number.isEmpty());
    for (const QString& shown : QStringList{QStringLiteral("Aviz retur factura furnizor"), QStringLiteral("Număr: ") + number,
                                            QStringLiteral("Data: ") + today,
                                            QStringLiteral("Partener: Furnizor retururi SRL"),
                                            QStringLiteral("Punct de lucru: A Sediu furnizor"),
                                            QStringLiteral("Faina retur Depozit retururi 3.000 2.5000 19 7.50 1.43"),
                                            QStringLiteral("Total 7.50 1.43"),
                                            // A note: the shipping data its form asks for.
                                            QStringLiteral("Date privind expediția Numele delegatului:")})
        EXPECT_TRUE(printed.texts[0].contains(shown)) << shown.toStdString() << "\n" << printed.texts[0].toStdString();
}

// The return invoice's line prices follow its discount and the two "already
// in the price" flags, typed and ticked on its screen: the invoice's line
// discount of 10 % and the return's own 20 %, by the four combinations; the
// value and VAT are taken on the price after the discounts.
TEST_P(SupplierReturnTest, TheReturnInvoicePricesItsLinesByItsDiscountFlags)
{
    struct Case {
        bool lineIncluded, invoiceIncluded;
    };
    const double price = 2.5, line = 10, invoice = 20, quantity = 4;
    auto r4 = [](double v) { return std::round(v * 10000.0) / 10000.0; };
    auto r2 = [](double v) { return std::round(v * 100.0) / 100.0; };
    Yes yes;
    setHeadOffice(pv::test::HeadOffice::No);
    startProgram();
    int n = 0;
    for (const Case c : {Case{false, false}, Case{true, false}, Case{false, true}, Case{true, true}}) {
        SCOPED_TRACE(testing::Message() << "line in price " << c.lineIncluded << ", invoice in price " << c.invoiceIncluded);
        const int bought = buy(10);
        programConnection().execute(QStringLiteral("update _ElemDocument set ProcDisc = %1 where IdDocument = %2").arg(line).arg(bought));
        auto* f = openScreen<TFFDocReturFurnizor>(QStringLiteral("acReturFacturaFurnizor"));
        ASSERT_NE(f, nullptr);
        press(f, "acNewMaster");
        ASSERT_TRUE(pv::test::Type(f, "dbNumeFurnizor", QStringLiteral("Furnizor retururi")));
        ASSERT_TRUE(pv::test::Type(f, "edNumarDocument", QStringLiteral("RD-%1").arg(++n)));
        ASSERT_TRUE(pv::test::Type(f, "dbProcDiscFact", QString::number(invoice)));
        if (c.lineIncluded)
            ASSERT_TRUE(pv::test::Click(f, "dbIsDiscInPret"));
        if (c.invoiceIncluded)
            ASSERT_TRUE(pv::test::Click(f, "dbIsDiscFactInPret"));
        {
            ScopedModalHook hook([&](QDialog& d) {
                auto& list = static_cast<TFFShowQuery&>(d);
                d.show();
                EXPECT_TRUE(pv::test::ClickRow(list.DBGrid1, "IdDocument", bought));
                return int(QDialog::Accepted);
            });
            pv::test::Click(f, "BitBtn1");
        }
        {
            ScopedModalHook picker([&](QDialog& d) {
                if (auto* p = qobject_cast<TFFStocOut*>(&d)) {
                    QTest::keyClicks(p->edCant(), QString::number(quantity));
                    QTest::mouseClick(p->btnAdauga(), Qt::LeftButton);
                }
                return int(QDialog::Rejected);
            });
            press(f, "acAddDetail");
        }
        // The test's own prices: P = 2.50, df = 20 %, dl = 10 %.
        double before = price, after = price * (1 - invoice / 100) * (1 - line / 100);
        if (c.lineIncluded && !c.invoiceIncluded)
            before = r4(price * 100 / (100 - line)), after = r4(price * (100 - invoice) / 100);
        else if (!c.lineIncluded && c.invoiceIncluded)
            before = r4(price * 100 / (100 - invoice)), after = r4(price * (100 - line) / 100);
        else if (c.lineIncluded)
            before = r4(r4(price * 100 / (100 - invoice)) * 100 / (100 - line)), after = price;
        const ds::DataSet* d = f->BOMD()->Detail();
        ASSERT_EQ(d->recordCount(), 1) << yes.shown.join(QLatin1Char('|')).toStdString();
        EXPECT_NEAR(d->fieldByName(QStringLiteral("PretFaraDisc"))->asMoney().toDouble(), before, 1e-9);
        EXPECT_NEAR(d->fieldByName(QStringLiteral("PretCuDisc"))->asMoney().toDouble(), after, 1e-9);
        f->ActionList1Update();
        ASSERT_TRUE(pv::test::Click(f, "chkConfirmat"));
        f->ActionList1Update();
        press(f, "acSalveaza");
        const int returned = scalar(QStringLiteral("select max(R.IdDocument) from _ReturDocument R where R.IdDocumentReturnat = %1")
                                        .arg(bought))
                                 .toInt();
        ASSERT_NE(returned, 0) << yes.shown.join(QLatin1Char('|')).toStdString();
        const auto stored = programConnection().select(QStringLiteral(
            "select E.PretCuDisc, F.ProcDiscFact, F.IsDiscInPret, F.IsDiscFactInPret, F.ValTVA, D.IsConfirmat from _ElemDocument E "
            "inner join _Factura F on F.IdSpatiu = E.IdSpatiu and F.IdDocument = E.IdDocument inner join _Document D "
            "on D.IdSpatiu = E.IdSpatiu and D.IdDocument = E.IdDocument where E.IdDocument = %1").arg(returned));
        ASSERT_EQ(stored.rowCount(), 1);
        const auto& r = stored.rows[0];
        EXPECT_NEAR(money(r[0]).toDouble(), after, 1e-9);
        EXPECT_NEAR(money(r[1]).toDouble(), invoice, 1e-9);
        EXPECT_EQ(r[2].toInt(), c.lineIncluded ? 1 : 0);
        EXPECT_EQ(r[3].toInt(), c.invoiceIncluded ? 1 : 0);
        // The line's value and its VAT to the ban, as every document's.
        EXPECT_NEAR(money(r[4]).toDouble(), r2(r2(quantity * after) * 19 / 100), 1e-9) << "VAT on the price after the discounts";
        EXPECT_EQ(r[5].toInt(), 1);
        ScopedMessageHook no([](const MessageRequest&) { return MessageButton::No; });
        f->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Two users return the last units of a service invoice line at once: the
// second confirmation waits for the first (the invoice is locked) and is
// refused; the invoice is returned once.
TEST_P(SupplierReturnTest, TwoSessionsReturningTheLastUnitsOneWins)
{
    auto& con = programConnection();
    const int spatiu = scalar(QStringLiteral("select min(IdSpatiu) from _Document")).toInt();
    const int invoice = 990601;
    con.execute(QStringLiteral("insert into _Document (IdSpatiu, IdDocument, DataDocument, IsAnulat, IsConfirmat, IdCategTran, "
                               "IdTipTran, IdPartener, IdPunctLucru, NumarDocument, ValDocument, DataConfirmare) values "
                               "(%1, %2, current_date, 0, 1, -350, -120001, %3, %4, 'FS-2', 119, current_timestamp)")
                    .arg(spatiu)
                    .arg(invoice)
                    .arg(pv::test::Supplier)
                    .arg(pv::test::WorkPoint));
    con.execute(QStringLiteral("insert into _ElemDocument (IdSpatiu, IdElemDocument, IdDocument, IdProdus, CantDoc, Cant, PretDoc, "
                               "PretCuDisc, PretFaraDisc, ProcTVA, IsNotStock) values (%1, %2, %2, %3, 1, 1, 100, 100, 100, 19, 1)")
                    .arg(spatiu)
                    .arg(invoice)
                    .arg(pv::test::Product));
    // Both see the one unit left.
    auto* f = typeReturn("acReturFactServFurn", invoice);
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(pickQuantity(f, QStringLiteral("1"), QStringLiteral("100")), QString());
    QString mineSaid; // the confirmation on the screen, while the other holds the invoice
    const auto [otherError, mineError] = race(
        [&](db::Connection& other) {
            const int id = 990602, line = 990603;
            other.execute(QStringLiteral("insert into _Document (IdSpatiu, IdDocument, DataDocument, IsAnulat, IsConfirmat, "
                                         "IdCategTran, IdTipTran, IdPartener, IdPunctLucru, NumarDocument) values (%1, %2, "
                                         "current_date, 0, 1, -350, -200020, %3, %4, 'RS-X')")
                              .arg(spatiu)
                              .arg(id)
                              .arg(pv::test::Supplier)
                              .arg(pv::test::WorkPoint));
            other.execute(QStringLiteral("insert into _ReturDocument (IdSpatiu, IdDocument, IdDocumentReturnat) values (%1, %2, %3)")
                              .arg(spatiu)
                              .arg(id)
                              .arg(invoice));
            other.execute(QStringLiteral("insert into _ElemDocument (IdSpatiu, IdElemDocument, IdDocument, IdProdus, CantDoc, Cant, "
                                         "PretDoc, ProcTVA, IsNotStock) values (%1, %2, %3, %4, 1, 1, 100, 19, 1)")
                              .arg(spatiu)
                              .arg(line)
                              .arg(id)
                              .arg(pv::test::Product));
            other.execute(QStringLiteral("insert into _ElemDocumentXElemDocument (IdSpatiu, IdElemDocument, IdSpatiuChild, "
                                         "IdElemDocumentChild) values (%1, %2, %1, %3)")
                              .arg(spatiu)
                              .arg(invoice)
                              .arg(line));
            db::Params k;
            k.set(QStringLiteral("@IdSpatiu"), spatiu);
            k.set(QStringLiteral("@IdDocument"), id);
            other.callProcedure(QStringLiteral("_DoDocFinReturFurn"), k);
        },
        [&] { mineSaid = confirmOnScreen(f); });
    EXPECT_TRUE(otherError.isEmpty()) << otherError.toStdString();
    EXPECT_TRUE(mineError.isEmpty()) << mineError.toStdString();
    EXPECT_TRUE(mineSaid.contains(QStringLiteral("cantitatea ramasa"))) << mineSaid.toStdString();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _Document D inner join _ReturDocument R on R.IdSpatiu = D.IdSpatiu "
                                    "and R.IdDocument = D.IdDocument where R.IdDocumentReturnat = %1 and D.IsConfirmat = 1")
                         .arg(invoice))
                  .toInt(),
              1);
}

TEST_P(SupplierReturnTest, EachReturnScreenOpensFromItsCommand)
{
    setHeadOffice(pv::test::HeadOffice::No);
    startProgram();
    for (const char* action : {"acReturFacturaFurnizor", "acReturFurnizor", "acReturAvizIntrare", "acReturFactServFurn",
                               "acReturFurnizordinAviz",
                               "acAnulareFacturaFI",
                               "acAnulareFactServiciiFurnizor", "acAnulareReturFactServFurn"}) {
        SCOPED_TRACE(action);
        auto* f = openScreen<TFFDoc>(QString::fromLatin1(action));
        ASSERT_NE(f, nullptr);
        EXPECT_TRUE(f->acNewMaster()->isVisible());
    }
}

// An invoice of ten units of flour at 2.50 and one transport at 120.00
// (a service line the invoice kept out of stock), both at 19 %: the return
// takes four units of flour and the transport. The flour's line holds its
// stock and refuses a changed quantity; the transport's reserves nothing
// and its price is typed down to 100.00. Confirmed: 10.00 + 100.00 base,
// 20.90 VAT, 130.90 in all; six units of flour left; the transport may not
// be returned again.
TEST_P(SupplierReturnTest, AReturnInvoiceTakesTheInvoicesNonStockLineEditable)
{
    auto& con = programConnection();
    con.execute(QStringLiteral("insert into _Produs (IdProdus, Nume, IsActiv, IsServici, CodProdus) "
                               "values (9302, 'Transport retur', 1, 1, 'TR1')"));
    con.execute(QStringLiteral("insert into _ProdXCategXIer (IdProdus, IdIerarhieProduse, IdCategorieProduse) "
                               "values (9302, 1, 1)"));
    const int bought = buy(10);
    // The transport line as the supplier invoice's screen writes a line
    // that does not go into stock.
    const int transport = 990001;
    con.execute(QStringLiteral("insert into _ElemDocument (IdSpatiu, IdElemDocument, IdDocument, IdProdus, CantDoc, Cant, "
                               "PretDoc, PretFaraDisc, PretCuDisc, ProcTVA, ProcDisc, IsNotStock) select IdSpatiu, %1, "
                               "IdDocument, 9302, 1, 1, 120, 120, 120, 19, 0, 1 from _Document where IdDocument = %2")
                    .arg(transport)
                    .arg(bought));
    auto* f = typeReturn("acReturFacturaFurnizor", bought);
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(pickQuantity(f, QStringLiteral("4")), QString());
    QStringList offered;
    ASSERT_EQ(pickQuantity(f, QStringLiteral("1"), QString(),
                           [&](TFFStocOut& p) {
                               ds::DataSet* s = p.StockGrid()->dataSource()->dataSet();
                               for (s->first(); !s->eof(); s->next())
                                   offered << s->fieldByName(QStringLiteral("Produs"))->asString() + QLatin1Char('|')
                                                  + s->fieldByName(QStringLiteral("IsNotStock"))->asString();
                               EXPECT_TRUE(pv::test::ClickRow(p.StockGrid(), "IdElemDocument", transport));
                           }),
              QString());
    EXPECT_EQ(offered, (QStringList{QStringLiteral("Faina retur|0"), QStringLiteral("Transport retur|1")}));
    ds::DataSet* d = f->BOMD()->Detail();
    ASSERT_EQ(d->recordCount(), 2);
    const int flourRow = pv::test::ShownRowOf(f->DBGrid2(), "IdProdus", pv::test::Product);
    const int transportRow = pv::test::ShownRowOf(f->DBGrid2(), "IdProdus", 9302);
    ASSERT_GE(flourRow, 0);
    ASSERT_GE(transportRow, 0);
    // Held stock by line: the flour's four units, nothing for the transport.
    QStringList held;
    for (d->first(); !d->eof(); d->next())
        held << d->fieldByName(QStringLiteral("Produs"))->asString() + QLatin1Char(' ')
                    + scalar(QStringLiteral("select count(*) from _ELEMSTOCREZERVAT where MARKEDFD = 0 and "
                                            "IDELEMDocument = %1")
                                 .arg(d->fieldByName(QStringLiteral("IdElemDocument"))->asInteger()))
                          .toString();
    held.sort();
    EXPECT_EQ(held, (QStringList{QStringLiteral("Faina retur 1"), QStringLiteral("Transport retur 0")}));

    // The flour's quantity and price are the picker's: on its row the cells
    // take no typing, and the line itself refuses a changed quantity.
    {
        wdg::DBGrid* grid = f->DBGrid2();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, pv::test::InsideRow(grid, flourRow));
        for (const char* field : {"CantDoc", "PretDoc"}) {
            const QModelIndex cell = grid->model()->index(flourRow, grid->columns().indexOf(QLatin1String(field)));
            ASSERT_TRUE(cell.isValid()) << field;
            EXPECT_FALSE(grid->model()->flags(cell) & Qt::ItemIsEditable) << field;
        }
        ASSERT_EQ(d->fieldByName(QStringLiteral("IdProdus"))->asInteger(), pv::test::Product);
        // The line's own guard, which no cell of the screen reaches (its
        // cells take no typing, as checked above): kept in code.
        QString refused;
        try {
            d->edit();
            d->fieldByName(QStringLiteral("CantDoc"))->setAsMoney(Money::fromInt(5));
        } catch (const std::exception& e) {
            refused = QString::fromUtf8(e.what());
        }
        d->cancel();
        EXPECT_TRUE(refused.contains(QStringLiteral("Nu puteti modifica cantitatea la un produs stocabil returnat!")))
            << refused.toStdString();
    }
    {
        Said said;
        ASSERT_TRUE(pv::test::TypeInCell(f->DBGrid2(), transportRow, "PretDoc", QStringLiteral("100")));
        f->DBGrid2()->commitEditor();
        EXPECT_TRUE(said.lines.isEmpty()) << said.text();
    }
    // Another session picked the transport too, before this return was
    // confirmed; its return is saved unconfirmed and waits (made by its
    // object: another user's session).
    auto late = newReturn(ReturInvoice, bought);
    late->FilterStock(QString());
    ds::DataSet* picked = late->spStock();
    while (!picked->eof() && picked->fieldByName(QStringLiteral("IdElemDocument"))->asInteger() != transport)
        picked->next();
    ASSERT_FALSE(picked->eof());
    late->AddStockLine(1);
    late->Save();
    EXPECT_EQ(confirmOnScreen(f), QString());
    EXPECT_EQ(stock(), QStringList{QStringLiteral("A 6.000")});
    // The transport went back once: the other session's confirmation is
    // refused in the database, whatever its picker had offered.
    try {
        confirm(*late);
        ADD_FAILURE() << "the transport was returned twice";
    } catch (const std::exception& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(
            QStringLiteral("Nu puteti depasi cantitatea ramasa de returnat: Transport retur")))
            << e.what();
    }
    const int returned = f->BOMD()->Master()->fieldByName(QStringLiteral("IdDocument"))->asInteger();
    QStringList lines;
    for (const auto& r : con.select(QStringLiteral("select P.Nume, ED.CantDoc, ED.PretDoc, ED.IsNotStock from _ElemDocument ED "
                                                   "inner join _Produs P on P.IdProdus = ED.IdProdus where ED.IdDocument = %1 "
                                                   "order by P.Nume")
                                        .arg(returned))
                              .rows)
        lines << QStringList{r[0].toString(), money(r[1]).toString(), money(r[2]).toString(), r[3].toString()}.join(
            QLatin1Char('|'));
    EXPECT_EQ(lines.join(QLatin1Char(' ')).toStdString(),
              QStringLiteral("Faina retur|%1|%2|0 Transport retur|%3|%4|1")
                  .arg(Money::fromInt(4).toString(), Money::parse(QStringLiteral("2.5"))->toString(),
                       Money::fromInt(1).toString(), Money::fromInt(100).toString())
                  .toStdString());
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _ElemDocumentXElemDocument L inner join _ElemDocument R "
                                    "on R.IdSpatiu = L.IdSpatiuChild and R.IdElemDocument = L.IdElemDocumentChild "
                                    "where L.IdElemDocument = %1 and R.IdDocument = %2")
                         .arg(transport)
                         .arg(returned))
                  .toInt(),
              1)
        << "the transport line links the invoice's";
    ds::DataSet* m = f->BOMD()->Master();
    EXPECT_EQ(money(m->fieldByName(QStringLiteral("BazaImpozitare"))->value()), Money::fromInt(110));
    EXPECT_EQ(money(m->fieldByName(QStringLiteral("ValTVA"))->value()), *Money::parse(QStringLiteral("20.90")));
    EXPECT_EQ(money(m->fieldByName(QStringLiteral("ValDocument"))->value()), *Money::parse(QStringLiteral("130.90")));

    // Nothing of the transport is left to return: a new return of the
    // invoice offers the flour alone in its stock picker.
    auto* again = typeReturn("acReturFacturaFurnizor", bought);
    ASSERT_NE(again, nullptr);
    QStringList left;
    {
        ScopedModalHook look([&](QDialog& dialog) {
            if (auto* p = qobject_cast<TFFStocOut*>(&dialog)) {
                ds::DataSet* s = p->StockGrid()->dataSource()->dataSet();
                for (s->first(); !s->eof(); s->next())
                    left << s->fieldByName(QStringLiteral("Produs"))->asString();
            }
            return int(QDialog::Rejected);
        });
        press(again, "acAddDetail");
    }
    EXPECT_EQ(left, QStringList{QStringLiteral("Faina retur")});
}

PV_INSTANTIATE_DB_TEST(SupplierReturnTest);

} // namespace
