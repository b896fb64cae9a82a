#pragma once
// Bank files written line by line in the banks' shapes, read through the
// statement screen: the lines of a file with the days of the test's month,
// the rows a statement took, the company's own accounts, a new statement
// typed on the screen.
#include <QDateEdit>
#include <QLabel>

#include "tests/cashbank/bank/StatementScreenFixture.h"
#include "tests/support/UserInput.h"

namespace pv::test {

class BankFileFixture : public StatementScreenFixture {
protected:
    // The lines of a file: "%D" is the day of the rows (yyMMdd), "%E" the
    // booking day (MMdd), "%P" the day before (the opening balance's).
    QByteArray file(std::initializer_list<const char*> lines, const char* end = "\r\n")
    {
        QByteArray out;
        for (const char* l : lines) {
            QString line = QString::fromLatin1(l);
            line.replace(QLatin1String("%D"), bankDay(18))
                .replace(QLatin1String("%E"), marchDay(18).toString(QStringLiteral("MMdd")))
                .replace(QLatin1String("%P"), bankDay(17));
            out += line.toLatin1() + end;
        }
        return out;
    }

    QStringList rowsOf(int statement)
    {
        const db::ResultSet rs = programConnection().select(
            QStringLiteral("select TipTran, IdTipDocument, IdPartener, Debit, Credit from _ExtrasOnline "
                           "where IdAccountingNoteMaster = %1 order by LiniaFisier")
                .arg(statement));
        QStringList out;
        for (const auto& r : rs.rows) {
            const Money debit = storedMoney(r[3]);
            out << QStringLiteral("%1 kind=%2 partner=%3 %4")
                       .arg(r[0].toString(), r[1].toString(), r[2].isNull() ? QStringLiteral("-") : r[2].toString(),
                            debit != Money() ? QStringLiteral("D=") + debit.toString(2)
                                             : QStringLiteral("C=") + storedMoney(r[4]).toString(2));
        }
        return out;
    }

    // An own account of the company; its ledger account the euro account's
    // unless one is given.
    void ownAccount(int id, const char* number, const char* currency, const char* symbol = nullptr)
    {
        programConnection().execute(
            QStringLiteral("insert into _ContBanca (IdContBanca, IdFirma, IdBanca, IdValuta, NrCont, SymbolCont) values "
                           "(%1, (select cast(trim(Valoare) as integer) from _Initializari where Nume = 'HostIdFirma'), "
                           "(select min(IdBanca) from _Banca), (select IdValuta from _Valuta where Nume = '%3'), '%2', %4)")
                .arg(id)
                .arg(QLatin1String(number), QLatin1String(currency),
                     symbol ? QStringLiteral("'%1'").arg(QLatin1String(symbol))
                            : QStringLiteral("(select SymbolCont from _ContBanca where IdContBanca = 102)")));
    }

    // "Adauga nou", the account picked, the start day (17 March unless told) and a number typed,
    // "Salveaza"; what the screen says about older statements is read.
    int statementOn(TFFExtrasBanca* f, const QString& account, int number, int startDay = 17)
    {
        QStringList said;
        ScopedMessageHook told([&](const MessageRequest& r) {
            said << r.text;
            return MessageButton::Ok;
        });
        ScopedModalHook shown([&](QDialog& d) {
            if (auto* e = qobject_cast<TFFEroare*>(&d))
                said << e->errorText();
            return int(QDialog::Rejected);
        });
        // The statement before keeps what its file changed ("Salveaza" when
        // it has something to save).
        f->ActionList1Update();
        if (f->acSalveaza()->isEnabled())
            EXPECT_TRUE(ClickAction(f, "acSalveaza"));
        // "Adauga nou" of the statement shown.
        EXPECT_TRUE(ClickAction(f, "acAddMasterFromDetail"));
        Pick(f, "cbCont", account);
        PickDate(f, "edDataInitial", marchDay(startDay));
        Type(f, "edNumar", QString::number(number));
        EXPECT_TRUE(ClickAction(f, "acSalveaza"));
        // Only what is said of the account's older statements.
        for (const QString& s : said)
            EXPECT_TRUE(s.startsWith(QLatin1String("Exista un extras de cont"))) << s.toStdString();
        const int id = scalar(QStringLiteral("select IdAccountingNoteMaster from _ExtrasCont where Numar = %1").arg(number)).toInt();
        EXPECT_EQ(f->Statement()->Master()->fieldByName(QStringLiteral("IdAccountingNoteMaster"))->asInteger(), id);
        return id;
    }

    // The texts of the messages and of the program's error box, every
    // question answered Yes; the rows dialog worked by `work` when it shows.
    void throughRowsDialog(TFFExtrasBanca* f, const std::function<void(TFFExtrasConfirmareFisier*)>& work)
    {
        ScopedMessageHook answers([this](const MessageRequest& r) {
            said << r.text;
            return MessageButton::Yes;
        });
        ScopedModalHook dialogs([&](QDialog& d) {
            if (auto* e = qobject_cast<TFFEroare*>(&d)) {
                said << e->errorText();
                return int(QDialog::Rejected);
            }
            auto* rows = qobject_cast<TFFExtrasConfirmareFisier*>(&d);
            if (!rows)
                return int(QDialog::Rejected);
            rows->show();
            if (work)
                work(rows);
            return d.result() == QDialog::Accepted ? int(QDialog::Accepted) : int(QDialog::Rejected);
        });
        Click(f, "btnFisierBanca");
    }
};

} // namespace pv::test
