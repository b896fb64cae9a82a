// A month's bank file from "Fisier banca" to its documents, as the
// accountant works it: the statements of a file of several currencies each
// go to the own account of their currency, the kinds offered follow the
// money's direction, the rows the bank's texts name (cash at an ATM, card
// settlements, money from an own account, interest, fees, taxes to the
// treasury, a client named by its fiscal code) are proposed ready to
// process and go through "Prelucreaza" as proposed, a row that cannot be
// processed is named with its reason while the others go through, and the
// statement's balances are held against the bank's. The files are written
// here by hand in the banks' shapes; the figures are the test's own.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "tests/cashbank/bank/BankFileFixture.h"
#include "tests/support/UserInput.h"

using namespace pv;
using namespace pv::test;

namespace {

class StatementFileRowsTest : public BankFileFixture {
protected:
    // Every row ticked as proposed, then "Prelucreaza".
    static void acceptAll(TFFExtrasConfirmareFisier* rows, TFBOExtrasBancaNota* bo)
    {
        for (int r = 0; r < rows->Grid()->model()->rowCount(); ++r) {
            pv::test::ClickCell(rows->Grid(), r, 2);
            if (bo->FisierBanca()->fieldByName(QStringLiteral("Selectat"))->asInteger() == 0)
                Click(rows, "chkSelectat");
        }
        Click(rows, "btnPrelucreaza");
    }

    static std::string label(QWidget* w, const char* name)
    {
        auto* l = w->findChild<QLabel*>(QLatin1String(name));
        return l ? l->text().toStdString() : std::string("<no ") + name + ">";
    }

    // An amount as the screen's box shows it, without its digit grouping.
    static std::string shown(QWidget* w, const char* name)
    {
        auto* box = Control<QLineEdit>(w, name);
        if (!box)
            return std::string("<no ") + name + ">";
        QString t;
        for (QChar c : box->text())
            if (c.isDigit() || c == QLatin1Char('.') || c == QLatin1Char('-'))
                t.append(c);
        return t.toStdString();
    }

    // Each row: code, kind, partner, how the partner was found, the cash
    // desk and the other own account proposed.
    QStringList proposals(int statement)
    {
        const db::ResultSet rs = programConnection().select(
            QStringLiteral("select TipTran, IdTipDocument, IdPartener, PartenerGasit, IdCasa, IdContBancaTransfer, DataCasa "
                           "from _ExtrasOnline where IdAccountingNoteMaster = %1 order by LiniaFisier")
                .arg(statement));
        QStringList out;
        const auto v = [](const QVariant& x) { return x.isNull() ? QStringLiteral("-") : x.toString(); };
        for (const auto& r : rs.rows)
            out << QStringLiteral("%1 kind=%2 partner=%3 by=%4 desk=%5 other=%6 day=%7")
                       .arg(v(r[0]), v(r[1]), v(r[2]), v(r[3]), v(r[4]), v(r[5]),
                            r[6].isNull() ? QStringLiteral("-") : r[6].toDateTime().date().toString(QStringLiteral("dd")));
        return out;
    }

    // The statement's lines as "debit=credit value" of their notes.
    QStringList statementLines(int statement)
    {
        const db::ResultSet rs = programConnection().select(
            QStringLiteral("select DA.Symbol, CA.Symbol, D.DebitValue from _C_AccountingNoteMasterDetail MD "
                           "inner join _C_AccountingNoteDetail D on D.IdSpatiu = MD.IdSpatiu "
                           "and D.IdAccountingNote = MD.IdAccountingNote "
                           "inner join _C_Account DA on DA.IdAccount = D.IdDebitAccount "
                           "inner join _C_Account CA on CA.IdAccount = D.IdCreditAccount "
                           "where MD.IdAccountingNoteMaster = %1")
                .arg(statement));
        QStringList out;
        for (const auto& r : rs.rows)
            out << QStringLiteral("%1=%2 %3").arg(r[0].toString(), r[1].toString(), storedMoney(r[2]).toString(2));
        out.sort();
        return out;
    }

    QVariant statementValue(int statement, const char* column)
    {
        return scalar(QStringLiteral("select %1 from _ExtrasCont where IdAccountingNoteMaster = %2")
                          .arg(QLatin1String(column))
                          .arg(statement));
    }

