// The accounting note screen and the modal viewer on the demo company, both
// engines: opened from the catalogue, the viewer's load by id with the
// access rule and the editability of a closed period, the viewer's removal.

#include <gtest/gtest.h>

#include <QLabel>

#include "framework/data/FBODictionary.h"
#include "framework/data/FilterClientDataset.h"
#include "framework/data/MessageHook.h"
#include "ledger/database/NoteWriter.h"
#include "ledger/notes/BONotaContabila.h"
#include "ledger/notes/FNotaContabila.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/widgets/DBRadioGroup.h"
#include "tests/support/ScreenTest.h"

using namespace pv;
using namespace pv::ledger;

namespace {

class NoteScreenTest : public pv::test::ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        auto& con = programConnection();
        con.execute(QStringLiteral("insert into _C_TipDocumentContabil (IdTipDocumentContabil, TipDoc, Denumire, IsActiv) "
                                   "values (901, 'NC', 'Nota diverse test', 1)"));
        con.execute(QStringLiteral("insert into _Persoana (IdPersoana, Nume, IsActiv, NivAccesConta) "
                                   "values (60, 'Contabil sef', 1, 200)"));
    }

    void login()
    {
        startProgram(1);
        db::Params p;
        p.set(QStringLiteral("@IdConnection"), 0);
        p.set(QStringLiteral("@IP"), QString());
        p.set(QStringLiteral("@HostName"), QStringLiteral("test"));
        p.set(QStringLiteral("@IdUser"), 1);
        p.set(QStringLiteral("@Versiune"), QString());
        p.set(QStringLiteral("@NewIdConnection"), QVariant());
        programConnection().callProcedure(QStringLiteral("_RegisterConnection"), p);
        FBODictionary()->NivAccesConta = 100;
    }

    int note(int operatorId, int state, const QDate& day = QDate::currentDate())
    {
        auto& con = programConnection();
        const auto id = [&](const char* s) {
            return con.scalar(QStringLiteral("select IdAccount from _C_Account where Symbol = :S"),
                              db::params({{QStringLiteral("S"), QString::fromLatin1(s)}}))
                .toInt();
        };
        NoteHeader h;
        h.IdSpatiu = -1;
        h.Data = day;
        h.IdTipDocumentContabil = 901;
        h.IdPersoana = operatorId;
        h.State = state;
        NoteLine l;
        l.IdDebitAccount = id("607");
        l.IdCreditAccount = id("5121");
        l.Value = Money::fromInt(42);
        return NoteWriter(con).Write(h, {l});
    }
};

TEST_P(NoteScreenTest, TheCatalogueCommandOpensTheNotesScreen)
{
    const int id = note(1, 0);
    login();
    auto* f = openScreen<TFFNotaContabila>(QStringLiteral("acNotaContabila"));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Nota contabila"));
    TFBONotaContabila* bo = f->Nota();
    ASSERT_NE(bo, nullptr);
    bo->Filter()->SetActive(false);
    bo->Master()->open();
    ASSERT_EQ(bo->Master()->recordCount(), 1);
    EXPECT_EQ(bo->Master()->fieldByName(QStringLiteral("IdAccountingNote"))->asInteger(), id);
    EXPECT_EQ(bo->Master()->fieldByName(QStringLiteral("State"))->displayText(), QStringLiteral("Generata"));
    f->ActionList1Update();
    EXPECT_TRUE(f->acNotaSimilara()->isVisible());
    EXPECT_FALSE(f->lblPreview()->isVisibleTo(f));
    EXPECT_EQ(f->SelectedNotes(), (QList<int>{id}));
}

TEST_P(NoteScreenTest, TheViewerLoadsOneNoteByIdUnderTheAccessRuleAndLocksClosedPeriods)
{
    const int open = note(1, 0);
    const int above = note(60, 0);
    const QDate lastYear(QDate::currentDate().year() - 1, 3, 15);
    const int closed = note(1, 0, lastYear);
    programConnection().execute(QStringLiteral("update _C_AccountPeriod set State = 0 where StartDate <= :D and "
                                               "EndDate >= :D2"),
                                db::params({{QStringLiteral("D"), QDateTime(lastYear, QTime(0, 0))},
                                            {QStringLiteral("D2"), QDateTime(lastYear, QTime(0, 0))}}));
    login();
    std::unique_ptr<TFFNotaContabilaModal> v(CreateForm<TFFNotaContabilaModal>(FBODictionary()));
    ds::DataSet* m = v->Nota()->Master();

    v->LoadNote(open);
    ASSERT_EQ(m->recordCount(), 1);
    EXPECT_EQ(m->fieldByName(QStringLiteral("IdAccountingNote"))->asInteger(), open);
    EXPECT_EQ(v->Nota()->Detail()->recordCount(), 1);
    EXPECT_FALSE(v->ReadOnlyNote);

    v->LoadNote(closed);
    EXPECT_EQ(m->fieldByName(QStringLiteral("IdAccountingNote"))->asInteger(), closed);
    EXPECT_TRUE(v->ReadOnlyNote);
    EXPECT_TRUE(v->Nota()->ReadOnlyNote);
    EXPECT_TRUE(v->rgStare()->readOnly());

    // A note of an operator above the user does not load: an empty header.
    v->LoadNote(above);
    EXPECT_TRUE(m->isEmpty());
}

TEST_P(NoteScreenTest, DeletingFromTheViewerRemovesOnlyCancelledNotesAndClosesTheViewer)
{
    const int cancelled = note(1, -1);
    const int generated = note(1, 0);
    login();
    std::unique_ptr<TFFNotaContabilaModal> v(CreateForm<TFFNotaContabilaModal>(FBODictionary()));
    QStringList seen;
    ScopedMessageHook hook([&](const MessageRequest& r) {
        seen << r.text;
        return MessageButton::Yes;
    });
    v->show();
    v->LoadNote(generated);
    v->acDeleteExecute();
    EXPECT_TRUE(seen.contains(QStringLiteral("Se pot sterge DOAR note anulate!")));
    EXPECT_FALSE(v->isVisible());
    v->show();
    v->LoadNote(cancelled);
    v->acDeleteExecute();
    EXPECT_FALSE(v->isVisible());
    const auto count = [&](int id) {
        return programConnection()
            .scalar(QStringLiteral("select count(*) from _C_AccountingNote_All where IdAccountingNote = :Id"),
                    db::params({{QStringLiteral("Id"), id}}))
            .toInt();
    };
    EXPECT_EQ(count(cancelled), 0);
    EXPECT_EQ(count(generated), 1);
}

PV_INSTANTIATE_DB_TEST(NoteScreenTest);

} // namespace
