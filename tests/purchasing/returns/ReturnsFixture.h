#pragma once
// The fixture of the purchasing cancellation and return tests: the demo
// company with a product, a store, a supplier with two work points, the
// program started as the administrator; goods bought through the incoming
// base (a supplier invoice, type 819) and consumed through the outgoing
// one; stock and account balances read from the raw rows.

#include <gtest/gtest.h>

#include <QDialog>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "framework/data/ClassRegistry.h"
#include "framework/data/MessageHook.h"
#include "framework/data/Resource.h"
#include "framework/documents/BODocIn.h"
#include "framework/documents/BODocOut.h"
#include "framework/forms/DataSetViewers.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/Connection.h"
#include "platform/db/Money.h"
#include "stock/cancellations/BODocAnulareIesire.h"
#include "tests/support/ScreenTest.h"

namespace pv::test {

constexpr int Product = 9301, Supplier = 9301, WorkPoint = 9301, OtherPoint = 9302, Store = 9301;

class ReturnsFixture : public pv::test::ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        RescanResources();
        RegisterKind(QStringLiteral("TFBODocTestFacturaFurnizor"), QStringLiteral("TFBODocIn"));
        RegisterKind(QStringLiteral("TFBODocTestConsumFurnizor"), QStringLiteral("TFBODocOut"));
        auto& con = programConnection();
        con.execute(QStringLiteral("insert into _Gestiune (IdGestiune, Nume) values (%1, 'Depozit retururi')").arg(Store));
        con.execute(QStringLiteral("insert into _Produs (IdProdus, Nume, IsActiv, IsServici, PretVanzare, CodProdus) "
                                   "values (%1, 'Faina retur', 1, 0, 5, 'FR1')").arg(Product));
        con.execute(QStringLiteral("insert into _ProdXCategXIer (IdProdus, IdIerarhieProduse, IdCategorieProduse) "
                                   "values (%1, 1, 1)").arg(Product));
        con.execute(QStringLiteral("insert into _Firma (IdFirma, Nume, IsFurnizor, IsClient) "
                                   "values (%1, 'Furnizor retururi SRL', 1, 0)").arg(Supplier));
        con.execute(QStringLiteral("insert into _PunctLucru (IdPunctLucru, IdFirma, Nume, IsActiv) "
                                   "values (%1, %2, 'A Sediu furnizor', 1)").arg(WorkPoint).arg(Supplier));
        con.execute(QStringLiteral("insert into _PunctLucru (IdPunctLucru, IdFirma, Nume, IsActiv) "
                                   "values (%1, %2, 'B Depozit furnizor', 1)").arg(OtherPoint).arg(Supplier));
        startProgram();
    }

    template <class T>
    std::unique_ptr<T> make(const QString& kind)
    {
        std::unique_ptr<T> bo(CreateByClassName<T>(kind, nullptr, QString()));
        bo->SetRightsLevel(2);
        return bo;
    }

    static void confirm(TFBODoc& bo)
    {
        bo.Master()->edit();
        bo.Master()->fieldByName(QStringLiteral("IsConfirmat"))->setAsInteger(1);
        bo.Master()->post();
        bo.Save();
    }

    QDateTime today() { return QDateTime(scalar(QStringLiteral("select current_date")).toDate(), QTime(0, 0)); }

    // A confirmed supplier invoice of the work point: `quantity` of batch A
    // at 2.50 plus 19% VAT, received into the store and posted.
    int buy(double quantity, int workPoint = WorkPoint)
    {
        auto in = make<TFBODocIn>(QStringLiteral("TFBODocTestFacturaFurnizor"));
        in->AddMaster();
        ds::DataSet* m = in->Master();
        m->fieldByName(QStringLiteral("DataDocument"))->setValue(today());
        m->fieldByName(QStringLiteral("IdPartener"))->setAsInteger(Supplier);
        m->fieldByName(QStringLiteral("IdPunctLucru"))->setAsInteger(workPoint);
        m->post();
        in->AddDetail();
        ds::DataSet* d = in->Detail();
        d->fieldByName(QStringLiteral("IdProdus"))->setAsInteger(Product);
        d->fieldByName(QStringLiteral("IdGestiune"))->setAsInteger(Store);
        d->fieldByName(QStringLiteral("CantDoc"))->setAsFloat(quantity);
        d->fieldByName(QStringLiteral("PretDoc"))->setAsFloat(2.5);
        d->fieldByName(QStringLiteral("PretCuDisc"))->setAsFloat(2.5);
        d->fieldByName(QStringLiteral("ProcTVA"))->setAsFloat(19);
        d->fieldByName(QStringLiteral("Lot"))->setAsString(QStringLiteral("A"));
        d->fieldByName(QStringLiteral("BBD"))->setValue(QDateTime(QDate(2030, 1, 31), QTime(0, 0)));
        d->post();
        confirm(*in);
        return in->CurrentIdDocument();
    }

    // `quantity` of batch A taken out of the store by a confirmed document.
    void consume(double quantity)
    {
        auto out = make<TFBODocOut>(QStringLiteral("TFBODocTestConsumFurnizor"));
        out->AddMaster();
        out->Master()->fieldByName(QStringLiteral("DataDocument"))->setValue(today());
        out->Master()->post();
        out->FilterStock(QStringLiteral("%"));
        ASSERT_TRUE(out->spStock()->locate(QStringLiteral("IdProdus;Lot"), QVariantList{Product, QStringLiteral("A")}));
        out->AddStockLine(quantity);
        confirm(*out);
    }

    // What is left of the product's entries and the balance of every
    // account the notes touch, from the raw rows.
    QStringList stock()
    {
        QStringList out;
        for (const auto& r : programConnection()
                                 .select(QStringLiteral("select ET.Lot, ES.CantUV from _ElemStoc ES "
                                                        "inner join _ElemTranzactie ET on ET.IdSpatiu = ES.IdSpatiu "
                                                        "and ET.IdElemTran = ES.IdElemTran where ET.IdProdus = %1 "
                                                        "and ES.CantUV <> 0")
                                             .arg(Product))
                                 .rows)
            out << QStringLiteral("%1 %2").arg(r[0].toString(), money(r[1]).toString(3));
        out.sort();
        return out;
    }
    static Money money(const QVariant& v)
    {
        return v.metaType() == QMetaType::fromType<Money>() ? v.value<Money>() : Money::fromDouble(v.toDouble());
    }
    QMap<QString, Money> balances()
    {
        QMap<QString, Money> out;
        for (const auto& r : programConnection()
                                 .select(QStringLiteral("select A.Symbol, D.DebitValue, 1 from _C_AccountingNoteDetail D "
                                                        "inner join _C_Account A on A.IdAccount = D.IdDebitAccount "
                                                        "union all select A.Symbol, D.CreditValue, -1 "
                                                        "from _C_AccountingNoteDetail D "
                                                        "inner join _C_Account A on A.IdAccount = D.IdCreditAccount"))
                                 .rows) {
            const Money v = money(r[1]);
            out[r[0].toString().left(3)] += r[2].toInt() > 0 ? v : Money() - v;
        }
        for (auto it = out.begin(); it != out.end();)
            it = it.value() == Money() ? out.erase(it) : std::next(it);
        return out;
    }

    // A new cancellation of the kind, the supplier typed in (its first work
    // point chosen) and, when `pick` is set, that document picked.
    std::unique_ptr<TFBODocAnulareIesire> newCancellation(const QString& kind, int pick = 0, int workPoint = 0)
    {
        auto bo = make<TFBODocAnulareIesire>(kind);
        bo->AddMaster();
        bo->Master()->fieldByName(QStringLiteral("IdPartener"))->setAsInteger(Supplier);
        EXPECT_EQ(bo->Master()->fieldByName(QStringLiteral("IdPunctLucru"))->asInteger(), WorkPoint)
            << "the supplier's first work point is chosen";
        if (workPoint)
            bo->Master()->fieldByName(QStringLiteral("IdPunctLucru"))->setAsInteger(workPoint);
        bo->Master()->post();
        if (pick)
            EXPECT_TRUE(choose(*bo, pick));
        return bo;
    }

    // "Cautare" with the document picked in the list; false when it is not
    // offered.
    template <class T>
    static bool choose(T& bo, int document)
    {
        bool offered = false;
        ScopedModalHook hook([&](QDialog&) {
            offered = bo.DocumentInitial()->locate(QStringLiteral("IdDocument"), document);
            return offered ? int(QDialog::Accepted) : int(QDialog::Rejected);
        });
        bo.ChooseInitialDocument();
        return offered;
    }

    // Two sessions at once: `other`, on a connection of its own, does its
    // work inside a transaction and holds it half a second before its
    // commit; meanwhile this session runs `mine`, which must wait for it.
    std::pair<QString, QString> race(const std::function<void(pv::db::Connection&)>& other, const std::function<void()>& mine)
    {
        std::atomic<bool> holding{false};
        QString otherError, mineError;
        std::thread second([&] {
            try {
                auto con = database().connect();
                con->beginTrans();
                other(*con);
                holding = true;
                std::this_thread::sleep_for(std::chrono::milliseconds(500));
                con->commitTrans();
            } catch (const std::exception& e) {
                otherError = QString::fromUtf8(e.what());
                holding = true;
            }
        });
        while (!holding)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        try {
            mine();
        } catch (const std::exception& e) {
            mineError = QString::fromUtf8(e.what());
        }
        second.join();
        return {otherError, mineError};
    }

    struct Yes {
        QStringList shown;
        ScopedMessageHook hook{[this](const MessageRequest& m) {
            shown << m.text;
            return MessageButton::Yes;
        }};
    };
};

} // namespace pv::test
