// The fixed-asset dictionaries through their screens, both engines: a class
// added under the current one, its checks in order (the durations' bounds),
// the tree following the list; a group's required fields; the other screens
// open from their commands on the demo company.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include "assets/cards/FClasaMF.h"
#include "framework/data/MessageHook.h"
#include "framework/forms/FMaster.h"
#include "platform/dataset/DataSet.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DTDBTreeView.h"
#include "tests/support/ScreenTest.h"
#include "tests/support/UserInput.h"

using namespace pv;

namespace {

class AssetDictionariesTest : public pv::test::ScreenTest {
protected:
    // Puts the grid on the row whose `field` shows `text`.
    static bool selectRow(wdg::DBGrid* grid, const char* field, const QString& text)
    {
        const int column = grid->columns().indexOf(QString::fromLatin1(field));
        for (int row = 0; row < grid->model()->rowCount(); ++row) {
            const QModelIndex cell = grid->model()->index(row, column);
            if (cell.data().toString() == text) {
                // A click on the row's cell (the grid may keep its column).
                pv::test::ClickCell(grid, row, column);
                return grid->currentIndex().row() == row;
            }
        }
        ADD_FAILURE() << "no row " << text.toStdString();
        return false;
    }
    // A new row of the grid, typed cell by cell, then saved; what the screen said.
    QStringList typeRowAndSave(TFFMaster* f, const QList<QPair<const char*, QString>>& cells)
    {
        QStringList said;
        ScopedMessageHook hook([&](const MessageRequest& m) {
            said << m.text;
            return MessageButton::Ok;
        });
        wdg::DBGrid* grid = f->DBGrid1();
        closeCellEditor(grid);
        QTest::keyClick(grid, Qt::Key_Insert);
        const int row = grid->currentIndex().row();
        for (const auto& [field, text] : cells) {
            if (QLatin1String(field).startsWith(QLatin1String("Grupa")))
                pv::test::PickInCell(grid, row, field, text);
            else
                pv::test::TypeInCell(grid, row, field, text);
        }
        pv::test::ClickAction(f, "acSalveaza");
        return said;
    }
    int count(const QString& sql) { return scalar(sql).toInt(); }
    // Escape in an open cell editor closes it, leaving the cell as it was.
    static void closeCellEditor(wdg::DBGrid* grid)
    {
        for (QWidget* e : grid->viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (e->isVisible() && (qobject_cast<QLineEdit*>(e) || qobject_cast<QComboBox*>(e)))
                QTest::keyClick(e, Qt::Key_Escape);
        grid->setFocus();
    }
    // Escape drops the row being typed: first out of an open cell editor,
    // then on the grid (on a list at rest Escape would close the screen).
    static void cancel(TFFMaster* f)
    {
        wdg::DBGrid* grid = f->DBGrid1();
        const auto pending = [grid] {
            const auto state = grid->dataSet()->state();
            return state == ds::DataSetState::Insert || state == ds::DataSetState::Edit;
        };
        if (!pending())
            return;
        closeCellEditor(grid);
        if (pending())
            QTest::keyClick(grid, Qt::Key_Escape);
    }
};

} // namespace

TEST_P(AssetDictionariesTest, AClassIsAddedUnderTheCurrentOneWithinItsDurationBounds)
{
    auto* f = openShown<TFFClasaMF>("acClasaMF");
    ASSERT_NE(f, nullptr);
    // The tree shows the catalogue's top classes.
    QStringList top;
    for (int i = 0; i < f->Tree()->topLevelItemCount(); ++i)
        top << f->Tree()->topLevelItem(i)->text(0);
    EXPECT_TRUE(top.contains(QStringLiteral("Masini, utilaje si instalatii de lucru"))) << top.join(u'|').toStdString();
    EXPECT_FALSE(top.contains(QStringLiteral("Calculatoare electronice si echipamente periferice")));

    const int machines = scalar(QStringLiteral("select IdClasaMF from _MF_Clasa where Cod = '2.2'")).toInt();
    struct Case { const char* min; const char* max; const char* refusal; };
    const Case cases[] = {
        {"0", "", "Introduceti durata minima de functionare ca numar pozitiv!"},
        {"6", "", "Introduceti durata maxima de functionare ca numar pozitiv!"},
        {"6", "5", "Durata maxima de functionare trebuie sa fie mai mare sau egala cu durata minima de functionare!"},
        {"5", "5", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.min + std::string("-") + c.max);
        cancel(f);
        ASSERT_TRUE(selectRow(f->DBGrid1(), "Cod", QStringLiteral("2.2")));
        QList<QPair<const char*, QString>> cells = {{"Cod", QStringLiteral("2.2.99")},
                                                    {"Nume", QStringLiteral("Masini de proba")},
                                                    {"GrupaMF", QStringLiteral("Instalatii")},
                                                    {"DurMinFunc", QString::fromLatin1(c.min)}};
        if (*c.max)
            cells.append({"DurMaxFunc", QString::fromLatin1(c.max)});
        const QStringList said = typeRowAndSave(f, cells);
        if (c.refusal) {
            EXPECT_EQ(said, QStringList{QString::fromLatin1(c.refusal)});
            EXPECT_EQ(count(QStringLiteral("select count(*) from _MF_Clasa where Cod = '2.2.99'")), 0);
        } else {
            EXPECT_TRUE(said.isEmpty()) << said.join(u'\n').toStdString();
        }
    }
    EXPECT_EQ(rows(QStringLiteral("select C.IdParinte, C.DurMinFunc, C.DurMaxFunc, C.IsActiv, G.Cod from _MF_Clasa C "
                                  "join _MF_Grupa G on G.IdGrupaMF = C.IdGrupaMF where C.Cod = '2.2.99'")),
              QStringList{QStringLiteral("%1|5|5|1|2").arg(machines)});

    // A class without a group is refused first.
    cancel(f);
    ASSERT_TRUE(selectRow(f->DBGrid1(), "Cod", QStringLiteral("2.2")));
    EXPECT_EQ(typeRowAndSave(f, {{"Cod", QStringLiteral("2.2.98")}, {"DurMinFunc", QStringLiteral("-1")}}),
              QStringList{QStringLiteral("Introduceti grupa mijlocului fix")});
}

TEST_P(AssetDictionariesTest, AGroupNeedsItsCodeNameAndType)
{
    auto* f = openShown<TFFMaster>("acGrupaMF");
    ASSERT_NE(f, nullptr);
    const int before = count(QStringLiteral("select count(*) from _MF_Grupa"));
    EXPECT_EQ(typeRowAndSave(f, {{"Cod", QStringLiteral("   ")}, {"Nume", QStringLiteral("Necorporale")}}),
              QStringList{QStringLiteral("Introduceti codul!")});
    cancel(f);
    EXPECT_EQ(typeRowAndSave(f, {{"Cod", QStringLiteral("4")}, {"Nume", QStringLiteral("Necorporale")}}),
              QStringList{QStringLiteral("Introduceti tipul grupei!")});
    cancel(f);
    EXPECT_TRUE(typeRowAndSave(f, {{"Cod", QStringLiteral("4")},
                                   {"Nume", QStringLiteral("Necorporale")},
                                   {"Grupa", QStringLiteral("Necorporale")}})
                    .isEmpty());
    EXPECT_EQ(count(QStringLiteral("select count(*) from _MF_Grupa")), before + 1);
    EXPECT_EQ(rows(QStringLiteral("select G.IsActiv, E.Nume from _MF_Grupa G join _ElemDictionar E on "
                                  "E.IdElemDic = G.IdTipGrupa where G.Cod = '4'")),
              QStringList{QStringLiteral("1|Necorporale")});
}

TEST_P(AssetDictionariesTest, TheExplanationsOpenFromTheirCommand)
{
    auto* f = openScreenForm(QStringLiteral("acExplicatieMF"));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Explicatii documente MF"));
}

PV_INSTANTIATE_DB_TEST(AssetDictionariesTest);
