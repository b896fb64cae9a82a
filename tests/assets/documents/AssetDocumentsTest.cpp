// The documents that act on cards, through their screens, both engines: a
// received card commissioned (its new history row, split and state applied
// once, numbered, posted), depreciated by three monthly sheets (each amount
// a history row, the schedule month executed, the note of the month), then
// modified; a sheet cancelled; two documents made from one state of a card,
// and a second user on an open document. Every sum is checked against the
// test's own arithmetic of the card's 12,000.00 over 36 months. One chain
// goes the whole way a user goes: a reception PV confirmed, the card it
// made completed and its schedule generated in its window, commissioned,
// three sheets, a modification and a decomposition of one unit of three.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>
#include <tuple>

#include "assets/database/DocumentKindsMF.h"
#include "assets/documents/BODocumentMF.h"
#include "assets/documents/BODocumentMFIstoric.h"
#include "assets/documents/BODocumentMasterMF.h"
#include "assets/documents/BOMFModificareCentruCost.h"
#include "assets/documents/FDocumentMF.h"
#include "assets/documents/FFisaAmortizareLunara.h"
#include "framework/data/ClassRegistry.h"
#include "framework/forms/FLookupForm.h"
#include "ledger/accounts/CostCentrePicker.h"
#include "platform/widgets/DBEditors.h"
#include "tests/assets/documents/DocumentFixture.h"

using namespace pv;
using namespace pv::test;

namespace {

// Raw money counts ten-thousandths, so 3333300 is 333.3300. The exact quotient 333.3333... is cut
// to whole cents, which means 36 equal months would come to 11,999.88. The schedule built in SetUp
// therefore gives its last month the missing 0.12.
const Money Month = Money::fromRaw(3333300); // 12,000.00 / 36 in cents

// Gives each test one received card with a schedule and a split, and the steps the tests share:
// choosing a card, making a monthly sheet, cancelling it, and reading the card as one line of
// text. The tests work through the screens and then compare the database rows with sums worked out
// here, so a helper that changes its text format changes the expected strings of several tests.
class AssetDocumentsTest : public DocumentFixture {
protected:
    // Id of the card that the helpers and most queries look at. SetUp stores its lathe here. The
    // reception chain overwrites it with the card its own reception made, and from then on
    // cardValues() and the queries that read it follow that card.
    int card = 0;
    // Id of the card group with code 1. The sheets pick the same group by its name, Constructii,
    // so a card must be put in this group before depreciate() can gather it.
    int group = 0;

    void SetUp() override
    {
        DocumentFixture::SetUp();
        // A fatal assertion in the base SetUp returns from that function alone, so its outcome is
        // checked here. Without the check the inserts below would run against a database or a
        // program that was not prepared.
        if (HasFatalFailure() || IsSkipped())
            return;
        auto& con = programConnection();
        // A received card of the group no demo card is in, its straight-line
        // schedule from January 2026 and its split: all on Productie.
        card = insertCard(QStringLiteral("Strung CNC"), assets::CardStateReceived, 36, 1);
        group = scalar(QStringLiteral("select IdGrupaMF from _MF_Grupa where Cod = '1'")).toInt();
        // The card and its history row get the same group and number, so the card agrees with the
        // row it stands on. 7001 is the inventory number that chooseCard() types later to find
        // this card.
        con.execute(QStringLiteral("update _MF_Fisa set IdGrupaMF = %1, NrInventar = 7001 where IdFisaMF = %2").arg(group).arg(card));
        con.execute(QStringLiteral("update _MF_FisaIstoric set IdGrupaMF = %1, NrInventar = 7001 where IdFisaMF = %2").arg(group).arg(card));
        // The planned months are dated on month ends, from 31 January 2026 to 31 December 2028.
        // The sheets below are dated inside a month (the 15th, the 20th) and still take the row
        // that stands at the end of that month.
        QDate d(2026, 1, 31);
        for (int i = 0; i < 36; ++i) {
            // The 36th month takes what the other 35 leave: 35 x 333.33 = 11,666.55, so the last
            // one is 12,000.00 - 11,666.55 = 333.45. The schedule then adds up to the card's value
            // exactly.
            const Money amount = i == 35 ? Money::fromInt(12000) - Month * qint64(35) : Month;
            // The date and the amount are bound as typed values instead of being written into the
            // statement, so the same text serves both engines and no decimal of the amount depends
            // on formatting.
            con.execute(QStringLiteral("insert into _MF_AmortizareProgramata (IdSpatiu, IdFisaMF, Data, Amortizare) "
                                       "values (1, :f, :d, :a)"),
                        db::params({{QStringLiteral("f"), card}, {QStringLiteral("d"), d},
                                    {QStringLiteral("a"), QVariant::fromValue(amount)}}));
            // Moves to the next month end by going to the first of the month, two months on and
            // one day back: 31 January gives 1 January, 1 March, then 28 February. Adding one
            // month at a time to the date itself would get stuck on the 28th after February.
            d = QDate(d.year(), d.month(), 1).addMonths(2).addDays(-1);
        }
        const int productie = scalar(QStringLiteral("select IdCentruCost from _C_CentruCost where Name = 'Productie'")).toInt();
        // A single line of 100 % is a complete split. The key is taken from nextId because this
        // insert supplies it itself. The commissioning and the cost centre change both start from
        // this line and are checked for finding exactly one.
        con.execute(QStringLiteral("insert into _MF_FisaXCentruCost (IdFisaXCentruCost, IdSpatiu, IdFisaMF, IdCentruCost1, Procent) "
                                   "values (%1, 1, %2, %3, 100)")
                        .arg(nextId(QStringLiteral("FisaXCentruCost")))
                        .arg(card)
                        .arg(productie));
    }

    // "Adauga MF": the card of that inventory number typed in the picker.
    static void chooseCard(TFFDocumentMF* f, const char* inventory)
    {
        // The failure is recorded without stopping. A fatal assertion would leave this helper
        // alone and not the test, so tests that cannot go on without the card assert its id on the
        // document afterwards.
        EXPECT_TRUE(offerCard(f, inventory, true)) << "card " << inventory << " not offered";
    }

    // "Anulare fisa" on a sheet found in the list and opened: what was said.
    static QStringList cancelSheet(TFFFisaAmortizareLunara* sf, int sheet)
    {
        // The sheet is looked for in the list grid, so the screen has to leave the detail page
        // first. This lets a test call the helper straight after saving a sheet, while the screen
        // is still on it.
        toList(sf);
        EXPECT_TRUE(ClickRow(sf->DBGrid1(), "IdDocumentMFMaster", sheet));
        ClickAction(sf, "acMasterDetail");
        // The action's visibility is brought up to date by a direct call, so the next line sees
        // the state for the sheet just opened without waiting for the event loop to do it.
        sf->ActionList1Update();
        EXPECT_TRUE(sf->acAnulareFisa()->isVisible());
        // Recording starts just before the cancellation, so the returned lines hold nothing from
        // opening the sheet. A successful cancel returns two lines, the question and the success
        // message; a refused one returns the question and the reason.
        Said said;
        ClickAction(sf, "acAnulareFisa");
        return said.lines;
    }

    // Sums up the card as name, state code, current value in cents and number of history rows. The
    // lathe as received reads "Strung CNC|I|1200000|1". Comparing the whole text at once also
    // catches a change in a part the step should have left alone, such as a history row too many.
    // A missing card gives an empty string.
    QString cardValues()
    {
        // The value is multiplied by 100 and cast to an integer, so it reads the same on both
        // engines whatever number of decimals each would print. The history rows are counted for
        // the card as a whole, which includes rows made by documents that are not confirmed yet.
        return rows(QStringLiteral("select F.Denumire, S.Cod, cast(F.CurrentValue * 100 as integer), "
                                   "(select count(*) from _MF_FisaIstoric H where H.IdFisaMF = F.IdFisaMF) "
                                   "from _MF_Fisa F join _ElemDictionar S on S.IdElemDic = F.IdStare where F.IdFisaMF = %1")
                        .arg(card))
            .join(QLatin1Char(';'));
    }

    // A monthly sheet of the month of `day` over the card's group, numbered
    // `number`, gathered and saved confirmed; its id.
    int depreciate(TFFFisaAmortizareLunara* f, const QDate& day, int number, QStringList* lines = nullptr)
    {
        ClickAction(f, "acNewMaster");
        EXPECT_TRUE(f->InDetailView);
        // The date, the number and the group are filled in before the lines are gathered, because
        // the gathering works on the month and the group the sheet carries at that moment.
        pickDate(f, day);
        Type(f, "edNumarDocument", QString::number(number));
        Pick(f, "cbGrupa", QStringLiteral("Constructii"));
        {
            // The recorder lives in its own block, so it is gone before the save further down
            // records its own messages. Gathering is expected to say nothing; a message here
            // usually means that the group or the month had nothing to offer.
            Said said;
            ClickAction(f, "acAddDetail");
            EXPECT_TRUE(said.lines.isEmpty()) << said.text();
        }
        // The lines are read from the data set as "card|amount". The amounts are negative, for
        // example "Strung CNC|-333.33", because a sheet line states the change in the card's value
        // and not the expense, which is posted as a positive sum.
        ds::DataSet* d = f->BOFisa()->Detail();
        if (lines)
            for (d->first(); !d->eof(); d->next())
                *lines << d->fieldByName(QStringLiteral("MijFix"))->asString() + QLatin1Char('|')
                              + d->fieldByName(QStringLiteral("Valoare"))->asMoney().toString();
        // Gathered once: a second press adds nothing.
        ClickAction(f, "acAddDetail");
        // Confirmation is ticked last, when the lines are complete, so the one save below writes
        // the sheet and also applies it: history rows, executed months and the posted note.
        Click(f, "chkConfirmat");
        EXPECT_EQ(save(f), QStringList());
        // The id is read after the save and while the sheet is still the current record. The
        // callers need it to find the sheet's notes and to pick its row in the list later.
        return f->BOFisa()->Master()->fieldByName(QStringLiteral("IdDocumentMFMaster"))->asInteger();
    }
};

} // namespace

