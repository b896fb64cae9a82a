// Merging two partners on the demo company, both engines. The columns that
// name a partner are found by the test itself: every integer column of the
// catalogue whose name says it holds a partner, less the few the test knows
// hold something else; the subsystems' declared list must cover them, and
// a merge must leave none of them on the merged-away partner. Colliding
// balance rows are added up (checked against the test's own sums of the
// raw rows) and their months marked stale. Refused and failed merges change
// nothing; an open card of the merged-away partner cannot save into it; the
// card's list marks the choice and the dialog transfers.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include "database/MasterReferences.h"
#include "framework/data/MessageHook.h"
#include "framework/data/QivError.h"
#include "masterdata/partners/BOPartener.h"
#include "masterdata/partners/FMergePartener.h"
#include "masterdata/partners/FPartener.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/Connection.h"
#include "platform/db/TransactionScope.h"
#include "platform/widgets/DBEditors.h"
#include "platform/widgets/DBGrid.h"
#include "tests/support/ReferenceRows.h"
#include "tests/support/ScreenTest.h"

using namespace pv;

namespace {

// Columns whose names speak of a partner but that hold something else.
const QStringList NotPartners = {
    QStringLiteral("_firma.idfirma"),                 // the partner's own key
    QStringLiteral("_firma.idclasificareclient"),     // a client classification
    QStringLiteral("_firma.idtippartener"),           // a partner type
    QStringLiteral("_tippartener.idtippartener"),
    QStringLiteral("_clasificareclient.idclasificareclient"),
    QStringLiteral("_firmaxanaf.idfirmaanaf"),        // a register check's own key
    QStringLiteral("_firmaxanafsplit.idfirmaanafsplit"),
    QStringLiteral("_client_istoric.idclientistoric"), // a history row's own key
    QStringLiteral("_facturain.idcomandafurnizor"),   // the supplier order (a document)
    QStringLiteral("_facturaout.idcomandaclient"),    // the client order (a document)
    QStringLiteral("_facturain.idtipfurnizorextern"), // a kind of foreign supplier
    QStringLiteral("_facturaout.idcontractclient"),   // the client contract (a document)
    QStringLiteral("_elemcomandafurnizorxelemfactura.idelemcomandafurnizor"), // a supplier order line
    QStringLiteral("comandaclient.idcomandaclient"),  // the older client order and its lines
    QStringLiteral("elemcomandaclient.idcomandaclient"),
    QStringLiteral("elemcomandaclient.idelemcomandaclient"),
    QStringLiteral("comandaclient.idplclient"),       // the client's work point
    QStringLiteral("_comandafurnizor.idcomandafurnizor"),         // the supplier order and its lines
    QStringLiteral("_comandafurnizor.idplfurnizor"),              // the supplier's work point
    QStringLiteral("_elemcomandafurnizor.idcomandafurnizor"),
    QStringLiteral("_elemcomandafurnizor.idelemcomandafurnizor"),
    QStringLiteral("_ofertafurnizor.idofertafurnizor"),           // the supplier offer and its lines
    QStringLiteral("_ofertafurnizor.idplfurnizor"),
    QStringLiteral("_elemofertafurnizor.idofertafurnizor"),
    QStringLiteral("_elemofertafurnizor.idelemofertafurnizor"),
    QStringLiteral("_facturaout.idspatiucontractclient"),          // the client contract's location
    QStringLiteral("_contractpartenerxcentrucost.idcontractpartener"), // the contract (a document)
    QStringLiteral("_elemcontractxcentrucost.idelemcontractpartenerxcentrucost"), // a contract line's cost-centre row
    QStringLiteral("_compensarefacturibarter.iddocumentfinanciarfurnizor"), // a compensation's two financial documents
    QStringLiteral("_compensarefacturibarter.iddocumentfinanciarclient"),
    QStringLiteral("_provizionfacturaclient.idprovizionfacturaclient"), // a client provision line's own key
    QStringLiteral("_cardconfirmat.idcardconfirmat"),                 // a card confirmation's own key ("confirmat")
};

// The test's own reading of the schema: the integer columns whose names
// say they hold a partner (a firm, a partner, a supplier or client, a
// producer, a payee).
QStringList partnerColumns(db::Connection& con)
{
    static const QRegularExpression partner(QStringLiteral("\\.id.*(firma|partener|furnizor|client|producator|beneficiar)"));
    return pv::test::integerColumnsMatching(con, partner, NotPartners);
}

class PartnerMergeTest : public pv::test::ScreenTest {
protected:
    int count(const QString& sql) { return scalar(sql).toInt(); }
    TFBOPartener* openCard()
    {
        ScopedMessageHook quiet([](const MessageRequest&) { return MessageButton::Ok; });
        card = openScreen<TFFPartener>(QStringLiteral("acPartener"));
        return card ? card->BOPartener() : nullptr;
    }
    void addPartners()
    {
        db::Connection& con = programConnection();
        con.execute(QStringLiteral("insert into _Adresa (IdAdresa, Adresa) values (9901, 'Sursa 1'), (9902, 'Dest 2')"));
        con.execute(QStringLiteral("insert into _Firma (IdFirma, Nume, IdAdresa, IsActiv) values "
                                   "(901, 'Sursa SRL', 9901, 1), (902, 'Destinatie SRL', 9902, 1)"));
    }
    TFFPartener* card = nullptr;
};

TEST_P(PartnerMergeTest, TheDeclaredColumnsAreEveryColumnThatNamesAPartner)
{
    db::Connection& con = programConnection();
    const QStringList found = partnerColumns(con);
    const QStringList declared = pv::test::declaredColumns(pv::database::MasterKind::Partner);
    // Columns the test knows by name are among those it found.
    for (const char* known : {"_produs.idproducator", "_hr_angajatretinere.idbeneficiar", "_punctlucru.idfirma",
                              "_c_account_balance_all.idpartener", "_c_accountingnotedetail.idpartenerdebit"})
        EXPECT_TRUE(found.contains(QString::fromLatin1(known))) << known;
    for (const QString& c : found)
        EXPECT_TRUE(declared.contains(c)) << "not declared: " << c.toStdString();
    const QStringList all = pv::test::integerColumnsOfTables(con);
    for (const QString& c : declared) {
        EXPECT_TRUE(all.contains(c)) << "declared but not an integer column of a table: " << c.toStdString();
        EXPECT_FALSE(NotPartners.contains(c)) << c.toStdString();
    }
}

TEST_P(PartnerMergeTest, EveryReferenceMovesBalancesAddUpAndTheSourceGoes)
{
    db::Connection& con = programConnection();
    addPartners();
    const QStringList columns = partnerColumns(con);
    ASSERT_FALSE(columns.isEmpty());
    int seed = 9000;
    for (const QString& c : columns) {
        const QString table = c.section(QLatin1Char('.'), 0, 0), column = c.section(QLatin1Char('.'), 1);
        pv::test::insertRowNaming(con, table, column, 901, ++seed);
    }
    // A demo product made by the source; a payee of a deduction.
    const int product = scalar(QStringLiteral("select min(IdProdus) from _Produs where IdProdus < 9000")).toInt();
    con.execute(QStringLiteral("update _Produs set IdProducator = 901 where IdProdus = %1").arg(product));

    // Balance rows of both partners under the same account, month and
    // currency, and one of the source alone.
    const auto period = con.select(QStringLiteral("select IdAccountPeriod, StartDate from _C_AccountPeriod "
                                                  "order by StartDate desc limit 1"));
    ASSERT_FALSE(period.isEmpty());
    const int month = period.rows[0][0].toInt();
    const QDate monthStart = period.rows[0][1].toDateTime().date();
    const int account = scalar(QStringLiteral("select min(IdAccount) from _C_Account")).toInt();
    const QString balance = QStringLiteral(
        "insert into _C_Account_Balance_All (IdAccountSystem, IdAccountPeriod, IdAccount, IdValuta, IdPartener, "
        "InitialDebitBalance, DebitMovement, CreditMovement, FinalDebitBalance, FinalCreditBalance, "
        "DebitMovementValuta) values (0, %1, %2, %3, %4, %5, %6, %7, %8, %9, %10)");
    con.execute(balance.arg(month).arg(account).arg(0).arg(901).arg(100.5).arg(20.25).arg(0).arg(120.75).arg(0).arg(7));
    con.execute(balance.arg(month).arg(account).arg(0).arg(902).arg(10).arg(0).arg(15.5).arg(0).arg(5.5).arg(3));
    con.execute(balance.arg(month).arg(account).arg(1).arg(901).arg(0).arg(40).arg(0).arg(40).arg(0).arg(0));
    con.execute(QStringLiteral("delete from _C_Account_BalanceStale"));

    // The test's own sums: the raw rows of both partners, keyed as they
    // will be under the destination.
    QStringList amountList;
    for (const char* a : {"InitialDebitBalance", "InitialCreditBalance", "DebitMovement", "CreditMovement",
                          "FinalDebitBalance", "FinalCreditBalance", "InitialDebitBalanceValuta",
                          "InitialCreditBalanceValuta", "DebitMovementValuta", "CreditMovementValuta",
                          "FinalDebitBalanceValuta", "FinalCreditBalanceValuta"})
        amountList << QStringLiteral("cast(round(%1 * 10000) as bigint)").arg(QString::fromLatin1(a));
    const QString amounts = amountList.join(QStringLiteral(", "));
    auto balances = [&](const QString& partners) {
        QMap<QString, QList<qint64>> out;
        for (const auto& r : con.select(QStringLiteral("select IdAccountSystem, IdAccountPeriod, IdAccount, IdValuta, %1 "
                                                       "from _C_Account_Balance_All where IdPartener in (%2)")
                                            .arg(amounts, partners))
                                 .rows) {
            const QString key = QStringLiteral("%1/%2/%3/%4").arg(r[0].toInt()).arg(r[1].toInt()).arg(r[2].toInt()).arg(r[3].toInt());
            QList<qint64>& sums = out[key];
            sums.resize(12);
            for (int i = 0; i < 12; ++i)
                sums[i] += r[4 + i].toLongLong();
        }
        return out;
    };
    const auto expected = balances(QStringLiteral("901, 902"));
    ASSERT_EQ(expected.value(QStringLiteral("0/%1/%2/0").arg(month).arg(account)).value(0), 1105000)
        << QStringList(expected.keys()).join(QLatin1Char(' ')).toStdString();

    TFBOPartener* bo = openCard();
    ASSERT_NE(bo, nullptr);
    ScopedMessageHook yes([](const MessageRequest&) { return MessageButton::Yes; });
    bo->MergePartners(901, 902);

    for (const QString& c : columns) {
        const QString table = c.section(QLatin1Char('.'), 0, 0), column = c.section(QLatin1Char('.'), 1);
        EXPECT_EQ(count(QStringLiteral("select count(*) from %1 where %2 = 901").arg(table, column)), 0) << c.toStdString();
        EXPECT_GE(count(QStringLiteral("select count(*) from %1 where %2 = 902").arg(table, column)), 1) << c.toStdString();
    }
    EXPECT_EQ(scalar(QStringLiteral("select IdProducator from _Produs where IdProdus = %1").arg(product)).toInt(), 902);
    EXPECT_EQ(balances(QStringLiteral("902")), expected);
    EXPECT_EQ(balances(QStringLiteral("901")).size(), 0);
    const QVariant stale = scalar(QStringLiteral("select min(StaleFrom) from _C_Account_BalanceStale where IdAccountSystem = 0"));
    ASSERT_FALSE(stale.isNull());
    EXPECT_LE(stale.toDateTime().date(), monthStart);

    EXPECT_EQ(count(QStringLiteral("select count(*) from _Firma where IdFirma = 901")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from _Adresa where IdAdresa = 9901")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from _Adresa where IdAdresa = 9902")), 1);
}