    static int statementId(TFFExtrasBanca* f)
    {
        return f->Statement()->Master()->fieldByName(QStringLiteral("IdAccountingNoteMaster"))->asInteger();
    }
};

} // namespace

// A payment firm's file: one IBAN, a statement in each of EUR, GBP, RON and
// USD. Read on the lei statement while no own account of the IBAN keeps
// USD, the file is refused naming the USD statement; once there is one,
// the lei statement takes the lei rows only and its header says RON; the
// euro statement takes the euro rows only, and opens (the account's first)
// at the euro statement's opening balance.
TEST_P(StatementFileRowsTest, EachStatementOfAFileGoesToTheAccountOfItsCurrency)
{
    const QByteArray payments = file({
        "{1:F01PAYFROB2AXXX0000000000}{2:I940PAYFROB2XXXXN}{4:", ":20:PF-EUR-%D", ":25:RO49RNCB0082000000000101",
        ":28C:1/1", ":60F:C%PEUR200,00", ":61:%DC120,00NTRFE-1", ":86:Incasare client Germania",
        ":61:%DD15,40NMSCE-2", ":86:Plata abonament software", ":62F:C%DEUR304,60", "-}",
        "{1:F01PAYFROB2AXXX0000000000}{2:I940PAYFROB2XXXXN}{4:", ":20:PF-GBP-%D", ":25:RO49RNCB0082000000000101",
        ":28C:1/1", ":60F:C%PGBP50,00", ":61:%DD9,99NMSCG-1", ":86:Abonament", ":62F:C%DGBP40,01", "-}",
        "{1:F01PAYFROB2AXXX0000000000}{2:I940PAYFROB2XXXXN}{4:", ":20:PF-RON-%D", ":25:RO49RNCB0082000000000101",
        ":28C:1/1", ":60F:C%PRON1000,00", ":61:%DC2500,00NTRFR-1", ":86:Incasare factura 7",
        ":61:%DD318,46NTRFR-2", ":86:Plata furnizor", ":61:%DD12,00NCHGR-3", ":86:Comision lunar",
        ":62F:C%DRON3169,54", "-}",
        "{1:F01PAYFROB2AXXX0000000000}{2:I940PAYFROB2XXXXN}{4:", ":20:PF-USD-%D", ":25:RO49RNCB0082000000000101",
        ":28C:1/1", ":60F:C%PUSD10,00", ":61:%DC5,00NTRFU-1", ":86:Refund", ":62F:C%DUSD15,00", "-}"});
    ownAccount(7201, "RO49RNCB0082000000000101", "EUR");
    ownAccount(7202, "RO49 RNCB 0082 0000 0000 0101", "GBP");
    auto* f = openStatements();
    ASSERT_NE(f, nullptr);
    newStatement(f, marchDay(18), QStringLiteral("RO49RNCB0082000000000101 - RON"));
    const int lei = statementId(f);
    offerFile(QStringLiteral("payfirm.sta"), payments);
    throughRowsDialog(f, nullptr);
    ASSERT_EQ(said.size(), 1) << text(said);
    EXPECT_TRUE(said.at(0).startsWith(QStringLiteral("Fisierul are extrasul PF-USD-%1 (linia 35) al contului "
                                                     "RO49RNCB0082000000000101 in USD, dar niciun cont propriu cu acest "
                                                     "IBAN nu este in USD")
                                          .arg(bankDay(18))))
        << said.at(0).toStdString();
    EXPECT_EQ(savedRows(f->Statement()), 0);

    ownAccount(7203, "RO49RNCB0082000000000101", "USD");
    said.clear();
    std::string currency, opening;
    throughRowsDialog(f, [&](TFFExtrasConfirmareFisier* rows) {
        currency = label(rows, "lblValuta");
        opening = label(rows, "lblSoldInitial");
    });
    EXPECT_TRUE(said.isEmpty()) << text(said);
    EXPECT_EQ(currency, "RON");
    EXPECT_EQ(opening, "Creditor 1000,00");
    EXPECT_EQ(text(rowsOf(lei)), text({QStringLiteral("NTRF kind=-250 partner=- C=2500.00"),
                                      QStringLiteral("NTRF kind=2032 partner=- D=318.46"),
                                      QStringLiteral("NCHG kind=4401 partner=- D=12.00")}));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _ExtrasOnline where IdAccountingNoteMaster = %1 and IdContBanca <> 101")
                         .arg(lei))
                  .toInt(),
              0);

    const int euro = statementOn(f, QStringLiteral("RO49RNCB0082000000000101 - EUR"), 71);
    throughRowsDialog(f, [&](TFFExtrasConfirmareFisier* rows) { currency = label(rows, "lblValuta"); });
    EXPECT_TRUE(said.isEmpty()) << text(said);
    EXPECT_EQ(currency, "EUR");
    EXPECT_EQ(text(rowsOf(euro)), text({QStringLiteral("NTRF kind=-250 partner=- C=120.00"),
                                       QStringLiteral("NMSC kind=2032 partner=- D=15.40")}));
    EXPECT_EQ(storedMoney(statementValue(euro, "SoldInitial")), Money::fromInt(200));
    EXPECT_EQ(storedMoney(statementValue(euro, "SoldFinalFisier")), *Money::parse(QStringLiteral("304.60")));
}

