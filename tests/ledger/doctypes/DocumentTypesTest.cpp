// Accounting document types and primary document types on the demo
// company, both engines: what a new type and a new line start with and the
// order of their checks; the primary types' list saving the element's name,
// code and active flag with the posting settings, once per element however
// often it is listed, and the folder chosen through the folder dialog.
#include <gtest/gtest.h>

#include <QTest>

#include "framework/data/QivError.h"
#include "ledger/doctypes/BOMachetaContare.h"
#include "ledger/doctypes/BOTipDocPrimar.h"
#include "ledger/doctypes/FMachetaContare.h"
#include "ledger/doctypes/FTipDocPrimar.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "tests/support/ScreenTest.h"
#include "tests/support/UserInput.h"

using namespace pv;

namespace {

class DocumentTypesTest : public pv::test::ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        auto& con = programConnection();
        // Financial document types (dictionary 23) and the primary document
        // types of the posting kinds ("TipDocument").
        // The fixture's types stand alone: the demo's primary types go.
        con.execute(QStringLiteral("delete from _C_TipTranXTipDocPrimar"));
        con.execute(QStringLiteral("delete from _C_TipDocPrimar"));
        con.execute(QStringLiteral("delete from _ElemDictionar where IdDic in "
                                   "(select IdDic from _Dictionar where Nume = 'TipDocument')"));
        con.execute(QStringLiteral("delete from _Dictionar where Nume = 'TipDocument'"));
        con.execute(QStringLiteral("insert into _Dictionar (IdDic, Nume) values (23, 'TipDocFinanciar'), "
                                   "(8, 'TipDocument')"));
        con.execute(QStringLiteral("insert into _ElemDictionar (IdElemDic, Nume, IdDic, IsActiv, Cod) values "
                                   "(2301, 'Chitanta', 23, 1, 'CH'), (2302, 'Ordin de plata', 23, 1, 'OP'), "
                                   "(801, 'Factura intrare', 8, 1, 'D'), (802, 'Registru de casa', 8, 1, 'DF')"));
        con.execute(QStringLiteral("insert into _C_TipDocumentContabil (IdTipDocumentContabil, TipDoc, Denumire, "
                                   "IsActiv, Cod) values (901, 'DF', 'Incasari', 1, 'INC'), "
                                   "(902, 'DF', 'Plati', 1, 'PL')"));
        con.execute(QStringLiteral("insert into _C_TipDocumentContabilXTipDocument (IdTipDocumentContabil, "
                                   "IdElemDic, IsInTranCont) values (901, 2302, 1), (902, 2302, 0)"));
    }
    template <class T>
    static void expectRefusal(T&& post, const char* text)
    {
        try {
            post();
            ADD_FAILURE() << "posted without: " << text;
        } catch (const EQivException& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(text));
        }
    }
};

} // namespace

TEST_P(DocumentTypesTest, PrimaryTypesAreTheStockAndTheFinancialDocumentTypes)
{
    // The financial types (dictionary 23) are primary types of the kind
    // "DF", whatever their own code; the stock types keep their code.
    const auto rs = programConnection().select(
        QStringLiteral("select IdElemDic, TipDoc from _vw_C_TipDocumentPrimar where IdElemDic in (2301, 2302, 801, 802) "
                       "order by IdElemDic"));
    QStringList got;
    for (const auto& r : rs.rows)
        got << QStringLiteral("%1 %2").arg(r[0].toInt()).arg(r[1].toString());
    EXPECT_EQ(got, (QStringList{QStringLiteral("801 D"), QStringLiteral("802 DF"), QStringLiteral("2301 DF"),
                                QStringLiteral("2302 DF")}));
}

