// The stock documents printed from their screens on the demo company: a
// consumption voucher, a transfer into the sales location (Depozit marfa
// Arad) and a delivery note to another own work point, each made as the
// user makes it (date typed, the location picked, two toners of 120.00
// taken from the stock picker, a voucher's department chosen), confirmed,
// saved, and "Tiparire" pressed; the PDF the printer gets shows the kind,
// the number it got, the date, the destination, the line and the total the
// test works out by hand.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QTest>

#include "framework/data/MessageHook.h"
#include "framework/documents/FStocOut.h"
#include "framework/documents/forms/FDoc.h"
#include "ledger/accounts/CostCentrePicker.h"
#include "platform/widgets/DBEditors.h"
#include "tests/support/PrintCapture.h"
#include "tests/support/ScreenTest.h"
#include "tests/support/UserInput.h"

using namespace pv;

namespace {

class StockPrintTest : public pv::test::ScreenTest {
protected:
    // Opens the screen of `action`, enters the document `id` from its list
    // and prints it: the printed text.
    QString printListed(pv::test::PrintCapture& printed, const char* action, const QVariant& id)
    {
        auto* f = openScreen<TFFDoc>(QString::fromLatin1(action));
        EXPECT_NE(f, nullptr) << action;
        if (!f)
            return QString();
        f->show();
        const QString text = pv::test::PrintListed(printed, f, "IdDocument", id);
        f->close();
        return text;
    }
};

// The head's drop-down of `field`, when the kind shows one.
wdg::DBLookupCombo* headLookup(QWidget* form, const QString& field)
{
    for (auto* combo : form->findChildren<wdg::DBLookupCombo*>())
        if (combo->dataField() == field && combo->isVisibleTo(form))
            return combo;
    return nullptr;
}

// Opens the drop-down and clicks the row that starts with `text` (the
// first row when `text` is empty); the row's text.
QString pickIn(wdg::DBLookupCombo* combo, const QString& text)
{
    static_cast<QComboBox*>(combo)->showPopup();
    const int row = text.isEmpty() ? 0 : combo->findText(text, Qt::MatchStartsWith);
    EXPECT_GE(row, 0) << text.toStdString();
    if (row < 0 || row >= combo->count())
        return QString();
    const QString shown = combo->itemText(row);
    pv::test::ClickCell(combo->view(), row, 0);
    QTest::keyClick(combo->view(), Qt::Key_Return);
    QCoreApplication::processEvents();
    return shown;
}

TEST_P(StockPrintTest, EveryStockDocumentPrintsItsNumberDatePartnerLinesAndTotal)
{
    struct Case {
        const char* action;
        const char* title;
        const char* line; // the line from its location (to its destination) on
        const char* head; // what its head shows besides
    };
    const Case cases[] = {
        {"acBonConsum", "Bon consum materiale", "Toner imprimanta Gestiune materiale 2.000 120.0000 240.00",
         "Loc de consum: Productie"},
        {"acTransferVAnzare", "PV transfer in gestiune vanzare",
         "Toner imprimanta Gestiune materiale Depozit marfa Arad 2.000 120.0000 240.00", "Număr: "},
        {"acAvizIesire", "Aviz iesire materiale", "Toner imprimanta Gestiune materiale 2.000 120.0000 240.00",
         "Date privind expediția Numele delegatului:"},
    };
    const QString today = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    // The departments are the first level of cost centres.
    programConnection().execute(QStringLiteral("update _C_TipCentruCost set Ordine = 1 where IdTipCentruCost = 9001"));
    pv::test::PrintCapture printed(common(), QStringLiteral(PV_APP_REPORTS));
    mainForm().show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        auto* f = openScreen<TFFDoc>(QString::fromLatin1(c.action));
        ASSERT_NE(f, nullptr);
        f->show();
        ASSERT_TRUE(pv::test::ClickAction(f, "acNewMaster"));
        ASSERT_TRUE(pv::test::Type(f, "edDataDocument", today));
        if (auto* location = headLookup(f, QStringLiteral("Gestiune")))
            EXPECT_FALSE(pickIn(location, QStringLiteral("Gestiune materiale")).isEmpty());
        QString partner;
        if (auto* point = headLookup(f, QStringLiteral("PunctLucru")))
            partner = pickIn(point, QString());
        bool added = false;
        {
            ScopedModalHook hook([&](QDialog& dialog) {
                auto* picker = qobject_cast<TFFStocOut*>(&dialog);
                if (!picker)
                    return int(QDialog::Rejected);
                pv::test::TypeOver(picker->edProdus(), QStringLiteral("Toner"));
                QTest::keyClicks(picker->edCant(), QStringLiteral("2"));
                QTest::mouseClick(picker->btnAdauga(), Qt::LeftButton);
                added = f->BOMD()->Detail()->recordCount() == 1;
                return int(QDialog::Rejected);
            });
            ASSERT_TRUE(pv::test::ClickAction(f, "acAddDetail"));
        }
        ASSERT_TRUE(added);
        QStringList said;
        ScopedMessageHook messages([&](const MessageRequest& m) {
            said << m.text;
            return MessageButton::Ok;
        });
        // A voucher's expense goes to a department, chosen in the
        // cost-centre tree of the head's "...".
        if (auto* centre = f->findChild<QAbstractButton*>(QStringLiteral("btnCentruCost1")); centre && centre->isVisibleTo(f)) {
            ScopedModalHook hook([](QDialog& d) {
                auto* tree = qobject_cast<TFFAlegereCentruCost*>(&d);
                if (!tree)
                    return int(QDialog::Rejected);
                // The name typed, Enter to find it, Ctrl+Enter to choose it.
                pv::test::TypeInto(tree->Edit1, QStringLiteral("Productie"));
                QTest::keyClick(tree->Edit1, Qt::Key_Return);
                QTest::keyClick(tree->Edit1, Qt::Key_Return, Qt::ControlModifier);
                return tree->result();
            });
            QTest::mouseClick(centre, Qt::LeftButton);
        }
        // Confirmed: numbered from the kind's counter.
        // The click on the box itself (a wide check box takes no click past its text).
        QTest::mouseClick(f->chkConfirmat(), Qt::LeftButton, {}, QPoint(6, f->chkConfirmat()->height() / 2));
        ASSERT_TRUE(f->chkConfirmat()->isChecked());
        ASSERT_TRUE(pv::test::ClickAction(f, "acSalveaza"));
        EXPECT_TRUE(said.isEmpty()) << said.join(QLatin1Char('\n')).toStdString();
        ASSERT_FALSE(f->BO->HasChanges());
        const QString number = f->BOMD()->Master()->fieldByName(QStringLiteral("NumarDocument"))->asString();
        EXPECT_FALSE(number.isEmpty());
        ASSERT_TRUE(pv::test::PressActionButton(f, f->acTiparire()));
        EXPECT_TRUE(said.isEmpty()) << said.join(QLatin1Char('\n')).toStdString();
        ASSERT_FALSE(printed.texts.isEmpty());
        const QString& text = printed.texts.last();
        QStringList shown{QString::fromLatin1(c.title), QStringLiteral("Porvento Demo SRL"),
                          QStringLiteral("Număr: ") + number, QStringLiteral("Data: ") + today,
                          QString::fromLatin1(c.line), QStringLiteral("Total 240.00"), QString::fromUtf8(c.head)};
        if (!partner.isEmpty())
            shown << QStringLiteral("Punct de lucru: ") + partner;
        for (const QString& s : shown)
            EXPECT_TRUE(text.contains(s)) << s.toStdString() << "\n" << text.toStdString();
        f->close();
    }
    EXPECT_EQ(printed.texts.size(), 3);
}

