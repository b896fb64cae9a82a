// The small configuration lists on the demo company, both engines: document
// series, personal parameters, the generic dictionary editor, stock
// attributes, the translation table and the two-grid dialog.
#include <gtest/gtest.h>

#include <QAction>
#include <QPushButton>

#include "framework/data/ClassRegistry.h"
#include "framework/data/FBODictionary.h"
#include "framework/data/MessageHook.h"
#include "framework/data/QivError.h"
#include "framework/forms/FMaster.h"
#include "platform/widgets/DBEditors.h"
#include "platform/widgets/DBGrid.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/Query.h"
#include "platform/widgets/DataSource.h"
#include "shell/MainForm.h"
#include "shell/admin/BOAtribut.h"
#include "shell/admin/BOParameters.h"
#include "shell/admin/BOSeriiDocumente.h"
#include "shell/admin/FDictionar.h"
#include "shell/admin/FEditMasterDetail.h"
#include "shell/admin/FSeriiDocumente.h"
#include "tests/support/ScreenTest.h"

using namespace pv;

namespace {

// A dictionary screen as a subsystem derives it: its dictionary by name.
class TFFTestDictionar : public TFFDictionar {
    Q_OBJECT
public:
    using TFFDictionar::TFFDictionar;
    static inline QString Name;
    QString GetDictionaryName() override { return Name; }
};

class ConfigurationListsTest : public pv::test::ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        RegisterClass<TFFTestDictionar>();
    }
    static QString postError(ds::DataSet* d)
    {
        try {
            d->post();
        } catch (const EQivException& e) {
            return e.message();
        }
        return {};
    }
    TFFBaseForm* openByClass(const QString& className)
    {
        return qobject_cast<TFFBaseForm*>(
            mainForm().OpenChild(className, mainForm().CatalogueAction(QStringLiteral("acUtilizator")), false));
    }
};

} // namespace

