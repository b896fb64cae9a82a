// Page descriptions: a description written as differences on its base, and
// the faults a description can have, each named with its line.
#include <gtest/gtest.h>

#include "framework/data/Resource.h"
#include "framework/forms/PageDescription.h"

using namespace pv;

namespace {

// The tests parse small texts and compare either the tree of nodes that results or the fault that
// is thrown. This text is the common starting point: readBase serves it as "base", and a text with
// that base attribute is applied to it as a list of changes. childNames and faultOf turn a tree or
// a fault into plain strings that can be compared at once. The expected lists depend on the names,
// fields and order given here.
const QByteArray BaseText = R"(<Pages version="1">
  <Page name="p1" caption="Unu" dataset="Master">
    <Group name="g1" caption="Grup">
      <Edit field="a"/>
      <Edit field="b" marks="ro i"/>
    </Group>
    <Grid name="grid1" dataset="Linii">
      <Column field="x" footer="sum"/>
    </Grid>
  </Page>
  <Page name="p2" caption="Doi" dataset="Master">
    <Table name="t1" columns="A|B">
      <Row caption="r" fields="c1 - c2[i]"/>
    </Table>
  </Page>
</Pages>)";

// A name other than "base" gives an empty text, not an error.
QByteArray readBase(const QString& name) { return name == QLatin1String("base") ? BaseText : QByteArray(); }

// Keeps the children's order, which is what the Add and Move checks are about. A node written
// without a name appears under its field, so the Edit of field "a" is listed as "a".
QStringList childNames(const PageNode& n)
{
    QStringList out;
    for (const PageNode& c : n.children)
        out << c.name;
    return out;
}

// The fault a text gives: "line: name: reason" of its ResourceError.
QString faultOf(const QByteArray& text)
{
    try {
        ParsePageDescription(text, QStringLiteral("t.xml"), readBase);
    } catch (const ResourceError& e) {
        // Both strings go in through one arg() call, so a percent sign and digit inside the name
        // would not be taken for a placeholder.
        return QStringLiteral("%1: %2: %3").arg(e.line()).arg(e.name(), e.reason());
    }
    return QStringLiteral("no fault");
}

} // namespace

// Each change works on the result of those before it. The children of g1 go from a, b to a after
// the Remove, to a, d, e after the Add, to e, a, d after the first Move and to e, a, d, t1 after
// the second.
TEST(PageDescription, AVersionIsItsBaseWithItsDifferences)
{
    const QByteArray text = R"(<Pages version="2" base="base">
  <Change name="g1" caption="Grup nou"/>
  <Remove name="b"/>
  <Add into="g1" after="a"><Date field="d"/><Check field="e"/></Add>
  <Replace name="grid1"><Grid name="grid2" dataset="Linii"><Column field="y"/></Grid></Replace>
  <Add><Page name="p3" caption="Trei"/></Add>
  <Move name="e" before="a"/>
  <Move name="t1" into="g1" after="d"/>
  <Move name="p3" before="p2"/>
</Pages>)";
    const PageDescription d = ParsePageDescription(text, QStringLiteral("v2.xml"), readBase);
    EXPECT_EQ(d.version, QStringLiteral("2"));
    ASSERT_EQ(d.pages.size(), 3);
    // An Add without "into" puts the page at the top level, and the last Move brings it before p2.
    // The order is then p1, p3, p2, so index 2 below is p2, the page t1 was taken from.
    EXPECT_EQ(d.pages[1].name, QStringLiteral("p3"));
    const PageNode* g1 = d.find(QStringLiteral("g1"));
    ASSERT_NE(g1, nullptr);
    EXPECT_EQ(g1->attr(QStringLiteral("caption")), QStringLiteral("Grup nou"));
    EXPECT_EQ(childNames(*g1), (QStringList{QStringLiteral("e"), QStringLiteral("a"), QStringLiteral("d"), QStringLiteral("t1")}));
    EXPECT_TRUE(d.pages[2].children.isEmpty()) << "the table left its page";
    EXPECT_EQ(d.find(QStringLiteral("grid1")), nullptr);
    // The replacement stands where grid1 stood and under its own name, so the old name is no
    // longer found.
    EXPECT_EQ(childNames(d.pages[0]), (QStringList{QStringLiteral("g1"), QStringLiteral("grid2")}));
    // The base itself is read unchanged for the next version.
    const PageDescription base = ParsePageDescription(BaseText, QStringLiteral("base"));
    EXPECT_TRUE(base.find(QStringLiteral("b"))->hasMark(QStringLiteral("ro")));
    // The dataset is given as "master" and still matches "Master". Field x is left out because its
    // grid names another dataset, dashes are skipped, and "c2[i]" counts as c2 without its marks.
    EXPECT_EQ(DescribedFields(base, QStringLiteral("master")),
        (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c1"), QStringLiteral("c2")}));
}

TEST(PageDescription, FaultsNameTheirLineAndNode)
{
    struct Case {
        QByteArray text;
        const char* fault;
    };
    // The line breaks in the texts put each faulty element on a known line, counted from 1. The
    // pair "p" and "P" shows that names are compared without regard to case, and the last case
    // that a Move obeys the same nesting rules as a written element.
    const Case cases[] = {
        {"<Pagini/>", "1: t.xml: the root must be Pages"},
        {"<Pages>\n<Page name=\"p\"><Slider field=\"a\"/></Page></Pages>", "2: Slider: unknown element"},
        {"<Pages>\n<Page name=\"p\">\n<Edit caption=\"x\"/></Page></Pages>", "3: Edit: names no field"},
        {"<Pages>\n<Page name=\"p\"><Column field=\"a\"/></Page></Pages>",
            "2: Column: may not stand inside Page"},
        {"<Pages>\n<Page name=\"p\"/>\n<Page name=\"P\"/></Pages>", "3: P: named twice (first at line 2)"},
        {"<Pages base=\"base\">\n<Change name=\"nimic\" caption=\"x\"/></Pages>",
            "2: nimic: no node of that name to change"},
        {"<Pages base=\"base\">\n<Add into=\"g1\" after=\"z\"><Edit field=\"q\"/></Add></Pages>",
            "2: z: no node of that name to add after"},
        {"<Pages>\n<Remove name=\"a\"/></Pages>", "2: Remove: differences need a base"},
        {"<Pages base=\"base\">\n<Move name=\"nimic\" after=\"a\"/></Pages>",
            "2: nimic: no node of that name to move"},
        {"<Pages base=\"base\">\n<Move name=\"a\" before=\"x\"/></Pages>",
            "2: x: no node of that name to add before"},
        {"<Pages base=\"base\">\n<Move name=\"t1\" into=\"grid1\"/></Pages>",
            "2: t1: may not stand inside Grid"},
    };
    // EXPECT_EQ goes on after a mismatch and the text is added to its message, so one run shows
    // every case that fails.
    for (const Case& c : cases)
        EXPECT_EQ(faultOf(c.text), QLatin1String(c.fault)) << c.text.constData();
    // A field shown twice needs no name of its own; a name given twice is a fault.
    EXPECT_EQ(faultOf("<Pages><Page name=\"p\"><Edit field=\"a\"/></Page><Page name=\"q\"><Edit field=\"a\"/>"
                      "</Page></Pages>"),
        QStringLiteral("no fault"));
}
