// The bank statement screen as the user works it: a new statement of the
// own account typed in its page; "Fisier banca" reads the bank's file into
// its rows and shows them, a second "Fisier banca" shows them again and
// "Reimporta fisier" replaces them; the notes of the period added with
// "Adauga toate" and the closing balance that follows from them.
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include "cashbank/cash/FCasa.h"
#include "framework/data/FilterOrderDialog.h"
#include "tests/cashbank/bank/StatementScreenFixture.h"
#include "tests/support/MenuInput.h"
#include "tests/support/UserInput.h"

using namespace pv;
using namespace pv::test;

namespace {

class StatementScreenTest : public StatementScreenFixture {
protected:
    // A statement over the financial master of account 101 from From to To,
    // numbered Number and saved (the object has no screen of its own: its
    // head is filled here); nullptr when the object was not made.
    std::unique_ptr<TFBOExtrasBanca> savedFinancialStatement(QDate from, QDate to, const char* number)
    {
        std::unique_ptr<TFBOExtrasBanca> bo(CreateByClassName<TFBOExtrasBanca>(QStringLiteral("TFBOExtrasBanca"), nullptr, QString()));
        if (!bo)
            return bo;
        bo->SetRightsLevel(2);
        bo->AddMaster();
        ds::DataSet* m = bo->Master();
        m->fieldByName(QStringLiteral("IdContBanca"))->setValue(101);
        m->fieldByName(QStringLiteral("DataInitial"))->setValue(QDateTime(from, QTime()));
        m->fieldByName(QStringLiteral("Data"))->setValue(QDateTime(to, QTime()));
        m->fieldByName(QStringLiteral("Numar"))->setValue(QString::fromLatin1(number));
        m->post();
        bo->Save();
        return bo;
    }
};

QByteArray fileOf(int transactions)
{
    QList<BankTransaction> txs;
    for (int i = 1; i <= transactions; ++i)
        txs << BankTransaction{marchDay(17 + i).toString(QStringLiteral("yyMMdd")), QStringLiteral("C"), QStringLiteral("%1,50").arg(i * 100),
                               QStringLiteral("NTRF"), QStringLiteral("REF%1").arg(i),
                               QStringLiteral("Incasare %1").arg(i)};
    return statementMessage(demoOwnAccount(), bankDay(17), Money(), txs);
}

} // namespace

TEST_P(StatementScreenTest, TheBankFileIsReadShownAndReadAgainThroughTheScreen)
{
    auto* f = openWithNewStatement(marchDay(18));
    ASSERT_NE(f, nullptr);
    TFBOExtrasBancaNota* bo = f->Statement();
    ds::DataSet* m = bo->Master();
    ASSERT_EQ(m->fieldByName(QStringLiteral("Data"))->asDateTime().date(), marchDay(18)); // the end follows
    ASSERT_EQ(m->changeCount(), 0);

    const QString first = writeFile(QStringLiteral("extras-1.sta"), fileOf(2));
    const QString second = writeFile(QStringLiteral("extras-2.sta"), fileOf(3));
    QStringList asked;
    QString answer = first;
    TFFBaseForm::SetOpenFileQuestion([&](QWidget*, const QString&) {
        asked << answer;
        return answer;
    });
    QList<int> shown;
    QList<bool> header;
    ScopedModalHook rowsDialog([&](QDialog& d) {
        auto* dialog = qobject_cast<TFFExtrasConfirmareFisier*>(&d);
        if (!dialog)
            return int(QDialog::Rejected);
        shown << dialog->Grid()->model()->rowCount();
        header << !dialog->findChild<QWidget*>(QStringLiteral("pnlAntet"))->isHidden();
        return int(QDialog::Rejected);
    });
    Click(f, "btnFisierBanca");
    EXPECT_EQ(asked, QStringList{first});
    EXPECT_EQ(shown, QList<int>{2});
    EXPECT_EQ(savedRows(bo), 2);
    // The period reaches the last transaction (19/03), saved with the statement.
    EXPECT_EQ(m->fieldByName(QStringLiteral("Data"))->asDateTime().date(), marchDay(19));
    EXPECT_TRUE(pv::test::ClickAction(f, "acSalveaza"));
    EXPECT_EQ(scalar(QStringLiteral("select Data from _ExtrasCont where Numar = 53")).toDateTime().date(), marchDay(19));

    // The rows are read once: the next "Fisier banca" only shows them,
    // with the header the file gave, kept with the statement.
    Click(f, "btnFisierBanca");
    EXPECT_EQ(asked.size(), 1);
    EXPECT_EQ(shown, (QList<int>{2, 2}));
    EXPECT_EQ(header, (QList<bool>{true, true}));

    // "Reimporta fisier" in the rows' dialog, answered "No", then "Yes".
    answer = second;
    QList<MessageButton> answers{MessageButton::No, MessageButton::Yes};
    QStringList questions;
    ScopedMessageHook question([&](const MessageRequest& r) {
        questions << r.text;
        return answers.isEmpty() ? MessageButton::Ok : answers.takeFirst();
    });
    ScopedModalHook reimport([&](QDialog& d) {
        auto* dialog = qobject_cast<TFFExtrasConfirmareFisier*>(&d);
        if (!dialog)
            return int(QDialog::Rejected);
        Click(dialog, "btnReimporta");
        shown << dialog->Grid()->model()->rowCount();
        Click(dialog, "btnReimporta");
        shown << dialog->Grid()->model()->rowCount();
        EXPECT_TRUE(dialog->lblFisier()->text().endsWith(QStringLiteral("extras-2.sta")));
        return int(QDialog::Rejected);
    });
    Click(f, "btnFisierBanca");
    EXPECT_EQ(text(questions), text({QStringLiteral("Doriti sa reimportati fisierul?"),
                                     QStringLiteral("Doriti sa reimportati fisierul?")}));
    EXPECT_EQ(shown, (QList<int>{2, 2, 2, 3}));
    EXPECT_EQ(savedRows(bo), 3);
    EXPECT_EQ(storedMoney(scalar(QStringLiteral("select sum(Credit) from _ExtrasOnline where IdAccountingNoteMaster = %1")
                                     .arg(m->fieldByName(QStringLiteral("IdAccountingNoteMaster"))->asInteger()))),
              bankAmount(QStringLiteral("100,50")) + bankAmount(QStringLiteral("200,50")) + bankAmount(QStringLiteral("300,50")));
}

TEST_P(StatementScreenTest, NotesOfThePeriodBecomeLinesAndMoveTheClosingBalance)
{
    auto& con = programConnection();
    const auto account = [&](const char* symbol) {
        return con.scalar(QStringLiteral("select IdAccount from _C_Account where Symbol = :s and coalesce(IdAccountSystem, 0) = 0"),
                          db::params({{QStringLiteral("s"), QString::fromLatin1(symbol)}}));
    };
    // A collection into the bank and a payment from it on the 18th, and a
    // collection on the 20th (outside the period).
    struct Note {
        int id;
        int day;
        const char* debit;
        const char* credit;
        int value;
    };
    const Note notes[] = {{960001, 18, "5121.01", "411.00001", 700}, {960002, 18, "401", "5121.01", 250},
                          {960003, 20, "5121.01", "411.00001", 999}};
    for (const Note& n : notes) {
        const QDateTime day(marchDay(n.day), QTime());
        con.execute(QStringLiteral("insert into _C_AccountingNote_All (IdSpatiu, IdAccountingNote, IdAccountSystem, Number, "
                                   "Data, DocumentNumber, DocumentDate, State, Comment) "
                                   "values (1, :id, 0, :nr, :d, :nr, :d, 0, 'nota extras')"),
                    db::params({{QStringLiteral("id"), n.id}, {QStringLiteral("nr"), QString::number(n.id)},
                                {QStringLiteral("d"), day}}));
        con.execute(QStringLiteral("insert into _C_AccountingNoteDetail (IdSpatiu, IdAccountingNoteDetail, IdAccountingNote, "
                                   "IdDebitAccount, DebitValue, IdCreditAccount, CreditValue) "
                                   "values (1, :id, :id, :a, :v, :b, :v)"),
                    db::params({{QStringLiteral("id"), n.id}, {QStringLiteral("a"), account(n.debit)},
                                {QStringLiteral("b"), account(n.credit)}, {QStringLiteral("v"), n.value}}));
    }
    auto* f = openWithNewStatement(marchDay(18));
    ASSERT_NE(f, nullptr);
    TFBOExtrasBancaNota* bo = f->Statement();
    ds::DataSet* m = bo->Master();
    // The opening balance is the demo statement's closing one.
    const Money opening = m->fieldByName(QStringLiteral("SoldInitial"))->asMoney();
    EXPECT_EQ(opening, Money::fromInt(10000));
    int offered = -1;
    ScopedModalHook picker([&](QDialog& d) {
        auto* p = qobject_cast<TFFExtrasContNote*>(&d);
        if (!p)
            return int(QDialog::Rejected);
        offered = p->Grid()->model()->rowCount();
        Click(p, "btnAdaugaToate");
        return d.result();
    });
    EXPECT_TRUE(pv::test::ClickAction(f, "acAddDetail"));
    EXPECT_EQ(offered, 2);
    EXPECT_EQ(m->fieldByName(QStringLiteral("SoldFinal"))->asMoney(), opening + Money::fromInt(700) - Money::fromInt(250));
    const int id = m->fieldByName(QStringLiteral("IdAccountingNoteMaster"))->asInteger();
    EXPECT_EQ(rows(QStringLiteral("select cast(IdAccountingNote as varchar(20)) || ' ' || TipCont || ' ' || "
                                  "cast(cast(Valoare as integer) as varchar(20)) from _C_AccountingNoteMasterDetail "
                                  "where IdAccountingNoteMaster = %1 order by IdAccountingNote")
                       .arg(id)),
              (QStringList{QStringLiteral("960001 D 700"), QStringLiteral("960002 C -250")}));
    EXPECT_EQ(storedMoney(scalar(QStringLiteral("select SoldFinal from _ExtrasCont where IdAccountingNoteMaster = %1").arg(id))),
              Money::fromInt(10450));
    // Taken notes are offered no more: "Adauga" again lists none.
    offered = -1;
    EXPECT_TRUE(pv::test::ClickAction(f, "acAddDetail"));
    EXPECT_EQ(offered, 0) << "the list shows none";
    EXPECT_TRUE(bo->DocAsociat()->isEmpty());
}

TEST_P(StatementScreenTest, FinalisingAsksToFinaliseTheOlderStatementsAndTakesTheirBalance)
{
    auto* f = openWithNewStatement(marchDay(18));
    ASSERT_NE(f, nullptr);
    TFBOExtrasBancaNota* bo = f->Statement();
    const int id = bo->Master()->fieldByName(QStringLiteral("IdAccountingNoteMaster"))->asInteger();
    QStringList asked;
    ScopedMessageHook yes([&](const MessageRequest& r) {
        asked << r.text;
        return MessageButton::Yes;
    });
    Click(f, "chkFinalizat");
    EXPECT_TRUE(pv::test::ClickAction(f, "acSalveaza"));
    EXPECT_EQ(text(asked), text({QStringLiteral("Aveti extrase mai vechi nefinalizate! Doriti sa le finalizati?")}));
    // The demo statement (10,000 + 1,500 - 820.50 - 12 read from its file,
    // no lines yet: its balance stays 10,000) is finalised first, then this one.
    EXPECT_EQ(rows(QStringLiteral("select cast(Numar as varchar(10)) || '|' || cast(IsConfirmat as varchar(5)) || '|' || "
                                  "cast(cast(SoldInitial as integer) as varchar(20)) from _ExtrasCont order by DataInitial")),
              (QStringList{QStringLiteral("52|1|10000"), QStringLiteral("53|1|10000")}));
    EXPECT_EQ(bo->Master()->fieldByName(QStringLiteral("IsConfirmat"))->asInteger(), 1);
    EXPECT_EQ(bo->Master()->changeCount(), 0);
    // Finalised: no file is read into it, no line is added.
    EXPECT_FALSE(bo->CanInsertDetail());
    EXPECT_FALSE(f->findChild<QAction*>(QStringLiteral("acFisierBanca"))->isVisible());
    EXPECT_EQ(scalar(QStringLiteral("select IsConfirmat from _ExtrasCont where IdAccountingNoteMaster = %1").arg(id)).toInt(), 1);
}

