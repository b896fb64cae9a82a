// The fiscal papers as the user works them, on both engines: debts to the
// state budget and the list of their obligations; the payments of fiscal
// receipts by cash and by bank with their article lines, VAT and the spread
// of a line over months; the fiscal receipts of a settlement entered in one
// grid; an employee's expense document with its payment. Sums are checked
// against the raw rows and the notes the documents were posted into.
#include <QAction>
#include <QTest>

#include "cashbank/budgetdebts/BODocumentPlataBuget.h"
#include "cashbank/budgetdebts/FDocumentPlataBuget.h"
#include "framework/data/BOMaster.h"
#include "framework/data/MessageHook.h"
#include "framework/forms/FMaster.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/widgets/DBEditors.h"
#include "platform/widgets/DBGrid.h"
#include "shell/ExceptionHook.h"
#include "shell/MainForm.h"
#include "tests/support/ScreenTest.h"
#include "tests/support/UserInput.h"

using namespace pv;
using namespace pv::test;

namespace {

std::string lines(const QStringList& l) { return l.join(QLatin1Char('\n')).toStdString(); }

class FiscalScreenTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        m_hook = std::make_unique<ScopedMessageHook>([this](const MessageRequest& r) {
            said << r.text;
            return answers.isEmpty() ? MessageButton::Yes : answers.takeFirst();
        });
        // The refusals that reach the program's error handler.
        m_previousHandler = SetApplicationExceptionHandler([this](const ApplicationError& e) { said << e.message; });
    }
    void TearDown() override
    {
        if (m_previousHandler)
            SetApplicationExceptionHandler(m_previousHandler);
        m_hook.reset();
        ScreenTest::TearDown();
    }

    template <class T>
    T* shown(T* f)
    {
        if (f) {
            mainForm().show();
            f->show();
        }
        return f;
    }

    // A new row typed into a list grid, then "Salveaza".
    void typeRow(TFFMaster* f, const QList<QPair<const char*, QString>>& cells, const QStringList& picked = {})
    {
        wdg::DBGrid* grid = f->DBGrid1();
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_Insert);
        const int row = grid->currentIndex().row();
        for (const auto& [field, value] : cells) {
            if (picked.contains(QLatin1String(field)))
                PickInCell(grid, row, field, value);
            else
                TypeInCell(grid, row, field, value);
        }
        f->acSalveaza()->trigger();
    }

    // The lines of the notes a document was posted into, "debit=credit
    // value" (value in cents), from the note rows; `column` names the
    // document's key in the primary documents' table.
    QStringList postedLines(const char* column, int id)
    {
        return rows(QStringLiteral(
                        "select DA.Symbol || '=' || CA.Symbol || ' ' || "
                        "cast(cast(round(D.DebitValue * 100) as integer) as varchar(20)) "
                        "from _C_DocXDocument L "
                        "inner join _C_AccountingNote N on N.IdDoc = L.IdDoc "
                        "inner join _C_AccountingNoteDetail D on D.IdSpatiu = N.IdSpatiu and D.IdAccountingNote = N.IdAccountingNote "
                        "inner join _C_Account DA on DA.IdAccount = D.IdDebitAccount "
                        "inner join _C_Account CA on CA.IdAccount = D.IdCreditAccount "
                        "where L.%1 = %2 order by 1")
                        .arg(QLatin1String(column))
                        .arg(id));
    }
    QString leaf(const char* symbol)
    {
        return scalar(QStringLiteral("select min(Symbol) from _C_Account where coalesce(HasAnalitics, 0) = 0 and "
                                     "(Symbol = '%1' or Symbol like '%1.%')")
                          .arg(QLatin1String(symbol)))
            .toString();
    }

    QStringList said;
    QList<MessageButton> answers;

private:
    std::unique_ptr<ScopedMessageHook> m_hook;
    ApplicationExceptionHandler m_previousHandler;
};

} // namespace