TEST_P(ConfigurationListsTest, SeriesNeedLettersAStartDateAndAFirstNumberNotNegative)
{
    // The document types' dictionary (the demo's, when it has one).
    programConnection().execute(QStringLiteral("insert into _Dictionar (IdDic, Nume) select 60, 'TipDocument' "
                                               "where not exists (select 1 from _Dictionar where Nume = 'TipDocument')"));
    programConnection().execute(
        QStringLiteral("insert into _ElemDictionar (IdElemDic, Nume, IdDic, Cod) select 6001, 'Factura', IdDic, 'FF' "
                       "from _Dictionar where Nume = 'TipDocument'"));
    auto* f = openScreen<TFFSeriiDocumente>(QStringLiteral("acSeriiDocumente"));
    ASSERT_NE(f, nullptr);
    auto* bo = qobject_cast<TFBOSeriiDocumente*>(f->BO);
    ASSERT_NE(bo, nullptr);
    // The page of one series edits the list's row; its location box lists
    // the own locations.
    auto* seria = f->findChild<wdg::DBEdit*>(QStringLiteral("edtSeria"));
    ASSERT_NE(seria, nullptr);
    EXPECT_EQ(seria->dataSource(), f->dsMaster());
    auto* locatie = f->findChild<wdg::DBLookupCombo*>(QStringLiteral("cbLocatie"));
    ASSERT_NE(locatie, nullptr);
    ASSERT_NE(locatie->listSource()->dataSet(), nullptr);
    EXPECT_EQ(locatie->listSource()->dataSet()->recordCount(), 1);
    ds::DataSet* m = bo->Master();
    if (!m->isActive())
        m->open();
    bo->AddMaster();
    EXPECT_EQ(m->fieldByName(QStringLiteral("IsActiv"))->asInteger(), 1);
    EXPECT_EQ(m->fieldByName(QStringLiteral("IsPretiparit"))->asInteger(), 0);
    struct Case {
        const char* seria;
        QVariant start;
        QVariant first;
        const char* error;
        QVariant last = QVariant();
        QVariant end = QVariant();
    };
    const QDateTime start(QDate(2025, 1, 1), QTime(0, 0));
    const Case cases[] = {
        {"  ", start, 1, "Introduceti seria"},
        {"FX", QVariant(), 1, "Introduceti data de inceput!"},
        {"FX", start, QVariant(), "Introduceti numarul de inceput!"},
        {"FX", start, -1, "Introduceti numarul de inceput pozitiv!"},
        {"FX", start, 10, "Numarul maxim este mai mic decat numarul de inceput!", 9},
        {"FX", start, 0, "Data de sfarsit este inaintea datei de inceput!", 100, start.addDays(-1)},
        {" FX ", start, 0, "", 100, start},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        m->fieldByName(QStringLiteral("Seria"))->setValue(QLatin1String(c.seria));
        m->fieldByName(QStringLiteral("DataInceput"))->setValue(c.start);
        m->fieldByName(QStringLiteral("NumarMinim"))->setValue(c.first);
        m->fieldByName(QStringLiteral("NumarMaxim"))->setValue(c.last);
        m->fieldByName(QStringLiteral("DataSfarsit"))->setValue(c.end);
        EXPECT_EQ(postError(m), QLatin1String(c.error));
    }
    // A document type line needs its type and takes the series' key.
    ds::DataSet* d = bo->Detail();
    bo->AddDetail();
    EXPECT_EQ(d->fieldByName(QStringLiteral("IdSerieDocument"))->value(),
        m->fieldByName(QStringLiteral("IdSerieDocument"))->value());
    EXPECT_EQ(postError(d), QStringLiteral("Introduceti tipul de document!"));
    d->fieldByName(QStringLiteral("IdTipDocument"))->setValue(6001);
    d->post();
    EXPECT_EQ(d->fieldByName(QStringLiteral("TipDocumentNume"))->asString(), QStringLiteral("Factura"));
    bo->Save();
    EXPECT_EQ(rows(QStringLiteral("select S.Seria, S.NumarMinim, X.IdTipDocument from _SerieDocument S "
                                  "inner join _SerieDocumentXTipDocument X on X.IdSerieDocument = S.IdSerieDocument")),
        QStringList{QStringLiteral("FX|0|6001")});
}

