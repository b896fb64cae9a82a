// Every kind of document that posts has its posting template, and one
// document of it writes a balanced note. The kinds are read from the
// program's catalogue of document classes (each registered document
// business object, its transaction type, its posting letter and the
// procedure its confirmed save runs to post), not listed by hand.
#include <gtest/gtest.h>

#include <QMap>
#include <QSet>
#include <memory>

#include "framework/data/ClassRegistry.h"
#include "framework/data/FormControl.h"
#include "framework/data/Resource.h"
#include "framework/documents/BODocLife.h"
#include "framework/documents/database/DocumentKinds.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "tests/support/ScreenTest.h"

using namespace pv;

namespace {

// Kinds whose confirmation runs the posting step but whose documents
// change no account: what they record is a state, a place, an attribute or
// an intention, never a value. A new kind is taken to post until it is
// named here with what it records.
const QMap<int, const char*> WriteNoNote{
    {-110002, "a fixed asset put in conservation: its state"},
    {-110004, "a fixed asset put back in service: its state"},
    {-120032, "a fixed asset's cost centres"},
    {-120039, "an inventory object's cost centres"},
    {-200012, "a fixed asset's attributes and cost centres"},
    {-200013, "an inventory object's attributes and cost centres"},
    {-110007, "fixed assets moved between places and persons"},
    {-120036, "inventory objects moved between places and persons"},
    {-201, "a batch's number and best-before date"},
    {-351, "a supply order from the forecast"},
    {-355, "the approval of a forecast"},
    {-400041, "a purchase request"},
    {-1019, "the unallocated rests of payments closed: their notes stand as posted"},
    {-1022, "the unallocated rests of collections closed: their notes stand as posted"},
};

struct PostingKind {
    QString className;
    QString letter;
};

class PostingKindsTest : public pv::test::ScreenTest {
protected:
    // Transaction type -> the kind that posts it, from every registered
    // document class: a document whose confirmed save runs the posting.
    QMap<int, PostingKind> postingKinds()
    {
        startProgram();
        QMap<int, PostingKind> kinds;
        // A family's class is no document of its own: its kinds are.
        QSet<QString> families;
        for (const QString& kind : pv::RegisteredKindNames())
            families.insert(pv::FindClass(kind)->kindOf.toLower());
        QStringList names = pv::RegisteredClassNames();
        names += pv::RegisteredKindNames();
        for (const QString& name : names) {
            const auto entry = pv::FindClass(name);
            if (!entry || !entry->metaObject || families.contains(name.toLower())
                || !entry->metaObject->inherits(&TFBODocLife::staticMetaObject))
                continue;
            // A kind another test stands in with has no resource of its own.
            if (entry->isKind() && pv::ResourcePathOf(name).isEmpty())
                continue;
            // Made as a screen makes it: a family's kind takes its
            // transaction type from its row when it is created.
            std::unique_ptr<QObject> obj;
            try {
                obj.reset(pv::CreateByClassName(name, nullptr, QString()));
            } catch (const std::exception& e) {
                ADD_FAILURE() << name.toStdString() << ": " << e.what();
                continue;
            }
            auto* doc = qobject_cast<TFBODocLife*>(obj.get());
            TBODocument* head = doc ? doc->BODocument() : nullptr;
            db::StoredProc* post = doc ? doc->Procedure(QStringLiteral("spAfterUpdatesTran")) : nullptr;
            if (!head || head->IdTipTran() == 0 || !post)
                continue;
            if (!post->procedureName().trimmed().startsWith(QLatin1String("_C_Contare"), Qt::CaseInsensitive))
                continue;
            kinds.insert(head->IdTipTran(), {name, doc->PostingLetter()});
        }
        return kinds;
    }
};

} // namespace

// Each kind has its template, and a document of it the demo company holds,
// posted again, writes its note: lines of two accounts and a value each,
// debit equal to credit. (The kinds the demo holds no document of are
// posted by their own screens' tests.)
TEST_P(PostingKindsTest, EveryKindThatPostsHasItsTemplateAndWritesABalancedNote)
{
    const QMap<int, PostingKind> kinds = postingKinds();
    ASSERT_GT(kinds.size(), 40) << "the catalogue holds the document kinds";
    auto& con = programConnection();
    QStringList missing;
    int posted = 0;
    for (auto it = kinds.cbegin(); it != kinds.cend(); ++it) {
        const bool templated =
            !scalar(QStringLiteral("select IdMachetaContare from _C_MachetaContareXTipTran where IdTipTran = %1").arg(it.key())).isNull();
        if (WriteNoNote.contains(it.key())) {
            EXPECT_FALSE(templated) << it.key() << " posts: it is no kind that writes no note";
            continue;
        }
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(it.key()).arg(it->className).toStdString());
        if (!templated) {
            missing << QStringLiteral("%1 (%2)").arg(it.key()).arg(it->className);
            continue;
        }
        const documents::DocumentKind kind = documents::documentKind(it->letter);
        ASSERT_TRUE(kind.built()) << it->letter.toStdString();
        // A confirmed document of the company's financial years.
        const db::ResultSet doc = con.select(
            QStringLiteral("select IdSpatiu, %1 from %2 where %3 = %4 and IsConfirmat = 1 and coalesce(IsAnulat, 0) = 0 "
                           "and %5 >= (select min(StartDate) from _C_AccountPeriod) order by %1 limit 1")
                .arg(kind.keyColumn, kind.headTable, kind.tranTypeColumn)
                .arg(it.key())
                .arg(kind.dateColumn));
        if (doc.isEmpty())
            continue;
        db::Params p;
        p.set(QStringLiteral("@IdSpatiu"), doc.rows[0][0]);
        p.set(QStringLiteral("@IdDocument"), doc.rows[0][1]);
        p.set(QStringLiteral("@Tip"), it->letter);
        p.set(QStringLiteral("@External"), 0);
        try {
            con.callProcedure(QStringLiteral("_C_ContareDocInTran"), p);
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
            continue;
        }
        const QStringList lines = rows(
            QStringLiteral("select L.IdDebitAccount, L.IdCreditAccount, cast(round(L.DebitValue * 10000) as integer), "
                           "cast(round(L.CreditValue * 10000) as integer) from _C_DocXDocument X "
                           "join _C_AccountingNote_All N on N.IdDoc = X.IdDoc join _C_AccountingNoteDetail L "
                           "on L.IdSpatiu = N.IdSpatiu and L.IdAccountingNote = N.IdAccountingNote "
                           "where X.IdSpatiu = %1 and X.%2 = %3")
                .arg(doc.rows[0][0].toInt())
                .arg(kind.linkColumn)
                .arg(doc.rows[0][1].toInt()));
        EXPECT_FALSE(lines.isEmpty()) << "no note";
        for (const QString& line : lines) {
            const QStringList f = line.split(QLatin1Char('|'));
            EXPECT_FALSE(f[0].isEmpty() || f[1].isEmpty()) << line.toStdString();
            EXPECT_EQ(f[2], f[3]) << line.toStdString();
            EXPECT_NE(f[2].toLongLong(), 0) << line.toStdString();
        }
        ++posted;
    }
    EXPECT_TRUE(missing.isEmpty()) << "without a template: " << missing.join(QStringLiteral(", ")).toStdString();
    EXPECT_GT(posted, 30) << "the demo holds documents of most kinds";
}

PV_INSTANTIATE_DB_TEST(PostingKindsTest);
