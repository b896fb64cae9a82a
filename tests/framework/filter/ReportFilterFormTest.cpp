// The report filter's own dialog, offscreen, through its objects.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>

#include "framework/data/QivError.h"
#include "framework/data/ReportClientDataSetForm.h"
#include "framework/data/ReportClientDataset.h"
#include "platform/dataset/Field.h"

using namespace pv;
using pv::db::FieldType;

namespace {

// Runs f and returns the message of an EQivException, or an empty string when nothing is thrown,
// so a comparison with a message also fails if f does not throw. Other exceptions pass through.
QString errorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const EQivException& e) {
        return e.message();
    }
    return QString();
}

// Chooses the field (its editor shows) and selects it alone.
void select(QListWidget* list, const QString& text)
{
    const auto found = list->findItems(text, Qt::MatchExactly);
    if (!found.isEmpty())
        list->setCurrentItem(found.first());
    // Runs after setCurrentItem, which may change the selection itself, and sets each item anew.
    // If no item has the text, nothing stays selected.
    for (int i = 0; i < list->count(); ++i)
        list->item(i)->setSelected(list->item(i)->text() == text);
}

// The steps build on one another: conditions added early are counted and expected in later checks,
// so their order matters.
TEST(ReportFilterForm, ThreePagesWithTheReportsOperandsAndRefusals)
{
    ds::DataSet tipuri;
    tipuri.addField("Id", FieldType::Integer);
    tipuri.addField("Nume", FieldType::String, 20);
    tipuri.createDataSet();
    tipuri.appendRecord({1, "Unu"});
    tipuri.appendRecord({2, "Doi"});

    // The chosen conditions are read through Choices(), while BuildWhere and NoRecords are asked
    // of the report dataset itself.
    TReportClientDataset r;
    const struct { const char* name; const char* expr; FieldType type; bool lookup; } fields[] = {
        {"Nume", "T.Nume", FieldType::String, false},
        {"Activ", "T.Activ", FieldType::Integer, false},
        {"Tip", "T.IdTip", FieldType::Integer, true},
    };
    for (const auto& x : fields) {
        TFilterField* f = r.FilterFields()->Add();
        f->SetDisplayName(x.name);
        f->SetFilterExpression(x.expr);
        f->SetFilterType(x.type);
        // Tip is an integer in the report but is picked by name: Id gives the value, Nume the text
        // in the box.
        if (x.lookup) {
            f->SetLookupDataSource(&tipuri);
            f->SetLookupKey("Id");
            f->SetLookupName("Nume");
        }
    }
    TFReportClientDataSetForm form(&r);
    EXPECT_EQ(form.windowTitle(), "Fields & Filter & Order");
    ASSERT_EQ(form.Pages()->count(), 3);
    EXPECT_EQ(form.Pages()->tabText(0), "Fields");
    EXPECT_EQ(form.Pages()->tabText(1), "Filter");
    EXPECT_EQ(form.Pages()->tabText(2), "Order");

    // The fields page shows the fields and changes nothing.
    EXPECT_EQ(form.AvailableFields()->count(), 3);
    EXPECT_EQ(form.AggregateBox()->count(), 5);
    form.AvailableFields()->item(0)->setSelected(true);
    // Clicks every button of the first page while a field is selected; a button that moved fields
    // would change one of the counts below.
    for (QPushButton* b : form.Pages()->widget(0)->findChildren<QPushButton*>())
        b->click();
    EXPECT_EQ(form.SelectedFields()->count(), 0);
    EXPECT_EQ(form.AvailableFields()->count(), 3);

    QStringList operands;
    for (int i = 0; i < form.OperandBox()->count(); ++i)
        operands << form.OperandBox()->itemText(i);
    EXPECT_EQ(operands, (QStringList{"egal", "mai mare", "mai mare sau egal", "mai mic", "mai mic sau egal",
                                     "incepe cu", "diferit"}));

    // An empty value stops the adding; "starts with" wants a string field.
    select(form.FilterFieldList(), "Nume");
    form.OperandBox()->setCurrentText("egal");
    form.AddConditionFromEditors();
    // The empty value is passed over without an exception, unlike the refused operands below.
    EXPECT_TRUE(r.Choices().Conditions().isEmpty());
    select(form.FilterFieldList(), "Activ");
    form.ValueEdit()->setText("1");
    form.OperandBox()->setCurrentText("incepe cu");
    EXPECT_EQ(errorOf([&] { form.AddConditionFromEditors(); }),
              "Acest operand nu lucreaza decat cu campuri string!");
    // The 1 typed above is still in the editor after the refusal, so only the operand has to
    // change.
    form.OperandBox()->setCurrentText("mai mare");
    form.AddConditionFromEditors();

    // A lookup field: its box over the lookup list, the key as the value.
    select(form.FilterFieldList(), "Tip");
    EXPECT_FALSE(form.LookupBox()->isHidden());
    EXPECT_TRUE(form.ValueEdit()->isHidden());
    ASSERT_EQ(form.LookupBox()->count(), 2);
    form.AddConditionFromEditors(); // nothing picked yet: nothing added
    EXPECT_EQ(r.Choices().Conditions().size(), 1);
    // Row 1 is Doi with Id 2, so the list entry shows Doi while the SQL gets 2.
    form.LookupBox()->setCurrentIndex(1);
    form.OperandBox()->setCurrentText("incepe cu");
    // A lookup field is refused with a message of its own, although it is an integer field like
    // Activ.
    EXPECT_EQ(errorOf([&] { form.AddConditionFromEditors(); }), "Acest operand nu lucreaza cu campuri string!");
    form.OperandBox()->setCurrentText("diferit");
    form.AddConditionFromEditors();

    ASSERT_EQ(form.SelectedFilters()->count(), 2);
    // The entry's wording is longer than the box's: "mai mare" becomes "mai mare decat", and
    // "diferit" becomes "diferit de".
    EXPECT_EQ(form.SelectedFilters()->item(0)->text(), "Activ mai mare decat 1");
    EXPECT_EQ(form.SelectedFilters()->item(1)->text(), "Tip diferit de Doi");
    EXPECT_EQ(r.BuildWhere(), "T.Activ > 1 AND T.IdTip <> 2");

    // "Fara inregistrari" is only noted; adding a condition unticks it.
    form.NoRecordsBox()->setChecked(true);
    EXPECT_TRUE(r.NoRecords());
    // Two conditions are in the list by now, yet only the false one is returned.
    EXPECT_EQ(r.BuildWhere(), " 1 = 0");
    select(form.FilterFieldList(), "Nume");
    form.ValueEdit()->setText("ab");
    form.OperandBox()->setCurrentText("incepe cu");
    form.AddConditionFromEditors();
    EXPECT_FALSE(r.NoRecords());
    EXPECT_EQ(r.Choices().Conditions().last().Text, "Nume incepe cu ab");
}

} // namespace
