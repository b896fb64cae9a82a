// Investments and their reception PV through their screens, both engines:
// an investment on a card, open for costs; a reception PV whose lines are
// charged to it (value = quantity x price exactly, the document's value
// their sum), refused without a description, posted 231 = 404 when
// confirmed; the investment finished: its end date and, ending on or after
// the card's end of depreciation, a positive duration; its costs put on the
// card once, depreciated over the duration from the month after the end.
#include <gtest/gtest.h>

#include <algorithm>

#include <QLineEdit>
#include <QTest>

#include "assets/investments/BOInvestitie.h"
#include "assets/investments/BOPVInvestitie.h"
#include "assets/investments/FInvestitie.h"
#include "framework/documents/forms/FDoc.h"
#include "framework/forms/FLookupForm.h"
#include "tests/assets/documents/DocumentFixture.h"

using namespace pv;
using namespace pv::test;

namespace {

class InvestmentTest : public DocumentFixture {
protected:
    int card = 0;

    void SetUp() override
    {
        DocumentFixture::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        card = insertCard(QStringLiteral("Strung CNC"), assets::CardStateActive, 36, 1);
        for (const char* table : {"_MF_Fisa", "_MF_FisaIstoric"})
            programConnection().execute(QStringLiteral("update %1 set NrInventar = 7201, DateEndAmort = '2028-12-31' "
                                                       "where IdFisaMF = %2")
                                            .arg(QString::fromLatin1(table))
                                            .arg(card));
    }

    // A lookup window answered by typing `text` in its first box and
    // "Adauga"; `offered`: whether its list holds a row named `text`.
    static ScopedModalHook pickIn(const QString& text, bool* offered, const char* field = "Denumire")
    {
        return ScopedModalHook([text, offered, field](QDialog& d) {
            auto* picker = qobject_cast<TFFLookupForm*>(&d);
            if (!picker)
                return int(QDialog::Rejected);
            picker->edFiltrare1->clear();
            QTest::keyClicks(picker->edFiltrare1, text);
            if (offered) {
                *offered = false;
                ds::DataSet* list = picker->cxGrid1->dataSet();
                for (list->first(); list && !list->eof(); list->next())
                    *offered = *offered || list->fieldByName(QString::fromLatin1(field))->asString() == text;
                list->first();
            }
            Click(picker, "btnAdauga");
            return d.result();
        });
    }

    QString cardValues()
    {
        return rows(QStringLiteral("select cast(round(F.CurrentValue * 10000) as integer), cast(round(F.InitialValue * 10000) as integer), "
                                   "(select count(*) from _MF_FisaIstoric H where H.IdFisaMF = F.IdFisaMF), F.DateEndAmort "
                                   "from _MF_Fisa F where F.IdFisaMF = %1")
                        .arg(card))
            .join(QLatin1Char(';'));
    }
};

} // namespace

