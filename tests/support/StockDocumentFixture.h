#pragma once
// The shared part of the fixtures of the stock and purchasing document
// tests (stock cancellations and returns, purchasing receipts, cancellations
// and returns): the program on the demo company as the administrator,
// business objects made by kind with the full right, documents confirmed
// and saved as the document screens do, goods brought in through the
// incoming base and taken out through the outgoing one, the stock and the
// account balances read back from the raw rows, the picker of the document
// a cancellation or return takes, and two sessions at once.
//
// A folder's fixture derives from it, puts its own rows in SetUp and names
// its own product, store, partner and work point.

#include <gtest/gtest.h>

#include <QDialog>
#include <QMap>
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
#include "shell/ExceptionHook.h"
#include "tests/support/Said.h"
#include "tests/support/ScreenTest.h"

namespace pv::test {

class StockDocumentFixture : public pv::test::ScreenTest {
protected:
    template <class T>
    std::unique_ptr<T> make(const QString& kind)
    {
        std::unique_ptr<T> bo(CreateByClassName<T>(kind, nullptr, QString()));
        bo->SetRightsLevel(2);
        return bo;
    }

    // "Confirmat" ticked and the document saved.
    static void confirm(TFBODoc& bo)
    {
        bo.Master()->edit();
        bo.Master()->fieldByName(QStringLiteral("IsConfirmat"))->setAsInteger(1);
        bo.Master()->post();
        bo.Save();
    }

    QDateTime today() { return QDateTime(scalar(QStringLiteral("select current_date")).toDate(), QTime(0, 0)); }

    static Money money(const QVariant& v)
    {
        return v.metaType() == QMetaType::fromType<Money>() ? v.value<Money>() : Money::fromDouble(v.toDouble());
    }

    // One line of goods brought in or taken out.
    struct Goods {
        int product = 0;
        int store = 0;
        double quantity = 0;
        double price = 0;
        double vat = 0;
        QString lot = QStringLiteral("A");
    };

    // A confirmed document of the incoming kind `kind` (of type `type`
    // when given) bringing `goods` in, for the partner and work point when
    // given (batch best before 31.01.2030). Answers the document.
    int bringIn(const QString& kind, const Goods& goods, int partner = 0, int workPoint = 0, int type = 0)
    {
        auto in = make<TFBODocIn>(kind);
        if (type)
            in->BODocument()->SetIdTipTran(type);
        in->AddMaster();
        ds::DataSet* m = in->Master();
        m->fieldByName(QStringLiteral("DataDocument"))->setValue(today());
        if (partner)
            m->fieldByName(QStringLiteral("IdPartener"))->setAsInteger(partner);
        if (workPoint)
            m->fieldByName(QStringLiteral("IdPunctLucru"))->setAsInteger(workPoint);
        m->post();
        in->AddDetail();
        ds::DataSet* d = in->Detail();
        d->fieldByName(QStringLiteral("IdProdus"))->setAsInteger(goods.product);
        d->fieldByName(QStringLiteral("IdGestiune"))->setAsInteger(goods.store);
        d->fieldByName(QStringLiteral("CantDoc"))->setAsFloat(goods.quantity);
        d->fieldByName(QStringLiteral("PretDoc"))->setAsFloat(goods.price);
        d->fieldByName(QStringLiteral("PretCuDisc"))->setAsFloat(goods.price);
        if (goods.vat != 0)
            d->fieldByName(QStringLiteral("ProcTVA"))->setAsFloat(goods.vat);
        d->fieldByName(QStringLiteral("Lot"))->setAsString(goods.lot);
        d->fieldByName(QStringLiteral("BBD"))->setValue(QDateTime(QDate(2030, 1, 31), QTime(0, 0)));
        d->post();
        confirm(*in);
        return in->CurrentIdDocument();
    }

    // A confirmed document of the outgoing kind `kind` (of type `type` when
    // given) taking `goods.quantity` of the product's batch out of stock
    // through the stock picker, at `goods.price` and `goods.vat` when
    // given, for the partner and work point when given.
    int takeOut(const QString& kind, const Goods& goods, int partner = 0, int workPoint = 0, int type = 0)
    {
        auto out = make<TFBODocOut>(kind);
        if (type)
            out->BODocument()->SetIdTipTran(type);
        out->AddMaster();
        ds::DataSet* m = out->Master();
        m->fieldByName(QStringLiteral("DataDocument"))->setValue(today());
        if (partner)
            m->fieldByName(QStringLiteral("IdPartener"))->setAsInteger(partner);
        if (workPoint)
            m->fieldByName(QStringLiteral("IdPunctLucru"))->setAsInteger(workPoint);
        m->post();
        out->FilterStock(QStringLiteral("%"));
        EXPECT_TRUE(out->spStock()->locate(QStringLiteral("IdProdus;Lot"), QVariantList{goods.product, goods.lot}))
            << "no batch " << goods.lot.toStdString() << " of the product in stock";
        out->AddStockLine(goods.quantity);
        if (goods.price != 0 || goods.vat != 0) {
            ds::DataSet* d = out->Detail();
            d->edit();
            if (goods.price != 0)
                d->fieldByName(QStringLiteral("PretCuDisc"))->setAsFloat(goods.price);
            if (goods.vat != 0)
                d->fieldByName(QStringLiteral("ProcTVA"))->setAsFloat(goods.vat);
            d->post();
        }
        confirm(*out);
        return out->CurrentIdDocument();
    }