// A client with two open invoices pays 130 by the bank: the row is ticked,
// allocated in "Facturi" (a typed amount above the invoice's rest or above
// what the row has left is refused; "Adauga tot" takes what is left) and
// "Prelucreaza" makes one bank collection allocated to both invoices.
TEST_P(StatementScreenTest, ACollectionAllocatedToTwoInvoicesBecomesOneBankCollection)
{
    auto& con = programConnection();
    constexpr int Client = 9501;
    const QString clientAccount = QStringLiteral("RO66BACX0000001234567890");
    insertPartner(Client, "Client Extras SRL", 1, 0, clientAccount);
    insertClientInvoices(Client, marchDay(1), {{9511, "FE-1", 100}, {9512, "FE-2", 50}});
    auto* f = openWithNewStatement(marchDay(18));
    ASSERT_NE(f, nullptr);
    TFBOExtrasBancaNota* bo = f->Statement();
    offerFile(QStringLiteral("extras-client.sta"),
        statementMessage(demoOwnAccount(), bankDay(17), Money(),
            {{bankDay(18), QStringLiteral("C"), QStringLiteral("130,00"), QStringLiteral("NTRF"),
                QStringLiteral("OP 55"), QStringLiteral("?20Plata FE-1 FE-2?31") + clientAccount}}));
    QStringList errors, questions;
    ScopedMessageHook answers([&](const MessageRequest& r) {
        (r.kind == MessageKind::Error ? errors : questions) << r.text;
        return MessageButton::Yes;
    });
    QList<int> partnersOffered;
    ScopedModalHook dialogs([&](QDialog& d) {
        if (auto* e = qobject_cast<TFFEroare*>(&d)) {
            errors << e->errorText();
            return int(QDialog::Rejected);
        }
        if (auto* a = qobject_cast<TFFIntroducere*>(&d)) {
            // The client's two invoices, oldest first.
            EXPECT_EQ(a->gridFacturi()->model()->rowCount(), 2);
            pv::test::ClickCell(a->gridFacturi(), 0, 0);
            // Enter in the amount box is "Adauga val.".
            Type(a, "edValoare", QStringLiteral("100,01"));
            Type(a, "edValoare", QStringLiteral("100"));
            pv::test::ClickCell(a->gridFacturi(), 1, 0);
            Type(a, "edValoare", QStringLiteral("40"));
            Click(a, "btnAdaugaTot");
            EXPECT_EQ(a->gridAlocari()->model()->rowCount(), 2);
            return int(QDialog::Accepted);
        }
        auto* rows = qobject_cast<TFFExtrasConfirmareFisier*>(&d);
        if (!rows)
            return int(QDialog::Rejected);
        // Typing a name narrows the dialog's own list; it picks nobody.
        auto* partner = rows->findChild<QComboBox*>(QStringLiteral("cbPartener"));
        Type(rows, "edFiltruPartener", QStringLiteral("client extras"));
        partnersOffered << partner->count();
        EXPECT_EQ(bo->FisierBanca()->fieldByName(QStringLiteral("IdPartener"))->asInteger(), Client);
        auto* filter = rows->findChild<QLineEdit*>(QStringLiteral("edFiltruPartener"));
        QTest::keyClick(filter, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(filter, Qt::Key_Backspace);
        partnersOffered << partner->count();
        Click(rows, "chkSelectat");
        Click(rows, "btnAdaugaFacturi");
        Click(rows, "btnPrelucreaza");
        return d.result();
    });
    Click(f, "btnFisierBanca");
    EXPECT_EQ(text(errors), text({QStringLiteral("Valoarea alocata nu trebuie sa depaseasca restul de plata!"),
                                  QStringLiteral("Valoarea alocata nu trebuie sa depaseasca valoarea disponibila a randului!")}));
    ASSERT_EQ(partnersOffered.size(), 2);
    EXPECT_EQ(partnersOffered[0], 1);
    EXPECT_GT(partnersOffered[1], 1);
    EXPECT_TRUE(questions.contains(QStringLiteral("Doriti sa prelucrati fisierul de la banca?")));
    // One confirmed bank collection of 130 for the client, 100 on FE-1 and
    // 30 on FE-2, whose rest is now 20; the row is processed with it.
    const db::ResultSet doc = con.select(QStringLiteral(
        "select D.IdDocumentFinanciar, D.IdTipDocument, D.IdPartener, D.IsConfirmat, D.ValDocument, B.IdContBancaProprie "
        "from _ExtrasOnline E inner join _DocumentFinanciar D on D.IdDocumentFinanciar = E.IdDocumentFinanciar "
        "inner join _DocumentBanca B on B.IdSpatiu = D.IdSpatiu and B.IdDocumentFinanciar = D.IdDocumentFinanciar "
        "where E.Referinta = 'OP 55' and E.Prelucrat = 1"));
    ASSERT_EQ(doc.rowCount(), 1);
    EXPECT_EQ(doc.rows[0][1].toInt(), -250);
    EXPECT_EQ(doc.rows[0][2].toInt(), Client);
    EXPECT_EQ(doc.rows[0][3].toInt(), 1);
    EXPECT_EQ(storedMoney(doc.rows[0][4]), Money::fromInt(130));
    EXPECT_EQ(doc.rows[0][5].toInt(), 101);
    EXPECT_EQ(rows(QStringLiteral("select cast(A.IdDocument as varchar(10)) || ' ' || cast(cast(A.Valoare as integer) as varchar(10)) "
                                  "|| ' ' || cast(cast(F.ValDePlata - V.Alocate as integer) as varchar(10)) "
                                  "from _DocIncasareXFactOut A inner join _Factura F on F.IdSpatiu = A.IdSpatiu and F.IdDocument = A.IdDocument "
                                  "inner join _vwFacturaRestDePlataTotal V on V.IdSpatiu = A.IdSpatiu and V.IdDocument = A.IdDocument "
                                  "where A.IdDocumentFinanciar = %1 order by A.IdDocument")
                       .arg(doc.rows[0][0].toInt())),
              (QStringList{QStringLiteral("9511 100 0"), QStringLiteral("9512 30 20")}));
}

// "Adauga doc  nou" opens the bank collection on a new document of the
// statement's account and start date; the note it made becomes a line.
// "Sterge din extras" answered No keeps the line and its document; Yes
// deletes the document, then the line.
TEST_P(StatementScreenTest, ADocumentMadeFromTheMenuJoinsAndLeavesWithItsDocument)
{
    auto& con = programConnection();
    insertPartner(9601, "Client Meniu SRL", 1, 0);
    auto* f = openWithNewStatement(marchDay(18));
    ASSERT_NE(f, nullptr);
    TFBOExtrasBancaNota* bo = f->Statement();
    ds::DataSet* m = bo->Master();
    QList<MessageButton> replies;
    QStringList asked;
    ScopedMessageHook answers([&](const MessageRequest& r) {
        asked << r.text;
        return replies.isEmpty() ? MessageButton::Yes : replies.takeFirst();
    });
    int saved = 0;
    // The main window opens the kind's form modally on a new document.
    QStringList errors;
    ModalRunner previous = SetModalRunner([&](QDialog* d) {
        if (auto* e = qobject_cast<TFFEroare*>(d))
            errors << e->errorText();
        auto* doc = qobject_cast<TFFDocFinanciar*>(d);
        if (!doc)
            return int(QDialog::Rejected);
        doc->show();
        ds::DataSet* dm = doc->BOFinanciar()->Master();
        EXPECT_EQ(dm->fieldByName(QStringLiteral("IdContBancaProprie"))->asInteger(), 101);
        EXPECT_EQ(dm->fieldByName(QStringLiteral("Data"))->asDateTime().date(), marchDay(18));
        Pick(doc, "lcbPartener", QStringLiteral("Client Meniu"));
        Type(doc, "edValDocument", QStringLiteral("25"));
        Type(doc, "edNumarDocument", QStringLiteral("IB-MENIU"));
        Click(doc, "chkConfirmat");
        EXPECT_TRUE(pv::test::ClickAction(doc, "acSalveaza"));
        saved = dm->fieldByName(QStringLiteral("IdDocumentFinanciar"))->asInteger();
        return int(QDialog::Accepted);
    });
    struct RunnerBack {
        ModalRunner runner;
        ~RunnerBack() { SetModalRunner(std::move(runner)); }
    } back{std::move(previous)};
    pickFromMenu(f, "Incasari prin banca");
    ASSERT_NE(saved, 0) << text(asked);
    ASSERT_EQ(bo->Detail()->recordCount(), 1);
    EXPECT_EQ(bo->Detail()->fieldByName(QStringLiteral("DocumentNumber"))->asString(), QStringLiteral("IB-MENIU"));
    EXPECT_EQ(m->fieldByName(QStringLiteral("SoldFinal"))->asMoney(),
              m->fieldByName(QStringLiteral("SoldInitial"))->asMoney() + Money::fromInt(25));
    const QString docExists = QStringLiteral("select count(*) from _DocumentFinanciar where IdDocumentFinanciar = %1").arg(saved);

    asked.clear();
    replies = {MessageButton::No};
    f->ActionList1Update(); // the idle update of the actions
    EXPECT_TRUE(pv::test::ClickAction(f, "acDeleteDetail"));
    EXPECT_EQ(text(asked), text({QStringLiteral("Doriti sa stergeti definitiv documentul selectat?")}));
    EXPECT_EQ(bo->Detail()->recordCount(), 1);
    EXPECT_EQ(scalar(docExists).toInt(), 1);

    replies = {MessageButton::Yes};
    EXPECT_TRUE(pv::test::ClickAction(f, "acDeleteDetail"));
    EXPECT_EQ(text(errors), "");
    EXPECT_EQ(bo->Detail()->recordCount(), 0);
    EXPECT_EQ(scalar(docExists).toInt(), 0);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _C_AccountingNoteMasterDetail where IdAccountingNoteMaster = %1")
                         .arg(m->fieldByName(QStringLiteral("IdAccountingNoteMaster"))->asInteger()))
                  .toInt(),
              0);
}

// The statement over the financial-document master, made by its class
// name: the demo's processed collection is a candidate of its account and
// period, becomes a line saved at once and moves the closing balance; the
// note-master statements of the screen are not touched.
TEST_P(StatementScreenTest, TheStatementOverTheFinancialMasterTakesTheAccountsBankDocuments)
{
    const int screenStatements = scalar(QStringLiteral("select count(*) from _ExtrasCont")).toInt();
    auto bo = savedFinancialStatement(marchDay(14), marchDay(16), "7");
    ASSERT_NE(bo, nullptr);
    ds::DataSet* m = bo->Master();
    bo->RefreshCandidates();
    const QVariant collection = scalar(QStringLiteral("select min(IdDocumentFinanciar) from _ExtrasOnline where Prelucrat = 1"));
    ASSERT_FALSE(collection.isNull());
    ASSERT_TRUE(bo->DocAsociat()->locate(QStringLiteral("IdDocumentFinanciar"), collection));
    bo->AddDocument();
    EXPECT_EQ(bo->Detail()->recordCount(), 1);
    EXPECT_EQ(m->fieldByName(QStringLiteral("SoldFinal"))->asMoney(), Money::fromInt(1500));
    EXPECT_FALSE(bo->DocAsociat()->locate(QStringLiteral("IdDocumentFinanciar"), collection));
    const int id = m->fieldByName(QStringLiteral("IdDocumentFinanciarMaster"))->asInteger();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _DocumentFinanciarMasterXDoc where IdDocumentFinanciarMaster = %1 "
                                    "and IdDocumentFinanciar = %2")
                         .arg(id)
                         .arg(collection.toInt()))
                  .toInt(),
              1);
    EXPECT_EQ(storedMoney(scalar(QStringLiteral("select SoldFinal from _ExtrasContFinanciar where IdDocumentFinanciarMaster = %1").arg(id))),
              Money::fromInt(1500));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _ExtrasCont")).toInt(), screenStatements);
}

// "Adauga" on the lines of the statement over the financial master offers
// the candidates' filter first (declined: no dialog); the dialog then lists
// the account's confirmed bank documents the filter keeps, and "Adauga" on
// each makes it a line saved at once, the closing balance moved by the
// money in less the money out.
TEST_P(StatementScreenTest, TheStatementOverTheFinancialMasterAddsDocumentsThroughItsDialog)
{
    auto bo = savedFinancialStatement(marchDay(14), marchDay(16), "8");
    ASSERT_NE(bo, nullptr);
    ds::DataSet* m = bo->Master();
    const int spatiu = m->fieldByName(QStringLiteral("IdSpatiu"))->asInteger();
    auto& con = programConnection();
    // Two bank documents of the account (in 200, out 75), one of another
    // account and one not confirmed.
    const struct {
        int id;
        const char* number;
        char sens;
        int value, account, confirmed;
    } documents[] = {{99101, "SBX-1", 'I', 200, 101, 1}, {99102, "SBX-2", 'O', 75, 101, 1},
                     {99103, "SBX-3", 'I', 60, 999, 1}, {99104, "SBX-4", 'I', 40, 101, 0}};
    for (const auto& d : documents) {
        con.execute(QStringLiteral("insert into _DocumentFinanciar (IdSpatiu, IdDocumentFinanciar, IsAnulat, Numar, Data, ValDocument, "
                                   "ValDisponibila, IdTipDocument, Sens, IsConfirmat, IsAlocat, IsStornat) values (%1, %2, 0, '%3', "
                                   ":d, %4, 0, -250, '%5', %6, 1, 0)")
                        .arg(spatiu)
                        .arg(d.id)
                        .arg(QLatin1String(d.number))
                        .arg(d.value)
                        .arg(QLatin1Char(d.sens))
                        .arg(d.confirmed),
                    db::params({{QStringLiteral("d"), QDateTime(marchDay(15), QTime())}}));
        con.execute(QStringLiteral("insert into _DocumentBanca (IdSpatiu, IdDocumentFinanciar, IdContBancaProprie) values (%1, %2, %3)")
                        .arg(spatiu)
                        .arg(d.id)
                        .arg(d.account));
    }
    // The filter dialog answered as the user does: "Numar document" chosen,
    // the text typed, ">>>", then "Filter" (or not).
    bool accept = false;
    QStringList filterFields;
    // The answer is taken back however the test ends.
    struct Unhook {
        ~Unhook() { TFilterOrderDialog::ShowHook = nullptr; }
    } unhook;
    TFilterOrderDialog::ShowHook = [&](TFilterOrderDialog& fd) {
        fd.show();
        filterFields.clear();
        for (int i = 0; i < fd.FilterFieldList()->count(); ++i)
            filterFields << fd.FilterFieldList()->item(i)->text();
        QListWidget* fields = fd.FilterFieldList();
        const auto found = fields->findItems(QStringLiteral("Numar document"), Qt::MatchExactly);
        if (!found.isEmpty())
            QTest::mouseClick(fields->viewport(), Qt::LeftButton, {}, fields->visualItemRect(found.first()).center());
        // " starts with ", chosen with the arrow keys.
        QComboBox* operand = fd.OperandBox();
        const int startsWith = operand->findText(QStringLiteral("starts with"), Qt::MatchContains);
        EXPECT_GE(startsWith, 0);
        while (operand->currentIndex() < startsWith)
            QTest::keyClick(operand, Qt::Key_Down);
        fd.ValueEdit()->clear();
        QTest::keyClicks(fd.ValueEdit(), QStringLiteral("SBX"));
        for (QPushButton* b : fd.Pages()->widget(0)->findChildren<QPushButton*>())
            if (b->text() == QLatin1String(">>>"))
                QTest::mouseClick(b, Qt::LeftButton);
        fd.hide();
        return accept ? int(QDialog::Accepted) : int(QDialog::Rejected);
    };
    QStringList listed;
    int dialogs = 0;
    ScopedModalHook dialog([&](QDialog& d) {
        auto* chooser = qobject_cast<TFFIntroducereDecont*>(&d);
        if (!chooser)
            return int(QDialog::Rejected);
        ++dialogs;
        wdg::DBGrid* grid = chooser->Grid();
        const int column = grid->columns().indexOf(QStringLiteral("Numar"));
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            listed << grid->model()->index(r, column).data().toString();
        for (int id : {99102, 99101}) {
            EXPECT_TRUE(ClickRow(grid, "IdDocumentFinanciar", id));
            Click(chooser, "btnAdauga");
        }
        return int(QDialog::Rejected);
    });
    bo->AddDetail();
    EXPECT_EQ(dialogs, 0) << "a declined filter opens no dialog";
    EXPECT_EQ(filterFields, (QStringList{QStringLiteral("Tip document"), QStringLiteral("Numar document"), QStringLiteral("Data document")}));
    accept = true;
    bo->AddDetail();
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(listed, (QStringList{QStringLiteral("SBX-1"), QStringLiteral("SBX-2")}));
    const int id = m->fieldByName(QStringLiteral("IdDocumentFinanciarMaster"))->asInteger();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _DocumentFinanciarMasterXDoc where IdDocumentFinanciarMaster = %1 "
                                    "and IdDocumentFinanciar in (99101, 99102)")
                         .arg(id))
                  .toInt(),
              2);
    EXPECT_EQ(bo->Detail()->recordCount(), 2);
    const Money opening = m->fieldByName(QStringLiteral("SoldInitial"))->asMoney();
    EXPECT_EQ(m->fieldByName(QStringLiteral("SoldFinal"))->asMoney(), opening + Money::fromInt(125));
    EXPECT_EQ(storedMoney(scalar(QStringLiteral("select SoldFinal from _ExtrasContFinanciar where IdDocumentFinanciarMaster = %1").arg(id))),
              opening + Money::fromInt(125));
    // What the statement took is no longer a candidate.
    bo->RefreshCandidates();
    EXPECT_FALSE(bo->DocAsociat()->locate(QStringLiteral("IdDocumentFinanciar"), 99101));
}

// The statement over the financial master opens with the closing balance
// of the account's statement before it and says when an older one is
// still open or a newer one finalised (the chain will move); a cancelled
// one counts for nothing.
TEST_P(StatementScreenTest, TheStatementOverTheFinancialMasterOpensFromTheOneBefore)
{
    auto& con = programConnection();
    const struct {
        int id, day, finalised, cancelled, closing;
    } statements[] = {{99201, 1, 0, 0, 300}, {99202, 5, 1, 1, 900}, {99203, 20, 1, 0, 450}};
    for (const auto& st : statements) {
        const db::Params p = db::params({{QStringLiteral("d"), QDateTime(marchDay(st.day), QTime())}});
        con.execute(QStringLiteral("insert into _DocumentFinanciarMaster (IdSpatiu, IdDocumentFinanciarMaster, Numar, Data, IsFinalizat, "
                                   "IsAnulat) values (1, %1, '%1', :d, %2, %3)")
                        .arg(st.id)
                        .arg(st.finalised)
                        .arg(st.cancelled),
                    p);
        // Each opens with 300 (the first's own opening), so that the chain
        // is already right when the object is made.
        con.execute(QStringLiteral("insert into _ExtrasContFinanciar (IdSpatiu, IdDocumentFinanciarMaster, IdContBanca, SoldInitial, "
                                   "SoldFinal, DataInitial) values (1, %1, 101, 300, %2, :d)")
                        .arg(st.id)
                        .arg(st.closing),
                    p);
    }
    QStringList told;
    ScopedMessageHook messages([&](const MessageRequest& r) {
        told << r.text;
        return MessageButton::Ok;
    });
    // The object has no screen of its own: its head is filled here.
    std::unique_ptr<TFBOExtrasBanca> bo(CreateByClassName<TFBOExtrasBanca>(QStringLiteral("TFBOExtrasBanca"), nullptr, QString()));
    ASSERT_NE(bo, nullptr);
    bo->SetRightsLevel(2);
    bo->AddMaster();
    ds::DataSet* m = bo->Master();
    m->fieldByName(QStringLiteral("IdContBanca"))->setValue(101);
    m->fieldByName(QStringLiteral("DataInitial"))->setValue(QDateTime(marchDay(10), QTime()));
    EXPECT_EQ(m->fieldByName(QStringLiteral("SoldInitial"))->asMoney(), Money::fromInt(300));
    EXPECT_EQ(told.join(QLatin1Char('|')),
              QStringLiteral("Exista un extras de cont mai vechi nefinalizat. \rSoldul initial al extrasului curent se va modifica la "
                             "finalizarea extrasului anterior! |Exista un extras de cont mai nou finalizat. \rLa finalizarea acestui "
                             "extras cel ulterior se va definaliza!"));
    told.clear();
    m->fieldByName(QStringLiteral("DataInitial"))->setValue(QDateTime(marchDay(25), QTime()));
    EXPECT_EQ(m->fieldByName(QStringLiteral("SoldInitial"))->asMoney(), Money::fromInt(450));
    EXPECT_EQ(told.join(QLatin1Char('|')),
              QStringLiteral("Exista un extras de cont mai vechi nefinalizat. \rSoldul initial al extrasului curent se va modifica la "
                             "finalizarea extrasului anterior! "));
}

