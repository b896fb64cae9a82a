// Incoming notes that take back goods sent to our own work points, both
// engines: a note made on its screen from the picker over the outgoing
// notes, confirmed (stock back in the entry, reception number, posting
// step); a transaction line taken back twice refused by the database,
// whichever session comes second; the print kind queueing its note once and
// keeping to its maximum of lines.
#include <gtest/gtest.h>

#include <QDialog>
#include <QPushButton>

#include "framework/data/MessageHook.h"
#include "framework/documents/forms/FDoc.h"
#include "framework/forms/DataSetViewers.h"
#include "framework/forms/FLookUpFormMasterDetail.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/Connection.h"
#include "platform/widgets/DBEditors.h"
#include "platform/widgets/DataSource.h"
#include "stock/tools/BOAvizIntrareRetur.h"
#include "tests/support/ScreenTest.h"
#include "tests/support/UserInput.h"

using namespace pv;
using pv::test::Click;
using pv::test::Type;

namespace {

class ReturnedNotesTest : public pv::test::ScreenTest {
protected:
    // 10 of product A received in batch "A"; outgoing note 96002 (number
    // "T-1") sent 4 of them to work point 97021 of our own firm; another
    // work point 97022 of ours has no note.
    void SetUp() override
    {
        ScreenTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        auto& con = programConnection();
        m_firm = scalar(QStringLiteral("select cast(Valoare as integer) from _Initializari where Nume = 'HostIdFirma'"))
                     .toInt();
        m_product = scalar(QStringLiteral("select min(IdProdus) from _Produs")).toInt();
        con.execute(QStringLiteral("insert into _PunctLucru (IdPunctLucru, IdFirma, Nume, IsActiv) values "
                                   "(97021, %1, 'AA Punct retur', 1), (97022, %1, 'AB Punct gol', 1)").arg(m_firm));
        const QString doc = QStringLiteral(
            "insert into _Document (IdSpatiu, IdDocument, DataDocument, IsAnulat, IsConfirmat, IdCategTran, IdTipTran, "
            "IdPartener, IdPunctLucru, NumarDocument, Numar, ValDocument) values (1, %1, '2026-03-10', 0, 1, %2, %3, "
            "%4, %5, '%6', '%6', 0)");
        const QString line = QStringLiteral(
            "insert into _ElemDocument (IdSpatiu, IdElemDocument, IdDocument, IdProdus, CantDoc, Cant, PretDoc, "
            "PretCuDisc, PretFaraDisc, IdGestiune, Lot, BBD, ProcDisc) values (1, %1, %2, %3, %4, %4, %5, %5, %5, 1, 'A', "
            "'2027-05-31', 0)");
        con.execute(doc.arg(96001).arg(702).arg(1).arg(m_firm).arg(97021).arg(QStringLiteral("R-1")));
        con.execute(line.arg(96101).arg(96001).arg(m_product).arg(10).arg(2.5));
        call(QStringLiteral("_DoStocTranIn"), 96001);
        con.execute(doc.arg(96002).arg(701).arg(813).arg(m_firm).arg(97021).arg(QStringLiteral("T-1")));
        con.execute(line.arg(96102).arg(96002).arg(m_product).arg(4).arg(3));
        call(QStringLiteral("_DoStocTranOut"), 96002);
        m_sent = scalar(QStringLiteral("select min(IdElemTran) from _ElemTranzactie where IdDocument = 96002 and "
                                       "Sens = -1")).toInt();
        ASSERT_GT(m_sent, 0);
    }

    void call(const QString& proc, int idDocument)
    {
        pv::db::Params p;
        p.set(QStringLiteral("@IdSpatiu"), 1);
        p.set(QStringLiteral("@IdDocument"), idDocument);
        programConnection().callProcedure(proc, p);
    }

    double onHand()
    {
        return scalar(QStringLiteral("select cast(sum(ES.CantUV) * 1000 as integer) from _ElemStoc ES inner join "
                                     "_ElemTranzactie ET on ET.IdSpatiu = ES.IdSpatiu and ET.IdElemTran = ES.IdElemTran "
                                     "where ET.IdProdus = %1 and ET.Lot = 'A'").arg(m_product)).toDouble() / 1000;
    }

    // A new note on the screen of `action`, its head typed: series, number
    // and the work point picked.
    TFFDoc* newNote(const QString& action, const QString& number)
    {
        auto* f = openScreen<TFFDoc>(action);
        if (!f)
            return nullptr;
        mainForm().show();
        f->show();
        pv::test::ClickAction(f, "acNewMaster");
        // Today, picked in the date box.
        pv::test::PickDate(f, "edDataDocument", QDate::currentDate());
        Type(f, "dbSerie", QStringLiteral("RT"));
        Type(f, "dbNumarDocument", number);
        return f;
    }

