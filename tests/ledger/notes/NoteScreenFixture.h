#pragma once
// The notes' screen tests: a note type of their own, an account's id by its
// symbol, and a note entered from the screen's list as the user reaches it.
#include <QString>

#include "framework/data/FBODictionary.h"
#include "framework/data/FilterClientDataset.h"
#include "ledger/notes/BONotaContabila.h"
#include "ledger/notes/FNotaContabila.h"
#include "platform/dataset/DataSet.h"
#include "tests/support/ScreenTest.h"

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

    // The program started as the administrator with its connection
    // registered, as the log-in leaves it.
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
        auto* bo = f->Nota();
        bo->Filter()->SetActive(false);
        bo->Master()->close();
        bo->Master()->open();
        if (!bo->Master()->locate(QStringLiteral("IdAccountingNote"), id))
            return nullptr;
        f->acMasterDetail()->trigger();
        return f;
    }
};

} // namespace pv::test
