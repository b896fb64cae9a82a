// Accounting document types and primary document types on the demo
// company, both engines: what a new type and a new line start with and the
// order of their checks; the primary types' list saving the element's name,
// code and active flag with the posting settings, once per element however
// often it is listed, and the folder chosen through the folder dialog.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QTest>

#include "ledger/doctypes/BOMachetaContare.h"
#include "ledger/doctypes/BOTipDocPrimar.h"
#include "ledger/doctypes/FMachetaContare.h"
#include "ledger/doctypes/FTipDocPrimar.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "tests/support/Said.h"
#include "tests/support/ScreenTest.h"
#include "tests/support/UserInput.h"

using namespace pv;
using namespace pv::test;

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
    // The screen of `action` opened and shown in the shown main window.
    template <class T>
    T* shownScreen(const char* action)
    {
        T* f = openScreen<T>(QString::fromLatin1(action));
        if (f) {
            mainForm().show();
            f->show();
        }
        return f;
    }

    // Ticks or unticks, with the keyboard's space, the check box cell of
    // `field` on the list's row whose `keyField` is `key`.
    static bool TickInList(wdg::DBGrid* grid, const char* keyField, const QVariant& key, const char* field)
    {
        if (!ClickRow(grid, keyField, key))
            return false;
        const int column = grid->columns().indexOf(QString::fromLatin1(field));
        const QModelIndex cell = grid->model()->index(grid->currentIndex().row(), column);
        const int before = cell.data(Qt::CheckStateRole).toInt();
        grid->setCurrentIndex(cell); // the row clicked, the cell reached with the arrows
        QTest::keyClick(grid, Qt::Key_Space);
        QCoreApplication::processEvents();
        EXPECT_NE(cell.data(Qt::CheckStateRole).toInt(), before) << field << " did not take the tick";
        return cell.data(Qt::CheckStateRole).toInt() != before;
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
    auto* f = shownScreen<TFFTipDocPrimar>("acTipDocPrimar");
    ASSERT_NE(f, nullptr);
    auto* bo = qobject_cast<TFBOTipDocPrimar*>(f->BO);
    ASSERT_NE(bo, nullptr);
    ds::DataSet* m = bo->Master();
    ASSERT_TRUE(m->isActive());
    Said said;
    // A type mapped to two accounting document types is listed twice.
    EXPECT_EQ(rows(QStringLiteral("select count(*) from _C_TipDocumentContabilXTipDocument where IdElemDic = 2302")),
              QStringList{QStringLiteral("2")});
    int listed = 0;
    for (m->first(); !m->eof(); m->next())
        listed += m->fieldByName(QStringLiteral("IdElemDic"))->asInteger() == 2302 ? 1 : 0;
    EXPECT_EQ(listed, 2);

    // The folder comes from the folder dialog (a double click on the row's
    // folder); a cancel leaves the row.
    QStringList asked;
    QString answer = QStringLiteral("/arhiva/chitante");
    f->FolderDialog = [&](QWidget*, const QString& start) {
        asked << start;
        return answer;
    };
    wdg::DBGrid* list = f->DBGrid1();
    ASSERT_TRUE(ClickRow(list, "IdElemDic", 2301));
    const int folder = list->columns().indexOf(QStringLiteral("FileRepositoryPath"));
    ASSERT_TRUE(DoubleClickCell(list, list->currentIndex().row(), folder));
    answer.clear();
    ASSERT_TRUE(DoubleClickCell(list, list->currentIndex().row(), folder));
    EXPECT_EQ(asked, (QStringList{QString(), QStringLiteral("/arhiva/chitante")}));
    // Name, code and flags on the type's page.
    ASSERT_TRUE(ClickAction(f, "acMasterDetail"));
    ASSERT_TRUE(Type(f, "edNume", QStringLiteral("Chitanta emisa")));
    ASSERT_TRUE(Type(f, "edCod", QStringLiteral("CHE")));
    ASSERT_TRUE(Tick(Control<QCheckBox>(f, "chkActiv"), false));
    ASSERT_TRUE(Tick(Control<QCheckBox>(f, "chkSeContabilizeaza"), true));
    // Back on the list, the page's changes are offered for saving: saved.
    ASSERT_TRUE(ClickAction(f, "acMasterDetail"));
    EXPECT_TRUE(said.lines.contains(QStringLiteral("Doriti sa salvati modificarile?"))) << said.text();
    said.lines.clear();
    // One of the two rows of the payment order, ticked in the list: one
    // settings row.
    ASSERT_TRUE(TickInList(list, "IdElemDic", 2302, "SeContabilizeaza"));
    ASSERT_TRUE(ClickAction(f, "acSalveaza"));
    EXPECT_FALSE(bo->HasChanges()) << said.text();

    EXPECT_EQ(rows(QStringLiteral("select IdElemDic, SeContabilizeaza, coalesce(FileRepositoryPath, '') "
                                  "from _C_TipDocPrimar where IdElemDic in (2301, 2302) order by IdElemDic")),
              (QStringList{QStringLiteral("2301|1|/arhiva/chitante"), QStringLiteral("2302|1|")}));
    EXPECT_EQ(rows(QStringLiteral("select Nume, Cod, IsActiv from _ElemDictionar where IdElemDic = 2301")),
              QStringList{QStringLiteral("Chitanta emisa|CHE|0")});

    // A second change updates the row made by the first.
    ASSERT_TRUE(ClickAction(f, "acReciteste"));
    ASSERT_TRUE(ClickRow(list, "IdElemDic", 2301));
    EXPECT_EQ(m->fieldByName(QStringLiteral("SeContabilizeaza"))->asInteger(), 1);
    ASSERT_TRUE(TickInList(list, "IdElemDic", 2301, "SeContabilizeaza"));
    ASSERT_TRUE(ClickAction(f, "acSalveaza"));
    EXPECT_TRUE(said.lines.isEmpty()) << said.text();
    EXPECT_EQ(rows(QStringLiteral("select SeContabilizeaza, FileRepositoryPath from _C_TipDocPrimar "
                                  "where IdElemDic = 2301")),
              QStringList{QStringLiteral("0|/arhiva/chitante")});
}

