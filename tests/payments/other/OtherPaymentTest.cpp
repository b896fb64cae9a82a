// The other payments and collections, the miscellaneous closing of
// invoices and the later allocation, worked through their screens: the
// beneficiary, explanation, cash desk or bank account picked, the value
// spread over months through "Alocare pe perioada", invoices allocated
// through "Facturi"; what the database then holds (the kind's rows, the
// rests, the notes) is checked against the test's own figures.
#include <QAction>
#include <QMenu>
#include <QDateEdit>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>

#include "framework/data/AllocationPreset.h"
#include "framework/data/MessageHook.h"
#include "platform/db/TransactionScope.h"
#include "framework/data/Resource.h"
#include "framework/documents/forms/FFacturaAlocarePerioada.h"
#include "framework/forms/DataSetViewers.h"
#include "payments/PaymentsClasses.h"
#include "payments/database/PaymentKinds.h"
#include "payments/database/PaymentProcedures.h"
#include "payments/documents/BODocFinanciarAlocare.h"
#include "payments/documents/FDocFinanciar.h"
#include "payments/documents/FIntroducere.h"
#include "payments/documents/NewDocumentContext.h"
#include "payments/other/BODocFinanciarAlocari.h"
#include "payments/other/FDocFinanciarAlocari.h"
#include "payments/other/FDocFinanciarAlte.h"
#include "framework/documents/forms/FAttributeDocumentView.h"
#include "framework/forms/FMaster.h"
#include "ledger/accounts/AccountPicker.h"
#include "ledger/database/DocumentPosting.h"
#include "ledger/database/LaterAllocationPosting.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/widgets/DBGrid.h"
#include "shell/FFEroare.h"
#include "shell/MainForm.h"
#include "tests/payments/support/PaymentFixture.h"
#include "tests/support/MenuInput.h"
#include "tests/support/UserInput.h"

using namespace pv;
using namespace pv::test;

namespace otherpaymenttest {

constexpr int Client = 9501, Supplier = 9502, Person = 9503, Desk = 9504, Explanation = 9505;
// Confirmed invoices: the client's and the supplier's.
constexpr int ClientInvoice = 9511, SupplierInvoice = 9521;

class OtherPaymentTest : public PaymentFixture {
protected:
    void writeRows() override
    {
        writePartners(Client, QStringLiteral("Client Alte SRL"), Supplier, QStringLiteral("Furnizor Alte SRL"));
        auto& con = programConnection();
        con.execute(QStringLiteral("insert into _Persoana (IdPersoana, Nume, IsActiv) values (%1, 'Ion Alte Persoana', 1)").arg(Person));
        con.execute(QStringLiteral("insert into _Casa (IdCasa, Denumire, IsActiv, IdValuta, IdLocatie) select %1, 'Casa Alte Test', 1, "
                                   "IdValuta, 1 from _Valuta where Nume = 'RON'")
                        .arg(Desk));
        con.execute(QStringLiteral("insert into _ElemDictionar (IdElemDic, Nume, IdDic, IsActiv, Cod) values (%1, 'Sponsorizare test', "
                                   "%2, 1, '758')")
                        .arg(Explanation)
                        .arg(payments::DicExplicatieDocFin));
        writeInvoice({ClientInvoice, "FCA-1", 10, 100}, -1005, Client, 0, QStringLiteral("_FacturaOut"), 9500);
        writeInvoice({SupplierInvoice, "FFA-1", 10, 60}, 819, Supplier, 0, QStringLiteral("_FacturaIn"), 9500);
    }

    // A confirmed bank document of the kind with `available` left, as the
    // bank screens leave it.
    int writeConfirmed(int id, int type, char sens, int partner, double value, double available)
    {
        auto& con = programConnection();
        const db::Params p = db::params({{QStringLiteral("f"), id},
                                         {QStringLiteral("t"), type},
                                         {QStringLiteral("s"), QString(QLatin1Char(sens))},
                                         {QStringLiteral("p"), partner},
                                         {QStringLiteral("v"), value},
                                         {QStringLiteral("a"), available},
                                         {QStringLiteral("day"), today()},
                                         {QStringLiteral("c"), today().addSecs(3600)}});
        con.execute(QStringLiteral("insert into _DocumentFinanciar (IdSpatiu, IdDocumentFinanciar, IsAnulat, Numar, Data, DataContabila, "
                                   "ValDocument, ValDisponibila, MomentOperare, IdOperator, IdTipDocument, IsStornat, IdValuta, Curs, "
                                   "DataConfirmare, SeContabilizeaza, IsConfirmat, Sens, IsAlocat, IdPartener, IsAvans, "
                                   "IdValutaAlocare, CursValutarAlocare, ValoareValutaFacturi) select 1, :f, 0, 'DOC' || cast(:f as "
                                   "varchar(10)), :day, :day, :v, :a, :day, 1, :t, 0, IdValuta, 1, :c, 1, 1, :s, 0, :p, 0, IdValuta, "
                                   "1, :v from _Valuta where Nume = 'RON'"),
                    p);
        con.execute(QStringLiteral("insert into _DocumentBanca (IdSpatiu, IdDocumentFinanciar, IdTipDocBanca) values (1, :f, 1602)"), p);
        return id;
    }