// A card left open on the merged-away partner: its save is refused, and
// nothing of it (the renamed row, a new work point) is written anywhere.
TEST_P(PartnerMergeTest, AnOpenCardOfTheMergedAwayPartnerCannotSave)
{
    addPartners();
    TFBOPartener* bo = openCard();
    ASSERT_NE(bo, nullptr);
    ds::DataSet* m = bo->Master();
    ASSERT_TRUE(m->locate(QStringLiteral("IdFirma"), 901));
    QStringList said;
    ScopedMessageHook hook([&](const MessageRequest& r) {
        said << r.text;
        return MessageButton::Yes;
    });
    card->acMasterDetail()->trigger();
    auto* name = card->findChild<wdg::DBEdit*>(QStringLiteral("edtNume"));
    ASSERT_NE(name, nullptr);
    name->clear();
    QTest::keyClicks(name, QStringLiteral("Sursa redenumita"));
    name->updateRecord();

    // Another user merges the partner meanwhile.
    db::Connection& con = programConnection();
    {
        db::TransactionScope tran(con);
        db::Params p;
        p.set(QStringLiteral("@IdPartenerSource"), 901);
        p.set(QStringLiteral("@IdPartenerDest"), 902);
        con.callProcedure(QStringLiteral("_DoPartnerMerge"), p);
        tran.commit();
    }
    const int points = count(QStringLiteral("select count(*) from _PunctLucru"));
    card->acSalveaza()->trigger();
    EXPECT_TRUE(said.contains(QStringLiteral(
        "Partenerul a fost transferat pe alt partener sau sters intre timp! Redeschideti fisa partenerului.")))
        << said.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(count(QStringLiteral("select count(*) from _Firma where IdFirma = 901")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from _Firma where Nume = 'Sursa redenumita'")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from _PunctLucru")), points);
    EXPECT_EQ(count(QStringLiteral("select count(*) from _PunctLucru where IdFirma = 901")), 0);
    EXPECT_FALSE(con.inTransaction());
}