TEST_P(DocumentTypesTest, AccountingDocumentTypesAndTheirLinesAreCheckedInOrder)
{
    auto* f = shownScreen<TFFMachetaContare>("acMachetaContare");
    ASSERT_NE(f, nullptr);
    auto* bo = qobject_cast<TFBOMachetaContare*>(f->BO);
    ASSERT_NE(bo, nullptr);
    ds::DataSet* m = bo->Master();
    Said said;
    ASSERT_TRUE(ClickAction(f, "acNewMaster"));
    for (const char* flag : {"chkActiv", "chkAutoValid", "chkShowNC"}) {
        auto* box = Control<QCheckBox>(f, flag);
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->isChecked()) << flag;
    }
    EXPECT_FALSE(m->fieldByName(QStringLiteral("IdTipDocumentContabil"))->isNull());
    const auto refusedAtSave = [&](const char* text) {
        said.lines.clear();
        ClickAction(f, "acSalveaza");
        EXPECT_EQ(said.lines, QStringList{QString::fromUtf8(text)});
    };
    refusedAtSave("Alegeti denumirea tipului de document contabil!");
    ASSERT_TRUE(Type(f, "edDenumire", QStringLiteral("Facturi furnizori")));
    refusedAtSave("Alegeti un cod pentru tipul de document contabil!");
    ASSERT_TRUE(Type(f, "edCod", QStringLiteral("FF")));
    // The kind code chooses the primary document types offered.
    const QString stock = scalar(QStringLiteral("select Denumire from _C_TipDoc where TipDoc = 'D'")).toString();
    ASSERT_FALSE(stock.isEmpty());
    ASSERT_TRUE(Pick(f, "cbTipDoc", stock));
    EXPECT_EQ(m->fieldByName(QStringLiteral("TipDoc"))->asString(), QStringLiteral("D"));
    ds::DataSet* primary = bo->DocumentPrimar();
    ASSERT_TRUE(primary->isActive());
    // The stock types (the demo's among them), none of another kind.
    ASSERT_TRUE(primary->locate(QStringLiteral("IdElemDic"), 801));
    EXPECT_EQ(primary->fieldByName(QStringLiteral("Nume"))->asString(), QStringLiteral("Factura intrare"));
    EXPECT_FALSE(primary->locate(QStringLiteral("IdElemDic"), 802));
    EXPECT_FALSE(primary->locate(QStringLiteral("IdElemDic"), 2301));

    ds::DataSet* d = bo->Detail();
    ASSERT_TRUE(ClickAction(f, "acAddDetail"));
    wdg::DBGrid* lines = f->DBGrid2();
    const int row = lines->currentIndex().row();
    ASSERT_GE(row, 0);
    const int counted = lines->columns().indexOf(QStringLiteral("IsInTranCont"));
    EXPECT_EQ(lines->model()->index(row, counted).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    EXPECT_EQ(d->fieldByName(QStringLiteral("IdTipDocumentContabil"))->value(),
              m->fieldByName(QStringLiteral("IdTipDocumentContabil"))->value());
    refusedAtSave("Alegeti documentul primar!");
    ASSERT_TRUE(PickInCell(lines, row, "DocumentPrimar", QStringLiteral("Factura intrare")));
    EXPECT_EQ(d->fieldByName(QStringLiteral("IdElemDic"))->asInteger(), 801);
    refusedAtSave("Alegeti macheta de contare!");
    // "Sterge" on the lines drops it.
    ASSERT_TRUE(ClickAction(f, "acDeleteDetail"));
    EXPECT_TRUE(d->isEmpty());
    said.lines.clear();
    ASSERT_TRUE(ClickAction(f, "acSalveaza"));
    EXPECT_TRUE(said.lines.isEmpty()) << said.text();
    EXPECT_EQ(rows(QStringLiteral("select TipDoc, Denumire, Cod, IsActiv, IsAutoValid, ShowNC from "
                                  "_C_TipDocumentContabil where Denumire = 'Facturi furnizori'")),
              QStringList{QStringLiteral("D|Facturi furnizori|FF|1|1|1")});
}

