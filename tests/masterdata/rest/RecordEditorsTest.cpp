// The small master-detail dictionaries as a user meets them: the list opens
// with its rows, "Adauga" shows the record page, the head is typed into its
// editors, picked from its boxes and ticked, "Salveaza" writes it, and the
// same editors rename it. Demo company, both engines.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>

#include <QTest>

#include "framework/forms/DataSetViewers.h"
#include "framework/forms/FMasterDetail.h"
#include "ledger/accounts/AccountPicker.h"
#include "masterdata/finance/FTipProdus.h"
#include "platform/widgets/DBGrid.h"
#include "tests/masterdata/rest/RestFixture.h"
#include "tests/support/UserInput.h"

using namespace pv;

namespace {

class RecordEditorsTest : public pv::test::RestFixture {
protected:
    // A text box or drop-down is typed into; a check box is clicked
    // ("click").
    static void use(QWidget* form, const char* editor, const QString& input)
    {
        if (input == QLatin1String("click"))
            pv::test::Click(form, editor);
        else
            pv::test::Type(form, editor, input);
    }
};

struct Input {
    const char* editor;
    const char* text;
};

// One screen: the command, what is typed for a new head and for its new
// name, and the head's stored columns (found by either name) after each.
struct ScreenCase {
    const char* action;
    // Where the list is edited: at the head office, or at the installation
    // it belongs to.
    pv::test::HeadOffice office;
    const char* table;
    const char* nameColumn;
    const char* columns;
    std::vector<Input> added;
    const char* addedName;
    const char* addedRow;
    std::vector<Input> renamed;
    const char* newName;
    const char* renamedRow;
};

TEST_P(RecordEditorsTest, EachDictionaryIsAddedRenamedAndDeletedThroughItsScreen)
{
    // A parameter for the document attribute to name.
    exec(QStringLiteral("insert into _AttributeParam (IdAttributeParam, Name, IsDateTime, IsTree, IsCheck) "
                        "values (901, 'Data livrare', 1, 0, 0)"));
    const ScreenCase cases[] = {
        {"acValuta", pv::test::HeadOffice::Yes, "_Valuta", "Nume", "Nume, NumeLung",
         {{"edNume", "CHF"}, {"edNumeLung", "Franc elvetian"}}, "CHF", "CHF|Franc elvetian",
         {{"edNume", "SFR"}}, "SFR", "SFR|Franc elvetian"},
        {"acTipProdus", pv::test::HeadOffice::No, "_ElemDictionar", "Nume", "Nume, IsActiv, IdDic",
         {{"edNume", "Ambalaje"}}, "Ambalaje", "Ambalaje|1|1210",
         {{"edNume", "Ambalaje returnabile"}}, "Ambalaje returnabile", "Ambalaje returnabile|1|1210"},
        // A new general explanation starts unticked; each click turns it.
        {"acExplicatie", pv::test::HeadOffice::Yes, "_Explicatie", "Denumire", "Denumire, Cod, IsActiv",
         {{"edDenumire", "Plata chirie"}, {"edCod", "CH"}, {"edIsActiv", "click"}}, "Plata chirie", "Plata chirie|CH|1",
         {{"edDenumire", "Chirie"}, {"edIsActiv", "click"}}, "Chirie", "Chirie|CH|0"},
        {"acExplicatiiDocumenteFinanciare", pv::test::HeadOffice::Yes, "_Explicatie", "Denumire", "Denumire, Cod, IsActiv, Alte, EsteDocFin",
         {{"edDenumire", "Decont deplasare"}, {"edCod", "DD"}, {"edAlte", "cu ordin de deplasare"}},
         "Decont deplasare", "Decont deplasare|DD|1|cu ordin de deplasare|1",
         {{"edDenumire", "Decont"}}, "Decont", "Decont|DD|1|cu ordin de deplasare|1"},
        // Monday and Friday; the delivery agent found by the start of his name.
        {"acRutaLivrare", pv::test::HeadOffice::No, "_RutaLivrare", "Nume", "Nume, IdAgentLivrare, Calendar, IdSpatiu",
         {{"edNume", "Arad Nord"}, {"edAgentLivrare", "Dum"}, {"edZ1", "click"}, {"edZ5", "click"}}, "Arad Nord",
         "Arad Nord|103|1000100|1",
         {{"edNume", "Arad Sud"}, {"edZ1", "click"}, {"edZ7", "click"}}, "Arad Sud", "Arad Sud|103|0000101|1"},
        {"acZonaDepozit", pv::test::HeadOffice::No, "_Zona", "Nume", "Nume, IdSectie, IdSpatiu",
         {{"edNume", "Rafturi B"}, {"edSectie", "Cos"}}, "Rafturi B", "Rafturi B|2|1",
         {{"edNume", "Rafturi C"}, {"edSectie", "Med"}}, "Rafturi C", "Rafturi C|1|1"},
        {"acAtributeDocumente", pv::test::HeadOffice::Yes, "_Attribute", "Nume", "Nume, Cod, IdAttributeParam",
         {{"edNume", "Termen livrare"}, {"edCod", "TL"}, {"edParametru", "Data l"}}, "Termen livrare",
         "Termen livrare|TL|901",
         {{"edNume", "Livrare"}}, "Livrare", "Livrare|TL|901"},
    };
    for (const ScreenCase& c : cases) {
        SCOPED_TRACE(c.action);
        setHeadOffice(c.office);
        startProgram(1);
        auto* f = openScreen<TFFMasterDetail>(QString::fromLatin1(c.action));
        ASSERT_NE(f, nullptr);
        // The editors used, "Salveaza" pressed, and the stored head.
        const auto enterAndSave = [&](const std::vector<Input>& inputs) {
            for (const Input& in : inputs)
                use(f, in.editor, QString::fromUtf8(in.text));
            f->ActionList1Update();
            EXPECT_TRUE(pv::test::ClickAction(f, "acSalveaza"));
            EXPECT_TRUE(shown.isEmpty()) << shown.join(QLatin1Char('\n')).toStdString();
            return rows(QStringLiteral("select %1 from %2 where %3 in ('%4', '%5')")
                            .arg(QString::fromLatin1(c.columns), QString::fromLatin1(c.table),
                                 QString::fromLatin1(c.nameColumn), QString::fromLatin1(c.addedName),
                                 QString::fromLatin1(c.newName)));
        };
        f->ActionList1Update();
        ASSERT_TRUE(f->acNewMaster()->isVisible() && f->acNewMaster()->isEnabled());
        EXPECT_TRUE(pv::test::ClickAction(f, "acNewMaster"));
        ASSERT_TRUE(f->InDetailView);
        EXPECT_EQ(enterAndSave(c.added), QStringList{QString::fromUtf8(c.addedRow)});
        EXPECT_EQ(enterAndSave(c.renamed), QStringList{QString::fromUtf8(c.renamedRow)});
        // Back on the list, "Sterge" asks and deletes the row at once; a
        // "No" keeps it.
        ASSERT_TRUE(pv::test::ClickAction(f, "acMasterDetail"));
        ASSERT_FALSE(f->InDetailView);
        ds::DataSet* m = f->dsMaster()->dataSet();
        ASSERT_TRUE(m->locate(QString::fromLatin1(c.nameColumn), QString::fromUtf8(c.newName)));
        const QString stored = QStringLiteral("select count(*) from %1 where %2 = '%3'")
                                   .arg(QString::fromLatin1(c.table), QString::fromLatin1(c.nameColumn),
                                        QString::fromLatin1(c.newName));
        shown.clear();
        answer = pv::MessageButton::No;
        ASSERT_TRUE(pv::test::ClickAction(f, "acStergeMaster"));
        EXPECT_EQ(shown, QStringList{QStringLiteral("Doriti sa stergeti inregistrarea curenta?")});
        EXPECT_EQ(count(stored), 1);
        answer = pv::MessageButton::Yes;
        shown.clear();
        ASSERT_TRUE(pv::test::ClickAction(f, "acStergeMaster"));
        EXPECT_EQ(shown, QStringList{QStringLiteral("Doriti sa stergeti inregistrarea curenta?")});
        EXPECT_EQ(count(stored), 0);
        EXPECT_FALSE(m->locate(QString::fromLatin1(c.nameColumn), QString::fromUtf8(c.newName)));
        shown.clear();
        f->close();
    }
}

// The head's checks stop "Salveaza" with their message and keep what was
// typed; the missing part typed, the same button saves.
TEST_P(RecordEditorsTest, ARefusedHeadKeepsWhatWasTyped)
{
    auto* f = openScreen<TFFMasterDetail>(QStringLiteral("acValuta"));
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(pv::test::ClickAction(f, "acNewMaster"));
    use(f, "edNume", QStringLiteral("CHF"));
    f->ActionList1Update();
    EXPECT_TRUE(pv::test::ClickAction(f, "acSalveaza"));
    EXPECT_EQ(shown, QStringList{QStringLiteral("Introduceti numele si numele lung al valutei!")});
    EXPECT_EQ(count(QStringLiteral("select count(*) from _Valuta where Nume = 'CHF'")), 0);
    EXPECT_EQ(f->findChild<QLineEdit*>(QStringLiteral("edNume"))->text(), QStringLiteral("CHF"));
    use(f, "edNumeLung", QStringLiteral("Franc elvetian"));
    f->ActionList1Update();
    EXPECT_TRUE(pv::test::ClickAction(f, "acSalveaza"));
    EXPECT_EQ(rows(QStringLiteral("select NumeLung from _Valuta where Nume = 'CHF'")),
        QStringList{QStringLiteral("Franc elvetian")});
}


// A list opened from its command shows its rows at once, without a
// "Reciteste" first.
TEST_P(RecordEditorsTest, ListsOpenedFromTheMenuShowTheirRows)
{
    // A row for each list the demo leaves empty.
    exec(QStringLiteral("insert into _RutaLivrare (IdSpatiu, IdRutaLivrare, Nume, Calendar) values (1, 41, 'Arad', '1000000')"));
    exec(QStringLiteral("insert into _Attribute (IdAttribute, Nume, Cod) values (41, 'Numar comanda', 'NC')"));
    exec(QStringLiteral("insert into _MedexVersion (IdMedex, DataValabilitateStart) values (41, '2026-01-01 00:00:00')"));
    exec(QStringLiteral("insert into _Chitantier (IdChitantier, IdAgent) values (41, 101)"));
    const struct {
        const char* action;
        const char* rows; // counted by the test
    } lists[] = {
        {"acValuta", "select count(*) from _Valuta"},
        {"acTipProdus", "select count(*) from _ElemDictionar E join _Dictionar D on D.IdDic = E.IdDic "
                        "where D.Nume = 'TIPPRODUS'"},
        {"acExplicatie", "select count(*) from _Explicatie"},
        {"acExplicatiiDocumenteFinanciare", "select count(*) from _Explicatie where EsteDocFin = 1"},
        {"acRutaLivrare", "select count(*) from _RutaLivrare"},
        {"acZonaDepozit", "select count(*) from _Zona"},
        {"acAtributeDocumente", "select count(*) from _Attribute"},
        {"acMedex", "select count(*) from _MedexVersion"},
        // A book's numbers by prefix and suffix.
        {"acSeriiChitanta", "select count(*) from (select distinct C.IdChitantier, S.Prefix, S.Sufix from _Chitantier C "
                            "left join _SerieChitanta S on S.IdChitantier = C.IdChitantier) X"},
    };
    for (const auto& l : lists) {
        auto* f = openScreen<TFFMasterDetail>(QString::fromLatin1(l.action));
        ASSERT_NE(f, nullptr) << l.action;
        const int expected = count(QString::fromLatin1(l.rows));
        EXPECT_GT(expected, 0) << l.action;
        ds::DataSet* m = f->dsMaster()->dataSet();
        ASSERT_NE(m, nullptr) << l.action;
        EXPECT_TRUE(m->isActive()) << l.action;
        EXPECT_EQ(m->isActive() ? m->recordCount() : -1, expected) << l.action;
        f->close();
    }
}

// A product type's posting accounts are set in its account grid: the
// ellipsis of "Cont" or a digit typed there opens the account picker,
// Delete clears the account (its stored row goes at the save).
TEST_P(RecordEditorsTest, AProductTypesAccountsAreChosenInItsGrid)
{
    exec(QStringLiteral("insert into _ElemDictionar (IdElemDic, Nume, IdDic, IsActiv) values "
                        "(-6101, 'Cont stoc', -610, 1), (-6102, 'Cont venit', -610, 1)"));
    setHeadOffice(pv::test::HeadOffice::No);
    startProgram(1);
    auto* f = openScreen<TFFTipProdus>(QStringLiteral("acTipProdus"));
    ASSERT_NE(f, nullptr);
    ds::DataSet* m = f->dsMaster()->dataSet();
    ASSERT_TRUE(m->locate(QStringLiteral("Nume"), QStringLiteral("Marfa")));
    const int type = m->fieldByName(QStringLiteral("IdElemDic"))->asInteger();
    EXPECT_TRUE(pv::test::ClickAction(f, "acMasterDetail"));
    ASSERT_TRUE(f->InDetailView);

    QString symbol;
    int typedKey = -1;
    ScopedModalHook picker([&](QDialog& d) {
        auto* p = qobject_cast<TFFAlegereCont*>(&d);
        if (!p)
            return int(QDialog::Rejected);
        typedKey = p->InitialKey;
        pv::test::TypeInto(p->Edit1, symbol);
        p->btnAdauga->click();
        return p->result();
    });
    wdg::DBGrid* grid = f->DBGrid2();
    ds::DataSet* kinds = grid->dataSet();
    const int account = grid->columns().indexOf(QStringLiteral("Cont"));
    ASSERT_GE(account, 0);
    const auto toKind = [&](int id) {
        for (int row = 0; row < kinds->recordCount(); ++row)
            if (kinds->value(row, kinds->fieldByName(QStringLiteral("IdElemDic"))).toInt() == id) {
                pv::test::ClickCell(grid, row, account);
                return true;
            }
        return false;
    };
    ASSERT_TRUE(toKind(-6101));
    symbol = QStringLiteral("371");
    grid->clickEllipsis();
    EXPECT_EQ(typedKey, 0);
    ASSERT_TRUE(toKind(-6102));
    symbol = QStringLiteral("707");
    QTest::keyClick(grid, Qt::Key_7);
    EXPECT_EQ(typedKey, int(Qt::Key_7));
    f->ActionList1Update();
    EXPECT_TRUE(pv::test::ClickAction(f, "acSalveaza"));
    const QString stored = QStringLiteral("select IdTipContare, SymbolCont from _TipProdusContare where IdTipProdus = %1 "
                                          "and IdTipContare in (-6101, -6102) order by IdTipContare")
                               .arg(type);
    EXPECT_EQ(rows(stored), (QStringList{QStringLiteral("-6102|707"), QStringLiteral("-6101|371")}));

    ASSERT_TRUE(toKind(-6101));
    QTest::keyClick(grid, Qt::Key_Delete);
    f->ActionList1Update();
    EXPECT_TRUE(pv::test::ClickAction(f, "acSalveaza"));
    EXPECT_EQ(rows(stored), QStringList{QStringLiteral("-6102|707")});
    EXPECT_TRUE(shown.isEmpty()) << shown.join(QLatin1Char('\n')).toStdString();
}

} // namespace

PV_INSTANTIATE_DB_TEST(RecordEditorsTest);