TEST_P(PartnerMergeTest, RefusedAndFailedMergesChangeNothing)
{
    TFBOPartener* bo = openCard();
    ASSERT_NE(bo, nullptr);
    QStringList asked;
    ScopedMessageHook hook([&](const MessageRequest& r) {
        asked << r.text;
        return MessageButton::Yes;
    });
    const struct {
        QVariant source, destination;
        const char* message;
    } refused[] = {{QVariant(), 1002, "Alegeti firma sursa!"}, {1001, QVariant(), "Alegeti firma destinatie!"},
        {1001, 1001, "Alegeti sursa diferita de destinatie!"}};
    for (const auto& c : refused) {
        try {
            bo->TransferPartner(c.source, c.destination);
            ADD_FAILURE() << c.message;
        } catch (const EQivException& e) {
            EXPECT_EQ(e.message(), QString::fromLatin1(c.message));
        }
    }
    EXPECT_TRUE(asked.isEmpty()); // refused before the question

    // "No" ends silently.
    ScopedMessageHook no([&](const MessageRequest& r) {
        asked << r.text;
        return MessageButton::No;
    });
    EXPECT_THROW(bo->MergePartners(1001, 1002), EAbort);
    EXPECT_EQ(asked,
        QStringList{QStringLiteral(
            "Doriti sa stergeti partenerul sursa si sa treceti tranzactiile pe partenerul destinatie?")});

    // A destination that does not exist: nothing moved stays moved.
    const QStringList before = rows(QStringLiteral("select IdPunctLucru, IdFirma from _PunctLucru order by 1"));
    ScopedMessageHook yes([](const MessageRequest&) { return MessageButton::Yes; });
    EXPECT_THROW(bo->MergePartners(1001, 999999), std::exception);
    EXPECT_EQ(count(QStringLiteral("select count(*) from _Firma where IdFirma = 1001")), 1);
    EXPECT_EQ(rows(QStringLiteral("select IdPunctLucru, IdFirma from _PunctLucru order by 1")), before);
    EXPECT_FALSE(programConnection().inTransaction());
}