TEST_P(FiscalScreenTest, TheObligationsOfTheStateBudgetAreTypedAndOnlyActiveOnesAreOffered)
{
    auto* f = shown(openScreen<TFFMaster>(QStringLiteral("acTipDocStat")));
    ASSERT_NE(f, nullptr);
    typeRow(f, {{"Cod", QStringLiteral("X")}});
    said.removeDuplicates();
    EXPECT_EQ(lines(said), lines({QStringLiteral("Introduceti denumirea!")}));
    said.clear();
    qobject_cast<TFBOMaster*>(f->BO)->Master()->cancel();
    typeRow(f, {{"Denumire", QStringLiteral("Amenzi")}, {"IsActiv", QStringLiteral("nu")}, {"Cod", QStringLiteral("AM")}},
            {QStringLiteral("IsActiv")});
    EXPECT_TRUE(said.isEmpty()) << lines(said);
    EXPECT_EQ(rows(QStringLiteral("select E.Denumire || '|' || cast(E.IsActiv as varchar(5)) || '|' || coalesce(E.Cod, '') "
                                  "from _Explicatie E inner join _ExplicatieXTipTran X on X.IdExplicatie = E.IdExplicatie "
                                  "where X.IdTipTran = -110115 and E.Denumire = 'Amenzi'")),
              QStringList{QStringLiteral("Amenzi|0|AM")});

    // A debt offers the active obligations of its type only.
    auto* d = shown(openScreen<TFFDocumentPlataBuget>(QStringLiteral("acDocumentStat")));
    ASSERT_NE(d, nullptr);
    d->acNewMaster()->trigger();
    auto* explanation = Control<wdg::DBLookupCombo>(d, "lcbCauzaPV");
    ASSERT_NE(explanation, nullptr);
    QStringList offered;
    for (int i = 0; i < explanation->count(); ++i)
        offered << explanation->itemText(i);
    EXPECT_TRUE(offered.contains(QStringLiteral("TVA de plata"))) << lines(offered);
    EXPECT_FALSE(offered.contains(QStringLiteral("Amenzi"))) << lines(offered);
}

