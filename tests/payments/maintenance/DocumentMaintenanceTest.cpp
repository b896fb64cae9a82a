// Document maintenance, both engines, through its screen: a document split
// into cost-centre lines whose amounts follow one another, payments against
// a line, the rest and the document's values written by the save (checked
// against the test's own sums of the stored rows), a deleted line taking its
// payments with it while the checks of the lines stay on, a deleted
// document leaving nothing behind, and who sees the restricted type.
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <algorithm>
#include <cmath>

#include "framework/data/MessageHook.h"
#include "ledger/accounts/CostCentrePicker.h"
#include "platform/widgets/DTClientTree.h"
#include "payments/maintenance/BODocumenteFB.h"
#include "payments/maintenance/BODocumenteFBDetalii.h"
#include "payments/maintenance/FDocumenteFB.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/widgets/DBGrid.h"
#include "tests/support/ScreenTest.h"
#include "tests/support/MenuInput.h"
#include "tests/support/UserInput.h"

using namespace pv;
using pv::test::ClickAction;
using pv::test::ClickCellButton;
using pv::test::InsideRow;
using pv::test::PickInCell;
using pv::test::TypeInCell;

namespace {

double Round4(double v) { return std::round(v * 10000.0) / 10000.0; }

class DocumentMaintenanceTest : public pv::test::ScreenTest {
protected:
    QStringList said;
    std::unique_ptr<ScopedMessageHook> hook;

    void SetUp() override
    {
        ScreenTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        hook = std::make_unique<ScopedMessageHook>([this](const MessageRequest& m) {
            said << m.text;
            return m.buttons == MessageButtons::Ok ? MessageButton::Ok : MessageButton::Yes;
        });
        auto& con = programConnection();
        for (int dic : {33, 34})
            con.execute(QStringLiteral("insert into _Dictionar (IdDic, Nume) select %1, 'Dictionar %1' "
                                       "where not exists (select 1 from _Dictionar where IdDic = %1)")
                            .arg(dic));
        con.execute(QStringLiteral("insert into _ElemDictionar (IdElemDic, Nume, IdDic, IsActiv) values "
                                   "(-2026696, 'Document restrictionat', 34, 1), (-9034001, 'Factura intretinere', 34, 1), "
                                   "(-9033001, 'Ordin plata intretinere', 33, 1)"));
        con.execute(QStringLiteral("insert into _Firma (IdFirma, Nume, IsActiv) values (-9034001, 'Zeta Intretinere SRL', 1)"));
        con.execute(QStringLiteral("insert into _C_TipCentruCost (IdTipCentruCost, Name, IsActiv, Ordine) "
                                   "values (-9034001, 'Santier', 1, 1)"));
        con.execute(QStringLiteral("insert into _C_TipCentruCost (IdTipCentruCost, Name, IsActiv) "
                                   "values (-9034002, 'Birouri', 1)"));
        con.execute(QStringLiteral("insert into _C_CentruCost (IdCentruCost, IdTipCentruCost, Name, IsActiv) values "
                                   "(-9034001, -9034001, 'Santier Nord', 1), (-9034002, -9034001, 'Santier Sud', 1), "
                                   "(-9034003, -9034002, 'Birou Central', 1), (-9034004, -9034001, 'Santier Vechi', 0)"));
    }
    void TearDown() override
    {
        hook.reset();
        ScreenTest::TearDown();
    }