TEST_P(ConfigurationListsTest, PersonalParametersShowAndWriteTheUsersOwnValues)
{
    auto& con = programConnection();
    con.execute(QStringLiteral("insert into _PersonalParamDef (IdParam, Name, Automatic, Grup) values "
                               "(101, 'C_IdSpatiuLucru', 1, 'Locatie'), (102, 'TemaCulori', 0, 'Aspect'), "
                               "(103, 'Imprimanta', 0, 'Aspect')"));
    con.execute(
        QStringLiteral("insert into _PersonalParam (Name, IdPersoana, Valoare) values ('TemaCulori', 9, 'Verde')"));
    auto* f = openScreen<TFFMaster>(QStringLiteral("acParametrii"));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Parametrii aplicatie"));
    auto* bo = qobject_cast<TFBOParameters*>(f->BO);
    ASSERT_NE(bo, nullptr);
    ds::DataSet* m = bo->Master();
    // Ordered by group and name; another user's value is not shown.
    QStringList shown;
    for (m->first(); !m->eof(); m->next())
        shown << m->fieldByName(QStringLiteral("Name"))->asString() + u'='
                + m->fieldByName(QStringLiteral("Valoare"))->asString();
    EXPECT_EQ(shown,
        (QStringList{
            QStringLiteral("Imprimanta="), QStringLiteral("TemaCulori="), QStringLiteral("C_IdSpatiuLucru=1")}));

    auto editable = [&](const char* field) {
        const int col = f->DBGrid1()->columns().indexOf(QLatin1String(field));
        return bool(f->DBGrid1()->model()->index(m->currentRow(), col).flags() & Qt::ItemIsEditable);
    };
    // Typing a value makes the user's row; a description goes to the
    // catalogue.
    ASSERT_TRUE(m->locate(QStringLiteral("Name"), QStringLiteral("TemaCulori")));
    EXPECT_TRUE(editable("Valoare"));
    m->edit();
    EXPECT_EQ(m->fieldByName(QStringLiteral("IdPersoana"))->asInteger(), 1);
    m->fieldByName(QStringLiteral("Valoare"))->setValue(QStringLiteral("Albastru"));
    m->fieldByName(QStringLiteral("Descriere"))->setValue(QStringLiteral("Culorile ferestrelor"));
    m->post();
    // The value of a parameter the program sets may not be typed; its
    // description may.
    ASSERT_TRUE(m->locate(QStringLiteral("Name"), QStringLiteral("C_IdSpatiuLucru")));
    EXPECT_FALSE(editable("Valoare"));
    EXPECT_TRUE(editable("Descriere"));
    m->edit();
    EXPECT_ANY_THROW(m->fieldByName(QStringLiteral("Valoare"))->setValue(QStringLiteral("2")));
    m->fieldByName(QStringLiteral("Descriere"))->setValue(QStringLiteral("Locatia de lucru"));
    m->post();
    f->acSalveaza()->trigger();
    EXPECT_FALSE(bo->HasChanges());
    EXPECT_EQ(rows(QStringLiteral("select Name, IdPersoana, Valoare from _PersonalParam order by Name, IdPersoana")),
        (QStringList{QStringLiteral("C_IdSpatiuLucru|1|1"), QStringLiteral("TemaCulori|1|Albastru"),
            QStringLiteral("TemaCulori|9|Verde")}));
    EXPECT_EQ(
        rows(QStringLiteral("select Descriere from _PersonalParamDef where Descriere is not null order by IdParam")),
        (QStringList{QStringLiteral("Locatia de lucru"), QStringLiteral("Culorile ferestrelor")}));

    // A new catalogue entry (the empty statement of the list does nothing)
    // and a removed one.
    bo->AddMaster();
    m->fieldByName(QStringLiteral("Name"))->setValue(QStringLiteral("Limba"));
    m->post();
    ASSERT_TRUE(m->locate(QStringLiteral("Name"), QStringLiteral("Imprimanta")));
    m->deleteRecord();
    bo->Save();
    EXPECT_EQ(rows(QStringLiteral("select Name from _PersonalParamDef order by Name")),
        (QStringList{QStringLiteral("C_IdSpatiuLucru"), QStringLiteral("Limba"), QStringLiteral("TemaCulori")}));
}

TEST_P(ConfigurationListsTest, TheDictionaryEditorShowsOneDictionaryByName)
{
    TFFTestDictionar::Name = QStringLiteral("TipMarfa");
    auto* f = qobject_cast<TFFTestDictionar*>(openByClass(QStringLiteral("TFFTestDictionar")));
    ASSERT_NE(f, nullptr);
    TFBODictionar* bo = f->BODictionar();
    ds::DataSet* m = bo->Master();
    ASSERT_TRUE(m->isActive());
    EXPECT_EQ(m->recordCount(), 3);
    EXPECT_EQ(m->fieldByName(QStringLiteral("IsActiv"))->displayText(), QStringLiteral("DA"));

    // A new element belongs to the dictionary, active, with a counter key;
    // "DA" alone makes it active.
    bo->AddMaster();
    EXPECT_EQ(m->fieldByName(QStringLiteral("IdDic"))->asInteger(), 50);
    EXPECT_GT(m->fieldByName(QStringLiteral("IdElemDic"))->asInteger(), 5003);
    EXPECT_EQ(postError(m), QStringLiteral("Introduceti denumirea!"));
    m->fieldByName(QStringLiteral("Nume"))->setValue(QStringLiteral("MarfaRetur"));
    struct Case {
        const char* typed;
        int stored;
    };
    for (const Case& c : {Case{"da", 0}, Case{"nu", 0}, Case{"DA", 1}}) {
        m->fieldByName(QStringLiteral("IsActiv"))->setText(QLatin1String(c.typed));
        EXPECT_EQ(m->fieldByName(QStringLiteral("IsActiv"))->asInteger(), c.stored) << c.typed;
    }
    m->post();
    bo->Save();
    EXPECT_EQ(
        scalar(QStringLiteral("select IsActiv from _ElemDictionar where Nume = 'MarfaRetur' and IdDic = 50")).toInt(),
        1);

    // A dictionary that does not exist fails at creation, naming it.
    TFFTestDictionar::Name = QStringLiteral("Inexistent");
    QStringList messages;
    ScopedMessageHook hook([&](const MessageRequest& r) {
        messages << r.text;
        return MessageButton::Ok;
    });
    FormPtr<TFFTestDictionar> other(new TFFTestDictionar(nullptr));
    QString error;
    try {
        other->Construct();
    } catch (const EQivException& e) {
        error = e.message();
    }
    EXPECT_EQ(error + messages.join(QString()), QStringLiteral("Nu exista dictionarul Inexistent"));
}