// A direct debit takes money out: the rows dialog offers it the kinds of
// money out (a bank payment, no bank collection), a collection the kinds of
// money in. A row stored with a kind against its money (an older reading)
// is named with its reason at "Prelucreaza" and left unticked, while the
// collection beside it is processed; the database refuses such a row too.
TEST_P(StatementFileRowsTest, TheKindsOfARowFollowItsMoney)
{
    insertPartner(7301, "Electrica Furnizare SA", 0, 1, QStringLiteral("RO83RZBR0000060007773301"));
    insertPartner(7302, "Orizont Design SRL", 1, 0, QStringLiteral("RO61BTRLRONCRT0000007302"));
    auto* f = openWithNewStatement(marchDay(18));
    ASSERT_NE(f, nullptr);
    TFBOExtrasBancaNota* bo = f->Statement();
    const int statement = statementId(f);
    offerFile(QStringLiteral("extras-dd.sta"),
              file({"{1:F01RNCBROBUAXXX0000000000}{2:I940RNCBROBUXXXXN}{4:", ":20:DD%D", ":25:RO49RNCB0082000000000101",
                    ":28C:00054/1", ":60F:C%PRON2000,00", ":61:%D%ED884,22NDDTDD-77//RNC1",
                    ":86:Debit direct mandat 55 factura energie RO83RZBR0000060007773301", ":61:%D%EC450,00NTRFOP 8//RNC2",
                    ":86:Incasare OP 8 RO61BTRLRONCRT0000007302", ":62F:C%DRON1565,78", "-}"}));
    QList<QStringList> offered;
    throughRowsDialog(f, [&](TFFExtrasConfirmareFisier* rows) {
        auto* kinds = Control<QComboBox>(rows, "cbTipDocument");
        for (int r = 0; r < 2; ++r) {
            pv::test::ClickCell(rows->Grid(), r, 2);
            QStringList ids;
            for (const int k : {-250, 2032, 4401, -220000, -10006, -120017, 4400})
                if (kinds->findData(k) >= 0)
                    ids << QString::number(k);
            offered << ids;
        }
        // The debit is a payment to the supplier found by its account.
        pv::test::ClickCell(rows->Grid(), 0, 2);
        auto* partners = Control<QComboBox>(rows, "cbPartener");
        Pick(rows, "cbPartener", partners->itemText(partners->findData(7301)));
        Pick(rows, "cbTipDocument", kinds->itemText(kinds->findData(2032)));
    });
    EXPECT_TRUE(said.isEmpty()) << text(said);
    EXPECT_EQ(text(offered.value(0)), text({QStringLiteral("2032"), QStringLiteral("4401"), QStringLiteral("-10006"),
                                           QStringLiteral("-120017"), QStringLiteral("4400")}));
    EXPECT_EQ(text(offered.value(1)), text({QStringLiteral("-250"), QStringLiteral("-220000"), QStringLiteral("-120017"),
                                           QStringLiteral("4400")}));
    EXPECT_EQ(scalar(QStringLiteral("select IdTipDocument from _ExtrasOnline where IdAccountingNoteMaster = %1 and TipTran = 'NDDT'")
                         .arg(statement))
                  .toInt(),
              2032);

    // A kind against the money, as an older reading stored it.
    programConnection().execute(
        QStringLiteral("update _ExtrasOnline set IdTipDocument = -250 where IdAccountingNoteMaster = %1 and TipTran = 'NDDT'")
            .arg(statement));
    said.clear();
    throughRowsDialog(f, [&](TFFExtrasConfirmareFisier* rows) { acceptAll(rows, bo); });
    const QString debitRow =
        QStringLiteral("Randul din %1 (NDDT, DD-77//RNC1, 884,22 iesire)").arg(marchDay(18).toString(QStringLiteral("dd/MM/yyyy")));
    EXPECT_EQ(text(said),
              text({QStringLiteral("Doriti sa prelucrati fisierul de la banca?"),
                    QStringLiteral("Aveti erori in prelucrare fisier!\n%1: Tipul de document este pentru bani intrati, iar "
                                   "randul este o iesire!\nDoriti sa prelucrati celelalte randuri selectate?")
                        .arg(debitRow)}));
    EXPECT_EQ(text(rows(QStringLiteral("select TipTran || ' ' || Selectat || ' ' || Prelucrat || ' ' || "
                                       "case when IdDocumentFinanciar is null then '-' else 'doc' end || ' ' || "
                                       "coalesce(MesajValidare, '') from _ExtrasOnline where IdAccountingNoteMaster = %1 "
                                       "order by LiniaFisier")
                                  .arg(statement))),
              text({QStringLiteral("NDDT 0 0 - Tipul de document este pentru bani intrati, iar randul este o iesire!"),
                    QStringLiteral("NTRF 1 1 doc ")}));
    EXPECT_EQ(text(statementLines(statement)), text({QStringLiteral("5121.01=411.00001 450.00")}));

    // Processed without the dialog, the row is refused by the database.
    programConnection().execute(
        QStringLiteral("update _ExtrasOnline set Selectat = 1 where IdAccountingNoteMaster = %1").arg(statement));
    QString refusal;
    try {
        db::TransactionScope tran(programConnection());
        db::Params p;
        p.set(QStringLiteral("@IdAccountingNoteMaster"), statement);
        p.set(QStringLiteral("@NumeFisier"), QString());
        programConnection().callProcedure(QStringLiteral("_C_PrelucreazaFisier"), p);
        tran.commit();
    } catch (const std::exception& e) {
        refusal = QString::fromUtf8(e.what());
    }
    EXPECT_TRUE(refusal.contains(debitRow + QStringLiteral(": tipul \"")) && refusal.contains(QLatin1String("este pentru bani intrati, iar randul este o iesire din cont!")))
        << refusal.toStdString();
}

