// The document life shared by every kind, both engines: a kind built by the
// recipe posts the line values its base writes and unconfirming takes the
// note away; the posting goes by the kind's letter; unconfirming and
// deleting are refused in a closed month; a financial document kind stands
// on the same life with its own head table and key.
#include <gtest/gtest.h>

#include <QScopeGuard>
#include <QTest>

#include "framework/data/ClassRegistry.h"
#include "framework/documents/database/DocumentKinds.h"
#include "tests/support/FinancialYearFixture.h"
#include "tests/framework/documents/DocumentTestKinds.h"
#include "tests/framework/documents/TestFinanciar.h"
#include "tests/support/Said.h"

using namespace pv;

namespace {

const documents::DocumentKind FinancialKind = documents::financialDocumentKind();

class DocumentLifeTest : public pv::test::DocumentsDbTest {
protected:
    void SetUp() override
    {
        DocumentsDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        RegisterClass<pv::test::TFBODocTestFinanciar>();
        RegisterKind(QStringLiteral("TFFDocTestFinanciar"), QStringLiteral("TFFDoc"));
        auto& con = programConnection();
        // The documents' notes need their financial year.
        pv::test::addOpenFinancialYear(con, 2026);
        int id = 1;
        for (const char* s : {"371", "401", "4426", "5121"})
            con.execute(QStringLiteral("insert into _C_Account (IdAccount, IdAccountSystem, Name, Symbol) "
                                       "values (:id, 0, :n, :s)"),
                        db::params({{QStringLiteral("id"), id++},
                                    {QStringLiteral("n"), QString(QStringLiteral("Cont ") + QLatin1String(s))},
                                    {QStringLiteral("s"), QString::fromLatin1(s)}}));
        con.execute(QStringLiteral("insert into _C_TipDocumentContabil (IdTipDocumentContabil, TipDoc, Denumire) "
                                   "values (5, 'D', 'Facturi')"));
        // The reception kind of the tests (transaction type 9001): goods
        // and VAT against the supplier, from the values its base writes.
        postingTemplate(1, 9001, QStringLiteral("D"), QStringLiteral("_vw_C_Contare_D_Document"),
                        {{"'371'", "'401'", "Valoare", ""}, {"'4426'", "'401'", "ValTVA", "coalesce(ValTVA, 0) <> 0"}});
    }

    void TearDown() override
    {
        documents::registerDocumentKind(FinancialKind);
        DocumentsDbTest::TearDown();
    }

    struct Line {
        const char* debit;
        const char* credit;
        const char* value;
        const char* condition;
    };

    void postingTemplate(int id, int tipTran, const QString& tip, const QString& view, const QList<Line>& lines)
    {
        auto& con = programConnection();
        con.execute(QStringLiteral("insert into _C_MachetaContare (IdMachetaContare, Denumire, Tip, ObiectMacheta, "
                                   "DocumentNumber, Grupare) values (:id, :n, :t, :o, 'NumarDocument', 1)"),
                    db::params({{QStringLiteral("id"), id},
                                {QStringLiteral("n"), QStringLiteral("Macheta %1").arg(id)},
                                {QStringLiteral("t"), tip},
                                {QStringLiteral("o"), view}}));
        con.execute(QStringLiteral("insert into _C_MachetaContareXTipTran (IdTipTran, IdMachetaContare) values (:t, :id)"),
                    db::params({{QStringLiteral("t"), tipTran}, {QStringLiteral("id"), id}}));
        int nr = 0;
        for (const Line& l : lines) {
            ++nr;
            con.execute(QStringLiteral("insert into _C_ElemMachetaContare (IdElemMachetaContare, IdMachetaContare, "
                                       "IdTipDocumentContabil, NrLinie, DebitAccount, CreditAccount, Value, Conditie) "
                                       "values (:e, :id, 5, :nr, :d, :c, :v, :cond)"),
                        db::params({{QStringLiteral("e"), id * 100 + nr},
                                    {QStringLiteral("id"), id},
                                    {QStringLiteral("nr"), nr},
                                    {QStringLiteral("d"), QString::fromLatin1(l.debit)},
                                    {QStringLiteral("c"), QString::fromLatin1(l.credit)},
                                    {QStringLiteral("v"), QString::fromLatin1(l.value)},
                                    {QStringLiteral("cond"), QString::fromLatin1(l.condition)}}));
        }
    }

    // "debit=credit value" of every line of the notes linked to the
    // document through the link column, sorted.
    QStringList noteLines(int idDocument, const QString& linkColumn = QStringLiteral("IdDocument"))
    {
        const auto rs = programConnection().select(
            QStringLiteral("select D.Symbol, C.Symbol, L.DebitValue from _C_AccountingNoteDetail L "
                           "inner join _C_AccountingNote_All N on N.IdSpatiu = L.IdSpatiu and "
                           "N.IdAccountingNote = L.IdAccountingNote "
                           "inner join _C_DocXDocument X on X.IdDoc = N.IdDoc "
                           "inner join _C_Account D on D.IdAccount = L.IdDebitAccount "
                           "inner join _C_Account C on C.IdAccount = L.IdCreditAccount "
                           "where X.%1 = :d")
                .arg(linkColumn),
            db::params({{QStringLiteral("d"), idDocument}}));
        QStringList out;
        for (const auto& r : rs.rows)
            out << QStringLiteral("%1=%2 %3").arg(r[0].toString(), r[1].toString(), QString::number(num(r[2]), 'f', 2));
        std::sort(out.begin(), out.end());
        return out;
    }

