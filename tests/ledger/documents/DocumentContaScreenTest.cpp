// The user-defined documents' screen on the demo company, both engines:
// opened from its command, the checks of a new document, its header values
// edited while it is open, and the note its confirmation makes in the save.
#include <gtest/gtest.h>

#include <QAction>

#include "framework/data/QivError.h"
#include "ledger/documents/BODocumentConta.h"
#include "ledger/documents/FDocumentConta.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/widgets/DBEditors.h"
#include "tests/ledger/documents/UserDocumentsFixture.h"
#include "tests/support/ScreenTest.h"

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

void expectRefusal(const std::function<void()>& post, const char* text)
{
    try {
        post();
        ADD_FAILURE() << "posted without: " << text;
    } catch (const EQivException& e) {
        EXPECT_EQ(e.message(), QString::fromUtf8(text));
    }
}

} // namespace

TEST_P(DocumentContaScreenTest, AConfirmedDocumentPostsItsValuesInTheSave)
{
    auto* f = openScreen<TFFDocumentConta>(QStringLiteral("acDocumeneConta"));
    ASSERT_NE(f, nullptr);
    auto* bo = qobject_cast<TFBODocumentConta*>(f->BO);
    ASSERT_NE(bo, nullptr);
    ds::DataSet* m = bo->Master();

    bo->AddMaster();
    EXPECT_FALSE(m->fieldByName(QStringLiteral("IdDocumentC"))->isNull());
    EXPECT_EQ(m->fieldByName(QStringLiteral("IsConfirmat"))->asInteger(), 0);
    EXPECT_EQ(m->fieldByName(QStringLiteral("IsAnulat"))->asInteger(), 0);
    expectRefusal([&] { m->post(); }, "Introduceti numarul documentului!");
    m->fieldByName(QStringLiteral("Numar"))->setValue(QStringLiteral("12"));
    expectRefusal([&] { m->post(); }, "Introduceti data documentului!");
    m->fieldByName(QStringLiteral("Data"))->setValue(QDateTime(QDate(2025, 5, 6), QTime(0, 0)));
    m->fieldByName(QStringLiteral("IdTipDocumentContabil"))->setValue(905);
    m->fieldByName(QStringLiteral("IdDocumentCont"))->setValue(901);
    // The document keeps its definition's fields version.
    EXPECT_EQ(m->fieldByName(QStringLiteral("IdDocumentDefVersion"))->asInteger(), 900);
    m->post();
    bo->Save();
    const int id = m->fieldByName(QStringLiteral("IdDocumentC"))->asInteger();
    const QString notes = QStringLiteral("select count(*) from _C_DocumentXAccountingNote where IdDocumentC = %1").arg(id);
    EXPECT_EQ(rows(notes), QStringList{QStringLiteral("0")});
    EXPECT_FALSE(f->acNoteGenerate->isEnabled());

    // The header fields of the definition, one row each; rows are neither
    // added nor removed here.
    bo->SyncMasterDetail();
    ds::DataSet* d = bo->Detail();
    ASSERT_TRUE(d->isActive());
    EXPECT_EQ(d->recordCount(), 2);
    EXPECT_FALSE(bo->CanInsertDetail());
    EXPECT_FALSE(bo->CanDeleteDetail());
    ASSERT_TRUE(bo->CanModifyDetail());
    ASSERT_TRUE(d->locate(QStringLiteral("Cod"), QStringLiteral("Suma")));
    d->edit();
    d->fieldByName(QStringLiteral("Valoare"))->setValue(QStringLiteral("250.5"));
    d->post();
    // Confirmed in the same save: the note is made from the stored value.
    m->edit();
    m->fieldByName(QStringLiteral("IsConfirmat"))->setValue(1);
    m->post();
    bo->Save();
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
    m->edit();
    m->fieldByName(QStringLiteral("IsConfirmat"))->setValue(0);
    m->post();
    bo->Save();
    EXPECT_EQ(rows(notes), QStringList{QStringLiteral("0")});
}

PV_INSTANTIATE_DB_TEST(DocumentContaScreenTest);
