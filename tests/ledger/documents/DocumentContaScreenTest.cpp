// The user-defined documents' screen on the demo company, both engines:
// opened from its command, the checks of a new document, its header values
// edited while it is open, and the note its confirmation makes in the save.
#include <gtest/gtest.h>

#include <QAction>
#include <QScopeGuard>
#include <QTableWidget>

#include "framework/data/QivError.h"
#include "framework/forms/DataSetViewers.h"
#include "ledger/documents/BODocumentConta.h"
#include "ledger/documents/FDocumentConta.h"
#include "ledger/notes/FNotaDialogs.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/widgets/DBEditors.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataAwareControl.h"
#include "tests/ledger/documents/UserDocumentsFixture.h"
#include "tests/support/Said.h"
#include "tests/support/ScreenTest.h"
#include "tests/support/UserInput.h"

using namespace pv;

namespace {

class DocumentContaScreenTest : public pv::test::ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        auto& con = programConnection();
        pv::test::seedUserDocumentDefinition(con);
        // The screen's documents post by the header field Suma.
        pv::test::setDefinitionFormula(con, 9011, QStringLiteral("max(Suma)"));
        pv::test::setDefinitionFormula(con, 9012, QString());
    }
};

// "Adauga", the number typed, the day typed, the definition "Avize" and the
// accounting type "Diverse" picked in the head.
void newDocument(TFFDocumentConta* f, const QString& number, const QDate& day)
{
    ASSERT_TRUE(pv::test::ClickAction(f, "acNewMaster"));
    ASSERT_TRUE(pv::test::Type(f, "edNumar", number));
    ASSERT_TRUE(pv::test::PickDate(f, "edData", day));
    ASSERT_TRUE(pv::test::Pick(f, "cbDefinitie", QStringLiteral("Avize")));
    ASSERT_TRUE(pv::test::Pick(f, "cbTipDocument", QStringLiteral("Diverse")));
}

// "Confirmat" ticked or unticked, "Salveaza".
void confirm(TFFDocumentConta* f, bool confirmed)
{
    ASSERT_TRUE(pv::test::Tick(f->chkConfirmat, confirmed));
    ASSERT_TRUE(pv::test::ClickAction(f, "acSalveaza"));
}

} // namespace