    int notes() { return scalar(QStringLiteral("select count(*) from _C_AccountingNote_All")).toInt(); }

    // A confirmed reception of `lines` (product, quantity, price, VAT %).
    // Typed on the test reception's screen (product 10 "Lapte", 11
    // "Paine"), the VAT rate typed in its column.
    TFBODocIn* reception(const QList<std::tuple<int, double, double, double>>& lines)
    {
        TFBODocIn* in = typeNewReception();
        EXPECT_NE(in, nullptr);
        if (!in)
            return nullptr;
        for (const auto& [product, quantity, price, vat] : lines) {
            typeLine(*in, product == 10 ? QStringLiteral("Lapte") : QStringLiteral("Paine"), quantity, price,
                     QStringLiteral("L1"), QDate(2027, 1, 1));
            wdg::DBGrid* grid = screenOf(*in)->DBGrid2();
            EXPECT_TRUE(test::TypeInCell(grid, grid->currentIndex().row(), "ProcTVA", QString::number(vat)));
        }
        pressConfirm(*in);
        return in;
    }

    void callPosting(int idDocument, const QString& tip)
    {
        db::Params p;
        p.set(QStringLiteral("@IdSpatiu"), 1);
        p.set(QStringLiteral("@IdDocument"), idDocument);
        p.set(QStringLiteral("@Tip"), tip);
        programConnection().callProcedure(QStringLiteral("_C_ContareDocInTran"), p);
    }

    void closeMarch2026(int state = 0)
    {
        programConnection().execute(
            QStringLiteral("update _C_AccountPeriod set State = :st where IdAccountPeriod = :id"),
            db::params({{QStringLiteral("st"), state}, {QStringLiteral("id"), pv::test::financialMonthId(2026, 3)}}));
    }