// The demo company's returns from its client Euromedica Supply: two units
// of a client invoice at 6.00 plus VAT at 21 %, printed on the client
// invoice's report (a credit invoice: titled as such, negative quantity,
// base, VAT and total to pay), and one unit of a samples note at its cost of
// 4.00 on the document form titled by its kind, naming the note it returns;
// each entered from its screen's list and printed.
TEST_P(StockPrintTest, TheDemoReturnsPrintTheirClientLinesAndTotals)
{
    struct Case {
        const char* action;
        int type;
        QStringList shown;
        const char* number; // its label
        const char* partner;
    };
    const QString today = QStringLiteral("Data: ") + QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    const Case cases[] = {
        {"acReturFacturaClient", 807,
         {QStringLiteral("Factură storno"), today, QStringLiteral("-2.000 6.0000 0.00 21 -12.00 -2.52"),
          QStringLiteral("Total bază de impozitare -12.00"), QStringLiteral("Total TVA -2.52"), QStringLiteral("Total de plată -14.52")},
         "Nr.: ", "Porvento Demo SRL Euromedica Supply SRL"},
        {"acReturAvizMostre", 810,
         {QStringLiteral("Retur aviz mostre"), today, QStringLiteral("1.000 4.0000"), QStringLiteral("Total 4.00"),
          QStringLiteral("Returnează documentul: Aviz mostre nr. ")},
         "Număr: ", "Partener: Euromedica Supply SRL"},
    };
    pv::test::PrintCapture printed(common(), QStringLiteral(PV_APP_REPORTS));
    mainForm().show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        const auto demo = programConnection().select(
            QStringLiteral("select IdDocument, NumarDocument from _Document where IdTipTran = %1 and IsConfirmat = 1 order by IdDocument")
                .arg(c.type));
        ASSERT_FALSE(demo.isEmpty()) << "the demo company has one";
        QStringList shown = c.shown;
        shown << QString::fromUtf8(c.number) + demo.rows[0][1].toString() << QString::fromUtf8(c.partner);
        pv::test::ExpectPrinted(printListed(printed, c.action, demo.rows[0][0]), shown);
    }
    EXPECT_EQ(printed.texts.size(), 2);
}

