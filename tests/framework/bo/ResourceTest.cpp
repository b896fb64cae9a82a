// The resource loader, the class registry and the small form-control
// components (no database).
#include <gtest/gtest.h>

#include <QAction>

#include "framework/data/ClassRegistry.h"
#include "framework/data/FormControl.h"
#include "framework/data/FrameworkDataClasses.h"
#include "framework/data/ProviderUpdateSQL.h"
#include "framework/data/QivError.h"
#include "framework/data/Resource.h"
#include "platform/dataset/Field.h"
#include "platform/widgets/DBGrid.h"
#include "tests/framework/bo/TestObjects.h"
#include "tests/support/ResourceCheck.h"

using namespace pv;
using pv::test::TProbe;

namespace {

QByteArray resourceText(const char* body, const char* cls = "TProbe")
{
    return QByteArray("<BusinessObject class=\"") + cls + "\">\n" + body + "</BusinessObject>\n";
}

} // namespace

// Every fault names the file, the line and the name at fault.
TEST(ResourceLoader, FaultsNameFileLineAndName)
{
    struct Case {
        const char* what;
        const char* body;
        qint64 line;
        const char* name;
        const char* reason;
    };
    const Case cases[] = {
        {"unknown kind", "<TFoo name=\"x\"/>\n", 2, "TFoo", "unknown component kind"},
        {"unknown dataset property", "<TQivClientDataSet name=\"A\"\n Colour=\"red\"/>\n", 3, "Colour", "unknown property"},
        {"unknown element", "<TQuery name=\"Q\">\n<Fields/>\n</TQuery>\n", 3, "Fields", "unknown property"},
        {"unknown field type", "<TClientDataSet name=\"A\">\n<Field name=\"F\" type=\"Decimalish\"/>\n</TClientDataSet>\n", 3,
         "Decimalish", "unknown field type"},
        {"unknown field property", "<TClientDataSet name=\"A\">\n<Field name=\"F\" type=\"Integer\" Colour=\"x\"/>\n</TClientDataSet>\n",
         3, "Colour", "unknown property"},
        {"unknown handler", "<TClientDataSet name=\"A\" AfterInsert=\"NoSuch\"/>\n", 2, "NoSuch", "unknown handler of AfterInsert"},
        {"handler of another shape", "<TClientDataSet name=\"A\" AfterInsert=\"Wrong\"/>\n", 2, "Wrong",
         "handler of AfterInsert must be void (DataSet*)"},
        {"field handler unknown", "<TClientDataSet name=\"A\">\n<Field name=\"F\" type=\"Integer\" OnChange=\"Nope\"/>\n</TClientDataSet>\n",
         3, "Nope", "unknown handler of OnChange"},
        {"unknown manager event", "<TBOManager name=\"M\" __OnFoo=\"Ok\"/>\n", 2, "__OnFoo", "unknown property"},
        {"manager event of the wrong shape", "<TBOManager name=\"M\" _MD_OnCanViewDetail=\"Ok\"/>\n", 2, "Ok",
         "handler of _MD_OnCanViewDetail must be bool ()"},
        {"missing provider", "\n<TClientDataSet name=\"C\" ProviderName=\"pNo\"/>\n", 3, "pNo", "ProviderName names no component"},
        {"lookup source missing", "<TClientDataSet name=\"C\">\n<LookupField name=\"L\" type=\"String\" size=\"10\" LookupDataSet=\"Nope\" KeyFields=\"A\" LookupKeyFields=\"B\" LookupResultField=\"C\"/>\n</TClientDataSet>\n",
         3, "Nope", "LookupDataSet names no component"},
        {"not a Boolean", "<TBOManager name=\"M\" IsHeadOffice=\"da\"/>\n", 2, "da", "not a Boolean value"},
        {"inherited of another kind", "<TQuery name=\"A\"/>\n<TClientDataSet name=\"A\"/>\n", 3, "A",
         "inherited component is not a TClientDataSet"},
        {"empty separator", "<TProviderUpdateSQL name=\"u\" Separator=\"\"/>\n", 2, "Separator", "The separator must be not null"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new object for each case: several cases use the names A and C again, and a component
        // left by an earlier one would be taken as inherited and give another fault.
        TProbe probe;
        try {
            LoadResourceText(&probe, resourceText(c.body), QStringLiteral("Probe.xml"));
            // ADD_FAILURE lets the loop go on, so one case that loads by mistake does not hide the
            // others.
            ADD_FAILURE() << "loaded without a fault";
        } catch (const ResourceError& e) {
            EXPECT_EQ(e.file(), QStringLiteral("Probe.xml"));
            EXPECT_EQ(e.line(), c.line) << e.what();
            EXPECT_EQ(e.name(), QString::fromLatin1(c.name)) << e.what();
            EXPECT_TRUE(e.reason().startsWith(QString::fromLatin1(c.reason))) << e.what();
            EXPECT_TRUE(e.message().contains(QStringLiteral("Probe.xml"))) << e.what();
        }
    }
}

// A form resource: the root's properties, the grid found inside a panel,
// its columns added in order and changed in place when named again; and
// the faults of its own elements.
TEST(ResourceLoader, FormResourcesSetPropertiesAndGridColumns)
{
    // The grid inside a panel of the form, as in the form bases.
    QWidget form;
    // The grid is a grandchild of the form, so the loader has to search below the direct children.
    // Panel and grid belong to their Qt parents and go with the form.
    auto* panel = new QWidget(&form);
    auto* dbGrid = new wdg::DBGrid(panel);
    dbGrid->setObjectName(QStringLiteral("DBGrid1"));

    const QByteArray base = "<Form class=\"QWidget\" name=\"FFProbe\" windowTitle=\"Proba\">\n"
                            "<TDBGrid name=\"DBGrid1\">\n"
                            "<Column FieldName=\"Cod\" Title=\"Cod\" Width=\"40\" ReadOnly=\"true\"/>\n"
                            "<Column FieldName=\"Activ\" Title=\"Activ\" Width=\"30\"/>\n"
                            "</TDBGrid>\n</Form>\n";
    LoadResourceText(&form, base, QStringLiteral("Form.xml"));
    EXPECT_EQ(form.objectName(), QStringLiteral("FFProbe"));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Proba"));
    ASSERT_EQ(dbGrid->columns().count(), 2);
    EXPECT_TRUE(dbGrid->columns().at(0)->readOnly());
    EXPECT_EQ(dbGrid->columns().at(0)->width(), 40);
    EXPECT_FALSE(dbGrid->columns().at(1)->checkBox());

    // The grid is named in lower case on purpose: names match without regard to case. Activ is
    // already a column and is changed, Nume is new and is added at the end, so two columns become
    // three.
    const QByteArray again = "<Form class=\"QWidget\">\n<TDBGrid name=\"dbgrid1\">\n"
                             "<Column FieldName=\"Activ\" Title=\"Activa\" CheckBox=\"true\" ValueChecked=\"1\" "
                             "ValueUnchecked=\"0\"/>\n"
                             "<Column FieldName=\"Nume\" Title=\"Nume\"/>\n</TDBGrid>\n</Form>\n";
    LoadResourceText(&form, again, QStringLiteral("Kind.xml"));
    ASSERT_EQ(dbGrid->columns().count(), 3);
    EXPECT_EQ(dbGrid->columns().at(1)->title(), QStringLiteral("Activa"));
    // The second resource gives no width, so the 30 of the first one stays; an attribute left out
    // does not reset the column.
    EXPECT_EQ(dbGrid->columns().at(1)->width(), 30);
    EXPECT_TRUE(dbGrid->columns().at(1)->checkBox());
    EXPECT_EQ(dbGrid->columns().at(1)->checkedValue(), QVariant(1));
    EXPECT_EQ(dbGrid->columns().at(1)->uncheckedValue(), QVariant(0));
    EXPECT_EQ(dbGrid->columns().at(2)->fieldName(), QStringLiteral("Nume"));

    // A footer: its figure and format; the grid shows its footer row.
    EXPECT_FALSE(dbGrid->footerVisible());
    // A third load names one column and one aspect of it. The footer row was hidden until now and
    // appears because a column has a footer.
    LoadResourceText(&form,
                     "<Form class=\"QWidget\"><TDBGrid name=\"DBGrid1\"><Column FieldName=\"Cod\" Footer=\"sum\" "
                     "FooterFormat=\"0.00\"/></TDBGrid></Form>",
                     QStringLiteral("Footer.xml"));
    EXPECT_EQ(dbGrid->columns().at(0)->footer(), wdg::FooterKind::Sum);
    EXPECT_EQ(dbGrid->columns().at(0)->footerText(), QStringLiteral("0.00"));
    EXPECT_TRUE(dbGrid->footerVisible());

    struct Case {
        const char* what;
        const char* text;
        const char* name;
        const char* reason;
    };
    // These faults are told apart by name and by the full reason; the line is not checked. The
    // last case shows that a name on the root is accepted for a form and refused for a business
    // object.
    const Case cases[] = {
        {"unknown form property", "<Form class=\"QWidget\" Colour=\"red\"/>", "Colour", "unknown property"},
        {"no such grid", "<Form class=\"QWidget\"><TDBGrid name=\"DBGrid2\"/></Form>", "DBGrid2",
         "the object has no TDBGrid of this name"},
        {"column without a field", "<Form class=\"QWidget\"><TDBGrid name=\"DBGrid1\"><Column Title=\"x\"/></TDBGrid></Form>",
         "Column", "column without a FieldName"},
        {"unknown column property",
         "<Form class=\"QWidget\"><TDBGrid name=\"DBGrid1\"><Column FieldName=\"A\" Colour=\"x\"/></TDBGrid></Form>",
         "Colour", "unknown property"},
        {"unknown footer",
         "<Form class=\"QWidget\"><TDBGrid name=\"DBGrid1\"><Column FieldName=\"A\" Footer=\"Total\"/></TDBGrid></Form>",
         "Total", "unknown footer kind"},
        {"a business object names no object", "<BusinessObject class=\"QWidget\" name=\"X\"/>", "name", "unknown property"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            LoadResourceText(&form, QByteArray(c.text), QStringLiteral("Bad.xml"));
            ADD_FAILURE() << "loaded without a fault";
        } catch (const ResourceError& e) {
            EXPECT_EQ(e.name(), QString::fromLatin1(c.name)) << e.what();
            EXPECT_EQ(e.reason(), QString::fromLatin1(c.reason)) << e.what();
        }
    }
}

TEST(ResourceLoader, BrokenXmlAndForeignClassAreFaults)
{
    TProbe probe;
    try {
        LoadResourceText(&probe, "<BusinessObject class=\"TProbe\">\n<TQuery name=\"Q\">\n</BusinessObject>\n",
                         QStringLiteral("Broken.xml"));
        ADD_FAILURE() << "broken XML loaded";
    } catch (const ResourceError& e) {
        EXPECT_EQ(e.file(), QStringLiteral("Broken.xml"));
        EXPECT_EQ(e.line(), 3);
    }
    try {
        // The XML is well formed this time; the class on its root is not that of the object, and
        // the fault names that class.
        LoadResourceText(&probe, resourceText("", "TFBOPartener"), QStringLiteral("Other.xml"));
        ADD_FAILURE() << "a resource of another class loaded";
    } catch (const ResourceError& e) {
        EXPECT_EQ(e.name(), QStringLiteral("TFBOPartener"));
    }
}

// A derived resource changes inherited components by name and adds its own;
// events call the owner's invokable methods.
TEST(ResourceLoader, DerivedResourceOverridesAndBindsByName)
{
    TProbe probe;
    LoadResourceText(&probe, resourceText(R"(
<TBOManager name="M" __AfterUpdates="Ok" _MD_OnCanViewDetail="OkBool"/>
<TClientDataSet name="D" AfterInsert="OnDs">
  <Field name="F" type="Integer" OnChange="OnField" DisplayLabel="Base"/>
  <Field name="S" type="String" size="10" OnGetText="OnGetText"/>
</TClientDataSet>
<TProviderUpdateSQL name="u">
  <InsertSQL><![CDATA[
      insert into A (X)
        values (:X)
      !
      insert into B (Y) values (:Y)
  ]]></InsertSQL>
</TProviderUpdateSQL>
)"),
                     QStringLiteral("Base.xml"));
    // F is named without a type because it exists already and keeps the Integer of the base; G is
    // new and must bring its type.
    LoadResourceText(&probe, resourceText(R"(
<TClientDataSet name="D" Tag="-1" AfterInsert="OnDs2">
  <Field name="F" DisplayLabel="Derived"/>
  <Field name="G" type="Float"/>
</TClientDataSet>
)"),
                     QStringLiteral("Derived.xml"));

    auto* d = probe.findChild<ds::DataSet*>(QStringLiteral("D"));
    ASSERT_TRUE(d);
    // Still one dataset: the second resource found D by name and did not create another.
    EXPECT_EQ(probe.findChildren<ds::DataSet*>().size(), 1);
    EXPECT_EQ(d->tag(), -1);
    // F, S and G. The changed field keeps its place and the new one goes to the end.
    ASSERT_EQ(d->fieldCount(), 3);
    EXPECT_EQ(d->field(0)->displayLabel(), QStringLiteral("Derived"));
    EXPECT_EQ(d->field(2)->fieldName(), QStringLiteral("G"));
    EXPECT_EQ(DeclaredFieldType(d->field(2)), QStringLiteral("Float"));

    d->createDataSet();
    d->append();
    d->fieldByName(QStringLiteral("F"))->setValue(5);
    d->fieldByName(QStringLiteral("S"))->setValue(QStringLiteral("ab"));
    // The derived AfterInsert replaces the base's, so OnDs is not called. OnChange of F was left
    // out of the derived resource and is still bound. S has no OnChange and so adds no call.
    EXPECT_EQ(probe.Calls, (QStringList{QStringLiteral("OnDs2 D"), QStringLiteral("OnField F")}));
    // OnGetText shapes the text shown and not the value: "ab" is displayed as "<ab>".
    EXPECT_EQ(d->fieldByName(QStringLiteral("S"))->displayText(), QStringLiteral("<ab>"));

    auto* m = probe.findChild<TBOManager*>(QStringLiteral("M"));
    ASSERT_TRUE(m);
    probe.Calls.clear();
    // Fire returns whether a handler was bound, so an unbound event is passed over without an
    // error.
    EXPECT_TRUE(TBOManager::Fire(m->__AfterUpdates));
    EXPECT_FALSE(TBOManager::Fire(m->__BeforeUpdates));
    // The binding is asserted before the direct call on the next line, which does not go through
    // Fire and its check.
    ASSERT_TRUE(bool(m->_MD_OnCanViewDetail));
    EXPECT_TRUE(m->_MD_OnCanViewDetail());
    EXPECT_EQ(probe.Calls, (QStringList{QStringLiteral("Ok"), QStringLiteral("OkBool")}));

    // Statement lists keep their lines, indentation common to all removed.
    auto* u = probe.findChild<TProviderUpdateSQL*>(QStringLiteral("u"));
    ASSERT_TRUE(u);
    // The first statement is indented by 6 and its second line by 8, so 6 go and 2 stay before
    // "values". The blank lines at either end are dropped and do not count towards the common
    // indentation: the last one has just 2 spaces. The "!" between the statements stays as a line
    // of its own.
    EXPECT_EQ(u->InsertSQL(), (QStringList{QStringLiteral("insert into A (X)"), QStringLiteral("  values (:X)"),
                                           QStringLiteral("!"), QStringLiteral("insert into B (Y) values (:Y)")}));
}

// Every resource the program carries loads onto an object of its class,
// a kind's onto an object of its class made as that kind.
TEST(ResourceLoader, EveryResourceOfTheProgramLoads)
{
    RegisterFrameworkDataClasses();
    pv::test::RegisterTestDocKinds();
    RescanResources();
    const QStringList files = ResourceFiles();
    // Makes sure that the scan found the program's resources; with an empty list the check below
    // would have nothing to load and would pass.
    ASSERT_TRUE(std::any_of(files.begin(), files.end(),
                            [](const QString& f) { return f.endsWith(QStringLiteral("/framework/data/BO.xml")); }))
        << files.join(QStringLiteral(", ")).toStdString();
    pv::test::ExpectEveryResourceLoads();
}

// A kind is its class with its own resource on top: made by name, it
// carries its kind name and its resource after those of the class chain;
// two kinds of one class differ as their resources say.
TEST(ClassRegistry, KindsAreTheirClassWithTheirOwnResource)
{
    RegisterFrameworkDataClasses();
    pv::test::RegisterTestDocKinds();
    RescanResources();
    // The number, description and label come from the kind's own resource. afterCancelBound tells
    // whether an event bound by the class is still bound once that resource has been applied.
    struct Case {
        const char* kind;
        int idTipTran;
        const char* descriere;
        const char* label;
        bool afterCancelBound;
    };
    const Case cases[] = {
        {"TFBOTestDocIncasare", 101, "Incasare", "Platitor", true},
        {"TFBOTestDocPlata", 102, "Plata", "Beneficiar", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const QString kind = QString::fromLatin1(c.kind);
        // Looked up in lower case on purpose, as names are matched without regard to case.
        const auto entry = FindClass(kind.toLower());
        ASSERT_TRUE(entry.has_value());
        EXPECT_TRUE(entry->isKind());
        EXPECT_EQ(entry->kindOf, QStringLiteral("TFBOTestDoc"));
        EXPECT_TRUE(RegisteredKindNames().contains(kind));
        // The entry makes the object and gives it its kind name, but loads nothing; the resources
        // follow with the LoadResources call below.
        std::unique_ptr<QObject> obj(entry->allocate(nullptr));
        auto* doc = qobject_cast<pv::test::TFBOTestDoc*>(obj.get());
        ASSERT_NE(doc, nullptr);
        EXPECT_EQ(KindName(doc), kind);
        EXPECT_EQ(ClassOrKindName(doc), kind);
        EXPECT_TRUE(InheritsClassNamed(doc, kind.toUpper()));
        EXPECT_TRUE(InheritsClassNamed(doc, QStringLiteral("TFBOTestDoc")));
        EXPECT_TRUE(InheritsClassNamed(doc, QStringLiteral("TFBO")));
        // InheritsClassNamed accepts the kind, its class and the base class. IsInstanceOf is
        // stricter: the object is an instance of its kind's entry and not of the plain class's.
        EXPECT_TRUE(IsInstanceOf(doc, *entry));
        EXPECT_FALSE(IsInstanceOf(doc, *FindClass(QStringLiteral("TFBOTestDoc"))));

        const QStringList applied = LoadResources(doc);
        // The check below looks at the last entry but one, so there must be at least two. The
        // kind's resource has to come last, right after the class's, as it changes components that
        // must already exist.
        ASSERT_GE(applied.size(), 2);
        EXPECT_TRUE(applied.at(applied.size() - 2).endsWith(QStringLiteral("/BOTestDoc.xml")));
        EXPECT_EQ(applied.last(), ResourcePathOf(kind));
        EXPECT_EQ(AppliedResources(doc), applied);

        auto* document = doc->findChild<TBODocument*>(QStringLiteral("BODocument"));
        ASSERT_NE(document, nullptr);
        EXPECT_EQ(document->IdTipTran(), c.idTipTran);
        EXPECT_EQ(document->Descriere(), QString::fromLatin1(c.descriere));
        // Inherited components are changed in place, the class's rest kept.
        EXPECT_EQ(doc->Master()->fieldByName(QStringLiteral("Nume"))->displayLabel(), QString::fromLatin1(c.label));
        EXPECT_EQ(doc->Master()->fieldByName(QStringLiteral("Data"))->displayLabel(),
                  QStringLiteral("Data documentului"));
        // __AfterUpdates comes from the class and stays bound for both kinds, while
        // TFBOTestDocPlata loses __AfterCancelUpdates.
        EXPECT_TRUE(bool(doc->BOManager()->__AfterUpdates));
        EXPECT_EQ(bool(doc->BOManager()->__AfterCancelUpdates), c.afterCancelBound);
    }
    // The class itself stays without a kind and without the kinds' parts.
    std::unique_ptr<QObject> plain(FindClass(QStringLiteral("TFBOTestDoc"))->allocate(nullptr));
    LoadResources(plain.get());
    EXPECT_TRUE(KindName(plain.get()).isEmpty());
    EXPECT_EQ(ClassOrKindName(plain.get()), QStringLiteral("TFBOTestDoc"));
    // The BODocument component comes from the kinds' resources, so an object of the plain class
    // has none.
    EXPECT_EQ(plain->findChild<TBODocument*>(), nullptr);
}

// Unknown names and misfitting kinds fail naming the kind.
TEST(ClassRegistry, UnknownKindsFailWithTheirName)
{
    RegisterFrameworkDataClasses();
    pv::test::RegisterTestDocKinds();
    RescanResources();
    // The first entry is the name to register, the second the class it is to be a kind of. Each
    // pair breaks a different rule, and the error must contain the first name.
    const std::pair<const char*, const char*> refused[] = {
        {"TFBODocNimic", "TFBONimic"},                 // the class is not registered
        {"TFBODocDinKind", "TFBOTestDocPlata"},        // a kind is no class
        {"TFBO", "TFBOTestDoc"},                       // the name is a class's
    };
    for (const auto& [kind, cls] : refused) {
        SCOPED_TRACE(kind);
        try {
            RegisterKind(QString::fromLatin1(kind), QString::fromLatin1(cls));
            ADD_FAILURE() << "registered";
        } catch (const std::invalid_argument& e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QString::fromLatin1(kind))) << e.what();
        }
    }
    // A refused registration leaves nothing behind: the new name stays unknown, and TFBO is still
    // a class and not a kind.
    EXPECT_FALSE(IsClassRegistered(QStringLiteral("TFBODocNimic")));
    EXPECT_FALSE(FindClass(QStringLiteral("TFBO"))->isKind());

    // Created by a name nobody registered, without a message of the caller.
    QObject owner;
    try {
        CreateByClassName(QStringLiteral("TFBOTestDocNimic"), &owner, QString());
        ADD_FAILURE() << "an unknown kind was created";
    } catch (const EQivException& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("TFBOTestDocNimic"))) << e.message().toStdString();
    }

    // An object of a kind that has no resource, and a kind's resource on an
    // object of another kind.
    std::unique_ptr<QObject> doc(FindClass(QStringLiteral("TFBOTestDoc"))->allocate(nullptr));
    // The name is set by hand on an object of the plain class, giving it a kind that no resource
    // describes. LoadResources must fail then instead of stopping quietly at the class's resource.
    SetKindName(doc.get(), QStringLiteral("TFBOTestDocFaraResursa"));
    try {
        LoadResources(doc.get());
        ADD_FAILURE() << "loaded without the kind's resource";
    } catch (const ResourceError& e) {
        EXPECT_EQ(e.name(), QStringLiteral("TFBOTestDocFaraResursa"));
        EXPECT_EQ(e.reason(), QStringLiteral("the kind has no resource"));
    }
    try {
        // Both kinds share one C++ class, so a check of the class alone would let this resource
        // through; the kind name is what has to differ.
        LoadResource(doc.get(), ResourcePathOf(QStringLiteral("TFBOTestDocPlata")));
        ADD_FAILURE() << "a kind's resource loaded onto another kind";
    } catch (const ResourceError& e) {
        EXPECT_EQ(e.name(), QStringLiteral("TFBOTestDocPlata"));
        EXPECT_EQ(e.reason(), QStringLiteral("the object is not of the resource's kind"));
    }
}