    TFFDocumenteFB* open()
    {
        auto* f = openScreen<TFFDocumenteFB>(QStringLiteral("acIntretinereDocumente"));
        if (!f)
            return nullptr;
        mainForm().show();
        f->show();
        return f;
    }
    // Clicks the toolbar button of `a` as the user does.
    static void press(TFFDocumenteFB* f, QAction* a) { ASSERT_TRUE(ClickAction(f, a->objectName().toLatin1().constData())); }
    // Clicks the row `row` of `grid`.
    static void clickRow(wdg::DBGrid* grid, int row)
    {
        grid->scrollTo(grid->model()->index(row, 0));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, InsideRow(grid, row));
        QCoreApplication::processEvents();
        ASSERT_EQ(grid->currentIndex().row(), row);
    }
    static TFBODocumenteFB* bo(TFFDocumenteFB* f) { return qobject_cast<TFBODocumenteFB*>(f->BO); }
    static double num(ds::DataSet* d, const char* field)
    {
        return d->fieldByName(QLatin1String(field))->asFloat();
    }
    // A stored amount as a number (money columns come back as money).
    double sql(const QString& text) { return scalar("select cast(X as double precision) from (" + text + ") Q").toDouble(); }

    // Presses the button of a cost-centre cell of `row`, types `search` in
    // the picker's name box and presses "Adauga"; returns what the tree
    // offered and, in `started`, the text the name box opened with.
    static QStringList pickCentre(wdg::DBGrid* lines, int row, const QString& title, const QString& search,
                                  QString* started = nullptr)
    {
        QStringList offered;
        ScopedModalHook hook([&](QDialog& d) {
            auto* picker = qobject_cast<TFFAlegereCentruCost*>(&d);
            if (!picker)
                return int(QDialog::Rejected);
            picker->FormShow();
            if (started)
                *started = picker->Edit1->text();
            QTreeWidget* t = picker->DTClientTree1;
            t->expandAll();
            for (QTreeWidgetItemIterator it(t); *it; ++it)
                offered << (*it)->text(0);
            picker->Edit1->clear();
            QTest::keyClicks(picker->Edit1, search);
            QTest::mouseClick(picker->btnAdauga, Qt::LeftButton);
            return picker->result();
        });
        EXPECT_TRUE(ClickCellButton(lines, row, title));
        offered.sort();
        return offered;
    }

    // A document in the database, as another session left it.
    void storeDocument(int id, int type)
    {
        auto& con = programConnection();
        con.execute(QStringLiteral("insert into _Document (IdSpatiu, IdDocument, DataDocument, IdCategTran, IdTipTran, "
                                   "IdPartener, IdOperator, NumarDocument, Curs) values (-1, %1, '2026-03-02', -2026673, "
                                   "%2, -9034001, 23, 'F-%1', 1)")
                        .arg(id)
                        .arg(type));
        con.execute(QStringLiteral("insert into _DocumentTVA (IdSpatiu, IdDocument, ProcTVA) values (-1, %1, 19)").arg(id));
        con.execute(QStringLiteral("insert into _DocumentFB (IdSpatiu, IdDocument) values (-1, %1)").arg(id));
    }
};

} // namespace