    // A financial document of the test kind typed on its screen: "Adauga",
    // the date and the partner picked, the value typed, the flags ticked
    // (an allocated one gets one line of the whole value, "Adauga" on the
    // lines), "Confirmat" ticked unless told, "Salveaza".
    pv::test::TFBODocTestFinanciar* payment(double value, bool advance = false, bool allocated = false,
                                            bool confirmed = true)
    {
        TFFDoc* f = openTestScreen(QStringLiteral("TFFDocTestFinanciar"));
        if (!f)
            return nullptr;
        auto* bo = qobject_cast<pv::test::TFBODocTestFinanciar*>(f->BO);
        EXPECT_NE(bo, nullptr);
        if (!bo)
            return nullptr;
        test::ScreenPress::press(f, "acNewMaster");
        EXPECT_TRUE(test::PickDate(f, "edData", QDate(2026, 3, 12)));
        EXPECT_TRUE(test::Pick(f, "lcbPartener", QStringLiteral("Furnizor SRL")));
        EXPECT_TRUE(test::Type(f, "edValDocument", QString::number(value, 'f', 2)));
        if (advance)
            EXPECT_TRUE(test::Tick(test::Control<QAbstractButton>(f, "chkAvans")));
        if (allocated) {
            EXPECT_TRUE(test::Tick(test::Control<QAbstractButton>(f, "chkAlocat")));
            test::ScreenPress::press(f, "acAddDetail");
            EXPECT_TRUE(test::TypeInCell(f->DBGrid2(), f->DBGrid2()->currentIndex().row(), "Val1", QString::number(value, 'f', 2)));
        }
        if (confirmed)
            EXPECT_TRUE(test::Tick(test::Control<QAbstractButton>(f, "chkConfirmat")));
        test::Said said;
        pressSave(*bo);
        EXPECT_TRUE(said.lines.isEmpty()) << said.text();
        return bo;
    }
};

TEST_P(DocumentLifeTest, ARecipeKindPostsTheValuesItsBaseWritesAndUnconfirmingTakesTheNoteAway)
{
    // 4 x 2.50 at 19% and 3 x 1.333 at 9%: the base rounds each line's
    // value and VAT to the cent.
    auto in = reception({{10, 4, 2.5, 19}, {11, 3, 1.333, 9}});
    const int id = in->CurrentIdDocument();
    const auto values = programConnection().select(
        QStringLiteral("select V.Valoare, V.ValTVA, V.ValCost from _ElemDocumentValoare V inner join _ElemDocument E "
                       "on E.IdSpatiu = V.IdSpatiu and E.IdElemDocument = V.IdElemDocument "
                       "where E.IdDocument = :d order by E.IdProdus"),
        db::params({{QStringLiteral("d"), id}}));
    ASSERT_EQ(values.rowCount(), 2);
    EXPECT_DOUBLE_EQ(num(values.rows[0][0]), 10.00);
    EXPECT_DOUBLE_EQ(num(values.rows[0][1]), 1.90);
    EXPECT_DOUBLE_EQ(num(values.rows[1][0]), 4.00); // 3.999 to the cent
    EXPECT_DOUBLE_EQ(num(values.rows[1][1]), 0.36);
    // The note, grouped by accounts: 371 = 401 14.00, 4426 = 401 2.26.
    EXPECT_EQ(noteLines(id), (QStringList{QStringLiteral("371=401 14.00"), QStringLiteral("4426=401 2.26")}));

    // "Deconfirmare".
    Answer yes(MessageButton::Yes);
    test::ScreenPress::press(screenOf(*in), "acDeconfirmare");
    EXPECT_EQ(numberOf(QStringLiteral("select IsConfirmat from _Document where IdDocument = %1").arg(id)), 0);
    EXPECT_TRUE(noteLines(id).isEmpty());
    EXPECT_EQ(notes(), 0);

    // Confirmed again with one line less (the first, "Sterge" on the
    // lines): the values of the deleted line go.
    wdg::DBGrid* lines = screenOf(*in)->DBGrid2();
    ASSERT_TRUE(test::ClickCell(lines, 0, 0));
    test::ScreenPress::press(screenOf(*in), "acDeleteDetail");
    pressConfirm(*in);
    EXPECT_EQ(noteLines(id), (QStringList{QStringLiteral("371=401 4.00"), QStringLiteral("4426=401 0.36")}));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _ElemDocumentValoare")).toInt(), 1);
}

TEST_P(DocumentLifeTest, APostingThatFindsNothingToPostFailsTheConfirmation)
{
    // Every line's value is zero: the template gives no note line.
    TFBODocIn* in = typeNewReception();
    ASSERT_NE(in, nullptr);
    typeLine(*in, QStringLiteral("Lapte"), 2, 0, QStringLiteral("L1"), QDate(2027, 1, 1));
    {
        test::Said said(MessageButton::Ok);
        pressConfirm(*in);
        EXPECT_TRUE(QString::fromStdString(said.text()).contains(QStringLiteral("nimic de contat"))) << said.text();
    }
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _Document where IsConfirmat = 1")).toInt(), 0);
    EXPECT_EQ(notes(), 0);
}

TEST_P(DocumentLifeTest, ThePostingGoesByTheLetterOfTheKind)
{
    auto in = reception({{10, 1, 100, 0}});
    const int id = in->CurrentIdDocument();
    // A financial document with the same id as the stock document.
    programConnection().execute(
        QStringLiteral("insert into _DocumentFinanciar (IdSpatiu, IdDocumentFinanciar, Data, Numar, IsConfirmat, "
                       "IdTipDocument, IdPartener, ValDocument) values (1, :d, '2026-03-12 00:00:00.000', 'P1', 1, "
                       "9101, 5, 70)"),
        db::params({{QStringLiteral("d"), id}}));
    postingTemplate(2, 9101, QStringLiteral("DF"), QStringLiteral("_vw_C_Contare_DF_DocumentFinanciar"),
                    {{"'401'", "'5121'", "ValDocument", ""}});
    const QStringList stockNote = {QStringLiteral("371=401 100.00")};
    ASSERT_EQ(noteLines(id), stockNote);

    struct Case {
        QString tip;
        bool financialBuilt;
        QString refusal; // empty: posts
    };
    const Case cases[] = {
        {QStringLiteral("D"), false, {}},
        {QString(), false, {}},
        {QStringLiteral("DF"), false, QStringLiteral("documentele financiare")},
        {QStringLiteral("DFM"), false, QStringLiteral("documentele financiare master")},
        {QStringLiteral("MF"), false, QStringLiteral("documentele de mijloace fixe")},
        {QStringLiteral("MFM"), false, QStringLiteral("documentele master de mijloace fixe")},
        {QStringLiteral("L"), false, QStringLiteral("lunile de salarizare")},
        {QStringLiteral("XY"), false, QStringLiteral("necunoscut")},
        {QStringLiteral("DF"), true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tip.toStdString());
        // A program without the financial documents' side knows the letter
        // by name only.
        documents::registerDocumentKind(c.financialBuilt ? FinancialKind
                                                         : documents::DocumentKind{QStringLiteral("DF"), FinancialKind.name,
                                                                                   {}, {}, {}, {}, {}, 1});
        if (c.refusal.isEmpty()) {
            EXPECT_NO_THROW(callPosting(id, c.tip));
        } else {
            try {
                callPosting(id, c.tip);
                ADD_FAILURE() << "posted";
            } catch (const db::DbError& e) {
                EXPECT_TRUE(QString::fromUtf8(e.what()).contains(c.refusal)) << e.what();
            }
        }
        // The stock document keeps its own note whatever was asked.
        EXPECT_EQ(noteLines(id), stockNote);
    }
    // The financial document got its own note, linked by its own key.
    EXPECT_EQ(noteLines(id, QStringLiteral("IdDocumentFinanciar")), QStringList{QStringLiteral("401=5121 70.00")});
    EXPECT_EQ(notes(), 2);
}

TEST_P(DocumentLifeTest, UnconfirmingAndDeletingAreRefusedInAClosedMonth)
{
    postingTemplate(2, 9101, QStringLiteral("DF"), QStringLiteral("_vw_C_Contare_DF_DocumentFinanciar"),
                    {{"'401'", "'5121'", "ValDocument", ""}});
    auto in = reception({{10, 1, 100, 0}});
    auto pay = payment(70);
    const int stock = in->CurrentIdDocument();
    const int financial = pay->CurrentIdDocument();
    ASSERT_EQ(notes(), 2);
    closeMarch2026();

    struct Case {
        const char* procedure;
        const char* key;
        int id;
        const char* refusal;
    };
    const Case cases[] = {
        {"_DeconfirmareDocument", "@IdDocument", stock, "nu se poate deconfirma"},
        {"_DeleteDocument", "@IdDocument", stock, "documentul nu se poate sterge!"},
        {"_DeconfirmareDocumentFinanciar", "@IdDocumentFinanciar", financial, "nu se poate deconfirma"},
        {"_DeleteDocumentFinanciar", "@IdDocumentFinanciar", financial, "documentul nu se poate sterge!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.procedure);
        db::Params p;
        p.set(QStringLiteral("@IdSpatiu"), 1);
        p.set(QLatin1String(c.key), c.id);
        try {
            programConnection().callProcedure(QLatin1String(c.procedure), p);
            ADD_FAILURE() << "not refused";
        } catch (const db::DbError& e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QLatin1String(c.refusal))) << e.what();
        }
    }
    // Nothing moved: both documents confirmed, with their notes.
    EXPECT_EQ(numberOf(QStringLiteral("select IsConfirmat from _Document where IdDocument = %1").arg(stock)), 1);
    EXPECT_EQ(numberOf(QStringLiteral("select IsConfirmat from _DocumentFinanciar where IdDocumentFinanciar = %1")
                           .arg(financial)),
              1);
    EXPECT_EQ(notes(), 2);

