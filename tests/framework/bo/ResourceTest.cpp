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
#include "tests/framework/bo/TestObjects.h"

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
        TProbe probe;
        try {
            LoadResourceText(&probe, resourceText(c.body), QStringLiteral("Probe.xml"));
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
    LoadResourceText(&probe, resourceText(R"(
<TClientDataSet name="D" Tag="-1" AfterInsert="OnDs2">
  <Field name="F" DisplayLabel="Derived"/>
  <Field name="G" type="Float"/>
</TClientDataSet>
)"),
                     QStringLiteral("Derived.xml"));

    auto* d = probe.findChild<ds::DataSet*>(QStringLiteral("D"));
    ASSERT_TRUE(d);
    EXPECT_EQ(probe.findChildren<ds::DataSet*>().size(), 1);
    EXPECT_EQ(d->tag(), -1);
    ASSERT_EQ(d->fieldCount(), 3);
    EXPECT_EQ(d->field(0)->displayLabel(), QStringLiteral("Derived"));
    EXPECT_EQ(d->field(2)->fieldName(), QStringLiteral("G"));
    EXPECT_EQ(DeclaredFieldType(d->field(2)), QStringLiteral("Float"));

    d->createDataSet();
    d->append();
    d->fieldByName(QStringLiteral("F"))->setValue(5);
    d->fieldByName(QStringLiteral("S"))->setValue(QStringLiteral("ab"));
    EXPECT_EQ(probe.Calls, (QStringList{QStringLiteral("OnDs2 D"), QStringLiteral("OnField F")}));
    EXPECT_EQ(d->fieldByName(QStringLiteral("S"))->displayText(), QStringLiteral("<ab>"));

    auto* m = probe.findChild<TBOManager*>(QStringLiteral("M"));
    ASSERT_TRUE(m);
    probe.Calls.clear();
    EXPECT_TRUE(TBOManager::Fire(m->__AfterUpdates));
    EXPECT_FALSE(TBOManager::Fire(m->__BeforeUpdates));
    ASSERT_TRUE(bool(m->_MD_OnCanViewDetail));
    EXPECT_TRUE(m->_MD_OnCanViewDetail());
    EXPECT_EQ(probe.Calls, (QStringList{QStringLiteral("Ok"), QStringLiteral("OkBool")}));

    // Statement lists keep their lines, indentation common to all removed.
    auto* u = probe.findChild<TProviderUpdateSQL*>(QStringLiteral("u"));
    ASSERT_TRUE(u);
    EXPECT_EQ(u->InsertSQL(), (QStringList{QStringLiteral("insert into A (X)"), QStringLiteral("  values (:X)"),
                                           QStringLiteral("!"), QStringLiteral("insert into B (Y) values (:Y)")}));
}

// Every resource the program carries loads onto an object of its class.
TEST(ResourceLoader, EveryResourceOfTheProgramLoads)
{
    RegisterFrameworkDataClasses();
    RegisterClass<pv::test::TFBOTestDoc>();
    RescanResources();
    const QStringList files = ResourceFiles();
    ASSERT_TRUE(std::any_of(files.begin(), files.end(),
                            [](const QString& f) { return f.endsWith(QStringLiteral("/framework/data/BO.xml")); }))
        << files.join(QStringLiteral(", ")).toStdString();
    for (const QString& path : files) {
        SCOPED_TRACE(path.toStdString());
        const QString cls = ResourceClassName(path);
        ASSERT_FALSE(cls.isEmpty()) << "the resource names no class";
        const auto entry = FindClass(cls);
        ASSERT_TRUE(entry.has_value()) << "class " << cls.toStdString() << " is not registered";
        std::unique_ptr<QObject> obj(entry->allocate(nullptr));
        QStringList applied;
        try {
            applied = LoadResources(obj.get());
        } catch (const ResourceError& e) {
            ADD_FAILURE() << e.what();
        }
        EXPECT_TRUE(applied.contains(path));
    }
}

TEST(ClassRegistry, RegisteredClassesAreCreatedByNameWithTheirOwner)
{
    RegisterFrameworkDataClasses();
    RegisterClass<TProbe>();
    EXPECT_TRUE(IsClassRegistered(QStringLiteral("TFBO")));
    EXPECT_TRUE(IsClassRegistered(QStringLiteral("tfbo")));
    EXPECT_TRUE(RegisteredClassNames().contains(QStringLiteral("TProbe")));

    QObject owner;
    QObject* probe = CreateByClassName(QStringLiteral("TProbe"), &owner, QStringLiteral("unused"));
    EXPECT_EQ(probe->parent(), &owner);
    EXPECT_TRUE(qobject_cast<TProbe*>(probe));

    try {
        CreateByClassName(QStringLiteral("TFBONimic"), &owner, QStringLiteral("Nu exista Business Objectul TFBONimic!"));
        ADD_FAILURE() << "an unknown class was created";
    } catch (const EQivException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Nu exista Business Objectul TFBONimic!"));
    }
    EXPECT_EQ(owner.children().size(), 1);
}

TEST(FormControl, DefaultsOfTheControlAndDocumentComponents)
{
    TBOControl control;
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
    EXPECT_FALSE(doc->IsCurrentDate());
}
