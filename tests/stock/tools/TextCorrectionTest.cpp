// Correcting a stored document's texts, both engines: the user types the
// comment and the lines' transport data while another session confirms
// and posts the same document; the save writes the typed texts only, so
// the other session's values stay, and no invoice data is made up.
#include <gtest/gtest.h>

#include <QTest>

#include "framework/data/MessageHook.h"
#include "framework/forms/FBusinessForm.h"
#include "framework/forms/FMasterDetail.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/Connection.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataSource.h"
#include "tests/support/ScreenTest.h"
#include "tests/support/UserInput.h"

using namespace pv;
using pv::test::Type;
using pv::test::TypeInCell;

namespace {

class TextCorrectionTest : public pv::test::ScreenTest {
protected:
    // Document 88001 (type "Aviz corectie", operator the administrator)
    // with two lines: line 1 has invoice data, line 2 none. Document 88002
    // has an operator that is no person and is not listed.
    void SetUp() override
    {
        ScreenTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        auto& con = programConnection();
        const int dic = scalar(QStringLiteral("select min(IdDic) from _Dictionar")).toInt();
        con.execute(QStringLiteral("insert into _ElemDictionar (IdElemDic, Nume, IdDic) values (990555, "
                                   "'Aviz corectie', %1)").arg(dic));
        const int operatorId = scalar(QStringLiteral("select min(IdPersoana) from _Persoana")).toInt();
        const int product = scalar(QStringLiteral("select min(IdProdus) from _Produs")).toInt();
        con.execute(QStringLiteral("insert into _Document (IdSpatiu, IdDocument, DataDocument, IsAnulat, IsConfirmat, "
                                   "IdTipTran, IdOperator, Numar, NumarDocument, ValDocument, Comentariu, Partener) "
                                   "values (1, 88001, '2024-05-02', 0, 0, 990555, %1, null, '12', 100, 'vechi', "
                                   "'Client'), (1, 88002, '2024-05-02', 0, 0, 990555, -77, null, '13', 5, '', '')")
                        .arg(operatorId));
        con.execute(QStringLiteral("insert into _ElemDocument (IdSpatiu, IdElemDocument, IdDocument, IdProdus, CantDoc, "
                                   "Cant, PretDoc, Descriere) values (1, 1, 88001, %1, 2, 2, 50, 'prima'), "
                                   "(1, 2, 88001, %1, 1, 1, 0, 'a doua')").arg(product));
        con.execute(QStringLiteral("insert into _ElemDocumentFactura (IdSpatiu, IdElemDocument, CodTVA, GreutateBruta) "
                                   "values (1, 1, 'S', 3)"));
    }

    TFFMasterDetail* openDocument(QStringList& said)
    {
        auto* f = openScreen<TFFMasterDetail>(QStringLiteral("acCorectieDocument"));
        if (!f)
            return nullptr;
        ds::DataSet* m = f->dsMaster()->dataSet();
        if (!m->isActive())
            m->open();
        // The lines grid opens its cell editors only on a shown window.
        mainForm().show();
        f->show();
        EXPECT_LT(pv::test::ShownRowOf(f->DBGrid1(), "IdDocument", 88002), 0) << "an operator that is no person";
        if (!pv::test::ClickRow(f->DBGrid1(), "IdDocument", 88001))
            return nullptr;
        pv::test::ClickAction(f, "acMasterDetail");
        EXPECT_TRUE(f->InDetailView) << said.join(QLatin1Char('\n')).toStdString();
        return f;
    }

    // The row of line `id` in the lines grid.
    static int lineRow(TFFMasterDetail* f, int id)
    {
        const int row = pv::test::ShownRowOf(f->DBGrid2(), "IdElemDocument", id);
        EXPECT_GE(row, 0) << id;
        return row;
    }
};

} // namespace