// A confirmed bank document of the account, in ("I") or out, of the
// partner and work point given.
static void insertBankDocument(db::Connection& con, int id, char sens, int value, QDate day, const QVariant& partner = {},
                               const QVariant& point = {})
{
    con.execute(QStringLiteral("insert into _DocumentFinanciar (IdSpatiu, IdDocumentFinanciar, IsAnulat, Numar, Data, ValDocument, "
                               "ValDisponibila, IdTipDocument, Sens, IsConfirmat, IsAlocat, IsStornat, IdPartener, IdPunctLucru) "
                               "values (1, :id, 0, :nr, :d, :v, 0, -250, :s, 1, 1, 0, :p, :pl)"),
                db::params({{QStringLiteral("id"), id}, {QStringLiteral("nr"), QString::number(id)},
                            {QStringLiteral("d"), QDateTime(day, QTime())}, {QStringLiteral("v"), value},
                            {QStringLiteral("s"), QString(QLatin1Char(sens))}, {QStringLiteral("p"), partner},
                            {QStringLiteral("pl"), point}}));
    con.execute(QStringLiteral("insert into _DocumentBanca (IdSpatiu, IdDocumentFinanciar, IdContBancaProprie) values (1, %1, 101)")
                    .arg(id));
}

// A line of the statement over the financial master shows its partner by
// name and town, its work point by its name (none for a point the names do
// not know), the partner's points by name and town; beside the lines the
// notes tied to their documents' notes, which take no new row; the header
// its account's text.
TEST_P(StatementScreenTest, TheStatementOverTheFinancialMasterShowsPartnersPointsAndTiedNotes)
{
    auto& con = programConnection();
    for (const QString& sql : {
             QStringLiteral("insert into _Oras (IdOras, Nume) values (99301, 'Zalau')"),
             QStringLiteral("insert into _Adresa (IdAdresa, IdOras) values (99301, 99301)"),
             QStringLiteral("insert into _Firma (IdFirma, Nume, IdAdresa, IsActiv) values (99301, 'Dacia Service', 99301, 1)"),
             QStringLiteral("insert into _PunctLucru (IdPunctLucru, IdFirma, Nume, IdAdresa, IsActiv) "
                            "values (99301, 99301, 'Depozit Nord', 99301, 1)"),
             QStringLiteral("insert into _C_TipDocumentContabil (IdTipDocumentContabil, Denumire) values (99301, 'Incasare OP')"),
             // The collection's posting and a note tied to it.
             QStringLiteral("insert into _C_Doc (IdDoc, IdTipDocumentContabil, DocumentNumber) values (99301, 99301, '99301')"),
             QStringLiteral("insert into _C_DocXDocument (IdDocXDoc, IdDoc, IdSpatiu, IdDocumentFinanciar) values (99301, 99301, 1, 99301)"),
             QStringLiteral("insert into _C_AccountingNote_All (IdSpatiu, IdAccountingNote, Number, IdDoc, DocumentNumber, State) "
                            "values (1, 99302, '99302', 99301, '99301', 0)"),
             QStringLiteral("insert into _C_AccountingNote_All (IdSpatiu, IdAccountingNote, Number, DocumentNumber, DocumentDate, State) "
                            "values (1, 99303, '99303', 'NC-77', :d, 0)"),
             QStringLiteral("insert into _C_AccountingNoteXAccountingNote (IdSpatiu_1, IdAccountingNote_1, IdSpatiu_2, "
                            "IdAccountingNote_2, Val, Comment) values (1, 99303, 1, 99302, 120.5, 'Compensare avans')")})
        con.execute(sql, sql.contains(QLatin1String(":d")) ? db::params({{QStringLiteral("d"), QDateTime(marchDay(12), QTime())}})
                                                             : db::Params());
    insertBankDocument(con, 99301, 'I', 200, marchDay(15), 99301, 99301);
    insertBankDocument(con, 99302, 'O', 50, marchDay(15), 99301, 987654);

    auto bo = savedFinancialStatement(marchDay(14), marchDay(16), "9");
    ASSERT_NE(bo, nullptr);
    ds::DataSet* m = bo->Master();
    const QString number = scalar(QStringLiteral("select NrCont from _ContBanca where IdContBanca = 101")).toString();
    ASSERT_FALSE(number.isEmpty());
    EXPECT_TRUE(m->fieldByName(QStringLiteral("Cont"))->asString().startsWith(number))
        << m->fieldByName(QStringLiteral("Cont"))->asString().toStdString();
    for (int id : {99301, 99302}) {
        bo->RefreshCandidates();
        ASSERT_TRUE(bo->DocAsociat()->locate(QStringLiteral("IdDocumentFinanciar"), id));
        bo->AddDocument();
    }
    ds::DataSet* d = bo->Detail();
    ASSERT_EQ(d->recordCount(), 2);
    ASSERT_TRUE(d->locate(QStringLiteral("IdDocumentFinanciar"), 99301));
    EXPECT_EQ(d->fieldByName(QStringLiteral("Client"))->asString(), QStringLiteral("Dacia Service - Zalau"));
    EXPECT_EQ(d->fieldByName(QStringLiteral("PunctLucru"))->asString(), QStringLiteral("Depozit Nord"));
    ds::DataSet* points = bo->PunctLucruPartener();
    ASSERT_TRUE(points->isActive());
    EXPECT_EQ(points->recordCount(), 1);
    EXPECT_EQ(points->fieldByName(QStringLiteral("Nume"))->asString(), QStringLiteral("Depozit Nord - Zalau"));
    ASSERT_TRUE(d->locate(QStringLiteral("IdDocumentFinanciar"), 99302));
    EXPECT_EQ(d->fieldByName(QStringLiteral("PunctLucru"))->asString(), QString());

    ds::DataSet* related = bo->Related();
    ASSERT_TRUE(related->isActive());
    ASSERT_EQ(related->recordCount(), 1);
    EXPECT_EQ(related->fieldByName(QStringLiteral("DocumentNumber"))->asString(), QStringLiteral("NC-77"));
    EXPECT_EQ(related->fieldByName(QStringLiteral("DocumentDate"))->asDateTime().date(), marchDay(12));
    EXPECT_EQ(related->fieldByName(QStringLiteral("TipDocument"))->asString(), QStringLiteral("Incasare OP"));
    EXPECT_EQ(related->fieldByName(QStringLiteral("Comment"))->asString(), QStringLiteral("Compensare avans"));
    EXPECT_EQ(storedMoney(related->fieldByName(QStringLiteral("Val"))->value()), *Money::parse(QStringLiteral("120.50")));
    EXPECT_ANY_THROW(related->append()); // no screen shows these lines: the object's own guard
    EXPECT_EQ(related->recordCount(), 1);
}

// The chain of the statements over the financial master: put right when
// the object is made (an open statement opens with the closing balance of
// the one before); finalising one takes the closing balance before it as
// its opening and moves the open ones after it, the header showing what
// the database keeps; statements of one account whose periods overlap
// refuse the save (nothing of it kept) and keep the object from being made.
TEST_P(StatementScreenTest, TheStatementsOverTheFinancialMasterKeepTheirChain)
{
    auto& con = programConnection();
    const struct {
        int id, from, to, finalised, opening, closing;
    } statements[] = {{99401, 1, 5, 1, 0, 300}, {99403, 20, 22, 0, 0, 0}};
    for (const auto& st : statements) {
        con.execute(QStringLiteral("insert into _DocumentFinanciarMaster (IdSpatiu, IdDocumentFinanciarMaster, Numar, Data, IsFinalizat, "
                                   "IsAnulat) values (1, %1, '%1', :d, %2, 0)")
                        .arg(st.id)
                        .arg(st.finalised),
                    db::params({{QStringLiteral("d"), QDateTime(marchDay(st.to), QTime())}}));
        con.execute(QStringLiteral("insert into _ExtrasContFinanciar (IdSpatiu, IdDocumentFinanciarMaster, IdContBanca, SoldInitial, "
                                   "SoldFinal, DataInitial) values (1, %1, 101, %2, %3, :d)")
                        .arg(st.id)
                        .arg(st.opening)
                        .arg(st.closing),
                    db::params({{QStringLiteral("d"), QDateTime(marchDay(st.from), QTime())}}));
    }
    const QString chain = QStringLiteral(
        "select cast(E.IdDocumentFinanciarMaster as varchar(10)), cast(cast(E.SoldInitial as integer) as varchar(20)), "
        "cast(cast(E.SoldFinal as integer) as varchar(20)), cast(M.IsFinalizat as varchar(5)) from _ExtrasContFinanciar E "
        "inner join _DocumentFinanciarMaster M on M.IdSpatiu = E.IdSpatiu and M.IdDocumentFinanciarMaster = E.IdDocumentFinanciarMaster "
        "where E.IdContBanca = 101 order by E.DataInitial");

    std::unique_ptr<TFBOExtrasBanca> bo(CreateByClassName<TFBOExtrasBanca>(QStringLiteral("TFBOExtrasBanca"), nullptr, QString()));
    ASSERT_NE(bo, nullptr);
    EXPECT_EQ(rows(chain), (QStringList{QStringLiteral("99401|0|300|1"), QStringLiteral("99403|300|300|0")}));

    // The object has no screen of its own: it is worked here.
    bo->SetRightsLevel(2);
    bo->AddMaster();
    ds::DataSet* m = bo->Master();
    m->fieldByName(QStringLiteral("IdContBanca"))->setValue(101);
    m->fieldByName(QStringLiteral("DataInitial"))->setValue(QDateTime(marchDay(10), QTime()));
    m->fieldByName(QStringLiteral("Data"))->setValue(QDateTime(marchDay(12), QTime()));
    m->fieldByName(QStringLiteral("Numar"))->setValue(QStringLiteral("10"));
    m->post();
    bo->Save();
    const int id = m->fieldByName(QStringLiteral("IdDocumentFinanciarMaster"))->asInteger();
    insertBankDocument(con, 99401, 'I', 200, marchDay(11));
    bo->RefreshCandidates();
    ASSERT_TRUE(bo->DocAsociat()->locate(QStringLiteral("IdDocumentFinanciar"), 99401));
    bo->AddDocument();
    EXPECT_EQ(m->fieldByName(QStringLiteral("SoldFinal"))->asMoney(), Money::fromInt(500));

    // The statement before it changed since (350 now): finalising takes it.
    con.execute(QStringLiteral("update _ExtrasContFinanciar set SoldFinal = 350 where IdDocumentFinanciarMaster = 99401"));
    m->edit();
    m->fieldByName(QStringLiteral("IsFinalizat"))->setValue(1);
    m->post();
    bo->Save();
    EXPECT_EQ(rows(chain), (QStringList{QStringLiteral("99401|0|350|1"), QStringLiteral("%1|350|550|1").arg(id),
                                        QStringLiteral("99403|550|550|0")}));
    EXPECT_EQ(m->fieldByName(QStringLiteral("SoldInitial"))->asMoney(), Money::fromInt(350));
    EXPECT_EQ(m->fieldByName(QStringLiteral("SoldFinal"))->asMoney(), Money::fromInt(550));
    EXPECT_EQ(m->changeCount(), 0);

    // A statement over the same days: the save is refused and rolled back.
    con.execute(QStringLiteral("insert into _DocumentFinanciarMaster (IdSpatiu, IdDocumentFinanciarMaster, Numar, Data, IsFinalizat, "
                               "IsAnulat) values (1, 99404, '11', :d, 0, 0)"),
                db::params({{QStringLiteral("d"), QDateTime(marchDay(11), QTime())}}));
    con.execute(QStringLiteral("insert into _ExtrasContFinanciar (IdSpatiu, IdDocumentFinanciarMaster, IdContBanca, SoldInitial, "
                               "SoldFinal, DataInitial) values (1, 99404, 101, 0, 0, :d)"),
                db::params({{QStringLiteral("d"), QDateTime(marchDay(11), QTime())}}));
    m->edit();
    m->fieldByName(QStringLiteral("Descriere"))->setValue(QStringLiteral("Verificat"));
    m->post();
    QString refusal;
    try {
        bo->Save();
    } catch (const std::exception& e) {
        refusal = QString::fromUtf8(e.what());
    }
    EXPECT_TRUE(refusal.contains(QLatin1String("se suprapune"))) << refusal.toStdString();
    EXPECT_TRUE(scalar(QStringLiteral("select Descriere from _DocumentFinanciarMaster where IdDocumentFinanciarMaster = %1").arg(id))
                    .isNull());
    EXPECT_FALSE(con.inTransaction());
    bo.reset();

    // Nor is the object made while they overlap.
    EXPECT_ANY_THROW(bo.reset(CreateByClassName<TFBOExtrasBanca>(QStringLiteral("TFBOExtrasBanca"), nullptr, QString())));
    EXPECT_FALSE(con.inTransaction());
}

// "Prelucreaza" checks the ticked rows first: a bank payment without its
// partner is an error written on the row, the dialog stays open and
// nothing is processed; an untouched row is not checked.
TEST_P(StatementScreenTest, ATickedPaymentWithoutPartnerKeepsTheRowsDialogOpen)
{
    auto* f = openWithNewStatement(marchDay(18));
    ASSERT_NE(f, nullptr);
    TFBOExtrasBancaNota* bo = f->Statement();
    offerFile(QStringLiteral("extras-fara-partener.sta"),
        statementMessage(demoOwnAccount(), bankDay(17), Money::fromInt(100),
            {{bankDay(18), QStringLiteral("D"), QStringLiteral("40,00"), QStringLiteral("NTRF"), QStringLiteral("OP 9"),
                 QStringLiteral("Plata")},
                {bankDay(18), QStringLiteral("D"), QStringLiteral("5,00"), QStringLiteral("NTRF"),
                    QStringLiteral("OP 10"), QStringLiteral("Plata")}}));
    QStringList errors, questions;
    ScopedMessageHook answers([&](const MessageRequest& r) {
        (r.kind == MessageKind::Error ? errors : questions) << r.text;
        return MessageButton::Yes;
    });
    QString message;
    bool stayedOpen = false;
    ScopedModalHook dialogs([&](QDialog& d) {
        auto* rows = qobject_cast<TFFExtrasConfirmareFisier*>(&d);
        if (!rows)
            return int(QDialog::Rejected);
        pv::test::ClickCell(rows->Grid(), 0, 0);
        Click(rows, "chkSelectat");
        Click(rows, "btnPrelucreaza");
        stayedOpen = d.result() != QDialog::Accepted;
        bo->FisierBanca()->locate(QStringLiteral("Referinta"), QStringLiteral("OP 9"));
        message = bo->FisierBanca()->fieldByName(QStringLiteral("MesajValidare"))->asString();
        return int(QDialog::Rejected);
    });
    Click(f, "btnFisierBanca");
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(text(questions), text({QStringLiteral("Doriti sa prelucrati fisierul de la banca?")}));
    EXPECT_EQ(text(errors), text({QStringLiteral("Aveti erori in prelucrare fisier!\nRandul din %1 (NTRF, OP 9, 40,00 iesire): "
                                                 "Nu aveti completat partenerul!")
                                      .arg(marchDay(18).toString(QStringLiteral("dd/MM/yyyy")))}));
    EXPECT_EQ(message, QStringLiteral("Nu aveti completat partenerul!"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _ExtrasOnline where Referinta in ('OP 9', 'OP 10') and "
                                    "(Prelucrat = 1 or IdDocumentFinanciar is not null)"))
                  .toInt(),
              0);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _ExtrasOnline where Referinta = 'OP 10' and MesajValidare is not null"))
                  .toInt(),
              0);
}