    // An unconfirmed document of the closed month is not deleted either.
    programConnection().execute(QStringLiteral("update _C_AccountPeriod set State = 1"));
    {
        Answer yes(MessageButton::Yes);
        test::ScreenPress::press(formOf(*pay), "acDeconfirmare");
    }
    ASSERT_EQ(numberOf(QStringLiteral("select IsConfirmat from _DocumentFinanciar where IdDocumentFinanciar = %1").arg(financial)), 0);
    programConnection().execute(QStringLiteral("update _C_AccountPeriod set State = 0"));
    db::Params p;
    p.set(QStringLiteral("@IdSpatiu"), 1);
    p.set(QStringLiteral("@IdDocumentFinanciar"), financial);
    try {
        programConnection().callProcedure(QStringLiteral("_DeleteDocumentFinanciar"), p);
        ADD_FAILURE() << "deleted in a closed month";
    } catch (const db::DbError& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("nu se poate sterge"))) << e.what();
    }
    EXPECT_EQ(numberOf(QStringLiteral("select count(*) from _DocumentFinanciar")), 1);
}

// A document whose lock this session lost and another user took: its save
// and its confirmation are refused, the refusal naming that user.
TEST_P(DocumentLifeTest, SavingOrConfirmingADocumentAnotherUserHoldsIsRefusedNamingThem)
{
    TFBODocIn* in = typeNewReception();
    ASSERT_NE(in, nullptr);
    typeLine(*in, QStringLiteral("Lapte"), 2, 5, QStringLiteral("L1"), QDate(2027, 1, 1));
    pressSave(*in);
    const int id = in->CurrentIdDocument();
    ASSERT_NE(id, 0);
    auto& con = programConnection();
    const auto lines = [&] {
        return scalar(QStringLiteral("select count(*) from _ElemDocument where IdDocument = %1").arg(id)).toInt();
    };
    ASSERT_EQ(lines(), 1);

    // Ana logs in from another session and opens the document, whose lock
    // this session has lost.
    con.execute(QStringLiteral("insert into _Utilizator (IdPersoana, NumeUtilizator) values (9901, 'ana.pop')"));
    auto ana = database().connect();
    db::Params login;
    login.set(QStringLiteral("@IdConnection"), 0);
    login.set(QStringLiteral("@IP"), QStringLiteral("127.0.0.1"));
    login.set(QStringLiteral("@HostName"), QStringLiteral("birou-2"));
    login.set(QStringLiteral("@IdUser"), 9901);
    login.set(QStringLiteral("@Versiune"), QStringLiteral("1"));
    ana->callProcedure(QStringLiteral("_RegisterConnection"), login);
    con.execute(QStringLiteral("delete from _DocumentLock"));
    db::Params lock;
    lock.set(QStringLiteral("@IdSpatiu"), in->CurrentIdSpatiu());
    lock.set(QStringLiteral("@IdDocument"), id);
    lock.set(QStringLiteral("@IsLock"), 1);
    lock.set(QStringLiteral("@IdTipDocument"), documents::documentKind(QStringLiteral("D")).lockType);
    ASSERT_TRUE(ana->callProcedure(QStringLiteral("_LockDocument"), lock).isEmpty());

    const QString refusal = QStringLiteral("Documentul este deschis de utilizatorul ana.pop");
    {
        test::Said said(MessageButton::Yes);
        typeLine(*in, QStringLiteral("Paine"), 1, 3, QStringLiteral("L2"), QDate(2027, 1, 1));
        pressSave(*in);
        EXPECT_TRUE(said.lines.contains(refusal)) << said.text();
    }
    EXPECT_EQ(lines(), 1);
    {
        test::Said said(MessageButton::Yes);
        pressConfirm(*in);
        EXPECT_TRUE(said.lines.contains(refusal)) << said.text();
    }
    EXPECT_EQ(scalar(QStringLiteral("select IsConfirmat from _Document where IdDocument = %1").arg(id)).toInt(), 0);
    EXPECT_EQ(lines(), 1);

    // Once Ana has left it, the same save goes through.
    test::closeSession(ana, con);
    {
        test::Said said(MessageButton::Yes);
        pressSave(*in);
        EXPECT_FALSE(said.lines.contains(refusal)) << said.text();
    }
    EXPECT_EQ(lines(), 2);
}

