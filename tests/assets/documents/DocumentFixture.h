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

#include "assets/documents/FDocumentMF.h"
#include "framework/documents/forms/FDoc.h"
#include "framework/forms/FLookupForm.h"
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

    static void pickDate(QWidget* f, const QDate& day) { PickDate(f, "edDataDocument", day); }
    // The reception's supplier picked in its head.
    static bool pickSupplier(QWidget* f) { return Pick(f, "lcbFurnizor", QString::fromLatin1(AssetSupplierName)); }

    // Back to the list ("Vezi Detalii" again) when a document is shown.
    static void toList(TFFMasterDetail* f)
    {
        if (f->InDetailView)
            ClickAction(f, "acMasterDetail");
    }

    static QStringList save(TFFMasterDetail* f)
    {
        Said said;
        ClickAction(f, "acSalveaza");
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

    // quantity / total of an amount in raw units (1/10000), half to even:
    // the share a decomposition moves.
    static qint64 shareOf(qint64 raw, qint64 quantity, qint64 total)
    {
        const qint64 num = raw * quantity;
        qint64 q = num / total;
        const qint64 twice = (num % total) * 2;
        if (twice > total || (twice == total && q % 2 != 0))
            ++q;
        return q;
    }

    // "Adauga MF" with the inventory number typed in the picker: whether
    // the card was offered; taken when `take`.
    static bool offerCard(TFFDocumentMF* f, const char* inventory, bool take)
    {
        Said said;
        bool offered = false;
        ScopedModalHook hook([&](QDialog& d) {
            auto* picker = qobject_cast<TFFLookupForm*>(&d);
            if (!picker)
                return int(QDialog::Rejected);
            QTest::keyClicks(picker->edFiltrare1, QString::fromLatin1(inventory));
            offered = !f->BODocumentMF()->MijlocFix()->isEmpty();
            if (take && offered)
                Click(picker, "btnAdauga");
            else
                d.reject();
            return d.result();
        });
        ClickAction(f, "acAdaugaMF");
        EXPECT_TRUE(said.lines.isEmpty()) << said.text();
        return offered;
    }

    // "Adauga" on a decomposition and its line typed: name, inventory
    // number, quantity.
    static QStringList addPart(TFFDocumentMF* f, const QString& name, const QString& inventory, const QString& quantity)
    {
        Said said;
        ClickAction(f, "acAddDetail");
        wdg::DBGrid* g = f->DBGrid2();
        const int row = g->currentIndex().row();
        TypeInCell(g, row, "Denumire", name);
        TypeInCell(g, row, "NrInventar", inventory);
        TypeInCell(g, row, "CantDest", quantity);
        return said.lines;
    }

    // "Adauga" on a document of products: the product picker answered with
    // the first product whose name starts with `name`, or left (`name`
    // empty).
    static QStringList addProductLine(TFFDoc* f, const QString& name)
    {
        Said said;
        ScopedModalHook hook([&](QDialog& d) {
            auto* picker = qobject_cast<TFFLookupForm*>(&d);
            if (!picker || name.isEmpty())
                return int(QDialog::Rejected);
            if (!ClickRow(picker->cxGrid1, "Produs", name))
                return int(QDialog::Rejected);
            Click(picker, "btnAdauga");
            return d.result();
        });
        ClickAction(f, "acAddDetail");
        return said.lines;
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
