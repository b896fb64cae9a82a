// The document map: where its boxes go for a tree with a diamond and
// accounting notes among the ancestors, and the window as the dictionary
// fills it from the database (a double click opening the document's screen,
// a Ctrl + double click the map of another document over it).
#include <gtest/gtest.h>

#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QTest>

#include "framework/data/ClassRegistry.h"
#include "framework/data/FBODictionary.h"
#include "framework/documents/forms/DocumentMapLayout.h"
#include "framework/documents/forms/FNavigareDocumente.h"
#include "framework/forms/DataSetViewers.h"
#include "platform/db/Connection.h"
#include "tests/support/ScreenTest.h"

using namespace pv;

namespace {

// One call of the filling, as the dictionary makes them, and the box it
// should leave (after the boxes are moved to the margin).
struct MapStep {
    enum Kind { Current, Child, Parent } kind;
    int id;
    const char* title;
    int column; // levels right of the document (children), ignored otherwise
    int skipped;
    int left;
    int top;
};

// 1 -> 2 -> 4, 1 -> 3 -> 4 (a diamond: 4 is met again under 3), 3 -> 5;
// ancestors 9, an accounting note and 8.
const MapStep DiamondSteps[] = {
    {MapStep::Current, 1, "Factura", 0, 0, 260, 260},
    {MapStep::Child, 2, "Aviz", 1, 0, 420, 340},
    {MapStep::Child, 4, "Retur", 2, 0, 580, 420},
    {MapStep::Child, 3, "Aviz", 1, 0, 420, 500},
    {MapStep::Child, 4, "Retur", 2, -1, 0, 0},   // drawn already: skipped, the row stays
    {MapStep::Child, 5, "NC 17", 2, 0, 580, 580}, // a note among the descendants steps down
    {MapStep::Parent, 9, "Comanda", 0, 0, 100, 180},
    {MapStep::Parent, 70, "NC 70", 0, 0, 100, 180}, // a note stays on the row
    {MapStep::Parent, 8, "Contract", 0, 0, 100, 100},
    {MapStep::Parent, 9, "Comanda", 0, 0, 0, 0},  // drawn already: nothing
    {MapStep::Parent, 1, "Factura", 0, 0, 0, 0},  // the document itself: nothing
};

} // namespace

TEST(DocumentMapLayout, ADiamondIsDrawnOnceDownAndRightAncestorsUpAndLeft)
{
    TDocumentMapLayout map;
    int parentColumn = 0;
    QList<const MapStep*> drawn;
    for (const MapStep& s : DiamondSteps) {
        const QString title = QString::fromLatin1(s.title);
        const int before = map.Boxes().size();
        switch (s.kind) {
        case MapStep::Current:
            map.AddCurrentBox(title, QStringLiteral("N%1").arg(s.id), QStringLiteral("D"), s.id, 1,
                              QStringLiteral("01/02/2024"));
            break;
        case MapStep::Child: {
            int x = 0;
            for (int i = 0; i < s.column; ++i)
                x = map.NextColumn(x);
            EXPECT_EQ(map.AddChildBox(title, QString(), QStringLiteral("D"), s.id, 1, x, QString()), s.skipped)
                << s.id;
            break;
        }
        case MapStep::Parent:
            if (parentColumn == 0)
                parentColumn = map.PriorColumn(0);
            map.AddParentBox(title, QString(), QStringLiteral("D"), s.id, 1, parentColumn, QString());
            break;
        }
        if (map.Boxes().size() > before)
            drawn << &s;
    }
    map.RebaseBoxes();

    ASSERT_EQ(map.Boxes().size(), drawn.size());
    for (int i = 0; i < drawn.size(); ++i) {
        const TDocumentMapLayout::Box& b = map.Boxes()[i];
        EXPECT_EQ(b.Doc.IdDocument, drawn[i]->id);
        EXPECT_EQ(QPoint(b.Left, b.Top), QPoint(drawn[i]->left, drawn[i]->top)) << "document " << drawn[i]->id;
    }
}

TEST(DocumentMapLayout, ColumnsStepFromTheStartColumn)
{
    TDocumentMapLayout map;
    EXPECT_EQ(map.NextColumn(0), 660);
    EXPECT_EQ(map.NextColumn(660), 820);
    map.AddCurrentBox(QStringLiteral("F"), QString(), QStringLiteral("D"), 1, 1, QString());
    map.AddChildBox(QStringLiteral("A"), QString(), QStringLiteral("D"), 2, 1, 660, QString());
    EXPECT_EQ(map.CurrentRow(), 480);
    // The ancestors' column resets the row to the document's.
    EXPECT_EQ(map.PriorColumn(0), 340);
    EXPECT_EQ(map.CurrentRow(), 400);
    EXPECT_EQ(map.PriorColumn(340), 180);
}

TEST(DocumentMapLayout, ADocumentWithoutLinksSitsAtTheMargin)
{
    TDocumentMapLayout map;
    map.AddCurrentBox(QStringLiteral("Factura"), QStringLiteral("12"), QStringLiteral("D"), 1, 1, QString());
    map.RebaseBoxes();
    ASSERT_EQ(map.Boxes().size(), 1);
    EXPECT_EQ(QPoint(map.Boxes()[0].Left, map.Boxes()[0].Top), QPoint(100, 100));
}