TEST_P(DocumentContaScreenTest, AConfirmedDocumentPostsItsValuesInTheSave)
{
    auto* f = openScreen<TFFDocumentConta>(QStringLiteral("acDocumeneConta"));
    ASSERT_NE(f, nullptr);
    auto* bo = qobject_cast<TFBODocumentConta*>(f->BO);
    ASSERT_NE(bo, nullptr);
    ds::DataSet* m = bo->Master();
    pv::test::Said said;

    ASSERT_TRUE(pv::test::ClickAction(f, "acNewMaster"));
    EXPECT_FALSE(m->fieldByName(QStringLiteral("IdDocumentC"))->isNull());
    EXPECT_EQ(m->fieldByName(QStringLiteral("IsConfirmat"))->asInteger(), 0);
    EXPECT_EQ(m->fieldByName(QStringLiteral("IsAnulat"))->asInteger(), 0);
    ASSERT_TRUE(pv::test::ClickAction(f, "acSalveaza"));
    EXPECT_EQ(said.lines, QStringList{QStringLiteral("Introduceti numarul documentului!")});
    said.lines.clear();
    ASSERT_TRUE(pv::test::Type(f, "edNumar", QStringLiteral("12")));
    ASSERT_TRUE(pv::test::ClickAction(f, "acSalveaza"));
    EXPECT_EQ(said.lines, QStringList{QStringLiteral("Introduceti data documentului!")});
    said.lines.clear();
    ASSERT_TRUE(pv::test::PickDate(f, "edData", QDate(2025, 5, 6)));
    ASSERT_TRUE(pv::test::Pick(f, "cbDefinitie", QStringLiteral("Avize")));
    ASSERT_TRUE(pv::test::Pick(f, "cbTipDocument", QStringLiteral("Diverse")));
    // The document keeps its definition's fields version.
    EXPECT_EQ(m->fieldByName(QStringLiteral("IdDocumentDefVersion"))->asInteger(), 900);
    ASSERT_TRUE(pv::test::ClickAction(f, "acSalveaza"));
    EXPECT_TRUE(said.lines.isEmpty()) << said.text();
    const int id = m->fieldByName(QStringLiteral("IdDocumentC"))->asInteger();
    const QString notes = QStringLiteral("select count(*) from _C_DocumentXAccountingNote where IdDocumentC = %1").arg(id);
    EXPECT_EQ(rows(notes), QStringList{QStringLiteral("0")});
    EXPECT_FALSE(f->acNoteGenerate->isEnabled());

    // The header fields of the definition, one row each, on the document's
    // page; rows are neither added nor removed here.
    mainForm().show();
    f->show();
    for (int presses = 0; presses < 2 && !f->InDetailView; ++presses)
        ASSERT_TRUE(pv::test::ClickAction(f, "acMasterDetail"));
    ds::DataSet* d = bo->Detail();
    ASSERT_TRUE(d->isActive());
    EXPECT_EQ(d->recordCount(), 2);
    EXPECT_FALSE(bo->CanInsertDetail());
    EXPECT_FALSE(bo->CanDeleteDetail());
    ASSERT_TRUE(bo->CanModifyDetail());
    wdg::DBGrid* grid = f->DBGrid2();
    const int sum = pv::test::ShownRowOf(grid, "Cod", QStringLiteral("Suma"));
    ASSERT_GE(sum, 0);
    ASSERT_TRUE(pv::test::TypeInCell(grid, sum, "Valoare", QStringLiteral("250.5")));
    // Confirmed in the same save: the note is made from the stored value.
    confirm(f, true);
    EXPECT_TRUE(said.lines.isEmpty()) << said.text();
    EXPECT_EQ(rows(QStringLiteral("select A.Symbol, C.Symbol, case when L.DebitValue = 250.5 then '250.5' end, N.DocumentNumber "
                                  "from _C_DocumentXAccountingNote X inner join _C_AccountingNote_All N "
                                  "on N.IdSpatiu = X.IdSpatiu and N.IdAccountingNote = X.IdAccountingNote "
                                  "inner join _C_AccountingNoteDetail L on L.IdSpatiu = N.IdSpatiu "
                                  "and L.IdAccountingNote = N.IdAccountingNote "
                                  "inner join _C_Account A on A.IdAccount = L.IdDebitAccount "
                                  "inner join _C_Account C on C.IdAccount = L.IdCreditAccount where X.IdDocumentC = %1")
                       .arg(id)),
              QStringList{QStringLiteral("371|401|250.5|12")});
    EXPECT_TRUE(f->acNoteGenerate->isEnabled());
    EXPECT_FALSE(bo->CanModifyDetail());
    EXPECT_TRUE(f->chkAnulat->isHidden());
    EXPECT_FALSE(f->chkConfirmat->isHidden());

    // Taken back to unconfirmed, the document loses its note.
    confirm(f, false);
    EXPECT_TRUE(said.lines.isEmpty()) << said.text();
    EXPECT_EQ(rows(notes), QStringList{QStringLiteral("0")});
}

// The document's head is the one its screen resource describes: the number
// typed and the definition and accounting type picked in its boxes are what
// the document stores.
TEST_P(DocumentContaScreenTest, TheHeadDescribedInTheResourceEditsTheDocument)
{
    auto* f = openScreen<TFFDocumentConta>(QStringLiteral("acDocumeneConta"));
    ASSERT_NE(f, nullptr);
    auto* head = f->findChild<QWidget*>(QStringLiteral("pnlDescribedHead"));
    ASSERT_NE(head, nullptr);
    for (const char* name : {"edData", "edNumar", "cbDefinitie", "cbTipDocument", "chkConfirmat", "chkAnulat"})
        EXPECT_NE(head->findChild<QWidget*>(QLatin1String(name)), nullptr) << name;
    ASSERT_TRUE(f->chkConfirmat && f->chkAnulat);
    pv::test::Said said;
    newDocument(f, QStringLiteral("31"), QDate(2025, 5, 9));
    ASSERT_TRUE(pv::test::ClickAction(f, "acSalveaza"));
    EXPECT_TRUE(said.lines.isEmpty()) << said.text();
    EXPECT_EQ(rows(QStringLiteral("select IdDocumentCont, IdTipDocumentContabil, IsConfirmat from _C_Document "
                                  "where Numar = '31'")),
              QStringList{QStringLiteral("901|905|0")});
}