TEST_P(DocumentMaintenanceTest, LinesAndPaymentsGiveTheRestAndTheDocumentsValues)
{
    TFFDocumenteFB* f = open();
    ASSERT_NE(f, nullptr);
    TFBODocumenteFB* b = bo(f);
    wdg::DBGrid* docs = f->DBGrid1();
    wdg::DBGrid* lines = f->DBGrid2();
    wdg::DBGrid* pays = f->DBGrid3();

    // The cost-centre type of order 1 names its column; no type has order 4.
    EXPECT_EQ(lines->columns().find(QStringLiteral("Name"))->title(), QStringLiteral("Santier"));
    EXPECT_TRUE(lines->columns().find(QStringLiteral("Name"))->visible());
    EXPECT_FALSE(lines->columns().find(QStringLiteral("Name_1"))->visible());

    press(f, f->acAdaugaDocument());
    // A line needs a document that passes its checks: the type comes first.
    press(f, f->acAdaugaAlocare());
    EXPECT_TRUE(said.contains(QStringLiteral("Selectati tipul documentului !"))) << said.join('|').toStdString();
    said.clear();
    ASSERT_TRUE(PickInCell(docs, 0, "TipDocument", QStringLiteral("Factura intretinere")));
    ASSERT_TRUE(TypeInCell(docs, 0, "DataDocument", QStringLiteral("02/03/2026")));
    ASSERT_TRUE(PickInCell(docs, 0, "Firma", QStringLiteral("Zeta Intretinere")));
    ASSERT_TRUE(TypeInCell(docs, 0, "NumarDocument", QStringLiteral("F-100")));
    ASSERT_TRUE(TypeInCell(docs, 0, "ProcTVA", QStringLiteral("19")));
    ASSERT_TRUE(TypeInCell(docs, 0, "Curs", QStringLiteral("4.5")));

    // Line 1: the value in lei gives the value with VAT and in currency.
    press(f, f->acAdaugaAlocare());
    ASSERT_TRUE(said.isEmpty()) << said.join('|').toStdString();
    ds::DataSet* l = b->DocumentCC();
    EXPECT_DOUBLE_EQ(num(l, "TVA"), 19);
    EXPECT_DOUBLE_EQ(num(l, "Curs"), 4.5);
    ASSERT_TRUE(TypeInCell(lines, 0, "Descriere", QStringLiteral("Lucrari fundatie")));
    // The level's button opens the tree of the active centres of its type
    // only; the name box finds the centre whose name begins with the text
    // typed, any case.
    EXPECT_EQ(pickCentre(lines, 0, QStringLiteral("Santier"), QStringLiteral("santier s")),
              QStringList({QStringLiteral("Santier Nord"), QStringLiteral("Santier Sud")}));
    EXPECT_EQ(l->fieldByName(QStringLiteral("IdCentruCost1"))->asInteger(), -9034002);
    EXPECT_EQ(l->fieldByName(QStringLiteral("Name"))->asString(), QStringLiteral("Santier Sud"));
    // Opened again, it starts on the line's centre; another pick replaces it.
    QString started;
    pickCentre(lines, 0, QStringLiteral("Santier"), QStringLiteral("SANTIER N"), &started);
    EXPECT_EQ(started, QStringLiteral("Santier Sud"));
    EXPECT_EQ(l->fieldByName(QStringLiteral("IdCentruCost1"))->asInteger(), -9034001);
    ASSERT_TRUE(TypeInCell(lines, 0, "Valoare", QStringLiteral("100")));
    EXPECT_DOUBLE_EQ(num(l, "ValoareCuTva"), 119);
    EXPECT_DOUBLE_EQ(num(l, "ValoareValuta"), Round4(100 / 4.5));

    // Line 2: the value in currency gives the value in lei.
    press(f, f->acAdaugaAlocare());
    ASSERT_TRUE(TypeInCell(lines, 1, "ValoareValuta", QStringLiteral("10")));
    EXPECT_DOUBLE_EQ(num(l, "Valoare"), 45);
    EXPECT_DOUBLE_EQ(num(l, "ValoareCuTva"), 53.55);
    l->checkBrowseMode(); // the row written, as leaving it does

    // Two payments against line 1; their value in currency is net of VAT.
    clickRow(lines, 0);
    ASSERT_DOUBLE_EQ(num(l, "Valoare"), 100);
    const QList<double> paid{50, 19};
    for (int i = 0; i < paid.size(); ++i) {
        press(f, f->acAdaugaPlata());
        ASSERT_TRUE(PickInCell(pays, i, "TipPlata", QStringLiteral("Ordin plata")));
        ASSERT_TRUE(TypeInCell(pays, i, "DataDocument", QStringLiteral("10/03/2026")));
        ASSERT_TRUE(TypeInCell(pays, i, "Valoare", QString::number(paid[i])));
        b->Plati()->checkBrowseMode(); // the row written, as leaving it does
        EXPECT_DOUBLE_EQ(num(b->Plati(), "ValoareValuta"), Round4(paid[i] / 1.19 / 4.5));
    }
    EXPECT_EQ(b->Plati()->recordCount(), 2);
    // The payments grid follows the current line.
    clickRow(lines, 1);
    EXPECT_EQ(b->Plati()->recordCount(), 0);
    clickRow(lines, 0);
    EXPECT_EQ(b->Plati()->recordCount(), 2);

    press(f, f->acSalveaza());
    ASSERT_TRUE(said.isEmpty()) << said.join('|').toStdString();
    const int id = b->Master()->fieldByName(QStringLiteral("IdDocument"))->asInteger();
    const QString doc = QString::number(id);
    // The test's own sums of the stored rows.
    const double withVat = sql("select sum(ValoareCuTva) as X from _DocumentXCentruCostFB where IdDocument = " + doc);
    const double value = sql("select sum(Valoare) as X from _DocumentXCentruCostFB where IdDocument = " + doc);
    const double currency = sql("select sum(ValoareValuta) as X from _DocumentXCentruCostFB where IdDocument = " + doc);
    EXPECT_DOUBLE_EQ(withVat, 119 + 53.55);
    EXPECT_DOUBLE_EQ(sql("select ValDocument as X from _Document where IdDocument = " + doc), withVat);
    EXPECT_DOUBLE_EQ(sql("select ValCost as X from _Document where IdDocument = " + doc), value);
    EXPECT_DOUBLE_EQ(sql("select ValoareValuta as X from _DocumentFB where IdDocument = " + doc), currency);
    EXPECT_DOUBLE_EQ(sql("select ProcTVA as X from _DocumentTVA where IdDocument = " + doc), 19);
    EXPECT_EQ(scalar("select Partener from _Document where IdDocument = " + doc).toString(),
              QStringLiteral("Zeta Intretinere SRL"));
    EXPECT_EQ(scalar("select IdCentruCost1 from _DocumentXCentruCostFB where Valoare = 100 and IdDocument = " + doc).toInt(),
              -9034001);
    const double paidStored = sql("select sum(P.Valoare) as X from _CentruCostXPlataFB P join _DocumentXCentruCostFB L "
                                  "on L.IdDocumentXCentruCostFB = P.IdDocumentXCentruCostFB where L.Valoare = 100 "
                                  "and L.IdDocument = " + doc);
    EXPECT_DOUBLE_EQ(paidStored, 69);
    EXPECT_DOUBLE_EQ(sql("select RestPlata as X from _DocumentXCentruCostFB where Valoare = 100 and IdDocument = " + doc),
                     119 - paidStored);
    f->ActionList1Update();
    EXPECT_TRUE(f->lblRest()->text().contains(QStringLiteral("50.00"))) << f->lblRest()->text().toStdString();
    EXPECT_TRUE(f->lblTotal()->text().contains(QStringLiteral("172.55"))) << f->lblTotal()->text().toStdString();

    // Deleting line 1 takes its payments along.
    clickRow(lines, 0);
    ASSERT_DOUBLE_EQ(num(l, "Valoare"), 100);
    said.clear();
    press(f, f->acStergeAlocare());
    press(f, f->acSalveaza());
    EXPECT_TRUE(said.isEmpty()) << said.join('|').toStdString();
    EXPECT_EQ(scalar("select count(*) from _DocumentXCentruCostFB where IdDocument = " + doc).toInt(), 1);
    EXPECT_EQ(scalar("select count(*) from _CentruCostXPlataFB where IdDocument = " + doc).toInt(), 0);
    EXPECT_DOUBLE_EQ(sql("select ValDocument as X from _Document where IdDocument = " + doc), 53.55);

    // After a delete the lines are still checked: a line without its value
    // is refused and nothing is stored.
    press(f, f->acStergeAlocare());
    press(f, f->acAdaugaAlocare());
    ASSERT_TRUE(TypeInCell(lines, 0, "Descriere", QStringLiteral("Fara valoare")));
    said.clear();
    press(f, f->acSalveaza());
    EXPECT_TRUE(said.contains(QStringLiteral("Introduceti valoarea in lei fara TVA pe alocare !")))
        << said.join('|').toStdString();
    EXPECT_EQ(scalar("select count(*) from _DocumentXCentruCostFB where IdDocument = " + doc).toInt(), 1);
    press(f, f->acAnuleaza());

    // Deleting the document leaves nothing of it.
    said.clear();
    press(f, f->acStergeDocument());
    press(f, f->acSalveaza());
    ASSERT_TRUE(said.isEmpty()) << said.join('|').toStdString();
    for (const char* table : {"_Document", "_DocumentTVA", "_DocumentFB", "_DocumentXCentruCostFB"})
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from %1 where IdDocument = %2").arg(QLatin1String(table), doc))
                      .toInt(),
                  0)
            << table;
}

