// An accountant's month on the demo company, typed through the screens on
// both engines, then the trial balance compared account by account with
// the balances worked out by hand from the amounts typed.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QRadioButton>
#include <QTest>
#include <array>

#include "assets/documents/BODocumentMF.h"
#include "assets/documents/FDocumentMF.h"
#include "assets/documents/FFisaAmortizareLunara.h"
#include "framework/data/FBODictionary.h"
#include "framework/forms/FLookupForm.h"
#include "framework/forms/FMasterDetail.h"
#include "framework/documents/forms/FFacturaIntrareAlteProdus.h"
#include "ledger/reports/FRapoarteContabile.h"
#include "platform/db/Connection.h"
#include "platform/db/Money.h"
#include "platform/report/ReportDefinition.h"
#include "platform/report/ReportEngine.h"
#include "platform/widgets/DBEditors.h"
#include "platform/widgets/DBGrid.h"
#include "purchasing/invoices/BOFacturaIntrareAlte.h"
#include "purchasing/invoices/FFacturaIntrareAlte.h"
#include "sales/invoices/BOFacturaIesireAlte.h"
#include "sales/invoices/FFacturaIesireAlte.h"
#include "framework/documents/FStocOut.h"
#include "ledger/accounts/CostCentrePicker.h"
#include "payments/documents/FDocFinanciar.h"
#include "payments/documents/FIntroducere.h"
#include "payments/advance/FDocFinanciarAlocareAvans.h"
#include "payments/advance/FLookupFormEx.h"
#include "cashbank/ops/FDocFinanciarPropriu.h"
#include "stock/cancellations/FDocReturIesire.h"
#include "tests/assets/documents/DocumentFixture.h"
#include "tests/support/FinancialYearFixture.h"

using namespace pv;
using namespace pv::test;

namespace {

// "Adauga" on a screen: from a document's page its "Adauga nou".
bool clickNew(QWidget* f)
{
    auto* md = qobject_cast<pv::TFFMasterDetail*>(f);
    return pv::test::ClickAction(f, md && md->InDetailView ? "acAddMasterFromDetail" : "acNewMaster");
}


class AccountantsMonthTest : public DocumentFixture {
protected:
    void SetUp() override
    {
        DocumentFixture::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        auto& con = programConnection();
        QDir(programDir()).mkpath(QStringLiteral("Rapoarte"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(PV_LEDGER_REPORTS "/Cont_BalantaVerificare.rpt"),
                                QDir(programDir()).filePath(QStringLiteral("Rapoarte/Cont_BalantaVerificare.rpt"))));
        // The month is the one before last (November at the latest, so
        // that the next one, which depreciates, is of the same year): past,
        // as a client invoice may not be dated ahead. The books start with
        // it, so nothing posted before counts; the demo's own notes of the
        // two months are cancelled, so that their books hold only what is
        // typed here.
        first = QDate(QDate::currentDate().year(), QDate::currentDate().month(), 1).addMonths(-2);
        if (first.month() == 12)
            first = first.addMonths(-1);
        if (con.scalar(QStringLiteral("select count(*) from _C_Period where Year = %1").arg(first.year())).toInt() == 0)
            addOpenFinancialYear(con, first.year());
        const db::Params window = db::params({{QStringLiteral("a"), QDateTime(first, QTime(0, 0))},
                                              {QStringLiteral("b"), QDateTime(first.addMonths(2), QTime(0, 0))}});
        con.execute(QStringLiteral("update _C_AccountingNote_All set State = -1 where Data >= :a and Data < :b"), window);
        const int month = con.scalar(QStringLiteral("select IdAccountPeriod from _C_AccountPeriod where StartDate = :a"), window).toInt();
        ASSERT_GT(month, 0);
        db::Params books;
        books.set(QStringLiteral("@IdAccountPeriod"), month);
        con.callProcedure(QStringLiteral("_C_DoFirstAccountPeriod"), books);
    }
    QDate first;
    // The day `d` of the month (`next`: of the month after).
    QDate day(int d, bool next = false) const { return first.addMonths(next ? 1 : 0).addDays(d - 1); }

