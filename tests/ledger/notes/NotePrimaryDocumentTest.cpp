// "Doc primar" on the notes screen for a note posted from transferred
// documents: the documents behind it in the data view, none of another
// note's; a note with no source opens nothing. Both engines.

#include <gtest/gtest.h>

#include <QDialog>
#include <QMap>

#include "framework/data/FBODictionary.h"
#include "framework/data/ModalRun.h"
#include "framework/forms/FShowQuery.h"
#include "ledger/database/NoteWriter.h"
#include "ledger/notes/BONotaContabila.h"
#include "ledger/notes/FNotaContabila.h"
#include "platform/dataset/DataSet.h"
#include "platform/widgets/DBGrid.h"
#include "tests/ledger/notes/NoteFixture.h"
#include "tests/ledger/notes/NoteScreenFixture.h"
#include "tests/support/ScreenTest.h"
#include "tests/support/UserInput.h"

using namespace pv;
using namespace pv::ledger;

namespace {

// Checks the primary-document action against rows planted directly in the transfer tables. A note
// is written first; the IdDoc it received goes into _XTransferLog, whose IdSpatiuS, IdDocumentS
// and IdTransfer lead back to the _XTransferDoc row the dialog should list. After that the order
// is login, enterNote, modal hook, click, because the hook plays the user as soon as the action
// opens a dialog. What the dialog showed is copied into locals inside the hook and compared after
// the dialog has closed.
class NotePrimaryDocumentTest : public pv::test::NoteScreenFixture {
protected:
    // A note as a posting run writes it (a _C_Doc of its own); answers its id.
    int note(const Money& value)
    {
        NoteHeader h = header(1);
        NoteLine l;
        l.IdDebitAccount = account("371");
        l.IdCreditAccount = account("401");
        l.Value = value;
        // Write answers the note's id, not the id of its document, so transferred() has to look
        // the document up from this value.
        return NoteWriter(programConnection()).Write(h, {l});
    }