// Follows one card through five confirmed documents. The history grows from 1 row to 2 with the
// commissioning, to 5 with three sheets and to 6 with the modification, while the value goes from
// 12,000.00 to 11,000.01. The sections depend on their order, because each document starts from
// the values the one before it left.
TEST_P(AssetDocumentsTest, CommissioningMonthlySheetsAndModificationChangeTheCardThroughItsHistory)
{
    // ---- commissioning (the departments' level shown on the cards)
    programConnection().execute(QStringLiteral("update _C_TipCentruCost set Ordine = 1, VizibilMF = 1 where IdTipCentruCost = 9001"));
    auto* pf = open<TFFDocumentMF>("acPVPunereFunctMF");
    ASSERT_NE(pf, nullptr);
    auto* pv = pf->BOIstoric();
    ASSERT_NE(pv, nullptr);
    ClickAction(pf, "acNewMaster");
    ASSERT_TRUE(pf->InDetailView);
    EXPECT_FALSE(pv->Master()->fieldByName(QStringLiteral("DataDocument"))->isNull()) << "dated today";
    // The default date is replaced by a fixed one in January 2026, so that the document comes
    // before the January sheet whatever day the test runs.
    pickDate(pf, QDate(2026, 1, 5));
    chooseCard(pf, "7001");
    ds::DataSet* m = pv->Master();
    // Makes sure the picker put the intended card on the document. The checks that follow read the
    // document's old and new values and would mean nothing for another card.
    ASSERT_EQ(m->fieldByName(QStringLiteral("IdFisaMF"))->asInteger(), card);
    EXPECT_EQ(m->fieldByName(QStringLiteral("DenumireOld"))->asString(), QStringLiteral("Strung CNC"));
    // The card's split became the new row's one line.
    ASSERT_EQ(pv->Detail()->recordCount(), 1);
    EXPECT_EQ(pv->Detail()->fieldByName(QStringLiteral("Procent"))->asMoney(), Money::fromInt(100));
    // A letter typed in its department's column opens that level's picker with it.
    EXPECT_EQ(typeCostCentre(pf->DBGrid2(), 0, "CentruCost1", QStringLiteral("Administrativ")), QStringLiteral("A"));
    // The new name belongs to the document's new history row. It must not reach the card before
    // the confirmation, which is why the card is read right after the typing and again after the
    // unconfirmed save.
    Type(pf, "edDenumireNew", QStringLiteral("Strung CNC 5 axe"));
    const QString received = cardValues();
    EXPECT_EQ(received.toStdString(), "Strung CNC|I|1200000|1");

    // Saved unconfirmed: the document and its row, nothing on the card, no number.
    EXPECT_EQ(save(pf), QStringList());
    // Both ids are kept from the first save. The confirmation has to bring this very history row
    // onto the card, so its id must be known before the confirmation runs.
    const int doc = m->fieldByName(QStringLiteral("IdDocumentMF"))->asInteger();
    const int newRow = m->fieldByName(QStringLiteral("IdFisaIstoricNew"))->asInteger();
    EXPECT_EQ(cardValues().toStdString(), "Strung CNC|I|1200000|2");
    // The new row exists already with the typed name, while the card still shows the old one. That
    // is why the history count above is 2 although the name, the state and the value have not
    // moved.
    EXPECT_EQ(scalar(QStringLiteral("select Denumire from _MF_FisaIstoric where IdFisaIstoric = %1").arg(newRow)).toString(),
              QStringLiteral("Strung CNC 5 axe"));
    // An unconfirmed document has no number yet. Taking it at the confirmation means that a
    // document that is dropped before then uses up no number.
    EXPECT_TRUE(scalar(QStringLiteral("select NumarDocument from _MF_Document where IdDocumentMF = %1").arg(doc)).isNull());
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _MF_FisaXCentruCost where IdFisaMF = %1").arg(card)).toInt(), 1);

    // Confirmed: the next number, the row and its split the card's, state A, posted.
    const int before = scalar(QStringLiteral("select coalesce(max(Valoare), 0) from _CounterNrDoc where Nume = 'NRPVPunereFunctiune'")).toInt();
    // The document is still open from the first save, so this second save changes nothing but the
    // confirmation. Whatever differs on the card afterwards comes from confirming.
    Click(pf, "chkConfirmat");
    EXPECT_EQ(save(pf), QStringList());
    EXPECT_EQ(scalar(QStringLiteral("select NumarDocument from _MF_Document where IdDocumentMF = %1").arg(doc)).toString(),
              QString::number(before + 1));
    // The card now points to the row made by the unconfirmed save. The confirmation moves the
    // pointer and copies the row's values instead of adding a row, so the history count stays at
    // 2.
    EXPECT_EQ(scalar(QStringLiteral("select IdFisaIstoric from _MF_Fisa where IdFisaMF = %1").arg(card)).toInt(), newRow);
    EXPECT_EQ(cardValues().toStdString(), "Strung CNC 5 axe|A|1200000|2");
    // A note line reads as debit account, credit account and amount in cents: 2131 = 231 for
    // 12,000.00. Comparing with a list of one also proves that nothing else was posted for the
    // document.
    EXPECT_EQ(notes("IdDocumentMF", doc), QStringList{QStringLiteral("2131|231|1200000")});
    EXPECT_EQ(rows(QStringLiteral("select C.Name from _MF_FisaXCentruCost S join _C_CentruCost C on C.IdCentruCost = S.IdCentruCost1 "
                                  "where S.IdFisaMF = %1").arg(card)),
              QStringList{QStringLiteral("Administrativ")});
    // The old row keeps the split it had; the card's split is the new row's.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _MF_FisaIstoricXCentruCost where IdFisaMF = %1").arg(card)).toInt(), 2);
    // Applied once: running the confirmation again changes nothing.
    db::Params again;
    // The procedure is called directly with the row the document was made from. The card has left
    // that row by now, so a second run must not count the history, the value or the state twice.
    again.set(QStringLiteral("@IdSpatiu"), 1);
    again.set(QStringLiteral("@IdDocumentMF"), doc);
    again.set(QStringLiteral("@IdFisaIstoricOld"), m->fieldByName(QStringLiteral("IdFisaIstoricOld"))->value());
    programConnection().callProcedure(QStringLiteral("_MF_DoPunereFunctiuneMF"), again);
    EXPECT_EQ(cardValues().toStdString(), "Strung CNC 5 axe|A|1200000|2");
    // The list page offers "Deconfirmare" for the confirmed commissioning.
    toList(pf);
    // The actions are refreshed by hand after the change of page, since their visibility depends
    // on the page and on the current document.
    pf->ActionList1Update();
    EXPECT_TRUE(pf->acDeconfirmare()->isVisible());
    EXPECT_TRUE(pf->acStergere()->isVisible());
    pf->close();

    // ---- three monthly sheets
    auto* sf = open<TFFFisaAmortizareLunara>("acFisaAmortizare");
    ASSERT_NE(sf, nullptr);
    // The expected value is lowered by the test's own month at each sheet and never read back from
    // the program, so an error in one sheet cannot hide itself in the next comparison. After the
    // third sheet it stands at 11,000.01.
    Money expected = Money::fromInt(12000);
    QList<int> sheets;
    for (int month = 1; month <= 3; ++month) {
        QStringList lines;
        // The sheets are numbered 101 to 103 and dated on the 15th. The scheduled rows are dated
        // on month ends, so this also shows that a sheet is matched by its month and not by the
        // exact day.
        sheets << depreciate(sf, QDate(2026, month, 15), 100 + month, &lines);
        expected = expected - Month;
        EXPECT_EQ(lines, QStringList{QStringLiteral("Strung CNC 5 axe|") + (-Month).toString()}) << month;
        // The commissioning left 2 history rows and each sheet adds one, hence 2 + month: January
        // ends with 3 rows and 11,666.67, which the text shows as 1166667.
        EXPECT_EQ(cardValues().toStdString(),
                  QStringLiteral("Strung CNC 5 axe|A|%1|%2").arg(expected.raw() / 100).arg(2 + month).toStdString());
        EXPECT_EQ(notes("IdDocumentMFMaster", sheets.last()), QStringList{QStringLiteral("6811|2813|33333")});
        toList(sf);
    }
    // A planned month counts as executed once it carries the id of the document that took it.
    // Three sheets must mark three months and leave the other 33 open.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _MF_AmortizareProgramata where IdFisaMF = %1 and IdDocumentMF is not null")
                         .arg(card))
                  .toInt(),
              3);
    sf->close();

    // ---- modification: from the values the sheets left
    auto* mf = open<TFFDocumentMF>("acModificareMF");
    ASSERT_NE(mf, nullptr);
    ClickAction(mf, "acNewMaster");
    pickDate(mf, QDate(2026, 4, 10));
    chooseCard(mf, "7001");
    ds::DataSet* mm = mf->BOIstoric()->Master();
    // The modification has to start from the value the three sheets left, 11,000.01. If it started
    // from the value at reception, confirming it would give the card its depreciation back.
    EXPECT_EQ(mm->fieldByName(QStringLiteral("CurrentValue"))->asMoney(), expected);
    Type(mf, "edNrInventarNew", QStringLiteral("7002"));
    Click(mf, "chkConfirmat");
    EXPECT_EQ(save(mf), QStringList());
    EXPECT_EQ(scalar(QStringLiteral("select NrInventar from _MF_Fisa where IdFisaMF = %1").arg(card)).toInt(), 7002);
    EXPECT_EQ(scalar(QStringLiteral("select cast(CurrentValue * 100 as integer) from _MF_Fisa where IdFisaMF = %1").arg(card)).toLongLong(),
              expected.raw() / 100);
    // The rows are the one from reception, the one from the commissioning, three from the sheets
    // and one from the modification, 6 in all.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _MF_FisaIstoric where IdFisaMF = %1").arg(card)).toInt(), 6);
}

// Makes sheets for January and February and shows that they can be undone only from the latest
// backwards, because February's history row was made from January's. Once February is cancelled,
// its month must be free for another sheet.
TEST_P(AssetDocumentsTest, ACancelledSheetGivesTheCardsBackAndALaterSheetHoldsTheEarlierOne)
{
    // The card is put in use directly in both tables instead of through a commissioning. It
    // therefore keeps its single history row, and the row counts in this test start from 1: two
    // sheets make 3.
    programConnection().execute(QStringLiteral("update _MF_Fisa set IdStare = %1 where IdFisaMF = %2").arg(assets::CardStateActive).arg(card));
    programConnection().execute(QStringLiteral("update _MF_FisaIstoric set IdStare = %1 where IdFisaMF = %2").arg(assets::CardStateActive).arg(card));
    auto* sf = open<TFFFisaAmortizareLunara>("acFisaAmortizare");
    ASSERT_NE(sf, nullptr);
    const int january = depreciate(sf, QDate(2026, 1, 20), 201);
    toList(sf);
    const int february = depreciate(sf, QDate(2026, 2, 20), 202);
    // 12,000.00 less two months of 333.33 is 11,333.34, the value that must also survive the
    // refused cancellation of January.
    const Money twoMonths = Money::fromInt(12000) - Month * qint64(2);
    EXPECT_EQ(cardValues().toStdString(), QStringLiteral("Strung CNC|A|%1|3").arg(twoMonths.raw() / 100).toStdString());

    // January cannot go while February stands on the row it made.
    const QStringList refused = cancelSheet(sf, january);
    // The first line is the question and the second the refusal. The size is asserted before the
    // second line is read, because reading past the end of a shorter list would abort the whole
    // run.
    ASSERT_EQ(refused.size(), 2) << refused.join(u'|').toStdString();
    EXPECT_TRUE(refused.at(1).contains(QStringLiteral("are documente ulterioare"))) << refused.at(1).toStdString();
    EXPECT_EQ(cardValues().toStdString(), QStringLiteral("Strung CNC|A|%1|3").arg(twoMonths.raw() / 100).toStdString());
    EXPECT_EQ(notes("IdDocumentMFMaster", january).size(), 1);

    // February goes: its row, its note and its month; January stays.
    EXPECT_EQ(cancelSheet(sf, february), (QStringList{QStringLiteral("Doriti sa anulati fisa de amortizare?"),
                                             QStringLiteral("Fisa s-a anulat cu succes.")}));
    // With February undone the card is back at 11,666.67 with 2 history rows: the row February
    // made has gone, not merely been left behind.
    EXPECT_EQ(cardValues().toStdString(),
              QStringLiteral("Strung CNC|A|%1|2").arg((Money::fromInt(12000) - Month).raw() / 100).toStdString());
    EXPECT_TRUE(notes("IdDocumentMFMaster", february).isEmpty());
    // The sheet itself stays on record, marked cancelled and no longer confirmed. Its note and its
    // history row are removed, but the document is not deleted.
    EXPECT_EQ(rows(QStringLiteral("select IsAnulat, IsConfirmat from _MF_DocumentMaster where IdDocumentMFMaster = %1").arg(february)),
              QStringList{QStringLiteral("1|0")});
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _MF_AmortizareProgramata where IdFisaMF = %1 and IdDocumentMF is not null")
                         .arg(card))
                  .toInt(),
              1);
    // The month is open again: a new sheet gathers it.
    toList(sf);
    QStringList again;
    // The new sheet has its own day and number but the same month. It must find the one February
    // amount again, which shows that the cancellation freed the month and did not leave it tied to
    // the old sheet.
    depreciate(sf, QDate(2026, 2, 21), 203, &again);
    EXPECT_EQ(again, QStringList{QStringLiteral("Strung CNC|") + (-Month).toString()});
}