    // The product's entries from the raw rows, sorted: "batch quantity",
    // with " @cost" when asked, the emptied ones left out when asked.
    QStringList entries(int product, bool withCost, bool emptiedToo)
    {
        QStringList out;
        for (const auto& r : programConnection()
                                 .select(QStringLiteral("select ET.Lot, ES.CantUV, ET.Cost from _ElemStoc ES "
                                                        "inner join _ElemTranzactie ET on ET.IdSpatiu = ES.IdSpatiu "
                                                        "and ET.IdElemTran = ES.IdElemTran where ET.IdProdus = %1")
                                             .arg(product))
                                 .rows) {
            if (!emptiedToo && money(r[1]) == Money())
                continue;
            QString e = QStringLiteral("%1 %2").arg(r[0].toString(), money(r[1]).toString(3));
            if (withCost)
                e += QStringLiteral(" @%1").arg(money(r[2]).toString(4));
            out << e;
        }
        out.sort();
        return out;
    }

    // The balance of every account the notes touch, from the raw rows, by
    // the account's symbol (its first `symbolWidth` characters when given);
    // accounts that balance out are left out.
    QMap<QString, Money> balances(int symbolWidth = 0)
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
            const QString symbol = symbolWidth > 0 ? r[0].toString().left(symbolWidth) : r[0].toString();
            out[symbol] += r[2].toInt() > 0 ? v : Money() - v;
        }
        for (auto it = out.begin(); it != out.end();)
            it = it.value() == Money() ? out.erase(it) : std::next(it);
        return out;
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
    // Answers the errors of both (empty: none).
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

    // What another session's cancellation writes, as the database's own
    // steps: a confirmed cancelling document `id` of category `categ` and
    // type `type` for `cancelled`, checked, linked, then its transaction
    // (`tranProcedure`) and its stock taken back.
    static void cancelAsAnotherSession(pv::db::Connection& con, int spatiu, int id, int cancelled, int categ, int type,
                                       int partner, int workPoint, const QString& tranProcedure)
    {
        con.execute(QStringLiteral("insert into _Document (IdSpatiu, IdDocument, DataDocument, IsAnulat, IsConfirmat, "
                                   "IdCategTran, IdTipTran, IdPartener, IdPunctLucru, Numar, NumarDocument, DataConfirmare) "
                                   "values (%1, %2, current_date, 0, 1, %3, %4, %5, %6, 'X1', 'X1', current_timestamp)")
                        .arg(spatiu)
                        .arg(id)
                        .arg(categ)
                        .arg(type)
                        .arg(partner)
                        .arg(workPoint));
        pv::db::Params p;
        p.set(QStringLiteral("@IdSpatiu"), spatiu);
        p.set(QStringLiteral("@IdDocument"), id);
        p.set(QStringLiteral("@IdDocumentAnulat"), cancelled);
        p.set(QStringLiteral("@IdTipTran"), type);
        p.set(QStringLiteral("@RefuzaReturnat"), 1);
        con.callProcedure(QStringLiteral("_AnulareDocumentVerifica"), p);
        con.execute(QStringLiteral("insert into _AnulareDocument (IdSpatiu, IdDocument, IdDocumentAnulat) values (%1, %2, %3)")
                        .arg(spatiu)
                        .arg(id)
                        .arg(cancelled));
        pv::db::Params k;
        k.set(QStringLiteral("@IdSpatiu"), spatiu);
        k.set(QStringLiteral("@IdDocument"), id);
        con.callProcedure(tranProcedure, k);
        con.callProcedure(QStringLiteral("_DoStocAnulare"), k);
    }

    using Said = pv::test::Said;

    // Every question answered Yes while it lives; what was shown is kept.
    struct Yes {
        QStringList shown;
        ScopedMessageHook hook{[this](const MessageRequest& m) {
            shown << m.text;
            return MessageButton::Yes;
        }};
    };
};

} // namespace pv::test