// Without a mapping, the type page's button only opens the other screen,
// on its list.
TEST_P(DocumentTypesTest, APrimaryTypeOpensItsAccountingDocumentType)
{
    auto* f = shownScreen<TFFTipDocPrimar>("acTipDocPrimar");
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(ClickRow(f->DBGrid1(), "IdElemDic", 2301));
    ASSERT_TRUE(ClickAction(f, "acMasterDetail"));
    ASSERT_TRUE(Click(f, "btnTipDocContabil"));
    auto* types = shownScreen<TFFMachetaContare>("acMachetaContare");
    ASSERT_NE(types, nullptr);
    EXPECT_FALSE(types->InDetailView);
}

// The type's page through its controls: a double click on the folder asks
// for it, the button opens the accounting document type of the type on its
// page, with its lines.
TEST_P(DocumentTypesTest, ThePrimaryTypesPageChoosesItsFolderAndOpensItsAccountingType)
{
    auto* f = shownScreen<TFFTipDocPrimar>("acTipDocPrimar");
    ASSERT_NE(f, nullptr);
    auto* bo = qobject_cast<TFBOTipDocPrimar*>(f->BO);
    ds::DataSet* m = bo->Master();
    ASSERT_TRUE(ClickRow(f->DBGrid1(), "IdElemDic", 2302));
    const int type = m->fieldByName(QStringLiteral("IdTipDocumentContabil"))->asInteger();
    ASSERT_TRUE(ClickAction(f, "acMasterDetail"));
    f->FolderDialog = [](QWidget*, const QString&) { return QStringLiteral("/arhiva/ordine"); };
    auto* path = Control<QLineEdit>(f, "edFileRepositoryPath");
    ASSERT_NE(path, nullptr);
    QTest::mouseDClick(path, Qt::LeftButton);
    EXPECT_EQ(m->fieldByName(QStringLiteral("FileRepositoryPath"))->asString(), QStringLiteral("/arhiva/ordine"));
    EXPECT_EQ(path->text(), QStringLiteral("/arhiva/ordine"));

    ASSERT_TRUE(Click(f, "btnTipDocContabil"));
    auto* types = shownScreen<TFFMachetaContare>("acMachetaContare");
    ASSERT_NE(types, nullptr);
    EXPECT_TRUE(types->InDetailView);
    auto* typesBo = qobject_cast<TFBOMachetaContare*>(types->BO);
    EXPECT_EQ(typesBo->Master()->fieldByName(QStringLiteral("IdTipDocumentContabil"))->asInteger(), type);
    ASSERT_TRUE(typesBo->Detail()->isActive());
    EXPECT_EQ(typesBo->Detail()->fieldByName(QStringLiteral("IdElemDic"))->asInteger(), 2302);
}

