// The declaration screen's decisions without widgets: the tabs of the
// declaration and the insured view by the person's sections, where a check
// message leads, and what the generation panel shows and passes on.
#include <gtest/gtest.h>

#include <QStringList>

#include "d112/forms/D112ScreenRules.h"

using namespace pv::d112;

namespace {

QString visibleTabs(const PageVisibility& v)
{
    QStringList out;
    for (int i = 0; i < D112PageCount; ++i)
        if (v.visible[i])
            out << QString::number(i);
    return out.join(QLatin1Char(' '));
}

} // namespace

TEST(D112ScreenRules, PagesFollowTheSectionsOfThePerson)
{
    struct Case {
        int mode;
        QVariant eSecAB, eSecD;
        const char* tabs;
        int active;
    };
    const Case cases[] = {
        // The declaration's own pages, whatever the current person.
        {1, 1, 1, "0 1 2 3 4 6", -1},
        // A: section A and E; a missing section counts as A.
        {2, 0, 0, "4 5 7 11", 7},
        {2, QVariant(), QVariant(), "4 5 7 11", 7},
        // B without and with medical leave.
        {2, 1, 0, "4 5 8 11", 8},
        {2, 1, 1, "4 5 8 10 11", 8},
        // C always has the medical-leave page.
        {2, 2, 0, "4 5 9 10 11", 9},
        // A and C: both pages, C (the later) active.
        {2, 3, 0, "4 5 7 9 11", 9},
        {2, 3, 1, "4 5 7 9 10 11", 9},
        // A value outside the list shows no section page but E.
        {2, 7, 0, "4 5 11", -1},
    };
    for (const Case& c : cases) {
        const PageVisibility v = InsuredPageVisibility(c.mode, c.eSecAB, c.eSecD);
        const QString label =
            QStringLiteral("mode %1, eSecAB %2, eSecD %3").arg(c.mode).arg(c.eSecAB.toString(), c.eSecD.toString());
        EXPECT_EQ(visibleTabs(v), QLatin1String(c.tabs)) << label.toStdString();
        EXPECT_EQ(v.active, c.active) << label.toStdString();
    }
}

TEST(D112ScreenRules, PageNamesAndIndexesAgree)
{
    EXPECT_EQ(D112PageIndex(QStringLiteral("tsErori")), 6);
    EXPECT_EQ(D112PageIndex(QStringLiteral("TSASIGURATISECTIUNEE")), 11);
    EXPECT_EQ(D112PageIndex(QStringLiteral("tsNimic")), -1);
}

TEST(D112ScreenRules, MessagesLeadToTheirSection)
{
    struct Case {
        bool insured;
        const char* mesaj1;
        const char* mesaj2;
        D112Page page;
        bool sections;
    };
    using P = D112Page;
    const Case cases[] = {
        // Employer messages, by the element named in the first text.
        {false, "angajatorA: A_codOblig lipsa", "", P::Declaratie, false},
        {false, "Eroare ANGAJATORB: B_sal", "", P::SocSecBC, false},
        {false, "angajatorC1 C1_11", "", P::SocSecBC, false},
        {false, "angajatorD: D2", "", P::SocSecDE, false},
        {false, "angajatorE3", "", P::SocSecDE, false},
        {false, "angajatorF2 F2_cif", "", P::SocSecF, false},
        {false, "Totalul nu corespunde", "asiguratA", P::Declaratie, false},
        // The first name found in the order of the checks wins.
        {false, "angajatorA fata de angajatorB", "", P::Declaratie, false},
        // Insured persons: the section named, then the person's page.
        {true, "[IdAsig = 3] asiguratA A_1", "", P::AsiguratiSectiuneA, true},
        {true, "asiguratB1 B1_4", "", P::AsiguratiSectiuneB, true},
        {true, "AsiguratD D_1", "", P::AsiguratiSectiuneD, true},
        {true, "asiguratE3 E3_8", "", P::AsiguratiSectiuneE, true},
        {true, "Venit total", "Sectiunea E lipsa", P::AsiguratiSectiuneE, true},
        {true, "CNP invalid [IDASIG = 12]", "", P::Asigurat, true},
        {true, "asiguratC C_2", "", P::Asigurati, false},
        {true, "CNP invalid", "", P::Asigurati, false},
        // The internal check's own words name the section.
        {false, "Sectiunea B: indicatorii statistici lipsesc.", "", P::SocSecBC, false},
        {false, "Sectiunea C: baza (C4_baza) difera", "", P::SocSecBC, false},
        {false, "Sectiunea A: CAS datorat difera", "", P::Declaratie, false},
        {false, "Antet: luna si anul nu sunt valide.", "", P::Declaratie, false},
        {true, "Asigurat [IdAsig = 2] Pop Ion: sectiunea B1: tipul asiguratului (B1_1) este obligatoriu.", "",
            P::AsiguratiSectiuneB, true},
        {true, "Asigurat [IdAsig = 2] Pop Ion: asiguratul din sectiunea C nu are date in sectiunea C.", "",
            P::AsiguratiSectiuneC, true},
        {true, "Asigurat [IdAsig = 2] Pop Ion: sectiunea E3: sectiunea venitului (E3_1)", "", P::AsiguratiSectiuneE,
            true},
        // "sectiunea asiguratului" names no section.
        {true, "Asigurat [IdAsig = 2] Pop Ion: sectiunea asiguratului nu este aleasa.", "", P::Asigurat, true},
    };
    for (const Case& c : cases) {
        const ErrorTarget t = ErrorRowTarget(c.insured, QLatin1String(c.mesaj1), QLatin1String(c.mesaj2));
        EXPECT_EQ(t.insured, c.insured) << c.mesaj1;
        EXPECT_EQ(t.page, c.page) << c.mesaj1 << " / " << c.mesaj2;
        EXPECT_EQ(t.showInsuredSections, c.sections) << c.mesaj1;
    }
}

TEST(D112ScreenRules, TheGenerationPanelPassesThePinOnlyToASignedValidatorRun)
{
    EXPECT_FALSE(SigningControlsShown(GenerationKind::Pdf));
    EXPECT_FALSE(SigningControlsShown(GenerationKind::None));
    EXPECT_TRUE(SigningControlsShown(GenerationKind::Duk));
    EXPECT_EQ(SmartCardTypes(),
        (QStringList{QStringLiteral("aladdin"), QStringLiteral("athena"), QStringLiteral("gemalto"),
            QStringLiteral("safeNet"), QString()}));

    const QString pin = QStringLiteral("1234");
    const QString card = QStringLiteral("gemalto");
    GenerationRequest r = MakeGenerationRequest(GenerationKind::Duk, true, pin, card);
    EXPECT_TRUE(r.signedRun);
    EXPECT_EQ(r.pin, pin);
    EXPECT_EQ(r.cardType, card);
    // Unsigned, or the PDF kind with "Semnat" left ticked: no PIN goes anywhere.
    for (GenerationRequest other : {MakeGenerationRequest(GenerationKind::Duk, false, pin, card),
             MakeGenerationRequest(GenerationKind::Pdf, true, pin, card)}) {
        EXPECT_FALSE(other.signedRun);
        EXPECT_TRUE(other.pin.isEmpty());
        EXPECT_TRUE(other.cardType.isEmpty());
    }
}