    // What the document's notes move from the debit account to the credit
    // account (symbols by their beginning).
    double noted(int document, const char* debit, const char* credit)
    {
        return number(QStringLiteral("select coalesce(sum(L.DebitValue), 0) from _C_AccountingNoteDetail L "
                                     "inner join _C_AccountingNote_All N on N.IdSpatiu = L.IdSpatiu and "
                                     "N.IdAccountingNote = L.IdAccountingNote inner join _C_DocXDocument X on X.IdDoc = N.IdDoc "
                                     "inner join _C_Account D on D.IdAccount = L.IdDebitAccount "
                                     "inner join _C_Account C on C.IdAccount = L.IdCreditAccount "
                                     "where X.IdDocumentFinanciar = %1 and D.Symbol like '%2%' and C.Symbol like '%3%'")
                          .arg(document)
                          .arg(QLatin1String(debit), QLatin1String(credit)));
    }

    void newDocument(TFFDocFinanciar* f, const QString& value, const QString& number)
    {
        PaymentFixture::newDocument(f, QString(), value, number);
    }
};

// A cash collection names a firm or a person, each choice clearing the
// other; confirmed without its explanation it is refused; confirmed with
// it, it keeps its cash desk, explanation and person and posts the cash
// against the sundry debtors.
TEST_P(OtherPaymentTest, ACashCollectionNamesAFirmOrAPersonAndPostsTheCash)
{
    ScopedMessageHook answers([&](const MessageRequest& m) {
        errors << m.text;
        return MessageButton::Yes;
    });
    auto* f = openForm<TFFDocFinanciarAlte>("acAlteIncasariChitanta");
    ASSERT_NE(f, nullptr);
    TFBODocFinanciarAlocare* bo = f->BOFinanciar();
    newDocument(f, QStringLiteral("75"), QStringLiteral("AIC-1"));
    ds::DataSet* m = bo->Master();
    ASSERT_TRUE(Pick(f, "lcbPartener", QStringLiteral("Client Alte")));
    ASSERT_TRUE(Pick(f, "lcbPersoana", QStringLiteral("Ion Alte")));
    EXPECT_TRUE(m->fieldByName(QStringLiteral("IdPartener"))->isNull()) << "a person clears the firm";
    EXPECT_EQ(m->fieldByName(QStringLiteral("IdTipOperatie"))->asInteger(), payments::OperatiePersoanaIncasare);
    ASSERT_TRUE(Pick(f, "lcbPartener", QStringLiteral("Client Alte")));
    EXPECT_TRUE(m->fieldByName(QStringLiteral("IdPersoana"))->isNull()) << "a firm clears the person";
    ASSERT_TRUE(Pick(f, "lcbPersoana", QStringLiteral("Ion Alte")));
    ASSERT_TRUE(Pick(f, "lcbCasa", QStringLiteral("Casa Alte")));
    ASSERT_TRUE(Click(f, "chkConfirmat"));
    ASSERT_TRUE(ClickAction(f, "acSalveaza"));
    EXPECT_TRUE(errors.join(QLatin1Char('|')).contains(QStringLiteral("Introduceti explicatia documentului!")))
        << errors.join(QLatin1Char('|')).toStdString();
    const int doc = bo->CurrentIdDocument();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _DocumentFinanciar where IdDocumentFinanciar = %1 and IsConfirmat = 1").arg(doc))
                  .toInt(),
              0);
    ASSERT_TRUE(Pick(f, "lcbExplicatie", QStringLiteral("758 - Sponsorizare")));
    ASSERT_TRUE(ClickAction(f, "acSalveaza"));
    EXPECT_EQ(rows(QStringLiteral("select F.IsConfirmat, F.Sens, C.IdCasa, X.IdTipDocEx, S.IdPersoana, S.IdTipOperatie "
                                  "from _DocumentFinanciar F inner join _DocumentCasa C on C.IdDocumentFinanciar = F.IdDocumentFinanciar "
                                  "inner join _DocumentFinanciarEx X on X.IdDocumentFinanciar = F.IdDocumentFinanciar "
                                  "inner join _DocumentFinanciarSalariat S on S.IdDocumentFinanciar = F.IdDocumentFinanciar "
                                  "where F.IdDocumentFinanciar = %1")
                       .arg(doc)),
              QStringList{QStringLiteral("1|I|%1|%2|%3|%4").arg(Desk).arg(Explanation).arg(Person).arg(payments::OperatiePersoanaIncasare)})
        << errors.join(QLatin1Char('|')).toStdString();
    EXPECT_NEAR(noted(doc, "5311", "461"), 75, 0.00005);
}

// Opened from another screen for a person, a cash collection publishes
// itself only once it is saved: closed unsaved, the screen that opened it
// reads no document back.
TEST_P(OtherPaymentTest, ACashCollectionOpenedForAPersonIsPublishedOnlyWhenSaved)
{
    ScopedMessageHook answers([&](const MessageRequest& m) {
        errors << m.text;
        return MessageButton::Yes;
    });
    mainForm().show();
    for (const bool save : {false, true}) {
        SCOPED_TRACE(save ? "saved" : "closed unsaved");
        payments::NewDocumentContext ctx;
        ctx.values.person = Person;
        int made = 0;
        ModalRunner previous = SetModalRunner([&](QDialog* d) {
            auto* f = qobject_cast<TFFDocFinanciarAlte*>(d);
            if (!f) {
                if (auto* e = qobject_cast<TFFEroare*>(d))
                    errors << e->errorText();
                return int(QDialog::Rejected);
            }
            f->show();
            made = f->BOFinanciar()->Master()->fieldByName(QStringLiteral("IdDocumentFinanciar"))->asInteger();
            EXPECT_EQ(f->BOFinanciar()->Master()->fieldByName(QStringLiteral("IdPersoana"))->asInteger(), Person);
            if (save) {
                Type(f, "edValDocument", QStringLiteral("20"));
                Type(f, "edNumarDocument", QStringLiteral("AIC-P"));
                EXPECT_TRUE(ClickAction(f, "acSalveaza"));
            }
            return int(QDialog::Accepted);
        });
        mainForm().CatalogueAction(QStringLiteral("acAlteIncasariChitanta"))->trigger();
        SetModalRunner(std::move(previous));
        ASSERT_NE(made, 0) << errors.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(ctx.LastSavedDocument(), save ? made : 0);
    }
}

