// The bank statement screen as the user works it: a new statement of the
// own account typed in its page; "Fisier banca" reads the bank's file into
// its rows and shows them, a second "Fisier banca" shows them again and
// "Reimporta fisier" replaces them; the notes of the period added with
// "Adauga toate" and the closing balance that follows from them.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>

#include "cashbank/bank/BOExtrasBancaNota.h"
#include "cashbank/bank/FExtrasBanca.h"
#include "cashbank/bank/FExtrasBancaDialogs.h"
#include "framework/data/MessageHook.h"
#include "framework/data/QivClientDataSet.h"
#include "framework/forms/DataSetViewers.h"
#include "platform/widgets/DBEditors.h"
#include "platform/widgets/DBGrid.h"
#include "tests/cashbank/bank/StatementFiles.h"
#include "tests/support/ScreenTest.h"
#include "tests/support/UserInput.h"

using namespace pv;
using namespace pv::test;

namespace {

class StatementScreenTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        // A message nobody asked for (an error shown by the screen) is a
        // failure, not a box that waits for a click.
        m_unexpected = std::make_unique<ScopedMessageHook>([this](const MessageRequest& r) {
            ADD_FAILURE() << "message: " << r.text.toStdString();
            return MessageButton::Ok;
        });
    }
    void TearDown() override
    {
        TFFBaseForm::SetOpenFileQuestion({});
        m_unexpected.reset();
        ScreenTest::TearDown();
    }
    std::unique_ptr<ScopedMessageHook> m_unexpected;

    QString writeFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    }

    TFFExtrasBanca* openStatements()
    {
        auto* f = openScreen<TFFExtrasBanca>(QStringLiteral("acExtrasBanca"));
        if (f) {
            mainForm().show();
            f->show();
        }
        return f;
    }

    // "Adauga", the account picked, the period and the number typed,
    // "Salveaza".
    void newStatement(TFFExtrasBanca* f, QDate start)
    {
        // The demo's statement before it is still open: the screen says so.
        QStringList said;
        ScopedMessageHook told([&](const MessageRequest& r) {
            said << r.text;
            return MessageButton::Ok;
        });
        f->acNewMaster()->trigger();
        Pick(f, "cbCont", demoOwnAccount());
        if (auto* d = Control<wdg::DBDateEdit>(f, "edDataInitial"))
            d->setValue(start);
        Type(f, "edNumar", QStringLiteral("53"));
        f->acSalveaza()->trigger();
        EXPECT_EQ(text(said), text({QStringLiteral("Exista un extras de cont mai vechi nefinalizat. \rSoldul initial al "
                                                   "extrasului curent se va modifica la finalizarea extrasului anterior! ")}));
    }

    int savedRows(TFBOExtrasBancaNota* bo)
    {
        return scalar(QStringLiteral("select count(*) from _ExtrasOnline where IdAccountingNoteMaster = %1")
                          .arg(bo->Master()->fieldByName(QStringLiteral("IdAccountingNoteMaster"))->asInteger()))
            .toInt();
    }

    QTemporaryDir m_dir;
};

QByteArray fileOf(int transactions)
{
    QList<BankTransaction> txs;
    for (int i = 1; i <= transactions; ++i)
        txs << BankTransaction{QDate(2024, 3, 17 + i).toString(QStringLiteral("yyMMdd")), QStringLiteral("C"), QStringLiteral("%1,50").arg(i * 100),
                               QStringLiteral("NTRF"), QStringLiteral("REF%1").arg(i),
                               QStringLiteral("Incasare %1").arg(i)};
    return statementMessage(demoOwnAccount(), QStringLiteral("240317"), Money(), txs);
}

} // namespace

TEST_P(StatementScreenTest, TheBankFileIsReadShownAndReadAgainThroughTheScreen)
{
    auto* f = openStatements();
    ASSERT_NE(f, nullptr);
    TFBOExtrasBancaNota* bo = f->Statement();
    newStatement(f, QDate(2024, 3, 18));
    ds::DataSet* m = bo->Master();
    ASSERT_EQ(m->fieldByName(QStringLiteral("Data"))->asDateTime().date(), QDate(2024, 3, 18)); // the end follows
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
    ScopedModalHook rowsDialog([&](QDialog& d) {
        auto* dialog = qobject_cast<TFFExtrasConfirmareFisier*>(&d);
        if (!dialog)
            return int(QDialog::Rejected);
        shown << dialog->Grid()->model()->rowCount();
        return int(QDialog::Rejected);
    });
    Click(f, "btnFisierBanca");
    EXPECT_EQ(asked, QStringList{first});
    EXPECT_EQ(shown, QList<int>{2});
    EXPECT_EQ(savedRows(bo), 2);
    // The period reaches the last transaction (19/03), saved with the statement.
    EXPECT_EQ(m->fieldByName(QStringLiteral("Data"))->asDateTime().date(), QDate(2024, 3, 19));
    f->acSalveaza()->trigger();
    EXPECT_EQ(scalar(QStringLiteral("select Data from _ExtrasCont where Numar = 53")).toDateTime().date(), QDate(2024, 3, 19));

    // The rows are read once: the next "Fisier banca" only shows them.
    Click(f, "btnFisierBanca");
    EXPECT_EQ(asked.size(), 1);
    EXPECT_EQ(shown, (QList<int>{2, 2}));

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
        const QDateTime day(QDate(2024, 3, n.day), QTime());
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
    auto* f = openStatements();
    ASSERT_NE(f, nullptr);
    TFBOExtrasBancaNota* bo = f->Statement();
    newStatement(f, QDate(2024, 3, 18));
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
    f->acAddDetail()->trigger();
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
    // Taken notes are offered no more.
    bo->RefreshAvailableNotes();
    EXPECT_TRUE(bo->DocAsociat()->isEmpty());
}

TEST_P(StatementScreenTest, FinalisingAsksToFinaliseTheOlderStatementsAndTakesTheirBalance)
{
    auto* f = openStatements();
    ASSERT_NE(f, nullptr);
    TFBOExtrasBancaNota* bo = f->Statement();
    newStatement(f, QDate(2024, 3, 18));
    const int id = bo->Master()->fieldByName(QStringLiteral("IdAccountingNoteMaster"))->asInteger();
    QStringList asked;
    ScopedMessageHook yes([&](const MessageRequest& r) {
        asked << r.text;
        return MessageButton::Yes;
    });
    Click(f, "chkFinalizat");
    f->acSalveaza()->trigger();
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

PV_INSTANTIATE_DB_TEST(StatementScreenTest);