    // The trial balance of the month and the next as its screen runs it: by
    // interval, the two dates picked; what its report reads, by account:
    // "debit turnover|credit turnover|closing debit|closing credit" in bani.
    QMap<QString, QString> trialBalance()
    {
        auto* f = openScreen<TFFRapoarteContabile>(QStringLiteral("acBalantaVerificare"));
        EXPECT_NE(f, nullptr);
        if (!f)
            return {};
        f->show();
        QTest::mouseClick(f->rbInterval, Qt::LeftButton);
        PickDate(f, "edStartDate", day(1));
        PickDate(f, "edEndDate", day(1, true).addMonths(1).addDays(-1));
        {
            Said said;
            Click(f, "btnExecuta");
            EXPECT_TRUE(said.lines.isEmpty()) << said.text();
        }
        const TFBORapoarteContabile::ReportRun run = f->BO()->RunTrialBalance();
        QHash<QString, QVariant> parameters;
        for (int i = 0; i < run.names.size(); ++i)
            parameters.insert(run.names[i], run.values[i]);
        const report::ReportData data = report::fetchReportData(
            report::loadReport(QDir(programDir()).filePath(QStringLiteral("Rapoarte/") + run.file)), parameters, programConnection());
        const report::DatasetRows& rows = data.datasets.value(QStringLiteral("balanta"));
        QMap<QString, QString> out;
        const auto bani = [](const QVariant& v) {
            const Money m = v.metaType() == QMetaType::fromType<Money>() ? v.value<Money>() : Money::fromDouble(v.toDouble());
            return m.rounded(2).raw() / (Money::Scale / 100);
        };
        // The partners' analytics (one partner each here) count on their
        // synthetic account.
        QMap<QString, std::array<qint64, 4>> sums;
        for (const auto& r : rows.rows) {
            const auto at = [&](const char* c) { return r.at(rows.columnIndex(QString::fromLatin1(c))); };
            QString account = at("Cont").toString();
            if (account.startsWith(QLatin1String("401.")) || account.startsWith(QLatin1String("411.")))
                account = account.left(3);
            std::array<qint64, 4>& sum = sums[account];
            int i = 0;
            for (const char* c : {"RulajDebit", "RulajCredit", "SoldFinalDebit", "SoldFinalCredit"})
                sum[i++] += bani(at(c));
        }
        for (auto it = sums.begin(); it != sums.end(); ++it)
            out.insert(it.key(), QStringLiteral("%1|%2|%3|%4").arg(it.value()[0]).arg(it.value()[1]).arg(it.value()[2]).arg(it.value()[3]));
        return out;
    }

    // ---- the supplier invoice's screen
    TFFFacturaIntrareAlte* purchases = nullptr;
    void addPurchaseLine(int product, const char* quantity, const char* price)
    {
        const QString code = scalar(QStringLiteral("select CodProdus from _Produs where IdProdus = %1").arg(product)).toString();
        ScopedModalHook hook([&](QDialog& dialog) {
            auto* picker = qobject_cast<TFFFacturaIntrareAlteProdus*>(&dialog);
            if (!picker)
                return int(QDialog::Rejected);
            dialog.show();
            QTest::keyClicks(picker->CodeBox(), code);
            QTest::keyClick(picker->CodeBox(), Qt::Key_F12);
            return dialog.result();
        });
        purchases->ActionList1Update();
        EXPECT_TRUE(pv::test::ClickAction(purchases, "acAddDetail"));
        const int row = purchases->DBGrid2()->currentIndex().row();
        TypeInCell(purchases->DBGrid2(), row, "CantDoc", QString::fromLatin1(quantity));
        TypeInCell(purchases->DBGrid2(), row, "PretDoc", QString::fromLatin1(price));
    }

    // The lines' "Adauga" of an outgoing document: in the stock window the
    // product's name typed and Enter, the quantity typed, "Adauga in
    // document" clicked.
    static void addStockLine(TFFDoc* f, const QString& product, const char* quantity)
    {
        bool shown = false;
        ScopedModalHook hook([&](QDialog& dialog) {
            auto* picker = qobject_cast<TFFStocOut*>(&dialog);
            if (!picker)
                return int(QDialog::Rejected);
            shown = true;
            dialog.show();
            QTest::keyClicks(picker->edProdus(), product);
            QTest::keyClick(picker->edProdus(), Qt::Key_Return);
            QTest::keyClicks(picker->edCant(), QString::fromLatin1(quantity));
            QTest::mouseClick(picker->btnAdauga(), Qt::LeftButton);
            return int(QDialog::Rejected);
        });
        f->ActionList1Update();
        EXPECT_TRUE(pv::test::ClickAction(f, "acAddDetail"));
        EXPECT_TRUE(shown) << "no stock window";
    }