TEST(ClassRegistry, RegisteredClassesAreCreatedByNameWithTheirOwner)
{
    RegisterFrameworkDataClasses();
    // TProbe is known to the other tests as a plain C++ type. Creating it by name needs this
    // registration.
    RegisterClass<TProbe>();
    EXPECT_TRUE(IsClassRegistered(QStringLiteral("TFBO")));
    EXPECT_TRUE(IsClassRegistered(QStringLiteral("tfbo")));
    EXPECT_TRUE(RegisteredClassNames().contains(QStringLiteral("TProbe")));

    QObject owner;
    // The owner becomes the Qt parent and deletes the object, so the test does not.
    QObject* probe = CreateByClassName(QStringLiteral("TProbe"), &owner, QStringLiteral("unused"));
    EXPECT_EQ(probe->parent(), &owner);
    EXPECT_TRUE(qobject_cast<TProbe*>(probe));

    try {
        CreateByClassName(QStringLiteral("TFBONimic"), &owner, QStringLiteral("Nu exista Business Objectul TFBONimic!"));
        ADD_FAILURE() << "an unknown class was created";
    } catch (const EQivException& e) {
        // A message given by the caller is passed on word for word.
        EXPECT_EQ(e.message(), QStringLiteral("Nu exista Business Objectul TFBONimic!"));
    }
    // The one child is the probe: the failed creation left nothing under the owner.
    EXPECT_EQ(owner.children().size(), 1);
}

