#pragma once
// The fixture of the screens of documents over cards: the card fixture
// (demo company, a fixed-asset product and store) with the steps a user
// takes on a document screen: open it from its command, date it, save it
// (what the program said), and the notes a document was posted with.

#include <QDate>

#include "framework/forms/FMasterDetail.h"
#include "platform/widgets/DBEditors.h"
#include "tests/assets/cards/CardFixture.h"

namespace pv::test {

class DocumentFixture : public CardFixture {
protected:
    template <class F>
    F* open(const char* action)
    {
        F* f = nullptr;
        {
            Said said;
            f = openScreen<F>(QString::fromLatin1(action));
            EXPECT_NE(f, nullptr) << said.text();
        }
        if (f) {
            mainForm().show();
            f->show();
        }
        return f;
    }

    static void pickDate(QWidget* f, const QDate& day)
    {
        auto* e = Control<wdg::DBDateEdit>(f, "edDataDocument");
        ASSERT_NE(e, nullptr);
        e->setValue(day);
    }

    static QStringList save(TFFMasterDetail* f)
    {
        Said said;
        f->acSalveaza()->trigger();
        return said.lines;
    }

    // The debit|credit|value lines of the notes of a document (kind column
    // of _C_DocXDocument), value in cents.
    QStringList notes(const char* linkColumn, int document)
    {
        return rows(QStringLiteral("select DA.Symbol, CA.Symbol, cast(E.DebitValue * 100 as integer) from _C_DocXDocument X "
                                   "join _C_AccountingNoteDetail E on E.IdAccountingNote = X.IdDoc "
                                   "join _C_Account DA on DA.IdAccount = E.IdDebitAccount "
                                   "join _C_Account CA on CA.IdAccount = E.IdCreditAccount "
                                   "where X.%1 = %2 order by DA.Symbol")
                        .arg(QString::fromLatin1(linkColumn))
                        .arg(document));
    }

};

} // namespace pv::test