// The rows dialog shows the panel of the current row's kind: a transfer
// takes the other own account, its day and rate (checked at "Prelucreaza":
// money going out reaches the other account on its day or later, an empty
// day counting as the earliest); a
// cash withdrawal its desk and day; an advance the settlement of the
// partner's person. What is chosen is stored on the row.
TEST_P(StatementScreenTest, TheRowsPanelsOfTransferCashAndAdvanceRowsStoreWhatIsChosen)
{
    employeeWithSettlements(9811, "Angajat Decont", {{981101, "Deplasare Sibiu panouri", 0}, {981102, "Deplasare inchisa", 1}});
    auto* f = openWithNewStatement(marchDay(18));
    ASSERT_NE(f, nullptr);
    TFBOExtrasBancaNota* bo = f->Statement();
    offerFile(QStringLiteral("extras-panouri.sta"),
        statementMessage(demoOwnAccount(), bankDay(17), Money::fromInt(100),
            {{bankDay(18), QStringLiteral("D"), QStringLiteral("40,00"), QStringLiteral("NTRF"), QStringLiteral("TR 1"),
                QStringLiteral("Transfer")}}));
    const auto answers = answerYes();
    QStringList seen;
    ScopedModalHook dialogs([&](QDialog& d) {
        auto* rows = qobject_cast<TFFExtrasConfirmareFisier*>(&d);
        if (!rows)
            return int(QDialog::Rejected);
        ds::DataSet* row = bo->FisierBanca();
        auto kindTo = [&](int kind) {
            auto* kinds = Control<QComboBox>(rows, "cbTipDocument");
            const int at = kinds ? kinds->findData(kind) : -1;
            EXPECT_GE(at, 0) << kind;
            if (at >= 0)
                Pick(rows, "cbTipDocument", kinds->itemText(at));
        };
        auto panels = [&] {
            QStringList on;
            for (const char* p : {"pnlFacturi", "pnlCasa", "pnlBanca", "pnlDecont", "pnlCarduri"})
                if (!rows->findChild<QWidget*>(QLatin1String(p))->isHidden())
                    on << QLatin1String(p);
            return on.join(QLatin1Char(','));
        };
        auto stored = [&](const char* column) {
            return scalar(QStringLiteral("select %1 from _ExtrasOnline where IdExtrasOnline = %2")
                              .arg(QLatin1String(column))
                              .arg(row->fieldByName(QStringLiteral("IdExtrasOnline"))->asInteger()));
        };
        Click(rows, "chkSelectat");
        kindTo(-120017);
        seen << panels();
        Click(rows, "btnPrelucreaza");
        seen << row->fieldByName(QStringLiteral("MesajValidare"))->asString();
        auto* accounts = Control<QComboBox>(rows, "cbBancaTransfer");
        EXPECT_TRUE(accounts && accounts->count() > 0 && accounts->findData(101) < 0);
        if (accounts && accounts->count() > 0)
            Pick(rows, "cbBancaTransfer", accounts->itemText(0));
        TypeDate(Control<wdg::DateLineEdit>(rows, "edDataBanca"), marchDay(19));
        Type(rows, "edCurs", QStringLiteral("1,5"));
        Click(rows, "btnPrelucreaza");
        seen << row->fieldByName(QStringLiteral("MesajValidare"))->asString();
        EXPECT_EQ(stored("IdContBancaTransfer"), accounts ? accounts->itemData(0) : QVariant());
        EXPECT_EQ(stored("DataCasa").toDateTime().date(), marchDay(19));
        EXPECT_EQ(storedMoney(stored("Curs")), *Money::parse(QStringLiteral("1.5")));

        kindTo(-10006);
        seen << panels();
        Pick(rows, "cbCasa", QStringLiteral("Casa sediu"));
        TypeDate(Control<wdg::DateLineEdit>(rows, "edDataCasa"), marchDay(18));
        EXPECT_EQ(stored("IdCasa").toInt(), 101);
        EXPECT_EQ(stored("DataCasa").toDateTime().date(), marchDay(18));

        kindTo(-110110);
        seen << panels();
        auto* partners = Control<QComboBox>(rows, "cbPartener");
        if (partners && partners->findData(9811) >= 0)
            Pick(rows, "cbPartener", partners->itemText(partners->findData(9811)));
        auto* settlements = Control<QComboBox>(rows, "cbDecont");
        QStringList offered;
        for (int i = 0; settlements && i < settlements->count(); ++i)
            offered << settlements->itemText(i);
        // The person's open settlements (the demo's one of him too), not
        // the finalised one.
        seen << QString::number(offered.contains(QStringLiteral("Deplasare Sibiu panouri")))
                    + QString::number(offered.contains(QStringLiteral("Deplasare inchisa")));
        if (settlements && settlements->count() > 0)
            Pick(rows, "cbDecont", QStringLiteral("Deplasare Sibiu panouri"));
        EXPECT_EQ(stored("IdDecont").toInt(), 981101);
        return int(QDialog::Rejected);
    });
    Click(f, "btnFisierBanca");
    EXPECT_EQ(text(seen), text({QStringLiteral("pnlBanca"),
                                QStringLiteral("Data intrarii in banca tb sa fie mai mare sau egala cu data extrasului!"),
                                QString(),
                                QStringLiteral("pnlCasa"), QStringLiteral("pnlDecont"), QStringLiteral("10")}));
}

// The rows that move the firm's own money, completed in their panels and
// processed: a cash deposit becomes a finalised deposit voucher (the desk's
// leg on the cash day, the account's on the bank's), a withdrawal an own
// operation dated the cash day with its note on the bank's day, a transfer
// to the euro account a bank transfer whose incoming leg is the lei at the
// typed rate, an advance a payment to the partner's person on the
// settlement chosen. The books and the closing balance are checked against
// the test's own sums of the file's amounts.
TEST_P(StatementScreenTest, CashTransferAndAdvanceRowsBecomeTheirPostedDocuments)
{
    const int person = employeeWithSettlements(9821, "Angajat Avans", {{982101, "Deplasare Brasov", 0}});
    auto* f = openWithNewStatement(marchDay(18));
    ASSERT_NE(f, nullptr);
    TFBOExtrasBancaNota* bo = f->Statement();
    const int statement = bo->Master()->fieldByName(QStringLiteral("IdAccountingNoteMaster"))->asInteger();
    const struct {
        const char* mark;
        const char* amount;
        const char* ref;
    } lines[] = {{"C", "300,00", "DEP 1"}, {"D", "200,00", "RET 1"}, {"D", "990,00", "TR 1"}, {"D", "75,25", "AV 1"}};
    QList<BankTransaction> txs;
    for (const auto& l : lines)
        txs << BankTransaction{bankDay(18), QLatin1String(l.mark), QLatin1String(l.amount), QStringLiteral("NTRF"),
                               QLatin1String(l.ref), QStringLiteral("Operatiune proprie")};
    offerFile(QStringLiteral("extras-proprii.sta"), statementMessage(demoOwnAccount(), bankDay(17), Money(), txs));
    QStringList errors;
    ScopedMessageHook answers([&](const MessageRequest& r) {
        if (r.kind == MessageKind::Error)
            errors << r.text;
        return MessageButton::Yes;
    });
    ScopedModalHook dialogs([&](QDialog& d) {
        if (auto* e = qobject_cast<TFFEroare*>(&d)) {
            errors << e->errorText();
            return int(QDialog::Rejected);
        }
        auto* rows = qobject_cast<TFFExtrasConfirmareFisier*>(&d);
        if (!rows)
            return int(QDialog::Rejected);
        ds::DataSet* row = bo->FisierBanca();
        auto at = [&](const char* ref) {
            for (int r = 0; r < rows->Grid()->model()->rowCount(); ++r) {
                pv::test::ClickCell(rows->Grid(), r, 0);
                if (row->fieldByName(QStringLiteral("Referinta"))->asString() == QLatin1String(ref))
                    break;
            }
            EXPECT_EQ(row->fieldByName(QStringLiteral("Referinta"))->asString(), QLatin1String(ref));
            if (row->fieldByName(QStringLiteral("Selectat"))->asInteger() == 0)
                Click(rows, "chkSelectat");
        };
        auto kindTo = [&](int kind) {
            auto* kinds = Control<QComboBox>(rows, "cbTipDocument");
            const int i = kinds ? kinds->findData(kind) : -1;
            EXPECT_GE(i, 0) << kind;
            if (i >= 0)
                Pick(rows, "cbTipDocument", kinds->itemText(i));
        };
        at("DEP 1");
        kindTo(-220000);
        Pick(rows, "cbCasa", QStringLiteral("Casa sediu"));
        TypeDate(Control<wdg::DateLineEdit>(rows, "edDataCasa"), marchDay(18));
        at("RET 1");
        kindTo(-10006);
        Pick(rows, "cbCasa", QStringLiteral("Casa sediu"));
        TypeDate(Control<wdg::DateLineEdit>(rows, "edDataCasa"), marchDay(19));
        at("TR 1");
        kindTo(-120017);
        auto* accounts = Control<QComboBox>(rows, "cbBancaTransfer");
        const int euro = accounts ? accounts->findData(102) : -1;
        EXPECT_GE(euro, 0);
        if (euro >= 0)
            Pick(rows, "cbBancaTransfer", accounts->itemText(euro));
        TypeDate(Control<wdg::DateLineEdit>(rows, "edDataBanca"), marchDay(19));
        Type(rows, "edCurs", QStringLiteral("4,95"));
        at("AV 1");
        kindTo(-110110);
        auto* partners = Control<QComboBox>(rows, "cbPartener");
        if (partners && partners->findData(9821) >= 0)
            Pick(rows, "cbPartener", partners->itemText(partners->findData(9821)));
        Pick(rows, "cbDecont", QStringLiteral("Deplasare Brasov"));
        Click(rows, "btnPrelucreaza");
        return d.result();
    });
    const Money before = storedMoney(scalar(QStringLiteral("select SoldFinal from _ExtrasCont where IdAccountingNoteMaster = %1").arg(statement)));
    Click(f, "btnFisierBanca");
    EXPECT_TRUE(errors.isEmpty()) << text(errors);
    const auto made = [&](const char* ref) {
        return scalar(QStringLiteral("select IdDocumentFinanciar from _ExtrasOnline where IdAccountingNoteMaster = %1 "
                                     "and Referinta = '%2' and Prelucrat = 1")
                          .arg(statement)
                          .arg(QLatin1String(ref)))
            .toInt();
    };
    // The deposit voucher: its bank leg is the row's document.
    EXPECT_EQ(rows(QStringLiteral("select cast(M.IdTipDocument as varchar(10)) || ' ' || cast(M.IsFinalizat as varchar(2)) || ' ' || "
                                  "cast(D.IdTipDocument as varchar(10)) || ' ' || D.Sens || ' ' || "
                                  "cast(cast(D.ValDocument as integer) as varchar(10)) || ' ' || "
                                  "coalesce(cast(C.IdCasa as varchar(10)), '-') || ' ' || coalesce(cast(B.IdContBancaProprie as varchar(10)), '-') "
                                  "from _DocumentFinanciarMasterXDoc X "
                                  "inner join _DocumentFinanciarMaster M on M.IdSpatiu = X.IdSpatiu and M.IdDocumentFinanciarMaster = X.IdDocumentFinanciarMaster "
                                  "inner join _DocumentFinanciarMasterXDoc Y on Y.IdSpatiu = M.IdSpatiu and Y.IdDocumentFinanciarMaster = M.IdDocumentFinanciarMaster "
                                  "inner join _DocumentFinanciar D on D.IdSpatiu = Y.IdSpatiu and D.IdDocumentFinanciar = Y.IdDocumentFinanciar "
                                  "left join _DocumentCasa C on C.IdSpatiu = D.IdSpatiu and C.IdDocumentFinanciar = D.IdDocumentFinanciar "
                                  "left join _DocumentBanca B on B.IdSpatiu = D.IdSpatiu and B.IdDocumentFinanciar = D.IdDocumentFinanciar "
                                  "where X.IdDocumentFinanciar in (%1, %2) order by M.IdTipDocument, D.Sens desc")
                       .arg(made("DEP 1"))
                       .arg(made("TR 1"))),
              (QStringList{QStringLiteral("-220001 1 -10005 O 300 101 -"), QStringLiteral("-220001 1 -220000 I 300 - 101"),
                           QStringLiteral("-120011 1 -120013 O 990 - 101"), QStringLiteral("-120011 1 -120014 I 200 - 102")}));
    const auto day = [&](const QString& column, int document) {
        return scalar(QStringLiteral("select %1 from _DocumentFinanciar where IdDocumentFinanciar = %2").arg(column).arg(document))
            .toDateTime()
            .date();
    };
    // Each leg on its own day: the cash leaves the desk on the cash day,
    // the euro reaches the other account on "Data banca".
    EXPECT_EQ(day(QStringLiteral("Data"), made("DEP 1") - 1), marchDay(18));
    EXPECT_EQ(day(QStringLiteral("Data"), made("TR 1") + 1), marchDay(19));
    EXPECT_EQ(storedMoney(scalar(QStringLiteral("select Curs from _DocumentFinanciar where IdTipDocument = -120014 and "
                                                "IdDocumentFinanciar = %1 + 1").arg(made("TR 1")))),
              *Money::parse(QStringLiteral("4.95")));
    // The withdrawal: into the desk on the cash day, its note on the bank's.
    EXPECT_EQ(day(QStringLiteral("Data"), made("RET 1")), marchDay(19));
    EXPECT_EQ(day(QStringLiteral("DataContabila"), made("RET 1")), marchDay(18));
    EXPECT_EQ(rows(QStringLiteral("select cast(D.IdTipDocument as varchar(10)) || ' ' || cast(C.IdCasa as varchar(10)) "
                                  "from _DocumentFinanciar D inner join _DocumentCasa C on C.IdSpatiu = D.IdSpatiu "
                                  "and C.IdDocumentFinanciar = D.IdDocumentFinanciar where D.IdDocumentFinanciar = %1")
                       .arg(made("RET 1"))),
              QStringList{QStringLiteral("-10006 101")});
    // The advance: the person's, on the settlement, all of it still to settle.
    EXPECT_EQ(rows(QStringLiteral("select cast(S.IdPersoana as varchar(10)) || ' ' || X.Tip || ' ' || cast(X.IdDocumentFinanciarMaster as varchar(10)) "
                                  "from _DocumentFinanciarSalariat S inner join _DocumentFinanciarMasterXDoc X on X.IdSpatiu = S.IdSpatiu "
                                  "and X.IdDocumentFinanciar = S.IdDocumentFinanciar where S.IdDocumentFinanciar = %1")
                       .arg(made("AV 1"))),
              QStringList{QStringLiteral("%1 A 982101").arg(person)});
    EXPECT_EQ(storedMoney(scalar(QStringLiteral("select ValTransferata from _DocumentFinanciarMasterXDoc where IdDocumentFinanciar = %1")
                                     .arg(made("AV 1")))),
              *Money::parse(QStringLiteral("75.25")));
    // The books: per account (the transit and desk accounts by their
    // synthetic), what the four documents' notes debit and credit.
    const QString linked = QStringLiteral(
        "from _C_DocXDocument L inner join _C_AccountingNote N on N.IdDoc = L.IdDoc "
        "inner join _C_AccountingNoteDetail D on D.IdSpatiu = N.IdSpatiu and D.IdAccountingNote = N.IdAccountingNote "
        "inner join _C_Account A on A.IdAccount = D.%1 "
        "where L.IdSpatiu = 1 and (L.IdDocumentFinanciar in (%2, %3) or L.IdDocumentFinanciarMaster in "
        "(select IdDocumentFinanciarMaster from _DocumentFinanciarMasterXDoc where IdDocumentFinanciar in (%4, %5)))");
    const auto side = [&](const char* column) {
        QMap<QString, Money> sums;
        for (const QString& r : rows(QStringLiteral("select A.Symbol || '|' || cast(D.DebitValue as varchar(30)) ")
                                     + linked.arg(QLatin1String(column)).arg(made("RET 1")).arg(made("AV 1")).arg(made("DEP 1")).arg(made("TR 1")))) {
            QString account = r.section(QLatin1Char('|'), 0, 0);
            for (const char* synthetic : {"581", "5311", "542"})
                if (account.startsWith(QLatin1String(synthetic)))
                    account = QLatin1String(synthetic);
            sums[account] += *Money::parse(r.section(QLatin1Char('|'), 1));
        }
        QStringList out;
        for (auto it = sums.cbegin(); it != sums.cend(); ++it)
            out << it.key() + QLatin1Char(' ') + it.value().toString(2);
        return out;
    };
    Money out;
    for (const auto& l : lines)
        if (QLatin1String(l.mark) == QLatin1String("D"))
            out += *Money::parse(QString::fromLatin1(l.amount).replace(QLatin1Char(','), QLatin1Char('.')));
    const Money in = *Money::parse(QStringLiteral("300"));
    const Money transit = in + *Money::parse(QStringLiteral("200")) + *Money::parse(QStringLiteral("990"));
    EXPECT_EQ(side("IdDebitAccount"), (QStringList{QStringLiteral("5121.01 ") + in.toString(2), QStringLiteral("5124.01 990.00"),
                                                   QStringLiteral("5311 200.00"), QStringLiteral("542 75.25"),
                                                   QStringLiteral("581 ") + transit.toString(2)}));
    EXPECT_EQ(side("IdCreditAccount"), (QStringList{QStringLiteral("5121.01 ") + out.toString(2), QStringLiteral("5311 300.00"),
                                                    QStringLiteral("581 ") + transit.toString(2)}));
    // The notes joined the statement: its closing balance moved by the
    // file's own movements.
    EXPECT_EQ(storedMoney(scalar(QStringLiteral("select SoldFinal from _ExtrasCont where IdAccountingNoteMaster = %1").arg(statement))),
              before + in - out);
}