// "Alocare pe perioada" spreads a bank payment's value over the months
// asked for, each month's part to two decimals and the last the rest;
// no months are refused.
TEST_P(OtherPaymentTest, ABankPaymentSpreadsItsValueOverMonths)
{
    ScopedMessageHook answers([&](const MessageRequest& m) {
        errors << m.text;
        return MessageButton::Yes;
    });
    auto* f = openForm<TFFDocFinanciarAlte>("acAltePlatiBanca");
    ASSERT_NE(f, nullptr);
    newDocument(f, QStringLiteral("100"), QStringLiteral("APB-1"));
    ASSERT_TRUE(Pick(f, "lcbPartener", QStringLiteral("Furnizor Alte")));
    ASSERT_TRUE(Pick(f, "lcbExplicatie", QStringLiteral("758 - Sponsorizare")));
    ASSERT_TRUE(Pick(f, "lcbContPropriu", QStringLiteral("RO")));
    const QDate start(today().date().year(), 1, 15);
    for (const int months : {0, 3}) {
        inPeriodDialog(f, "acAlocarePerioada", months, start, [](TFFFacturaAlocarePerioada&) {});
    }
    EXPECT_TRUE(errors.join(QLatin1Char('|')).contains(QStringLiteral("Numarul de luni de alocat trebuie sa fie mai mare de 1!")))
        << errors.join(QLatin1Char('|')).toStdString();
    ASSERT_TRUE(ClickAction(f, "acSalveaza"));
    const int doc = f->BOFinanciar()->CurrentIdDocument();
    QStringList expected;
    const char* parts[] = {"33.33", "33.33", "33.34"};
    for (int k = 0; k < 3; ++k) {
        const QDate month = start.addMonths(k);
        expected << QStringLiteral("%1|%2").arg(QDate(month.year(), month.month(), month.daysInMonth()).toString(Qt::ISODate),
                                                QLatin1String(parts[k]));
    }
    QStringList stored;
    for (const QString& r : rows(QStringLiteral("select DataActiune, cast(Val1 as double precision) from _DocumentXActiune where TipDoc = 'DF' and IdDocPrimar = %1 "
                                                "and IdActiuneDocument = %2 order by DataActiune")
                                     .arg(doc)
                                     .arg(payments::ActiuneLunaPerioada)))
        stored << r.section(QLatin1Char('|'), 0, 0).left(10) + QLatin1Char('|')
                      + QString::number(r.section(QLatin1Char('|'), 1).toDouble(), 'f', 2);
    EXPECT_EQ(stored, expected) << errors.join(QLatin1Char('|')).toStdString();
}

// A supplier invoice closed for a miscellaneous reason: allocated through
// "Facturi" like a payment, with its explanation; confirmed, the invoice
// has no rest and the supplier's debt goes to other income.
TEST_P(OtherPaymentTest, AMiscellaneousClosingSettlesTheInvoiceIntoOtherIncome)
{
    ScopedMessageHook answers([&](const MessageRequest& m) {
        errors << m.text;
        return MessageButton::Yes;
    });
    auto* f = openForm<TFFDocFinanciar>("acPlataDiverse");
    ASSERT_NE(f, nullptr);
    newDocument(f, QStringLiteral("60"), QStringLiteral("PFD-1"));
    ASSERT_TRUE(Pick(f, "lcbPartener", QStringLiteral("Furnizor Alte")));
    ASSERT_TRUE(Pick(f, "lcbExplicatie", QStringLiteral("758 - Sponsorizare")));
    inDialog(f, [&](TFFIntroducere& d) {
        find(d, "FFA-1");
        Click(&d, "btnAdaugaTot");
    });
    ASSERT_TRUE(Click(f, "chkConfirmat"));
    ASSERT_TRUE(Click(f, "chkAlocat"));
    ASSERT_TRUE(ClickAction(f, "acSalveaza"));
    const int doc = f->BOFinanciar()->CurrentIdDocument();
    EXPECT_EQ(rows(QStringLiteral("select F.IsConfirmat, F.IsAlocat, X.IdTipDocEx from _DocumentFinanciar F inner join "
                                  "_DocumentFinanciarEx X on X.IdDocumentFinanciar = F.IdDocumentFinanciar where F.IdDocumentFinanciar = %1")
                       .arg(doc)),
              QStringList{QStringLiteral("1|1|%1").arg(Explanation)})
        << errors.join(QLatin1Char('|')).toStdString();
    EXPECT_NEAR(invoiceRest(SupplierInvoice), 0, 0.00005);
    EXPECT_NEAR(noted(doc, "401", "758"), 60, 0.00005);
}