TEST_P(FiscalScreenTest, AStateBudgetDebtKeepsItsTermIsConfirmedWithoutLinesAndPosted)
{
    auto* f = shown(openScreen<TFFDocumentPlataBuget>(QStringLiteral("acDocumentStat")));
    ASSERT_NE(f, nullptr);
    auto* bo = qobject_cast<TFBODocumentPlataBuget*>(f->BO);
    ASSERT_NE(bo, nullptr);
    ds::DataSet* m = bo->Master();
    f->acNewMaster()->trigger();
    // The checks of the head, in order.
    Type(f, "edValDocument", QStringLiteral("0"));
    EXPECT_EQ(lines(said), lines({QStringLiteral("Introduceti o valoare a documentului mai mare decat 0!")}));
    said.clear();
    Type(f, "edValDocument", QStringLiteral("1234,56"));
    f->acSalveaza()->trigger();
    EXPECT_EQ(lines(said), lines({QStringLiteral("Introduceti o explicatie!")}));
    said.clear();
    Pick(f, "lcbCauzaPV", QStringLiteral("TVA de plata"));
    EXPECT_EQ(m->fieldByName(QStringLiteral("ValDePlata"))->asMoney(), *Money::parse(QStringLiteral("1234.56")));
    auto* date = Control<wdg::DBDateEdit>(f, "edDataDocument");
    ASSERT_NE(date, nullptr);
    date->setValue(QDate::currentDate().addDays(1));
    EXPECT_EQ(lines(said), lines({QStringLiteral("Introduceti o data mai mica decat ziua curenta!")}));
    said.clear();
    date->setValue(QDate(2025, 3, 10));
    f->acSalveaza()->trigger();
    EXPECT_EQ(lines(said), lines({QStringLiteral("Introduceti furnizorul!")}));
    said.clear();
    // The state budget: its first work point by name comes with it.
    Pick(f, "lcbFurnizor", QStringLiteral("Bugetul de stat"));
    EXPECT_EQ(m->fieldByName(QStringLiteral("IdPunctLucru"))->asInteger(), -100001);
    EXPECT_EQ(m->fieldByName(QStringLiteral("Partener"))->asString(), QStringLiteral("Trezorerie - buget de stat"));

    // The due date sets the term; a due date before the document's is
    // refused, the same day is a term of 0; moving the document date keeps
    // the due date.
    auto* due = Control<wdg::DBDateEdit>(f, "edDataScadenta");
    ASSERT_NE(due, nullptr);
    due->setValue(QDate(2025, 3, 25));
    EXPECT_EQ(m->fieldByName(QStringLiteral("TermenPlata"))->asInteger(), 15);
    due->setValue(QDate(2025, 3, 9));
    EXPECT_EQ(lines(said), lines({QStringLiteral("Introduceti o data scadenta mai mare decat data documumentului!")}));
    said.clear();
    EXPECT_EQ(m->fieldByName(QStringLiteral("TermenPlata"))->asInteger(), 15);
    due->setValue(QDate(2025, 3, 10));
    EXPECT_EQ(m->fieldByName(QStringLiteral("TermenPlata"))->asInteger(), 0);
    due->setValue(QDate(2025, 3, 25));
    date->setValue(QDate(2025, 3, 12));
    EXPECT_EQ(m->fieldByName(QStringLiteral("TermenPlata"))->asInteger(), 13);
    EXPECT_EQ(m->fieldByName(QStringLiteral("DataScadenta"))->asDateTime().date(), QDate(2025, 3, 25));

    // Confirmed without lines: numbered, its credit recorded, posted.
    Click(f, "chkConfirmat");
    f->acSalveaza()->trigger();
    EXPECT_TRUE(said.isEmpty()) << lines(said);
    const int id = m->fieldByName(QStringLiteral("IdDocument"))->asInteger();
    EXPECT_EQ(rows(QStringLiteral("select cast(cast(F.ValDePlata * 100 as integer) as varchar(20)) || '|' || "
                                  "cast(cast(F.RestDePlata * 100 as integer) as varchar(20)) || '|' || "
                                  "cast(FI.TermenPlata as varchar(10)) || '|' || cast(D.IsConfirmat as varchar(5)) || '|' || "
                                  "cast(D.IdPartener as varchar(10)) || '|' || cast(D.IdPunctLucru as varchar(10)) "
                                  "from _Document D inner join _Factura F on F.IdSpatiu = D.IdSpatiu and F.IdDocument = D.IdDocument "
                                  "inner join _FacturaIn FI on FI.IdSpatiu = D.IdSpatiu and FI.IdDocument = D.IdDocument "
                                  "where D.IdDocument = %1")
                       .arg(id)),
              QStringList{QStringLiteral("123456|123456|13|1|-100001|-100001")});
    EXPECT_FALSE(m->fieldByName(QStringLiteral("Numar"))->asString().isEmpty());
    EXPECT_EQ(m->fieldByName(QStringLiteral("NumarDocument"))->asString(), m->fieldByName(QStringLiteral("Numar"))->asString());
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _C_ContareInAsteptare where IdDocument = %1 and Tip = 'F'").arg(id)).toInt(),
              1);
    EXPECT_EQ(lines(postedLines("IdDocument", id)),
              lines({leaf("635") + QLatin1Char('=') + leaf("446") + QStringLiteral(" 123456")}));

    // Opened by its id (the document navigation), the due date is the
    // document date plus the term.
    bo->OpenDocument(1, id);
    ASSERT_EQ(m->fieldByName(QStringLiteral("IdDocument"))->asInteger(), id);
    EXPECT_EQ(m->fieldByName(QStringLiteral("DataScadenta"))->asDateTime().date(), QDate(2025, 3, 25));
}

TEST_P(FiscalScreenTest, TheDemoDebtIsPartlyPaidFromTheBank)
{
    // The demo's debt and the bank payment allocated to it, from the rows.
    const int debt = scalar(QStringLiteral("select IdDocument from _Document where IdTipTran = -110115 and Numar = 'PB-1'")).toInt();
    ASSERT_NE(debt, 0);
    const QString paid = scalar(QStringLiteral("select cast(cast(sum(A.Valoare) * 100 as integer) as varchar(20)) "
                                               "from _DocPlataXFactIn A inner join _DocumentFinanciar F on F.IdSpatiu = A.IdSpatiu "
                                               "and F.IdDocumentFinanciar = A.IdDocumentFinanciar where A.IdDocument = %1 "
                                               "and F.IsConfirmat = 1 and F.IsAnulat = 0")
                                    .arg(debt))
                             .toString();
    EXPECT_EQ(paid, QStringLiteral("100000"));
    EXPECT_EQ(scalar(QStringLiteral("select cast(cast(RestDePlata * 100 as integer) as varchar(20)) from _Factura where IdDocument = %1")
                         .arg(debt))
                  .toString(),
              QStringLiteral("50000"));
    EXPECT_EQ(lines(postedLines("IdDocument", debt)), lines({leaf("635") + QLatin1Char('=') + leaf("446") + QStringLiteral(" 150000")}));
}

PV_INSTANTIATE_DB_TEST(FiscalScreenTest);
