#pragma once
// The fixture of the client invoice tests: the sales documents registered,
// a client with two work points, two products with VAT codes, stock
// received through a test reception, and helpers that drive a document of
// the family as its screen does (new head, client chosen, lines picked
// from the stock list, confirm), and read the stock and the account
// balances from the raw rows.

#include <gtest/gtest.h>

#include <QDialog>
#include <QMenu>
#include <QTest>
#include <QLineEdit>
#include <QPushButton>
#include <memory>

#include "framework/data/ClassRegistry.h"
#include "framework/data/MessageHook.h"
#include "framework/data/Resource.h"
#include "framework/documents/BODocIn.h"
#include "framework/documents/FStocOut.h"
#include "framework/forms/DataSetViewers.h"
#include "framework/forms/FMasterDetail.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/Connection.h"
#include "platform/db/Money.h"
#include "sales/SalesClasses.h"
#include "sales/invoices/BOFacturaIesireAlte.h"
#include "sales/invoices/FFacturaIesireAlte.h"
#include "framework/forms/FLookupForm.h"
#include "framework/data/FilterClientDataset.h"
#include "tests/support/ScreenTest.h"
#include "tests/support/MenuInput.h"
#include "tests/support/UserInput.h"

namespace pv::test {

constexpr int InvProduct = 9301, InvProduct2 = 9302, InvClient = 9301, InvPoint = 9301, InvStore = 9301;

class InvoiceFixture : public pv::test::ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        RegisterSalesClasses();
        RescanResources();
        RegisterKind(QStringLiteral("TFBODocTestReceptieFactura"), QStringLiteral("TFBODocIn"));
        auto& con = programConnection();
        con.execute(QStringLiteral("insert into _Gestiune (IdGestiune, Nume) values (%1, 'Depozit vanzari')").arg(InvStore));
        con.execute(QStringLiteral("insert into _TVA (IdTVA, Valoare) values (9301, 19), (9302, 9)"));
        con.execute(QStringLiteral("insert into _TVAEx (Cod, IdTVA, IsActiv, Denumire) values ('TVA19F', 9301, 1, 'TVA 19'), "
                                   "('TI19F', 9301, 1, 'Taxare inversa 19')"));
        con.execute(QStringLiteral("insert into _Produs (IdProdus, Nume, IdTVA, IsActiv, IsServici, PretVanzare, CodProdus) "
                                   "values (%1, 'Cafea boabe', 9301, 1, 0, 10, 'CF1'), (%2, 'Ceai verde', 9302, 1, 0, 4, 'CV2')")
                        .arg(InvProduct)
                        .arg(InvProduct2));
        con.execute(QStringLiteral("insert into _ProdXCategXIer (IdProdus, IdIerarhieProduse, IdCategorieProduse) "
                                   "values (%1, 1, 1), (%2, 1, 1)")
                        .arg(InvProduct)
                        .arg(InvProduct2));
        con.execute(QStringLiteral("insert into _Adresa (IdAdresa, Adresa, Email) values (9301, 'Str. Garii 1', "
                                   "'contabil@client.test')"));
        con.execute(QStringLiteral("insert into _Firma (IdFirma, Nume, IsClient, IsActiv, CodFiscal, IdAdresa) "
                                   "values (%1, 'Client Facturi SRL', 1, 1, 'RO9301', 9301)")
                        .arg(InvClient));
        con.execute(QStringLiteral("insert into _Client (IdFirma, TermenPlataImplicit, SufixRpt) values (%1, 30, null)").arg(InvClient));
        con.execute(QStringLiteral("insert into _PunctLucru (IdPunctLucru, IdFirma, Nume, IsActiv) "
                                   "values (%1, %2, 'Sediu', 1)")
                        .arg(InvPoint)
                        .arg(InvClient));
        // Lines without cost centres pass (a test that checks them says so).
        con.execute(QStringLiteral("insert into _AppParam (Cod, Valoare) values ('FACTOUT-CCMANDATORY', '-1')"));
        startProgram();
    }

    // --- the user's hands on the client invoices' screens

    TFFFacturaIesireAlte* openInvoices(const char* action = "acFacturaVanzareAlte")
    {
        // Invoices are entered at a location, not at the head office.
        setHeadOffice(HeadOffice::No);
        startProgram();
        auto* f = openScreen<TFFFacturaIesireAlte>(QString::fromLatin1(action));
        if (f) {
            auto* bo = qobject_cast<TFBOFacturaIesireAlte*>(f->BO);
            if (!bo->Master()->isActive()) {
                bo->Filter()->SetWarnIfNotFiltered(false);
                bo->Master()->open();
            }
            // The grids open their cell editors only on a shown window.
            mainForm().show();
            f->show();
        }
        return f;
    }
    static TFBOFacturaIesireAlte* invoiceOf(TFFFacturaIesireAlte* f) { return qobject_cast<TFBOFacturaIesireAlte*>(f->BO); }

    // "Adauga", then the client through the "..." picker (its name typed
    // in the picker's box, "Adauga" pressed there).
    // Any other dialog that opens meanwhile (the client's open sources
    // offered) is closed, with OK when `takeOffered`, its title kept in
    // `others` when given.
    void newInvoiceFor(TFFFacturaIesireAlte* f, const QString& clientName, QStringList* others = nullptr,
                       bool takeOffered = false)
    {
        ClickAction(f, f->InDetailView ? "acAddMasterFromDetail" : "acNewMaster");
        Type(f, "edDataDocument", today().date().toString(QStringLiteral("dd/MM/yyyy")));
        bool offered = false;
        ScopedModalHook hook([&](QDialog& d) {
            auto* picker = qobject_cast<TFFLookupForm*>(&d);
            if (!picker || d.windowTitle() != QLatin1String("Nume")) {
                if (others)
                    *others << d.windowTitle();
                return int(takeOffered ? QDialog::Accepted : QDialog::Rejected);
            }
            offered = true;
            pv::test::TypeInto(picker->edFiltrare1, clientName);
            QTest::mouseClick(picker->btnAdauga, Qt::LeftButton);
            return int(QDialog::Accepted);
        });
        Click(f, "btnAlegeClient");
        EXPECT_TRUE(offered) << "the client picker opened";
    }

    // The stock dialog of the lines' "Adauga": the product's row, the
    // quantity typed, "Adauga in document".
    void addLine(TFFFacturaIesireAlte* f, int product, const QString& quantity)
    {
        bool found = false;
        ScopedModalHook hook([&](QDialog& dialog) {
            auto* picker = qobject_cast<TFFStocOut*>(&dialog);
            if (!picker)
                return int(QDialog::Rejected);
            dialog.show();
            pv::test::TypeOver(picker->edProdus(), QStringLiteral("%"));
            found = ClickRow(picker->StockGrid(), "IdProdus", product);
            if (found) {
                pv::test::TypeInto(picker->edCant(), quantity);
                QTest::mouseClick(picker->btnAdauga(), Qt::LeftButton);
            }
            dialog.hide();
            return int(QDialog::Rejected);
        });
        ClickAction(f, "acAddDetail");
        EXPECT_TRUE(found) << "no stock row for " << product;
    }

    // --- documents made as another user makes them

    template <class T = TFBOFacturaIesireAlte>
    std::unique_ptr<T> make(const QString& kind)
    {
        std::unique_ptr<T> bo(CreateByClassName<T>(kind, nullptr, QString()));
        bo->SetRightsLevel(2);
        return bo;
    }

    QDateTime today() { return QDateTime(scalar(QStringLiteral("select current_date")).toDate(), QTime(0, 0)); }

    // Stock into the store: (product, quantity, cost) each in a batch "A".
    void receive(const QList<std::tuple<int, double, double>>& lines)
    {
        auto in = make<TFBODocIn>(QStringLiteral("TFBODocTestReceptieFactura"));
        in->AddMaster();
        in->Master()->fieldByName(QStringLiteral("DataDocument"))->setValue(today());
        in->Master()->post();
        for (const auto& [product, quantity, cost] : lines) {
            in->AddDetail();
            ds::DataSet* d = in->Detail();
            d->fieldByName(QStringLiteral("IdProdus"))->setAsInteger(product);
            d->fieldByName(QStringLiteral("IdGestiune"))->setAsInteger(InvStore);
            d->fieldByName(QStringLiteral("CantDoc"))->setAsFloat(quantity);
            d->fieldByName(QStringLiteral("PretDoc"))->setAsFloat(cost);
            d->fieldByName(QStringLiteral("PretCuDisc"))->setAsFloat(cost);
            d->fieldByName(QStringLiteral("Lot"))->setAsString(QStringLiteral("A"));
            d->fieldByName(QStringLiteral("BBD"))->setValue(QDateTime(QDate(2030, 1, 31), QTime(0, 0)));
            d->post();
        }
        in->Master()->edit();
        in->Master()->fieldByName(QStringLiteral("IsConfirmat"))->setAsInteger(1);
        in->Master()->post();
        in->Save();
    }

    // A new document of the kind for the client, dated today.
    std::unique_ptr<TFBOFacturaIesireAlte> newDocument(const QString& kind = QStringLiteral("TFBOFacturaIesireAlte"))
    {
        auto bo = make(kind);
        bo->AddMaster();
        ds::DataSet* m = bo->Master();
        m->fieldByName(QStringLiteral("DataDocument"))->setValue(today());
        m->fieldByName(QStringLiteral("IdPartener"))->setAsInteger(InvClient);
        m->post();
        return bo;
    }

    // Picks the product's stock row in the picker and adds it with a
    // quantity, as "Adauga in document" does.
    static void pick(TFBOFacturaIesireAlte& bo, int product, double quantity)
    {
        bool found = false;
        ScopedModalHook hook([&](QDialog& dialog) {
            auto* picker = qobject_cast<TFFStocOut*>(&dialog);
            if (!picker)
                return int(QDialog::Rejected);
            pv::test::TypeInto(picker->edProdus(), QStringLiteral("%"));
            picker->ApplyStockFilter(picker->edProdus()->text());
            found = bo.spStock()->locate(QStringLiteral("IdProdus"), product);
            if (found) {
                pv::test::TypeInto(picker->edCant(), QString::number(quantity));
                picker->btnAdauga()->click();
            }
            return int(QDialog::Rejected);
        });
        bo.AddDetail();
        ASSERT_TRUE(found) << "no stock row for " << product;
    }

    static void confirm(TFBOFacturaIesireAlte& bo)
    {
        if (bo.Master()->state() == ds::DataSetState::Browse)
            bo.Master()->edit();
        bo.Master()->fieldByName(QStringLiteral("IsConfirmat"))->setAsInteger(1);
        bo.Master()->post();
        bo.Save();
    }

    static Money money(const QVariant& v)
    {
        if (v.metaType() == QMetaType::fromType<Money>())
            return v.value<Money>();
        return Money::fromDouble(v.toDouble());
    }
    Money moneyOf(const QString& sql) { return money(scalar(sql)); }
    // Every row of a statement, its values joined by '|', amounts in their
    // shortest exact text whatever type the engine gives them in.
    QStringList text(const QString& sql)
    {
        QStringList out;
        for (const auto& r : programConnection().select(sql).rows) {
            QStringList cells;
            for (const QVariant& v : r) {
                if (v.isNull())
                    cells << QString();
                else if (v.metaType() == QMetaType::fromType<Money>() || v.metaType().id() == QMetaType::Double)
                    cells << money(v).toPlainString();
                else
                    cells << v.toString();
            }
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }

    // What is left in the store, per product.
    QStringList stock()
    {
        QStringList out;
        for (const auto& r : programConnection()
                                 .select(QStringLiteral("select ET.IdProdus, sum(ES.CantUV) from _ElemStoc ES inner join "
                                                        "_ElemTranzactie ET on ET.IdSpatiu = ES.IdSpatiu and ET.IdElemTran = "
                                                        "ES.IdElemTran where ET.IdGestiune = %1 group by ET.IdProdus "
                                                        "order by ET.IdProdus")
                                             .arg(InvStore))
                                 .rows)
            out << QStringLiteral("%1 %2").arg(r[0].toString(), money(r[1]).toString(3));
        return out;
    }

    // The balance of every account the notes touch, by symbol prefix.
    Money balance(const QString& prefix)
    {
        Money out;
        for (const auto& r : programConnection()
                                 .select(QStringLiteral("select A.Symbol, D.DebitValue, 1 from _C_AccountingNoteDetail D "
                                                        "inner join _C_Account A on A.IdAccount = D.IdDebitAccount "
                                                        "union all select A.Symbol, D.CreditValue, -1 "
                                                        "from _C_AccountingNoteDetail D "
                                                        "inner join _C_Account A on A.IdAccount = D.IdCreditAccount"))
                                 .rows)
            if (r[0].toString().startsWith(prefix))
                out += r[2].toInt() > 0 ? money(r[1]) : Money() - money(r[1]);
        return out;
    }
};

// Answers every question with `answer` for the scope, keeping the texts.
struct Answering {
    ScopedMessageHook hook;
    QStringList shown;
    explicit Answering(MessageButton answer)
        : hook([this, answer](const MessageRequest& m) {
              shown << m.text;
              return answer;
          })
    {
    }
};

} // namespace pv::test