    // A payment or collection on the screen of `action`: "Adauga", the
    // partner picked, the value, number and dates typed, the own account
    // picked (when given); in "Facturi" the invoice found by its number
    // and taken whole ("Adauga tot"), or, without an invoice, "Avans"
    // ticked; "Confirmat", "Salveaza".
    QStringList settle(const char* action, const QString& partner, const char* value, const char* number, const QDate& date,
                       const QString& invoice, const QString& ownAccount, const QString& invoicesCurrency = QString())
    {
        auto* f = openScreen<TFFDocFinanciar>(QString::fromLatin1(action));
        EXPECT_NE(f, nullptr) << action;
        if (!f)
            return {};
        f->show();
        Said said;
        EXPECT_TRUE(clickNew(f));
        EXPECT_TRUE(Pick(f, "lcbPartener", partner));
        EXPECT_TRUE(Type(f, "edValDocument", QString::fromLatin1(value)));
        EXPECT_TRUE(Type(f, "edNumarDocument", QString::fromLatin1(number)));
        PickDate(f, "edDataDocument", date);
        PickDate(f, "edDataContabila", date);
        if (!ownAccount.isEmpty())
            EXPECT_TRUE(Pick(f, "lcbContPropriu", ownAccount));
        if (!invoicesCurrency.isEmpty())
            EXPECT_TRUE(Pick(f, "lcbValutaAlocare", invoicesCurrency));
        // Without an invoice: an advance, "Avans" ticked, no lines.
        bool offered = invoice.isEmpty();
        if (invoice.isEmpty())
            EXPECT_TRUE(Click(f, "chkAvans"));
        else {
            ScopedModalHook hook([&](QDialog& d) {
                auto* dialog = qobject_cast<TFFIntroducere*>(&d);
                if (!dialog)
                    return int(QDialog::Rejected);
                QTest::keyClicks(dialog->edCautare(), invoice);
                // Invoices in another currency than the account's: what
                // the line is worth in the account's, the whole payment.
                if (!invoicesCurrency.isEmpty())
                    QTest::keyClicks(dialog->edEchivalent(), QString::fromLatin1(value));
                offered = dialog->gridFacturi()->dataSet()->fieldByName(QStringLiteral("NumarDocument"))->asString() == invoice;
                Click(&d, "btnAdaugaTot");
                return int(QDialog::Accepted);
            });
            f->ActionList1Update();
            EXPECT_TRUE(pv::test::ClickAction(f, "acAddDetail"));
        }
        EXPECT_TRUE(offered) << "invoice " << invoice.toStdString() << " not offered";
        Click(f, "chkConfirmat");
        f->ActionList1Update();
        EXPECT_TRUE(pv::test::ClickAction(f, "acSalveaza"));
        return said.lines;
    }

    // "Adauga MF": the card of that inventory number typed in the picker.
    static void chooseCard(TFFDocumentMF* f, const char* inventory)
    {
        EXPECT_TRUE(offerCard(f, inventory, true)) << "card " << inventory << " not offered";
    }
};

} // namespace

