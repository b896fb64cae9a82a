/*
 * Drives TFFilterClientDataSetForm from code, by setting its editors and list selections and then
 * calling its methods. Both tests offer the fields on the dataset first and build the form over it
 * afterwards. Adding turns the selected fields, the operand and the value into conditions of the
 * dataset, and the tests read these back as entry text and as SQL.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>

#include "framework/data/FFilterClientDataSetForm.h"
#include "framework/data/FilterClientDataset.h"
#include "framework/data/QivError.h"
#include "platform/dataset/DataSet.h"

using namespace pv;
using pv::db::FieldType;

namespace {

TEST(FilterForm, EditorsAddConditionsAndSortEntries)
{
    QObject owner;
    // Owned by owner, which is declared before the form and so outlives it.
    auto* f = new TFilterClientDataset(&owner);
    const struct { const char* name; FieldType type; bool hidden; } fields[] = {
        {"Nume", FieldType::String, false}, {"Activ", FieldType::Integer, false}, {"Ascuns", FieldType::String, true}};
    for (const auto& x : fields) {
        TFilterField* fld = f->FilterFields()->Add();
        fld->SetDisplayName(x.name);
        fld->SetFilterExpression(QStringLiteral("P.%1").arg(QLatin1String(x.name)));
        fld->SetFilterType(x.type);
        fld->SetNotVisible(x.hidden);
        TOrderField* o = f->OrderFields()->Add();
        o->SetDisplayName(x.name);
        o->SetOrderExpression(QStringLiteral("P.%1").arg(QLatin1String(x.name)));
    }
    TFFilterClientDataSetForm form(f);
    // The field marked not visible is left out of the filter list only; the order list still has
    // it, as item(2) below.
    ASSERT_EQ(form.FilterFieldList()->count(), 2);

    form.OperandBox()->setCurrentText("starts with");
    form.ValueEdit()->setText("ab");
    form.FilterFieldList()->item(0)->setSelected(true);
    form.FilterFieldList()->item(1)->setSelected(true);
    // The string field is added before the integer field stops the adding.
    EXPECT_THROW(form.AddConditionFromEditors(), EQivException);
    ASSERT_EQ(f->Conditions().size(), 1);
    EXPECT_EQ(f->Conditions()[0].Text, "Nume starts with ab");
    // The operand is stored in its SQL form, not as it was picked in the box.
    EXPECT_EQ(f->Conditions()[0].Operand, " like ");

    form.FilterFieldList()->item(0)->setSelected(false);
    form.OperandBox()->setCurrentText("Is Null");
    form.AddConditionFromEditors();
    ASSERT_EQ(f->Conditions().size(), 2);
    EXPECT_EQ(f->Conditions()[1].Text, "Activ is null ");
    EXPECT_TRUE(form.ValueEdit()->text().isEmpty());
    EXPECT_EQ(form.SelectedFilters()->count(), 2);

    form.OrderFieldList()->item(1)->setSelected(true);
    form.OrderFieldList()->item(2)->setSelected(true);
    form.AddOrders();
    form.SelectedOrders()->item(0)->setSelected(true);
    form.ChangeOrderDirection();
    // The desc entry brings a trailing space of its own, hence the two spaces before the comma.
    EXPECT_EQ(f->BuildOrderBy(), "ORDER BY P.Activ desc  , P.Ascuns");
    // Nothing is selected again here, so the entry has to be still selected after its direction
    // changed.
    form.RemoveOrders();
    EXPECT_EQ(f->BuildOrderBy(), "ORDER BY P.Ascuns");
}

TEST(FilterForm, LookupAndDateFieldsHaveTheirOwnEditors)
{
    // Declared before owner, so it is destroyed after the filter field that is given its address.
    ds::DataSet tipuri;
    tipuri.addField("Id", FieldType::Integer);
    tipuri.addField("Nume", FieldType::String, 20);
    tipuri.createDataSet();
    tipuri.appendRecord({1, "Unu"});
    tipuri.appendRecord({2, "Doi"});
    QObject owner;
    auto* f = new TFilterClientDataset(&owner);
    TFilterField* tip = f->FilterFields()->Add();
    tip->SetDisplayName("Tip");
    tip->SetFilterExpression("P.IdTip");
    tip->SetFilterType(FieldType::Integer);
    tip->SetLookupDataSource(&tipuri);
    tip->SetLookupKey("Id");
    tip->SetLookupName("Nume");
    TFilterField* data = f->FilterFields()->Add();
    data->SetDisplayName("Data");
    data->SetFilterExpression("P.Data");
    data->SetFilterType(FieldType::DateTime);
    TFFilterClientDataSetForm form(f);

    // Choosing a field shows its editor; the selection says what is added.
    form.FilterFieldList()->setCurrentRow(1);
    // Making a row current can also select it, so the selection is cleared and then set by hand.
    // Clearing leaves the current row as it is, and with it the editor shown.
    form.FilterFieldList()->clearSelection();
    form.FilterFieldList()->item(1)->setSelected(true);
    EXPECT_FALSE(form.DatePicker()->isHidden());
    form.DatePicker()->setDate(QDate(2024, 3, 5));
    // The picker writes its date into the value editor as day/month/year, and the condition's text
    // below shows the same form.
    EXPECT_EQ(form.ValueEdit()->text(), "05/03/2024");
    form.OperandBox()->setCurrentText(">=");
    form.AddConditionFromEditors();
    ASSERT_EQ(f->Conditions().size(), 1);
    EXPECT_EQ(f->Conditions()[0].Text, "Data >= 05/03/2024");
    EXPECT_TRUE(f->ConditionValueText(f->Conditions()[0]).startsWith("'2024-03-05"));

    form.FilterFieldList()->setCurrentRow(0);
    form.FilterFieldList()->clearSelection();
    form.FilterFieldList()->item(0)->setSelected(true);
    EXPECT_TRUE(form.DatePicker()->isHidden());
    ASSERT_EQ(form.LookupBox()->count(), 2);
    form.LookupBox()->setCurrentIndex(0);
    form.OperandBox()->setCurrentText("starts with");
    // A lookup field is compared by its key, so "starts with" is refused and nothing is added: the
    // next add brings the count to 2, not 3.
    EXPECT_THROW(form.AddConditionFromEditors(), EQivException);
    form.OperandBox()->setCurrentText("=");
    form.AddConditionFromEditors();
    ASSERT_EQ(f->Conditions().size(), 2);
    EXPECT_EQ(f->Conditions()[1].Text, "Tip = Unu");
    // The entry shows the name Unu, while the SQL gets its key, 1.
    EXPECT_EQ(f->BuildWhere(), "P.Data >= '2024-03-05 00:00:00.000' AND P.IdTip = 1");
}

} // namespace
