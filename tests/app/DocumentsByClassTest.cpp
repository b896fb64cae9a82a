// A document window opened by its class from another screen (a document's
// map, a note's primary document, a report's row) shows that one document
// with the columns its list joins to the head, as the window opened from its
// own list does. Demo company, both engines.
#include <gtest/gtest.h>

#include <QAction>
#include <QDialog>
#include <QScopeGuard>

#include "framework/data/MessageHook.h"
#include "framework/data/ModalRun.h"
#include "framework/forms/FBusinessForm.h"
#include "framework/data/BOMasterDetail.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "shell/MainForm.h"
#include "tests/support/Said.h"
#include "tests/support/ScreenTest.h"

using namespace pv;

namespace {

class DocumentsByClassTest : public pv::test::ScreenTest {};

} // namespace

TEST_P(DocumentsByClassTest, AKindOpenedByItsClassShowsItsListsJoinedColumns)
{
    auto& con = programConnection();
    // A client order with its discount and a return delivery note with its
    // series, each only in the table the list joins to the head.
    const struct {
        const char* form;
        const char* command;
        int tipTran, categTran;
        const char* own;
        const char* field;
        const char* value;
    } kinds[] = {
        {"TFFComandaClient", "acComandaClient", 352, -350,
         "insert into _ComandaClient (IdSpatiu, IdDocument, ProcDisc) values (1, %1, 7.5)", "ProcDiscComanda", "7.5"},
        {"TFFDocAvizIntrareRetur", "acAvizIntrareRetur", 814, 702,
         "insert into _AvizIn (IdSpatiu, IdDocument, Serie) values (1, %1, 'AVR')", "Serie", "AVR"},
    };
    int id = 990000;
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.form);
        ++id;
        con.execute(QStringLiteral("insert into _Document (IdSpatiu, IdDocument, IdTipTran, IdCategTran, DataDocument, "
                                   "IsConfirmat, IsAnulat, Numar, IdPartener) values (1, %1, %2, %3, getdate(), 0, 0, "
                                   "'%1', (select min(IdFirma) from _Firma where IdFirma > 1))")
                        .arg(id)
                        .arg(k.tipTran)
                        .arg(k.categTran));
        con.execute(QString::fromLatin1(k.own).arg(id));
        startProgram(1);
        pv::test::Said said;
        QString shown;
        const pv::ModalRunner previous = pv::SetModalRunner([&](QDialog* d) {
            auto* f = qobject_cast<TFFBusinessForm*>(d);
            auto* bo = f ? qobject_cast<TFBOMasterDetail*>(f->BO) : nullptr;
            if (bo && bo->Master()->isActive() && !bo->Master()->isEmpty())
                if (ds::Field* field = bo->Master()->findField(QString::fromLatin1(k.field)))
                    shown = field->asString();
            return int(QDialog::Rejected);
        });
        const auto restore = qScopeGuard([&] { pv::SetModalRunner(previous); });
        QAction* owner = mainForm().CatalogueAction(QString::fromLatin1(k.command));
        ASSERT_NE(owner, nullptr);
        try {
            mainForm().OpenModalByClass(QString::fromLatin1(k.form), owner, 1, id);
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
        }
        EXPECT_TRUE(said.lines.isEmpty()) << said.text();
        bool numeric = false;
        const double expected = QString::fromLatin1(k.value).toDouble(&numeric);
        if (numeric)
            EXPECT_DOUBLE_EQ(shown.toDouble(), expected) << shown.toStdString();
        else
            EXPECT_EQ(shown.trimmed(), QString::fromLatin1(k.value)); // a char column pads on PostgreSQL
    }
}

PV_INSTANTIATE_DB_TEST(DocumentsByClassTest);