// A double click on "Sold initial" offers to read the opening balance
// again from the statement before (changed meanwhile): No keeps it, Yes
// takes the new one and the closing balance follows.
TEST_P(StatementScreenTest, TheOpeningBalanceIsReadAgainOnlyWhenTheUserSaysSo)
{
    auto* f = openWithNewStatement(marchDay(18));
    ASSERT_NE(f, nullptr);
    TFBOExtrasBancaNota* bo = f->Statement();
    ds::DataSet* m = bo->Master();
    const Money opening = m->fieldByName(QStringLiteral("SoldInitial"))->asMoney();
    const Money lines = m->fieldByName(QStringLiteral("SoldFinal"))->asMoney() - opening;
    programConnection().execute(QStringLiteral("update _ExtrasCont set SoldFinal = SoldFinal + 250 where Numar = 52"));
    QStringList asked;
    QList<MessageButton> replies{MessageButton::No, MessageButton::Yes};
    ScopedMessageHook answers([&](const MessageRequest& r) {
        asked << r.text;
        return replies.isEmpty() ? MessageButton::Ok : replies.takeFirst();
    });
    auto* box = f->findChild<QWidget*>(QStringLiteral("edSoldInitial"));
    ASSERT_NE(box, nullptr);
    QTest::mouseDClick(box, Qt::LeftButton);
    EXPECT_EQ(m->fieldByName(QStringLiteral("SoldInitial"))->asMoney(), opening);
    QTest::mouseDClick(box, Qt::LeftButton);
    EXPECT_EQ(m->fieldByName(QStringLiteral("SoldInitial"))->asMoney(), opening + Money::fromInt(250));
    EXPECT_EQ(m->fieldByName(QStringLiteral("SoldFinal"))->asMoney(), opening + Money::fromInt(250) + lines);
    ASSERT_GE(asked.size(), 2);
    EXPECT_EQ(asked[0], QStringLiteral("Doriti sa readuceti soldul initial?"));
    EXPECT_EQ(asked[1], QStringLiteral("Doriti sa readuceti soldul initial?"));
}

// A payment from the statement's account in lei offers the supplier's
// invoices in lei only: the one in euro is not among them.
TEST_P(StatementScreenTest, APaymentRowOffersTheSuppliersInvoicesInTheAccountsCurrency)
{
    auto& con = programConnection();
    const int euro = scalar(QStringLiteral("select min(IdValuta) from _Valuta where Nume <> 'RON'")).toInt();
    ASSERT_NE(euro, 0);
    con.execute(QStringLiteral("insert into _Firma (IdFirma, Nume, IsClient, IsFurnizor, IsActiv, CodFiscal) "
                               "values (9801, 'Furnizor Valuta SRL', 0, 1, 1, 'RO9801')"));
    con.execute(QStringLiteral("insert into _ContBanca (IdContBanca, IdFirma, IdBanca, IdValuta, NrCont) values "
                               "(9801, 9801, (select min(IdBanca) from _Banca), 1, 'RO77BTRL0000000000009801')"));
    for (const auto& [id, number, currency] : {std::tuple{9811, "FF-LEI", 1}, std::tuple{9812, "FF-EUR", euro}}) {
        const db::Params p = db::params({{QStringLiteral("d"), id},
                                         {QStringLiteral("n"), QString::fromLatin1(number)},
                                         {QStringLiteral("c"), currency},
                                         {QStringLiteral("day"), QDateTime(marchDay(1), QTime())}});
        con.execute(QStringLiteral("insert into _Document (IdSpatiu, IdDocument, DataDocument, IsAnulat, IsConfirmat, IdCategTran, "
                                   "IdTipTran, IdValuta, IdPartener, Numar, NumarDocument, ValDocument, Curs) "
                                   "values (1, :d, :day, 0, 1, 702, 819, :c, 9801, :n, :n, 90, 1)"),
                    p);
        con.execute(QStringLiteral("insert into _Factura (IdSpatiu, IdDocument, ValDePlata, RestDePlata) values (1, :d, 90, 90)"), p);
    }
    auto* f = openWithNewStatement(marchDay(18));
    ASSERT_NE(f, nullptr);
    offerFile(QStringLiteral("extras-furnizor.sta"),
        statementMessage(demoOwnAccount(), bankDay(17), Money::fromInt(100),
            {{bankDay(18), QStringLiteral("D"), QStringLiteral("90,00"), QStringLiteral("NTRF"),
                QStringLiteral("OP 77"), QStringLiteral("?31RO77BTRL0000000000009801")}}));
    QStringList offered;
    ScopedModalHook dialogs([&](QDialog& d) {
        if (auto* a = qobject_cast<TFFIntroducere*>(&d)) {
            for (int r = 0; r < a->gridFacturi()->model()->rowCount(); ++r)
                offered << a->gridFacturi()->model()->index(r, 1).data().toString();
            return int(QDialog::Accepted);
        }
        auto* rows = qobject_cast<TFFExtrasConfirmareFisier*>(&d);
        if (!rows)
            return int(QDialog::Rejected);
        Click(rows, "btnAdaugaFacturi");
        return int(QDialog::Rejected);
    });
    Click(f, "btnFisierBanca");
    EXPECT_EQ(offered, QStringList{QStringLiteral("FF-LEI")});
}

// Fees of a one-day statement: every row takes the statement's day, its
// account and the rate of the account's currency; the three rows are saved
// at once, confirmed, allocated and posted each (627 against the account's
// 5121), their ids kept in grid order, and their notes join the statement,
// whose closing balance falls by the test's own sum of the typed values.
TEST_P(StatementScreenTest, FeesTypedInOneGridArePostedAndJoinTheStatement)
{
    auto* f = openWithNewStatement(marchDay(18));
    ASSERT_NE(f, nullptr);
    TFBOExtrasBancaNota* bo = f->Statement();
    const Money before = bo->Master()->fieldByName(QStringLiteral("SoldFinal"))->asMoney();
    const QStringList typed = {QStringLiteral("12,5"), QStringLiteral("7,35"), QStringLiteral("0,4")};
    QList<int> saved;
    fromMenu(f, "Comision bancar", [&](TFFDocMultiplu* g) {
        EXPECT_EQ(g->windowTitle(), QStringLiteral("Introducere comisioane"));
        ds::DataSet* m = g->Documents()->Master();
        ASSERT_EQ(m->recordCount(), 1);
        EXPECT_EQ(m->fieldByName(QStringLiteral("Data"))->asDateTime().date(), marchDay(18));
        EXPECT_EQ(m->fieldByName(QStringLiteral("DataContabila"))->asDateTime().date(), marchDay(18));
        EXPECT_EQ(m->fieldByName(QStringLiteral("Curs"))->asMoney(), Money::fromInt(1));
        EXPECT_EQ(m->fieldByName(QStringLiteral("IdContBancaProprie"))->asInteger(), 101);
        EXPECT_TRUE(m->fieldByName(QStringLiteral("Banca"))->asString().startsWith(demoOwnAccount()));
        wdg::DBGrid* grid = g->DBGrid1();
        for (int row = 0; row < typed.size(); ++row) {
            if (row > 0)
                QTest::keyClick(grid, Qt::Key_Down);
            TypeInCell(grid, row, "ValDocument", typed[row]);
            TypeInCell(grid, row, "Numar", QStringLiteral("C-%1").arg(row + 1));
            leaveCell(grid);
        }
        // A row of no value cannot be posted.
        QTest::keyClick(grid, Qt::Key_Down);
        TypeInCell(grid, 3, "ValDocument", QStringLiteral("0"));
        leaveCell(grid);
        QTest::keyClick(grid, Qt::Key_Down);
        EXPECT_EQ(text(said), "Introduceti o valoare diferita de 0!");
        said.clear();
        QTest::keyClick(grid, Qt::Key_Escape);
        ASSERT_EQ(m->recordCount(), 3);
        press(g, "acSalveaza");
        saved = g->Documents()->SavedFinancialDocuments;
        EXPECT_FALSE(g->isVisible());
    });
    EXPECT_EQ(text(said), "");
    ASSERT_EQ(saved.size(), 3);
    Money total;
    QStringList expected;
    for (int i = 0; i < typed.size(); ++i) {
        const Money v = *Money::parse(typed[i]);
        total += v;
        EXPECT_EQ(text(rows(QStringLiteral("select Numar || '|' || Sens || '|' || cast(IsConfirmat as varchar(2)) || "
                                           "cast(IsAlocat as varchar(2)) || '|' || cast(B.IdContBancaProprie as varchar(9)) "
                                           "|| '|' || cast(B.IdTipDocBanca as varchar(9)) from _DocumentFinanciar D "
                                           "inner join _DocumentBanca B on B.IdSpatiu = D.IdSpatiu and "
                                           "B.IdDocumentFinanciar = D.IdDocumentFinanciar "
                                           "inner join _DocumentFinanciarEx E on E.IdSpatiu = D.IdSpatiu and "
                                           "E.IdDocumentFinanciar = D.IdDocumentFinanciar "
                                           "where D.IdDocumentFinanciar = %1 and D.IdTipDocument = 4401")
                                .arg(saved[i]))),
                  text({QStringLiteral("C-%1|O|11|101|-10003").arg(i + 1)}));
        const QStringList lines = postedLines(saved[i]);
        ASSERT_EQ(lines.size(), 1) << text(lines);
        EXPECT_TRUE(lines[0].startsWith(QStringLiteral("627")) && lines[0].contains(QStringLiteral("=5121")))
            << lines[0].toStdString();
        EXPECT_EQ(Money::parse(lines[0].section(QLatin1Char(' '), 1)), v) << lines[0].toStdString();
    }
    EXPECT_EQ(linesOf(bo, saved), 3);
    EXPECT_EQ(bo->Master()->fieldByName(QStringLiteral("SoldFinal"))->asMoney(), before - total);
}

// "Centru cost" types the current fee's split in the split window (a new
// share takes the fee's value); the split shows under the grid with its
// centres' names (the list valid on the document's date); "Centru cost
// similar" gives the second fee the first one's centres at its own value,
// and the save stores both shares.
TEST_P(StatementScreenTest, TheSplitOfTheCurrentFeeIsTypedAndCopiedToTheNext)
{
    programConnection().execute(QStringLiteral("insert into _C_TipCentruCost (IdTipCentruCost, Name, IsActiv, Ordine) values "
                                               "(9811, 'Sectie', 1, 1), (9812, 'Atelier', 1, 2)"));
    auto* f = openWithNewStatement(marchDay(18));
    ASSERT_NE(f, nullptr);
    const QStringList typed{QStringLiteral("12,5"), QStringLiteral("7,35")};
    QStringList shown, titles;
    QList<int> saved;
    fromMenu(f, "Comision bancar", [&](TFFDocMultiplu* g) {
        wdg::DBGrid* grid = g->DBGrid1();
        TypeInCell(grid, 0, "ValDocument", typed[0]);
        TypeInCell(grid, 0, "Numar", QStringLiteral("C-1"));
        leaveCell(grid);
        QTest::keyClick(grid, Qt::Key_Down);
        TypeInCell(grid, 1, "ValDocument", typed[1]);
        TypeInCell(grid, 1, "Numar", QStringLiteral("C-2"));
        leaveCell(grid);
        QTest::keyClick(grid, Qt::Key_Up);
        wdg::DBGrid* split = g->gridCentruCost();
        ASSERT_NE(split, nullptr);
        {
            ScopedModalHook window([&](QDialog& d) {
                auto* w = qobject_cast<TFFCentreCost*>(&d);
                if (!w)
                    return int(QDialog::Rejected);
                for (const char* c : {"CentruCost1", "CentruCost2", "CentruCost3"})
                    titles << (w->DBGrid1()->columns().find(QLatin1String(c))->visible()
                                   ? w->DBGrid1()->columns().find(QLatin1String(c))->title()
                                   : QStringLiteral("-"));
                Click(w, "btnAdauga");
                PickInCell(w->DBGrid1(), 0, "CentruCost1", QStringLiteral("Productie"));
                PickInCell(w->DBGrid1(), 0, "CentruCost2", QStringLiteral("Atelier mecanic"));
                w->DBGrid1()->commitEditor();
                titles << w->RestText();
                return int(QDialog::Accepted);
            });
            EXPECT_TRUE(pv::test::ClickAction(g, "acCentruCost"));
        }
        // What the split grid shows: its rows, and the first one's columns.
        auto row = [&]() -> QString {
            ds::DataSet* shownSplit = split->dataSource() ? split->dataSource()->dataSet() : nullptr;
            if (!shownSplit || !shownSplit->isActive())
                return QStringLiteral("none");
            QStringList cells;
            for (const char* c : {"CentruCost1", "CentruCost2", "CentruCost3", "Valoare"})
                cells << shownSplit->fieldByName(QLatin1String(c))->displayText();
            return QString::number(shownSplit->recordCount()) + QLatin1Char(':') + cells.join(QLatin1Char('|'));
        };
        shown << row();
        // "Centru cost similar" from the current row's menu.
        EXPECT_TRUE(pv::test::ChooseInPopup(g->DBGrid1()->viewport(),
                                            pv::test::InsideRow(g->DBGrid1(), g->DBGrid1()->currentIndex().row()),
                                            QStringLiteral("Centru cost similar")));
        QTest::keyClick(grid, Qt::Key_Down);
        shown << row();
        press(g, "acSalveaza");
        saved = g->Documents()->SavedFinancialDocuments;
    });
    EXPECT_EQ(text(titles), text({QStringLiteral("Sectie"), QStringLiteral("Atelier"), QStringLiteral("-"),
                                  QStringLiteral("Alocat: 12.50   Ramas: 0.00")}));
    ASSERT_EQ(shown.size(), 2) << text(said);
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("1:Productie|Atelier mecanic||"))) << shown[0].toStdString();
    EXPECT_TRUE(shown[1].startsWith(QStringLiteral("1:Productie|Atelier mecanic||"))) << shown[1].toStdString();
    ASSERT_EQ(saved.size(), 2) << text(said);
    for (int i = 0; i < saved.size(); ++i) {
        const db::ResultSet shares = programConnection().select(
            QStringLiteral("select IdCentruCost1, IdCentruCost2, Valoare from _DocumentFinanciarXCentruCost "
                           "where IdDocumentFinanciar = %1")
                .arg(saved[i]));
        ASSERT_EQ(shares.rowCount(), 1) << i;
        EXPECT_EQ(shares.rows[0][0].toInt(), 9101);
        EXPECT_EQ(shares.rows[0][1].toInt(), 9102);
        EXPECT_EQ(storedMoney(shares.rows[0][2]), *Money::parse(typed[i])) << i;
    }
}

