#pragma once
// The bank statement screen's test fixture: the screen opened from the main
// window, a new statement typed in it, the file the "open file" question is
// answered with, the partners, payments and invoices a test starts from.
#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QMap>
#include <QMenu>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <tuple>

#include "cashbank/bank/BOExtrasBanca.h"
#include "cashbank/bank/BOExtrasBancaNota.h"
#include "framework/data/ClassRegistry.h"
#include "cashbank/bank/FExtrasBanca.h"
#include "cashbank/bank/FExtrasBancaDialogs.h"
#include "cashbank/bank/FExtrasBancaPickers.h"
#include "cashbank/multiple/BODocMultiplu.h"
#include "cashbank/multiple/FDocMultiplu.h"
#include "framework/data/ModalRun.h"
#include "framework/documents/forms/FCentreCost.h"
#include "framework/data/MessageHook.h"
#include "framework/data/QivClientDataSet.h"
#include "framework/forms/DataSetViewers.h"
#include "platform/widgets/DBEditors.h"
#include "platform/widgets/DBGrid.h"
#include "payments/documents/BODocFinanciarAlocare.h"
#include "payments/documents/FDocFinanciar.h"
#include "payments/documents/FIntroducere.h"
#include "ledger/database/NoteWriter.h"
#include "shell/ExceptionHook.h"
#include "shell/FFEroare.h"
#include "tests/cashbank/bank/StatementFiles.h"
#include "tests/ledger/allocation/AllocationFixture.h"
#include "tests/support/MenuInput.h"
#include "tests/support/Said.h"
#include "tests/support/ScreenTest.h"
#include "tests/support/UserInput.h"


namespace pv::test {

class StatementScreenFixture : public ScreenTest {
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

    // The file the screen's "open file" question is answered with.
    QString offerFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = writeFile(name, bytes);
        TFFBaseForm::SetOpenFileQuestion([path](QWidget*, const QString&) { return path; });
        return path;
    }

    // Every message is answered "Yes", its text kept in `said`.
    ScopedMessageHook answerYes()
    {
        return ScopedMessageHook([this](const MessageRequest& r) {
            said << r.text;
            return MessageButton::Yes;
        });
    }