// A month of a bank that names everything in free text: accepting the
// dialog's proposals processes every row but the card settlement (no card
// takings in the books), which is named with its reason while the others
// go through. The cash deposited at an ATM goes through 581 from the desk,
// the money from the own BRD account is a transfer through 581, interest
// and the fee are the bank's, the tax goes to the state budget (its
// treasury account), the client and the suppliers are found by fiscal code
// and by name. The statement closes short of the bank by the card row.
TEST_P(StatementFileRowsTest, AMonthAcceptedAsProposedIsProcessedButForTheRowNamed)
{
    ownAccount(7300, "RO05BRDE445SV00000007300", "RON", "5121.02");
    insertPartner(20744552, "Maroco Ambient SRL", 1, 0);
    insertPartner(39187746, "NextERP Romania S.R.L.", 0, 1);
    insertPartner(7401, "Lumina Grup SRL", 0, 1);
    auto* f = openWithNewStatement(marchDay(18));
    ASSERT_NE(f, nullptr);
    TFBOExtrasBancaNota* bo = f->Statement();
    const int statement = statementId(f);
    offerFile(QStringLiteral("BT_extras_martie.txt"),
              file({"{1:F01BTRLRO22AXXX0000000000}{2:I940BTRLRO22XXXXN}{4:", ":20:BT%D", ":25:RO49RNCB0082000000000101",
                    ":28C:00053/001", ":60F:C%PRON10000,00",
                    ":61:%D%EC1500,00NTRFNONREF//BT01", ":86:DEPUNERE NUMERAR ATM 0042 CLUJ; CARD 4140****1234",
                    ":61:%D%EC2340,50NMSCNONREF//BT02", ":86:DECONTARE POS 17.03 COMERCIANT 88812 TRANZACTII 14",
                    ":61:%D%EC5000,00NTRFNONREF//BT03", ":86:ALIMENTARE CONT; ORDONATOR FIRMA DEMO; RO05BRDE445SV00000007300",
                    ":61:%D%EC1,27NINTNONREF//BT04", ":86:DOBANDA CREDITOARE LUNA ANTERIOARA",
                    ":61:%D%ED7,50NMSCNONREF//BT05", ":86:COMISION PLATA OP INTERBANCAR",
                    ":61:%D%ED1250,00NTRFOP 31//BT06",
                    ":86:PLATA IMPOZIT PE PROFIT; BENEFICIAR TREZORERIA CLUJ; RO32TREZ2165503XXXXXXXXX",
                    ":61:%D%EC3000,00NTRFOP 118//BT07", ":86:INCASARE FACT 118; C.I.F.:20744552; ORDONATOR ",
                    "MAROCO AMBIENT SRL", ":61:%D%ED920,00NTRFOP 45//BT08",
                    ":86:PLATA FACTURA 45/NEXTERP   ROMANIA SRL/39187746 /",
                    ":61:%D%ED100,00NTRFOP 46//BT09", ":86:PLATA FACTURA 46 LUMINA GRUP S.R.L.",
                    ":62F:C%DRON19564,27", ":86:SOLD FINAL 19564,27 RON  -}"}));
    const QString day = marchDay(18).toString(QStringLiteral("dd"));
    QStringList seenColumns;
    throughRowsDialog(f, [&](TFFExtrasConfirmareFisier* rows) {
        EXPECT_EQ(text(proposals(statement)),
                  text({QStringLiteral("NTRF kind=-220000 partner=- by=- desk=101 other=- day=%1").arg(day),
                        QStringLiteral("NMSC kind=-1000130 partner=- by=- desk=- other=- day=-"),
                        QStringLiteral("NTRF kind=-120017 partner=- by=- desk=- other=7300 day=%1").arg(day),
                        QStringLiteral("NINT kind=4400 partner=- by=- desk=- other=- day=-"),
                        QStringLiteral("NMSC kind=4401 partner=- by=- desk=- other=- day=-"),
                        QStringLiteral("NTRF kind=2032 partner=-100001 by=IBAN desk=- other=- day=-"),
                        QStringLiteral("NTRF kind=-250 partner=20744552 by=CIF desk=- other=- day=-"),
                        QStringLiteral("NTRF kind=2032 partner=39187746 by=CIF desk=- other=- day=-"),
                        QStringLiteral("NTRF kind=2032 partner=7401 by=Nume desk=- other=- day=-")}));
        acceptAll(rows, bo);
    });
    const QString cardRow = QStringLiteral("Randul din %1 (NMSC, NONREF//BT02, 2340,50 intrare)")
                                .arg(marchDay(18).toString(QStringLiteral("dd/MM/yyyy")));
    EXPECT_EQ(text(said), text({QStringLiteral("Doriti sa prelucrati fisierul de la banca?"),
                                QStringLiteral("Aveti erori in prelucrare fisier!\n%1: Nu aveti carduri alocate!\nDoriti sa "
                                               "prelucrati celelalte randuri selectate?")
                                    .arg(cardRow)}));
    // Every row but the card settlement became its document.
    EXPECT_EQ(text(rows(QStringLiteral("select Referinta from _ExtrasOnline where IdAccountingNoteMaster = %1 and "
                                       "(Prelucrat = 0 or IdDocumentFinanciar is null) order by LiniaFisier")
                            .arg(statement))),
              text({QStringLiteral("NONREF//BT02")}));
    EXPECT_EQ(text(statementLines(statement)),
              text({QStringLiteral("401.00001=5121.01 100.00"), QStringLiteral("401.00001=5121.01 1250.00"),
                    QStringLiteral("401.00001=5121.01 920.00"), QStringLiteral("5121.01=411.00001 3000.00"),
                    QStringLiteral("5121.01=581 1500.00"), QStringLiteral("5121.01=581 5000.00"),
                    QStringLiteral("5121.01=766 1.27"), QStringLiteral("581=5121.02 5000.00"),
                    QStringLiteral("581=5311 1500.00"), QStringLiteral("627=5121.01 7.50")}));
    // 10,000.00 + 1,500.00 + 5,000.00 + 1.27 - 7.50 - 1,250.00 + 3,000.00 - 920.00 - 100.00; the bank's
    // 19,564.27 has the card settlement's 2,340.50 more.
    ds::DataSet* m = bo->Master();
    EXPECT_EQ(m->fieldByName(QStringLiteral("SoldFinal"))->asMoney(), *Money::parse(QStringLiteral("17223.77")));
    EXPECT_EQ(m->fieldByName(QStringLiteral("SoldFinalBanca"))->asMoney(), *Money::parse(QStringLiteral("19564.27")));
    EXPECT_EQ(shown(f, "edDiferentaSold"), "-2340.50");
}