PV_INSTANTIATE_DB_TEST(DocumentTypesTest);

// The template chosen for a primary type is given, in the same save, to the
// transaction types of that type, whose links the posting reads; another
// type's transactions keep theirs.
TEST_P(DocumentTypesTest, APrimaryTypesTemplateIsTheTemplateOfItsTransactions)
{
    auto& con = programConnection();
    // Two templates of the payments' kind, the only ones its lines offer.
    con.execute(QStringLiteral("insert into _C_MachetaContare (IdMachetaContare, Denumire, Tip) values "
                               "(9801, 'Macheta test incasari', 'DF'), (9802, 'Macheta test plati', 'DF')"));
    con.execute(QStringLiteral("insert into _C_TipTranXTipDocPrimar (IdTipTran, IdTipDocument) values "
                               "(9501, 802), (9502, 802), (9503, 801)"));
    con.execute(QStringLiteral("insert into _C_MachetaContareXTipTran (IdTipTran, IdMachetaContare) values (9503, 9802)"));
    auto* f = shownScreen<TFFMachetaContare>("acMachetaContare");
    ASSERT_NE(f, nullptr);
    Said said;
    ASSERT_TRUE(ClickRow(f->DBGrid1(), "IdTipDocumentContabil", 902));
    ASSERT_TRUE(ClickAction(f, "acMasterDetail"));
    wdg::DBGrid* lines = f->DBGrid2();
    ASSERT_EQ(lines->model()->rowCount(), 1);
    const QString links = QStringLiteral("select IdTipTran, IdMachetaContare from _C_MachetaContareXTipTran "
                                         "where IdTipTran between 9501 and 9503 order by IdTipTran");
    // The type's line (the payment order's) made the cash register's, then
    // its template changed.
    for (const auto& [name, chosen] : {std::pair{"Macheta test incasari", "9801"}, std::pair{"Macheta test plati", "9802"}}) {
        ASSERT_TRUE(PickInCell(lines, 0, "DocumentPrimar", QStringLiteral("Registru de casa")));
        ASSERT_TRUE(PickInCell(lines, 0, "MachetaContare", QString::fromLatin1(name)));
        ASSERT_TRUE(ClickAction(f, "acSalveaza"));
        EXPECT_TRUE(said.lines.isEmpty()) << said.text();
        EXPECT_EQ(rows(links), (QStringList{QStringLiteral("9501|") + QLatin1String(chosen),
                                            QStringLiteral("9502|") + QLatin1String(chosen),
                                            QStringLiteral("9503|9802")}));
    }
}