TEST_P(DocumentTypesTest, PrimaryTypesSaveNameCodeActiveFlagAndPostingSettings)
{
    auto* f = openScreen<TFFTipDocPrimar>(QStringLiteral("acTipDocPrimar"));
    ASSERT_NE(f, nullptr);
    auto* bo = qobject_cast<TFBOTipDocPrimar*>(f->BO);
    ASSERT_NE(bo, nullptr);
    ds::DataSet* m = bo->Master();
    ASSERT_TRUE(m->isActive());
    // A type mapped to two accounting document types is listed twice.
    EXPECT_EQ(rows(QStringLiteral("select count(*) from _C_TipDocumentContabilXTipDocument where IdElemDic = 2302")),
              QStringList{QStringLiteral("2")});
    int listed = 0;
    for (m->first(); !m->eof(); m->next())
        listed += m->fieldByName(QStringLiteral("IdElemDic"))->asInteger() == 2302 ? 1 : 0;
    EXPECT_EQ(listed, 2);

    // The folder comes from the folder dialog; a cancel leaves the row.
    QStringList asked;
    QString answer = QStringLiteral("/arhiva/chitante");
    f->FolderDialog = [&](QWidget*, const QString& start) {
        asked << start;
        return answer;
    };
    ASSERT_TRUE(m->locate(QStringLiteral("IdElemDic"), 2301));
    f->ChooseRepositoryPath();
    answer.clear();
    f->ChooseRepositoryPath();
    EXPECT_EQ(asked, (QStringList{QString(), QStringLiteral("/arhiva/chitante")}));
    m->edit();
    m->fieldByName(QStringLiteral("Nume"))->setValue(QStringLiteral("Chitanta emisa"));
    m->fieldByName(QStringLiteral("Cod"))->setValue(QStringLiteral("CHE"));
    m->fieldByName(QStringLiteral("IsActiv"))->setValue(0);
    m->fieldByName(QStringLiteral("SeContabilizeaza"))->setValue(1);
    m->post();
    // One of the two rows of the payment order: one settings row.
    ASSERT_TRUE(m->locate(QStringLiteral("IdElemDic"), 2302));
    m->edit();
    m->fieldByName(QStringLiteral("SeContabilizeaza"))->setValue(1);
    m->post();
    f->acSalveaza()->trigger();
    EXPECT_FALSE(bo->HasChanges());

    EXPECT_EQ(rows(QStringLiteral("select IdElemDic, SeContabilizeaza, coalesce(FileRepositoryPath, '') "
                                  "from _C_TipDocPrimar where IdElemDic in (2301, 2302) order by IdElemDic")),
              (QStringList{QStringLiteral("2301|1|/arhiva/chitante"), QStringLiteral("2302|1|")}));
    EXPECT_EQ(rows(QStringLiteral("select Nume, Cod, IsActiv from _ElemDictionar where IdElemDic = 2301")),
              QStringList{QStringLiteral("Chitanta emisa|CHE|0")});

    // A second change updates the row made by the first.
    f->acReciteste()->trigger();
    ASSERT_TRUE(m->locate(QStringLiteral("IdElemDic"), 2301));
    EXPECT_EQ(m->fieldByName(QStringLiteral("SeContabilizeaza"))->asInteger(), 1);
    m->edit();
    m->fieldByName(QStringLiteral("SeContabilizeaza"))->setValue(0);
    m->post();
    bo->Save();
    EXPECT_EQ(rows(QStringLiteral("select SeContabilizeaza, FileRepositoryPath from _C_TipDocPrimar "
                                  "where IdElemDic = 2301")),
              QStringList{QStringLiteral("0|/arhiva/chitante")});
}