// A header field of a lookup shows the text of its stored key, offers the
// lookup's texts in its cell and stores the key of the text chosen; a field
// without a lookup keeps what is typed.
TEST_P(DocumentContaScreenTest, AHeaderFieldOfALookupShowsAndTakesTheListsTexts)
{
    auto& con = programConnection();
    con.execute(QStringLiteral("insert into _C_TipDocumentContabil (IdTipDocumentContabil, TipDoc, Denumire, IsActiv) "
                               "values (906, 'NC', 'Contracte cadru', 1)"));
    con.execute(QStringLiteral("insert into _C_FieldLookup (LookupId, LookupName, LookupTable, LookupField, KeyField, "
                               "OrderFileld, WhereClause) values (77, 'Tipuri', '_C_TipDocumentContabil', 'Denumire', "
                               "'IdTipDocumentContabil', 'Denumire', 'IdTipDocumentContabil >= 905 and IdTipDocumentContabil <= 906')"));
    con.execute(QStringLiteral("update _C_DocumentDefField set LookupId = 77 where IdDocumentDefVersion = 900 "
                               "and Cod = 'NrContract'"));
    auto* f = openScreen<TFFDocumentConta>(QStringLiteral("acDocumeneConta"));
    ASSERT_NE(f, nullptr);
    auto* bo = qobject_cast<TFBODocumentConta*>(f->BO);
    ASSERT_NE(bo, nullptr);
    ds::DataSet* m = bo->Master();
    newDocument(f, QStringLiteral("14"), QDate(2025, 5, 8));
    ASSERT_TRUE(pv::test::ClickAction(f, "acSalveaza"));
    const int id = m->fieldByName(QStringLiteral("IdDocumentC"))->asInteger();
    // A value stored earlier (by another session), read with the document.
    con.execute(QStringLiteral("insert into _C_DocumentFieldValue (IdDocumentC, IdElemDocumentC, IdField, Valoare) "
                               "values (%1, 0, 1, '906')").arg(id));
    bo->Detail()->close();
    bo->SyncMasterDetail();
    // The document's lines, on the shown window, as its Master/Detail
    // button shows them.
    mainForm().show();
    f->show();
    // (The document made above leaves the list on screen: the first press
    // goes back to it, the second opens the document.)
    for (int presses = 0; presses < 2 && !f->InDetailView; ++presses)
        ASSERT_TRUE(pv::test::ClickAction(f, "acMasterDetail"));
    ds::DataSet* d = bo->Detail();
    ASSERT_TRUE(d->isActive());
    wdg::DBGrid* grid = f->DBGrid2();
    ASSERT_TRUE(grid->isVisible());
    const int column = grid->columns().indexOf(QStringLiteral("Valoare"));
    ASSERT_GE(column, 0);
    ASSERT_TRUE(d->locate(QStringLiteral("Cod"), QStringLiteral("NrContract")));
    const int row = d->recNo() - 1;
    EXPECT_EQ(grid->cellText(row, column), QStringLiteral("Contracte cadru"));
    EXPECT_EQ(grid->columns().at(column)->pickList(), (QStringList{QStringLiteral("Contracte cadru"), QStringLiteral("Diverse")}));

    ds::Field* value = d->fieldByName(QStringLiteral("Valoare"));
    // Typed in the row's cell (its drop-down offers the texts), the row
    // left with the arrow; a text no choice has is said and stores nothing.
    QStringList said;
    wdg::DataAwareControl::setErrorHandler([&](QWidget*, const QString& m) { said << m; });
    const auto restore = qScopeGuard([] { wdg::DataAwareControl::setErrorHandler({}); });
    const auto typeIn = [&](int at, const QString& text) {
        EXPECT_TRUE(pv::test::TypeInCell(grid, at, "Valoare", text));
        grid->setFocus();
        QTest::keyClick(grid, at == 0 ? Qt::Key_Down : Qt::Key_Up); // the row left: posted
        QTest::keyClick(grid, at == 0 ? Qt::Key_Up : Qt::Key_Down);
    };
    const struct {
        const char* typed;
        const char* stored; // null: refused
    } cases[] = {{"diverse", "905"}, {"906", "906"}, {"Necunoscut", nullptr}, {"", nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        said.clear();
        const QString before = value->asString();
        typeIn(row, QString::fromLatin1(c.typed));
        ASSERT_TRUE(d->locate(QStringLiteral("Cod"), QStringLiteral("NrContract")));
        if (!c.stored && *c.typed) {
            EXPECT_FALSE(said.isEmpty());
            EXPECT_EQ(value->asString(), before);
            continue;
        }
        EXPECT_TRUE(said.isEmpty()) << said.join(QLatin1Char('|')).toStdString();
        if (c.stored)
            EXPECT_EQ(value->asString(), QString::fromLatin1(c.stored));
        else
            EXPECT_TRUE(value->isNull());
    }
    // Chosen by its text, stored by its key.
    typeIn(row, QStringLiteral("Diverse"));
    EXPECT_EQ(grid->cellText(row, column), QStringLiteral("Diverse"));

    // A field without a lookup: typed text, no choices.
    ASSERT_TRUE(d->locate(QStringLiteral("Cod"), QStringLiteral("Suma")));
    const int sumRow = d->recNo() - 1;
    EXPECT_TRUE(grid->columns().at(column)->pickList().isEmpty());
    typeIn(sumRow, QStringLiteral("12.5"));
    EXPECT_EQ(grid->cellText(sumRow, column), QStringLiteral("12.5"));
    EXPECT_EQ(grid->cellText(row, column), QStringLiteral("Diverse")); // the other rows keep their own text
    ASSERT_TRUE(pv::test::ClickAction(f, "acSalveaza"));
    EXPECT_EQ(rows(QStringLiteral("select F.Cod, V.Valoare from _C_DocumentFieldValue V inner join _C_DocumentDefField F "
                                  "on F.IdField = V.IdField and F.IdDocumentDefVersion = 900 where V.IdDocumentC = %1 "
                                  "and V.IdElemDocumentC = 0 order by F.IdField")
                       .arg(id)),
              (QStringList{QStringLiteral("NrContract|905"), QStringLiteral("Suma|12.5")}));
}

TEST_P(DocumentContaScreenTest, LineFieldsAreEnteredInTheLinesDialogAndPostWithTheDocument)
{
    pv::test::setDefinitionFormula(programConnection(), 9011, QString());
    pv::test::setDefinitionFormula(programConnection(), 9012, QStringLiteral("sum(Tva)"));
    auto* f = openScreen<TFFDocumentConta>(QStringLiteral("acDocumeneConta"));
    ASSERT_NE(f, nullptr);
    auto* bo = qobject_cast<TFBODocumentConta*>(f->BO);
    ASSERT_NE(bo, nullptr);
    ds::DataSet* m = bo->Master();
    pv::test::Said said;
    newDocument(f, QStringLiteral("13"), QDate(2025, 5, 7));
    // "Linii document" shows the line fields (Valoare, Tva) as the columns
    // of its grid; the lines typed there wait for the document's save.
    auto typeLines = [&](const QList<QPair<QString, QString>>& lines) {
        return ScopedModalHook([lines](QDialog& dlg) {
            auto* fields = qobject_cast<TFFNotaContabilaFields*>(&dlg);
            if (!fields || fields->Lines()->columnCount() != 2)
                return int(QDialog::Rejected);
            while (fields->Lines()->rowCount() > 0) {
                pv::test::ClickCell(fields->Lines(), 0, 0);
                pv::test::Click(fields, "btnStergeLinie");
            }
            for (const auto& l : lines) {
                pv::test::Click(fields, "btnAdaugaLinie");
                const int r = fields->Lines()->rowCount() - 1;
                pv::test::TypeInTable(fields->Lines(), r, 0, l.first);
                pv::test::TypeInTable(fields->Lines(), r, 1, l.second);
            }
            pv::test::Click(fields, "btnAplica");
            return fields->result();
        });
    };
    {
        auto hook = typeLines({{QStringLiteral("100"), QStringLiteral("19")}, {QStringLiteral("50"), QStringLiteral("9.5")}});
        EXPECT_TRUE(pv::test::ClickAction(f, "acLiniiDocument"));
    }
    const int id = m->fieldByName(QStringLiteral("IdDocumentC"))->asInteger();
    const QString stored =
        QStringLiteral("select F.Cod, V.Valoare from _C_DocumentFieldValue V inner join _C_DocumentDefField F "
                       "on F.IdField = V.IdField and F.IdDocumentDefVersion = 900 where V.IdDocumentC = %1 "
                       "and V.IdElemDocumentC <> 0 order by V.IdElemDocumentC, F.IdField")
            .arg(id);
    EXPECT_TRUE(rows(stored).isEmpty());
    ASSERT_TRUE(pv::test::ClickAction(f, "acSalveaza"));
    EXPECT_TRUE(said.lines.isEmpty()) << said.text();
    EXPECT_EQ(rows(stored), (QStringList{QStringLiteral("Valoare|100"), QStringLiteral("Tva|19"),
                                         QStringLiteral("Valoare|50"), QStringLiteral("Tva|9.5")}));
    // A saved document has its lines replaced at once; confirmed, it posts
    // them.
    {
        auto hook = typeLines({{QStringLiteral("200"), QStringLiteral("38")}});
        EXPECT_TRUE(pv::test::ClickAction(f, "acLiniiDocument"));
    }
    EXPECT_EQ(rows(stored), (QStringList{QStringLiteral("Valoare|200"), QStringLiteral("Tva|38")}));
    confirm(f, true);
    EXPECT_TRUE(said.lines.isEmpty()) << said.text();
    EXPECT_EQ(rows(QStringLiteral("select A.Symbol, case when L.DebitValue = 38 then '38' end from _C_DocumentXAccountingNote X "
                                  "inner join _C_AccountingNoteDetail L on L.IdSpatiu = X.IdSpatiu "
                                  "and L.IdAccountingNote = X.IdAccountingNote "
                                  "inner join _C_Account A on A.IdAccount = L.IdDebitAccount where X.IdDocumentC = %1")
                       .arg(id)),
              QStringList{QStringLiteral("4426|38")});
    // Confirmed, its lines are no longer edited.
    EXPECT_FALSE(f->acLiniiDocument->isEnabled());
}

TEST_P(DocumentContaScreenTest, TheDemoExpenseReportPostsItsLinesWhenConfirmed)
{
    auto* f = openScreen<TFFDocumentConta>(QStringLiteral("acDocumeneConta"));
    ASSERT_NE(f, nullptr);
    auto* bo = qobject_cast<TFBODocumentConta*>(f->BO);
    ASSERT_NE(bo, nullptr);
    ds::DataSet* m = bo->Master();
    const QVariant definition = programConnection().scalar(
        QStringLiteral("select IdDocumentCont from _C_DocumentDef where Denumire = 'Decont cheltuieli'"));
    ASSERT_FALSE(definition.isNull());
    if (!m->isActive())
        m->open();
    const QVariant id = programConnection().scalar(
        QStringLiteral("select min(IdDocumentC) from _C_Document where IdDocumentCont = :D"),
        db::params({{QStringLiteral("D"), definition}}));
    // Its row clicked in the list, its page opened, "Confirmat", "Salveaza".
    mainForm().show();
    f->show();
    ASSERT_TRUE(pv::test::ClickRow(f->DBGrid1(), "IdDocumentC", id));
    ASSERT_TRUE(pv::test::ClickAction(f, "acMasterDetail"));
    pv::test::Said said;
    confirm(f, true);
    EXPECT_TRUE(said.lines.isEmpty()) << said.text();
    EXPECT_EQ(rows(QStringLiteral("select A.Symbol, C.Symbol, case when L.DebitValue = 205.5 then '205.5' end "
                                  "from _C_DocumentXAccountingNote X inner join _C_AccountingNoteDetail L "
                                  "on L.IdSpatiu = X.IdSpatiu and L.IdAccountingNote = X.IdAccountingNote "
                                  "inner join _C_Account A on A.IdAccount = L.IdDebitAccount "
                                  "inner join _C_Account C on C.IdAccount = L.IdCreditAccount where X.IdDocumentC = %1")
                       .arg(id.toInt())),
              QStringList{QStringLiteral("628|542|205.5")});
}

PV_INSTANTIATE_DB_TEST(DocumentContaScreenTest);
