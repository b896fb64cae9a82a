#pragma once
// The supplier orders' screens on the demo company: a user's hands on the
// head's lookups, the product dialog and the grid, and the test's own
// reading of the rows.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "framework/data/FilterClientDataset.h"
#include "framework/data/MessageHook.h"
#include "framework/forms/DataSetViewers.h"
#include "platform/dataset/DataSet.h"
#include "platform/db/Connection.h"
#include "platform/db/Money.h"
#include "platform/widgets/DBEditors.h"
#include "purchasing/orders/BOComandaFurnizor.h"
#include "purchasing/orders/FComandaFurnizor.h"
#include "purchasing/orders/FComandaFurnizorDialogs.h"
#include "tests/support/ScreenTest.h"
#include "tests/support/UserInput.h"

namespace pv::test::orders {

inline double Amount(const QVariant& v)
{
    return v.metaType() == QMetaType::fromType<Money>() ? v.value<Money>().toDouble() : v.toDouble();
}

class OrderTest : public ScreenTest {
protected:
    double number(const QString& sql) { return Amount(scalar(sql)); }
    QStringList rows(const QString& sql)
    {
        QStringList out;
        const db::ResultSet rs = programConnection().select(sql);
        for (const auto& r : rs.rows) {
            QStringList cells;
            for (const QVariant& v : r)
                cells << (v.isNull() ? QStringLiteral("-")
                                     : v.metaType() == QMetaType::fromType<Money>() ? QString::number(Amount(v))
                                                                                    : v.toString());
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }

    // Picks the row showing `text` in the head's lookup on `field`, as a
    // click in its drop-down does.
    bool pickLookup(QWidget* form, const QString& field, const QString& text)
    {
        for (auto* combo : form->findChildren<wdg::DBLookupCombo*>()) {
            if (combo->dataField().compare(field, Qt::CaseInsensitive))
                continue;
            return PickIn(static_cast<QComboBox*>(combo), text, Qt::MatchExactly);
        }
        ADD_FAILURE() << "no lookup on " << field.toStdString();
        return false;
    }

    // A new order (or offer) of `supplierName` on the screen of `action`.
    TFFComandaFurnizor* newOrder(const QString& action, const QString& supplierName)
    {
        auto* f = openScreen<TFFComandaFurnizor>(action);
        if (!f)
            return nullptr;
        mainForm().show();
        f->show();
        press(f, "acNewMaster");
        if (!pickLookup(f, QStringLiteral("IdFurnizor"), supplierName))
            return nullptr;
        return f;
    }

    // Adds products through the product dialog: each (product, quantity)
    // typed and added with "Adauga (F12)".
    void addProducts(TFFComandaFurnizor* f, const QList<QPair<int, QString>>& entries)
    {
        ScopedModalHook hook([&](QDialog& dialog) {
            auto* d = qobject_cast<TFFComandaFurnizorProdus*>(&dialog);
            if (!d)
                return int(QDialog::Rejected);
            dialog.show();
            for (const auto& e : entries) {
                EXPECT_TRUE(ClickRow(d->cxGrid1, "IdProdus", e.first)) << e.first;
                if (d->edCantitate)
                    TypeOver(d->edCantitate, e.second);
                QTest::mouseClick(d->btnAdauga, Qt::LeftButton);
            }
            return int(QDialog::Rejected);
        });
        press(f, "acAddDetail");
    }

    void SetUp() override
    {
        ScreenTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Orders, offers and supply orders are the locations' documents,
        // edited away from the head office.
        setHeadOffice(HeadOffice::No);
        // Two suppliers with a work point each, and two products that may
        // be bought.
        const db::ResultSet s = programConnection().select(QStringLiteral(
            "select F.IdFirma, F.Nume from _Firma F where F.IsFurnizor = 1 and F.IsActiv = 1 and "
            "(select count(*) from _PunctLucru P where P.IdFirma = F.IdFirma and coalesce(P.IsActiv, 1) = 1) = 1 "
            "order by F.IdFirma limit 2"));
        ASSERT_EQ(s.rowCount(), 2);
        supplierA = s.rows[0][0].toInt();
        nameA = s.rows[0][1].toString();
        supplierB = s.rows[1][0].toInt();
        nameB = s.rows[1][1].toString();
        const db::ResultSet p = programConnection().select(QStringLiteral(
            "select IdProdus from _Produs where IsActiv = 1 and coalesce(IsSistatAchiz, 0) = 0 and coalesce(IsServici, 0) = 0 "
            "and coalesce(IsMijlocFix, 0) = 0 order by IdProdus limit 2"));
        ASSERT_EQ(p.rowCount(), 2);
        product1 = p.rows[0][0].toInt();
        product2 = p.rows[1][0].toInt();
    }

    int supplierA = 0, supplierB = 0, product1 = 0, product2 = 0;
    QString nameA, nameB;
};

} // namespace pv::test::orders