// The later allocation of a confirmed collection: the screen shows a
// document of its own side only; allocating on it stores the line, leaves
// the head as it was confirmed (its confirmation moment too) and takes
// the value from what is left.
TEST_P(OtherPaymentTest, ALaterAllocationAllocatesAConfirmedCollectionAndKeepsItsHead)
{
    ScopedMessageHook answers([&](const MessageRequest& m) {
        errors << m.text;
        return MessageButton::Yes;
    });
    const int collection = writeConfirmed(9531, payments::TipIncasareBanca, 'I', Client, 150, 150);
    const int payment = writeConfirmed(9532, payments::TipPlataBanca, 'O', Supplier, 40, 40);
    const QString confirmedAt =
        scalar(QStringLiteral("select DataConfirmare from _DocumentFinanciar where IdDocumentFinanciar = %1").arg(collection)).toString();
    auto* f = openForm<TFFDocFinanciarAlocari>("acAlocariIncasari");
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(f->CanAddMaster());
    // A payment is not the collections' screen's to open (in code: the road
    // another screen opens a document by, refused here).
    errors.clear();
    try {
        f->ShowDocument(1, payment);
        ADD_FAILURE() << "a payment opened on the collections' screen";
    } catch (const std::exception&) {
    }
    ASSERT_TRUE(enterFromList(f, collection)) << errorText();
    ASSERT_EQ(f->BOFinanciar()->CurrentIdDocument(), collection);
    inDialog(f, [&](TFFIntroducere& d) {
        find(d, "FCA-1");
        Click(&d, "btnAdaugaTot");
    });
    EXPECT_EQ(rows(QStringLiteral("select IdDocument, cast(Valoare as double precision) from _DocIncasareXFactOut where IdDocumentFinanciar = %1").arg(collection)),
              QStringList{QStringLiteral("%1|100").arg(ClientInvoice)})
        << errors.join(QLatin1Char('|')).toStdString();
    EXPECT_NEAR(number(QStringLiteral("select ValDisponibila from _DocumentFinanciar where IdDocumentFinanciar = %1").arg(collection)), 50,
                0.00005);
    EXPECT_EQ(scalar(QStringLiteral("select DataConfirmare from _DocumentFinanciar where IdDocumentFinanciar = %1").arg(collection))
                  .toString(),
              confirmedAt);
    EXPECT_NEAR(invoiceRest(ClientInvoice), 0, 0.00005);
}

// An invoice opening the payments' allocation for its supplier: the screen
// lists that supplier's confirmed payments with something left, and no
// other partner's.
TEST_P(OtherPaymentTest, TheAllocationOpenedForAPartnerListsOnlyItsOpenPayments)
{
    writeConfirmed(9541, payments::TipPlataBanca, 'O', Supplier, 40, 40);
    writeConfirmed(9542, payments::TipPlataBanca, 'O', Supplier, 30, 0);
    writeConfirmed(9543, payments::TipPlataBanca, 'O', Client, 20, 20);
    mainForm().show();
    ASSERT_TRUE(RunMainActionForPartner(QStringLiteral("acAlocarePlati"), Supplier));
    TFFDocFinanciarAlocari* f = nullptr;
    for (QWidget* w : mainForm().ChildWindows())
        if (auto* a = qobject_cast<TFFDocFinanciarAlocari*>(w))
            f = a;
    ASSERT_NE(f, nullptr);
    ds::DataSet* m = f->BOFinanciar()->Master();
    ASSERT_TRUE(m->isActive());
    QList<int> listed;
    for (m->first(); !m->eof(); m->next())
        listed << m->fieldByName(QStringLiteral("IdDocumentFinanciar"))->asInteger();
    EXPECT_EQ(listed, (QList<int>{9541}));
}