// One screen's object that writes a document, then opens another by its key
// and writes that one, holds only the second: the first is free for others.
TEST_P(DocumentLifeTest, WritingAnotherDocumentOpenedByItsKeyGivesBackTheFirst)
{
    TFBODocIn* other = typeNewReception();
    ASSERT_NE(other, nullptr);
    typeLine(*other, QStringLiteral("Lapte"), 1, 5, QStringLiteral("L1"), QDate(2027, 1, 1));
    pressSave(*other);
    const int second = other->CurrentIdDocument();
    // Its screen gone back to the list ("Vezi lista").
    test::ScreenPress::press(formOf(*other), "acMasterDetail");
    ASSERT_FALSE(formOf(*other)->InDetailView);
    TFBODocIn* in = typeNewReception();
    ASSERT_NE(in, nullptr);
    typeLine(*in, QStringLiteral("Lapte"), 2, 5, QStringLiteral("L2"), QDate(2027, 1, 1));
    pressSave(*in);
    const int first = in->CurrentIdDocument();
    ASSERT_NE(first, 0);
    ASSERT_NE(second, 0);
    const QString held = QStringLiteral("select IdDocument from _DocumentLock where SessionId = '%1' order by IdDocument")
                             .arg(programConnection().sessionId());
    const auto locks = [&] {
        QList<int> ids;
        for (const auto& r : programConnection().select(held).rows)
            ids << r[0].toInt();
        return ids;
    };
    typeLine(*in, QStringLiteral("Paine"), 1, 3, QStringLiteral("L3"), QDate(2027, 1, 1));
    pressSave(*in);
    EXPECT_EQ(locks(), QList<int>{first});

    // Kept in code: the other document opened by its key, as a link of
    // another screen opens it (this screen's own way, its list, would give
    // the first back anyway).
    in->OpenDocument(in->CurrentIdSpatiu(), second);
    typeLine(*in, QStringLiteral("Paine"), 1, 3, QStringLiteral("L4"), QDate(2027, 1, 1));
    pressSave(*in);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _ElemDocument where IdDocument = %1").arg(second)).toInt(), 2);
    EXPECT_EQ(locks(), QList<int>{second});
}