    // A document the transfer import brought in and the log line of the run
    // that posted it into the note `noteId`.
    void transferred(int noteId, int idDocumentS, const QString& number, const QString& kind, const QString& partner,
                     const char* value, const char* base, const char* cost, const QDate& day)
    {
        auto& con = programConnection();
        // The note must already be written here: its IdDoc is the one link between the note and
        // the transfer rows, and the log row below stores it as IdDocumentD.
        const QVariant idDoc = con.scalar(QStringLiteral("select IdDoc from _C_AccountingNote where IdAccountingNote = :N"),
                                          db::params({{QStringLiteral("N"), noteId}}));
        // The other dates are shifted from this midnight so they can be told apart. For 14 March
        // 2026 the document and accounting dates are the 14th, the export date the 15th and the
        // log date the 16th.
        const QDateTime at(day, QTime(0, 0));
        // The source key is the fixed pair IdSpatiuS 7 and IdTransfer 3 plus idDocumentS, so two
        // documents in one test need different idDocumentS values. The three amounts must be texts
        // that Money::parse accepts, because its result is dereferenced directly.
        con.execute(QStringLiteral("insert into _XTransferDoc (IdSpatiuS, IdDocumentS, IdTransfer, IdTipDocument, "
                                   "NrDocument, DataDocument, DataContabila, DataExport, Descriere, Partener, "
                                   "ValDocument, ValBazaImp, ValCost) values (7, :d, 3, 1, :nr, :day, :day2, :exp, "
                                   ":kind, :partner, :v, :b, :c)"),
                    db::params({{QStringLiteral("d"), idDocumentS},
                                {QStringLiteral("nr"), number},
                                {QStringLiteral("day"), at},
                                {QStringLiteral("day2"), at},
                                {QStringLiteral("exp"), at.addDays(1)},
                                {QStringLiteral("kind"), kind},
                                {QStringLiteral("partner"), partner},
                                {QStringLiteral("v"), QVariant::fromValue(*Money::parse(QString::fromLatin1(value)))},
                                {QStringLiteral("b"), QVariant::fromValue(*Money::parse(QString::fromLatin1(base)))},
                                {QStringLiteral("c"), QVariant::fromValue(*Money::parse(QString::fromLatin1(cost)))}}));
        // Repeats the same three source values as the document row and adds the note's document as
        // the target. If either side differed, the document would no longer lead to this note.
        con.execute(QStringLiteral("insert into _XTransferLog (IdSpatiuS, IdDocumentS, IdTransfer, IdContare, "
                                   "IdDocumentD, Data) values (7, :d, 3, 55, :doc, :at)"),
                    db::params({{QStringLiteral("d"), idDocumentS},
                                {QStringLiteral("doc"), idDoc},
                                {QStringLiteral("at"), at.addDays(2)}}));
    }
};

TEST_P(NotePrimaryDocumentTest, ShowsTheTransferredDocumentsBehindTheNote)
{
    // Two notes, each with a document of its own: a query that forgot to restrict by note would
    // show two rows instead of one.
    const int imported = note(Money::fromInt(1190));
    const int other = note(Money::fromInt(50));
    const QDate day(2026, 3, 14);
    transferred(imported, 9301, QStringLiteral("FF-118"), QStringLiteral("Factura furnizor"), QStringLiteral("Alfa SRL"),
                "1190.00", "1000.00", "850.25", day);
    transferred(other, 9302, QStringLiteral("FF-119"), QStringLiteral("Factura furnizor"), QStringLiteral("Beta SRL"),
                "50.00", "42.02", "0", day);
    login();
    auto* f = enterNote(imported);
    ASSERT_NE(f, nullptr);

    // Holds copies of captions, fields and cells, since the comparisons run after the hook has
    // returned and the dialog's grid can no longer be relied on.
    struct Shown {
        QString caption;
        QStringList titles;
        QStringList fields;
        QList<QMap<QString, QVariant>> rows; // by column field
    };
    QList<Shown> shown;
    {
        ScopedModalHook hook([&](QDialog& d) {
            Shown s;
            s.caption = d.windowTitle();
            // For a dialog of another class the cast gives null and just the caption is kept; the
            // field comparison further down then fails on an empty list instead of the test
            // crashing here.
            if (auto* view = qobject_cast<TFFShowQuery*>(&d)) {
                wdg::DBGrid* g = view->DBGrid1;
                ds::DataSet* rows = g->dataSource()->dataSet();
                for (int c = 0; c < g->columns().count(); ++c) {
                    s.titles << g->columns().at(c)->title();
                    s.fields << g->columns().at(c)->fieldName();
                }
                // The row count comes from the dataset but the cells from the grid, so the values
                // compared are those the grid hands out for its columns.
                for (int r = 0; r < rows->recordCount(); ++r) {
                    QMap<QString, QVariant> row;
                    for (int c = 0; c < g->columns().count(); ++c)
                        row[s.fields[c]] = g->cellValue(r, c);
                    s.rows << row;
                }
            }
            shown << s;
            // Ends the dialog with a result at once, so the click below returns without a user.
            return int(QDialog::Accepted);
        });
        ASSERT_TRUE(pv::test::ClickAction(f, "acDocument"));
    }
    // Exactly one dialog must have opened. This is an ASSERT because the lines below index
    // shown[0], which would be out of range on an empty list.
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].caption, QStringLiteral("Documente importate"));
    EXPECT_EQ(shown[0].fields,
              (QStringList{QStringLiteral("Descriere"), QStringLiteral("NrDocument"), QStringLiteral("DataDocument"),
                           QStringLiteral("DataContabila"), QStringLiteral("Partener"), QStringLiteral("ValDocument"),
                           QStringLiteral("ValBazaImp"), QStringLiteral("ValCost"), QStringLiteral("DataExport")}));
    ASSERT_FALSE(shown[0].titles.isEmpty());
    EXPECT_EQ(shown[0].titles[0], QStringLiteral("Tip document"));
    ASSERT_EQ(shown[0].rows.size(), 1) << "only the document behind this note";
    const auto& row = shown[0].rows[0];
    EXPECT_EQ(row[QStringLiteral("Descriere")].toString(), QStringLiteral("Factura furnizor"));
    EXPECT_EQ(row[QStringLiteral("NrDocument")].toString(), QStringLiteral("FF-118"));
    EXPECT_EQ(row[QStringLiteral("Partener")].toString(), QStringLiteral("Alfa SRL"));
    EXPECT_EQ(row[QStringLiteral("DataDocument")].toDate(), day);
    EXPECT_EQ(row[QStringLiteral("DataExport")].toDate(), day.addDays(1));
    // The amounts pass through moneyOf because a cell may hold a Money or a plain text or number,
    // depending on the engine; both forms then compare equal to 1190.
    EXPECT_EQ(pv::test::moneyOf(row[QStringLiteral("ValDocument")]), Money::fromInt(1190));
    EXPECT_EQ(pv::test::moneyOf(row[QStringLiteral("ValBazaImp")]), Money::fromInt(1000));
    EXPECT_EQ(pv::test::moneyOf(row[QStringLiteral("ValCost")]), *Money::parse(QStringLiteral("850.25")));
}

TEST_P(NotePrimaryDocumentTest, ANoteWithNoSourceOpensNothing)
{
    // No call to transferred() follows, so no log row points to this note's document.
    const int plain = note(Money::fromInt(42));
    login();
    auto* f = enterNote(plain);
    ASSERT_NE(f, nullptr);
    int opened = 0;
    // Counts a dialog that opens against expectation and rejects it, so that a failure shows as a
    // number and not as a test waiting for input.
    ScopedModalHook hook([&](QDialog&) {
        ++opened;
        return int(QDialog::Rejected);
    });
    // The click itself has to succeed, otherwise the count of 0 below would say nothing about the
    // action.
    ASSERT_TRUE(pv::test::ClickAction(f, "acDocument"));
    EXPECT_EQ(opened, 0);
}

PV_INSTANTIATE_DB_TEST(NotePrimaryDocumentTest);

} // namespace