    // Adds the picker's candidate lines through its "Adauga" button; answers
    // the candidate notes' numbers and how many lines were offered.
    QStringList pick(TFFDoc* f, int adds, const std::function<void()>& meanwhile = {})
    {
        QStringList seen;
        ScopedModalHook hook([&](QDialog& d) {
            auto& picker = static_cast<TFFLookUpFormMasterDetail&>(d);
            ds::DataSet* notes = picker.dsFactura->dataSet();
            for (notes->first(); !notes->eof(); notes->next())
                seen << notes->fieldByName(QStringLiteral("NumarDocument"))->asString() + QLatin1Char('/')
                            + QString::number(picker.dsElementFactura->dataSet()->recordCount());
            notes->first();
            if (meanwhile)
                meanwhile();
            for (int i = 0; i < adds; ++i)
                picker.btnVeziDetaliu->click();
            return int(QDialog::Rejected);
        });
        pv::test::ClickAction(f, "acAddDetail");
        return seen;
    }

    int m_firm = 0, m_product = 0, m_sent = 0;
};

} // namespace

TEST_P(ReturnedNotesTest, ANotePickedFromTheOutgoingNotesBringsTheGoodsBack)
{
    QStringList said;
    ScopedMessageHook hook([&](const MessageRequest& m) {
        said << m.text;
        return MessageButton::Yes;
    });
    TFFDoc* f = newNote(QStringLiteral("acAvizIntrareRetur"), QStringLiteral("N-1"));
    ASSERT_NE(f, nullptr) << said.join(QLatin1Char('\n')).toStdString();
    auto* bo = qobject_cast<TFBOAvizIntrareRetur*>(f->BO);
    ASSERT_NE(bo, nullptr);
    ds::DataSet* m = bo->Master();
    EXPECT_EQ(m->fieldByName(QStringLiteral("IdPartener"))->asInteger(), m_firm);
    // Today is the latest date a note takes.
    pv::test::PickDate(f, "edDataDocument", QDate::currentDate().addDays(1));
    EXPECT_EQ(said, QStringList{QStringLiteral("Introduceti o data mai mica decat ziua curenta!")});
    EXPECT_EQ(m->fieldByName(QStringLiteral("DataDocument"))->asDate(), QDate::currentDate());
    // The refused date stays in its box to be corrected: Escape drops it.
    QTest::keyClick(f->findChild<QWidget*>(QStringLiteral("edDataDocument")), Qt::Key_Escape);
    said.clear();

    // The empty work point offers nothing; the other one its note.
    pv::test::Pick(f, "dbPunctLucru", QStringLiteral("AB Punct gol"));
    EXPECT_EQ(pick(f, 0), QStringList());
    pv::test::Pick(f, "dbPunctLucru", QStringLiteral("AA Punct retur"));
    EXPECT_EQ(pick(f, 1), QStringList{QStringLiteral("T-1/1")});
    ds::DataSet* d = bo->Detail();
    ASSERT_EQ(d->recordCount(), 1);
    EXPECT_EQ(d->fieldByName(QStringLiteral("IdElemTranReturnat"))->asInteger(), m_sent);
    EXPECT_DOUBLE_EQ(d->fieldByName(QStringLiteral("Cant"))->asFloat(), 4);

    EXPECT_DOUBLE_EQ(onHand(), 6);
    // The value typed must match the lines' (4 x 3) within the tolerance.
    Type(f, "dbValDocument", QStringLiteral("12.5"));
    Click(f, "chkConfirmat");
    pv::test::ClickAction(f, "acSalveaza");
    EXPECT_EQ(said, QStringList{QStringLiteral("Diferenta dintre valoare calculata si cea de pe aviz nu poate sa "
                                               "depaseasca 0.05")});
    EXPECT_DOUBLE_EQ(onHand(), 6);
    said.clear();
    Type(f, "dbValDocument", QStringLiteral("12.04"));
    pv::test::ClickAction(f, "acSalveaza");
    EXPECT_TRUE(said.isEmpty()) << said.join(QLatin1Char('\n')).toStdString();
    EXPECT_DOUBLE_EQ(onHand(), 10);
    EXPECT_EQ(rows(QStringLiteral("select D.IsConfirmat, D.NumarDocument, trim(A.Serie), cast(D.ValCost * 100 as integer), "
                                  "case when A.NrPVReceptie > 0 then 'nr' else '-' end from _Document D "
                                  "join _AvizIn A on A.IdSpatiu = D.IdSpatiu and A.IdDocument = D.IdDocument "
                                  "where D.IdTipTran = 814 and D.NumarDocument like 'N-%'")).join(QLatin1Char(';')),
              QStringLiteral("1|N-1|RT|1200|nr"));
    // Taken back once: the outgoing note offers nothing more.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _ElemTranReturAviz where IdElemTranReturnat = %1")
                         .arg(m_sent)).toInt(), 1);
}