// Moving to another document keeps the lines typed on the one left.
TEST_P(DocumentMaintenanceTest, MovingToAnotherDocumentKeepsThePendingLines)
{
    storeDocument(-9034201, -9034001);
    storeDocument(-9034202, -9034001);
    TFFDocumenteFB* f = open();
    ASSERT_NE(f, nullptr);
    TFBODocumenteFB* b = bo(f);
    ASSERT_EQ(b->Master()->recordCount(), 2);
    clickRow(f->DBGrid1(), 0);
    const QString first = b->Master()->fieldByName(QStringLiteral("IdDocument"))->asString();
    press(f, f->acAdaugaAlocare());
    ASSERT_TRUE(TypeInCell(f->DBGrid2(), 0, "Valoare", QStringLiteral("10")));
    clickRow(f->DBGrid1(), 1);
    EXPECT_TRUE(said.isEmpty()) << said.join('|').toStdString();
    EXPECT_EQ(b->DocumentCC()->recordCount(), 0);
    EXPECT_DOUBLE_EQ(sql("select ValoareCuTva as X from _DocumentXCentruCostFB where IdDocument = " + first), 11.9);
    clickRow(f->DBGrid1(), 0);
    EXPECT_EQ(b->DocumentCC()->recordCount(), 1);
}

