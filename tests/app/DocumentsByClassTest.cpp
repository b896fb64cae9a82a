// A document window opened by its class from another screen (a document's
// map, a note's primary document, a report's row) shows that one document
// with the columns its list joins to the head, as the window opened from its
// own list does. Demo company, both engines.
#include <gtest/gtest.h>

#include <algorithm>

#include <QAction>
#include <QDialog>
#include <QScopeGuard>

#include "framework/data/FBODictionary.h"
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

// Every kind of document that has a window opens by its key as the
// document map, a report's "Vezi document" and a note's links open it (the
// main window's opening by class, asked by the dictionary) for the
// administrator, and nothing is said: a kind the demo company holds shows
// its document; the window of a kind it holds none of opens for a key of
// no document without a fault (its one-document text is the one a document
// would be read by, so a column its window binds and the text lacks shows
// here as well).
TEST_P(DocumentsByClassTest, EveryKindOpensByItsKeyWithItsDocument)
{
    auto& con = programConnection();
    struct Head {
        const char* table;
        const char* key;
        const char* type;
    };
    const Head heads[] = {{"_Document", "IdDocument", "IdTipTran"},
                          {"_DocumentFinanciar", "IdDocumentFinanciar", "IdTipDocument"},
                          // A kind of several cards: its lines carry its type too.
                          {"_MF_DocumentMaster", "IdDocumentMFMaster", "IdTipTran"},
                          {"_MF_Document", "IdDocumentMF", "IdTipTran"}};
    struct Doc {
        QString form;
        int type = 0;
        QString key;
        int spatiu = 0, id = 0;
        bool demo = false;
    };
    QList<Doc> docs;
    for (const auto& row :
         con.select(QStringLiteral("select distinct IdTipTran, DenumireClasa from _TipTranDelphiClass order by 1, 2")).rows) {
        Doc d{row[1].toString().trimmed(), row[0].toInt()};
        for (const Head& h : heads) {
            const db::ResultSet found = con.select(
                QStringLiteral("select IdSpatiu, %1 from %2 where %3 = :t order by %1 limit 1")
                    .arg(QString::fromLatin1(h.key), QString::fromLatin1(h.table), QString::fromLatin1(h.type)),
                db::params({{QStringLiteral("t"), d.type}}));
            if (found.isEmpty())
                continue;
            d.key = QString::fromLatin1(h.key);
            d.spatiu = found.rows[0][0].toInt();
            d.id = found.rows[0][1].toInt();
            d.demo = true;
            break;
        }
        docs << d;
    }
    ASSERT_GE(std::count_if(docs.cbegin(), docs.cend(), [](const Doc& d) { return d.demo; }), 40)
        << "the demo holds documents of many kinds";
    startProgram(1);

    QStringList failures;
    for (const Doc& d : docs) {
        const QString what = QStringLiteral("%1 %2/%3").arg(d.form).arg(d.spatiu).arg(d.id);
        pv::test::Said said;
        bool window = false;
        int rows = -1;
        QVariant shown;
        const pv::ModalRunner previous = pv::SetModalRunner([&](QDialog* dialog) {
            window = true;
            auto* f = qobject_cast<TFFBusinessForm*>(dialog);
            auto* bo = f ? qobject_cast<TFBOMasterDetail*>(f->BO) : nullptr;
            if (bo && bo->Master()->isActive()) {
                rows = bo->Master()->recordCount();
                if (ds::Field* k = bo->Master()->findField(d.key); k && rows > 0)
                    shown = k->value();
            }
            return int(QDialog::Rejected);
        });
        const auto restore = qScopeGuard([&] { pv::SetModalRunner(previous); });
        try {
            mainForm().OpenModalByClass(d.form, FBODictionary(), d.spatiu, d.id);
        } catch (const std::exception& e) {
            failures << what + QStringLiteral(": ") + QString::fromUtf8(e.what());
            continue;
        }
        if (!said.lines.isEmpty())
            failures << what + QStringLiteral(": ") + said.lines.join(QStringLiteral(" | "));
        else if (!window)
            failures << what + QStringLiteral(": no window");
        else if (d.demo && shown.toInt() != d.id)
            failures << what + QStringLiteral(": shows %1 of %2 rows").arg(shown.toString()).arg(rows);
    }
    EXPECT_TRUE(failures.isEmpty()) << failures.join(QLatin1Char('\n')).toStdString();
}

PV_INSTANTIATE_DB_TEST(DocumentsByClassTest);
