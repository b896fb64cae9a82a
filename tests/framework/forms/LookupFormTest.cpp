// The record picker as a user meets it: captions over the columns, no
// keys, and the letter that opened it kept when the next ones are typed.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>

#include "framework/data/ModalRun.h"
#include "framework/forms/FLookupForm.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/widgets/DBGrid.h"

using namespace pv;

// Runs the picker modally over an in-memory dataset of four partners and drives it from inside a
// modal hook, because RunModal does not return until the dialog has ended. The hook types, copies
// what it sees into locals and returns the picker's result. The checks follow the run and read
// those locals and the dataset's current record.
TEST(LookupForm, ShowsCaptionsHidesKeysAndKeepsWhatIsTyped)
{
    ds::DataSet partners;
    partners.addFieldDef(QStringLiteral("IDPARTENER"), ds::FieldType::Integer);
    partners.addFieldDef(QStringLiteral("NUME"), ds::FieldType::String, 40);
    partners.addFieldDef(QStringLiteral("CodFiscal"), ds::FieldType::String, 13);
    partners.createDataSet();
    partners.appendRecord({1, QStringLiteral("Opal SRL"), QStringLiteral("RO111")});
    partners.appendRecord({2, QStringLiteral("Popa Ion"), QStringLiteral("RO222")});
    partners.appendRecord({3, QStringLiteral("Popescu SA"), QStringLiteral("RO333")});
    partners.appendRecord({4, QStringLiteral("Pruna SRL"), QStringLiteral("RO444")});
    partners.first();
    std::unique_ptr<TFFLookupForm> picker(TFFLookupForm::Create1(nullptr, true, QString(), QStringLiteral("Parteneri"),
                                                                 &partners));
    // A letter typed on a cell opened the picker with that letter.
    picker->edFiltrare1->setText(QStringLiteral("P"));
    picker->KeepFilterText = true;
    QStringList titles;
    QString typed, chosen;
    int rows = 0;
    ScopedModalHook hook([&](QDialog&) {
        QCoreApplication::processEvents();
        // The keys land after the preset P and give Pope. Of the four names just Popescu SA has
        // that text, since Popa differs at its fourth letter, so one row is left.
        QTest::keyClicks(picker->edFiltrare1, QStringLiteral("ope"));
        typed = picker->edFiltrare1->text();
        rows = partners.recordCount();
        wdg::DBGrid* grid = picker->cxGrid1;
        for (int i = 0; i < grid->columns().count(); ++i)
            if (!grid->isColumnHidden(i))
                titles << grid->model()->headerData(i, Qt::Horizontal).toString();
        // F12 accepts the current row; the result it leaves is what RunModal hands back.
        QTest::keyClick(picker->edFiltrare1, Qt::Key_F12);
        return picker->result();
    });
    EXPECT_EQ(RunModal(*picker), int(QDialog::Accepted));
    EXPECT_EQ(typed, QStringLiteral("Pope"));
    EXPECT_EQ(rows, 1);
    EXPECT_EQ(partners.fieldByName(QStringLiteral("NUME"))->asString(), QStringLiteral("Popescu SA"));
    // IDPARTENER has no title here because hidden columns were skipped while collecting.
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Nume"), QStringLiteral("Cod fiscal")}));
}