TEST_P(ConfigurationListsTest, AttributesAndTranslationsAreEditedInTheirLists)
{
    auto* a = openScreen<TFFMaster>(QStringLiteral("acAtribut"));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->windowTitle(), QStringLiteral("Atribute stoc"));
    auto* attributes = qobject_cast<TFBOAtribut*>(a->BO);
    ds::DataSet* m = attributes->Master();
    attributes->AddMaster();
    m->fieldByName(QStringLiteral("Denumire"))->setValue(QStringLiteral("Culoare"));
    EXPECT_EQ(postError(m), QStringLiteral("Introduceti codul atributului!"));
    m->fieldByName(QStringLiteral("Denumire"))->setValue(QVariant());
    m->fieldByName(QStringLiteral("Cod"))->setValue(QStringLiteral("CUL"));
    EXPECT_EQ(postError(m), QStringLiteral("Introduceti denumirea atributului!"));
    m->fieldByName(QStringLiteral("Denumire"))->setValue(QStringLiteral("Culoare"));
    m->post();
    attributes->Save();
    EXPECT_EQ(rows(QStringLiteral("select Cod, Denumire from _Atribut")), QStringList{QStringLiteral("CUL|Culoare")});

    // The translation list writes through statements made from its table.
    programConnection().execute(QStringLiteral("delete from LNG_Translation"));
    programConnection().execute(QStringLiteral("insert into LNG_Translation (Original, EN) values ('Salveaza', null), "
                                               "('Inchide', 'Close')"));
    auto* t = qobject_cast<TFFMaster*>(openByClass(QStringLiteral("TFFTranslate")));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->windowTitle(), QStringLiteral("Traducere aplicatie"));
    ds::DataSet* tm = t->dsMaster()->dataSet();
    ASSERT_TRUE(tm->locate(QStringLiteral("Original"), QStringLiteral("Salveaza")));
    tm->edit();
    tm->fieldByName(QStringLiteral("EN"))->setValue(QStringLiteral("Save"));
    tm->post();
    t->BO->Save();
    EXPECT_EQ(rows(QStringLiteral("select Original, EN from LNG_Translation "
                                  "where Original in ('Inchide', 'Salveaza') order by Original")),
        (QStringList{QStringLiteral("Inchide|Close"), QStringLiteral("Salveaza|Save")}));
}

TEST_P(ConfigurationListsTest, TheTwoGridDialogHidesWhenClosed)
{
    FormPtr<TFFEditMasterDetail> f(new TFFEditMasterDetail(nullptr));
    f->Construct();
    f->show();
    ASSERT_TRUE(f->isVisible());
    f->btnClose()->click();
    EXPECT_FALSE(f->isVisible());
    f->show();
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->DBGridEh1()->dataSource(), f->dsMaster());
    EXPECT_EQ(f->DBGridEh2()->dataSource(), f->dsDetail());
}

PV_INSTANTIATE_DB_TEST(ConfigurationListsTest);

#include "ConfigurationListsTest.moc"
