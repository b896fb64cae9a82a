// Asset documents printed from their screens: a commissioning PV and a
// monthly depreciation sheet, each rendered to PDF through the screen's
// "Tipareste" button, with the number, the card and the amounts the test
// typed or worked out.

#include <gtest/gtest.h>
#include <QDate>

#include "assets/documents/BODocumentMasterMF.h"
#include "assets/documents/FFisaAmortizareLunara.h"
#include "assets/documents/BODocumentMF.h"
#include "tests/assets/documents/DocumentFixture.h"
#include "tests/support/PrintCapture.h"

using namespace pv;
using namespace pv::test;

namespace {

class AssetPrintTest : public DocumentFixture {
protected:
    int card = 0;

    void SetUp() override
    {
        DocumentFixture::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        // A received lathe of 12,000.00 over 36 months: 333.33 a month.
        card = insertCard(QStringLiteral("Strung CNC"), assets::CardStateReceived, 36, 1);
        const int group = scalar(QStringLiteral("select IdGrupaMF from _MF_Grupa where Cod = '1'")).toInt();
        for (const char* table : {"_MF_Fisa", "_MF_FisaIstoric"})
            programConnection().execute(QStringLiteral("update %1 set IdGrupaMF = %2, NrInventar = 7001 where IdFisaMF = %3")
                                            .arg(QString::fromLatin1(table))
                                            .arg(group)
                                            .arg(card));
        programConnection().execute(QStringLiteral("insert into _MF_AmortizareProgramata (IdSpatiu, IdFisaMF, Data, Amortizare) "
                                                   "values (1, :f, :d, :a)"),
                                    db::params({{QStringLiteral("f"), card}, {QStringLiteral("d"), QDate(2026, 2, 28)},
                                                {QStringLiteral("a"), QVariant::fromValue(Money::fromRaw(3333300))}}));
        // All of it on the production cost centre.
        const int productie = scalar(QStringLiteral("select IdCentruCost from _C_CentruCost where Name = 'Productie'")).toInt();
        programConnection().execute(QStringLiteral("insert into _MF_FisaXCentruCost (IdFisaXCentruCost, IdSpatiu, IdFisaMF, "
                                                   "IdCentruCost1, Procent) values (%1, 1, %2, %3, 100)")
                                        .arg(nextId(QStringLiteral("FisaXCentruCost")))
                                        .arg(card)
                                        .arg(productie));
    }
};

TEST_P(AssetPrintTest, APVAndAMonthlySheetPrintTheirNumberCardAndAmounts)
{
    PrintCapture printed(common(), QStringLiteral(PV_APP_REPORTS));

    auto* pf = open<TFFDocumentMF>("acPVPunereFunctMF");
    ASSERT_NE(pf, nullptr);
    pf->acNewMaster()->trigger();
    ASSERT_TRUE(Type(pf, "edDataDocument", QStringLiteral("05/01/2026")));
    ASSERT_TRUE(offerCard(pf, "7001", true));
    Click(pf, "chkConfirmat");
    EXPECT_EQ(save(pf), QStringList());
    const QString number = pf->BOIstoric()->Master()->fieldByName(QStringLiteral("NumarDocument"))->asString();
    ASSERT_FALSE(number.isEmpty());
    {
        Said said;
        ASSERT_TRUE(PressActionButton(pf, pf->acTiparire()));
        EXPECT_TRUE(said.lines.isEmpty()) << said.text();
    }
    ASSERT_EQ(printed.texts.size(), 1);
    const QString& pv = printed.texts[0];
    for (const QString& shown : QStringList{QStringLiteral("PV punere in functiune"), QStringLiteral("Numar: ") + number,
                                 QStringLiteral("Data: 05/01/2026"), QStringLiteral("7001"), QStringLiteral("Strung CNC"),
                                 QStringLiteral("Valoare de intrare: 12 000.00")})
        EXPECT_TRUE(pv.contains(shown)) << shown.toStdString() << "\n" << pv.toStdString();
    pf->close();

    auto* sf = open<TFFFisaAmortizareLunara>("acFisaAmortizare");
    ASSERT_NE(sf, nullptr);
    sf->acNewMaster()->trigger();
    ASSERT_TRUE(Type(sf, "edDataDocument", QStringLiteral("15/02/2026")));
    Type(sf, "edNumarDocument", QStringLiteral("802"));
    Pick(sf, "cbGrupa", QStringLiteral("Constructii"));
    sf->ActionList1Update();
    sf->acAddDetail()->trigger();
    Click(sf, "chkConfirmat");
    const QStringList sheetSaid = save(sf);
    EXPECT_TRUE(sheetSaid.isEmpty()) << sheetSaid.join(QLatin1Char('\n')).toStdString();
    {
        Said said;
        ASSERT_TRUE(PressActionButton(sf, sf->acTiparire()));
        EXPECT_TRUE(said.lines.isEmpty()) << said.text();
    }
    ASSERT_EQ(printed.texts.size(), 2);
    const QString& sheet = printed.texts[1];
    for (const char* shown : {"Numar: 802", "Data: 15/02/2026", "7001", "Strung CNC", "-333.33", "Total"})
        EXPECT_TRUE(sheet.contains(QString::fromLatin1(shown))) << shown << "\n" << sheet.toStdString();
}

PV_INSTANTIATE_DB_TEST(AssetPrintTest);

} // namespace