// Over a statement of several days the rows wait for a date; a withdrawal
// needs its number and keeps the cash desk chosen on it; interest set to
// "Plata" is paid interest, posted to 666.
TEST_P(StatementScreenTest, WithdrawalsAndInterestOverAPeriodNeedTheirDateAndKeepTheirChoices)
{
    auto* f = openWithNewStatement(marchDay(18));
    ASSERT_NE(f, nullptr);
    TFBOExtrasBancaNota* bo = f->Statement();
    PickDate(f, "edData", marchDay(20));
    EXPECT_TRUE(pv::test::ClickAction(f, "acSalveaza"));
    const QString day = marchDay(19).toString(QStringLiteral("dd/MM/yyyy"));
    QList<int> saved, both;
    fromMenu(f, "Retragere numerar", [&](TFFDocMultiplu* g) {
        ds::DataSet* m = g->Documents()->Master();
        EXPECT_TRUE(m->fieldByName(QStringLiteral("Data"))->isNull());
        wdg::DBGrid* grid = g->DBGrid1();
        TypeInCell(grid, 0, "ValDocument", QStringLiteral("300"));
        press(g, "acSalveaza");
        EXPECT_EQ(text(said), "Introduceti data documentului!");
        said.clear();
        TypeInCell(grid, 0, "Data", day);
        press(g, "acSalveaza");
        EXPECT_EQ(text(said), "Introduceti numarul documentului!");
        said.clear();
        TypeInCell(grid, 0, "Numar", QStringLiteral("R-19"));
        PickInCell(grid, 0, "Casa", QStringLiteral("Casa sediu"));
        EXPECT_EQ(m->fieldByName(QStringLiteral("Valuta"))->asString(), QStringLiteral("RON"));
        press(g, "acSalveaza");
        saved = g->Documents()->SavedFinancialDocuments;
    });
    EXPECT_EQ(text(said), "");
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(text(rows(QStringLiteral("select D.Numar || '|' || cast(C.IdCasa as varchar(9)) || '|' || "
                                       "cast(cast(D.ValDocument as integer) as varchar(20)) from _DocumentFinanciar D "
                                       "inner join _DocumentCasa C on C.IdSpatiu = D.IdSpatiu and "
                                       "C.IdDocumentFinanciar = D.IdDocumentFinanciar where D.IdDocumentFinanciar = %1")
                            .arg(saved[0]))),
              "R-19|101|300");
    EXPECT_EQ(scalar(QStringLiteral("select Data from _DocumentFinanciar where IdDocumentFinanciar = %1").arg(saved[0]))
                  .toDateTime()
                  .date(),
              marchDay(19));
    // Out of the bank through the cash in transit, into the chosen desk.
    const QStringList withdrawal = postedLines(saved[0]);
    ASSERT_EQ(withdrawal.size(), 2) << text(withdrawal);
    EXPECT_TRUE(withdrawal[0].contains(QStringLiteral("=581 300"))) << text(withdrawal);
    EXPECT_TRUE(withdrawal[1].startsWith(QStringLiteral("581=5121"))) << text(withdrawal);
    both = saved;

    fromMenu(f, "Dobanda bancara", [&](TFFDocMultiplu* g) {
        wdg::DBGrid* grid = g->DBGrid1();
        TypeInCell(grid, 0, "Data", day);
        TypeInCell(grid, 0, "ValDocument", QStringLiteral("4,2"));
        EXPECT_EQ(g->Documents()->Master()->fieldByName(QStringLiteral("SensLK"))->asString(), QStringLiteral("Incasare"));
        PickInCell(grid, 0, "SensLK", QStringLiteral("Plata"));
        press(g, "acSalveaza");
        saved = g->Documents()->SavedFinancialDocuments;
    });
    EXPECT_EQ(text(said), "");
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(scalar(QStringLiteral("select Sens from _DocumentFinanciar where IdDocumentFinanciar = %1").arg(saved[0]))
                  .toString(),
              QStringLiteral("O"));
    const QStringList lines = postedLines(saved[0]);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("666")) && lines[0].contains(QStringLiteral("=5121"))) << text(lines);
    // Both documents' notes are lines of the statement.
    EXPECT_EQ(linesOf(bo, both + saved), 2);
}

// Documents that wait for the bank, confirmed from the statement's menu:
// the account's two payments saved unconfirmed ("Selecteaza tot"; the
// other account's payment is not offered) are confirmed at the statement's
// day and posted; of two client invoices the second is collected for half
// its rest, typed in "Valoare incasare", through a bank collection
// allocated to it. Every note joins the statement, whose closing balance
// moves by the test's own sums; the collected invoice leaves the list.
TEST_P(StatementScreenTest, PaymentsAndInvoicesWaitingForTheBankAreConfirmedFromTheMenu)
{
    auto& con = programConnection();
    constexpr int Partner = 9701;
    insertPartner(Partner, "Partener Confirmari SRL", 1, 1);
    const struct {
        int id;
        const char* number;
        int value;
        int account;
    } payments[] = {{970001, "OP-1", 50, 101}, {970002, "OP-2", 70, 101}, {970003, "OP-3", 90, 102}};
    for (const auto& x : payments)
        insertUnconfirmedPayment(x.id, x.number, Partner, x.value, x.account, marchDay(17));
    insertClientInvoices(Partner, marchDay(2), {{970011, "FC-C1", 100}, {970012, "FC-C2", 80}});
    auto* f = openWithNewStatement(marchDay(18));
    ASSERT_NE(f, nullptr);
    TFBOExtrasBancaNota* bo = f->Statement();
    const Money before = bo->Master()->fieldByName(QStringLiteral("SoldFinal"))->asMoney();
    QStringList offered;
    const auto answers = answerYes();
    ScopedModalHook pickers([&](QDialog& d) {
        auto* p = qobject_cast<TFFExtrasConfirmare*>(&d);
        if (!p)
            return int(QDialog::Rejected);
        ds::DataSet* list = p->Grid()->dataSource()->dataSet();
        if (p->objectName() == QLatin1String("FFExtrasConfirmarePlati")) {
            // "Filtrare": from the day after the payments none is offered;
            // up to their day, or with the box unticked, they are again.
            auto* from = Control<QDateEdit>(p, "edDeLa");
            auto* to = Control<QDateEdit>(p, "edPanaLa");
            EXPECT_TRUE(from && to && !from->isEnabled());
            if (!from || !to)
                return int(QDialog::Rejected);
            Click(p, "chkDeLa");
            TypeDate(from, marchDay(18));
            Click(p, "btnReciteste");
            offered << QStringLiteral("from 18:") + QString::number(list->recordCount());
            TypeDate(from, marchDay(17));
            Click(p, "chkPanaLa");
            TypeDate(to, marchDay(16));
            Click(p, "btnReciteste");
            offered << QStringLiteral("17 to 16:") + QString::number(list->recordCount());
            TypeDate(to, marchDay(17));
            Click(p, "btnReciteste");
            offered << QStringLiteral("17 to 17:") + QString::number(list->recordCount());
            Click(p, "chkDeLa");
            Click(p, "chkPanaLa");
            Click(p, "btnReciteste");
            for (int r = 0; r < list->recordCount(); ++r)
                offered << list->value(r, list->fieldByName(QStringLiteral("Numar"))).toString();
            Click(p, "chkSelecteazaTot");
            Click(p, "btnAlege");
            return d.result();
        }
        // The invoices: the client's name narrows the list; the second
        // invoice, ticked, is collected for half its rest.
        Type(p, "edFiltru", QStringLiteral("confirmari"));
        EXPECT_TRUE(list->locate(QStringLiteral("IdDocument"), 970012));
        const int row = list->recNo() - 1;
        TypeInCell(p->Grid(), row, "RestDePlata", QStringLiteral("40"));
        leaveCell(p->Grid());
        const int tick = p->Grid()->columns().indexOf(QStringLiteral("Selected"));
        EXPECT_TRUE(ClickTickInCell(p->Grid(), row, tick));
        EXPECT_EQ(p->Grid()->model()->index(row, tick).data(Qt::CheckStateRole).toInt(), int(Qt::Checked)) << "ticked";
        Click(p, "btnAlege");
        offered << QStringLiteral("left:") + QString::number(list->recordCount());
        return int(QDialog::Rejected);
    });
    pickFromMenu(f, "Confirmare plati banca");
    EXPECT_EQ(text(said), "Doriti confirmarea platilor selectate?");
    EXPECT_EQ(text(offered), text({QStringLiteral("from 18:0"), QStringLiteral("17 to 16:0"), QStringLiteral("17 to 17:2"),
                                   QStringLiteral("OP-1"), QStringLiteral("OP-2")}));
    EXPECT_EQ(text(rows(QStringLiteral("select Numar || '|' || cast(IsConfirmat as varchar(2)) from _DocumentFinanciar "
                                       "where IdDocumentFinanciar in (970001, 970002, 970003) order by Numar"))),
              text({QStringLiteral("OP-1|1"), QStringLiteral("OP-2|1"), QStringLiteral("OP-3|0")}));
    EXPECT_EQ(scalar(QStringLiteral("select DataConfirmare from _DocumentFinanciar where IdDocumentFinanciar = 970001"))
                  .toDateTime()
                  .date(),
              marchDay(18));
    EXPECT_EQ(linesOf(bo, {970001, 970002}), 2);

    said.clear();
    offered.clear();
    pickFromMenu(f, "Confirmare incasari facturi");
    EXPECT_EQ(text(said), "Doriti sa generati OP -urile de incasare?");
    // The collected invoice left the list; the other one stays.
    EXPECT_EQ(text(offered), "left:1");
    const QVariant collection = scalar(QStringLiteral("select min(IdDocumentFinanciar) from _DocIncasareXFactOut "
                                                      "where IdDocument = 970012"));
    ASSERT_FALSE(collection.isNull());
    EXPECT_EQ(text(rows(QStringLiteral("select cast(D.IdTipDocument as varchar(9)) || '|' || cast(D.IsConfirmat as varchar(2)) "
                                       "|| cast(D.IsAlocat as varchar(2)) || '|' || cast(B.IdContBancaProprie as varchar(9)) "
                                       "from _DocumentFinanciar D inner join _DocumentBanca B on B.IdSpatiu = D.IdSpatiu "
                                       "and B.IdDocumentFinanciar = D.IdDocumentFinanciar where D.IdDocumentFinanciar = %1")
                            .arg(collection.toInt()))),
              "-250|11|101");
    EXPECT_EQ(storedMoney(scalar(QStringLiteral("select Valoare from _DocIncasareXFactOut where IdDocument = 970012"))),
              Money::fromInt(40));
    EXPECT_EQ(linesOf(bo, {collection.toInt()}), 1);
    EXPECT_EQ(bo->Master()->fieldByName(QStringLiteral("SoldFinal"))->asMoney(),
              before - Money::fromInt(50 + 70) + Money::fromInt(40));
}

// Confirming payments from the statement is confirming them: the user
// needs the right that confirms a bank payment ("Plati banca facturi" at
// its full level); with less, the run is refused naming the payment, and
// nothing is confirmed.
TEST_P(StatementScreenTest, ConfirmingBankPaymentsNeedsTheRightToConfirmThatKind)
{
    constexpr int Partner = 9702;
    insertPartner(Partner, "Partener Drepturi SRL", 1, 1);
    insertUnconfirmedPayment(970021, "OP-D1", Partner, 50, 101, marchDay(17));
    const QString confirmed = QStringLiteral("select cast(IsConfirmat as varchar(2)) from _DocumentFinanciar "
                                             "where IdDocumentFinanciar = 970021");
    setRight(QStringLiteral("acPlataBanca"), Right::Modify);
    auto* f = openWithNewStatement(marchDay(18));
    ASSERT_NE(f, nullptr);
    const auto answers = answerYes();
    ScopedModalHook pickers([&](QDialog& d) {
        auto* p = qobject_cast<TFFExtrasConfirmare*>(&d);
        if (!p || p->objectName() != QLatin1String("FFExtrasConfirmarePlati"))
            return int(QDialog::Rejected);
        // "Selecteaza tot" ticks every payment read (the box stays ticked
        // from the run before: off and on again).
        if (auto* all = Control<QCheckBox>(p, "chkSelecteazaTot"); all && all->isChecked())
            Click(p, "chkSelecteazaTot");
        Click(p, "chkSelecteazaTot");
        Click(p, "btnAlege");
        return int(QDialog::Rejected);
    });
    said.clear();
    pickFromMenu(f, "Confirmare plati banca");
    EXPECT_TRUE(said.contains(QStringLiteral("Nu aveti drept de confirmare pentru documentele de tip Plata banca "
                                             "(plata OP-D1)!")))
        << text(said);
    EXPECT_EQ(scalar(confirmed).toString(), QStringLiteral("0"));
    // The full right on bank payments: the same run confirms it.
    setRight(QStringLiteral("acPlataBanca"), Right::Full);
    said.clear();
    pickFromMenu(f, "Confirmare plati banca");
    EXPECT_EQ(scalar(confirmed).toString(), QStringLiteral("1")) << text(said);
}

// A direct payment (-3092) waits for the bank like the others: confirmed
// from the statement only with the full right on its own kind, which the
// refusal names (the bank payments' right is not enough); "Alege" with
// nothing ticked says so instead of doing nothing.
TEST_P(StatementScreenTest, ADirectPaymentNeedsTheRightOnItsKindAndNothingTickedIsSaid)
{
    constexpr int Partner = 9703;
    insertPartner(Partner, "Partener Direct SRL", 1, 1);
    insertUnconfirmedPayment(970031, "PD-7", Partner, 30, 101, marchDay(17), -3092);
    const QString confirmed = QStringLiteral("select cast(IsConfirmat as varchar(2)) from _DocumentFinanciar "
                                             "where IdDocumentFinanciar = 970031");
    setRight(QStringLiteral("acPlataBanca"), Right::Full);
    setRight(QStringLiteral("acDocFinanciarCommonPlata"), Right::Modify);
    auto* f = openWithNewStatement(marchDay(18));
    ASSERT_NE(f, nullptr);
    const auto answers = answerYes();
    bool tick = false;
    ScopedModalHook pickers([&](QDialog& d) {
        auto* p = qobject_cast<TFFExtrasConfirmare*>(&d);
        if (!p || p->objectName() != QLatin1String("FFExtrasConfirmarePlati"))
            return int(QDialog::Rejected);
        if (auto* all = Control<QCheckBox>(p, "chkSelecteazaTot"); all && all->isChecked())
            Click(p, "chkSelecteazaTot");
        if (tick)
            Click(p, "chkSelecteazaTot");
        Click(p, "btnAlege");
        return int(QDialog::Rejected);
    });
    said.clear();
    pickFromMenu(f, "Confirmare plati banca");
    EXPECT_TRUE(said.contains(QStringLiteral("Nu este bifata nicio plata de confirmat!"))) << text(said);
    tick = true;
    said.clear();
    pickFromMenu(f, "Confirmare plati banca");
    EXPECT_TRUE(said.contains(QStringLiteral("Nu aveti drept de confirmare pentru documentele de tip Plata directa "
                                             "(plata PD-7)!")))
        << text(said);
    EXPECT_EQ(scalar(confirmed).toString(), QStringLiteral("0"));
    // With the full right on its kind the run goes past the right.
    setRight(QStringLiteral("acDocFinanciarCommonPlata"), Right::Full);
    said.clear();
    pickFromMenu(f, "Confirmare plati banca");
    EXPECT_TRUE(said.contains(QStringLiteral("Doriti confirmarea platilor selectate?"))) << text(said);
    EXPECT_EQ(text(said).find("Nu aveti drept"), std::string::npos) << text(said);
}

namespace {

// A case of card confirmation: the setting "AlocareCardSuma", the amount
// typed (amount mode), how the cards are ticked, and what each of the
// three card collections (100, 80, 60) has confirmed, from the raw rows.
struct CardCase {
    const char* name;
    bool bySum;
    const char* amount;
    int confirmed[3];
};

} // namespace

