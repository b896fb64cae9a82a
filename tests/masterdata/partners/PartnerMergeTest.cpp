// Merging two partners on the demo company, both engines: every table of
// any subsystem that holds a partner key (found in the catalogue) gets a
// fixture row of the source; after the merge none is left on the source,
// and the source with its address is gone. Refused and failed merges change
// nothing; the card's list marks the choice and the dialog transfers.
#include <gtest/gtest.h>

#include <QPushButton>

#include "framework/data/MessageHook.h"
#include "framework/data/QivError.h"
#include "masterdata/database/MergeReferences.h"
#include "masterdata/database/PartnerProcedures.h"
#include "masterdata/partners/BOPartener.h"
#include "masterdata/partners/FMergePartener.h"
#include "masterdata/partners/FPartener.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/Connection.h"
#include "platform/widgets/DBGrid.h"
#include "tests/support/ReferenceRows.h"
#include "tests/support/ScreenTest.h"

using namespace pv;

namespace {

class PartnerMergeTest : public pv::test::ScreenTest {
protected:
    int count(const QString& sql) { return scalar(sql).toInt(); }
    TFBOPartener* openCard()
    {
        ScopedMessageHook quiet([](const MessageRequest&) { return MessageButton::Ok; });
        card = openScreen<TFFPartener>(QStringLiteral("acPartener"));
        return card ? card->BOPartener() : nullptr;
    }
    TFFPartener* card = nullptr;
};

TEST_P(PartnerMergeTest, EveryReferenceMovesToTheKeptPartnerAndTheSourceGoes)
{
    db::Connection& con = programConnection();
    con.execute(QStringLiteral("insert into _Adresa (IdAdresa, Adresa) values (9901, 'Sursa 1'), (9902, 'Dest 2')"));
    con.execute(QStringLiteral("insert into _Firma (IdFirma, Nume, IdAdresa) values (901, 'Sursa SRL', 9901), "
                               "(902, 'Destinatie SRL', 9902)"));
    QList<QPair<QString, QString>> references; // table, column
    int seed = 9000;
    for (const char* column : masterdata::PartnerKeyColumns)
        for (const QString& t :
            masterdata::tablesWithColumn(con, QString::fromLatin1(column), QStringLiteral("_Firma"))) {
            pv::test::insertRowNaming(con, t, QString::fromLatin1(column), 901, ++seed);
            references << qMakePair(t, QString::fromLatin1(column));
        }
    // The catalogue is really read, across subsystems.
    for (const char* known : {"_PunctLucru", "_ContBanca", "_Client", "_FirmaXPerioada", "_C_AccountingNote_All"})
        EXPECT_TRUE(std::any_of(references.cbegin(), references.cend(), [&](const auto& r) {
            return r.first.compare(QLatin1String(known), Qt::CaseInsensitive) == 0;
        })) << known;
    // A row the destination has under the same key keeps the destination's.
    con.execute(QStringLiteral("delete from _Client where IdFirma = 901"));
    con.execute(QStringLiteral("insert into _Client (IdFirma, SufixRpt) values (901, 'sursa'), (902, 'dest')"));

    TFBOPartener* bo = openCard();
    ASSERT_NE(bo, nullptr);
    ScopedMessageHook yes([](const MessageRequest&) { return MessageButton::Yes; });
    bo->MergePartners(901, 902);

    for (const auto& [table, column] : references) {
        EXPECT_EQ(count(QStringLiteral("select count(*) from \"%1\" where %2 = 901").arg(table, column)), 0)
            << table.toStdString() << "." << column.toStdString();
        EXPECT_GE(count(QStringLiteral("select count(*) from \"%1\" where %2 = 902").arg(table, column)), 1)
            << table.toStdString() << "." << column.toStdString();
    }
    EXPECT_EQ(
        rows(QStringLiteral("select SufixRpt from _Client where IdFirma = 902")), QStringList{QStringLiteral("dest")});
    EXPECT_EQ(count(QStringLiteral("select count(*) from _Firma where IdFirma = 901")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from _Adresa where IdAdresa = 9901")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from _Adresa where IdAdresa = 9902")), 1);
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