// One sheet carries three amounts over two cards. The test first makes the save fail on one of
// them and checks that none was applied, then saves the same sheet, and finally cancels it and
// compares the raw rows with those from before. Two amounts on one card matter here, because the
// second has to build on the history row made by the first.
TEST_P(AssetDocumentsTest, ASheetAppliesAllItsAmountsAtOnceAndIsRefusedWholeWhenAMonthWentMeanwhile)
{
    // The lathe in use with a correction of 160.08 in January beside its
    // month; the mill of the same group with a month of 500.00.
    auto& con = programConnection();
    const int mill = insertCard(QStringLiteral("Freza"), assets::CardStateActive, 36, 1);
    for (const char* table : {"_MF_Fisa", "_MF_FisaIstoric"}) {
        con.execute(QStringLiteral("update %1 set IdStare = %2 where IdFisaMF = %3").arg(QString::fromLatin1(table)).arg(assets::CardStateActive).arg(card));
        // The mill joins the lathe's group, so that one sheet gathers both, and gets its own
        // number 7002, which the refusal message is expected to quote.
        con.execute(QStringLiteral("update %1 set IdGrupaMF = %2, NrInventar = 7002 where IdFisaMF = %3")
                        .arg(QString::fromLatin1(table))
                        .arg(group)
                        .arg(mill));
    }
    // Both tables take four values in the same order, so one statement serves both once the table
    // and its column list are put into the text. Identifiers cannot be bound as parameters; the
    // id, the date and the amount are.
    for (const auto& [table, row, day, amount] :
         {std::tuple{"_MF_AmortizareProgramata (IdSpatiu, IdFisaMF, Data, Amortizare)", mill, QDate(2026, 1, 31), Money::fromInt(500)},
          std::tuple{"_MF_Amortizare_Corectie (IdSpatiu, IdFisaMF, Data, TotalCorectie)", card, QDate(2026, 1, 1), Money::fromRaw(1600800)}})
        con.execute(QStringLiteral("insert into %1 values (1, :f, :d, :a)").arg(QString::fromLatin1(table)),
                    db::params({{QStringLiteral("f"), row}, {QStringLiteral("d"), day}, {QStringLiteral("a"), QVariant::fromValue(amount)}}));
    auto* sf = open<TFFFisaAmortizareLunara>("acFisaAmortizare");
    ASSERT_NE(sf, nullptr);
    ClickAction(sf, "acNewMaster");
    pickDate(sf, QDate(2026, 1, 20));
    Type(sf, "edNumarDocument", QStringLiteral("301"));
    Pick(sf, "cbGrupa", QStringLiteral("Constructii"));
    ClickAction(sf, "acAddDetail");
    // The three lines are the lathe's month of 333.33, its correction of 160.08 and the mill's
    // month of 500.00.
    ASSERT_EQ(sf->BOFisa()->Detail()->recordCount(), 3);
    Click(sf, "chkConfirmat");

    // Another sheet took the mill's month meanwhile: nothing of this one is
    // written, and it is saved once the month is free again.
    const auto history = [&] { return scalar(QStringLiteral("select count(*) from _MF_FisaIstoric where IdFisaMF in (%1, %2)").arg(card).arg(mill)).toInt(); };
    const int rowsBefore = history();
    // Ties the mill's January month to a document id or, given a null value, frees it again. It
    // writes straight to the table behind the open sheet, as another session would, so the sheet
    // still holds the line it gathered earlier.
    const auto takeMillMonth = [&](const QVariant& by) {
        con.execute(QStringLiteral("update _MF_AmortizareProgramata set IdDocumentMF = :d where IdFisaMF = :f and Data = :day"),
                    db::params({{QStringLiteral("d"), by}, {QStringLiteral("f"), mill}, {QStringLiteral("day"), QDate(2026, 1, 31)}}));
    };
    takeMillMonth(99999);
    // The message names the month, the card and its number, so the user can tell which of the
    // lines went stale. It can come only from a check made at the save, because the month was
    // still free when the lines were gathered.
    EXPECT_EQ(save(sf), QStringList{QStringLiteral("Luna 31.01.2026 a fisei Freza (7002) nu mai este de amortizat!")});
    // The refusal concerns the mill alone, yet the lathe must gain no history row and no document
    // either, and the working table must be empty. A sheet applied in part would leave cards
    // depreciated without a confirmed document behind them.
    EXPECT_EQ(history(), rowsBefore);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _MF_Document where IdFisaMF in (%1, %2)").arg(card).arg(mill)).toInt(), 0);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _MF_AmortizareLucru")).toInt(), 0);
    takeMillMonth(QVariant());
    // What the sheet changes, from the raw rows: the two cards, their rows
    // and accounts, the months, the correction and the notes. (The split a
    // card had is kept under the row it left, and stays there.)
    const auto snapshot = [&] {
        // The rows are taken as text with all their columns and in a fixed order, so two snapshots
        // are equal only if no value and no row differs. The note lines are merely counted, which
        // is enough to see a posting added or removed.
        QStringList out;
        const QString cards = QStringLiteral("%1, %2").arg(card).arg(mill);
        for (const char* sql : {"select * from _MF_Fisa where IdFisaMF in (%1) order by IdFisaMF",
                                "select * from _MF_FisaIstoric where IdFisaMF in (%1) order by IdFisaIstoric",
                                "select * from _MF_FisaEx where IdFisaMF in (%1) order by IdFisaIstoric",
                                "select * from _MF_FisaXCentruCost where IdFisaMF in (%1) order by IdFisaXCentruCost",
                                "select * from _MF_AmortizareProgramata where IdFisaMF in (%1) order by IdFisaMF, Data",
                                "select * from _MF_Amortizare_Corectie where IdFisaMF in (%1) order by IdFisaMF, Data",
                                "select * from _MF_AmortizareReala where IdFisaMF in (%1) order by IdFisaMF, Data",
                                "select count(*) from _C_AccountingNoteDetail"})
            out << rows(QString::fromLatin1(sql).arg(cards));
        return out;
    };
    const QStringList unchanged = snapshot();
    // The same open sheet is saved again without gathering its lines anew, so a refused save must
    // leave the sheet fit for use with its three lines and its confirmation tick.
    EXPECT_EQ(save(sf), QStringList());
    const int sheet = sf->BOFisa()->Master()->fieldByName(QStringLiteral("IdDocumentMFMaster"))->asInteger();
    // Shows that the snapshot does notice what a sheet changes. Without this the comparison after
    // the cancellation would also pass if the snapshot looked at the wrong rows.
    EXPECT_NE(snapshot(), unchanged);

    // The lathe's two amounts chain its rows (the month from the row the
    // correction made); each card ends on its last row with its value lowered
    // by its amounts; every month and the correction are executed by their lines.
    const QStringList chain = rows(QStringLiteral(
        "select D.IdTipTran, case when D.IdFisaIstoricOld = F.IdFisaIstoric then 'card' else 'row' end, "
        "case when D.IdFisaIstoricNew = F.IdFisaIstoric then 'last' else 'between' end from _MF_Document D "
        "join _MF_Fisa F on F.IdFisaMF = D.IdFisaMF where D.IdFisaMF = %1 order by D.IdDocumentMF").arg(card));
    // The correction is applied first. It starts from a row that is not the card's current one and
    // ends on a row between; the month then ends on the card's current row. Ordering by the
    // document id gives the order in which the amounts were applied.
    EXPECT_EQ(chain, (QStringList{QStringLiteral("-200024|row|between"), QStringLiteral("-200015|row|last")}));
    // Checks the link itself: the row the correction made must be the row the month started from.
    // Two documents starting from the same old row would each hold a proper difference, yet one of
    // them would be missing from the card's final value.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _MF_Document A join _MF_Document B on B.IdFisaIstoricOld = A.IdFisaIstoricNew "
                                    "where A.IdFisaMF = %1 and A.IdTipTran = -200024 and B.IdTipTran = -200015").arg(card)).toInt(), 1);
    const auto valueOf = [&](int c) { return scalar(QStringLiteral("select CurrentValue from _MF_Fisa where IdFisaMF = %1").arg(c)).value<Money>(); };
    // The lathe ends at 12,000.00 - 160.08 - 333.33 = 11,506.59. Both amounts have to show in the
    // one value on the card.
    EXPECT_EQ(valueOf(card), Money::fromInt(12000) - Money::fromRaw(1600800) - Month);
    EXPECT_EQ(valueOf(mill), Money::fromInt(11500));
    // Each executed month must point to a document of its own card. The join compares the two card
    // ids, so a mix-up between the lathe and the mill in a common write would show here.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _MF_AmortizareProgramata A join _MF_Document D on D.IdDocumentMF = A.IdDocumentMF "
                                    "where A.IdFisaMF in (%1, %2) and D.IdFisaMF = A.IdFisaMF").arg(card).arg(mill)).toInt(), 2);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _MF_Amortizare_Corectie A join _MF_Document D on D.IdDocumentMF = A.IdDocumentMF "
                                    "where A.IdFisaMF = %1 and D.IdTipTran = -200024").arg(card)).toInt(), 1);
    // The lathe's split is kept under the row it left first.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _MF_FisaIstoricXCentruCost K join _MF_Document D on D.IdFisaIstoricOld = "
                                    "K.IdFisaIstoric where D.IdFisaMF = %1 and D.IdTipTran = -200024").arg(card)).toInt(), 1);
    // Posted: what the raw amounts of its lines add up to.
    qint64 amounts = 0;
    // The lines hold negative amounts, so they are subtracted to give the positive sum to be
    // posted: 160.08 + 333.33 + 500.00 = 993.41. Adding them from the stored lines and comparing
    // with the test's own sum checks the lines before they are used to check the note.
    for (const auto& r : con.select(QStringLiteral("select V.Valoare from _MF_Fisa_ModificareValoare V join _MF_DocumentMasterXDocument X "
                                                   "on X.IdDocumentMF = V.IdDocumentMF where X.IdDocumentMFMaster = %1").arg(sheet)).rows)
        amounts -= r[0].value<Money>().raw();
    EXPECT_EQ(amounts, (Money::fromRaw(1600800) + Month + Money::fromInt(500)).raw());
    // These sums are raw ten-thousandths, not the cents that notes() shows, so 993.41 appears as
    // 9934100. A map with one entry also means that no other pair of accounts was posted.
    EXPECT_EQ(postedSums("IdDocumentMFMaster", sheet), (QMap<QString, qint64>{{QStringLiteral("6811|2813"), amounts}}));

    // Cancelled from the sheet chosen in the list: the lathe back over both its rows, and every
    // row the sheet changed as it was before; the sheet and its lines stay,
    // cancelled.
    EXPECT_EQ(cancelSheet(sf, sheet), (QStringList{QStringLiteral("Doriti sa anulati fisa de amortizare?"),
                                                   QStringLiteral("Fisa s-a anulat cu succes.")}));
    EXPECT_EQ(snapshot(), unchanged);
    // All three lines fall into one group, so they share the same state: cancelled, not confirmed
    // and without a new history row, the null being shown as 0. The last figure counts them.
    EXPECT_EQ(rows(QStringLiteral("select D.IsAnulat, D.IsConfirmat, coalesce(D.IdFisaIstoricNew, 0), count(*) from _MF_Document D "
                                  "join _MF_DocumentMasterXDocument X on X.IdDocumentMF = D.IdDocumentMF "
                                  "where X.IdDocumentMFMaster = %1 group by D.IsAnulat, D.IsConfirmat, coalesce(D.IdFisaIstoricNew, 0)")
                       .arg(sheet)),
              QStringList{QStringLiteral("1|0|0|3")});
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _MF_AmortizareLucru")).toInt(), 0);
}