// The demo company's cancellations, each entered from its screen's list and
// printed: a cancellation has no lines of its own, so it prints the lines of
// the document it cancels with their figures (three units at 4.00 of a
// consumption voucher or a note; five units of a client invoice at 6.00
// plus VAT at 21 %; a client return; a supplier invoice) and names that
// document.
TEST_P(StockPrintTest, EveryCancellationPrintsTheLinesItCancelsAndTheCancelledNumber)
{
    struct Case {
        const char* action;
        int type;
        const char* cancelled; // the cancelled document's kind
        QStringList shown;
    };
    const QStringList thin{QStringLiteral("3.000 4.0000 0 12.00 0.00"), QStringLiteral("Total 12.00 0.00")};
    const Case cases[] = {
        {"acAnulareFacturaClient", 831, "Factura client",
         {QStringLiteral("5.000 6.0000 21 30.00 6.30"), QStringLiteral("Total 30.00 6.30")}},
        {"acAnulareBonConsum", 375, "Bon consum materiale", thin},
        {"acAnulareAvizMostre", 371, "Aviz mostre", thin},
        {"acAnulareAvizProtocol", 372, "Aviz protocol", thin},
        {"acAnulareAvizIesire", 370, "Aviz iesire materiale", thin},
        // The demo's client return (two units at 6.00 plus VAT) cancelled,
        // and its supplier invoice of 20 at 3.00.
        {"acAnulareReturClient", 377, "Retur factura client",
         {QStringLiteral("2.000 6.0000 21 12.00 2.52"), QStringLiteral("Total 12.00 2.52")}},
        {"acAnulareFacturaFI", 374, "Factura furnizor intern", {QStringLiteral("20.000 3.0000"), QStringLiteral("Total 60.00")}},
    };
    const QString today = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    pv::test::PrintCapture printed(common(), QStringLiteral(PV_APP_REPORTS));
    mainForm().show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        const auto demo = programConnection().select(
            QStringLiteral("select D.IdDocument, D.NumarDocument, S.NumarDocument from _Document D inner join _AnulareDocument A "
                           "on A.IdSpatiu = D.IdSpatiu and A.IdDocument = D.IdDocument inner join _Document S "
                           "on S.IdSpatiu = A.IdSpatiu and S.IdDocument = A.IdDocumentAnulat where D.IdTipTran = %1 "
                           "order by D.IdDocument")
                .arg(c.type));
        ASSERT_FALSE(demo.isEmpty()) << "the demo company has one";
        QStringList shown = c.shown;
        shown << QStringLiteral("Număr: ") + demo.rows[0][1].toString()
              << QStringLiteral("Anulează documentul: %1 nr. %2 din %3")
                     .arg(QString::fromUtf8(c.cancelled), demo.rows[0][2].toString(), today);
        pv::test::ExpectPrinted(printListed(printed, c.action, demo.rows[0][0]), shown);
    }
}

} // namespace

PV_INSTANTIATE_DB_TEST(StockPrintTest);
