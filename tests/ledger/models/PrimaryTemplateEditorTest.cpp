// "Contare documente primare" on the demo company, both engines: a
// transaction type, its template and lines written from this screen are the
// tables "Macheta contare" edits and the posting reads; the dictionary
// fields of a type are saved; a transaction is refused without name, code
// or numbered line; a line is duplicated as a new line.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>

#include "framework/data/QivError.h"
#include "ledger/models/BODocumentPrimarContare.h"
#include "ledger/models/BOMachetaContareEx.h"
#include "ledger/models/FDocumentPrimarContare.h"
#include "ledger/models/FMachetaContareEx.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/Connection.h"
#include "platform/db/Params.h"
#include "tests/support/ScreenTest.h"

using namespace pv;

namespace {

const int TypeId = 880001;

class PrimaryTemplateEditorTest : public pv::test::ScreenTest {
protected:
    // The windows' owner, alive while they are open.
    QAction m_owner;
    int count(const QString& sql) { return programConnection().scalar(sql).toInt(); }
    static void set(ds::DataSet* d, const char* field, const QVariant& v)
    {
        d->fieldByName(QLatin1String(field))->setValue(v);
    }
    // A document type of its own, opened on the screen.
    TFBODocumentPrimarContare* open()
    {
        // A stock document type (kind "D", whose source is the documents'
        // posting view).
        auto& con = programConnection();
        con.execute(QStringLiteral("insert into _Dictionar (IdDic, Nume) select 9901, 'TipDocument' "
                                   "where not exists (select 1 from _Dictionar where Nume = 'TipDocument')"));
        con.execute(QStringLiteral("insert into _ElemDictionar (IdElemDic, Nume, IdDic, IsActiv, Cod) select :id, "
                                   "'Plata test', IdDic, 1, 'D' from _Dictionar where Nume = 'TipDocument'"),
                    db::params({{QStringLiteral("id"), TypeId}}));
        startProgram();
        auto* f = qobject_cast<TFFDocumentPrimarContare*>(
            mainForm().OpenChild(QStringLiteral("TFFDocumentPrimarContare"), &m_owner, false));
        if (!f)
            return nullptr;
        auto* bo = qobject_cast<TFBODocumentPrimarContare*>(f->BOMD());
        if (!bo || !bo->Master()->locate(QStringLiteral("IdElemDic"), TypeId))
            return nullptr;
        bo->GoToDetail();
        return bo;
    }
    // A transaction with a template of one line 401 = 5121 of `Valoare`.
    static void addTransaction(TFBODocumentPrimarContare* bo, const QString& name, const QString& code)
    {
        ds::DataSet* t = bo->Detail();
        t->append();
        set(t, "Nume", name);
        set(t, "Cod", code);
        bo->AddLine();
        bo->Macheta()->edit();
        set(bo->Macheta(), "ObiectMacheta", QStringLiteral("_vw_C_Contare_D_Document"));
        set(bo->Macheta(), "DocumentNumber", QStringLiteral("NumarDocument"));
        ds::DataSet* l = bo->ElemMacheta();
        set(l, "DebitAccount", QStringLiteral("'401'"));
        set(l, "CreditAccount", QStringLiteral("'5121'"));
        set(l, "Value", QStringLiteral("Valoare"));
        set(l, "Explicatie", QStringLiteral("'Plata ' + NumarDocument"));
    }
};

} // namespace