// The restricted type is seen by those who hold the right, whoever they are.
TEST_P(DocumentMaintenanceTest, TheRestrictedTypeIsSeenThroughTheRight)
{
    storeDocument(-9034101, -2026696);
    storeDocument(-9034102, -9034001);
    addUser(61, QStringLiteral("Operator intretinere"));
    setRight(QStringLiteral("acIntretinereDocumente"), pv::test::Right::Full, 61);
    const auto seen = [this](int user) {
        startProgram(user);
        TFFDocumenteFB* f = open();
        EXPECT_NE(f, nullptr);
        if (!f)
            return QList<int>();
        QList<int> ids;
        ds::DataSet* m = bo(f)->Master();
        for (m->first(); !m->eof(); m->next())
            ids << m->fieldByName(QStringLiteral("IdDocument"))->asInteger();
        f->close();
        return ids;
    };
    EXPECT_EQ(seen(61), QList<int>({-9034102}));
    // The right on the command of the restricted documents.
    programConnection().execute(
        QStringLiteral("insert into _GrupXActiuneXDrept (IdGrup, IdActiune, IdDrept) "
                       "select distinct G.IdGrup, A.IdActiune, (select min(IdDrept) from _Drept where Rang = 1) "
                       "from _GrupXUtilizator G, _Actiune A where G.IdPersoana = 61 and A.DelphiTag = %1")
            .arg(TFBODocumenteFB::RightSeeAllTag));
    QList<int> both = seen(61);
    std::sort(both.begin(), both.end());
    EXPECT_EQ(both, QList<int>({-9034102, -9034101}));
    // The administrator sees every document.
    QList<int> admin = seen(1);
    std::sort(admin.begin(), admin.end());
    EXPECT_EQ(admin, QList<int>({-9034102, -9034101}));
}