TEST_P(DocumentTypesTest, AccountingDocumentTypesAndTheirLinesAreCheckedInOrder)
{
    auto* f = openScreen<TFFMachetaContare>(QStringLiteral("acMachetaContare"));
    ASSERT_NE(f, nullptr);
    auto* bo = qobject_cast<TFBOMachetaContare*>(f->BO);
    ASSERT_NE(bo, nullptr);
    ds::DataSet* m = bo->Master();
    bo->AddMaster();
    for (const char* flag : {"IsActiv", "IsAutoValid", "ShowNC"})
        EXPECT_EQ(m->fieldByName(QLatin1String(flag))->asInteger(), 1) << flag;
    EXPECT_FALSE(m->fieldByName(QStringLiteral("IdTipDocumentContabil"))->isNull());
    expectRefusal([&] { m->post(); }, "Alegeti denumirea tipului de document contabil!");
    m->fieldByName(QStringLiteral("Denumire"))->setValue(QStringLiteral("Facturi furnizori"));
    expectRefusal([&] { m->post(); }, "Alegeti un cod pentru tipul de document contabil!");
    m->fieldByName(QStringLiteral("Cod"))->setValue(QStringLiteral("FF"));
    // The kind code chooses the primary document types offered.
    m->fieldByName(QStringLiteral("TipDoc"))->setValue(QStringLiteral("D"));
    m->post();
    ds::DataSet* primary = bo->DocumentPrimar();
    ASSERT_TRUE(primary->isActive());
    // The stock types (the demo's among them), none of another kind.
    ASSERT_TRUE(primary->locate(QStringLiteral("IdElemDic"), 801));
    EXPECT_EQ(primary->fieldByName(QStringLiteral("Nume"))->asString(), QStringLiteral("Factura intrare"));
    EXPECT_FALSE(primary->locate(QStringLiteral("IdElemDic"), 802));
    EXPECT_FALSE(primary->locate(QStringLiteral("IdElemDic"), 2301));

    ds::DataSet* d = bo->Detail();
    if (!d->isActive())
        d->open();
    d->append();
    EXPECT_EQ(d->fieldByName(QStringLiteral("IsInTranCont"))->asInteger(), 1);
    EXPECT_EQ(d->fieldByName(QStringLiteral("IdTipDocumentContabil"))->value(),
              m->fieldByName(QStringLiteral("IdTipDocumentContabil"))->value());
    expectRefusal([&] { d->post(); }, "Alegeti documentul primar!");
    d->fieldByName(QStringLiteral("IdElemDic"))->setValue(801);
    expectRefusal([&] { d->post(); }, "Alegeti macheta de contare!");
    d->cancel();
    bo->Save();
    EXPECT_EQ(rows(QStringLiteral("select TipDoc, Denumire, Cod, IsActiv, IsAutoValid, ShowNC from "
                                  "_C_TipDocumentContabil where Denumire = 'Facturi furnizori'")),
              QStringList{QStringLiteral("D|Facturi furnizori|FF|1|1|1")});
}

TEST_P(DocumentTypesTest, APrimaryTypeOpensItsAccountingDocumentType)
{
    auto* f = openScreen<TFFTipDocPrimar>(QStringLiteral("acTipDocPrimar"));
    ASSERT_NE(f, nullptr);
    auto* bo = qobject_cast<TFBOTipDocPrimar*>(f->BO);
    ds::DataSet* m = bo->Master();
    // Without a mapping the other screen only opens, on its list.
    ASSERT_TRUE(m->locate(QStringLiteral("IdElemDic"), 2301));
    bo->ShowAccountingDocumentType();
    auto* types = openScreen<TFFMachetaContare>(QStringLiteral("acMachetaContare"));
    ASSERT_NE(types, nullptr);
    EXPECT_FALSE(types->InDetailView);

    // With one: the type's page, with its lines.
    ASSERT_TRUE(m->locate(QStringLiteral("IdElemDic"), 2302));
    const int type = m->fieldByName(QStringLiteral("IdTipDocumentContabil"))->asInteger();
    bo->ShowAccountingDocumentType();
    auto* typesBo = qobject_cast<TFBOMachetaContare*>(types->BO);
    EXPECT_TRUE(types->InDetailView);
    EXPECT_EQ(typesBo->Master()->fieldByName(QStringLiteral("IdTipDocumentContabil"))->asInteger(), type);
    ASSERT_TRUE(typesBo->Detail()->isActive());
    EXPECT_EQ(typesBo->Detail()->fieldByName(QStringLiteral("IdElemDic"))->asInteger(), 2302);
}