// The account's first statement opens at the file's 3,537.55 and is held
// against the bank's closing 4,727.20: with only the fee processed it closes
// 1,500.00 short (the ATM deposit not yet processed), shown on its screen;
// the rows shown again keep the file's header, a row processed before and
// ticked again is warned of in its visible message column, and with the
// deposit processed the statement closes at the bank's balance. The next
// statement, whose file opens at 4,000.00, shows its difference from the
// 4,727.20 the first one closed at.
TEST_P(StatementFileRowsTest, TheStatementOpensAtTheFileAndClosesAgainstTheBank)
{
    ownAccount(7500, "RO72BRDE445SV00000007500", "RON", "5121.02");
    auto* f = openWithNewStatement(marchDay(18));
    ASSERT_NE(f, nullptr);
    TFBOExtrasBancaNota* bo = f->Statement();
    const int first = statementOn(f, QStringLiteral("RO72BRDE445SV00000007500"), 81);
    offerFile(QStringLiteral("brd.sta"),
              file({":20:BRD%D", ":25:RO72BRDE445SV00000007500", ":28C:81", ":60F:C%PRON3537,55",
                    ":61:%D%EC1500,00NMSCNONREF//B1", ":86:+00DEPUNERE NUMERAR ATM SUCURSALA UNIRII",
                    ":61:%D%ED310,35NMSCNONREF//B2", ":86:+00COMISION ADMINISTRARE PACHET", ":62F:C%DRON4727,20"}));
    const auto tickOnly = [&](TFFExtrasConfirmareFisier* rows, const char* reference) {
        for (int r = 0; r < rows->Grid()->model()->rowCount(); ++r) {
            pv::test::ClickCell(rows->Grid(), r, 2);
            if (bo->FisierBanca()->fieldByName(QStringLiteral("Referinta"))->asString() == QLatin1String(reference))
                Click(rows, "chkSelectat");
        }
        Click(rows, "btnPrelucreaza");
    };
    std::string opening, difference;
    throughRowsDialog(f, [&](TFFExtrasConfirmareFisier* rows) {
        opening = label(rows, "lblSoldInitial");
        difference = label(rows, "lblDiferentaSold");
        tickOnly(rows, "NONREF//B2");
    });
    EXPECT_EQ(opening, "Creditor 3537,55");
    EXPECT_EQ(difference, "");
    EXPECT_EQ(text(statementLines(first)), text({QStringLiteral("627=5121.02 310.35")}));
    EXPECT_EQ(bo->FisierBanca()->recordCount(), 2);
    ds::DataSet* m = bo->Master();
    EXPECT_EQ(m->fieldByName(QStringLiteral("SoldInitial"))->asMoney(), *Money::parse(QStringLiteral("3537.55")));
    EXPECT_EQ(m->fieldByName(QStringLiteral("SoldFinal"))->asMoney(), *Money::parse(QStringLiteral("3227.20")));
    EXPECT_EQ(shown(f, "edSoldFinalBanca"), "4727.20");
    EXPECT_EQ(shown(f, "edDiferentaSold"), "-1500.00");

    said.clear();
    QString warned;
    bool messageInSight = false, tickInSight = false;
    throughRowsDialog(f, [&](TFFExtrasConfirmareFisier* rows) {
        opening = label(rows, "lblSoldInitial");
        // The fee stays ticked as processed; with the deposit ticked, the
        // fee is warned of in its row.
        rows->resize(1200, 600);
        QCoreApplication::processEvents();
        tickOnly(rows, "NONREF//B1");
        auto* grid = rows->Grid();
        const auto inSight = [&](const QString& title) {
            for (int c = 0; c < grid->model()->columnCount(); ++c)
                if (grid->model()->headerData(c, Qt::Horizontal).toString() == title)
                    return !grid->isColumnHidden(c) && grid->columnViewportPosition(c) >= 0
                           && grid->columnViewportPosition(c) + grid->columnWidth(c) <= grid->viewport()->width();
            return false;
        };
        messageInSight = inSight(QStringLiteral("Mesaj validare"));
        tickInSight = inSight(QStringLiteral("Selectat"));
        for (int c = 0; c < grid->model()->columnCount(); ++c)
            if (grid->model()->headerData(c, Qt::Horizontal).toString() == QLatin1String("Mesaj validare"))
                warned = grid->model()->index(1, c).data().toString();
    });
    EXPECT_EQ(opening, "Creditor 3537,55");
    EXPECT_TRUE(messageInSight);
    EXPECT_TRUE(tickInSight);
    EXPECT_EQ(warned, QStringLiteral("Inregistrarea a mai fost prelucrata!"));
    EXPECT_EQ(text(said), text({QStringLiteral("Doriti sa prelucrati fisierul de la banca?"),
                                QStringLiteral("Aveti avertizari in prelucrare fisier!\nDoriti sa continuati?")}));
    EXPECT_EQ(text(statementLines(first)), text({QStringLiteral("5121.02=581 1500.00"), QStringLiteral("581=5311 1500.00"),
                                                 QStringLiteral("627=5121.02 310.35")}));
    EXPECT_EQ(m->fieldByName(QStringLiteral("SoldFinal"))->asMoney(), *Money::parse(QStringLiteral("4727.20")));
    EXPECT_EQ(shown(f, "edDiferentaSold"), "0.00");

    statementOn(f, QStringLiteral("RO72BRDE445SV00000007500"), 82, 19);
    offerFile(QStringLiteral("brd-2.sta"), file({":20:BRD2", ":25:RO72BRDE445SV00000007500", ":28C:82", ":60F:C%DRON4000,00",
                                                 ":62F:C%DRON4000,00"}));
    said.clear();
    throughRowsDialog(f, [&](TFFExtrasConfirmareFisier* rows) { difference = label(rows, "lblDiferentaSold"); });
    EXPECT_TRUE(said.isEmpty()) << text(said);
    EXPECT_EQ(difference, "Soldul initial din fisier 4000.00 difera de soldul final al extrasului anterior 4727.20 cu -727.20!");
}