// The detailed register: quantity x unit price gives the value, the value
// the rest; a level-2 work category must be under the level-1 one; the
// menu clears the categories; the document is stored as a detailed one,
// which the plain register does not list, and another user does not see
// it without the right.
TEST_P(DocumentMaintenanceTest, DetailedDocumentsPriceTheirLinesByQuantity)
{
    programConnection().execute(QStringLiteral(
        "insert into _CategoriiLucrariFB (IdCategoriiLucrariFB, IdParinte, Nume, Cale) values "
        "(-9035001, -1, 'Drumuri', '/-9035001/'), (-9035002, -9035001, 'Asfaltari', '/-9035001/-9035002/'), "
        "(-9035003, -1, 'Poduri', '/-9035003/')"));
    startProgram();
    auto* f = openScreen<TFFDocumenteFB>(QStringLiteral("acIntretinereDocumenteDetalii"));
    ASSERT_NE(f, nullptr);
    mainForm().show();
    f->show();
    auto* b = qobject_cast<TFBODocumenteFBDetalii*>(f->BO);
    ASSERT_NE(b, nullptr);
    EXPECT_FALSE(f->acAdaugaPlata()->isVisible());
    EXPECT_FALSE(f->DBGrid3()->isVisible());
    // The plain register is a window of its own beside it.
    TFFDocumenteFB* plain = open();
    ASSERT_NE(plain, nullptr);
    EXPECT_NE(plain, f);
    wdg::DBGrid* docs = f->DBGrid1();
    wdg::DBGrid* lines = f->DBGrid2();
    press(f, f->acAdaugaDocument());
    ASSERT_TRUE(PickInCell(docs, 0, "TipDocument", QStringLiteral("Factura intretinere")));
    ASSERT_TRUE(TypeInCell(docs, 0, "DataDocument", QStringLiteral("02/03/2026")));
    ASSERT_TRUE(PickInCell(docs, 0, "Firma", QStringLiteral("Zeta Intretinere")));
    ASSERT_TRUE(TypeInCell(docs, 0, "ProcTVA", QStringLiteral("19")));
    ASSERT_TRUE(TypeInCell(docs, 0, "Curs", QStringLiteral("4.5")));
    press(f, f->acAdaugaAlocare());
    ASSERT_TRUE(said.isEmpty()) << said.join('|').toStdString();
    ds::DataSet* l = b->DocumentCC();
    ASSERT_TRUE(TypeInCell(lines, 0, "Cantitate", QStringLiteral("3")));
    ASSERT_TRUE(TypeInCell(lines, 0, "PretUnitar", QStringLiteral("12.5")));
    ASSERT_TRUE(TypeInCell(lines, 0, "UM", QStringLiteral("mc")));
    EXPECT_DOUBLE_EQ(num(l, "Valoare"), 37.5);
    EXPECT_DOUBLE_EQ(num(l, "ValoareCuTva"), Round4(37.5 * 1.19));
    EXPECT_DOUBLE_EQ(num(l, "ValoareValuta"), Round4(37.5 / 4.5));
    EXPECT_DOUBLE_EQ(num(l, "PretUnitarValuta"), Round4(12.5 / 4.5));

    // Each level's "..." opens its tree: level 1 every category (its roots
    // at the top), level 2 only the line's level-1 category and what lies
    // under it, read again once level 1 changes. A double click chooses.
    const auto choose = [&](const QString& column, const QString& name) {
        QStringList offered;
        ScopedModalHook tree([&](QDialog& d) {
            auto* picker = qobject_cast<TFFAlegereCentruCost*>(&d);
            if (!picker)
                return int(QDialog::Rejected);
            picker->FormShow();
            QTreeWidget* t = picker->DTClientTree1;
            t->expandAll();
            QTreeWidgetItem* wanted = nullptr;
            for (QTreeWidgetItemIterator it(t); *it; ++it) {
                offered << QString((*it)->parent() ? "  " : "") + (*it)->text(0);
                if ((*it)->text(0) == name)
                    wanted = *it;
            }
            if (!wanted)
                return int(QDialog::Rejected);
            t->setCurrentItem(wanted);
            // The double click on the node, as the tree reports it.
            emit t->itemDoubleClicked(wanted, 0);
            return picker->result();
        });
        EXPECT_TRUE(ClickCellButton(lines, 0, column));
        return offered;
    };
    const QStringList all = choose(QStringLiteral("Categorie1"), QStringLiteral("Poduri"));
    for (const char* shown : {"Drumuri", "  Asfaltari", "Poduri"})
        EXPECT_TRUE(all.contains(QLatin1String(shown))) << shown << " " << all.join('|').toStdString();
    EXPECT_EQ(l->fieldByName(QStringLiteral("CL1"))->asInteger(), -9035003);
    EXPECT_EQ(choose(QStringLiteral("Categorie2"), QStringLiteral("Asfaltari")), QStringList{QStringLiteral("Poduri")});
    EXPECT_TRUE(l->fieldByName(QStringLiteral("CL2"))->isNull());
    EXPECT_EQ(choose(QStringLiteral("Categorie1"), QStringLiteral("Drumuri")), all);
    EXPECT_EQ(choose(QStringLiteral("Categorie2"), QStringLiteral("Asfaltari")),
              QStringList({QStringLiteral("Drumuri"), QStringLiteral("  Asfaltari")}));
    EXPECT_EQ(l->fieldByName(QStringLiteral("Categorie2"))->asString(), QStringLiteral("Asfaltari"));
    EXPECT_EQ(choose(QStringLiteral("Categorie3"), QStringLiteral("-")), QStringList{QStringLiteral("Asfaltari")});
    EXPECT_TRUE(said.isEmpty()) << said.join('|').toStdString();
    press(f, f->acSalveaza());
    ASSERT_TRUE(said.isEmpty()) << said.join('|').toStdString();
    const int id = b->Master()->fieldByName(QStringLiteral("IdDocument"))->asInteger();
    const QString doc = QString::number(id);
    EXPECT_EQ(scalar("select Detaliu from _DocumentFB where IdDocument = " + doc).toInt(), 1);
    EXPECT_EQ(rows("select cast(CL1 as varchar(20)) || '|' || cast(CL2 as varchar(20)) || '|' || UM from _DocumentXCentruCostFB "
                   "where IdDocument = " + doc),
              QStringList{QStringLiteral("-9035001|-9035002|mc")});
    // The document's values are the sums of its stored lines.
    EXPECT_DOUBLE_EQ(sql("select ValCost as X from _Document where IdDocument = " + doc),
                     sql("select sum(Cantitate * PretUnitar) as X from _DocumentXCentruCostFB where IdDocument = " + doc));
    EXPECT_DOUBLE_EQ(sql("select ValDocument as X from _Document where IdDocument = " + doc),
                     sql("select sum(ValoareCuTva) as X from _DocumentXCentruCostFB where IdDocument = " + doc));

    // From the line's right-click menu.
    {
        wdg::DBGrid* lines = f->DBGrid2();
        const int row = qMax(0, lines->currentIndex().row());
        ASSERT_TRUE(pv::test::ChooseInPopup(lines->viewport(), InsideRow(lines, row), f->acStergeCategorii()->text()));
    }
    press(f, f->acSalveaza());
    EXPECT_EQ(scalar("select count(*) from _DocumentXCentruCostFB where CL1 is null and CL2 is null and IdDocument = " + doc).toInt(), 1);

    // The plain register lists no detailed document.
    ASSERT_TRUE(ClickAction(plain, "acReciteste"));
    EXPECT_FALSE(bo(plain)->Master()->locate(QStringLiteral("IdDocument"), id));
    // Another user sees only his own detailed documents.
    addUser(62, QStringLiteral("Operator detalii"));
    setRight(QStringLiteral("acIntretinereDocumenteDetalii"), pv::test::Right::Full, 62);
    startProgram(62);
    f = openScreen<TFFDocumenteFB>(QStringLiteral("acIntretinereDocumenteDetalii"));
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(f->BO ? qobject_cast<TFBODocumenteFB*>(f->BO)->Master()->locate(QStringLiteral("IdDocument"), id) : true);
}

PV_INSTANTIATE_DB_TEST(DocumentMaintenanceTest);