TEST_P(PrimaryTemplateEditorTest, ATransactionsTemplateIsTheOneMachetaContareShowsAndThePostingUses)
{
    TFBODocumentPrimarContare* bo = open();
    ASSERT_NE(bo, nullptr);
    const int idTip = count(QStringLiteral("select min(IdTipDocumentContabil) from _C_TipDocumentContabil"));
    ASSERT_GT(idTip, 0);
    // The type is mapped to an accounting document type: the mapping shows
    // the template its transaction is given.
    programConnection().execute(QStringLiteral("insert into _C_TipDocumentContabilXTipDocument (IdTipDocumentContabil, "
                                               "IdElemDic, IsInTranCont) values (%1, %2, 1)")
                                    .arg(idTip)
                                    .arg(TypeId));
    addTransaction(bo, QStringLiteral("Plata furnizor test"), QStringLiteral("PFT"));
    set(bo->Macheta(), "IdTipDocumentContabil", idTip);
    bo->Save();
    const int tran = count(QStringLiteral("select IdTipTran from _C_TipTranXTipDocPrimar where Cod = 'PFT'"));
    ASSERT_GT(tran, 0);
    EXPECT_EQ(count(QStringLiteral("select IdTipDocument from _C_TipTranXTipDocPrimar where Cod = 'PFT'")), TypeId);
    EXPECT_EQ(count(QStringLiteral("select count(*) from _C_ElemMachetaContare L inner join _C_MachetaContareXTipTran X "
                                   "on X.IdMachetaContare = L.IdMachetaContare where X.IdTipTran = %1 "
                                   "and L.IdTipDocumentContabil = %2 and L.NrLinie = 1")
                        .arg(tran)
                        .arg(idTip)),
              1);

    EXPECT_EQ(count(QStringLiteral("select M.IdMachetaContare from _C_TipDocumentContabilXTipDocument M "
                                   "inner join _C_MachetaContareXTipTran X on X.IdMachetaContare = M.IdMachetaContare "
                                   "where M.IdElemDic = %1 and X.IdTipTran = %2")
                        .arg(TypeId)
                        .arg(tran)),
              count(QStringLiteral("select IdMachetaContare from _C_MachetaContareXTipTran where IdTipTran = %1").arg(tran)));

    // The first editor lists the template under the type and transaction.
    {
        auto* f = qobject_cast<TFFMachetaContareEx*>(
            mainForm().OpenChild(QStringLiteral("TFFMachetaContareEx"), &m_owner, false));
        ASSERT_NE(f, nullptr);
        auto* ex = qobject_cast<TFBOMachetaContareEx*>(f->BOMD());
        if (!ex->Master()->isActive())
            ex->Master()->open();
        EXPECT_TRUE(ex->Master()->locate(QStringLiteral("Denumire"), QStringLiteral("Plata test - Plata furnizor test")));
    }

    // A confirmed document of the transaction posts by it.
    auto& con = programConnection();
    con.execute(QStringLiteral("insert into _Document (IdSpatiu, IdDocument, DataDocument, IsConfirmat, IdTipTran, "
                               "NumarDocument) values (1, 880101, :d, 1, :t, 'OP-7')"),
                db::params({{QStringLiteral("d"), QDateTime(QDate(2025, 6, 2), QTime(0, 0))}, {QStringLiteral("t"), tran}}));
    con.execute(QStringLiteral("insert into _ElemDocument (IdSpatiu, IdElemDocument, IdDocument, CantDoc, PretDoc) "
                               "values (1, 880102, 880101, 1, 250)"));
    con.execute(QStringLiteral("insert into _ElemDocumentValoare (IdSpatiu, IdElemDocument, Valoare, ValoareTVA) "
                               "values (1, 880102, 250, 0)"));
    db::Params p;
    p.set(QStringLiteral("@IdSpatiu"), 1);
    p.set(QStringLiteral("@IdDocument"), 880101);
    p.set(QStringLiteral("@Tip"), QStringLiteral("D"));
    con.callProcedure(QStringLiteral("_C_ContareDocInTran"), p);
    const auto rs = con.select(QStringLiteral(
        "select D.Symbol, C.Symbol, case when L.DebitValue = 250 then 1 else 0 end, L.Explicatie from _C_DocXDocument X "
        "inner join _C_AccountingNote N on N.IdDoc = X.IdDoc "
        "inner join _C_AccountingNoteDetail L on L.IdSpatiu = N.IdSpatiu and L.IdAccountingNote = N.IdAccountingNote "
        "inner join _C_Account D on D.IdAccount = L.IdDebitAccount inner join _C_Account C on C.IdAccount = L.IdCreditAccount "
        "where X.IdSpatiu = 1 and X.IdDocument = 880101"));
    ASSERT_EQ(rs.rowCount(), 1);
    EXPECT_EQ(rs.rows[0][0].toString() + QLatin1Char('=') + rs.rows[0][1].toString(), QStringLiteral("401=5121"));
    EXPECT_EQ(rs.rows[0][2].toInt(), 1) << "the line is of the document's value";
    EXPECT_EQ(rs.rows[0][3].toString(), QStringLiteral("Plata OP-7"));
}