TEST_P(DocumentLifeTest, AFinancialKindStandsOnTheSharedLife)
{
    postingTemplate(2, 9101, QStringLiteral("DF"), QStringLiteral("_vw_C_Contare_DF_DocumentFinanciar"),
                    {{"'401'", "'5121'", "ValDocument", ""}});
    TFBODocFinanciar::LastSavedFinancialDocument = 0;
    auto pay = payment(70);
    const int id = pay->CurrentIdDocument();
    ASSERT_NE(id, 0);
    EXPECT_EQ(TFBODocFinanciar::LastSavedFinancialDocument, id);
    // Numbered from its counter on confirmation, dated, linked among the
    // primary documents by its own key, posted with its letter.
    const auto head = programConnection().select(
        QStringLiteral("select Numar, DataConfirmare from _DocumentFinanciar where IdDocumentFinanciar = :d"),
        db::params({{QStringLiteral("d"), id}}));
    ASSERT_EQ(head.rowCount(), 1);
    EXPECT_FALSE(head.rows[0][0].toString().isEmpty());
    EXPECT_FALSE(head.rows[0][1].isNull());
    // The defaults of a new document: its kind's type, posted, entered now.
    EXPECT_EQ(rows(QStringLiteral("select IdTipDocument, SeContabilizeaza, IsAlocat, case when MomentOperare is null "
                                  "then 0 else 1 end from _DocumentFinanciar where IdDocumentFinanciar = %1")
                       .arg(id)),
              QStringList{QStringLiteral("9101|1|0|1")});
    EXPECT_EQ(numberOf(QStringLiteral("select count(*) from _C_DocXDocument where IdDocumentFinanciar = %1 "
                                      "and IdDocument is null")
                           .arg(id)),
              1);
    EXPECT_EQ(noteLines(id, QStringLiteral("IdDocumentFinanciar")), QStringList{QStringLiteral("401=5121 70.00")});

    // Entered from its screen's list, its lock is of its own kind: a stock
    // document with the same id is not held by it.
    TFFDoc* f = formOf(*pay);
    test::ScreenPress::press(f, "acMasterDetail");
    test::ScreenPress::press(f, "acReciteste");
    ASSERT_TRUE(test::ClickRow(f->DBGrid1(), "IdDocumentFinanciar", id));
    test::ScreenPress::press(f, "acMasterDetail");
    ASSERT_TRUE(f->InDetailView);
    EXPECT_EQ(numberOf(QStringLiteral("select count(*) from _DocumentLock where IdDocument = %1 and IdTipDocument = %2")
                           .arg(id)
                           .arg(FinancialKind.lockType)),
              1);

    // "Deconfirmare" takes its note away and keeps its number.
    const QString number = head.rows[0][0].toString();
    Answer yes(MessageButton::Yes);
    test::ScreenPress::press(formOf(*pay), "acDeconfirmare");
    ASSERT_EQ(numberOf(QStringLiteral("select IsConfirmat from _DocumentFinanciar where IdDocumentFinanciar = %1").arg(id)), 0);
    EXPECT_EQ(noteLines(id, QStringLiteral("IdDocumentFinanciar")), QStringList());
    EXPECT_EQ(scalar(QStringLiteral("select Numar from _DocumentFinanciar where IdDocumentFinanciar = %1").arg(id)).toString(),
              number);

    // A line typed straight into the grid is refused; one added with the
    // lines' "Adauga" is kept, and only the document deletes it.
    f->DBGrid2()->setFocus();
    QTest::keyClick(f->DBGrid2(), Qt::Key_Insert);
    EXPECT_EQ(pay->Detail()->recordCount(), 0);
    EXPECT_EQ(f->DBGrid2()->model()->rowCount(), 0);
    test::ScreenPress::press(f, "acAddDetail");
    ASSERT_TRUE(test::TypeInCell(f->DBGrid2(), f->DBGrid2()->currentIndex().row(), "Val1", QStringLiteral("5")));
    pressSave(*pay);
    ASSERT_EQ(numberOf(QStringLiteral("select count(*) from _DocumentXActiune where TipDoc = 'DF'")), 1);
    // Kept in code: no key of the lines' grid deletes a row by itself.
    EXPECT_THROW(pay->Detail()->deleteRecord(), EAbort);
    EXPECT_EQ(pay->Detail()->recordCount(), 1);
    test::ScreenPress::press(f, "acStergere");
    for (const char* table : {"_DocumentFinanciar", "_DocumentXActiune", "_C_DocXDocument", "_DocumentLock"})
        EXPECT_EQ(numberOf(QStringLiteral("select count(*) from %1").arg(QLatin1String(table)) +
                           (QLatin1String(table) == QLatin1String("_C_DocXDocument")
                                ? QStringLiteral(" where IdDocumentFinanciar is not null")
                                : QString())),
                  0)
            << table;
}