// Gives each of 250 cards a different amount, so that an amount posted on the wrong card's line,
// or a line lost in a long write, changes something the test compares. Equal amounts would let a
// swap pass unseen.
TEST_P(AssetDocumentsTest, ASheetOfManyCardsPostsEveryCardsAmountOnItsOwnLine)
{
    // 250 cards of the group, each with a January month of its own amount
    // (a note this long is written in bulk).
    auto& con = programConnection();
    constexpr int Cards = 250;
    qint64 expected = 0;
    for (int i = 0; i < Cards; ++i) {
        // The number is padded to three digits, from 000 to 249, so that each name is unique at a
        // fixed length and the text "Masina 007" looked up below belongs to one card.
        const int c = insertCard(QStringLiteral("Masina %1").arg(i, 3, 10, QLatin1Char('0')), assets::CardStateActive, 36, 1);
        const Money amount = Money::fromRaw(1000000 + 1234 * qint64(i)); // 100.0000 + i x 0.1234
        // The total is gathered in raw units while the cards are made. It comes to 250 x 100.0000
        // plus 0.1234 x 31,125, which is 28,840.8250, so the decimals beyond the cent must survive
        // the posting.
        expected += amount.raw();
        con.execute(QStringLiteral("update _MF_Fisa set IdGrupaMF = :g where IdFisaMF = :f"),
                    db::params({{QStringLiteral("g"), group}, {QStringLiteral("f"), c}}));
        con.execute(QStringLiteral("insert into _MF_AmortizareProgramata (IdSpatiu, IdFisaMF, Data, Amortizare) values (1, :f, :d, :a)"),
                    db::params({{QStringLiteral("f"), c}, {QStringLiteral("d"), QDate(2026, 1, 31)}, {QStringLiteral("a"), QVariant::fromValue(amount)}}));
    }
    auto* sf = open<TFFFisaAmortizareLunara>("acFisaAmortizare");
    ASSERT_NE(sf, nullptr);
    const int sheet = depreciate(sf, QDate(2026, 1, 20), 401);
    // The lathe from SetUp is in the same group and also has a January month, but it is still only
    // received. The count must be 250 and not 251, so the sheet leaves out cards that are not in
    // use.
    EXPECT_EQ(sf->BOFisa()->Detail()->recordCount(), Cards);
    // A line per card, each of its own amount, summed here from the schedule.
    const auto posted = con.select(QStringLiteral("select E.DebitValue, E.Explicatie from _C_DocXDocument X join _C_AccountingNoteDetail E "
                                                  "on E.IdAccountingNote = X.IdDoc where X.IdDocumentMFMaster = %1").arg(sheet));
    EXPECT_EQ(posted.rows.size(), Cards);
    EXPECT_EQ(postedSums("IdDocumentMFMaster", sheet), (QMap<QString, qint64>{{QStringLiteral("6811|2813"), expected}}));
    // Looks at one line by its text: it must exist once and carry the same amount on debit and
    // credit. A line count and a total alone would not show that each line keeps its own card's
    // explanation.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _C_DocXDocument X join _C_AccountingNoteDetail E on E.IdAccountingNote = X.IdDoc "
                                    "where X.IdDocumentMFMaster = %1 and E.Explicatie = 'Amortizare Masina 007' and E.CreditValue = E.DebitValue")
                         .arg(sheet)).toInt(), 1);
    // Every one of these cards must stand on the row made by its own document. The inner query can
    // return a single value because each card has been through one document.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _MF_Fisa where Denumire like 'Masina %' and IdFisaIstoric = "
                                    "(select D.IdFisaIstoricNew from _MF_Document D where D.IdFisaMF = _MF_Fisa.IdFisaMF)")).toInt(), Cards);
}

// Prepares two commissionings from the same state of a card and confirms the second. The first is
// then out of date and must be refused as a whole. In between, another connection shows that an
// open document is held by the user who opened it.
TEST_P(AssetDocumentsTest, TwoDocumentsFromOneStateOfACardApplyOnlyOnceAndAnOpenDocumentIsLocked)
{
    // Two commissionings made from the card as received.
    auto* pf = open<TFFDocumentMF>("acPVPunereFunctMF");
    ASSERT_NE(pf, nullptr);
    QList<int> docs;
    // Neither document is confirmed at its first save, so the card stays on its received row and
    // is offered to the second document as well. Both then name the same old row, which is the
    // conflict this test needs.
    for (const char* name : {"Strung A", "Strung B"}) {
        ClickAction(pf, "acNewMaster");
        chooseCard(pf, "7001");
        Type(pf, "edDenumireNew", QString::fromLatin1(name));
        EXPECT_EQ(save(pf), QStringList());
        docs << pf->BOIstoric()->Master()->fieldByName(QStringLiteral("IdDocumentMF"))->asInteger();
        toList(pf);
    }
    // Another session cannot take the open document.
    ASSERT_TRUE(ClickRow(pf->DBGrid1(), "IdDocumentMF", docs.at(1)));
    ClickAction(pf, "acMasterDetail");
    ASSERT_TRUE(pf->InDetailView);
    {
        // A separate connection stands for another user's session. The lock is asked for under
        // another user name while the screen still holds the document, so the answer has to be a
        // row naming the holder.
        auto other = database().connect();
        db::Params p;
        p.set(QStringLiteral("@IdSpatiu"), 1);
        p.set(QStringLiteral("@IdDocument"), docs.at(1));
        p.set(QStringLiteral("@IsLock"), 1);
        p.set(QStringLiteral("@IdTipDocument"), assets::DocumentLockType);
        p.set(QStringLiteral("@Utilizator"), QStringLiteral("contabil"));
        const db::ResultSet held = other->callProcedure(QStringLiteral("_LockDocument"), p);
        ASSERT_FALSE(held.isEmpty());
        EXPECT_FALSE(held.rows[0][0].toString().isEmpty()) << "the holder is named";
    }
    // The second is confirmed first: the card takes its row.
    Click(pf, "chkConfirmat");
    EXPECT_EQ(save(pf), QStringList());
    // The history shows 3 rows: the received one and one for each of the two documents. The row of
    // the unconfirmed document counts too, although the card never moves to it.
    EXPECT_EQ(cardValues().toStdString(), "Strung B|A|1200000|3");
    // The first was made from the state the card has left: refused, nothing
    // of it applied, the document still unconfirmed.
    toList(pf);
    ASSERT_TRUE(ClickRow(pf->DBGrid1(), "IdDocumentMF", docs.at(0)));
    ClickAction(pf, "acMasterDetail");
    Click(pf, "chkConfirmat");
    const QStringList said = save(pf);
    ASSERT_EQ(said.size(), 1);
    EXPECT_TRUE(said.first().contains(QStringLiteral("a fost modificata de alt document"))) << said.first().toStdString();
    EXPECT_EQ(cardValues().toStdString(), "Strung B|A|1200000|3");
    // The refused document keeps its unconfirmed mark and, shown here as a dash, its empty number.
    // A refusal that had already taken a number would leave a gap in the numbering.
    EXPECT_EQ(rows(QStringLiteral("select IsConfirmat, coalesce(NumarDocument, '-') from _MF_Document where IdDocumentMF = %1")
                       .arg(docs.at(0))),
              QStringList{QStringLiteral("0|-")});
    EXPECT_TRUE(notes("IdDocumentMF", docs.at(0)).isEmpty());
}

// Replaces the card's split of 100 % on Productie with 60 % there and 40 % on Administrativ. The
// new split goes to the card at the confirmation, and the old one stays with the history row the
// card leaves, so earlier documents can still be read with the split of their time.
TEST_P(AssetDocumentsTest, ACostCentreChangeHoldsEachCostCentreOnceAndMakesTheNewSplitTheCards)
{
    auto* f = open<TFFDocumentMF>("acPVMFCentruCost");
    ASSERT_NE(f, nullptr);
    // The card's present split is held by this concrete class and not by the general document, so
    // the object is cast to it. The assertion also proves that the command opened the screen with
    // the right kind of document behind it.
    auto* bo = qobject_cast<TFBOMFModificareCentruCost*>(f->BODocumentMF());
    ASSERT_NE(bo, nullptr);
    ClickAction(f, "acNewMaster");
    pickDate(f, QDate(2026, 3, 1));
    chooseCard(f, "7001");
    ASSERT_EQ(bo->qFisaXCentruCost()->recordCount(), 1) << "the card's split beside the lines";
    // Adds a line for the cost centre whose name starts with the given text and returns what was
    // said. The hook must be in place before the command is clicked, because the picker opens
    // modally and the click does not return until it closes.
    auto add = [&](const char* name) {
        Said said;
        ScopedModalHook hook([&](QDialog& d) {
            auto* box = Control<QLineEdit>(&d, "Edit1");
            if (box)
                QTest::keyClicks(box, QString::fromLatin1(name));
            Click(&d, "btnAdauga");
            return d.result();
        });
        ClickAction(f, "acAddDetail");
        return said.lines;
    };
    ds::DataSet* lines = bo->Detail();
    EXPECT_EQ(add("Productie"), QStringList());
    // The record number counts from 1 and the grid's rows from 0, hence the one taken off. The
    // percent is typed before the second centre is added, so that the rest to be filled in later
    // is already known.
    TypeInCell(f->DBGrid2(), lines->recNo() - 1, "Procent", QStringLiteral("60"));
    EXPECT_EQ(add("Administrativ"), QStringList());
    // "Adauga restul": what Productie leaves.
    ClickAction(f, "acModifyDetail");
    EXPECT_EQ(lines->fieldByName(QStringLiteral("Procent"))->asMoney(), Money::fromInt(40));
    // A cost centre is on the split once.
    EXPECT_EQ(add("Productie"), QStringList{QStringLiteral("Centrul de cost ales este deja pe document!")});
    // The refused centre leaves no empty line behind. The split stays at 60 + 40, so it can be
    // confirmed straight after the refusal.
    EXPECT_EQ(lines->recordCount(), 2);
    Click(f, "chkConfirmat");
    EXPECT_EQ(save(f), QStringList());
    EXPECT_EQ(rows(QStringLiteral("select C.Name, cast(S.Procent as integer) from _MF_FisaXCentruCost S join _C_CentruCost C on "
                                  "C.IdCentruCost = S.IdCentruCost1 where S.IdFisaMF = %1 order by C.Name")
                       .arg(card)),
              (QStringList{QStringLiteral("Administrativ|40"), QStringLiteral("Productie|60")}));
    // The row the card left keeps the split it had.
    EXPECT_EQ(rows(QStringLiteral("select C.Name, cast(S.Procent as integer) from _MF_FisaIstoricXCentruCost S join _C_CentruCost C on "
                                  "C.IdCentruCost = S.IdCentruCost1 join _MF_Document D on D.IdFisaIstoricOld = S.IdFisaIstoric "
                                  "where D.IdFisaMF = %1 and D.IdTipTran = %2")
                       .arg(card)
                       .arg(assets::TranCostCentreChangeMF)),
              QStringList{QStringLiteral("Productie|100")});
    EXPECT_EQ(cardValues().toStdString(), "Strung CNC|I|1200000|2");
}