TEST(FormControl, DefaultsOfTheControlAndDocumentComponents)
{
    TBOControl control;
    // The _MD_ members can be called before a handler is bound and then give a default answer:
    // true for this one and false for the two below.
    EXPECT_TRUE(control._MD_MasterAfterCancel());
    EXPECT_FALSE(control._MD_MasterAfterSave());
    EXPECT_FALSE(control._MD_DetailEditable());
    EXPECT_FALSE(control.IsHeadOffice());
    EXPECT_TRUE(control.BOClass().isEmpty());

    TProbe probe;
    LoadResourceText(&probe, resourceText(R"(
<TBODocument name="BODocument" IdTipTran="-110113" IdCategTran="701" Descriere="Aviz protocol" DocumentNumber="AvizProtocol" IsAutoNumber="true"/>
)"),
                     QStringLiteral("Doc.xml"));
    auto* doc = probe.findChild<TBODocument*>(QStringLiteral("BODocument"));
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->IdTipTran(), -110113);
    EXPECT_EQ(doc->IdCategTran(), 701);
    EXPECT_EQ(doc->Descriere(), QStringLiteral("Aviz protocol"));
    EXPECT_EQ(doc->DocumentNumber(), QStringLiteral("AvizProtocol"));
    EXPECT_TRUE(doc->IsAutoNumber());
    // The resource does not mention this property, so it keeps its default; the others were
    // converted from text to numbers, a negative one included, and to a Boolean.
    EXPECT_FALSE(doc->IsCurrentDate());
}