TEST_P(AccountantsMonthTest, TheMonthsTrialBalanceIsTheOneWorkedOutByHand)
{
    auto& con = programConnection();
    // What the screens say outside the steps that listen for it.
    Said aside;
    const int supplier = scalar(QStringLiteral("select min(IdFirma) from _Firma where IsFurnizor = 1 and IsActiv = 1 "
                                               "and CodFiscal like 'RO%' and exists (select 1 from _PunctLucru P where P.IdFirma = _Firma.IdFirma)"))
                             .toInt();
    // Toner cartridges, goods of the paper's kind and VAT, none in stock.
    con.execute(QStringLiteral("insert into _Produs (IdProdus, Nume, IdTVA, IsActiv, IsServici, CodProdus, IdTipProdus) "
                               "select 9601, 'Cartus toner', IdTVA, 1, 0, 'CT-1', IdTipProdus from _Produs where CodProdus = 'DEMO-HA4'"));
    con.execute(QStringLiteral("insert into _ProdXCategXIer (IdProdus, IdIerarhieProduse, IdCategorieProduse) values (9601, 1, 1)"));
    const int paper = 9601;
    const int transport = scalar(QStringLiteral("select min(IdProdus) from _Produs where Nume = 'Transport marfa'")).toInt();
    ASSERT_TRUE(supplier > 0 && paper > 0 && transport > 0);

    // ---- the 8th: a lathe of 12,000.00 received, its card given 36 months
    // straight-line, commissioned on the 20th; the next month's sheet depreciates it
    auto* rf = open<TFFDoc>("acPVReceptie");
    ASSERT_NE(rf, nullptr);
    EXPECT_TRUE(pv::test::ClickAction(rf, "acReciteste"));
    EXPECT_TRUE(clickNew(rf));
    ASSERT_TRUE(rf->InDetailView);
    pickDate(rf, day(8));
    ASSERT_TRUE(Pick(rf, "lcbGestiune", QStringLiteral("Depozit mijloace fixe")));
    ASSERT_TRUE(pickSupplier(rf));
    EXPECT_EQ(addProductLine(rf, QStringLiteral("Strung CNC")), QStringList());
    TypeInCell(rf->DBGrid2(), 0, "CantDoc", QStringLiteral("1"));
    TypeInCell(rf->DBGrid2(), 0, "PretDoc", QStringLiteral("12000"));
    Click(rf, "chkConfirmat");
    EXPECT_EQ(save(rf), QStringList());
    const int reception = rf->BOMD()->Master()->fieldByName(QStringLiteral("IdDocument"))->asInteger();
    rf->close();
    const int card = scalar(QStringLiteral("select F.IdFisaMF from _MF_Fisa F join _ElemDocument E on E.IdElemDocument = "
                                           "F.IdElemDocumentIntrare where E.IdDocument = %1").arg(reception)).toInt();
    ASSERT_NE(card, 0) << "the reception made no card";
    auto* cf = openCards();
    ASSERT_NE(cf, nullptr);
    {
        ASSERT_TRUE(enterCard(cf, card));
        Type(cf, "edNrInventar", QStringLiteral("7101"));
        Pick(cf, "cbGrupa", QStringLiteral("Constructii"));
        Type(cf, "edDurataFunc", QStringLiteral("36"));
        Type(cf, "edDurataReala", QStringLiteral("36"));
        Pick(cf, "cbTipAmortizare", QStringLiteral("Amortizare liniara"));
        Said said;
        EXPECT_TRUE(pv::test::ClickAction(cf, "acSalveaza"));
        EXPECT_TRUE(said.lines.isEmpty()) << said.text();
        cf->BackToList();
    }
    con.execute(QStringLiteral("update _C_TipCentruCost set Ordine = 1, VizibilMF = 1 where IdTipCentruCost = 9001"));
    auto* pf = open<TFFDocumentMF>("acPVPunereFunctMF");
    ASSERT_NE(pf, nullptr);
    EXPECT_TRUE(clickNew(pf));
    ASSERT_TRUE(pf->InDetailView);
    pickDate(pf, day(20));
    chooseCard(pf, "7101");
    pf->ActionList1Update();
    EXPECT_TRUE(pv::test::ClickAction(pf, "acAddDetail"));
    typeCostCentre(pf->DBGrid2(), 0, "CentruCost1", QStringLiteral("Productie"));
    Click(pf, "chkConfirmat");
    EXPECT_EQ(save(pf), QStringList());
    pf->close();
    {
        ASSERT_TRUE(enterCard(cf, card));
        const Shown shown = generate(cf, "Amortizare liniara", 36);
        ASSERT_EQ(shown.amounts.size(), 36) << shown.said.join(u'|').toStdString();
        EXPECT_EQ(shown.dates.first(), day(1, true));
        Said said;
        EXPECT_TRUE(pv::test::ClickAction(cf, "acSalveaza"));
        EXPECT_TRUE(said.lines.isEmpty()) << said.text();
        cf->BackToList();
    }
    auto* sf = open<TFFFisaAmortizareLunara>("acFisaAmortizare");
    ASSERT_NE(sf, nullptr);
    EXPECT_TRUE(clickNew(sf));
    ASSERT_TRUE(sf->InDetailView);
    pickDate(sf, day(1, true).addMonths(1).addDays(-1));
    Type(sf, "edNumarDocument", QStringLiteral("601"));
    Pick(sf, "cbGrupa", QStringLiteral("Constructii"));
    {
        Said said;
        sf->ActionList1Update();
        EXPECT_TRUE(pv::test::ClickAction(sf, "acAddDetail"));
        EXPECT_TRUE(said.lines.isEmpty()) << said.text();
    }
    Click(sf, "chkConfirmat");
    EXPECT_EQ(save(sf), QStringList());

    // ---- the goods and the money are typed at a location
    setHeadOffice(HeadOffice::No);
    startProgram();
    mainForm().show();

    // ---- the 5th: the supplier's invoice, 100 reams of paper at 10.00 and
    // the transport, 200.00, VAT 21 %
    purchases = openScreen<TFFFacturaIntrareAlte>(QStringLiteral("acFacturaAchizitie"));
    ASSERT_NE(purchases, nullptr);
    purchases->show();
    EXPECT_TRUE(clickNew(purchases));
    purchases->ActionList1Update();
    ASSERT_TRUE(Pick(purchases, "lcbFurnizor", scalar(QStringLiteral("select Nume from _Firma where IdFirma = %1").arg(supplier)).toString()));
    ASSERT_TRUE(Type(purchases, "edNumarDocument", QStringLiteral("F-301")));
    ASSERT_TRUE(PickDate(purchases, "edDataDocument", day(5)));
    addPurchaseLine(paper, "100", "10");
    addPurchaseLine(transport, "1", "200");
    {
        Said said;
        Type(purchases, "edValDocument", QStringLiteral("1452"));
        Click(purchases, "chkConfirmat");
        press(purchases, "acSalveaza");
        // Only the questions about the lines' cost centres, answered Yes.
        EXPECT_EQ(said.lines.filter(QStringLiteral("Doriti sa salvati?")), said.lines) << said.text();
    }

    // ---- the 19th: the same supplier's invoice for a second transport,
    // 1,000.00, VAT 21 %, against which his advance is closed
    EXPECT_TRUE(clickNew(purchases));
    purchases->ActionList1Update();
    ASSERT_TRUE(Pick(purchases, "lcbFurnizor", scalar(QStringLiteral("select Nume from _Firma where IdFirma = %1").arg(supplier)).toString()));
    ASSERT_TRUE(Type(purchases, "edNumarDocument", QStringLiteral("F-302")));
    ASSERT_TRUE(PickDate(purchases, "edDataDocument", day(19)));
    addPurchaseLine(transport, "1", "1000");
    {
        Said said;
        Type(purchases, "edValDocument", QStringLiteral("1210"));
        Click(purchases, "chkConfirmat");
        press(purchases, "acSalveaza");
        EXPECT_EQ(said.lines.filter(QStringLiteral("Doriti sa salvati?")), said.lines) << said.text();
    }

    // ---- the 9th: a German carrier's invoice in euro, a transport of goods
    // between member states of 100.00 EUR at the day's rate of 5.0000 lei,
    // declared as an intra-community service: bought by a registered
    // business it is taxed here (art. 278(2)) by the buyer, by reverse
    // charge (art. 307(2)), at the standard rate (no exemption applies)
    const QString foreignSupplier = QStringLiteral("Pharma Handels GmbH");
    con.execute(QStringLiteral("insert into _Produs (IdProdus, Nume, IdTVA, IsActiv, IsServici, CodProdus, IdTipProdus) "
                               "select 9602, 'Transport international', IdTVA, "
                               "1, 1, 'TI-1', IdTipProdus from _Produs where IdProdus = %1").arg(transport));
    con.execute(QStringLiteral("insert into _ProdXCategXIer (IdProdus, IdIerarhieProduse, IdCategorieProduse) "
                               "select 9602, IdIerarhieProduse, IdCategorieProduse from _ProdXCategXIer where IdProdus = %1").arg(transport));
    con.execute(QStringLiteral("insert into _ElemDictionar (IdElemDic, Nume, IdDic, IsActiv, Cod) "
                               "values (970702, 'Servicii intracomunitare', -702, 1, 'SRV_UE')"));
    for (const auto& [d, rate] : {std::pair{day(9), 5.0}, std::pair{day(29), 5.1}})
        con.execute(QStringLiteral("insert into _CursValutar (IdValuta, Data, Curs, CursReevaluare) "
                                   "select IdValuta, :d, :r, :r from _Valuta where Nume = 'EUR'"),
                    db::params({{QStringLiteral("d"), QDateTime(d, QTime(0, 0))}, {QStringLiteral("r"), rate}}));
    {
        auto* ef = openScreen<TFFFacturaIntrareAlte>(QStringLiteral("acFacturaFurnizorExtern"));
        ASSERT_NE(ef, nullptr);
        ef->show();
        EXPECT_TRUE(clickNew(ef));
        ef->ActionList1Update();
        ASSERT_TRUE(Pick(ef, "lcbFurnizor", foreignSupplier));
        ASSERT_TRUE(Type(ef, "edNumarDocument", QStringLiteral("PH-1")));
        ASSERT_TRUE(PickDate(ef, "edDataDocument", day(9)));
        ASSERT_TRUE(Pick(ef, "lcbValuta", QStringLiteral("EUR")));
        Type(ef, "edCurs", QStringLiteral("5"));
        ASSERT_TRUE(Pick(ef, "lcbTipAchizitie", QStringLiteral("Servicii intracomunitare")));
        TFFFacturaIntrareAlte* keep = purchases;
        purchases = ef;
        addPurchaseLine(9602, "1", "100");
        purchases = keep;
        Said said;
        Type(ef, "edValDocument", QStringLiteral("100"));
        Click(ef, "chkConfirmat");
        press(ef, "acSalveaza");
        EXPECT_EQ(said.lines.filter(QStringLiteral("Doriti sa salvati?")), said.lines) << said.text();
    }

    // ---- the 12th: 40 reams sold to a client at 15.00 (VAT 21 %), their cost
    // 10.00 each
    const QString clientName = scalar(QStringLiteral("select min(F.Nume) from _Firma F where F.IsClient = 1 and F.IsActiv = 1 "
                                                     "and exists (select 1 from _PunctLucru P where P.IdFirma = F.IdFirma)")).toString();
    ASSERT_FALSE(clientName.isEmpty());
    con.execute(QStringLiteral("insert into _AppParam (Cod, Valoare) values ('FACTOUT-CCMANDATORY', '-1')"));
    // The company numbers its client invoices in a series of its own from
    // the month on (the demo's are dated after it).
    con.execute(QStringLiteral("insert into _Initializari (Nume, Valoare) values ('Serii factura client', '1')"));
    con.execute(QStringLiteral("insert into _SerieDocument (IdSerieDocument, Seria, DataInceput, IsActiv, FormatNr, IdLocatie, NumarMinim) "
                               "values (97101, 'LUN', :a, 1, '%d', :l, 1)"),
                db::params({{QStringLiteral("a"), QDateTime(first, QTime(0, 0))},
                            {QStringLiteral("l"), FBODictionary()->GetCurrentLocation()}}));
    con.execute(QStringLiteral("insert into _SerieDocumentXTipDocument (IdSerieDocument, IdTipDocument) values (97101, -1005)"));
    startProgram();
    mainForm().show();
    auto* sales = openScreen<TFFFacturaIesireAlte>(QStringLiteral("acFacturaVanzareAlte"));
    ASSERT_NE(sales, nullptr);
    sales->show();
    EXPECT_TRUE(clickNew(sales));
    ASSERT_TRUE(PickDate(sales, "edDataDocument", day(12)));
    ASSERT_TRUE(Pick(sales, "lcbSerie", QStringLiteral("LUN")));
    sales->ActionList1Update();
    {
        ScopedModalHook hook([&](QDialog& d) {
            auto* picker = qobject_cast<TFFLookupForm*>(&d);
            if (!picker)
                return int(QDialog::Rejected);
            d.show();
            QTest::keyClicks(picker->edFiltrare1, clientName);
            QTest::mouseClick(picker->btnAdauga, Qt::LeftButton);
            return d.result();
        });
        ASSERT_TRUE(Click(sales, "btnAlegeClient"));
    }
    const QString paperName = scalar(QStringLiteral("select Nume from _Produs where IdProdus = %1").arg(paper)).toString();
    addStockLine(sales, paperName, "40");
    ASSERT_EQ(sales->BOMD()->Detail()->recordCount(), 1);
    TypeInCell(sales->DBGrid2(), 0, "PretDoc", QStringLiteral("15"));
    {
        Said said(MessageButton::No);
        Click(sales, "chkConfirmat");
        press(sales, "acSalveaza");
        EXPECT_EQ(said.lines.join(QString()), QString());
    }

    // ---- the 14th: the client sends 10 of the reams back; the return is
    // typed against the invoice, in the company's series
    const int sold = scalar(QStringLiteral("select max(IdDocument) from _FacturaOut where IdSerieFactura = 97101")).toInt();
    ASSERT_NE(sold, 0);
    {
        auto* rt = openScreen<TFFDocReturIesire>(QStringLiteral("acReturFacturaClient"));
        ASSERT_NE(rt, nullptr);
        rt->show();
        Said said;
        EXPECT_TRUE(clickNew(rt));
        ASSERT_TRUE(rt->InDetailView);
        EXPECT_TRUE(Type(rt, "dbNumeClient", clientName));
        EXPECT_TRUE(Pick(rt, "dbSerie", QStringLiteral("LUN")));
        EXPECT_TRUE(ChooseInList(rt, "BitBtn1", "IdDocument", sold)) << "the invoice is not offered for a return";
        PickDate(rt, "edDataDocument", day(14));
        bool shown = false;
        {
            ScopedModalHook picker([&](QDialog& d) {
                auto* p = qobject_cast<TFFStocOut*>(&d);
                if (!p)
                    return int(QDialog::Rejected);
                shown = true;
                d.show();
                QTest::keyClick(p->edCant(), Qt::Key_A, Qt::ControlModifier);
                QTest::keyClicks(p->edCant(), QStringLiteral("10"));
                QTest::mouseClick(p->btnAdauga(), Qt::LeftButton);
                return int(QDialog::Rejected);
            });
            rt->ActionList1Update();
            EXPECT_TRUE(pv::test::ClickAction(rt, "acAddDetail"));
        }
        EXPECT_TRUE(shown) << "no stock window";
        Click(rt, "chkConfirmat");
        rt->ActionList1Update();
        press(rt, "acSalveaza");
        EXPECT_EQ(said.lines.join(QString()), QString());
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from _ReturDocument R inner join _Document D on D.IdSpatiu = R.IdSpatiu "
                                        "and D.IdDocument = R.IdDocument where R.IdDocumentReturnat = %1 and D.IsConfirmat = 1")
                             .arg(sold))
                      .toInt(),
                  1);
    }

    // ---- the rest is typed at the head office
    setHeadOffice(HeadOffice::Yes);
    startProgram();
    mainForm().show();

    // ---- the 15th: 10 cartridges consumed by production
    auto* voucher = openScreen<TFFDoc>(QStringLiteral("acBonConsum"));
    ASSERT_NE(voucher, nullptr);
    voucher->show();
    EXPECT_TRUE(clickNew(voucher));
    ASSERT_TRUE(PickDate(voucher, "edDataDocument", day(15)));

    {
        ScopedModalHook hook([&](QDialog& d) {
            auto* picker = qobject_cast<TFFAlegereCentruCost*>(&d);
            if (!picker)
                return int(QDialog::Rejected);
            QTest::keyClicks(picker->Edit1, QStringLiteral("Productie"));
            picker->Choose();
            return picker->result();
        });
        ASSERT_TRUE(Click(voucher, "btnCentruCost1"));
    }
    addStockLine(voucher, QStringLiteral("Cartus toner"), "10");

    {
        Said said;
        Click(voucher, "chkConfirmat");
        voucher->ActionList1Update();
        press(voucher, "acSalveaza");
        EXPECT_EQ(said.lines.join(QString()), QString());
    }

    // ---- the 25th and 26th: the supplier paid from one lei account, most
    // of the client's invoice collected on the other
    const QString invoiceNumber = scalar(QStringLiteral("select NumarDocument from _Document where IdDocument = %1").arg(sold)).toString();
    ASSERT_FALSE(invoiceNumber.isEmpty());
    EXPECT_EQ(settle("acPlataBanca", scalar(QStringLiteral("select Nume from _Firma where IdFirma = %1").arg(supplier)).toString(), "1452",
                     "OP-1", day(25), QStringLiteral("F-301"), QStringLiteral("RO49RNCB"))
                  .join(QString()),
              QString());
    EXPECT_EQ(settle("acIncasariBanca", clientName, "500", "OP-2", day(26), invoiceNumber, QStringLiteral("RO49BTRL")).join(QString()),
              QString());
    // ---- the 27th: the rest of the client's invoice, less the return,
    // brought to the cash desk on a receipt
    EXPECT_EQ(settle("acChitantaCasa", clientName, "44.50", "R-1", day(27), invoiceNumber, QString()).join(QString()), QString());

    // ---- the 18th: an advance of 1,000.00 paid to the supplier from the
    // BCR account; the 22nd: closed against his invoice F-302
    const QString supplierName = scalar(QStringLiteral("select Nume from _Firma where IdFirma = %1").arg(supplier)).toString();
    {
        // Saved whole as an advance: only the question about its unallocated
        // rest, answered Yes.
        const QStringList said = settle("acPlataBanca", supplierName, "1000", "OP-3", day(18), QString(), QStringLiteral("RO49RNCB"));
        EXPECT_EQ(said.size(), 1) << said.join(u'|').toStdString();
        EXPECT_EQ(said.filter(QStringLiteral("Documentul financiar mai are rest nealocat")), said);
    }
    {
        auto* cl = openScreen<TFFDocFinanciarAlocareAvans>(QStringLiteral("acInchidereAvansFurnizor"));
        ASSERT_NE(cl, nullptr);
        cl->show();
        Said said;
        EXPECT_TRUE(clickNew(cl));
        cl->ActionList1Update();
        bool picked = false;
        {
            // "Alegere document": the advance found with the arrow keys,
            // "Adauga".
            ScopedModalHook hook([&](QDialog& d) {
                auto* picker = qobject_cast<TFFLookupFormEx*>(&d);
                if (!picker)
                    return int(QDialog::Rejected);
                d.show();
                ds::DataSet* rows = picker->grid()->dataSet();
                picker->grid()->setFocus();
                for (int n = 0; n < rows->recordCount() && rows->fieldByName(QStringLiteral("Numar"))->asString() != QLatin1String("OP-3"); ++n)
                    QTest::keyClick(picker->grid(), Qt::Key_Down);
                if (rows->fieldByName(QStringLiteral("Numar"))->asString() == QLatin1String("OP-3"))
                    picked = Click(picker, "btnAdauga");
                return int(QDialog::Rejected);
            });
            EXPECT_TRUE(pv::test::ClickAction(cl, "acAlegereDocfin"));
        }
        ASSERT_TRUE(picked) << "the advance is not offered for closing";
        PickDate(cl, "edDataDocument", day(22));
        PickDate(cl, "edDataContabila", day(22));
        bool offered = false;
        {
            ScopedModalHook hook([&](QDialog& d) {
                auto* dialog = qobject_cast<TFFIntroducere*>(&d);
                if (!dialog)
                    return int(QDialog::Rejected);
                QTest::keyClicks(dialog->edCautare(), QStringLiteral("F-302"));
                offered = dialog->gridFacturi()->dataSet()->fieldByName(QStringLiteral("NumarDocument"))->asString() == QLatin1String("F-302");
                Type(dialog, "edValoare", QStringLiteral("1000"));
                return int(QDialog::Accepted);
            });
            cl->ActionList1Update();
            EXPECT_TRUE(pv::test::ClickAction(cl, "acAddDetail"));
        }
        EXPECT_TRUE(offered) << "F-302 not offered to the closing";
        Click(cl, "chkConfirmat");
        cl->ActionList1Update();
        EXPECT_TRUE(pv::test::ClickAction(cl, "acSalveaza"));
        EXPECT_EQ(said.lines.join(QString()), QString());
    }

    // ---- the 29th: the German supplier paid in lei from the BCR account,
    // his invoices being in euro: 100.00 EUR at the day's 5.1000, 510.00 lei
    EXPECT_EQ(settle("acPlataBanca", foreignSupplier, "510", "OP-4", day(29), QStringLiteral("PH-1"), QStringLiteral("RO49RNCB"),
                     QStringLiteral("EUR"))
                  .join(QString()),
              QString());

    // ---- the 28th: 300.00 taken from the BCR account into the cash desk
    {
        auto* wf = openScreen<TFFDocFinanciarPropriu>(QStringLiteral("acRetragereBanca"));
        ASSERT_NE(wf, nullptr);
        wf->show();
        Said said;
        EXPECT_TRUE(clickNew(wf));
        Type(wf, "edNumar", QStringLiteral("RN-1"));
        PickDate(wf, "edData", day(28));
        EXPECT_TRUE(Pick(wf, "cbContPropriu", QStringLiteral("RO49RNCB")));
        Type(wf, "edValDocument", QStringLiteral("300"));
        EXPECT_TRUE(Pick(wf, "cbCasa", QStringLiteral("Casa sediu")));
        Click(wf, "chkConfirmat");
        EXPECT_TRUE(pv::test::ClickAction(wf, "acSalveaza"));
        EXPECT_EQ(said.lines.join(QString()), QString());
    }

    EXPECT_EQ(aside.lines, QStringList());

    // The books of the two months by hand, in bani: "debit turnover|credit
    // turnover|closing debit|closing credit" (the books start empty).
    //   5th  invoice in: 10 x 100.00 toner 371 D 1,000.00, transport 628
    //        D 200.00, VAT 21 % of 1,200.00 4426 D 252.00, 401 C 1,452.00
    //   8th  lathe received: 231 D / 404 C 12,000.00
    //   9th  German carrier, 100.00 EUR at 5.0000: 628 D / 401 C 500.00;
    //        its VAT, 21 % of 500.00, by reverse charge: 4426 D / 4427 C
    //        105.00, nothing of it owed to the carrier
    //   12th 40 x 15.00 sold: 411 D 726.00, 707 C 600.00, 4427 C 126.00;
    //        their cost 40 x 10.00: 607 D / 371 C 400.00
    //   14th 10 reams back: the sale's entries reversed for 10 x 15.00,
    //        707 D 150.00, 4427 D 31.50 / 411 C 181.50; the goods back at
    //        their cost, 371 D / 607 C 100.00
    //   15th 10 x 10.00 consumed: 602 D / 371 C 100.00
    //   18th advance to the supplier from the BCR account: 409 D / 5121.01
    //        C 1,000.00 (a payment, no VAT: the advance's VAT is the
    //        supplier's advance invoice's)
    //   19th second transport: 628 D 1,000.00, 4426 D 210.00, 401 C 1,210.00
    //   20th lathe in use: 2131 D / 231 C 12,000.00
    //   22nd the advance closed against it: 401 D / 409 C 1,000.00; 210.00
    //        still owed
    //   25th supplier paid from the BCR account: 401 D / 5121.01 C 1,452.00
    //   26th 500.00 of the client's collected on the BTRL account
    //        (5121.02): 5121.02 D / 411 C 500.00
    //   27th the rest, 726.00 - 181.50 - 500.00 = 44.50, at the cash desk:
    //        5311 D / 411 C 44.50
    //   28th 300.00 withdrawn from the BCR account into the desk through
    //        the transfers account: 581 D / 5121.01 C, 5311 D / 581 C 300.00
    //   29th the German carrier paid 510.00 lei for his 100.00 EUR: 401 D
    //        500.00 (as booked), the dearer rate's 10.00 to 665 D,
    //        5121.01 C 510.00
    //   next month: 12,000.00 / 36 = 333.33 depreciation, 6811 D / 2813 C
    //   371: 1,000.00 + 100.00 in, 400.00 + 100.00 out, 600.00 left.
    //   401: 1,452.00 + 500.00 + 1,210.00 owed, 1,000.00 + 1,452.00 +
    //        500.00 settled.
    //   5121.01: 1,000.00 + 1,452.00 + 510.00 + 300.00 out.
    const QMap<QString, QString> expected{
        {QStringLiteral("2131"), QStringLiteral("1200000|0|1200000|0")},
        {QStringLiteral("231"), QStringLiteral("1200000|1200000|0|0")},
        {QStringLiteral("2813"), QStringLiteral("0|33333|0|33333")},
        {QStringLiteral("371"), QStringLiteral("110000|50000|60000|0")},
        {QStringLiteral("401"), QStringLiteral("295200|316200|0|21000")},
        {QStringLiteral("404"), QStringLiteral("0|1200000|0|1200000")},
        {QStringLiteral("409"), QStringLiteral("100000|100000|0|0")},
        {QStringLiteral("411"), QStringLiteral("72600|72600|0|0")},
        {QStringLiteral("4426"), QStringLiteral("56700|0|56700|0")},
        {QStringLiteral("4427"), QStringLiteral("3150|23100|0|19950")},
        {QStringLiteral("5121.01"), QStringLiteral("0|326200|0|326200")},
        {QStringLiteral("5121.02"), QStringLiteral("50000|0|50000|0")},
        {QStringLiteral("5311"), QStringLiteral("34450|0|34450|0")},
        {QStringLiteral("581"), QStringLiteral("30000|30000|0|0")},
        {QStringLiteral("602"), QStringLiteral("10000|0|10000|0")},
        {QStringLiteral("607"), QStringLiteral("40000|10000|30000|0")},
        {QStringLiteral("628"), QStringLiteral("170000|0|170000|0")},
        {QStringLiteral("665"), QStringLiteral("1000|0|1000|0")},
        {QStringLiteral("6811"), QStringLiteral("33333|0|33333|0")},
        {QStringLiteral("707"), QStringLiteral("15000|60000|0|45000")},
    };
    const auto lines = [](const QMap<QString, QString>& m) {
        std::string out;
        for (auto it = m.begin(); it != m.end(); ++it)
            out += QString(it.key() + QLatin1Char(' ') + it.value() + QLatin1Char('\n')).toStdString();
        return out;
    };
    EXPECT_EQ(lines(trialBalance()), lines(expected));
}

PV_INSTANTIATE_DB_TEST(AccountantsMonthTest);