TEST_P(PartnerMergeTest, TheListMarksTheChoiceAndTheDialogTransfers)
{
    TFBOPartener* bo = openCard();
    ASSERT_NE(bo, nullptr);
    ds::DataSet* m = bo->Master();
    ASSERT_TRUE(m->locate(QStringLiteral("IdFirma"), 1003));
    card->acAlegePartenerSursa()->trigger();
    ASSERT_TRUE(m->locate(QStringLiteral("IdFirma"), 1004));
    card->acAlegepartenerDestinatie()->trigger();
    EXPECT_TRUE(bo->MergeChoiceMade());
    EXPECT_EQ(bo->MergeSourceId(), 1003);
    EXPECT_EQ(bo->MergeDestinationId(), 1004);

    // The "Nume" cells of the two rows are marked, no other cell.
    wdg::DBGrid* grid = card->DBGrid1();
    ASSERT_TRUE(grid->cellStyleHook());
    int nameColumn = -1;
    for (int c = 0; c < grid->columns().count(); ++c)
        if (grid->columns().at(c)->fieldName() == QLatin1String("Nume"))
            nameColumn = c;
    ASSERT_GE(nameColumn, 0);
    const auto styleOf = [&](int id, int column) {
        wdg::CellStyle s;
        for (int row = 0; row < m->recordCount(); ++row)
            if (m->value(row, m->fieldByName(QStringLiteral("IdFirma"))).toInt() == id)
                grid->cellStyleHook()(wdg::GridCell{grid, row, column}, s);
        return s;
    };
    const auto style = [&](int id, int column) { return styleOf(id, column).bottomLine; };
    // A two-pixel line three pixels above the cell's edge, the background untouched.
    for (int id : {1003, 1004}) {
        const wdg::CellStyle s = styleOf(id, nameColumn);
        EXPECT_EQ(s.bottomLineWidth, 2) << id;
        EXPECT_EQ(s.bottomLineRaise, 3) << id;
        EXPECT_FALSE(s.background.isValid()) << id;
    }
    EXPECT_EQ(style(1003, nameColumn), QColor(Qt::red));
    EXPECT_EQ(style(1004, nameColumn), QColor(Qt::green));
    EXPECT_FALSE(style(1005, nameColumn).isValid());
    EXPECT_FALSE(style(1003, nameColumn == 0 ? 1 : 0).isValid());

    // The dialog starts on the choice; the transfer reports and re-reads.
    auto dialog = bo->MakeMergeDialog();
    auto* qSursa = bo->Component<ds::DataSet>(QStringLiteral("qSursa"));
    auto* qDestinatie = bo->Component<ds::DataSet>(QStringLiteral("qDestinatie"));
    EXPECT_EQ(qSursa->fieldByName(QStringLiteral("IdFirma"))->asInteger(), 1003);
    EXPECT_EQ(qDestinatie->fieldByName(QStringLiteral("IdFirma"))->asInteger(), 1004);
    const int all = count(QStringLiteral("select count(*) from _Firma"));
    QStringList said;
    ScopedMessageHook hook([&](const MessageRequest& r) {
        said << r.text;
        return MessageButton::Yes;
    });
    dialog->btnTransfera->click();
    EXPECT_EQ(said.value(1), QStringLiteral("S-au transferat documentele pe partenerul destinatie!"));
    EXPECT_EQ(qSursa->recordCount(), all - 1);
    EXPECT_FALSE(qDestinatie->locate(QStringLiteral("IdFirma"), 1003));

    // Reading the list again forgets the marks.
    m->close();
    m->open();
    EXPECT_FALSE(bo->MergeChoiceMade());
    EXPECT_FALSE(style(1004, nameColumn).isValid());
}

} // namespace

PV_INSTANTIATE_DB_TEST(PartnerMergeTest);