// Card collections (notes on 5125) confirmed from the statement's menu:
// the ticked cards whole, or, in amount mode, the typed amount shared out over
// the cards in order ("Selecteaza tot": 150 gives 100 and 50). Each
// confirmation is a note from 5125 to the account's 5121, on the
// statement; what is left of a card is offered again.
TEST_P(StatementScreenTest, CardCollectionsAreConfirmedWholeOrByTheAmountTyped)
{
    const CardCase cases[] = {{"every card whole", false, "", {100, 80, 60}},
                              {"an amount shared over the cards", true, "150", {100, 50, 0}}};
    for (const CardCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto& con = programConnection();
        con.execute(QStringLiteral("delete from _Initializari where Nume = 'AlocareCardSuma'"));
        con.execute(QStringLiteral("insert into _Initializari (Nume, Valoare) values ('AlocareCardSuma', '%1')")
                        .arg(c.bySum ? 1 : 0));
        startProgram();
        confirmEarlierCards();
        PartnerNotes notes(con, c.bySum ? 9802 : 9801);
        const int cards[3] = {notes.note(QStringLiteral("CARD-1"), 1, {{"5125", "707", 100}}),
                              notes.note(QStringLiteral("CARD-2"), 2, {{"5125", "707", 80}}),
                              notes.note(QStringLiteral("CARD-3"), 3, {{"5125", "707", 60}})};
        auto* f = openStatements();
        ASSERT_NE(f, nullptr);
        TFBOExtrasBancaNota* bo = f->Statement();
        if (c.bySum) {
            // The first case's statement is there: this one starts the day after.
            bo->Master()->first();
        }
        newStatement(f, marchDay(c.bySum ? 19 : 18));
        const Money before = bo->Master()->fieldByName(QStringLiteral("SoldFinal"))->asMoney();
        said.clear();
        const auto answers = answerYes();
        bool amountShown = !c.bySum;
        struct HandlerBack {
            ApplicationExceptionHandler handler;
            ~HandlerBack() { SetApplicationExceptionHandler(std::move(handler)); }
        } errors{SetApplicationExceptionHandler([&](const ApplicationError& e) { said << e.message; })};
        ScopedModalHook picker([&](QDialog& d) {
            auto* p = qobject_cast<TFFExtrasConfirmare*>(&d);
            if (!p || p->objectName() != QLatin1String("FFExtrasConfirmareCard"))
                return int(QDialog::Rejected);
            amountShown = !p->pnlSumaAlocare()->isHidden();
            if (c.bySum)
                Type(p, "edSumaAlocare", QString::fromLatin1(c.amount));
            Click(p, "chkSelecteazaTot");
            Click(p, "btnAlege");
            return int(QDialog::Rejected);
        });
        pickFromMenu(f, "Confirmare incasare card");
        EXPECT_EQ(text(said), "Doriti confirmarea incasarilor selectate?");
        EXPECT_EQ(amountShown, c.bySum);
        Money total;
        for (int i = 0; i < 3; ++i) {
            const QStringList stored = rows(QStringLiteral("select cast(Valoare as varchar(30)) from _CardConfirmat "
                                                           "where IdAccountingNoteCard = %1").arg(cards[i]));
            Money sum;
            for (const QString& v : stored)
                sum += *Money::parse(v);
            EXPECT_EQ(sum, Money::fromInt(c.confirmed[i])) << i;
            total += sum;
            // Each confirmation's note moves its amount from 5125 to 5121.
            for (const QString& line : rows(QStringLiteral(
                     "select DA.Symbol || '=' || CA.Symbol from _CardConfirmat K "
                     "inner join _C_AccountingNoteDetail D on D.IdSpatiu = K.IdSpatiu and D.IdAccountingNote = K.IdAccountingNote "
                     "inner join _C_Account DA on DA.IdAccount = D.IdDebitAccount "
                     "inner join _C_Account CA on CA.IdAccount = D.IdCreditAccount where K.IdAccountingNoteCard = %1")
                                                .arg(cards[i])))
                EXPECT_EQ(line.toStdString(), "5121.01=5125");
        }
        EXPECT_EQ(bo->Master()->fieldByName(QStringLiteral("SoldFinal"))->asMoney(), before + total);
        // What is left is offered again (the menu's picker opened once more,
        // read and closed): a card confirmed whole is not.
        QMap<int, Money> offered;
        bool reopened = false;
        {
            ScopedModalHook again([&](QDialog& d) {
                auto* p = qobject_cast<TFFExtrasConfirmare*>(&d);
                if (!p || p->objectName() != QLatin1String("FFExtrasConfirmareCard"))
                    return int(QDialog::Rejected);
                reopened = true;
                ds::DataSet* list = p->Grid()->dataSource()->dataSet();
                for (int r = 0; r < list->recordCount(); ++r)
                    offered.insert(list->value(r, list->fieldByName(QStringLiteral("IdAccountingNote"))).toInt(),
                                   moneyOf(list->value(r, list->fieldByName(QStringLiteral("ValoareDisponibila")))));
                return int(QDialog::Rejected);
            });
            pickFromMenu(f, "Confirmare incasare card");
        }
        EXPECT_TRUE(reopened);
        const int values[3] = {100, 80, 60};
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(offered.contains(cards[i]), c.confirmed[i] < values[i]) << i;
            if (offered.contains(cards[i]))
                EXPECT_EQ(offered.value(cards[i]), Money::fromInt(values[i] - c.confirmed[i]));
        }
        // The cards of this case are done with.
        con.execute(QStringLiteral("insert into _CardConfirmat (IdCardConfirmat, IdSpatiu, IdAccountingNoteCard, Valoare) "
                                   "select 990000 + IdAccountingNote, IdSpatiu, IdAccountingNote, ValoareDisponibila "
                                   "from _vw_CarduriDeConfirmat where ValoareDisponibila > 0"));
    }
}

// A receipt border the agent deposited into the bank is taken in by the
// statement: "Alege (F12)" and Yes make a collection of its total on the
// account, linked to the border and posted from the cash into the bank;
// a border of the cash-desk type is never offered. Opened again, the list
// is empty: the notice, and the picker still opens.
TEST_P(StatementScreenTest, AReceiptBorderDepositedIntoTheBankIsTakenInOnce)
{
    auto& con = programConnection();
    const QVariant agent = scalar(QStringLiteral("select min(IdPersoana) from _Persoana where IdPersoana > 1"));
    const struct {
        int id;
        const char* number;
        int total;
        int type;
    } borders[] = {{980001, "B-7", 300, -2031002}, {980002, "B-8", 120, -2031001}};
    for (const auto& b : borders) {
        const db::Params p = db::params({{QStringLiteral("m"), b.id},
                                         {QStringLiteral("n"), QString::fromLatin1(b.number)},
                                         {QStringLiteral("v"), b.total},
                                         {QStringLiteral("e"), b.type},
                                         {QStringLiteral("a"), agent},
                                         {QStringLiteral("day"), QDateTime(marchDay(17), QTime())}});
        con.execute(QStringLiteral("insert into _DocumentFinanciarMaster (IdSpatiu, IdDocumentFinanciarMaster, IdOperator, Numar, "
                                   "Data, ValoareTotala, IsFinalizat, IsConfirmat, DataIntroducere, IsAnulat, Descriere, "
                                   "IdTipDocument, IdPersoana) values (1, :m, 1, :n, :day, :v, 1, 1, :day, 0, 'Chitante agent', "
                                   "-2026711, :a)"),
                    p);
        con.execute(QStringLiteral("insert into _BorderouChitante (IdSpatiu, IdDocumentFinanciarMaster, IdExplicatie) "
                                   "values (1, :m, :e)"),
                    p);
    }
    auto* f = openWithNewStatement(marchDay(18));
    ASSERT_NE(f, nullptr);
    TFBOExtrasBancaNota* bo = f->Statement();
    const Money before = bo->Master()->fieldByName(QStringLiteral("SoldFinal"))->asMoney();
    const auto answers = answerYes();
    QStringList offered;
    int opened = 0;
    ScopedModalHook picker([&](QDialog& d) {
        auto* p = qobject_cast<TFFExtrasConfirmare*>(&d);
        if (!p || p->objectName() != QLatin1String("FFConfirmareBorderou"))
            return int(QDialog::Rejected);
        ++opened;
        ds::DataSet* list = p->Grid()->dataSource()->dataSet();
        for (int r = 0; r < list->recordCount(); ++r)
            offered << list->value(r, list->fieldByName(QStringLiteral("Numar"))).toString();
        if (list->isEmpty())
            return int(QDialog::Rejected);
        Click(p, "btnAlege");
        return d.result();
    });
    auto pick = [&] { pickFromMenu(f, "Confirmare incasare borderou chitante"); };
    pick();
    EXPECT_EQ(text(offered), "B-7");
    EXPECT_EQ(text(said), "Doriti sa confirmati borderoul?");
    const QVariant deposit = scalar(QStringLiteral("select min(IdDocumentFinanciar) from _DocumentFinanciarMasterXDoc "
                                                   "where IdDocumentFinanciarMaster = 980001 and Tip = 'BI'"));
    ASSERT_FALSE(deposit.isNull());
    EXPECT_EQ(storedMoney(scalar(QStringLiteral("select ValDocument from _DocumentFinanciar where IdDocumentFinanciar = %1")
                                     .arg(deposit.toInt()))),
              Money::fromInt(300));
    const QStringList lines = postedLines(deposit.toInt());
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("5121.01=5311"))) << text(lines);
    EXPECT_EQ(linesOf(bo, {deposit.toInt()}), 1);
    EXPECT_EQ(bo->Master()->fieldByName(QStringLiteral("SoldFinal"))->asMoney(), before + Money::fromInt(300));

    said.clear();
    offered.clear();
    pick();
    EXPECT_EQ(opened, 2);
    EXPECT_EQ(text(said), "Nu aveti borderouri de confirmat!");
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _DocumentFinanciarMasterXDoc where Tip = 'BI' and "
                                    "IdDocumentFinanciarMaster in (980001, 980002)"))
                  .toInt(),
              1);
}

// The taxes a salary note left on its "4" accounts are paid from the
// statement: "Selecteaza toate" ticks the accounts (one of them paid in part
// before, with "Plata curenta" lowered below what is left, and a typed
// amount above it refused), "Creeaza plati" makes one bank payment per
// account, all with one number, each debiting its tax account; their notes
// join the statement and what is left to pay follows.
TEST_P(StatementScreenTest, TheTaxesOfASalaryNoteArePaidFromTheStatementWithOneNumber)
{
    auto& con = programConnection();
    con.execute(QStringLiteral("insert into _C_TipDocumentContabil (IdTipDocumentContabil, TipDoc, Denumire, IsActiv) "
                               "select 48, 'NC', 'Salarii', 1 where not exists (select 1 from _C_TipDocumentContabil "
                               "where IdTipDocumentContabil = 48)"));
    auto account = [&](const char* symbol) {
        return scalar(QStringLiteral("select IdAccount from _C_Account where Symbol = '%1'").arg(QLatin1String(symbol))).toInt();
    };
    ledger::NoteHeader h;
    h.IdSpatiu = 1;
    h.Data = marchDay(10);
    h.DocumentNumber = QStringLiteral("SAL-02");
    h.IdTipDocumentContabil = 48;
    h.IsGenerated = 0;
    h.Comment = QStringLiteral("Salarii februarie");
    QList<ledger::NoteLine> lines;
    for (const auto& [debit, credit, value] :
         {std::tuple{"641", "4315", 2500}, std::tuple{"641", "4316", 1000}, std::tuple{"641", "444", 1000},
          std::tuple{"641", "421", 5500}}) {
        ledger::NoteLine l;
        l.IdDebitAccount = account(debit);
        l.IdCreditAccount = account(credit);
        l.Value = Money::fromInt(value);
        lines << l;
    }
    const int note = ledger::NoteWriter(con).Write(h, lines);
    auto* f = openWithNewStatement(marchDay(18));
    ASSERT_NE(f, nullptr);
    TFBOExtrasBancaNota* bo = f->Statement();
    const Money before = bo->Master()->fieldByName(QStringLiteral("SoldFinal"))->asMoney();
    const auto answers = answerYes();
    struct HandlerBack {
        ApplicationExceptionHandler handler;
        ~HandlerBack() { SetApplicationExceptionHandler(std::move(handler)); }
    } errors{SetApplicationExceptionHandler([&](const ApplicationError& e) { said << e.message; })};
    // The tax due on 444 (1,000) is paid 400 the first time, the rest the
    // second; the other accounts whole the first time.
    const QMap<QString, int> current = {{QStringLiteral("444"), 400}};
    QStringList shown;
    ScopedModalHook dialog([&](QDialog& d) {
        auto* p = qobject_cast<TFFPlatiTaxeSalarii*>(&d);
        if (!p)
            return int(QDialog::Rejected);
        EXPECT_TRUE(p->cbNota()->currentText().contains(QStringLiteral("SAL-02")));
        ds::DataSet* accounts = p->Grid()->dataSource()->dataSet();
        for (int r = 0; r < accounts->recordCount(); ++r)
            shown << accounts->value(r, accounts->fieldByName(QStringLiteral("SymbolC"))).toString() + QLatin1Char(' ')
                    + moneyOf(accounts->value(r, accounts->fieldByName(QStringLiteral("DePlata")))).toString(0);
        Click(p, "chkSelecteazaToate");
        if (accounts->locate(QStringLiteral("SymbolC"), QStringLiteral("444"))
            && accounts->fieldByName(QStringLiteral("DePlata"))->asMoney() == Money::fromInt(1000)) {
            const int row = accounts->recNo() - 1;
            TypeInCell(p->Grid(), row, "ValoarePlata", QStringLiteral("1200"));
            leaveCell(p->Grid());
            EXPECT_EQ(text(said), "Valoarea de plata este mai mica decat suma platita !");
            said.clear();
            QTest::keyClick(p->Grid(), Qt::Key_Escape);
            TypeInCell(p->Grid(), row, "ValoarePlata", QStringLiteral("400"));
            leaveCell(p->Grid());
        }
        Click(p, "btnCreeazaPlati");
        return d.result();
    });
    auto pick = [&] { pickFromMenu(f, "Plati taxe salarii"); };
    pick();
    EXPECT_EQ(text(said), "Doriti sa creati plati pentru notele contabile selectate ?");
    // The "4" accounts only, by name.
    EXPECT_EQ(shown.size(), 4) << text(shown);
    EXPECT_TRUE(shown.contains(QStringLiteral("444 1000")) && shown.contains(QStringLiteral("421 5500"))) << text(shown);
    const QString paidSql = QStringLiteral(
        "select A.Symbol || ' ' || cast(cast(X.Valoare as integer) as varchar(20)) || ' ' || D.Numar "
        "from _C_AccountingNoteXDocumentFinanciar X inner join _C_Account A on A.IdAccount = X.IdAccount "
        "inner join _DocumentFinanciar D on D.IdSpatiu = X.IdSpatiu and D.IdDocumentFinanciar = X.IdDocumentFinanciar "
        "where X.IdAccountingNote = %1 order by D.IdDocumentFinanciar").arg(note);
    const QStringList paid = rows(paidSql);
    ASSERT_EQ(paid.size(), 4) << text(paid);
    const QString number = paid[0].section(QLatin1Char(' '), 2);
    Money total;
    QList<int> documents;
    for (const QString& line : paid) {
        EXPECT_EQ(line.section(QLatin1Char(' '), 2), number) << line.toStdString();
        total += Money::fromInt(line.section(QLatin1Char(' '), 1, 1).toInt());
    }
    EXPECT_EQ(total, Money::fromInt(2500 + 1000 + 400 + 5500));
    for (const QString& id : rows(QStringLiteral("select cast(IdDocumentFinanciar as varchar(20)) from "
                                                 "_C_AccountingNoteXDocumentFinanciar where IdAccountingNote = %1").arg(note)))
        documents << id.toInt();
    // Each payment debits its tax account from the bank.
    const QStringList tax = postedLines(documents.value(0));
    ASSERT_EQ(tax.size(), 1);
    EXPECT_TRUE(tax[0].contains(QStringLiteral("=5121.01"))) << text(tax);
    EXPECT_EQ(linesOf(bo, documents), 4);
    EXPECT_EQ(bo->Master()->fieldByName(QStringLiteral("SoldFinal"))->asMoney(), before - total);

    // The second time only the rest of 444 is left to pay.
    said.clear();
    shown.clear();
    pick();
    EXPECT_TRUE(shown.contains(QStringLiteral("444 600")) && shown.contains(QStringLiteral("421 0"))) << text(shown);
    EXPECT_EQ(rows(paidSql).size(), 5);
    EXPECT_TRUE(rows(paidSql).last().startsWith(QStringLiteral("444 600"))) << text(rows(paidSql));
}

// The demo company's salary month, settled, finalised and posted, is
// offered by "Plati taxe salarii": its note (of the salary notes' type, which
// every company holds) with the "4" accounts it credits and what each has to
// pay.
TEST_P(StatementScreenTest, ThePostedSalaryMonthsTaxesAreOfferedToPay)
{
    auto& con = programConnection();
    ASSERT_EQ(scalar(QStringLiteral("select count(*) from _C_TipDocumentContabil where IdTipDocumentContabil = 48")).toInt(), 1);
    const db::ResultSet month = con.select(QStringLiteral(
        "select min(L.IdLunaSalariu), min(L.idFG), min(L.An), min(L.Luna) from _HR_LunaSalariu L "
        "where exists (select 1 from _HR_Angajat A where A.IdFG = L.idFG)"));
    ASSERT_FALSE(month.isEmpty());
    for (const char* stage : {"_HR_GetPontaj", "_HR_GetAvans", "_HR_GetLichidare"}) {
        db::Params p;
        p.set(QStringLiteral("@IdLunaSalariu"), month.rows[0][0]);
        p.set(QStringLiteral("@IdFG"), month.rows[0][1]);
        p.set(QStringLiteral("@An"), month.rows[0][2]);
        p.set(QStringLiteral("@Luna"), month.rows[0][3]);
        if (QLatin1String(stage) == QLatin1String("_HR_GetPontaj"))
            p.set(QStringLiteral("@JustConcedii"), 0);
        con.callProcedure(QString::fromLatin1(stage), p);
    }
    con.execute(QStringLiteral("update _HR_LunaSalariu set StareLichidare = 1 where IdLunaSalariu = %1")
                    .arg(month.rows[0][0].toInt()));
    db::Params post;
    post.set(QStringLiteral("@IdSpatiu"), month.rows[0][1]);
    post.set(QStringLiteral("@IdDocument"), month.rows[0][0]);
    post.set(QStringLiteral("@Tip"), QStringLiteral("L"));
    post.set(QStringLiteral("@External"), 0);
    post.set(QStringLiteral("@Flag"), QVariant());
    con.callProcedure(QStringLiteral("_C_ContareDocInTran"), post);
    // What the note credits on each "4" account, from its rows.
    const QStringList due = rows(QStringLiteral(
        "select A.Symbol || ' ' || cast(cast(sum(D.DebitValue) * 100 as bigint) as varchar(20)) from "
        "_C_AccountingNoteDetail D inner join _C_Account A on A.IdAccount = D.IdCreditAccount inner join "
        "_C_AccountingNote_All N on N.IdSpatiu = D.IdSpatiu and N.IdAccountingNote = D.IdAccountingNote inner join "
        "_C_DocXDocument X on X.IdDoc = N.IdDoc where X.IdLunaSalariu = %1 and A.Symbol like '4%' "
        "group by A.Symbol order by A.Symbol").arg(month.rows[0][0].toInt()));
    for (const char* symbol : {"421", "4312", "4314", "436", "444"})
        EXPECT_TRUE(std::any_of(due.begin(), due.end(), [&](const QString& l) {
            return l.startsWith(QLatin1String(symbol) + QLatin1Char(' '));
        })) << symbol << " " << text(due);

    auto* f = openWithNewStatement(marchDay(18));
    ASSERT_NE(f, nullptr);
    QStringList shown;
    QString chosen;
    ScopedModalHook dialog([&](QDialog& d) {
        auto* p = qobject_cast<TFFPlatiTaxeSalarii*>(&d);
        if (!p)
            return int(QDialog::Rejected);
        chosen = p->cbNota()->currentText();
        ds::DataSet* accounts = p->Grid()->dataSource()->dataSet();
        for (int r = 0; r < accounts->recordCount(); ++r)
            shown << accounts->value(r, accounts->fieldByName(QStringLiteral("SymbolC"))).toString() + QLatin1Char(' ')
                    + QString::number(qRound64(moneyOf(accounts->value(r, accounts->fieldByName(QStringLiteral("DePlata"))))
                                                   .toDouble() * 100));
        return int(QDialog::Rejected);
    });
    pickFromMenu(f, "Plati taxe salarii");
    EXPECT_TRUE(chosen.contains(QStringLiteral("%1/%2").arg(month.rows[0][3].toInt(), 2, 10, QLatin1Char('0'))
                                    .arg(month.rows[0][2].toInt())))
        << chosen.toStdString();
    shown.sort();
    EXPECT_EQ(shown, due);
}