TEST_P(TextCorrectionTest, TheTypedTextsAreStoredAndAConfirmationMadeMeanwhileStays)
{
    QStringList said;
    ScopedMessageHook hook([&](const MessageRequest& m) {
        said << m.text;
        return MessageButton::Ok;
    });
    TFFMasterDetail* f = openDocument(said);
    ASSERT_NE(f, nullptr) << said.join(QLatin1Char('\n')).toStdString();

    Type(f, "dbComentariu", QStringLiteral("livrat la rampa 2"));
    TypeInCell(f->DBGrid2(), lineRow(f, 1), "Descriere", QStringLiteral("paleti folie"));
    TypeInCell(f->DBGrid2(), lineRow(f, 1), "GreutateBruta", QStringLiteral("12.5"));
    TypeInCell(f->DBGrid2(), lineRow(f, 2), "NrPaleti", QStringLiteral("4"));

    // Another user confirms and posts the document before this save.
    auto other = database().connect();
    other->execute(QStringLiteral("update _Document set IsConfirmat = 1, Numar = 'N-7', ValDocument = 250, "
                                  "DataConfirmare = '2024-05-03' where IdSpatiu = 1 and IdDocument = 88001"));
    other->execute(QStringLiteral("update _ElemDocument set Cant = 5, PretDoc = 50, PMP = 48 "
                                  "where IdSpatiu = 1 and IdElemDocument = 1"));
    other.reset();

    pv::test::ClickAction(f, "acSalveaza");
    EXPECT_TRUE(said.isEmpty()) << said.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(rows(QStringLiteral("select IsConfirmat, Numar, cast(ValDocument as integer), NumarDocument, Comentariu "
                                  "from _Document where IdDocument = 88001")).join(QLatin1Char(';')),
              QStringLiteral("1|N-7|250|12|livrat la rampa 2"));
    EXPECT_EQ(rows(QStringLiteral("select E.IdElemDocument, cast(E.Cant as integer), cast(E.PretDoc as integer), "
                                  "cast(E.PMP as integer), E.Descriere, F.CodTVA, cast(F.GreutateBruta * 10 as "
                                  "integer) from _ElemDocument E left join _ElemDocumentFactura F on "
                                  "F.IdSpatiu = E.IdSpatiu and F.IdElemDocument = E.IdElemDocument "
                                  "where E.IdDocument = 88001 order by E.IdElemDocument")).join(QLatin1Char(';')),
              QStringLiteral("1|5|50|48|paleti folie|S|125;2|1|0||a doua||"));
}

TEST_P(TextCorrectionTest, NothingIsAddedOrRemovedAndNothingIsSaid)
{
    QStringList said;
    ScopedMessageHook hook([&](const MessageRequest& m) {
        said << m.text;
        return MessageButton::Ok;
    });
    TFFMasterDetail* f = openDocument(said);
    ASSERT_NE(f, nullptr);
    const QStringList before = rows(QStringLiteral("select IdDocument from _Document order by IdDocument"));
    const int lines = f->dsDetail()->dataSet()->recordCount();
    // The keys of the buttons the screen leaves off, pressed on its lines:
    // a line's insert and delete, a new document's Ctrl+insert (the keys
    // configured as a company configures them: Insert, Delete, F2).
    programConnection().execute(QStringLiteral("delete from ShortCut"));
    programConnection().execute(QStringLiteral("insert into ShortCut (ShortCutName, ShortCutKey) values "
                                               "('VK_btnInsert', 45), ('VK_btnStergeDetaliu', 46), ('VK_btnSalveaza', 113)"));
    common().LoadShortcuts();
    auto pressKey = [&](const char* name, Qt::KeyboardModifiers modifiers = {}) {
        const int key = ShortcutKeyOf(QString::fromLatin1(name));
        ASSERT_NE(key, 0) << name;
        QTest::keyClick(f->InDetailView ? f->DBGrid2() : f->DBGrid1(), Qt::Key(key), modifiers);
        QCoreApplication::processEvents();
    };
    pressKey("VK_btnInsert");
    pressKey("VK_btnStergeDetaliu");
    pressKey("VK_btnInsert", Qt::ControlModifier);
    EXPECT_EQ(f->dsDetail()->dataSet()->recordCount(), lines);
    EXPECT_TRUE(f->InDetailView);
    // The actions' own guards, which no control of this screen reaches.
    for (QAction* a : {f->acAddDetail(), f->acDeleteDetail(), f->acAddMasterFromDetail()})
        a->trigger();
    EXPECT_EQ(f->dsDetail()->dataSet()->recordCount(), lines);
    // Nothing to save and no new document: the save key, then back to the
    // list and its insert key; the hidden actions' guards as above.
    pressKey("VK_btnSalveaza");
    f->acSalveaza()->trigger(); // the guard behind the hidden button
    pv::test::ClickAction(f, "acMasterDetail");
    pressKey("VK_btnInsert");
    f->acNewMaster()->trigger(); // the guard behind the hidden button
    EXPECT_TRUE(said.isEmpty()) << said.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(rows(QStringLiteral("select IdDocument from _Document order by IdDocument")), before);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _ElemDocument where IdDocument = 88001")).toInt(), 2);
}

PV_INSTANTIATE_DB_TEST(TextCorrectionTest);