// The type's page through its controls: a double click on the folder asks
// for it, the button opens the accounting document type of the type.
TEST_P(DocumentTypesTest, ThePrimaryTypesPageChoosesItsFolderAndOpensItsAccountingType)
{
    auto* f = openScreen<TFFTipDocPrimar>(QStringLiteral("acTipDocPrimar"));
    ASSERT_NE(f, nullptr);
    auto* bo = qobject_cast<TFBOTipDocPrimar*>(f->BO);
    ds::DataSet* m = bo->Master();
    ASSERT_TRUE(m->locate(QStringLiteral("IdElemDic"), 2302));
    const int type = m->fieldByName(QStringLiteral("IdTipDocumentContabil"))->asInteger();
    f->GoToDetail();
    f->FolderDialog = [](QWidget*, const QString&) { return QStringLiteral("/arhiva/ordine"); };
    auto* path = pv::test::Control<QLineEdit>(f, "edFileRepositoryPath");
    ASSERT_NE(path, nullptr);
    QTest::mouseDClick(path, Qt::LeftButton);
    EXPECT_EQ(m->fieldByName(QStringLiteral("FileRepositoryPath"))->asString(), QStringLiteral("/arhiva/ordine"));
    EXPECT_EQ(path->text(), QStringLiteral("/arhiva/ordine"));

    ASSERT_TRUE(pv::test::Click(f, "btnTipDocContabil"));
    auto* types = openScreen<TFFMachetaContare>(QStringLiteral("acMachetaContare"));
    ASSERT_NE(types, nullptr);
    EXPECT_TRUE(types->InDetailView);
    EXPECT_EQ(qobject_cast<TFBOMachetaContare*>(types->BO)->Master()->fieldByName(QStringLiteral("IdTipDocumentContabil"))->asInteger(),
              type);
}

PV_INSTANTIATE_DB_TEST(DocumentTypesTest);

// The template chosen for a primary type is given, in the same save, to the
// transaction types of that type, whose links the posting reads; another
// type's transactions keep theirs.
TEST_P(DocumentTypesTest, APrimaryTypesTemplateIsTheTemplateOfItsTransactions)
{
    auto& con = programConnection();
    const QStringList templates = rows(QStringLiteral("select IdMachetaContare from _C_MachetaContare order by IdMachetaContare"));
    ASSERT_GE(templates.size(), 2);
    con.execute(QStringLiteral("insert into _C_TipTranXTipDocPrimar (IdTipTran, IdTipDocument) values "
                               "(9501, 801), (9502, 801), (9503, 802)"));
    con.execute(QStringLiteral("insert into _C_MachetaContareXTipTran (IdTipTran, IdMachetaContare) values (9503, %1)")
                    .arg(templates[1]));
    auto* f = openScreen<TFFMachetaContare>(QStringLiteral("acMachetaContare"));
    ASSERT_NE(f, nullptr);
    auto* bo = qobject_cast<TFBOMachetaContare*>(f->BO);
    ASSERT_NE(bo, nullptr);
    ds::DataSet* m = bo->Master();
    if (!m->isActive())
        m->open();
    ASSERT_TRUE(m->locate(QStringLiteral("IdTipDocumentContabil"), 902));
    ds::DataSet* d = bo->Detail();
    if (!d->isActive())
        d->open();
    const QString links = QStringLiteral("select IdTipTran, IdMachetaContare from _C_MachetaContareXTipTran "
                                         "where IdTipTran between 9501 and 9503 order by IdTipTran");
    for (const QString& chosen : {templates[0], templates[1]}) {
        if (d->isEmpty())
            d->append();
        else
            d->edit();
        d->fieldByName(QStringLiteral("IdElemDic"))->setValue(801);
        d->fieldByName(QStringLiteral("IdMachetaContare"))->setValue(chosen.toInt());
        d->post();
        bo->Save();
        EXPECT_EQ(rows(links), (QStringList{QStringLiteral("9501|") + chosen, QStringLiteral("9502|") + chosen,
                                            QStringLiteral("9503|") + templates[1]}));
    }
}