TEST_P(InvestmentTest, AReceptionChargesAnOpenInvestmentAndTheFinishedInvestmentRaisesItsCardOnce)
{
    // ---- the investment, open for costs
    auto* inv = open<TFFInvestitie>("acInvestitie");
    ASSERT_NE(inv, nullptr);
    TFBOInvestitie* ibo = inv->BOInvestitie();
    ClickAction(inv, "acReciteste");
    ClickAction(inv, "acNewMaster");
    ASSERT_TRUE(inv->InDetailView);
    EXPECT_EQ(ibo->Master()->fieldByName(QStringLiteral("Stare"))->asString(), QStringLiteral("Definita"));
    EXPECT_TRUE(ibo->Master()->fieldByName(QStringLiteral("DataTerminare"))->readOnly());
    EXPECT_EQ(save(inv), QStringList{QStringLiteral("Alegeti o denumire a investitiei!")});
    Type(inv, "edDenumire", QStringLiteral("Cap de frezare"));
    EXPECT_EQ(save(inv), QStringList{QStringLiteral("Alegeti o fisa a mijlocului fix la care se face investitia!")});
    {
        bool offered = false;
        auto hook = pickIn(QStringLiteral("7201"), &offered, "NrInventarS");
        Click(inv, "btnMijlocFix");
        EXPECT_TRUE(offered);
    }
    EXPECT_EQ(ibo->Master()->fieldByName(QStringLiteral("IdFisaMF"))->asInteger(), card);
    ASSERT_TRUE(Pick(inv, "lcbStare", QStringLiteral("In derulare")));
    EXPECT_EQ(save(inv), QStringList());
    const int investment = ibo->Master()->fieldByName(QStringLiteral("IdInvestitie"))->asInteger();

    // ---- the reception PV: 3 x 12.50 then 3 x 10.00, and 2 x 12.3456
    auto* pv = open<TFFDoc>("acPVInvestitie");
    ASSERT_NE(pv, nullptr);
    auto* pbo = qobject_cast<TFBOPVInvestitie*>(pv->BO);
    ASSERT_NE(pbo, nullptr);
    ClickAction(pv, "acNewMaster");
    ASSERT_TRUE(pv->InDetailView);
    pickDate(pv, QDate(2026, 5, 20));
    ds::DataSet* lines = pbo->Detail();
    auto addLine = [&](const QString& text, const QString& quantity, const QString& price) {
        bool offered = false;
        {
            auto hook = pickIn(QStringLiteral("Cap de frezare"), &offered);
            ClickAction(pv, "acAddDetail");
        }
        EXPECT_TRUE(offered);
        const int row = lines->recNo() - 1;
        if (!text.isEmpty())
            TypeInCell(pv->DBGrid2(), row, "Descriere", text);
        TypeInCell(pv->DBGrid2(), row, "CantDoc", quantity);
        TypeInCell(pv->DBGrid2(), row, "PretDoc", price);
    };
    addLine(QString(), QStringLiteral("3"), QStringLiteral("12.50"));
    ASSERT_EQ(lines->recordCount(), 1);
    EXPECT_EQ(lines->fieldByName(QStringLiteral("Denumire"))->asString(), QStringLiteral("Cap de frezare"));
    EXPECT_EQ(lines->fieldByName(QStringLiteral("Valoare"))->asMoney(), Money::fromRaw(375000));
    TypeInCell(pv->DBGrid2(), 0, "PretDoc", QStringLiteral("10.00"));
    EXPECT_EQ(lines->fieldByName(QStringLiteral("Valoare"))->asMoney(), Money::fromInt(30));
    EXPECT_EQ(save(pv), QStringList{QStringLiteral("Introduceti descrierea articolului!")});
    TypeInCell(pv->DBGrid2(), 0, "Descriere", QStringLiteral("Manopera montaj"));
    addLine(QStringLiteral("Cap frezare"), QStringLiteral("2"), QStringLiteral("12.3456"));
    ASSERT_EQ(lines->recordCount(), 2);
    // The test's own sum of the raw lines: 3 x 10.00 + 2 x 12.3456.
    const Money total = Money::fromInt(10) * qint64(3) + Money::fromRaw(123456) * qint64(2);
    Click(pv, "chkConfirmat");
    EXPECT_EQ(save(pv), QStringList());
    const int doc = pbo->Master()->fieldByName(QStringLiteral("IdDocument"))->asInteger();
    EXPECT_EQ(scalar(QStringLiteral("select cast(round(ValDocument * 10000) as integer) from _Document where IdDocument = %1").arg(doc))
                  .toLongLong(),
              total.raw());
    EXPECT_EQ(scalar(QStringLiteral("select cast(round(sum(Valoare) * 10000) as integer) from _MF_InvestitieXElemDocument "
                                    "where IdInvestitie = %1").arg(investment))
                  .toLongLong(),
              total.raw());
    QStringList posted = notes("IdDocument", doc);
    std::sort(posted.begin(), posted.end());
    EXPECT_EQ(posted.join(QLatin1Char(' ')).toStdString(), "231|404|5469");

    // ---- finished: the end date, then a duration (it ends on the card's end)
    if (inv->InDetailView)
        ClickAction(inv, "acMasterDetail");
    ASSERT_FALSE(inv->InDetailView);
    ClickAction(inv, "acReciteste");
    ASSERT_TRUE(ClickRow(inv->DBGrid1(), "IdInvestitie", investment));
    ClickAction(inv, "acMasterDetail");
    ASSERT_TRUE(inv->InDetailView);
    EXPECT_EQ(ibo->Detail()->recordCount(), 2) << "the costs charged to it";
    ASSERT_TRUE(Pick(inv, "lcbStare", QStringLiteral("Terminata")));
    EXPECT_FALSE(ibo->Master()->fieldByName(QStringLiteral("DataTerminare"))->readOnly());
    // The end date's box opens for typing as "Terminata" is picked.
    EXPECT_FALSE(Control<QLineEdit>(inv, "edDataTerminare")->isReadOnly());
    PickDate(inv, "edDataTerminare", QDate(2028, 12, 31));

    // Back to another state: the end date goes.
    ASSERT_TRUE(Pick(inv, "lcbStare", QStringLiteral("In derulare")));
    EXPECT_TRUE(ibo->Master()->fieldByName(QStringLiteral("DataTerminare"))->isNull());
    ASSERT_TRUE(Pick(inv, "lcbStare", QStringLiteral("Terminata")));
    EXPECT_EQ(save(inv), QStringList{QStringLiteral("Introduceti data de finalizare a investitiei!")});
    PickDate(inv, "edDataTerminare", QDate(2028, 12, 31));
    EXPECT_EQ(save(inv), QStringList{QStringLiteral("Introduceti o durata de amortizare pozitiva!")});
    const QString before = cardValues();
    Type(inv, "edDurataAmortizare", QStringLiteral("12"));
    EXPECT_EQ(save(inv), QStringList());
    // The card: its values raised by the costs through a new history row,
    // its end of depreciation the last month of the investment's.
    const qint64 value = (Money::fromInt(12000) + total).raw();
    EXPECT_EQ(cardValues().toStdString(), QStringLiteral("%1|%1|2|2029-12-31").arg(value).toStdString()) << before.toStdString();
    // What it added left the works in progress for the card's asset
    // account (a card of no class: 2131), in one note.
    const QString finishedNote = QStringLiteral(
        "select DA.Symbol, CA.Symbol, cast(round(E.DebitValue * 10000) as integer) from _C_AccountingNote_All N "
        "join _C_AccountingNoteDetail E on E.IdSpatiu = N.IdSpatiu and E.IdAccountingNote = N.IdAccountingNote "
        "join _C_Account DA on DA.IdAccount = E.IdDebitAccount join _C_Account CA on CA.IdAccount = E.IdCreditAccount "
        "where N.DocumentNumber = 'INV%1'").arg(investment);
    EXPECT_EQ(rows(finishedNote), QStringList{QStringLiteral("2131|231|%1").arg(total.raw())});
    // 12 months from January 2029: cents(total / 12), the last the rest.
    const qint64 monthly = (total.raw() / 12 + 50) / 100 * 100;
    QStringList expected;
    for (int m = 1; m <= 12; ++m)
        expected << QStringLiteral("%1|%2")
                        .arg(QDate(2029, m, 1).addMonths(1).addDays(-1).toString(QStringLiteral("yyyy-MM-dd")))
                        .arg(m == 12 ? total.raw() - 11 * monthly : monthly);
    EXPECT_EQ(rows(QStringLiteral("select Data, cast(round(Amortizare * 10000) as integer) from _MF_AmortizareProgramata "
                                  "where IdFisaMF = %1 order by Data").arg(card)),
              expected);
    // The header is locked and "Adauga MF" hidden once finished.
    EXPECT_FALSE(inv->acMijlocFix()->isVisible());
    // Applied once: the procedure run again (as a second session finishing
    // it at the same time would) adds nothing.
    db::Params p;
    p.set(QStringLiteral("@IdSpatiu"), 1);
    p.set(QStringLiteral("@IdInvestitie"), investment);
    programConnection().callProcedure(QStringLiteral("_sp_MF_DoInvestmentPeriod"), p);
    EXPECT_EQ(cardValues().toStdString(), QStringLiteral("%1|%1|2|2029-12-31").arg(value).toStdString());
    EXPECT_EQ(rows(finishedNote).size(), 1) << "posted once";
    // A finished investment takes no more costs.
    ClickAction(pv, "acMasterDetail");
    ASSERT_FALSE(pv->InDetailView);
    ClickAction(pv, "acNewMaster");
    ASSERT_TRUE(pv->InDetailView);
    bool offered = true;
    {
        auto hook = pickIn(QStringLiteral("Cap de frezare"), &offered);
        ClickAction(pv, "acAddDetail");
    }
    EXPECT_FALSE(offered);
}

PV_INSTANTIATE_DB_TEST(InvestmentTest);