// The document shows the old value, the difference and the new value, and typing either of the
// last two recalculates the other. The test goes both ways, tries a difference of zero, and then
// confirms a rise that must reach both the initial and the current value of the card.
TEST_P(AssetDocumentsTest, ARevaluationFollowsItsTwoValuesAndRaisesTheCardByTheDifference)
{
    auto* f = open<TFFDocumentMF>("acReevaluare");
    ASSERT_NE(f, nullptr);
    ClickAction(f, "acNewMaster");
    pickDate(f, QDate(2026, 6, 30));
    chooseCard(f, "7001");
    ds::DataSet* m = f->BODocumentMF()->Master();
    EXPECT_EQ(m->fieldByName(QStringLiteral("ValoareOLD"))->asMoney(), Money::fromInt(12000));
    // Typing the difference sets the new value: 12,000 + 250 = 12,250. Typing 11,900 as the new
    // value then gives a difference of -100, so a lowering is accepted as input just as a rise is.
    Type(f, "edValoare", QStringLiteral("250"));
    EXPECT_EQ(m->fieldByName(QStringLiteral("ValoareNew"))->asMoney(), Money::fromInt(12250));
    Type(f, "edValoareNew", QStringLiteral("11900"));
    EXPECT_EQ(m->fieldByName(QStringLiteral("Valoare"))->asMoney(), Money::fromInt(-100));
    Type(f, "edValoare", QStringLiteral("0"));
    // A difference of zero would make a document and a history row without any effect on the card,
    // so the save is refused. The document stays open, and the next amount is typed into it.
    EXPECT_EQ(save(f), QStringList{QStringLiteral("Introduceti o valoare diferita de 0!")});
    Type(f, "edValoare", QStringLiteral("1500.5"));
    // 1,500.50 is added to the 12,000.00 of both values, giving 13,500.50 or 1350050 cents. The
    // note carries the difference alone, 150050 cents as 2131 = 105, since the rest of the value
    // was posted earlier.
    Click(f, "chkConfirmat");
    EXPECT_EQ(save(f), QStringList());
    EXPECT_EQ(rows(QStringLiteral("select cast(InitialValue * 100 as integer), cast(CurrentValue * 100 as integer) from _MF_Fisa "
                                  "where IdFisaMF = %1").arg(card)),
              QStringList{QStringLiteral("1350050|1350050")});
    const int doc = m->fieldByName(QStringLiteral("IdDocumentMF"))->asInteger();
    EXPECT_EQ(notes("IdDocumentMF", doc), QStringList{QStringLiteral("2131|105|150050")});
}

// The card in service, 3,000.00 of its 12,000.00 depreciated, becomes an
// inventory object: the depreciation closes against the asset (2813 =
// 2131 3,000.00) and the 9,000.00 it is still worth enters the objects'
// account (303 = 2131); the object takes the objects' accounts. Back to a
// fixed asset: 2131 = 303 the 9,000.00 and 2131 = 2813 the 3,000.00 used.
TEST_P(AssetDocumentsTest, AFixedAssetBecomesAnInventoryObjectAndBackWithItsValueMovedBetweenTheirAccounts)
{
    auto& con = programConnection();
    // The card and its history row are both set to 9,000.00 while the initial value stays at
    // 12,000.00. The gap of 3,000.00 is the depreciation done, which the transfers have to post
    // apart from the remaining value.
    for (const char* table : {"_MF_Fisa", "_MF_FisaIstoric"})
        con.execute(QStringLiteral("update %1 set IdStare = %2, CurrentValue = 9000 where IdFisaMF = %3")
                        .arg(QString::fromLatin1(table))
                        .arg(assets::CardStateActive)
                        .arg(card));
    // Makes and confirms one transfer document on the screen behind the given action and returns
    // its id. Fatal assertions cannot be used in a function that returns a value, so a screen that
    // does not open is reported and answered with 0.
    const auto transfer = [&](const char* action) {
        auto* f = open<TFFDocumentMF>(action);
        EXPECT_NE(f, nullptr) << action;
        if (!f)
            return 0;
        ClickAction(f, "acNewMaster");
        pickDate(f, QDate(2026, 6, 30));
        chooseCard(f, "7001");
        Click(f, "chkConfirmat");
        EXPECT_EQ(save(f), QStringList()) << action;
        const int doc = f->BODocumentMF()->Master()->fieldByName(QStringLiteral("IdDocumentMF"))->asInteger();
        f->close();
        return doc;
    };
    // The two lines of a note may come back in either order, so they are sorted as text before the
    // comparison. The argument is a copy, which leaves the caller's list as it was.
    const auto sorted = [](QStringList l) {
        l.sort();
        return l;
    };
    const int toObject = transfer("acTrecereObiectInv");
    EXPECT_EQ(sorted(notes("IdDocumentMF", toObject)),
              (QStringList{QStringLiteral("2813|2131|300000"), QStringLiteral("303|2131|900000")}));
    // The accounts are read from the details of the history row the card now stands on. An
    // inventory object has 303 in both places and 603 for the expense, and the card is marked as
    // an object on that same row.
    EXPECT_EQ(rows(QStringLiteral("select H.IsObiectInventar, X.IdContMF, X.IdContAmort, X.IdContChelt from _MF_Fisa F "
                                  "join _MF_FisaIstoric H on H.IdSpatiu = F.IdSpatiu and H.IdFisaIstoric = F.IdFisaIstoric "
                                  "join _MF_FisaEx X on X.IdSpatiu = H.IdSpatiu and X.IdFisaIstoric = H.IdFisaIstoric "
                                  "where F.IdFisaMF = %1").arg(card)),
              QStringList{QStringLiteral("1|303|303|603")});
    // The way back starts from the state the first transfer left and must post the mirror image:
    // the same 9,000.00 and 3,000.00 with debit and credit exchanged, so the two documents cancel
    // out in the accounts.
    const int toAsset = transfer("acPVTrecereInMF");
    EXPECT_EQ(sorted(notes("IdDocumentMF", toAsset)),
              (QStringList{QStringLiteral("2131|2813|300000"), QStringLiteral("2131|303|900000")}));
}

// Runs the same screen twice, first without a right on the tag 1000 and then with the right to
// modify. The first round makes the confirmed document and shows that neither command touches it;
// the second unconfirms and deletes that same document, so the rounds cannot be swapped.
TEST_P(AssetDocumentsTest, UnconfirmAndDefinitiveDeleteFollowTheRightsOfTheirAction)
{
    // Replaces the rights that the groups of person 1 have on the actions with this tag. The old
    // rows are deleted first, so the level given is the one that counts and not one of several. If
    // a rank has more than one right defined, the one with the lowest id is taken.
    auto grant = [&](int tag, Right level) {
        auto& con = programConnection();
        const db::Params p = db::params({{QStringLiteral("Tag"), tag}, {QStringLiteral("Rang"), int(level)}});
        con.execute(QStringLiteral("delete from _GrupXActiuneXDrept where IdActiune in (select IdActiune from _Actiune where "
                                   "DelphiTag = :Tag) and IdGrup in (select IdGrup from _GrupXUtilizator where IdPersoana = 1)"),
                    p);
        con.execute(QStringLiteral("insert into _GrupXActiuneXDrept (IdGrup, IdActiune, IdDrept) select distinct G.IdGrup, "
                                   "A.IdActiune, (select min(IdDrept) from _Drept where Rang = :Rang) from _GrupXUtilizator G, "
                                   "_Actiune A where G.IdPersoana = 1 and A.DelphiTag = :Tag"),
                    p);
    };
    int doc = 0;
    for (const Right right : {Right::None, Right::Modify}) {
        SCOPED_TRACE(int(right));
        // This tag gets the full right in both rounds, so the difference between the rounds can
        // come only from the tag 1000 granted next.
        grant(-9928, Right::Full);
        grant(1000, right);
        // The program is started again once the rights are in the database, so that the screen
        // opened next is built with them and not with those of the round before.
        startProgram(1);
        auto* f = open<TFFDocumentMF>("acPVPunereFunctMF");
        ASSERT_NE(f, nullptr);
        // Both flags follow the same right. They are checked on the form before any command is
        // clicked, so a failure tells a wrong flag apart from a command that ignores it.
        EXPECT_EQ(f->UnconfirmAllowed, right == Right::Modify);
        EXPECT_EQ(f->DeleteAllowed, right == Right::Modify);
        if (doc == 0) {
            ClickAction(f, "acNewMaster");
            chooseCard(f, "7001");
            Click(f, "chkConfirmat");
            EXPECT_EQ(save(f), QStringList());
            doc = f->BODocumentMF()->Master()->fieldByName(QStringLiteral("IdDocumentMF"))->asInteger();
            toList(f);
        } else {
            // The document opened as the document map opens it.
            f->BODocumentMF()->OpenDocument(1, doc);
            ASSERT_TRUE(ClickRow(f->DBGrid1(), "IdDocumentMF", doc));
        }
        EXPECT_EQ(cardValues().toStdString(), "Strung CNC|A|1200000|2");
        Said unconfirm;
        ClickAction(f, "acDeconfirmare");
        if (right == Right::None) {
            // Without the right the command does not even ask. An empty list shows that the click
            // went no further, and the confirmation mark read below shows that the document was
            // not changed quietly.
            EXPECT_TRUE(unconfirm.lines.isEmpty()) << unconfirm.text();
            Said remove;
            ClickAction(f, "acStergere");
            EXPECT_TRUE(remove.lines.isEmpty()) << remove.text();
            EXPECT_EQ(scalar(QStringLiteral("select IsConfirmat from _MF_Document where IdDocumentMF = %1").arg(doc)).toInt(), 1);
        } else {
            EXPECT_EQ(unconfirm.lines.size(), 2) << unconfirm.text();
            // The card is back on the row it was received with.
            EXPECT_EQ(cardValues().toStdString(), "Strung CNC|I|1200000|2");
            EXPECT_TRUE(notes("IdDocumentMF", doc).isEmpty());
            Said remove;
            toList(f);
            ClickAction(f, "acStergere");
            EXPECT_EQ(remove.lines.size(), 2) << remove.text();
            // Deleting removes the document for good, and with it the history row it had made,
            // which takes the count from 2 back to the 1 row the card was received with.
            EXPECT_EQ(scalar(QStringLiteral("select count(*) from _MF_Document where IdDocumentMF = %1").arg(doc)).toInt(), 0);
            EXPECT_EQ(cardValues().toStdString(), "Strung CNC|I|1200000|1") << "its history row went with it";
        }
        f->close();
    }
}