TEST_P(DocumentLifeTest, AFinancialDocumentIsPostedByItsFlag)
{
    // Advance and allocated documents post differently: the template's
    // lines read the posting's Flag (100, +10 advance, +1 allocated).
    programConnection().execute(
        QStringLiteral("insert into _C_Account (IdAccount, IdAccountSystem, Name, Symbol) values (5, 0, 'Avansuri', '409')"));
    postingTemplate(2, 9101, QStringLiteral("DF"), QStringLiteral("_vw_C_Contare_DF_DocumentFinanciar"),
                    {{"'401'", "'5121'", "ValDocument", "Flag = 100"},
                     {"'371'", "'5121'", "ValDocument", "Flag = 101"},
                     {"'409'", "'5121'", "ValDocument", "Flag = 110"},
                     {"'409'", "'401'", "ValDocument", "Flag = 111"}});
    struct Case {
        bool advance, allocated;
        const char* note;
    };
    const Case cases[] = {{false, false, "401=5121 70.00"},
                          {false, true, "371=5121 70.00"},
                          {true, false, "409=5121 70.00"},
                          {true, true, "409=401 70.00"}};
    int last = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        auto pay = payment(70, c.advance, c.allocated);
        last = pay->CurrentIdDocument();
        EXPECT_EQ(noteLines(last, QStringLiteral("IdDocumentFinanciar")), QStringList{QLatin1String(c.note)});
    }

    auto post = [&](const QVariant& flag) {
        db::Params p;
        p.set(QStringLiteral("@IdSpatiu"), 1);
        p.set(QStringLiteral("@IdDocument"), last);
        p.set(QStringLiteral("@Tip"), QStringLiteral("DF"));
        p.set(QStringLiteral("@Flag"), flag);
        programConnection().callProcedure(QStringLiteral("_C_ContareDocInTran"), p);
    };
    // A flag of no meaning is refused, the note left as it was.
    try {
        post(7);
        ADD_FAILURE() << "posted with flag 7";
    } catch (const db::DbError& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("Indicatorul de contare 7"))) << e.what();
    }
    EXPECT_EQ(noteLines(last, QStringLiteral("IdDocumentFinanciar")), QStringList{QStringLiteral("409=401 70.00")});
    // Posted without a flag (as a posting run does), the head gives it.
    post(QVariant());
    EXPECT_EQ(noteLines(last, QStringLiteral("IdDocumentFinanciar")), QStringList{QStringLiteral("409=401 70.00")});
    EXPECT_EQ(notes(), 4);
}