TEST_P(PrimaryTemplateEditorTest, ATypesDictionaryFieldsAndPostingSettingsAreSaved)
{
    TFBODocumentPrimarContare* bo = open();
    ASSERT_NE(bo, nullptr);
    ds::DataSet* m = bo->Master();
    m->edit();
    set(m, "Nume", QStringLiteral("Plata furnizori"));
    set(m, "Cod", QStringLiteral("D"));
    set(m, "IsActiv", 0);
    set(m, "SeContabilizeaza", 1);
    set(m, "FileRepositoryPath", QStringLiteral("/srv/plati"));
    m->post();
    bo->Save();
    const auto rs = programConnection().select(
        QStringLiteral("select E.Nume, E.Cod, E.IsActiv, T.SeContabilizeaza, T.FileRepositoryPath from _ElemDictionar E "
                       "inner join _C_TipDocPrimar T on T.IdElemDic = E.IdElemDic where E.IdElemDic = %1")
            .arg(TypeId));
    ASSERT_EQ(rs.rowCount(), 1);
    EXPECT_EQ(rs.rows[0][0].toString(), QStringLiteral("Plata furnizori"));
    EXPECT_EQ(rs.rows[0][1].toString(), QStringLiteral("D"));
    EXPECT_EQ(rs.rows[0][2].toInt(), 0);
    EXPECT_EQ(rs.rows[0][3].toInt(), 1);
    EXPECT_EQ(rs.rows[0][4].toString(), QStringLiteral("/srv/plati"));
}

TEST_P(PrimaryTemplateEditorTest, ATransactionIsRefusedWithoutNameCodeOrNumberedLine)
{
    TFBODocumentPrimarContare* bo = open();
    ASSERT_NE(bo, nullptr);
    // A template needs a transaction first.
    try {
        bo->AddTemplate();
        ADD_FAILURE() << "template without transaction";
    } catch (const EQivException& e) {
        EXPECT_TRUE(QString::fromStdString(e.what()).contains(QStringLiteral("Introduceti o tranzactie!"))) << e.what();
    }
    if (bo->Macheta()->state() != ds::DataSetState::Browse)
        bo->Macheta()->cancel();

    struct Case {
        const char* name;
        const char* code;
        bool line;
        const char* message;
    };
    for (const Case& c : {Case{"  ", "X", true, "Introduceti o denumire!"}, Case{"Incasare", "", true, "Introduceti un cod!"},
                          Case{"Incasare", "INC", false, "Introduceti nr liniei!"}}) {
        ds::DataSet* t = bo->Detail();
        t->append();
        set(t, "Nume", QString::fromLatin1(c.name));
        set(t, "Cod", QString::fromLatin1(c.code));
        if (c.line) {
            bo->AddLine();
            set(bo->ElemMacheta(), "Value", QStringLiteral("Valoare"));
            bo->ElemMacheta()->post();
        }
        try {
            t->post();
            ADD_FAILURE() << "posted " << c.message;
        } catch (const EQivException& e) {
            EXPECT_TRUE(QString::fromStdString(e.what()).contains(QString::fromLatin1(c.message))) << e.what();
        }
        t->cancel();
        for (ds::DataSet* d : {bo->ElemMacheta(), bo->Macheta()})
            if (d->state() != ds::DataSetState::Browse)
                d->cancel();
    }
}

TEST_P(PrimaryTemplateEditorTest, ASimilarEntryDuplicatesTheLineAsANewLine)
{
    TFBODocumentPrimarContare* bo = open();
    ASSERT_NE(bo, nullptr);
    addTransaction(bo, QStringLiteral("Plata"), QStringLiteral("P"));
    ds::DataSet* l = bo->ElemMacheta();
    l->post();
    const int first = l->fieldByName(QStringLiteral("IdElemMachetaContare"))->asInteger();
    bo->InregistrareSimilara();
    l->post();
    ASSERT_EQ(l->recordCount(), 2);
    EXPECT_NE(l->fieldByName(QStringLiteral("IdElemMachetaContare"))->asInteger(), first);
    EXPECT_EQ(l->fieldByName(QStringLiteral("NrLinie"))->asInteger(), 2);
    EXPECT_EQ(l->fieldByName(QStringLiteral("DebitAccount"))->asString(), QStringLiteral("'401'"));
    EXPECT_EQ(l->fieldByName(QStringLiteral("Explicatie"))->asString(), QStringLiteral("'Plata ' + NumarDocument"));
    bo->Save();
    EXPECT_EQ(count(QStringLiteral("select count(*) from _C_ElemMachetaContare L inner join _C_MachetaContareXTipTran X "
                                   "on X.IdMachetaContare = L.IdMachetaContare inner join _C_TipTranXTipDocPrimar T "
                                   "on T.IdTipTran = X.IdTipTran where T.Cod = 'P' and L.DebitAccount = '''401'''")),
              2);

    // A clipboard without a line record leaves the lines as they are.
    QApplication::clipboard()->setText(QStringLiteral("401"));
    bo->PasteLine();
    EXPECT_EQ(l->recordCount(), 2);
}

PV_INSTANTIATE_DB_TEST(PrimaryTemplateEditorTest);