// A row of the bank's file that settles card takings: "Alege carduri"
// keeps the ticked cards for the row, "Prelucreaza" confirms them (notes
// from 5125 into the account) at the row's day; a card row without cards
// keeps the dialog open with "Nu aveti carduri alocate!".
TEST_P(StatementScreenTest, ACardSettlementRowConfirmsTheCardsChosenForIt)
{
    confirmEarlierCards();
    PartnerNotes notes(programConnection(), 9803);
    const int cards[2] = {notes.note(QStringLiteral("CARD-R1"), 1, {{"5125", "707", 100}}),
                          notes.note(QStringLiteral("CARD-R2"), 2, {{"5125", "707", 80}})};
    auto* f = openWithNewStatement(marchDay(18));
    ASSERT_NE(f, nullptr);
    TFBOExtrasBancaNota* bo = f->Statement();
    const Money before = bo->Master()->fieldByName(QStringLiteral("SoldFinal"))->asMoney();
    offerFile(QStringLiteral("extras-carduri.sta"),
        statementMessage(demoOwnAccount(), bankDay(17), Money::fromInt(100),
            {{bankDay(18), QStringLiteral("C"), QStringLiteral("180,00"), QStringLiteral("NTRF"),
                QStringLiteral("POS 18"), QStringLiteral("Contravaloare incasari tranzactii cu card")}}));
    const auto answers = answerYes();
    int tries = 0;
    QStringList messages;
    ScopedModalHook dialogs([&](QDialog& d) {
        if (auto* p = qobject_cast<TFFExtrasConfirmare*>(&d)) {
            Click(p, "chkSelecteazaTot");
            Click(p, "btnAlege");
            return int(QDialog::Rejected);
        }
        auto* rows = qobject_cast<TFFExtrasConfirmareFisier*>(&d);
        if (!rows)
            return int(QDialog::Rejected);
        ds::DataSet* file = bo->FisierBanca();
        EXPECT_EQ(file->fieldByName(QStringLiteral("IdTipDocument"))->asInteger(), -1000130);
        EXPECT_FALSE(rows->findChild<QWidget*>(QStringLiteral("pnlCarduri"))->isHidden());
        Click(rows, "chkSelectat");
        if (tries++ == 0) {
            // No card chosen yet: refused, the dialog stays.
            Click(rows, "btnPrelucreaza");
            messages << file->fieldByName(QStringLiteral("MesajValidare"))->asString();
            EXPECT_NE(rows->result(), int(QDialog::Accepted));
        }
        Click(rows, "btnAlegeCarduri");
        EXPECT_EQ(bo->FisierBancaCard()->recordCount(), 2);
        Click(rows, "btnPrelucreaza");
        return rows->result();
    });
    Click(f, "btnFisierBanca");
    EXPECT_EQ(text(messages), "Nu aveti carduri alocate!");
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(storedMoney(scalar(QStringLiteral("select sum(Valoare) from _CardConfirmat where IdAccountingNoteCard = %1")
                                         .arg(cards[i]))),
                  Money::fromInt(i == 0 ? 100 : 80));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _ExtrasOnline where IdAccountingNoteMaster = %1 and Prelucrat = 1")
                         .arg(bo->Master()->fieldByName(QStringLiteral("IdAccountingNoteMaster"))->asInteger()))
                  .toInt(),
              1);
    EXPECT_EQ(bo->Master()->fieldByName(QStringLiteral("SoldFinal"))->asMoney(), before + Money::fromInt(180));
}

// A payment row of the bank's file confirms the payment saved unconfirmed
// that the user chose for it ("Plata confirmata": the account's payments of
// the row's value only); processing confirms that payment at the row's day
// instead of making a new one.
TEST_P(StatementScreenTest, APaymentRowConfirmsThePaymentChosenForIt)
{
    auto& con = programConnection();
    constexpr int Supplier = 9704;
    insertPartner(Supplier, "Furnizor Plata SRL", 0, 1, QStringLiteral("RO77BTRL0000000000009704"));
    insertUnconfirmedPayment(970201, "OP-90", Supplier, 90, 101, marchDay(16));
    insertUnconfirmedPayment(970202, "OP-50", Supplier, 50, 101, marchDay(16));
    auto* f = openWithNewStatement(marchDay(18));
    ASSERT_NE(f, nullptr);
    TFBOExtrasBancaNota* bo = f->Statement();
    const int paymentsBefore =
        scalar(QStringLiteral("select count(*) from _DocumentFinanciar where IdTipDocument = 2032")).toInt();
    offerFile(QStringLiteral("extras-plata.sta"),
        statementMessage(demoOwnAccount(), bankDay(17), Money::fromInt(100),
            {{bankDay(18), QStringLiteral("D"), QStringLiteral("90,00"), QStringLiteral("NTRF"),
                QStringLiteral("OP 90"), QStringLiteral("?31RO77BTRL0000000000009704")}}));
    const auto answers = answerYes();
    QStringList offered;
    QString shown;
    ScopedModalHook dialogs([&](QDialog& d) {
        if (auto* p = qobject_cast<TFFExtrasConfirmare*>(&d)) {
            ds::DataSet* list = p->Grid()->dataSource()->dataSet();
            for (int r = 0; r < list->recordCount(); ++r)
                offered << list->value(r, list->fieldByName(QStringLiteral("Numar"))).toString();
            Click(p, "btnAlege");
            return p->result();
        }
        auto* rows = qobject_cast<TFFExtrasConfirmareFisier*>(&d);
        if (!rows)
            return int(QDialog::Rejected);
        EXPECT_EQ(bo->FisierBanca()->fieldByName(QStringLiteral("IdTipDocument"))->asInteger(), 2032);
        EXPECT_FALSE(rows->findChild<QWidget*>(QStringLiteral("pnlPlataConfirmata"))->isHidden());
        Click(rows, "btnAlegePlata");
        shown = rows->findChild<QLabel*>(QStringLiteral("lblPlataConfirmata"))->text();
        Click(rows, "chkSelectat");
        Click(rows, "btnPrelucreaza");
        return rows->result();
    });
    Click(f, "btnFisierBanca");
    EXPECT_EQ(text(offered), "OP-90");
    EXPECT_EQ(shown, QStringLiteral("OP-90"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _DocumentFinanciar where IdTipDocument = 2032")).toInt(),
              paymentsBefore);
    EXPECT_EQ(text(rows(QStringLiteral("select Numar || '|' || cast(IsConfirmat as varchar(2)) from _DocumentFinanciar "
                                       "where IdDocumentFinanciar in (970201, 970202) order by Numar"))),
              text({QStringLiteral("OP-50|0"), QStringLiteral("OP-90|1")}));
    EXPECT_EQ(scalar(QStringLiteral("select IdDocumentFinanciar from _ExtrasOnline where IdAccountingNoteMaster = %1")
                         .arg(bo->Master()->fieldByName(QStringLiteral("IdAccountingNoteMaster"))->asInteger()))
                  .toInt(),
              970201);
    EXPECT_EQ(linesOf(bo, {970201}), 1);
}

// The ticked payments are confirmed together. What that leaves (the
// payments' heads, the invoices' rests, the partners' balances, the notes
// and their ids) is what confirming each in turn leaves, worked out first
// in a transaction that is then rolled back; a payment another session
// confirmed meanwhile refuses them all with its own message.
TEST_P(StatementScreenTest, TickedPaymentsConfirmedTogetherLeaveWhatEachConfirmationLeaves)
{
    auto& con = programConnection();
    constexpr int One = 9711, Two = 9712;
    insertPartner(One, "Furnizor Unu SRL", 0, 1);
    insertPartner(Two, "Furnizor Doi SRL", 0, 1);
    // Two supplier invoices; the first paid partly by two payments, the
    // second whole by one; one payment allocates nothing. The payments' ids
    // leave a gap (read by lists, not by their range).
    for (const auto& [invoice, partner, due] : {std::tuple{970311, One, 150}, std::tuple{970312, Two, 70}}) {
        const db::Params p = db::params({{QStringLiteral("d"), invoice}, {QStringLiteral("p"), partner},
                                         {QStringLiteral("v"), due}, {QStringLiteral("day"), QDateTime(marchDay(2), QTime())}});
        con.execute(QStringLiteral("insert into _Document (IdSpatiu, IdDocument, DataDocument, IsAnulat, IsConfirmat, IdCategTran, "
                                   "IdTipTran, IdValuta, IdPartener, IdPunctLucru, Numar, NumarDocument, ValDocument, Curs) "
                                   "values (1, :d, :day, 0, 1, 702, 819, (select IdValuta from _Valuta where Nume = 'RON'), :p, "
                                   ":p, 'FF', 'FF', :v, 1)"),
                    p);
        con.execute(QStringLiteral("insert into _Factura (IdSpatiu, IdDocument, ValDePlata, RestDePlata) values (1, :d, :v, :v)"), p);
        con.execute(QStringLiteral("insert into _FacturaIn (IdSpatiu, IdDocument, TermenPlata) values (1, :d, 30)"), p);
    }
    const struct {
        int id, partner, value, invoice;
    } payments[] = {{970301, One, 100, 970311}, {970302, Two, 70, 970312}, {970303, One, 40, 0}, {970306, One, 30, 970311}};
    for (const auto& x : payments) {
        insertUnconfirmedPayment(x.id, QStringLiteral("OP-%1").arg(x.id).toLatin1().constData(), x.partner, x.value, 101,
                                 marchDay(17));
        if (x.invoice == 0)
            continue;
        const db::Params p = db::params({{QStringLiteral("f"), x.id}, {QStringLiteral("d"), x.invoice}, {QStringLiteral("v"), x.value},
                                         {QStringLiteral("day"), QDateTime(marchDay(17), QTime())}});
        con.execute(QStringLiteral("insert into _DocPlataXFactIn (IdSpatiu, IdDocumentFinanciar, IdDocument, Valoare) "
                                   "values (1, :f, :d, :v)"),
                    p);
        con.execute(QStringLiteral("insert into _DocPlataXFactInMomentOperare (IdSpatiu, IdDocumentFinanciar, IdDocument, "
                                   "MomentOperare) values (1, :f, :d, :day)"),
                    p);
        con.execute(QStringLiteral("update _DocumentFinanciar set IsAlocat = 1, ValDisponibila = 0 where IdDocumentFinanciar = :f"), p);
    }
    const auto snapshot = [&] {
        QStringList out;
        out << rows(QStringLiteral("select IdDocumentFinanciar, IsConfirmat, DataConfirmare, Data, DataContabila, "
                                   "cast(round(ValDisponibila * 100) as integer), IsAlocat from _DocumentFinanciar "
                                   "where IdDocumentFinanciar between 970301 and 970306 order by 1"));
        out << rows(QStringLiteral("select IdDocument, cast(round(RestDePlata * 100) as integer) from _Factura "
                                   "where IdDocument in (970311, 970312) order by 1"));
        out << rows(QStringLiteral("select IdPartener, Tip, cast(round(ValFacturi * 100) as integer), "
                                   "cast(round(ValPlati * 100) as integer), cast(round(Sold * 100) as integer) "
                                   "from _SoldPartener where IdPartener in (9711, 9712) order by 1, 2"));
        out << rows(QStringLiteral("select L.IdDocumentFinanciar, L.IdDocXDoc, N.IdAccountingNote, N.IdDoc, N.Data, N.DocumentNumber, "
                                   "N.IdPartener, D.IdAccountingNoteDetail, D.IdDebitAccount, D.IdCreditAccount, "
                                   "cast(round(D.DebitValue * 100) as integer), D.Explicatie from _C_DocXDocument L "
                                   "inner join _C_AccountingNote_All N on N.IdDoc = L.IdDoc inner join _C_AccountingNoteDetail D "
                                   "on D.IdAccountingNote = N.IdAccountingNote "
                                   "where L.IdDocumentFinanciar between 970301 and 970306 order by 1, 8"));
        return out;
    };
    auto* f = openWithNewStatement(marchDay(18));
    ASSERT_NE(f, nullptr);
    TFBOExtrasBancaNota* bo = f->Statement();
    QStringList alone;
    bool refuse = false;
    ScopedModalHook pickers([&](QDialog& d) {
        auto* p = qobject_cast<TFFExtrasConfirmare*>(&d);
        if (!p || p->objectName() != QLatin1String("FFExtrasConfirmarePlati"))
            return int(QDialog::Rejected);
        ds::DataSet* list = p->Grid()->dataSource()->dataSet();
        if (refuse) {
            // Another session confirms the third payment offered.
            con.execute(QStringLiteral("update _DocumentFinanciar set IsConfirmat = 1 where IdDocumentFinanciar = :f"),
                        db::params({{QStringLiteral("f"), list->value(2, list->fieldByName(QStringLiteral("IdDocumentFinanciar")))}}));
        } else {
            // Each payment's own confirmation, in the list's order.
            db::TransactionScope each(con);
            for (int r = 0; r < list->recordCount(); ++r) {
                db::Params x;
                x.set(QStringLiteral("@IdSpatiu"), 1);
                x.set(QStringLiteral("@IdDocumentFinanciar"), list->value(r, list->fieldByName(QStringLiteral("IdDocumentFinanciar"))));
                x.set(QStringLiteral("@Data"), QDateTime(marchDay(18), QTime()));
                con.callProcedure(QStringLiteral("_ConfirmarePlata"), x);
            }
            alone = snapshot();
        }
        // "Selecteaza tot" ticks every payment offered (pressed twice when
        // the box kept its tick from the first time).
        auto* all = Control<QCheckBox>(p, "chkSelecteazaTot");
        if (all && all->isChecked())
            Click(p, "chkSelecteazaTot");
        Click(p, "chkSelecteazaTot");
        Click(p, "btnAlege");
        return d.result();
    });
    const auto confirmFromMenu = [&] { pickFromMenu(f, "Confirmare plati banca"); };
    const QStringList before = snapshot();
    {
        refuse = true;
        Said said;
        confirmFromMenu();
        ASSERT_EQ(said.lines.size(), 2) << said.text();
        EXPECT_TRUE(said.lines[1].startsWith(QLatin1String("Plata OP-9703"))) << said.text();
        EXPECT_TRUE(said.lines[1].contains(QLatin1String("nu mai asteapta confirmarea"))) << said.text();
        con.execute(QStringLiteral("update _DocumentFinanciar set IsConfirmat = 0 where IdDocumentFinanciar between 970301 and 970306"));
        EXPECT_EQ(text(snapshot()), text(before));
    }
    refuse = false;
    const auto answers = answerYes();
    confirmFromMenu();
    ASSERT_EQ(alone.size(), before.size() + 6) << "the notes of the four payments, the two partners' balances";
    EXPECT_NE(alone, before);
    EXPECT_EQ(text(snapshot()), text(alone));
}

PV_INSTANTIATE_DB_TEST(StatementScreenTest);