namespace pv::test {

// The map as the program shows it: the dictionary reads the links from the
// database and fills the registered window.
class DocumentMapWindowTest : public ScreenTest {
protected:
    void addLinkedDocuments(const QList<QPair<int, int>>& links)
    {
        auto& con = programConnection();
        // Their transaction type, and the screen that shows it.
        con.execute(QStringLiteral("insert into _Dictionar (IdDic, Nume) select 990, 'TipTran' "
                                   "where not exists (select 1 from _Dictionar where Nume = 'TipTran')"));
        con.execute(QStringLiteral("insert into _ElemDictionar (IdElemDic, Nume, IdDic, Cod) "
                                   "select 990351, 'Factura test', IdDic, 'D' from _Dictionar where Nume = 'TipTran'"));
        con.execute(QStringLiteral("insert into _TipTranDelphiClass (IdTipTran, DenumireClasa) "
                                   "values (990351, 'TFFFormTestDocIn')"));
        RegisterKind(QStringLiteral("TFBOFormTestDocIn"), QStringLiteral("TFBODocIn"));
        RegisterKind(QStringLiteral("TFFFormTestDocIn"), QStringLiteral("TFFDocIn"));
        for (int id : {1, 2, 3, 4, 9}) {
            con.execute(QStringLiteral("insert into _Document (IdSpatiu, IdDocument, IdTipTran, IdCategTran, Numar, "
                                       "NumarDocument, DataDocument, IsConfirmat, IsAnulat) "
                                       "values (1, :Id, 990351, 702, :Numar, :Numar, :Data, 0, 0)"),
                        db::params({{QStringLiteral("Id"), 9000 + id},
                                    {QStringLiteral("Numar"), QString::number(100 + id)},
                                    {QStringLiteral("Data"), QDateTime(QDate(2024, 5, id), QTime())}}));
        }
        for (const auto& l : links)
            con.execute(QStringLiteral("insert into _DocumentXDocument (IdSpatiu, IdDocument, IdSpatiuChild, "
                                       "IdDocumentChild) values (1, :P, 1, :C)"),
                        db::params({{QStringLiteral("P"), 9000 + l.first}, {QStringLiteral("C"), 9000 + l.second}}));
    }

    static QPoint boxAt(const TFFNavigareDocumente& w, int idDocument)
    {
        for (const auto& b : w.Layout().Boxes())
            if (b.Doc.IdDocument == idDocument)
                return {b.Left, b.Top};
        return {-1, -1};
    }
};

TEST_P(DocumentMapWindowTest, TheDictionaryFillsTheMapAndCtrlDoubleClickOpensAnotherOverIt)
{
    startProgram();
    // 1 -> 2 -> 4, 1 -> 3 -> 4, parent 9.
    addLinkedDocuments({{1, 2}, {1, 3}, {2, 4}, {3, 4}, {9, 1}});

    struct Shown {
        QList<QPoint> boxes; // in the order drawn
        QString caption;
        QPoint position;
        int sceneItems = 0;
    };
    QList<Shown> shown;
    QStringList openedScreens;
    ScopedModalHook hook([&](QDialog& d) {
        auto* map = qobject_cast<TFFNavigareDocumente*>(&d);
        if (!map)
            return 0;
        Shown s;
        for (const auto& b : map->Layout().Boxes())
            s.boxes << QPoint(b.Left, b.Top);
        s.caption = map->windowTitle();
        s.position = map->pos();
        for (QGraphicsItem* item : map->Scene()->items())
            if (!item->parentItem())
                ++s.sceneItems;
        shown << s;
        if (shown.size() == 1) {
            QGraphicsView* view = map->ScrollBox1();
            // A double click on the document's own box opens its screen
            // (modally, over the map); with Ctrl, one on document 2's box
            // opens the map of document 2 over this one.
            QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                               view->mapFromScene(boxAt(*map, 9001) + QPoint(20, 20)));
            openedScreens = modals;
            QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::ControlModifier,
                               view->mapFromScene(boxAt(*map, 9002) + QPoint(20, 20)));
        }
        return 0;
    });
    FBODictionary()->ShowDocumentMap(1, 9001, QStringLiteral("D"), 0, 0);

    ASSERT_EQ(shown.size(), 2);
    // The first map: 1 in the middle column, 2 and its 4 cascading down,
    // then 3 (4 not repeated), the parent 9 up and left.
    EXPECT_EQ(shown[0].boxes, (QList<QPoint>{{260, 180}, {420, 260}, {580, 340}, {420, 420}, {100, 100}}));
    EXPECT_EQ(shown[0].sceneItems, 5);
    EXPECT_EQ(shown[0].caption, QStringLiteral("Factura test   Nr: 101 Data: 01/05/2024"));
    EXPECT_EQ(openedScreens, QStringList{QStringLiteral("pv::TFFDocIn")});
    // The second map is for document 2 (its child 4, its parent 1), placed
    // 30 pixels right of and below the first.
    EXPECT_EQ(shown[1].boxes, (QList<QPoint>{{260, 180}, {420, 260}, {100, 100}}));
    EXPECT_EQ(shown[1].caption, QStringLiteral("Factura test   Nr: 102 Data: 02/05/2024"));
    EXPECT_EQ(shown[1].position, shown[0].position + QPoint(30, 30));
}

PV_INSTANTIATE_DB_TEST(DocumentMapWindowTest);

} // namespace pv::test