TEST_P(ReturnedNotesTest, TheDatabaseRefusesTakingTheSameLineBackTwice)
{
    QStringList said;
    ScopedMessageHook hook([&](const MessageRequest& m) {
        said << m.text;
        return MessageButton::Yes;
    });
    TFFDoc* f = newNote(QStringLiteral("acAvizIntrareRetur"), QStringLiteral("N-2"));
    ASSERT_NE(f, nullptr);
    pv::test::Pick(f, "dbPunctLucru", QStringLiteral("AA Punct retur"));
    // The picker has offered the line; meanwhile another user's note takes
    // it back and is saved.
    auto other = database().connect();
    const auto otherNoteTakes = [&] {
        other->execute(QStringLiteral("insert into _ElemTranReturAviz (IdSpatiuTran, IdElemTranReturnat, IdSpatiu, "
                                      "IdElemDocument) values (1, %1, 1, 99901)").arg(m_sent));
    };
    EXPECT_EQ(pick(f, 1, otherNoteTakes), QStringList{QStringLiteral("T-1/1")});
    ASSERT_EQ(f->dsDetail()->dataSet()->recordCount(), 1);
    pv::test::ClickAction(f, "acSalveaza");
    EXPECT_EQ(said, QStringList{QStringLiteral("Marfa acestei linii a avizului de iesire a fost deja primita inapoi!")});
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _Document where IdTipTran = 814 and NumarDocument like 'N-%'")).toInt(), 0);

    // The other way round: this note saved first, the other session's claim
    // is refused by the key.
    other->execute(QStringLiteral("delete from _ElemTranReturAviz where IdElemDocument = 99901"));
    said.clear();
    pv::test::ClickAction(f, "acSalveaza");
    EXPECT_TRUE(said.isEmpty()) << said.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _Document where IdTipTran = 814 and NumarDocument like 'N-%'")).toInt(), 1);
    EXPECT_THROW(otherNoteTakes(), std::exception);
    // And one note cannot hold it twice either.
    EXPECT_EQ(pick(f, 0), QStringList{QStringLiteral("T-1/0")});
}

TEST_P(ReturnedNotesTest, ThePrintKindQueuesItsNoteOnceAndKeepsToItsMaximumOfLines)
{
    // Every company has the setting (20 lines); this one prints one.
    EXPECT_EQ(scalar(QStringLiteral("select Valoare from _Initializari where Nume = 'NrMaxPozAviz'")).toString(),
              QStringLiteral("20"));
    programConnection().execute(QStringLiteral("update _Initializari set Valoare = '1' where Nume = 'NrMaxPozAviz'"));
    QStringList said;
    ScopedMessageHook hook([&](const MessageRequest& m) {
        said << m.text;
        return MessageButton::Yes;
    });
    TFFDoc* f = newNote(QStringLiteral("acAvizIntrareReturTiparire"), QStringLiteral("N-3"));
    ASSERT_NE(f, nullptr) << said.join(QLatin1Char('\n')).toStdString();
    auto* bo = qobject_cast<TFBOAvizIntrareReturTiparire*>(f->BO);
    ASSERT_NE(bo, nullptr);
    EXPECT_EQ(bo->MaxLines(), 1);
    pv::test::Pick(f, "dbPunctLucru", QStringLiteral("AA Punct retur"));
    pick(f, 1);
    ASSERT_EQ(bo->Detail()->recordCount(), 1);
    // A second batch line would pass the maximum.
    programConnection().execute(QStringLiteral("insert into _ElemTranzactie (IdSpatiu, IdElemTran, IdTran, IdDocument, "
                                               "IdElemDocument, Sens, IdProdus, IdGestiune, Lot, CantUV, IdElemTranOrig, "
                                               "IdElemTranPrim) select IdSpatiu, 99977, IdTran, IdDocument, IdElemDocument, "
                                               "Sens, IdProdus, IdGestiune, Lot, 1, IdElemTranOrig, IdElemTranPrim from "
                                               "_ElemTranzactie where IdElemTran = %1").arg(m_sent));
    said.clear();
    pick(f, 1);
    EXPECT_EQ(said, QStringList{QStringLiteral("Nu puteti depasi numarul maxim de linii de pe aviz : 1")});
    EXPECT_EQ(bo->Detail()->recordCount(), 1);

    said.clear();
    Click(f, "dbIsTiparire");
    pv::test::ClickAction(f, "acSalveaza");
    f->ActionList1Update();
    EXPECT_FALSE(f->acSalveaza()->isEnabled()) << "a stored note has nothing more to save";
    Type(f, "edComentariu", QStringLiteral("din nou"));
    pv::test::ClickAction(f, "acSalveaza");
    EXPECT_TRUE(said.isEmpty()) << said.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(rows(QStringLiteral("select R.IdTipTran, (select count(*) from _CererePrintareLog L where L.IdDocument = "
                                  "R.IdDocument) from _CererePrintare R")).join(QLatin1Char(';')),
              QStringLiteral("814|1"));
    EXPECT_EQ(scalar(QStringLiteral("select cast(ValDocument * 100 as integer) from _Document where IdTipTran = 814 and NumarDocument like 'N-%'"))
                  .toInt(), 1200);
}

PV_INSTANTIATE_DB_TEST(ReturnedNotesTest);
