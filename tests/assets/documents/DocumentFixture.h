#pragma once
// The fixture of the screens of documents over cards: the card fixture
// (demo company, a fixed-asset product and store) with the steps a user
// takes on a document screen: open it from its command, date it, save it
// (what the program said), and the notes a document was posted with.

#include <QDate>
#include <QLineEdit>
#include <QMap>
#include <QTest>

#include <utility>

#include "platform/db/Money.h"
#include "platform/widgets/DBGrid.h"

#include "framework/forms/FMasterDetail.h"
#include "platform/widgets/DBEditors.h"
#include "tests/assets/cards/CardFixture.h"

namespace pv::test {

class DocumentFixture : public CardFixture {
protected:
    template <class F>
    F* open(const char* action)
    {
        F* f = nullptr;
        {
            Said said;
            f = openScreen<F>(QString::fromLatin1(action));
            EXPECT_NE(f, nullptr) << said.text();
        }
        if (f) {
            mainForm().show();
            f->show();
        }
        return f;
    }

    static void pickDate(QWidget* f, const QDate& day)
    {
        auto* e = Control<wdg::DBDateEdit>(f, "edDataDocument");
        ASSERT_NE(e, nullptr);
        e->setValue(day);
    }

    static QStringList save(TFFMasterDetail* f)
    {
        Said said;
        f->acSalveaza()->trigger();
        return said.lines;
    }

    // The first character of `name` typed on the cell of `field` on `row`
    // (not editing it); the cost-centre picker it opens gets the rest typed
    // and is confirmed. Returns what the picker's search box held when it
    // opened.
    static QString typeCostCentre(wdg::DBGrid* grid, int row, const char* field, const QString& name)
    {
        QString shown = QStringLiteral("<no picker>");
        ScopedModalHook hook([&](QDialog& d) {
            auto* box = Control<QLineEdit>(&d, "Edit1");
            if (!box)
                return int(QDialog::Rejected);
            shown = box->text();
            QTest::keyClicks(box, name.mid(1));
            Click(&d, "btnAdauga");
            return d.result();
        });
        const int column = grid->columns().indexOf(QString::fromLatin1(field));
        EXPECT_GE(column, 0) << field;
        grid->commitEditor();
        grid->setCurrentIndex(grid->model()->index(row, column));
        QTest::keyClick(grid, name.at(0).toLatin1());
        return shown;
    }

    // The debit|credit|value lines of the notes of a document (kind column
    // of _C_DocXDocument), value in cents.
    QStringList notes(const char* linkColumn, int document)
    {
        return rows(QStringLiteral("select DA.Symbol, CA.Symbol, cast(E.DebitValue * 100 as integer) from _C_DocXDocument X "
                                   "join _C_AccountingNoteDetail E on E.IdAccountingNote = X.IdDoc "
                                   "join _C_Account DA on DA.IdAccount = E.IdDebitAccount "
                                   "join _C_Account CA on CA.IdAccount = E.IdCreditAccount "
                                   "where X.%1 = %2 order by DA.Symbol")
                        .arg(QString::fromLatin1(linkColumn))
                        .arg(document));
    }

    // The value posted on each "debit|credit" pair of a document's notes,
    // summed here (raw, 1/10000).
    QMap<QString, qint64> postedSums(const char* linkColumn, int document)
    {
        QMap<QString, qint64> sums;
        const auto posted = programConnection().select(
            QStringLiteral("select DA.Symbol, CA.Symbol, E.DebitValue from _C_DocXDocument X "
                           "join _C_AccountingNoteDetail E on E.IdAccountingNote = X.IdDoc "
                           "join _C_Account DA on DA.IdAccount = E.IdDebitAccount "
                           "join _C_Account CA on CA.IdAccount = E.IdCreditAccount where X.%1 = %2")
                .arg(QString::fromLatin1(linkColumn))
                .arg(document));
        for (const auto& r : posted.rows)
            sums[r[0].toString() + QLatin1Char('|') + r[1].toString()] += r[2].value<Money>().raw();
        return sums;
    }

    // The history rows `where` selects, summed here: their initial values
    // and their depreciation done (initial - current), raw.
    std::pair<qint64, qint64> heldByRows(const QString& where)
    {
        qint64 initial = 0, done = 0;
        const auto held = programConnection().select(
            QStringLiteral("select InitialValue, CurrentValue from _MF_FisaIstoric where %1").arg(where));
        for (const auto& r : held.rows) {
            const qint64 i = r[0].value<Money>().raw();
            initial += i;
            done += i - r[1].value<Money>().raw();
        }
        return {initial, done};
    }
};

} // namespace pv::test