// A document of a closed month stays, whatever its kind and however it is
// deleted, and its user is told that the delete (not an unconfirmation) is
// refused: the commissioning, which its delete unconfirms first by its own
// road, from its list and by the procedure; a modification saved
// unconfirmed; a confirmed modification, whose kind is never deleted.
TEST_P(AssetDocumentsTest, ADocumentOfAClosedMonthIsNotDeletedAndTheRefusalSaysSo)
{
    auto* pf = open<TFFDocumentMF>("acPVPunereFunctMF");
    ASSERT_NE(pf, nullptr);
    ClickAction(pf, "acNewMaster");
    pickDate(pf, QDate(2026, 1, 5));
    chooseCard(pf, "7001");
    Click(pf, "chkConfirmat");
    ASSERT_EQ(save(pf), QStringList());
    const int commissioning = pf->BODocumentMF()->Master()->fieldByName(QStringLiteral("IdDocumentMF"))->asInteger();
    toList(pf);

    auto* mf = open<TFFDocumentMF>("acModificareMF");
    ASSERT_NE(mf, nullptr);
    QList<int> modifications;
    // The confirmed modification comes first and changes the number from 7001 to 7002, so the
    // second one has to look for the card under 7002. Its own new number 7003 is never applied,
    // because it stays unconfirmed.
    for (const bool confirmed : {true, false}) {
        ClickAction(mf, "acNewMaster");
        pickDate(mf, QDate(2026, 1, confirmed ? 20 : 25));
        chooseCard(mf, confirmed ? "7001" : "7002");
        Type(mf, "edNrInventarNew", confirmed ? QStringLiteral("7002") : QStringLiteral("7003"));
        if (confirmed)
            Click(mf, "chkConfirmat");
        ASSERT_EQ(save(mf), QStringList());
        modifications << mf->BODocumentMF()->Master()->fieldByName(QStringLiteral("IdDocumentMF"))->asInteger();
        toList(mf);
    }
    // This local text hides the member that holds the card's id. It is the card's state just
    // before the month is closed and is compared again at the end; cardValues() still reads the
    // member.
    const QString card = cardValues();
    const QStringList posted = notes("IdDocumentMF", commissioning);
    ASSERT_FALSE(posted.isEmpty());
    // The month is closed only now, when all three documents are in place, since they have to be
    // saved in an open month. The period is found as the one that contains 5 January, the date of
    // the commissioning.
    programConnection().execute(QStringLiteral("update _C_AccountPeriod set State = 0 where StartDate <= :d and EndDate >= :d"),
                                db::params({{QStringLiteral("d"), QDateTime(QDate(2026, 1, 5), QTime(0, 0))}}));

    const QString refused = QStringLiteral("Luna contabila a documentului este inchisa: documentul nu se poate sterge!");
    {
        // "Stergere" on the commissioning in its list, answered yes.
        ASSERT_TRUE(ClickRow(pf->DBGrid1(), "IdDocumentMF", commissioning));
        // The list also records the question that was answered, so the refusal is looked for among
        // the lines instead of being compared with the whole list.
        Said said;
        ClickAction(pf, "acStergere");
        EXPECT_TRUE(said.lines.contains(refused)) << said.text();
    }
    // One call of a procedure on a document and the exact refusal it must give. The message
    // depends on what was asked for: a delete must speak of deleting even for the commissioning,
    // which has to be unconfirmed on the way.
    struct Case {
        const char* procedure;
        int document;
        QString refusal;
    };
    const Case cases[] = {
        {"_MF_DeleteDocument", commissioning, refused},
        {"_MF_DeleteDocument", modifications[0], refused},
        {"_MF_DeleteDocument", modifications[1], refused},
        {"_MF_DeconfirmaPVPunereInFunctiune", commissioning,
         QStringLiteral("Luna contabila a documentului este inchisa: documentul nu se poate deconfirma!")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.procedure + std::to_string(c.document));
        db::Params p;
        p.set(QStringLiteral("@IdSpatiu"), 1);
        p.set(QStringLiteral("@IdDocumentMF"), c.document);
        // The call is expected to throw. If it returns, the failure is added explicitly, because
        // nothing else in the loop would notice a document that was in fact deleted.
        try {
            programConnection().callProcedure(QString::fromLatin1(c.procedure), p);
            ADD_FAILURE() << "not refused";
        } catch (const db::DbError& e) {
            EXPECT_EQ(e.message(), c.refusal);
        }
    }
    // Nothing moved: the three documents, the card on its row, the notes.
    EXPECT_EQ(rows(QStringLiteral("select IdDocumentMF, IsConfirmat from _MF_Document where IdDocumentMF in (%1, %2, %3) "
                                  "order by IdDocumentMF")
                       .arg(commissioning)
                       .arg(modifications[0])
                       .arg(modifications[1])),
              (QStringList{QStringLiteral("%1|1").arg(commissioning), QStringLiteral("%1|1").arg(modifications[0]),
                           QStringLiteral("%1|0").arg(modifications[1])}));
    // The card and the commissioning's notes are compared with what they were before the month was
    // closed. This shows that a refused delete did not leave the card unconfirmed or its posting
    // removed halfway.
    EXPECT_EQ(cardValues(), card);
    EXPECT_EQ(notes("IdDocumentMF", commissioning), posted);
}

