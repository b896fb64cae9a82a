#pragma once
// The notes' screen tests: a note type of their own, the header of a note of
// it, an account's id by its symbol, the log-in of a user with an accounting
// level, and a note entered from the screen's list as the user reaches it.
#include <QString>

#include "framework/data/FBODictionary.h"
#include "framework/data/FilterClientDataset.h"
#include "ledger/database/NoteWriter.h"
#include "ledger/notes/BONotaContabila.h"
#include "ledger/notes/FNotaContabila.h"
#include "platform/dataset/DataSet.h"
#include "tests/support/ScreenTest.h"
#include "tests/support/UserInput.h"

namespace pv::test {

class NoteScreenFixture : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        programConnection().execute(QStringLiteral(
            "insert into _C_TipDocumentContabil (IdTipDocumentContabil, TipDoc, Denumire, IsActiv) "
            "values (901, 'NC', 'Nota diverse test', 1)"));
    }

    // The program started as `user` (the administrator unless told) with
    // its connection registered, as the log-in leaves it, and the
    // dictionary's accounting level `level`.
    void login(int user = 1, int level = 100)
    {
        startProgram(user);
        db::Params p;
        p.set(QStringLiteral("@IdConnection"), 0);
        p.set(QStringLiteral("@IP"), QString());
        p.set(QStringLiteral("@HostName"), QStringLiteral("test"));
        p.set(QStringLiteral("@IdUser"), user);
        p.set(QStringLiteral("@Versiune"), QString());
        p.set(QStringLiteral("@NewIdConnection"), QVariant());
        programConnection().callProcedure(QStringLiteral("_RegisterConnection"), p);
        FBODictionary()->NivAccesConta = level;
    }

    // The header of a note of the fixture's type in this installation's
    // books, of `day`, entered by `operatorId` (null: made by the
    // database), in `state`.
    static NoteHeader header(const QVariant& operatorId, int state = 0, const QDate& day = QDate::currentDate())
    {
        NoteHeader h;
        h.IdSpatiu = -1;
        h.Data = day;
        h.IdTipDocumentContabil = 901;
        h.IdPersoana = operatorId;
        h.State = state;
        return h;
    }

    int account(const char* symbol)
    {
        return programConnection()
            .scalar(QStringLiteral("select IdAccount from _C_Account where Symbol = :S"),
                    db::params({{QStringLiteral("S"), QString::fromLatin1(symbol)}}))
            .toInt();
    }

    // The notes screen from the main window, on the page of the note `id`
    // entered from the list.
    TFFNotaContabila* enterNote(int id)
    {
        auto* f = openScreen<TFFNotaContabila>(QStringLiteral("acNotaContabila"));
        if (!f)
            return nullptr;
        mainForm().show(); // on screen, as the user sees it
        auto* bo = f->Nota();
        bo->Filter()->SetActive(false);
        bo->Master()->close();
        bo->Master()->open();
        // The note's row clicked, then its page opened.
        if (!pv::test::ClickRow(f->DBGrid1(), "IdAccountingNote", id) || !pv::test::ClickAction(f, "acMasterDetail"))
            return nullptr;
        return f;
    }
};

} // namespace pv::test
