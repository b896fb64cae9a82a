/*
 * Tests a tree widget that shows the records of a dataset as nodes, each record naming its parent
 * by key. Control runs both ways: focusing a node moves the dataset, and moving or changing the
 * dataset refocuses, adds, moves or removes nodes. Most tests share a fixture with one small
 * dataset, a source and a live tree, while tests of other key shapes build their own. Levels load
 * on demand, so a key lookup finds a node only after its level was loaded. After dataset changes
 * the tests usually run the event loop before they look at the tree.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPixmap>
#include <functional>

#include "platform/widgets/DTClientTree.h"
#include "tests/platform/widgets/WidgetFixtures.h"

using namespace pv;
using namespace pv::wdg;

namespace {

// Holds a live tree over six records and collects what the tree says and asks. The members are
// destroyed in reverse order, so the tree goes before the source and the source before the dataset
// it points at.
class TreeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ds.addFieldDef(QStringLiteral("Id"), ds::FieldType::Integer);
        ds.addFieldDef(QStringLiteral("IdP"), ds::FieldType::Integer);
        ds.addFieldDef(QStringLiteral("Nume"), ds::FieldType::String, 30);
        ds.createDataSet();
        // The rows give Active(1) with Imobilizari(2) and Stocuri(3), Terenuri(4) under 2, and
        // Pasive(5) beside Active. Record 6 names parent 99, which no record has, so it belongs to
        // no level.
        ds.appendRecord({1, 0, QStringLiteral("Active")});
        ds.appendRecord({2, 1, QStringLiteral("Imobilizari")});
        ds.appendRecord({3, 1, QStringLiteral("Stocuri")});
        ds.appendRecord({4, 2, QStringLiteral("Terenuri")});
        ds.appendRecord({5, 0, QStringLiteral("Pasive")});
        ds.appendRecord({6, 99, QStringLiteral("Orfan")});
        ds.first();
        source.setDataSet(&ds);
        tree.OnInformation = [this](const QString& t) { infos << t; };
        // The handler reads answer at each call, so a test can change the reply between two moves.
        // The question is stored even when the reply is no.
        tree.OnConfirmMove = [this](const QString& q) { questions << q; return answer; };
        // Key field, parent field and shown text come first; the last entry is the parent value
        // that marks a top-level record, here 0. The fields are set before the source, since
        // SetDataSource builds the tree from them.
        tree.SetDBTreeFields({QStringLiteral("Id"), QStringLiteral("IdP"), QStringLiteral("Nume"), QString(),
                              QStringLiteral("0")});
        tree.SetDataSource(&source);
    }
    QString current() { return tree.NodeKey(tree.currentItem()); }
    int id() { return ds.fieldByName(QStringLiteral("Id"))->asInteger(); }
    // Runs the pending events, so that work the tree puts off until after a dataset change is done
    // before the checks.
    void settle() { QCoreApplication::processEvents(); }

    ds::DataSet ds;
    DataSource source;
    TDTClientTree tree;
    pv::wdg::test::CapturedErrors errors;
    QStringList infos, questions;
    bool answer = true;
};

TEST_F(TreeTest, LoadsTheTopLevelAndEachLevelOnlyWhenExpanded)
{
    ASSERT_TRUE(tree.isLive());
    ASSERT_EQ(tree.topLevelItemCount(), 2);
    EXPECT_EQ(tree.topLevelItem(0)->text(0), QStringLiteral("Active"));
    // Active has children in the dataset but none loaded, so the expand mark has to be forced on.
    // Pasive has no children and must not get it.
    EXPECT_EQ(tree.topLevelItem(0)->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);
    EXPECT_NE(tree.topLevelItem(1)->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);
    EXPECT_EQ(tree.topLevelItem(0)->childCount(), 0);
    // A null result means only that the node is not loaded; record 2 does exist.
    EXPECT_EQ(tree.NodeByKey(QStringLiteral("2")), nullptr);
    EXPECT_EQ(current(), QStringLiteral("1"));

    tree.topLevelItem(0)->setExpanded(true);
    ASSERT_EQ(tree.topLevelItem(0)->childCount(), 2);
    EXPECT_NE(tree.NodeByKey(QStringLiteral("2")), nullptr);
    EXPECT_EQ(tree.NodeByKey(QStringLiteral("4")), nullptr); // a level deeper: not yet
    EXPECT_EQ(ds.recNo(), 1); // loading moves only the node cursor

    // Another root value rebuilds the tree from that level.
    tree.setParentOfRootValue(QStringLiteral("1"));
    // Records 2 and 3 have parent 1, so they are now the top level, and Active itself is no longer
    // shown.
    ASSERT_EQ(tree.topLevelItemCount(), 2);
    EXPECT_EQ(tree.topLevelItem(0)->text(0), QStringLiteral("Imobilizari"));
}

TEST_F(TreeTest, ScanningInsteadOfFilteringGivesTheSameLevels)
{
    // Activate builds the tree again with the changed setting. The counts match those of the
    // filtered load: 1 and 5 on top, 2 and 3 under 1.
    tree.setUseFilter(false);
    tree.Activate();
    ASSERT_EQ(tree.topLevelItemCount(), 2);
    tree.topLevelItem(0)->setExpanded(true);
    ASSERT_EQ(tree.topLevelItem(0)->childCount(), 2);
    EXPECT_EQ(tree.topLevelItem(0)->child(1)->text(0), QStringLiteral("Stocuri"));
    // Record 4 lies two levels down and its level was not loaded yet, so this also checks that the
    // path to a record is found without the filter.
    ASSERT_TRUE(ds.locate(QStringLiteral("Id"), 4));
    EXPECT_EQ(current(), QStringLiteral("4"));
}

TEST_F(TreeTest, FocusAndCurrentRecordFollowEachOther)
{
    // The path is 4, then parent 2, then parent 1, whose parent 0 is the root value and ends the
    // climb.
    ASSERT_TRUE(ds.locate(QStringLiteral("Id"), 4));
    EXPECT_EQ(current(), QStringLiteral("4")); // ancestors loaded and expanded on the way
    EXPECT_TRUE(tree.NodeByKey(QStringLiteral("1"))->isExpanded());
    EXPECT_TRUE(tree.NodeByKey(QStringLiteral("2"))->isExpanded());

    // The other direction: a change of the current item alone must bring the dataset to that
    // record.
    tree.setCurrentItem(tree.NodeByKey(QStringLiteral("3")));
    EXPECT_EQ(id(), 3);
    tree.setCurrentItem(tree.NodeByKey(QStringLiteral("5")));
    EXPECT_EQ(id(), 5);

    // A record whose parent does not exist is reported and not focused.
    ASSERT_TRUE(ds.locate(QStringLiteral("Id"), 6));
    // Comparing the whole list also proves that the message came once and that the earlier moves
    // reported nothing.
    EXPECT_EQ(infos, QStringList{QStringLiteral("Can not find parent (Id=99). Wrong database.")});
    EXPECT_NE(current(), QStringLiteral("6"));

    tree.SelectFirstRoot();
    EXPECT_EQ(id(), 1);
    EXPECT_EQ(current(), QStringLiteral("1"));
}

TEST_F(TreeTest, ImagesFollowChildrenAndFocus)
{
    // Four icons told apart by their colour; the forms' indexes 0, 2, 1, 3.
    for (const QColor c : {QColor(Qt::red), QColor(Qt::green), QColor(Qt::blue), QColor(Qt::yellow)}) {
        QPixmap p(4, 4);
        p.fill(c);
        tree.Images << QIcon(p);
    }
    // The four places stand for: with children, without children, focused with children, focused
    // without children. The values are indexes into Images and all differ, so a mixed-up place
    // shows. A focused node with children takes the third place, image 1; a focused one without
    // children takes the fourth, image 3.
    tree.DBTreeImages() = {0, 2, 1, 3};
    tree.Activate();
    auto imageOf = [&](const QString& key) {
        const QIcon icon = tree.NodeByKey(key)->icon(0);
        // A copied QIcon keeps its cacheKey, so equal keys mean the same entry of Images. The
        // result is its index, or -1 when the node has none of these icons.
        for (int i = 0; i < tree.Images.size(); ++i)
            if (icon.cacheKey() == tree.Images[i].cacheKey())
                return i;
        return -1;
    };
    EXPECT_EQ(imageOf(QStringLiteral("1")), 1); // focused, with children
    EXPECT_EQ(imageOf(QStringLiteral("5")), 2); // no children

    tree.setCurrentItem(tree.NodeByKey(QStringLiteral("5")));
    EXPECT_EQ(imageOf(QStringLiteral("5")), 3);
    EXPECT_EQ(imageOf(QStringLiteral("1")), 0); // lost the focus: the normal image again
    // Here the focus moves through the dataset and not through the tree, and the images of both
    // the old and the new node must change just the same.
    ASSERT_TRUE(ds.locate(QStringLiteral("Id"), 1));
    EXPECT_EQ(imageOf(QStringLiteral("1")), 1);
    EXPECT_EQ(imageOf(QStringLiteral("5")), 2);
}

TEST_F(TreeTest, FollowsInsertsDeletionsAndParentChangesOfTheDataset)
{
    // The fields are filled between append and post, so the record reaches the dataset with its
    // parent already set. The tree then has to place node 7 under 1, a level that was not expanded
    // before.
    ds.append();
    ds.fieldByName(QStringLiteral("Id"))->setValue(7);
    ds.fieldByName(QStringLiteral("IdP"))->setValue(1);
    ds.fieldByName(QStringLiteral("Nume"))->setAsString(QStringLiteral("Creante"));
    ds.post();
    settle();
    QTreeWidgetItem* added = tree.NodeByKey(QStringLiteral("7"));
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->parent(), tree.NodeByKey(QStringLiteral("1")));
    EXPECT_EQ(current(), QStringLiteral("7"));

    // Deleting the focused record focuses its next sibling, else the previous.
    ASSERT_TRUE(ds.locate(QStringLiteral("Id"), 3));
    settle();
    // The children of 1 are now 2, 3 and 7. Deleting 3 moves the focus to the next one, 7; when 7
    // is deleted there is no next, so 2 takes it. The dataset must end on the same record as the
    // tree each time.
    ds.deleteRecord();
    settle();
    EXPECT_EQ(tree.NodeByKey(QStringLiteral("3")), nullptr);
    EXPECT_EQ(current(), QStringLiteral("7"));
    EXPECT_EQ(id(), 7);
    ds.deleteRecord();
    settle();
    EXPECT_EQ(current(), QStringLiteral("2"));
    EXPECT_EQ(id(), 2);

    // A new parent moves the node there.
    ASSERT_TRUE(ds.locate(QStringLiteral("Id"), 5));
    ds.edit();
    ds.fieldByName(QStringLiteral("IdP"))->setValue(2);
    ds.post();
    settle();
    QTreeWidgetItem* moved = tree.NodeByKey(QStringLiteral("5"));
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->parent(), tree.NodeByKey(QStringLiteral("2")));
    // Only Active is left on top: 5 now lies under 2, and 6 still has no parent to go to.
    EXPECT_EQ(tree.topLevelItemCount(), 1);
    EXPECT_EQ(current(), QStringLiteral("5"));
}

TEST_F(TreeTest, DropAsksAndLeavesTheNewParentPendingNeverUnderItsOwnBranch)
{
    ASSERT_TRUE(ds.locate(QStringLiteral("Id"), 4)); // loads 1 and 2
    QTreeWidgetItem* active = tree.NodeByKey(QStringLiteral("1"));
    QTreeWidgetItem* pasive = tree.NodeByKey(QStringLiteral("5"));
    QTreeWidgetItem* land = tree.NodeByKey(QStringLiteral("4"));

    // A node moved into itself or its own branch would be cut off from the root. Land is 4, under
    // 2, under active, so both moves are refused, and the empty list shows that it happens before
    // any question.
    EXPECT_FALSE(tree.MoveNode(active, active));
    EXPECT_FALSE(tree.MoveNode(active, land)); // its own descendant
    EXPECT_TRUE(questions.isEmpty());

    // A no from the user must leave the dataset out of edit state, with nothing to save or cancel.
    answer = false;
    EXPECT_FALSE(tree.MoveNode(pasive, active));
    EXPECT_EQ(ds.state(), ds::DataSetState::Browse);
    answer = true;
    EXPECT_TRUE(tree.MoveNode(pasive, active));
    EXPECT_EQ(questions.last(), QStringLiteral("Move node Pasive into node Active?"));
    EXPECT_EQ(ds.state(), ds::DataSetState::Edit); // left for the form to save
    // The dataset stood on record 4, so MoveNode itself must go to the moved node's record before
    // it writes the parent. Otherwise the new parent would land in the wrong record.
    EXPECT_EQ(id(), 5);
    EXPECT_EQ(ds.fieldByName(QStringLiteral("IdP"))->asInteger(), 1);
    // The node shows under its new parent while the edit is pending.
    EXPECT_EQ(tree.NodeByKey(QStringLiteral("5"))->parent(), active);
    EXPECT_EQ(tree.topLevelItemCount(), 1);
    EXPECT_EQ(current(), QStringLiteral("5"));

    // Cancelled: back at the top level.
    ds.cancel();
    settle();
    ASSERT_NE(tree.NodeByKey(QStringLiteral("5")), nullptr);
    // A null parent means top level in a QTreeWidget. Node 5 is looked up by its key again, so the
    // check does not depend on the old item pointer.
    EXPECT_EQ(tree.NodeByKey(QStringLiteral("5"))->parent(), nullptr);
    EXPECT_EQ(tree.topLevelItemCount(), 2);

    // Moved again and saved: it stays there.
    EXPECT_TRUE(tree.MoveNode(tree.NodeByKey(QStringLiteral("5")), active));
    ds.post();
    settle();
    ASSERT_NE(tree.NodeByKey(QStringLiteral("5")), nullptr);
    EXPECT_EQ(tree.NodeByKey(QStringLiteral("5"))->parent(), tree.NodeByKey(QStringLiteral("1")));
    EXPECT_EQ(tree.topLevelItemCount(), 1);
    EXPECT_TRUE(errors.messages.isEmpty()) << errors.messages.join(QLatin1Char('\n')).toStdString();

    // Without a handler of its own the tree asks the controls' question.
    tree.OnConfirmMove = nullptr;
    QStringList asked;
    // This handler is set on the class and not on one tree, and it holds a reference to the local
    // list asked. It has to be cleared before the test ends, or a later question would write to a
    // list that is gone.
    DataAwareControl::setConfirmHandler([&](QWidget*, const QString& q) { asked << q; return false; });
    EXPECT_FALSE(tree.MoveNode(tree.NodeByKey(QStringLiteral("4")), tree.NodeByKey(QStringLiteral("5"))));
    DataAwareControl::setConfirmHandler({});
    EXPECT_EQ(asked, QStringList{QStringLiteral("Move node Terenuri into node Pasive?")});
    EXPECT_EQ(ds.state(), ds::DataSetState::Browse);
}

TEST(CompositeKeyTreeTest, EveryKeyPartSelectsTheChildrenAndAnEmptyPartNone)
{
    ds::DataSet d;
    for (const char* n : {"A", "B", "PA", "PB"})
        d.addFieldDef(QLatin1String(n), ds::FieldType::Integer);
    d.addFieldDef(QStringLiteral("Nume"), ds::FieldType::String, 20);
    d.createDataSet();
    d.appendRecord({1, 1, 0, 0, QStringLiteral("Unu")});
    d.appendRecord({1, 2, 0, 0, QStringLiteral("Doi")});
    // The second key part is null, so this record's node key is "2;", with nothing after the
    // separator.
    d.appendRecord({2, QVariant(), 0, 0, QStringLiteral("Fara B")});
    d.appendRecord({5, 1, 1, 1, QStringLiteral("Sub unu")});
    d.appendRecord({6, 1, 1, 2, QStringLiteral("Sub doi")});
    // PB is 9, a value that no record has in B. The row can be found under "2;" only because the
    // empty part is left out of the match.
    d.appendRecord({7, 1, 2, 9, QStringLiteral("Sub fara B")});
    d.first();
    DataSource s(&d);
    pv::wdg::test::CapturedErrors errors;
    TDTClientTree tree;
    tree.OnInformation = [](const QString&) {};
    // Key, parent and root value each have two parts, matched by position: A with PA, B with PB.
    // The rows with PA and PB both 0 form the top level, which makes three nodes.
    tree.SetDBTreeFields({QStringLiteral("A;B"), QStringLiteral("PA;PB"), QStringLiteral("Nume"), QString(),
                          QStringLiteral("0;0")});
    tree.SetDataSource(&s);
    ASSERT_TRUE(tree.isLive());
    ASSERT_EQ(tree.topLevelItemCount(), 3);
    EXPECT_EQ(tree.NodeKey(tree.currentItem()), QStringLiteral("1;1"));

    // Both parts count: each of the two "1" roots gets only its own child.
    auto childTexts = [&](const QString& key) {
        QTreeWidgetItem* n = tree.NodeByKey(key);
        QStringList texts;
        if (!n)
            return QStringList{QStringLiteral("<no node>")};
        // Expanding loads the level, so it must come before the children are counted. The "<no
        // node>" text lets a missing key fail the comparison with a readable message.
        n->setExpanded(true);
        for (int i = 0; i < n->childCount(); ++i)
            texts << n->child(i)->text(0);
        return texts;
    };
    EXPECT_EQ(childTexts(QStringLiteral("1;1")), QStringList{QStringLiteral("Sub unu")});
    EXPECT_EQ(childTexts(QStringLiteral("1;2")), QStringList{QStringLiteral("Sub doi")});
    // A key with an empty part filters on the other part only.
    EXPECT_EQ(childTexts(QStringLiteral("2;")), QStringList{QStringLiteral("Sub fara B")});

    // The dataset follows the focus on a composite key.
    tree.setCurrentItem(tree.NodeByKey(QStringLiteral("6;1")));
    EXPECT_EQ(d.fieldByName(QStringLiteral("Nume"))->asString(), QStringLiteral("Sub doi"));
    EXPECT_TRUE(errors.messages.isEmpty()) << errors.messages.join(QLatin1Char('\n')).toStdString();
}

TEST_F(TreeTest, DropOnACollapsedNodeLoadsItsChildrenFirst)
{
    QTreeWidgetItem* active = tree.NodeByKey(QStringLiteral("1"));
    ASSERT_EQ(active->childCount(), 0); // never expanded
    EXPECT_TRUE(tree.MoveNode(tree.NodeByKey(QStringLiteral("5")), active));
    // The three are 2, 3 and the dropped 5. With the level left unloaded, 5 would stand there
    // alone and the others would seem missing.
    ASSERT_EQ(active->childCount(), 3);
    EXPECT_TRUE(active->isExpanded());
    EXPECT_EQ(tree.NodeByKey(QStringLiteral("5"))->parent(), active);
    ds.post();
    settle();
    // Opening the node once more must not load the level a second time, which would show as more
    // than three children.
    active->setExpanded(false);
    active->setExpanded(true);
    EXPECT_EQ(active->childCount(), 3);
    EXPECT_EQ(tree.NodeByKey(QStringLiteral("5"))->parent(), active);
    EXPECT_TRUE(errors.messages.isEmpty()) << errors.messages.join(QLatin1Char('\n')).toStdString();
}

TEST_F(TreeTest, RenameWritesTheListFieldAndEditsShowInTheNode)
{
    QTreeWidgetItem* pasive = tree.topLevelItem(1);
    // The dataset is on record 1 at this point, so the rename has to move to 5, write the name and
    // post it. Browse state afterwards shows that nothing is left to save, unlike a move.
    tree.RenameNode(pasive, QStringLiteral("Capitaluri"));
    EXPECT_EQ(id(), 5);
    EXPECT_EQ(ds.state(), ds::DataSetState::Browse);
    EXPECT_EQ(ds.fieldByName(QStringLiteral("Nume"))->asString(), QStringLiteral("Capitaluri"));

    ds.edit();
    ds.fieldByName(QStringLiteral("Nume"))->setAsString(QStringLiteral("Datorii"));
    // Checked before post and without settle(): the node follows the field value while it is being
    // edited.
    EXPECT_EQ(tree.topLevelItem(1)->text(0), QStringLiteral("Datorii"));
    ds.cancel();
    settle();
    EXPECT_EQ(tree.topLevelItem(1)->text(0), QStringLiteral("Capitaluri"));
}

TEST_F(TreeTest, ChildrenKeepTheLinkedFilterAndTextKeysAreQuoted)
{
    // The dataset's own filter has to hold together with the choice of children. Under 1 it
    // removes Stocuri and leaves Imobilizari; replaced by the level's condition, it would let both
    // through.
    ds.setFilter(QStringLiteral("Nume <> 'Stocuri'"));
    ds.setFiltered(true);
    tree.Activate();
    tree.topLevelItem(0)->setExpanded(true);
    ASSERT_EQ(tree.topLevelItem(0)->childCount(), 1);
    EXPECT_EQ(tree.topLevelItem(0)->child(0)->text(0), QStringLiteral("Imobilizari"));

    // A record that leaves the filter leaves the tree: its previous sibling
    // takes the focus and the dataset.
    ASSERT_TRUE(ds.locate(QStringLiteral("Id"), 5));
    settle();
    ds.edit();
    ds.fieldByName(QStringLiteral("Nume"))->setAsString(QStringLiteral("Stocuri"));
    // With the new name record 5 no longer passes the filter. It was the last top-level node, so
    // the focus goes back to 1.
    ds.post();
    settle();
    EXPECT_EQ(tree.NodeByKey(QStringLiteral("5")), nullptr);
    EXPECT_EQ(tree.topLevelItemCount(), 1);
    EXPECT_EQ(current(), QStringLiteral("1"));
    EXPECT_EQ(id(), 1);

    // Keys that are texts with quotes in them still select their children.
    ds::DataSet t;
    t.addFieldDef(QStringLiteral("Cod"), ds::FieldType::String, 10);
    t.addFieldDef(QStringLiteral("CodP"), ds::FieldType::String, 10);
    t.addFieldDef(QStringLiteral("Nume"), ds::FieldType::String, 10);
    t.createDataSet();
    t.appendRecord({QStringLiteral("a'b"), QStringLiteral("-"), QStringLiteral("Sus")});
    t.appendRecord({QStringLiteral("c"), QStringLiteral("a'b"), QStringLiteral("Jos")});
    // No record has this text as its key, and it is not the root value "-" either, so Alt belongs
    // to neither level. The counts of one below would change if its quote or brackets were read as
    // part of a condition.
    t.appendRecord({QStringLiteral("d"), QStringLiteral("x') or (1=1"), QStringLiteral("Alt")});
    DataSource s(&t);
    TDTClientTree other;
    other.OnInformation = [](const QString&) {};
    other.SetDBTreeFields({QStringLiteral("Cod"), QStringLiteral("CodP"), QStringLiteral("Nume"), QString(),
                           QStringLiteral("-")});
    other.SetDataSource(&s);
    ASSERT_EQ(other.topLevelItemCount(), 1);
    other.topLevelItem(0)->setExpanded(true);
    ASSERT_EQ(other.topLevelItem(0)->childCount(), 1);
    EXPECT_EQ(other.topLevelItem(0)->child(0)->text(0), QStringLiteral("Jos"));
    EXPECT_TRUE(errors.messages.isEmpty()) << errors.messages.join(QLatin1Char('\n')).toStdString();
}

TEST(TextKeyTreeTest, KeysAreMatchedAsValuesWithStarsAndSemicolons)
{
    // "ab*" once read as "starts with ab", "a;b" as two key parts.
    ds::DataSet t;
    t.addFieldDef(QStringLiteral("Cod"), ds::FieldType::String, 10);
    t.addFieldDef(QStringLiteral("CodP"), ds::FieldType::String, 10);
    t.addFieldDef(QStringLiteral("Nume"), ds::FieldType::String, 10);
    t.createDataSet();
    // The keys come in pairs that a loose match would mix up: "ab*" read as a prefix also matches
    // "abc", and "a;b" cut at the semicolon starts with "a". Each has its own child, so a wrong
    // match shows as a misplaced node. "j\\;" is j, a backslash and a semicolon.
    const char* rows[][3] = {
        {"ab*", "-", "Stea"}, {"abc", "-", "Abc"},    {"a;b", "-", "PunctV"}, {"a", "-", "A"},
        {"f", "ab*", "SubStea"}, {"g", "abc", "SubAbc"}, {"h", "a;b", "SubPV"}, {"i", "a", "SubA"},
        {"j\\;", "a", "Bara"}, {"k", "j\\;", "SubBara"},
    };
    for (const auto& r : rows)
        t.appendRecord({QString::fromLatin1(r[0]), QString::fromLatin1(r[1]), QString::fromLatin1(r[2])});
    DataSource s(&t);
    pv::wdg::test::CapturedErrors errors;
    TDTClientTree tree;
    tree.OnInformation = [](const QString&) {};
    tree.SetDBTreeFields({QStringLiteral("Cod"), QStringLiteral("CodP"), QStringLiteral("Nume"), QString(),
                          QStringLiteral("-")});
    tree.SetDataSource(&s);
    ASSERT_EQ(tree.topLevelItemCount(), 4);
    QStringList seen;
    QList<QTreeWidgetItem*> nodes;
    // Visits each node before its children and expands it first, since childCount is 0 until the
    // level is loaded. It is a std::function because a lambda held by auto could not call itself
    // by name here.
    std::function<void(QTreeWidgetItem*, const QString&)> walk = [&](QTreeWidgetItem* n, const QString& path) {
        n->setExpanded(true);
        nodes << n;
        const QString here = path + QLatin1Char('/') + n->text(0);
        seen << here;
        for (int i = 0; i < n->childCount(); ++i)
            walk(n->child(i), here);
    };
    for (int i = 0; i < tree.topLevelItemCount(); ++i)
        walk(tree.topLevelItem(i), QString());
    // The full paths check parent, order and number at once. Under A stand SubA and then Bara, in
    // the order of their rows.
    EXPECT_EQ(seen, (QStringList{"/Stea", "/Stea/SubStea", "/Abc", "/Abc/SubAbc", "/PunctV", "/PunctV/SubPV", "/A",
                                 "/A/SubA", "/A/Bara", "/A/Bara/SubBara"}));
    EXPECT_TRUE(errors.messages.isEmpty()) << errors.messages.join(QLatin1Char('\n')).toStdString();

    // Each node goes to its own record, and each record to its own node.
    for (QTreeWidgetItem* n : nodes) {
        tree.setCurrentItem(n);
        EXPECT_EQ(t.fieldByName(QStringLiteral("Nume"))->asString(), n->text(0));
    }
    for (const char* key : {"a;b", "ab*", "j\\;", "a"}) {
        SCOPED_TRACE(key);
        ASSERT_TRUE(t.locate(QStringLiteral("Cod"), QString::fromLatin1(key)));
        QCoreApplication::processEvents();
        // Without a current item the text is empty and the comparison fails, instead of reading
        // through a null pointer.
        EXPECT_EQ(tree.currentItem() ? tree.currentItem()->text(0) : QString(),
                  t.fieldByName(QStringLiteral("Nume"))->asString());
    }
}

TEST_F(TreeTest, ADuplicateKeyIsAnError)
{
    // Both records with key 5 have parent 0, so the duplicate is met while the top level loads,
    // with no need to expand anything.
    ds.appendRecord({5, 0, QStringLiteral("Dublura")});
    settle();
    TDTClientTree other;
    other.SetDBTreeFields({QStringLiteral("Id"), QStringLiteral("IdP"), QStringLiteral("Nume"), QString(),
                           QStringLiteral("0")});
    // The error has to come out of SetDataSource itself, and the tree must not count as live
    // afterwards. FAIL() ends the test when nothing is thrown.
    try {
        other.SetDataSource(&source);
        FAIL() << "no error";
    } catch (const ds::DataSetError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Duplicate list Key 5"));
    }
    EXPECT_FALSE(other.isLive());
}

} // namespace