// Two own accounts of one IBAN and currency (the bank's account kept on two
// ledger accounts): the file matches both, and the user is asked whether
// the statement's account is the one it goes to; No reads nothing.
TEST_P(StatementFileRowsTest, AFileMatchingTwoOwnAccountsAsksWhichOne)
{
    auto* f = openWithNewStatement(marchDay(18));
    ASSERT_NE(f, nullptr);
    const int statement = statementId(f);
    ownAccount(7601, "RO49 RNCB 0082 0000 0000 0101", "RON", "5121.02");
    offerFile(QStringLiteral("extras.sta"), statementMessage(demoOwnAccount(), bankDay(17), Money::fromInt(10),
                                                             {{bankDay(18), QStringLiteral("C"), QStringLiteral("7,00"),
                                                               QStringLiteral("NTRF"), QStringLiteral("OP 1"),
                                                               QStringLiteral("Incasare")}}));
    const QString question = QStringLiteral("Fisierul se potriveste si cu alte conturi proprii cu acelasi IBAN si aceeasi "
                                            "valuta: RO49 RNCB 0082 0000 0000 0101 (5121.02).\nDoriti sa il importati in "
                                            "contul extrasului, RO49RNCB0082000000000101 (5121.01)?");
    int shown = 0;
    {
        ScopedMessageHook no([&](const MessageRequest& r) {
            said << r.text;
            return MessageButton::No;
        });
        ScopedModalHook dialogs([&](QDialog&) {
            ++shown;
            return int(QDialog::Rejected);
        });
        Click(f, "btnFisierBanca");
    }
    EXPECT_EQ(text(said), text({question}));
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(savedRows(f->Statement()), 0);
    said.clear();
    throughRowsDialog(f, nullptr);
    EXPECT_EQ(text(said), text({question}));
    EXPECT_EQ(text(rowsOf(statement)), text({QStringLiteral("NTRF kind=-250 partner=- C=7.00")}));
}

PV_INSTANTIATE_DB_TEST(StatementFileRowsTest);