// A collection netted with a payment of the same partner: the payment is
// offered among the open invoices with what it has left; netted, the
// netting row holds the amount and the payment has nothing left; the line
// removed, the payment has its value back.
TEST_P(OtherPaymentTest, ACollectionNetsAPaymentOfThePartnerAndGivesItBack)
{
    ScopedMessageHook answers([&](const MessageRequest& m) {
        errors << m.text;
        return MessageButton::Yes;
    });
    programConnection().execute(QStringLiteral("update _Firma set IsFurnizor = 1 where IdFirma = %1").arg(Client));
    const int payment = writeConfirmed(9551, payments::TipPlataBanca, 'O', Client, 30, 30);
    auto available = [&] {
        return number(QStringLiteral("select ValDisponibila from _DocumentFinanciar where IdDocumentFinanciar = %1").arg(payment));
    };
    auto* f = openForm<TFFDocFinanciar>("acIncasariBanca");
    ASSERT_NE(f, nullptr);
    newDocument(f, QStringLiteral("80"), QStringLiteral("IBN-1"));
    ASSERT_TRUE(Pick(f, "lcbPartener", QStringLiteral("Client Alte")));
    ASSERT_TRUE(Pick(f, "lcbContPropriu", QStringLiteral("RO")));
    inDialog(f, [&](TFFIntroducere& d) {
        find(d, "DOC9551");
        EXPECT_EQ(d.gridFacturi()->dataSet()->fieldByName(QStringLiteral("Ordine"))->asInteger(), 1);
        Click(&d, "btnAdaugaTot");
    });
    const int doc = f->BOFinanciar()->CurrentIdDocument();
    EXPECT_EQ(rows(QStringLiteral("select IdDocFinPlata, IdDocFinIncasare, cast(Valoare as double precision) from _DocFinCompensare "
                                  "where IdDocFinIncasare = %1")
                       .arg(doc)),
              QStringList{QStringLiteral("%1|%2|30").arg(payment).arg(doc)})
        << errors.join(QLatin1Char('|')).toStdString();
    EXPECT_NEAR(available(), 0, 0.00005);
    EXPECT_NEAR(number(QStringLiteral("select ValDisponibila from _DocumentFinanciar where IdDocumentFinanciar = %1").arg(doc)), 50,
                0.00005);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _DocIncasareXFactOut where IdDocumentFinanciar = %1").arg(doc)).toInt(), 0)
        << "no invoice allocation for the netted document";
    // The line read back is the netting, and removing it gives the value back.
    ds::DataSet* lines = f->BOFinanciar()->Detail();
    ASSERT_EQ(lines->recordCount(), 1);
    EXPECT_EQ(lines->fieldByName(QStringLiteral("Ordine"))->asInteger(), 1);
    ASSERT_TRUE(ClickAction(f, "acDeleteDetail"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _DocFinCompensare where IdDocFinIncasare = %1").arg(doc)).toInt(), 0)
        << errors.join(QLatin1Char('|')).toStdString();
    EXPECT_NEAR(available(), 30, 0.00005);
}

// The attributes of a bank collection: typed in "Atribute document" and
// stored with the next save; a row deleted in the dialog only clears its
// value, which the next save removes; a confirmed document shows them
// read-only.
TEST_P(OtherPaymentTest, TheAttributesOfADocumentAreStoredWithItsSave)
{
    ScopedMessageHook answers([&](const MessageRequest& m) {
        errors << m.text;
        return MessageButton::Yes;
    });
    auto& con = programConnection();
    con.execute(QStringLiteral("insert into _Attribute (IdAttribute, Nume, Cod, Tip) values (9561, 'Proiect test', 'PRJ', 'T')"));
    con.execute(QStringLiteral("insert into _AttributeXTipDocument (IdAttribute, IdElemDic) values (9561, %1)").arg(payments::TipIncasareBanca));
    auto* f = openForm<TFFDocFinanciar>("acIncasariBanca");
    ASSERT_NE(f, nullptr);
    newDocument(f, QStringLiteral("40"), QStringLiteral("IBA-1"));
    ASSERT_TRUE(Pick(f, "lcbPartener", QStringLiteral("Client Alte")));
    ASSERT_TRUE(Pick(f, "lcbContPropriu", QStringLiteral("RO")));
    ASSERT_TRUE(ClickAction(f, "acSalveaza"));
    const int doc = f->BOFinanciar()->CurrentIdDocument();
    ASSERT_NE(doc, 0) << errors.join(QLatin1Char('|')).toStdString();
    auto stored = [&] {
        return rows(QStringLiteral("select IdAttribute, Valoare from _DocumentFinanciarXAttribute where IdDocumentFinanciar = %1").arg(doc));
    };
    auto inAttributes = [&](const std::function<void(TFFAttributeDocumentView&)>& work) {
        bool shown = false;
        ScopedModalHook hook([&](QDialog& d) {
            auto* view = qobject_cast<TFFAttributeDocumentView*>(&d);
            if (!view)
                return int(QDialog::Rejected);
            shown = true;
            work(*view);
            return int(QDialog::Accepted);
        });
        // "Actiuni", then its "Atribute document" clicked.
        ASSERT_TRUE(ChooseInActions(f, QStringLiteral("Atribute document")));
        EXPECT_TRUE(shown);
    };
    inAttributes([](TFFAttributeDocumentView& v) {
        ASSERT_FALSE(v.DBGrid1()->readOnly());
        ASSERT_TRUE(TypeInCell(v.DBGrid1(), 0, "Valoare", QStringLiteral("P-1")));
    });
    ASSERT_TRUE(ClickAction(f, "acSalveaza"));
    EXPECT_EQ(stored(), QStringList{QStringLiteral("9561|P-1")}) << errors.join(QLatin1Char('|')).toStdString();
    inAttributes([](TFFAttributeDocumentView& v) {
        // Ctrl+Del on the row (the question answered Yes).
        ASSERT_TRUE(ClickCell(v.DBGrid1(), 0, v.DBGrid1()->columns().indexOf(QStringLiteral("Valoare"))));
        QTest::keyClick(v.DBGrid1(), Qt::Key_Delete, Qt::ControlModifier);
    });
    ASSERT_TRUE(ClickAction(f, "acSalveaza"));
    EXPECT_TRUE(stored().isEmpty()) << stored().join(QLatin1Char(',')).toStdString();
    ASSERT_TRUE(Click(f, "chkConfirmat"));
    ASSERT_TRUE(ClickAction(f, "acSalveaza"));
    inAttributes([](TFFAttributeDocumentView& v) { EXPECT_TRUE(v.DBGrid1()->readOnly()); });
}

// A bank payment to a supplier registered for split VAT without its VAT
// account asks before it is confirmed; No leaves it unconfirmed.
TEST_P(OtherPaymentTest, ABankPaymentToASplitVatSupplierWithoutItsAccountAsks)
{
    auto& con = programConnection();
    con.execute(QStringLiteral("insert into _FirmaXPerioada (IdFirma, Tip, DeLa, PanaLa) values (%1, 'SPLIT', :a, :b)").arg(Supplier),
                db::params({{QStringLiteral("a"), today().addDays(-100)}, {QStringLiteral("b"), today().addDays(100)}}));
    for (const MessageButton answer : {MessageButton::No, MessageButton::Yes}) {
        QStringList asked;
        ScopedMessageHook answers([&](const MessageRequest& m) {
            errors << m.text;
            if (m.text.contains(QStringLiteral("Split TVA"))) {
                asked << m.text;
                return answer;
            }
            // Closed, the refused confirmation is not saved.
            if (m.text == QLatin1String("Doriti sa salvati modificarile?"))
                return MessageButton::No;
            return MessageButton::Yes;
        });
        auto* f = openForm<TFFDocFinanciar>("acPlataBanca");
        ASSERT_NE(f, nullptr);
        newDocument(f, QStringLiteral("25"), answer == MessageButton::No ? QStringLiteral("OPS-1") : QStringLiteral("OPS-2"));
        ASSERT_TRUE(Pick(f, "lcbPartener", QStringLiteral("Furnizor Alte")));
        ASSERT_TRUE(Pick(f, "lcbContPropriu", QStringLiteral("RO")));
        ASSERT_TRUE(Click(f, "chkConfirmat"));
        ASSERT_TRUE(ClickAction(f, "acSalveaza"));
        ASSERT_EQ(asked.size(), 1) << errors.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(asked.first().contains(QStringLiteral("Furnizor Alte SRL"))) << asked.first().toStdString();
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from _DocumentFinanciar where Numar = '%1' and IsConfirmat = 1")
                             .arg(answer == MessageButton::No ? QStringLiteral("OPS-1") : QStringLiteral("OPS-2")))
                      .toInt(),
                  answer == MessageButton::No ? 0 : 1);
        f->close();
        // Gone before the next round opens the screen again.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The demo company's other bank payment is confirmed with its explanation
// and posted against the sundry creditors.
TEST_P(OtherPaymentTest, TheDemoPaysByBankWithAnExplanationAndPostsIt)
{
    const QStringList docs = rows(QStringLiteral("select F.IdDocumentFinanciar, F.IsConfirmat, X.IdTipDocEx is not null from "
                                                 "_DocumentFinanciar F inner join _DocumentFinanciarEx X on X.IdDocumentFinanciar = "
                                                 "F.IdDocumentFinanciar where F.IdTipDocument = %1")
                                      .arg(payments::TipAltePlatiBanca));
    ASSERT_EQ(docs.size(), 1);
    const QStringList v = docs.first().split(QLatin1Char('|'));
    EXPECT_EQ(v[1], QStringLiteral("1"));
    EXPECT_NEAR(noted(v[0].toInt(), "462", "5121"), 250, 0.00005);
}

// "..." beside the explanation opens the explanations of the other
// financial documents: a nameless one is refused, a named one is active,
// of the dictionary "ExplicatieDocFin", keyed from the "ElemDic" counter,
// and the document offers it at once.
TEST_P(OtherPaymentTest, TheExplanationsAreEditedFromTheDocumentAndOfferedAtOnce)
{
    ScopedMessageHook answers([&](const MessageRequest& m) {
        errors << m.text;
        return MessageButton::Yes;
    });
    auto* f = openForm<TFFDocFinanciar>("acIncasareDiverse");
    ASSERT_NE(f, nullptr);
    newDocument(f, QStringLiteral("10"), QStringLiteral("IFD-1"));
    const int before = scalar(QStringLiteral("select max(IdElemDic) from _ElemDictionar")).toInt();
    bool shown = false;
    int pickerKey = -1;
    ModalRunner previous = SetModalRunner([&](QDialog* d) {
        if (auto* e = qobject_cast<TFFEroare*>(d)) {
            errors << e->errorText();
            return int(QDialog::Rejected);
        }
        auto* list = qobject_cast<TFFMaster*>(d);
        if (!list)
            return int(QDialog::Rejected);
        shown = true;
        list->show();
        wdg::DBGrid* grid = list->DBGrid1();
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_Insert);
        TypeInCell(grid, grid->currentIndex().row(), "Nume", QStringLiteral("  "));
        EXPECT_TRUE(ClickAction(list, "acSalveaza"));
        EXPECT_TRUE(errors.join(QLatin1Char('|')).contains(QStringLiteral("Introduceti denumirea!")))
            << errors.join(QLatin1Char('|')).toStdString();
        TypeInCell(grid, grid->currentIndex().row(), "Nume", QStringLiteral("Penalitati test"));
        // A digit typed, even in the name's column, opens the account
        // picker with it; cancelled, the row keeps its account, chosen, the
        // row takes it, and the name is as it was.
        ClickCell(grid, grid->currentIndex().row(), grid->columns().indexOf(QStringLiteral("Nume")));
        for (const bool choose : {false, true}) {
            ScopedModalHook inner([&](QDialog& p) {
                auto* picker = qobject_cast<TFFAlegereCont*>(&p);
                if (!picker)
                    return int(QDialog::Rejected);
                pickerKey = picker->InitialKey;
                if (!choose)
                    return int(QDialog::Rejected);
                TypeInto(picker->Edit1, QStringLiteral("6581"));
                QTest::mouseClick(picker->btnAdauga, Qt::LeftButton);
                return picker->result();
            });
            grid->setFocus();
            QTest::keyClick(grid, Qt::Key_6);
            EXPECT_EQ(list->BO->findChild<ds::DataSet*>(QStringLiteral("Master"))->fieldByName(QStringLiteral("Cod"))->asString(),
                      choose ? QStringLiteral("6581") : QString());
        }
        EXPECT_TRUE(ClickAction(list, "acSalveaza"));
        return int(QDialog::Accepted);
    });
    Click(f, "btnExplicatii");
    SetModalRunner(std::move(previous));
    ASSERT_TRUE(shown);
    EXPECT_EQ(rows(QStringLiteral("select IdDic, IsActiv, Cod from _ElemDictionar where Nume = 'Penalitati test' and IdElemDic > %1")
                       .arg(before)),
              QStringList{QStringLiteral("%1|1|6581").arg(payments::DicExplicatieDocFin)})
        << errors.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(pickerKey, int(Qt::Key_6));
    EXPECT_TRUE(Pick(f, "lcbExplicatie", QStringLiteral("6581 - Penalitati test")));
}

// Two sessions netting the same payment: the other one nets all it has
// and commits while this screen's netting waits; this one is refused, its
// line taken back, and the payment is netted once.
TEST_P(OtherPaymentTest, TwoSessionsNettingOnePaymentLetOneWin)
{
    ScopedMessageHook answers([&](const MessageRequest& m) {
        errors << m.text;
        return MessageButton::Yes;
    });
    programConnection().execute(QStringLiteral("update _Firma set IsFurnizor = 1 where IdFirma = %1").arg(Client));
    const int payment = writeConfirmed(9571, payments::TipPlataBanca, 'O', Client, 30, 30);
    writeConfirmed(9572, payments::TipIncasareBanca, 'I', Client, 30, 30);
    auto* f = openForm<TFFDocFinanciar>("acIncasariBanca");
    ASSERT_NE(f, nullptr);
    newDocument(f, QStringLiteral("80"), QStringLiteral("IBR-1"));
    ASSERT_TRUE(Pick(f, "lcbPartener", QStringLiteral("Client Alte")));
    ASSERT_TRUE(Pick(f, "lcbContPropriu", QStringLiteral("RO")));
    QString otherError, mineError;
    inDialog(f, [&](TFFIntroducere& d) {
        find(d, "DOC9571");
        std::tie(otherError, mineError) = race(
            [payment](db::Connection& con) {
                // Another session's collection 9572 nets the whole payment.
                con.execute(QStringLiteral("insert into _DocFinCompensare (IdSpatiu, IdDocFinPlata, IdDocFinIncasare, Valoare) "
                                           "values (1, %1, 9572, 30)")
                                .arg(payment));
                payments::RefreshAvailableValue(con, 1, payment);
            },
            [&] { Click(&d, "btnAdaugaTot"); });
    });
    EXPECT_TRUE(otherError.isEmpty()) << otherError.toStdString();
    EXPECT_TRUE(errors.join(QLatin1Char('|')).contains(QStringLiteral("a fost alocata intre timp de alt document")))
        << errors.join(QLatin1Char('|')).toStdString();
    EXPECT_NEAR(number(QStringLiteral("select coalesce(sum(Valoare), 0) from _DocFinCompensare where IdDocFinPlata = %1").arg(payment)), 30,
                0.00005);
    EXPECT_NEAR(number(QStringLiteral("select ValDisponibila from _DocumentFinanciar where IdDocumentFinanciar = %1").arg(payment)), 0,
                0.00005);
    EXPECT_EQ(f->BOFinanciar()->Detail()->recordCount(), 0);
}

// The open-period payments' screen lists a payment dated in an open
// accounting period with more than 0.05 left whose supplier has an open
// invoice; one with 0.05 left is not listed; its "Facturi" leaves out the
// invoices of type -120003 that the plain screen offers.
TEST_P(OtherPaymentTest, TheOpenPeriodScreenListsOnlyPaymentsWithSomethingLeft)
{
    ScopedMessageHook answers([&](const MessageRequest& m) {
        errors << m.text;
        return MessageButton::Yes;
    });
    auto& con = programConnection();
    con.execute(QStringLiteral("update _C_AccountPeriod set State = 0 where StartDate <= :d and EndDate >= :d"),
                db::params({{QStringLiteral("d"), today()}}));
    con.execute(QStringLiteral("insert into _C_AccountPeriod (IdAccountPeriod, IdPeriod, Name, Month, State, StartDate, EndDate) "
                               "values (9581, 9581, 'Test', 1, 1, :a, :b)"),
                db::params({{QStringLiteral("a"), today().addDays(-5)}, {QStringLiteral("b"), today().addDays(5)}}));
    writeInvoice({9522, "FFA-X", 10, 15}, -120003, Supplier, 0, QStringLiteral("_FacturaIn"), 9500);
    writeConfirmed(9582, payments::TipPlataBanca, 'O', Supplier, 40, 0.06);
    writeConfirmed(9583, payments::TipPlataBanca, 'O', Supplier, 40, 0.05);
    // The documents the screen's list shows, read again.
    auto listed = [&](TFFDocFinanciarAlocari* f) {
        QList<int> ids;
        if (f->InDetailView)
            EXPECT_TRUE(ClickAction(f, "acMasterDetail"));
        EXPECT_TRUE(ClickAction(f, "acReciteste"));
        for (const int id : {9582, 9583})
            if (ShownRowOf(f->DBGrid1(), "IdDocumentFinanciar", id) >= 0)
                ids << id;
        return ids;
    };
    auto offered = [&](TFFDocFinanciarAlocari* f) {
        QStringList numbers;
        EXPECT_TRUE(enterFromList(f, 9582)) << errorText();
        inDialog(f, [&](TFFIntroducere& d) {
            ds::DataSet* open = d.gridFacturi()->dataSet();
            for (open->first(); !open->eof(); open->next())
                numbers << open->fieldByName(QStringLiteral("NumarDocument"))->asString();
        });
        return numbers;
    };
    auto* ex = openForm<TFFDocFinanciarAlocari>("acAlocarePlatiFacturiEx");
    ASSERT_NE(ex, nullptr);
    EXPECT_EQ(listed(ex), (QList<int>{9582})) << errors.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(offered(ex), (QStringList{QStringLiteral("FFA-1")}));
    ex->close();
    auto* all = openForm<TFFDocFinanciarAlocari>("acAlocarePlati");
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(listed(all), (QList<int>{9582, 9583}));
    EXPECT_EQ(offered(all), (QStringList{QStringLiteral("FFA-1"), QStringLiteral("FFA-X")}));
}

// A later allocation of a confirmed euro payment is posted on its own: each
// change of what the payment pays on an invoice is an allocation row (the
// amount moved, negative when taken back) with its own link, posted by the
// later allocations' template: the exchange difference between the
// payment's rate and the invoice's. Taking the line back posts the
// opposite difference. The payment's own note is not made again.
TEST_P(OtherPaymentTest, ALaterPaymentAllocationIsPostedOnItsOwn)
{
    ScopedMessageHook answers([&](const MessageRequest& m) {
        errors << m.text;
        return MessageButton::Yes;
    });
    auto& con = programConnection();
    con.execute(QStringLiteral("delete from _C_MachetaContareXTipTran where IdTipTran = %1").arg(ledger::TipAlocareUlterioaraPlata));
    const QString loss = ledger::DemoPostableAccount(con, QStringLiteral("665"));
    const QString supplier = ledger::DemoPostableAccount(con, QStringLiteral("401"));
    const QString gain = ledger::DemoPostableAccount(con, QStringLiteral("765"));
    ledger::WriteDemoTemplate(con, ledger::TipAlocareUlterioaraPlata, QStringLiteral("Alocari ulterioare test"),
                              ledger::DemoInvoiceNoteType(con),
                              {{QStringLiteral("DifPozitiva <> 0"), loss, supplier, QStringLiteral("DifPozitiva"), QStringLiteral("'Dif'")},
                               {QStringLiteral("DifNegativa <> 0"), supplier, gain, QStringLiteral("DifNegativa"), QStringLiteral("'Dif'")}},
                              QStringLiteral("_vw_C_Contare_DFA_AlocariFacturiFurnizor"));
    const int payment = writeConfirmed(9571, payments::TipPlataBanca, 'O', Supplier, 100, 100);
    const QString euro = QStringLiteral("(select IdValuta from _Valuta where Nume = 'EUR')");
    con.execute(QStringLiteral("update _DocumentFinanciar set IdValuta = %1, IdValutaAlocare = %1, Curs = 5, CursValutarAlocare = 5 "
                               "where IdDocumentFinanciar = %2")
                    .arg(euro)
                    .arg(payment));
    con.execute(QStringLiteral("update _Document set IdValuta = %1, Curs = 4.9 where IdDocument = %2").arg(euro).arg(SupplierInvoice));
    auto* f = openForm<TFFDocFinanciarAlocari>("acAlocarePlati");
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(enterFromList(f, payment)) << errorText();
    ASSERT_EQ(f->BOFinanciar()->CurrentIdDocument(), payment);
    inDialog(f, [&](TFFIntroducere& d) {
        find(d, "FFA-1");
        Click(&d, "btnAdaugaTot");
    });
    const double paid = number(QStringLiteral("select coalesce(sum(Valoare), 0) from _DocPlataXFactIn where IdDocumentFinanciar = %1").arg(payment));
    ASSERT_GT(paid, 0) << errors.join(QLatin1Char('|')).toStdString();
    ASSERT_TRUE(ClickAction(f, "acDeleteDetail"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _DocPlataXFactIn where IdDocumentFinanciar = %1").arg(payment)).toInt(), 0)
        << errors.join(QLatin1Char('|')).toStdString();
    // Each allocation row: its invoice, the amount moved, its link's type
    // and what its note moves from 665 to 401.
    QStringList expected;
    for (const double moved : {paid, -paid})
        expected << QStringLiteral("%1|%2|%3|%4")
                        .arg(SupplierInvoice)
                        .arg(QString::number(moved, 'f', 2))
                        .arg(ledger::TipAlocareUlterioaraPlata)
                        .arg(QString::number(moved * (5 - 4.9), 'f', 2));
    QStringList stored;
    for (const QString& r : rows(QStringLiteral("select A.IdDocument, cast(A.ValoareAlocata as double precision), X.IdTipDocument, X.IdDoc "
                                                "from _DocFinAlocare A inner join _C_DocXDocument X on X.IdSpatiu = A.IdSpatiu "
                                                "and X.IdAlocare = A.IdAlocare where A.IdDocumentFinanciar = %1 order by A.IdAlocare")
                                     .arg(payment))) {
        const QStringList c = r.split(QLatin1Char('|'));
        const double moved = number(QStringLiteral("select coalesce(sum(L.DebitValue), 0) from _C_AccountingNoteDetail L "
                                                   "inner join _C_AccountingNote_All N on N.IdSpatiu = L.IdSpatiu and "
                                                   "N.IdAccountingNote = L.IdAccountingNote "
                                                   "inner join _C_Account D on D.IdAccount = L.IdDebitAccount "
                                                   "inner join _C_Account C on C.IdAccount = L.IdCreditAccount "
                                                   "where N.IdDoc = %1 and D.Symbol like '665%' and C.Symbol like '401%'")
                                        .arg(c[3].toInt()));
        stored << QStringLiteral("%1|%2|%3|%4").arg(c[0], QString::number(c[1].toDouble(), 'f', 2), c[2], QString::number(moved, 'f', 2));
    }
    EXPECT_EQ(stored, expected) << errors.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _C_DocXDocument where IdDocumentFinanciar = %1 and IdDoc is not null").arg(payment))
                  .toInt(),
              0)
        << "the payment itself is not posted again";
    // The payment deleted takes its later allocations with it.
    {
        db::TransactionScope tran(con);
        db::Params p;
        p.set(QStringLiteral("@IdSpatiu"), 1);
        p.set(QStringLiteral("@IdDocumentFinanciar"), payment);
        con.callProcedure(QStringLiteral("_DeconfirmareDocumentFinanciar"), p);
        con.callProcedure(QStringLiteral("_DeleteDocumentFinanciar"), p);
        tran.commit();
    }
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _DocumentFinanciar where IdDocumentFinanciar = %1").arg(payment)).toInt(), 0);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _DocFinAlocare where IdDocumentFinanciar = %1").arg(payment)).toInt(), 0);
}

PV_INSTANTIATE_DB_TEST(OtherPaymentTest);

} // namespace otherpaymenttest