// Has two parts. The first opens each screen from its menu command and checks its kind and
// transaction type. The second reads the demo company's documents and compares the cards,
// schedules, investments and posted notes with each other, so a change in the demo data that
// touches one of them must keep the others in step.
TEST_P(AssetDocumentsTest, EveryScreenOpensFromItsCommandAndTheDemoCopierShowsItsDepreciation)
{
    // Ties each command to the kind of screen it opens and to the transaction type its list is
    // limited to. Several commands share one form class, so opening without an error would not
    // prove that the right variant came up.
    const struct {
        const char* action;
        const char* kind;
        int tran;
    } screens[] = {
        {"acPVPunereFunctMF", "TFFMFPVPunereInFunctiune", assets::TranCommissioning},
        {"acModificareMF", "TFFDocumentMFModificare", assets::TranModificationMF},
        {"acModificareObInv", "TFFDocumentObInvModificare", assets::TranModificationObInv},
        {"acPunereConsMF", "TFFMFPVPunereInConservare", assets::TranConservation},
        {"acTrecereObiectInv", "TFFMFPVPunereInObiectInventar", assets::TranToInventoryObject},
        {"acRepunereFunctiune", "TFFMFPVRePunereInFunctiune", assets::TranRecommissioning},
        {"acScoatereUz", "TFFMFPVScoatereUz", assets::TranDecommissioning},
        {"acPVTrecereInMF", "TFFPVPunereInMF", assets::TranToFixedAsset},
        {"acFisaAmortizare", "TFFFisaAmortizareLunara", assets::TranDepreciationSheet},
        {"acPVMFCentruCost", "TFFMFModificareCentruCost", assets::TranCostCentreChangeMF},
        {"acReevaluare", "TFFPVMFReevaluare", assets::TranRevaluation},
        {"acModificareCCObInv", "TFFModificareCentruCostObInv", assets::TranCostCentreChangeObInv},
        {"acBonMiscare", "TFFBonMiscareMF", assets::TranMovementMF},
        {"acBonMiscareObInv", "TFFBonMiscareObInv", assets::TranMovementObInv},
        {"acBonConsumObInv2", "TFFBonMiscareConsumObInv", assets::TranConsumptionObInv},
        {"acPVScoatereUzObInv", "TFFPVScoatereUzObInvMaster", assets::TranScrappingObInvMaster},
        {"acCompunereMF", "TFFPVMFCompunere", -216683},
    };
    // The documents of _Document and the investments.
    for (const auto& [action, kind] : {std::pair{"acPVReceptie", "TFFDocPVReceptieMF"}, std::pair{"acPVInvestitie", "TFFPVInvestitie"},
                                       std::pair{"acInvestitie", "TFFInvestitie"}, std::pair{"acConsumMF", "TFFDocumentMFConsum"},
                                       std::pair{"acBonConsumObInv", "TFFDocumentObInvConsum"}}) {
        auto* f = open<TFFMasterDetail>(action);
        ASSERT_NE(f, nullptr) << action;
        EXPECT_EQ(ClassOrKindName(f), QString::fromLatin1(kind)) << action;
        f->close();
    }
    // The investments' dictionaries open modally.
    for (const char* action : {"acStareInvestitie", "acTipInvestitie"}) {
        Said said;
        openScreenForm(QString::fromLatin1(action));
        EXPECT_TRUE(said.lines.isEmpty()) << action << said.text();
    }
    // The two dictionaries do not come back as open forms; the fixture notes the class of each
    // modal form, and the list must show the general master form twice, once for each command.
    EXPECT_EQ(modals, (QStringList{QStringLiteral("pv::TFFMaster"), QStringLiteral("pv::TFFMaster")}));
    for (const auto& s : screens) {
        auto* f = open<TFFMasterDetail>(s.action);
        ASSERT_NE(f, nullptr) << s.action;
        EXPECT_EQ(ClassOrKindName(f), QString::fromLatin1(s.kind)) << s.action;
        // The type is read from the parameters of the master query. With a wrong one the screen
        // would open normally but list the documents of another kind and save new ones under it.
        EXPECT_EQ(f->BOMD()->Master()->params().value(QStringLiteral("IdTipTran")).toInt(), s.tran) << s.action;
        f->close();
    }

    // The demo copier: commissioned (its note), three months executed by
    // three confirmed sheets, each with its 6811 = 2814 note.
    const int copier = scalar(QStringLiteral("select IdFisaMF from _MF_Fisa where Denumire = 'Copiator birou'")).toInt();
    ASSERT_NE(copier, 0);
    // The copier has had three months of 333.33, so it must be in use at 12,000.00 - 999.99 =
    // 11,000.01, shown as 1100001 cents.
    EXPECT_EQ(rows(QStringLiteral("select S.Cod, cast(F.CurrentValue * 100 as integer) from _MF_Fisa F join _ElemDictionar S "
                                  "on S.IdElemDic = F.IdStare where F.IdFisaMF = %1").arg(copier)),
              QStringList{QStringLiteral("A|%1").arg((Money::fromInt(12000) - Month * qint64(3)).raw() / 100)});
    // Goes from each executed month through the document that took it to the sheet that holds this
    // document. The sheet numbers come out as 1, 2, 3 in the order of the months, so each month
    // was executed by its own sheet and none was skipped.
    const QStringList executed = rows(QStringLiteral(
        "select M.NumarDocument from _MF_AmortizareProgramata A join _MF_DocumentMasterXDocument X on X.IdDocumentMF = A.IdDocumentMF "
        "join _MF_DocumentMaster M on M.IdSpatiu = X.IdSpatiu and M.IdDocumentMFMaster = X.IdDocumentMFMaster "
        "where A.IdFisaMF = %1 order by A.Data").arg(copier));
    EXPECT_EQ(executed, (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
    const QStringList sheets = rows(QStringLiteral("select IdDocumentMFMaster from _MF_DocumentMaster where IdTipTran = %1 "
                                                   "and IsConfirmat = 1 order by DataDocument")
                                        .arg(assets::TranDepreciationSheet));
    ASSERT_EQ(sheets.size(), 3);
    for (const QString& sheet : sheets)
        EXPECT_EQ(notes("IdDocumentMFMaster", sheet.toInt()), QStringList{QStringLiteral("6811|2814|33333")});
    const int commissioning = scalar(QStringLiteral("select IdDocumentMF from _MF_Document where IdFisaMF = %1 and IdTipTran = %2")
                                         .arg(copier)
                                         .arg(assets::TranCommissioning))
                                  .toInt();
    EXPECT_EQ(notes("IdDocumentMF", commissioning), QStringList{QStringLiteral("214|231|1200000")});

    // Its investments: its acquisition, finished, with a confirmed reception
    // PV of 12,000.00 (before the commissioning takes it from 231), and its
    // extension, open, with a confirmed reception PV of 2 x 450.00 and
    // 1 x 1,250.50, each posted 231 = 404, so 231 holds in debit what the open
    // investment cost, 2,150.50; and the voucher that moved it to Productie.
    EXPECT_EQ(rows(QStringLiteral("select I.Denumire, S.Cod, cast(round(sum(X.Valoare) * 100) as integer) from _MF_Investitie I "
                                  "join _ElemDictionar S on S.IdElemDic = I.IdStare join _MF_InvestitieXElemDocument X "
                                  "on X.IdSpatiu = I.IdSpatiu and X.IdInvestitie = I.IdInvestitie where I.IdFisaMF = %1 "
                                  "group by I.Denumire, S.Cod order by I.Denumire").arg(copier)),
              (QStringList{QStringLiteral("Achizitie copiator birou|T|1200000"),
                           QStringLiteral("Extindere memorie copiator|A|215050")}));
    // The receptions are ordered by date, so the finished acquisition is the first and the open
    // extension the second. The notes below are matched by this position.
    const QStringList receptions = rows(QStringLiteral("select IdDocument from _Document where IdTipTran = %1 and IsConfirmat = 1 "
                                                       "order by DataDocument")
                                            .arg(assets::TranInvestmentReception));
    ASSERT_EQ(receptions.size(), 2);
    EXPECT_EQ(notes("IdDocument", receptions[0].toInt()), QStringList{QStringLiteral("231|404|1200000")});
    EXPECT_EQ(notes("IdDocument", receptions[1].toInt()), QStringList{QStringLiteral("231|404|215050")});
    // The balance is what was posted to the debit of 231 less what was posted to its credit. The
    // acquisition's 12,000.00 came in and went out again with the commissioning, so 2,150.50 is
    // left. The outer joins keep a line that has an account on one side only, and the sums fall
    // back to 0 when a side has no lines.
    EXPECT_EQ(rows(QStringLiteral("select cast(round((coalesce(sum(case when C.Symbol like '231%' then D.DebitValue end), 0) "
                                  "- coalesce(sum(case when K.Symbol like '231%' then D.CreditValue end), 0)) * 100) as integer) "
                                  "from _C_AccountingNoteDetail D join _C_AccountingNote_All N on N.IdSpatiu = D.IdSpatiu "
                                  "and N.IdAccountingNote = D.IdAccountingNote left join _C_Account C on C.IdAccount = D.IdDebitAccount "
                                  "left join _C_Account K on K.IdAccount = D.IdCreditAccount where N.IdAccountSystem = 0 "
                                  "and N.State in (0, 1)")),
              QStringList{QStringLiteral("215050")})
        << "231's balance: the open investment's cost, in debit";
    EXPECT_EQ(rows(QStringLiteral("select M.IsConfirmat, C.Name from _MF_DocumentMaster M join _MF_DocumentMasterXDocument X "
                                  "on X.IdSpatiu = M.IdSpatiu and X.IdDocumentMFMaster = M.IdDocumentMFMaster join _MF_Document D "
                                  "on D.IdSpatiu = X.IdSpatiu and D.IdDocumentMF = X.IdDocumentMF join _MF_Fisa F on F.IdFisaMF = "
                                  "D.IdFisaMF join _C_CentruCost C on C.IdCentruCost = F.IdCentruCost where M.IdTipTran = %1 "
                                  "and D.IdFisaMF = %2").arg(assets::TranMovementMF).arg(copier)),
              QStringList{QStringLiteral("1|Productie")});

    // The composition: the graphics card absorbed into the workstation, its
    // value and depreciation done (as its row before the document held them)
    // posted from its accounts to the workstation's.
    const auto cardOf = [&](const char* name) {
        // Finds a demo card by its name and gives 0 if there is none, which the assertions after
        // the calls turn into a clear stop instead of a series of failed sums.
        return scalar(QStringLiteral("select IdFisaMF from _MF_Fisa where Denumire = '%1'").arg(QString::fromLatin1(name))).toInt();
    };
    const int station = cardOf("Statie grafica proiectare"), graphics = cardOf("Placa video");
    ASSERT_NE(station, 0);
    ASSERT_NE(graphics, 0);
    const int composition = scalar(QStringLiteral("select IdDocumentMFMaster from _MF_DocumentMaster where IdTipTran = -216683 "
                                                  "and IsConfirmat = 1")).toInt();
    ASSERT_NE(composition, 0);
    // The value and the depreciation done are read from the first history row of the graphics
    // card. Its present row would not do, because the composition left the card itself with both
    // values at 0.
    const auto [absorbed, absorbedDone] =
        heldByRows(QStringLiteral("IdFisaIstoric = (select min(IdFisaIstoric) from _MF_FisaIstoric where IdFisaMF = %1)").arg(graphics));
    EXPECT_EQ(absorbedDone, Money::fromInt(500).raw());
    // The accounts are the same on both sides because both cards belong to classes with the same
    // accounts, so the note moves the sums between the cards without changing a balance. The value
    // and the depreciation done are posted as separate pairs.
    EXPECT_EQ(postedSums("IdDocumentMFMaster", composition),
              (QMap<QString, qint64>{{QStringLiteral("2131|2131"), absorbed}, {QStringLiteral("2813|2813"), absorbedDone}}));
    EXPECT_EQ(rows(QStringLiteral("select S.Cod, cast(F.InitialValue as integer), cast(F.CurrentValue as integer) from _MF_Fisa F "
                                  "join _ElemDictionar S on S.IdElemDic = F.IdStare where F.IdFisaMF in (%1, %2) order by F.NrInventar")
                       .arg(station)
                       .arg(graphics)),
              (QStringList{QStringLiteral("A|10000|9500"), QStringLiteral("C|0|0")}));

    // The decomposition: one of the four shelves became its own card; its
    // share of the value is posted on the shelves' class accounts.
    const int shelves = cardOf("Rafturi metalice depozit"), shelf = cardOf("Raft metalic hala 2");
    // Both cards must exist before their rows are read: with an id of 0 the queries would find
    // nothing, and the failure would look like a wrong amount.
    ASSERT_NE(shelves, 0);
    ASSERT_NE(shelf, 0);
    const int decomposition = scalar(QStringLiteral("select IdDocumentMFMaster from _MF_DocumentMaster where IdTipTran = %1 "
                                                    "and IsConfirmat = 1").arg(assets::TranDecompositionMF)).toInt();
    ASSERT_NE(decomposition, 0);
    const auto [moved, movedDone] = heldByRows(QStringLiteral("IdFisaMF = %1").arg(shelf));
    EXPECT_EQ(moved, Money::fromInt(1500).raw());
    // No depreciation had been done on the shelves, so the share taken over is 0. For this reason
    // the note is expected to hold the asset pair 214 = 214 alone, with no second line of zero.
    EXPECT_EQ(movedDone, 0);
    EXPECT_EQ(postedSums("IdDocumentMFMaster", decomposition), (QMap<QString, qint64>{{QStringLiteral("214|214"), moved}}));
    // One shelf of four takes 1,500 and the other three keep 4,500. Each card has all 120 planned
    // months, and the months add up to the card's own value, so the schedule was divided along
    // with the card.
    EXPECT_EQ(rows(QStringLiteral("select F.Cant, cast(F.InitialValue as integer), count(A.Data), cast(sum(A.Amortizare) as integer) "
                                  "from _MF_Fisa F join _MF_AmortizareProgramata A on A.IdSpatiu = F.IdSpatiu and A.IdFisaMF = F.IdFisaMF "
                                  "where F.IdFisaMF in (%1, %2) group by F.IdFisaMF, F.Cant, F.InitialValue order by F.Cant")
                       .arg(shelves)
                       .arg(shelf)),
              (QStringList{QStringLiteral("1|1500|120|1500"), QStringLiteral("3|4500|120|4500")}));
}

// Goes through a whole life with no shortcut in the tables for the card itself: it is received,
// completed, commissioned, scheduled, depreciated for three months, renumbered and divided. The
// expected sums are built from 3 x 4,000.00 and the stored months, and the history count goes 1,
// 2, 5, 6, 7 along the way.
TEST_P(AssetDocumentsTest, AReceivedAssetGoesFromItsReceptionThroughItsSheetsToItsDecomposition)
{
    auto& con = programConnection();
    // The card's values, its history rows and the notes of a document,
    // read raw, checked at every step against what the test typed.
    auto history = [&] {
        // Reads the member when it is called, not when it is defined. It therefore counts the rows
        // of the received card once the member has been changed to it, and not those of the lathe
        // from SetUp.
        return scalar(QStringLiteral("select count(*) from _MF_FisaIstoric where IdFisaMF = %1").arg(card)).toInt();
    };
    // Turns raw ten-thousandths into the whole cents that cardValues() and notes() show: 12,000.00
    // is 120000000 raw and 1200000 in cents.
    auto cents = [](const Money& m) { return m.raw() / 100; };

    // ---- reception: 3 x 4,000.00 of the lathe, one line, confirmed
    auto* rf = open<TFFDoc>("acPVReceptie");
    ASSERT_NE(rf, nullptr);
    ClickAction(rf, "acReciteste");
    ClickAction(rf, "acNewMaster");
    ASSERT_TRUE(rf->InDetailView);
    pickDate(rf, QDate(2026, 1, 5));
    ASSERT_TRUE(Pick(rf, "lcbGestiune", QStringLiteral("Depozit mijloace fixe")));
    ASSERT_TRUE(pickSupplier(rf));
    EXPECT_EQ(addProductLine(rf, QStringLiteral("Strung CNC")), QStringList());
    TypeInCell(rf->DBGrid2(), 0, "CantDoc", QStringLiteral("3"));
    TypeInCell(rf->DBGrid2(), 0, "PretDoc", QStringLiteral("4000.00"));
    Click(rf, "chkConfirmat");
    EXPECT_EQ(save(rf), QStringList());
    // The id is read before the screen is closed, because the form and its data set are not to be
    // used after that.
    const int reception = rf->BOMD()->Master()->fieldByName(QStringLiteral("IdDocument"))->asInteger();
    rf->close();
    const Money value = Money::fromInt(4000) * qint64(3);
    EXPECT_EQ(notes("IdDocument", reception), QStringList{QStringLiteral("231|404|%1").arg(cents(value))});
    // From here on the member stands for the card made by the reception, and SetUp's lathe of the
    // same name plays no further part. The card is found through the document line it came from,
    // since the name would match both.
    card = scalar(QStringLiteral("select F.IdFisaMF from _MF_Fisa F join _ElemDocument E on E.IdElemDocument = "
                                 "F.IdElemDocumentIntrare where E.IdDocument = %1").arg(reception)).toInt();
    ASSERT_NE(card, 0) << "the reception made no card";
    EXPECT_EQ(cardValues().toStdString(), QStringLiteral("Strung CNC|I|%1|1").arg(cents(value)).toStdString());
    // One line of three pieces makes one card with a quantity of 3, not three cards. The
    // decomposition at the end depends on this quantity.
    EXPECT_EQ(scalar(QStringLiteral("select Cant from _MF_Fisa where IdFisaMF = %1").arg(card)).toInt(), 3);

    // ---- the card: its number, group, life and method typed on its screen
    auto* cf = openCards();
    // This screen is kept open for the whole chain and returned to its list after use. It is
    // needed again for the schedule, once the commissioning has put the card in use.
    ASSERT_NE(cf, nullptr);
    {
        ASSERT_TRUE(enterCard(cf, card));
        Type(cf, "edNrInventar", QStringLiteral("7101"));
        Pick(cf, "cbGrupa", QStringLiteral("Constructii"));
        Type(cf, "edDurataFunc", QStringLiteral("36"));
        Type(cf, "edDurataReala", QStringLiteral("36"));
        Pick(cf, "cbTipAmortizare", QStringLiteral("Amortizare liniara"));
        Said said;
        ClickAction(cf, "acSalveaza");
        EXPECT_TRUE(said.lines.isEmpty()) << said.text();
        toList(cf);
    }
    // Completing a card on its own screen changes the row it stands on and adds none, so the
    // history still counts 1. New rows come from the documents.
    EXPECT_EQ(cardValues().toStdString(), QStringLiteral("Strung CNC|I|%1|1").arg(cents(value)).toStdString());

    // ---- commissioning on 10.01.2026 (the departments' level shown on the cards)
    con.execute(QStringLiteral("update _C_TipCentruCost set Ordine = 1, VizibilMF = 1 where IdTipCentruCost = 9001"));
    auto* pf = open<TFFDocumentMF>("acPVPunereFunctMF");
    ASSERT_NE(pf, nullptr);
    ClickAction(pf, "acNewMaster");
    ASSERT_TRUE(pf->InDetailView);
    pickDate(pf, QDate(2026, 1, 10));
    chooseCard(pf, "7101");
    ASSERT_EQ(pf->BOIstoric()->Master()->fieldByName(QStringLiteral("IdFisaMF"))->asInteger(), card);
    // A received card has no split: the commissioning asks for one, given
    // on a line of its own (a new line starts at 100 %).
    EXPECT_EQ(save(pf), QStringList{QStringLiteral("Introduceti centre de cost!")});
    // The refused document is still open, and the missing line is added to it. Its percent is not
    // typed, so the line's starting value of 100 makes the split whole.
    ClickAction(pf, "acAddDetail");
    ASSERT_EQ(pf->BOIstoric()->Detail()->recordCount(), 1);
    EXPECT_EQ(typeCostCentre(pf->DBGrid2(), 0, "CentruCost1", QStringLiteral("Productie")), QStringLiteral("P"));
    Click(pf, "chkConfirmat");
    EXPECT_EQ(save(pf), QStringList());
    const int commissioning = pf->BOIstoric()->Master()->fieldByName(QStringLiteral("IdDocumentMF"))->asInteger();
    pf->close();
    EXPECT_EQ(cardValues().toStdString(), QStringLiteral("Strung CNC|A|%1|2").arg(cents(value)).toStdString());
    EXPECT_EQ(notes("IdDocumentMF", commissioning), QStringList{QStringLiteral("2131|231|%1").arg(cents(value))});
    EXPECT_EQ(rows(QStringLiteral("select C.Name, cast(S.Procent as integer) from _MF_FisaXCentruCost S join _C_CentruCost C "
                                  "on C.IdCentruCost = S.IdCentruCost1 where S.IdFisaMF = %1").arg(card)),
              QStringList{QStringLiteral("Productie|100")});

    // ---- the schedule, generated in the card's window from its first month
    {
        ASSERT_TRUE(enterCard(cf, card));
        // The schedule is generated only after the commissioning, because the window offers its
        // command for a card in use and its first month follows from the commissioning date.
        const Shown shown = generate(cf, "Amortizare liniara", 36);
        EXPECT_TRUE(shown.commandShown);
        ASSERT_EQ(shown.amounts.size(), 36) << shown.said.join(u'|').toStdString();
        // From the month after the commissioning (January): February's
        // first day, then month ends.
        EXPECT_EQ(shown.dates.first(), QDate(2026, 2, 1));
        EXPECT_EQ(shown.dates.at(1), QDate(2026, 3, 31));
        EXPECT_EQ(shown.dates.last(), QDate(2029, 1, 31));
        Said said;
        ClickAction(cf, "acSalveaza");
        EXPECT_TRUE(said.lines.isEmpty()) << said.text();
        toList(cf);
    }
    // The months as stored, raw: the sheets and the decomposition are
    // checked against them.
    QList<Money> months;
    // The months are read in the order of their dates, so the index 0 is February 2026. The later
    // steps rely on this: the sheets use the indexes 0 to 2, and the decomposition divides from
    // index 3 on.
    for (const auto& r : con.select(QStringLiteral("select Amortizare from _MF_AmortizareProgramata where IdFisaMF = %1 order by Data")
                                        .arg(card))
                             .rows)
        months << money(r[0]);
    ASSERT_EQ(months.size(), 36);
    Money planned;
    for (const Money& m : months)
        planned += m;
    // The stored months must add up to the value of the card exactly. If rounding were lost here,
    // the sums after the decomposition would be off by the same amount and point to the wrong
    // place.
    EXPECT_EQ(planned, value);
    EXPECT_EQ(history(), 2) << "the schedule is no history";

    // ---- three monthly sheets, from February: the commissioning month
    // depreciates nothing
    auto* sf = open<TFFFisaAmortizareLunara>("acFisaAmortizare");
    ASSERT_NE(sf, nullptr);
    Money current = value;
    // February is month 2 and has the index 0, hence month - 2. The history starts from 2 rows, so
    // February ends with 3, which is 1 + month. The sheets are numbered from 302 to 304.
    for (int month = 2; month <= 4; ++month) {
        SCOPED_TRACE(month);
        QStringList lines;
        const int sheet = depreciate(sf, QDate(2026, month, 20), 300 + month, &lines);
        const Money amount = months.at(month - 2);
        current = current - amount;
        EXPECT_EQ(lines, QStringList{QStringLiteral("Strung CNC|") + (-amount).toString()});
        EXPECT_EQ(cardValues().toStdString(), QStringLiteral("Strung CNC|A|%1|%2").arg(cents(current)).arg(1 + month).toStdString());
        EXPECT_EQ(notes("IdDocumentMFMaster", sheet), QStringList{QStringLiteral("6811|2813|%1").arg(cents(amount))});
        toList(sf);
    }
    sf->close();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _MF_AmortizareProgramata where IdFisaMF = %1 and IdDocumentMF is not null")
                         .arg(card))
                  .toInt(),
              3);

    // ---- modification: a new inventory number from the values the sheets left
    auto* mf = open<TFFDocumentMF>("acModificareMF");
    ASSERT_NE(mf, nullptr);
    ClickAction(mf, "acNewMaster");
    pickDate(mf, QDate(2026, 5, 10));
    chooseCard(mf, "7101");
    // The document has to open with the value after the three sheets, which the loop above worked
    // out from the stored months.
    EXPECT_EQ(mf->BOIstoric()->Master()->fieldByName(QStringLiteral("CurrentValue"))->asMoney(), current);
    Type(mf, "edNrInventarNew", QStringLiteral("7102"));
    Click(mf, "chkConfirmat");
    EXPECT_EQ(save(mf), QStringList());
    mf->close();
    // The sixth row is the modification's: two rows before the sheets, three from them and this
    // one. The value stays the same, because a change of number moves no money.
    EXPECT_EQ(cardValues().toStdString(), QStringLiteral("Strung CNC|A|%1|6").arg(cents(current)).toStdString());
    EXPECT_EQ(scalar(QStringLiteral("select NrInventar from _MF_Fisa where IdFisaMF = %1").arg(card)).toInt(), 7102);

    // ---- decomposition: one of the three units becomes its own card
    auto* df = open<TFFDocumentMF>("acPVDescompunereMF");
    ASSERT_NE(df, nullptr);
    ClickAction(df, "acNewMaster");
    ASSERT_TRUE(df->InDetailView);
    pickDate(df, QDate(2026, 5, 20));
    ASSERT_TRUE(offerCard(df, "7102", true));
    EXPECT_EQ(addPart(df, QStringLiteral("Strung CNC B"), QStringLiteral("7103"), QStringLiteral("1")), QStringList());
    // The new card exists as soon as the part is added, so its id can be taken from the line
    // before the document is confirmed and the screen closed.
    const int part = df->BODocumentMF()->Detail()->fieldByName(QStringLiteral("IdFisaMFDest"))->asInteger();
    Click(df, "chkConfirmat");
    EXPECT_EQ(save(df), QStringList());
    const int decomposition = df->BODocumentMF()->Master()->fieldByName(QStringLiteral("IdDocumentMFMaster"))->asInteger();
    df->close();
    // The test's own shares of one unit in three.
    const qint64 initialPart = shareOf(value.raw(), 1, 3), currentPart = shareOf(current.raw(), 1, 3);
    // The values are multiplied by 10,000 and read as whole numbers, so they can be compared with
    // raw money to the last decimal. A third of an amount need not end on a whole cent, and a
    // comparison in cents could hide the difference.
    auto valuesOf = [&](int c) {
        return rows(QStringLiteral("select Denumire, NrInventar, Cant, cast(InitialValue * 10000 as bigint), "
                                   "cast(CurrentValue * 10000 as bigint) from _MF_Fisa where IdFisaMF = %1").arg(c))
            .join(QLatin1Char(';'));
    };
    const QString expected = QStringLiteral("%1|%2|%3|%4|%5");
    EXPECT_EQ(valuesOf(part), expected.arg("Strung CNC B").arg(7103).arg(1).arg(initialPart).arg(currentPart));
    // The source keeps what is left after the part's share and not a share of two thirds worked
    // out on its own, so the two cards always add up to the old value. Of 12,000.00 the part takes
    // 4,000.00 and the source keeps 8,000.00.
    EXPECT_EQ(valuesOf(card),
              expected.arg("Strung CNC").arg(7102).arg(2).arg(value.raw() - initialPart).arg(current.raw() - currentPart));
    EXPECT_EQ(history(), 7) << "the source changed through a new row";
    // The executed months stay the source's; every later one is split.
    qint64 partMonths = 0, sourceMonths = 0;
    // Starts at index 3, the first month after the three executed ones. Each month is divided on
    // its own and the source keeps the rest: a month of 333.33 gives 111.11 to the part and leaves
    // 222.22.
    for (int i = 3; i < months.size(); ++i) {
        const qint64 share = shareOf(months.at(i).raw(), 1, 3);
        partMonths += share;
        sourceMonths += months.at(i).raw() - share;
    }
    for (int i = 0; i < 3; ++i)
        sourceMonths += months.at(i).raw();
    // The source still has 36 months, three of them whole and 33 reduced, while the part has the
    // 33 that were open. The part was made later and has the higher id, so the source comes first
    // in the list.
    EXPECT_EQ(rows(QStringLiteral("select IdFisaMF, count(*), cast(sum(Amortizare) * 10000 as bigint) from _MF_AmortizareProgramata "
                                  "where IdFisaMF in (%1, %2) group by IdFisaMF order by IdFisaMF").arg(card).arg(part)),
              (QStringList{QStringLiteral("%1|36|%2").arg(card).arg(sourceMonths), QStringLiteral("%1|33|%2").arg(part).arg(partMonths)}));
    // Posted: the part's value from the source's asset account to its own,
    // and its share of the depreciation done.
    EXPECT_EQ(postedSums("IdDocumentMFMaster", decomposition),
              (QMap<QString, qint64>{{QStringLiteral("2131|2131"), initialPart},
                                     {QStringLiteral("2813|2813"), initialPart - currentPart}}));
    // The earlier notes stand as they were.
    EXPECT_EQ(notes("IdDocument", reception), QStringList{QStringLiteral("231|404|%1").arg(cents(value))});
    // The commissioning's note must still carry the full 12,000.00. The decomposition corrects the
    // accounts with a note of its own and does not rewrite what was posted earlier.
    EXPECT_EQ(notes("IdDocumentMF", commissioning), QStringList{QStringLiteral("2131|231|%1").arg(cents(value))});
}

// Parameterized tests do not run until they are instantiated. This line has to follow the tests
// and name their fixture, and it makes each of them run once for every database engine configured.
PV_INSTANTIATE_DB_TEST(AssetDocumentsTest);