TEST_P(DocumentLifeTest, AFinancialDocumentIsCheckedBeforeItIsConfirmed)
{
    postingTemplate(2, 9101, QStringLiteral("DF"), QStringLiteral("_vw_C_Contare_DF_DocumentFinanciar"),
                    {{"'401'", "'5121'", "ValDocument", ""}});
    // A new payment on the test payment's screen: dated, 70 typed,
    // "Confirmat" ticked.
    const auto typeNew = [&](TFFDoc*& f) -> pv::test::TFBODocTestFinanciar* {
        f = openTestScreen(QStringLiteral("TFFDocTestFinanciar"));
        if (!f)
            return nullptr;
        test::ScreenPress::press(f, "acNewMaster");
        EXPECT_TRUE(test::PickDate(f, "edData", QDate(2026, 3, 12)));
        EXPECT_TRUE(test::Type(f, "edValDocument", QStringLiteral("70")));
        EXPECT_TRUE(test::Tick(test::Control<QAbstractButton>(f, "chkConfirmat")));
        return qobject_cast<pv::test::TFBODocTestFinanciar*>(f->BO);
    };
    struct Case {
        const char* what;
        std::function<void(TFFDoc&, TFBODocFinanciar&)> fill;
        const char* refusal; // empty: saved
    };
    const auto typed = [](const char* value) {
        return [value](TFFDoc& f, TFBODocFinanciar&) { EXPECT_TRUE(test::Type(&f, "edValDocument", QString::fromLatin1(value))); };
    };
    const auto negativeAllowed = [&](const char* value) {
        return [value, typed](TFFDoc& f, TFBODocFinanciar& bo) {
            bo.AllowNegativeValue = true; // the kind's own setting
            typed(value)(f, bo);
        };
    };
    const Case cases[] = {
        {"no value", typed("0"), "Introduceti o valoare pozitiva!"},
        {"negative value", typed("-5"), "Introduceti o valoare pozitiva!"},
        {"negative value allowed", negativeAllowed("-5"), ""},
        {"zero never", negativeAllowed("0"), "Introduceti o valoare diferita de 0!"},
        {"no date", [](TFFDoc& f, TFBODocFinanciar&) { EXPECT_TRUE(test::PickDate(&f, "edData", QDate())); },
         "Introduceti data documentului!"},
        {"allocated without lines",
         [](TFFDoc& f, TFBODocFinanciar&) { EXPECT_TRUE(test::Tick(test::Control<QAbstractButton>(&f, "chkAlocat"))); },
         "Nu aveti nici un element in document!"},
        // A kind declares a required field by its message (the kind's
        // declaration, not the user's).
        {"required field",
         [](TFFDoc&, TFBODocFinanciar& bo) {
             bo.Master()->fieldByName(QStringLiteral("IdPartener"))
                 ->setProperty("ConstraintErrorMessage", QStringLiteral("Alegeti partenerul!"));
         },
         "Alegeti partenerul!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int before = numberOf(QStringLiteral("select count(*) from _DocumentFinanciar"));
        TFFDoc* f = nullptr;
        auto* bo = typeNew(f);
        ASSERT_NE(bo, nullptr);
        c.fill(*f, *bo);
        test::Said said(MessageButton::Ok);
        pressSave(*bo);
        if (!*c.refusal) {
            EXPECT_TRUE(said.lines.isEmpty()) << said.text();
            EXPECT_EQ(numberOf(QStringLiteral("select count(*) from _DocumentFinanciar")), before + 1);
            continue;
        }
        EXPECT_TRUE(QString::fromStdString(said.text()).contains(QLatin1String(c.refusal))) << said.text();
        EXPECT_EQ(numberOf(QStringLiteral("select count(*) from _DocumentFinanciar")), before);
    }

    // A rest left unallocated is asked about from half a cent on, for the
    // kinds that ask; No keeps the document unsaved.
    for (const double rest : {0.004, 0.005}) {
        SCOPED_TRACE(rest);
        TFFDoc* f = nullptr;
        auto* bo = typeNew(f);
        ASSERT_NE(bo, nullptr);
        bo->AskUnallocatedRest = true; // the kind's own setting
        // The rest is the kind's own sum of what its allocations leave: no
        // box of this screen shows it.
        bo->Master()->fieldByName(QStringLiteral("ValDisponibila"))->setValue(rest);
        const int before = numberOf(QStringLiteral("select count(*) from _DocumentFinanciar"));
        test::Said no(MessageButton::No);
        pressSave(*bo);
        if (rest < 0.005) {
            EXPECT_TRUE(no.lines.isEmpty()) << no.text();
            EXPECT_EQ(numberOf(QStringLiteral("select count(*) from _DocumentFinanciar")), before + 1);
        } else {
            ASSERT_EQ(no.lines.size(), 1) << no.text();
            EXPECT_TRUE(no.lines[0].contains(QStringLiteral("rest nealocat"))) << no.text();
            EXPECT_EQ(numberOf(QStringLiteral("select count(*) from _DocumentFinanciar")), before);
        }
    }

    // Dated after today, it is booked today.
    TFFDoc* f = openTestScreen(QStringLiteral("TFFDocTestFinanciar"));
    ASSERT_NE(f, nullptr);
    auto* bo = qobject_cast<pv::test::TFBODocTestFinanciar*>(f->BO);
    test::ScreenPress::press(f, "acNewMaster");
    const QDate today = bo->GetServerDate();
    EXPECT_EQ(bo->Master()->fieldByName(QStringLiteral("DataContabila"))->asDateTime().date(), today);
    ASSERT_TRUE(test::PickDate(f, "edData", today.addDays(5)));
    EXPECT_EQ(bo->Master()->fieldByName(QStringLiteral("DataContabila"))->asDateTime().date(), today);
    ASSERT_TRUE(test::PickDate(f, "edData", QDate(2026, 3, 12)));
    EXPECT_EQ(bo->Master()->fieldByName(QStringLiteral("DataContabila"))->asDateTime().date(), QDate(2026, 3, 12));
}

TEST_P(DocumentLifeTest, AReversalStepOfAnotherSubsystemRunsInTheSameTransaction)
{
    // A subsystem's rows that hang on a document (as the stock model's
    // movements do): its step sees every unconfirm and delete, and its
    // refusal leaves the document as it was.
    auto in = reception({{10, 1, 100, 0}});
    const int id = in->CurrentIdDocument();
    QStringList seen;
    bool refuse = true;
    documents::registerReversalStep(QStringLiteral("test rows"),
                                    [&](db::Connection&, const documents::DocumentRef& doc, documents::Reversal what) {
                                        seen << QStringLiteral("%1 %2 %3")
                                                    .arg(doc.kind.letter)
                                                    .arg(doc.idDocument)
                                                    .arg(what == documents::Reversal::Unconfirm ? "unconfirm" : "delete");
                                        if (refuse)
                                            throw db::DbError(QStringLiteral("Randurile testului refuza"));
                                    });
    const auto unregister = qScopeGuard([] { documents::unregisterReversalStep(QStringLiteral("test rows")); });
    db::Params p;
    p.set(QStringLiteral("@IdSpatiu"), 1);
    p.set(QStringLiteral("@IdDocument"), id);
    EXPECT_THROW(programConnection().callProcedure(QStringLiteral("_DeleteDocument"), p), db::DbError);
    // Nothing moved: the document, its note and its stock are there.
    EXPECT_EQ(numberOf(QStringLiteral("select IsConfirmat from _Document where IdDocument = %1").arg(id)), 1);
    EXPECT_EQ(notes(), 1);
    EXPECT_EQ(numberOf(QStringLiteral("select sum(S.CantUV) from _ElemStoc S join _ElemTranzactie T "
                                      "on T.IdSpatiu = S.IdSpatiu and T.IdElemTran = S.IdElemTran "
                                      "where T.IdProdus = 10")),
              1);

    refuse = false;
    seen.clear();
    programConnection().callProcedure(QStringLiteral("_DeleteDocument"), p);
    EXPECT_EQ(seen, (QStringList{QStringLiteral("D %1 unconfirm").arg(id), QStringLiteral("D %1 delete").arg(id)}));
    EXPECT_EQ(numberOf(QStringLiteral("select count(*) from _Document")), 0);
    EXPECT_EQ(notes(), 0);
}

PV_INSTANTIATE_DB_TEST(DocumentLifeTest);

} // namespace