    // An active partner (fiscal code "RO" and its id) with its work point
    // "Sediu" of the same id and, when given, its bank account in lei.
    void insertPartner(int id, const char* name, int client, int supplier, const QString& account = {})
    {
        auto& con = programConnection();
        con.execute(QStringLiteral("insert into _Firma (IdFirma, Nume, IsClient, IsFurnizor, IsActiv, CodFiscal) "
                                   "values (%1, '%2', %3, %4, 1, 'RO%1')")
                        .arg(id)
                        .arg(QLatin1String(name))
                        .arg(client)
                        .arg(supplier));
        con.execute(
            QStringLiteral("insert into _PunctLucru (IdPunctLucru, IdFirma, Nume, IsActiv) values (%1, %1, 'Sediu', 1)")
                .arg(id));
        if (!account.isEmpty())
            con.execute(
                QStringLiteral("insert into _ContBanca (IdContBanca, IdFirma, IdBanca, IdValuta, NrCont) values "
                               "(%1, %1, (select min(IdBanca) from _Banca), (select IdValuta from _Valuta where "
                               "Nume = 'RON'), '%2')")
                    .arg(id)
                    .arg(account));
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
    void newStatement(TFFExtrasBanca* f, QDate start, const QString& account = demoOwnAccount())
    {
        // The demo's statement before it is still open: the screen says so.
        QStringList said;
        ScopedMessageHook told([&](const MessageRequest& r) {
            said << r.text;
            return MessageButton::Ok;
        });
        EXPECT_TRUE(ClickAction(f, "acNewMaster"));
        Pick(f, "cbCont", account);
        PickDate(f, "edDataInitial", start);
        Type(f, "edNumar", QStringLiteral("53"));
        EXPECT_TRUE(ClickAction(f, "acSalveaza"));
        EXPECT_EQ(text(said), text({QStringLiteral("Exista un extras de cont mai vechi nefinalizat. \rSoldul initial al "
                                                   "extrasului curent se va modifica la finalizarea extrasului anterior! ")}));
    }

    int savedRows(TFBOExtrasBancaNota* bo)
    {
        return scalar(QStringLiteral("select count(*) from _ExtrasOnline where IdAccountingNoteMaster = %1")
                          .arg(bo->Master()->fieldByName(QStringLiteral("IdAccountingNoteMaster"))->asInteger()))
            .toInt();
    }

    // Picks the item of the statement's add-document menu; the grid of
    // multiple documents it opens modally is worked by `work`. The texts
    // of the program's error box and of the messages go to `said`.
    void fromMenu(TFFExtrasBanca* f, const char* item, const std::function<void(TFFDocMultiplu*)>& work)
    {
        const auto answers = answerYes();
        ModalRunner previous = SetModalRunner([&](QDialog* d) {
            if (auto* e = qobject_cast<TFFEroare*>(d))
                said << e->errorText();
            auto* grid = qobject_cast<TFFDocMultiplu*>(d);
            if (!grid)
                return int(QDialog::Rejected);
            grid->show();
            work(grid);
            return int(QDialog::Accepted);
        });
        struct RunnerBack {
            ModalRunner runner;
            ~RunnerBack() { SetModalRunner(std::move(runner)); }
        } back{std::move(previous)};
        pickFromMenu(f, item);
    }

    // The card takings already in the books (the demo pharmacy's) were
    // confirmed by an earlier statement: the pickers offer the test's own.
    void confirmEarlierCards()
    {
        programConnection().execute(QStringLiteral(
            "insert into _CardConfirmat (IdCardConfirmat, IdSpatiu, IdAccountingNoteCard, Valoare) "
            "select 900000 + row_number() over (order by IdAccountingNote), IdSpatiu, IdAccountingNote, ValoareDisponibila "
            "from _vw_CarduriDeConfirmat where ValoareDisponibila <> 0"));
    }

    // The note lines a financial document's posting wrote, as
    // "debit=credit value" from the note rows.
    QStringList postedLines(int document)
    {
        return rows(QStringLiteral(
            "select DA.Symbol || '=' || CA.Symbol || ' ' || cast(D.DebitValue as varchar(30)) "
            "from _C_DocXDocument L "
            "inner join _C_AccountingNote N on N.IdDoc = L.IdDoc "
            "inner join _C_AccountingNoteDetail D on D.IdSpatiu = N.IdSpatiu and D.IdAccountingNote = N.IdAccountingNote "
            "inner join _C_Account DA on DA.IdAccount = D.IdDebitAccount "
            "inner join _C_Account CA on CA.IdAccount = D.IdCreditAccount "
            "where L.IdSpatiu = 1 and L.IdDocumentFinanciar = %1 order by 1")
                        .arg(document));
    }

    // "Adauga doc  nou", then the item of the add-document menu.
    static void pickFromMenu(TFFExtrasBanca* f, const char* item)
    {
        EXPECT_TRUE(ClickAction(f, "acModifyDetail"));
        auto* menu = f->findChild<QMenu*>(QStringLiteral("pmAdaugaDocument"));
        ASSERT_NE(menu, nullptr);
        ChooseInShownMenu(menu, QString::fromLatin1(item));
    }

    // A bank payment of the partner saved unconfirmed on the own account
    // (of the kind given: a bank payment of invoices unless said).
    void insertUnconfirmedPayment(int id, const char* number, int partner, int value, int account, QDate day,
                                  int kind = 2032)
    {
        auto& con = programConnection();
        const db::Params p = db::params({{QStringLiteral("d"), id},
                                         {QStringLiteral("n"), QString::fromLatin1(number)},
                                         {QStringLiteral("p"), partner},
                                         {QStringLiteral("a"), account},
                                         {QStringLiteral("day"), QDateTime(day, QTime())},
                                         {QStringLiteral("v"), value},
                                         {QStringLiteral("k"), kind}});
        con.execute(QStringLiteral("insert into _DocumentFinanciar (IdSpatiu, IdDocumentFinanciar, IsAnulat, Numar, Data, "
                                   "DataContabila, ValDocument, ValDisponibila, IdTipDocument, IsStornat, IdValuta, Curs, "
                                   "SeContabilizeaza, IsConfirmat, Sens, IsAlocat, IdPartener, IdPunctLucru, IsAvans) values "
                                   "(1, :d, 0, :n, :day, :day, :v, :v, :k, 0, (select IdValuta from _Valuta where Nume = 'RON'), "
                                   "1, 1, 0, 'O', 0, :p, :p, 0)"),
                    p);
        con.execute(QStringLiteral("insert into _DocumentBanca (IdSpatiu, IdDocumentFinanciar, IdContBancaProprie, IdTipDocBanca) "
                                   "values (1, :d, :a, 1602)"),
                    p);
    }

    // A confirmed client invoice in lei of the partner (its work point of
    // the same id), nothing collected of it.
    void insertClientInvoice(int id, const char* number, int partner, QDate day, int due)
    {
        auto& con = programConnection();
        const db::Params p = db::params({{QStringLiteral("d"), id},
                                         {QStringLiteral("n"), QString::fromLatin1(number)},
                                         {QStringLiteral("p"), partner},
                                         {QStringLiteral("day"), QDateTime(day, QTime())},
                                         {QStringLiteral("v"), due}});
        con.execute(QStringLiteral("insert into _Document (IdSpatiu, IdDocument, DataDocument, IsAnulat, IsConfirmat, IdCategTran, "
                                   "IdTipTran, IdValuta, IdPartener, IdPunctLucru, Numar, NumarDocument, ValDocument, Curs) "
                                   "values (1, :d, :day, 0, 1, 702, -1005, (select IdValuta from _Valuta where Nume = 'RON'), :p, "
                                   ":p, :n, :n, :v, 1)"),
                    p);
        con.execute(QStringLiteral("insert into _Factura (IdSpatiu, IdDocument, ValDePlata, RestDePlata) values (1, :d, :v, :v)"), p);
        con.execute(QStringLiteral("insert into _FacturaOut (IdSpatiu, IdDocument, TermenPlata) values (1, :d, 15)"), p);
    }

    struct Invoice {
        int id;
        const char* number;
        int due;
    };
    void insertClientInvoices(int partner, QDate day, std::initializer_list<Invoice> invoices)
    {
        for (const Invoice& i : invoices)
            insertClientInvoice(i.id, i.number, partner, day, i.due);
    }

    // The statement screen with a new statement from `start` saved on it.
    TFFExtrasBanca* openWithNewStatement(QDate start)
    {
        auto* f = openStatements();
        if (f)
            newStatement(f, start);
        return f;
    }

    // Ends the editing that Enter moved on to the next cell, as Escape in
    // that cell's editor does (the row typed so far stays).
    static void leaveCell(wdg::DBGrid* grid)
    {
        for (QLineEdit* e : grid->viewport()->findChildren<QLineEdit*>())
            if (e->isVisible())
                QTest::keyClick(e, Qt::Key_Escape);
        QCoreApplication::processEvents();
    }

    // The statement's lines whose notes the given financial documents made.
    int linesOf(TFBOExtrasBancaNota* bo, const QList<int>& documents)
    {
        QStringList ids;
        for (int d : documents)
            ids << QString::number(d);
        return scalar(QStringLiteral("select count(*) from _C_AccountingNoteMasterDetail MD "
                                     "inner join _C_AccountingNote N on N.IdSpatiu = MD.IdSpatiu "
                                     "and N.IdAccountingNote = MD.IdAccountingNote "
                                     "inner join _C_DocXDocument L on L.IdDoc = N.IdDoc "
                                     "where MD.IdAccountingNoteMaster = %1 and L.IdDocumentFinanciar in (%2)")
                          .arg(bo->Master()->fieldByName(QStringLiteral("IdAccountingNoteMaster"))->asInteger())
                          .arg(ids.join(QLatin1Char(','))))
            .toInt();
    }

    // A partner that is the first active employee, with his settlements
    // (id, description, finalised) of 10 March in lei; answers the person.
    struct Settlement {
        int id;
        const char* description;
        int finalised;
    };
    int employeeWithSettlements(int firm, const char* name, const QList<Settlement>& settlements)
    {
        auto& con = programConnection();
        const int person =
            scalar(QStringLiteral("select min(IdPersoana) from _Persoana where IsActiv = 1 and IdPersoana > 1")).toInt();
        con.execute(QStringLiteral("insert into _Firma (IdFirma, Nume, IsClient, IsFurnizor, IsActiv, IdPersoana) "
                                   "values (%1, '%2', 0, 0, 1, %3)")
                        .arg(firm)
                        .arg(QLatin1String(name))
                        .arg(person));
        for (const Settlement& x : settlements)
            con.execute(QStringLiteral("insert into _DocumentFinanciarMaster (IdSpatiu, IdDocumentFinanciarMaster, Numar, Data, "
                                       "IsFinalizat, IsAnulat, Descriere, IdTipDocument, IdPersoana, IdValuta) values (1, :m, :n, "
                                       ":d, :f, 0, :t, -120018, :p, (select IdValuta from _Valuta where Nume = 'RON'))"),
                        db::params({{QStringLiteral("m"), x.id},
                                    {QStringLiteral("n"), QStringLiteral("D-%1").arg(x.id)},
                                    {QStringLiteral("d"), QDateTime(marchDay(10), QTime())},
                                    {QStringLiteral("f"), x.finalised},
                                    {QStringLiteral("t"), QString::fromLatin1(x.description)},
                                    {QStringLiteral("p"), person}}));
        return person;
    }

    QStringList said;

    QTemporaryDir m_dir;
};

} // namespace pv::test
