// The declaration screen of 2025 on the demo company, both engines, opened
// through the main window's command: the list and the views, the tabs of
// the insured view by the person's sections, the double click on a check
// message, the question before a declaration is deleted, and the
// generation panel.
#include <gtest/gtest.h>

#include <QDir>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSettings>
#include <QTest>
#include <QTemporaryDir>

#include "d112/BOD1122501Velmora.h"
#include "d112/forms/FD1122501Velmora.h"
#include "framework/data/DataModuleServices.h"
#include "framework/data/MessageHook.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/Query.h"
#include "platform/widgets/Containers.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DBRadioGroup.h"
#include "platform/widgets/DataAwareControl.h"
#include "platform/widgets/DataSource.h"
#include "tests/d112/file/StandInValidator.h"
#include "tests/support/ScreenTest.h"
#include "tests/support/UserInput.h"

using namespace pv;
using pv::d112::D112Page;

namespace {

class D112ScreenTest : public pv::test::ScreenTest {
protected:
    // The declarations are edited where the installation's head-office
    // setting lets the administrator edit them.
    void startEditing()
    {
        setHeadOffice(pv::test::HeadOffice::Ignored);
        startProgram();
    }
    TFFD1122501Velmora* open()
    {
        auto* f = openScreen<TFFD1122501Velmora>(QStringLiteral("acD1122501"));
        mainForm().show();
        if (f)
            f->show();
        if (f && f->BO && !f->BO->Component<ds::DataSet>(QStringLiteral("Master"))->isActive())
            EXPECT_TRUE(pv::test::ClickAction(f, "acReciteste"));
        return f;
    }
    static ds::DataSet* dataSet(TFFD1122501Velmora* f, const char* name)
    {
        return f->BO->Component<ds::DataSet>(QString::fromLatin1(name));
    }
    // The indexes of the tabs shown, "0 1 2".
    static QString tabs(TFFD1122501Velmora* f)
    {
        QStringList out;
        for (int i = 0; i < f->pgcDetail()->count(); ++i)
            if (f->pgcDetail()->isTabVisible(i))
                out << QString::number(i);
        return out.join(QLatin1Char(' '));
    }
    // Enters the first declaration of the list.
    static void enter(TFFD1122501Velmora* f)
    {
        EXPECT_TRUE(pv::test::ClickAction(f, "acMasterDetail"));
        f->ActionList1Update();
    }
    int count(const QString& sql) { return programConnection().scalar(sql).toInt(); }
    // "IdFG = .. and IdDeclaratie = ..": the declaration the list stands on.
    static QString keysOf(TFFD1122501Velmora* f)
    {
        ds::DataSet* m = dataSet(f, "Master");
        return QStringLiteral("IdFG = %1 and IdDeclaratie = %2")
            .arg(m->fieldByName(QStringLiteral("IdFG"))->asInteger())
            .arg(m->fieldByName(QStringLiteral("idDeclaratie"))->asInteger());
    }
    static wdg::DBGrid* messages(TFFD1122501Velmora* f)
    {
        return f->Page(D112Page::Erori)->findChild<wdg::DBGrid*>(QStringLiteral("grdErori"));
    }

    static void clickTab(TFFD1122501Velmora* f, D112Page page) { pv::test::ClickTab(f->pgcDetail(), int(page)); }
    // The tab of `page` clicked (when another shows), then its button `name`.
    static bool pressOnPage(TFFD1122501Velmora* f, D112Page page, const char* name)
    {
        if (f->pgcDetail()->currentIndex() != int(page))
            clickTab(f, page);
        return pv::test::Click(f->Page(page), name);
    }
    // The person's section picked on his page ("Sectiune A" .. "C"), then
    // "Vezi sectiuni asigurat" clicked.
    static void pickSection(TFFD1122501Velmora* f, int item)
    {
        clickTab(f, D112Page::Asigurat);
        auto* choice = pv::test::Control<wdg::DBRadioGroup>(f->Page(D112Page::Asigurat), "dbeSecAB");
        ASSERT_TRUE(choice && choice->button(item));
        QTest::mouseClick(choice->button(item), Qt::LeftButton);
        ASSERT_TRUE(pv::test::Click(f->Page(D112Page::Asigurat), "btnVeziSectiuniAsigurat"));
    }
    // The first name typed over on the person's page.
    static void typeFirstName(TFFD1122501Velmora* f, const QString& name)
    {
        clickTab(f, D112Page::Asigurat);
        ASSERT_TRUE(pv::test::Type(f->Page(D112Page::Asigurat), "dbprenAsig", name));
    }
};

} // namespace

TEST_P(D112ScreenTest, TheCommandOpensTheListAndADeclarationShowsItsPages)
{
    TFFD1122501Velmora* f = open();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Declaratia D112 (2025 01)"));
    ASSERT_NE(f->BOD112(), nullptr);
    ds::DataSet* m = dataSet(f, "Master");
    ASSERT_TRUE(m->isActive());
    ASSERT_FALSE(m->isEmpty());
    QStringList columns;
    for (int i = 0; i < f->DBGrid1()->columns().count(); ++i)
        columns << f->DBGrid1()->columns().at(i)->fieldName();
    EXPECT_EQ(columns.join(QLatin1Char(' ')), QStringLiteral("FCO Firma An Luna Comentariu"));
    ASSERT_EQ(f->pgcDetail()->count(), d112::D112PageCount);
    EXPECT_FALSE(f->acForward()->isVisible());
    EXPECT_FALSE(f->acbackward()->isVisible());

    // The list offers import, delete and duplicate; no new declaration.
    f->ActionList1Update();
    for (const char* a : {"acImportFisiere", "acStergeDeclaratie", "acCopiazaDeclaratie"})
        EXPECT_TRUE(f->Action(QString::fromLatin1(a))->isVisible()) << a;
    EXPECT_FALSE(f->acNewMaster()->isVisible());

    enter(f);
    ASSERT_TRUE(f->InDetailView);
    EXPECT_EQ(tabs(f), QStringLiteral("0 1 2 3 4 6"));
    EXPECT_EQ(f->pgcDetail()->currentIndex(), 0);
    EXPECT_EQ(f->pgcDetail()->tabText(0), m->fieldByName(QStringLiteral("den"))->asString());
    EXPECT_TRUE(f->lbAsigurat()->isHidden());
    // Deleting or duplicating the open declaration is not offered.
    for (const char* a : {"acImportFisiere", "acStergeDeclaratie", "acCopiazaDeclaratie"})
        EXPECT_FALSE(f->Action(QString::fromLatin1(a))->isVisible()) << a;
    // The pages show the declaration: the employer's name in its box.
    auto* den = f->Page(D112Page::Declaratie)->findChild<QLineEdit*>(QStringLiteral("dbden"));
    ASSERT_NE(den, nullptr);
    EXPECT_EQ(den->text(), m->fieldByName(QStringLiteral("den"))->asString());
    // The month is chosen among "01" to "12" and stored as its number.
    auto* luna = f->Page(D112Page::Declaratie)->findChild<QComboBox*>(QStringLiteral("dbLuna"));
    ASSERT_NE(luna, nullptr);
    EXPECT_EQ(luna->currentText(),
        QStringLiteral("%1").arg(m->fieldByName(QStringLiteral("Luna"))->asInteger(), 2, 10, QLatin1Char('0')));

    // Back to the list: the lock is released, the pages reset.
    enter(f);
    EXPECT_FALSE(f->InDetailView);
}

// The sections a person has pick his pages. "A and C" (3), none (null)
// and medical leave have no control on the screen: the payroll run and the
// import store them, as here in the database.
TEST_P(D112ScreenTest, TheInsuredViewShowsThePagesOfThePersonsSections)
{
    startEditing();
    TFFD1122501Velmora* f = open();
    ASSERT_NE(f, nullptr);
    const QString declaration = keysOf(f);
    const int last =
        programConnection().scalar(QStringLiteral("select max(IdAsigurat) from sv_socAsigurat where ") + declaration).toInt();
    programConnection().execute(QStringLiteral("update sv_socAsigurat set eSecAB = null, eSecD = 0 where ") + declaration);
    programConnection().execute(QStringLiteral("update sv_socAsigurat set eSecAB = 3, eSecD = 1 where ") + declaration
        + QStringLiteral(" and IdAsigurat = %1").arg(last));
    enter(f);
    ds::DataSet* asig = dataSet(f, "Asig");
    ASSERT_TRUE(asig->isActive());
    ASSERT_GE(asig->recordCount(), 2);
    const QVariant other = programConnection().scalar(
        QStringLiteral("select min(IdAsigurat) from sv_socAsigurat where IdAsigurat <> %1 and ").arg(last) + declaration);
    auto* list = f->Page(D112Page::Asigurati)->findChild<wdg::DBGrid*>(QStringLiteral("grdAsigurati"));
    ASSERT_NE(list, nullptr);
    ScopedMessageHook no([](const MessageRequest&) { return MessageButton::No; });
    const auto shown = [&](const char* expected, D112Page active) {
        SCOPED_TRACE(expected);
        const QString name = asig->fieldByName(QStringLiteral("numeAsig"))->asString() + QLatin1Char(' ')
            + asig->fieldByName(QStringLiteral("prenAsig"))->asString();
        EXPECT_EQ(tabs(f), QLatin1String(expected));
        EXPECT_EQ(f->pgcDetail()->currentIndex(), int(active));
        EXPECT_TRUE(f->InsuredView);
        EXPECT_EQ(f->lbAsigurat()->text(), name);
        EXPECT_EQ(f->pgcDetail()->tabText(int(D112Page::Asigurat)), name);
    };
    // Another person, of no section yet: section A.
    clickTab(f, D112Page::Asigurati);
    ASSERT_TRUE(pv::test::ClickRow(list, "IdAsigurat", other));
    ASSERT_TRUE(pv::test::Click(f->Page(D112Page::Asigurati), "btnVeziSectiuni"));
    shown("4 5 7 11", D112Page::AsiguratiSectiuneA);
    // Section B, then C (which has its medical leave page), picked on his page.
    pickSection(f, 1);
    shown("4 5 8 11", D112Page::AsiguratiSectiuneB);
    pickSection(f, 2);
    shown("4 5 9 10 11", D112Page::AsiguratiSectiuneC);
    // The last person, of sections A and C with medical leave.
    clickTab(f, D112Page::Asigurati);
    ASSERT_TRUE(pv::test::ClickRow(list, "IdAsigurat", last));
    ASSERT_EQ(asig->fieldByName(QStringLiteral("IdAsigurat"))->asInteger(), last);
    ASSERT_TRUE(pv::test::Click(f->Page(D112Page::Asigurati), "btnVeziSectiuni"));
    shown("4 5 7 9 10 11", D112Page::AsiguratiSectiuneC);
    // The user goes back to the list of persons: the declaration's tabs.
    clickTab(f, D112Page::Asigurati);
    EXPECT_EQ(tabs(f), QStringLiteral("0 1 2 3 4 6"));
    EXPECT_FALSE(f->InsuredView);
}

// The validator's messages double clicked in the message grid: the
// employer's lead to the page of their section, a person's to his pages.
TEST_P(D112ScreenTest, ADoubleClickOnAMessageLeadsToItsPage)
{
    QTemporaryDir settingsDir;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
    pv::test::StandInValidator validator;
    d112::saveValidatorSettings(validator.settings());
    validator.answerErrors("Eroare angajatorB: B_sal\n"
                           "angajatorF2: F2_cif\n"
                           "[IdAsig = 2] asiguratD: D_1\n"
                           "[IdAsig = 2] CNP invalid\n"
                           "[IdAsig = 2] Total venit\n"
                           "  Sectiunea E\n");
    ScopedMessageHook no([](const MessageRequest&) { return MessageButton::No; });
    TFFD1122501Velmora* f = open();
    ASSERT_NE(f, nullptr);
    enter(f);
    ds::DataSet* m = dataSet(f, "Master");
    const QVariant person = programConnection().scalar(
        QStringLiteral("select IdAsigurat from sv_socAsigurat where IdAsig = 2 and IdFG = %1 and IdDeclaratie = %2")
            .arg(m->fieldByName(QStringLiteral("IdFG"))->asInteger())
            .arg(m->fieldByName(QStringLiteral("idDeclaratie"))->asInteger()));
    ASSERT_FALSE(person.isNull());
    const QVariant other = programConnection().scalar(
        QStringLiteral("select min(IdAsigurat) from sv_socAsigurat where IdAsigurat <> %1 and IdFG = %2 and IdDeclaratie = %3")
            .arg(person.toInt())
            .arg(m->fieldByName(QStringLiteral("IdFG"))->asInteger())
            .arg(m->fieldByName(QStringLiteral("idDeclaratie"))->asInteger()));
    auto* list = f->Page(D112Page::Asigurati)->findChild<wdg::DBGrid*>(QStringLiteral("grdAsigurati"));
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(pv::test::ClickTab(f->pgcDetail(), int(D112Page::Erori)));
    ASSERT_TRUE(pressOnPage(f, D112Page::Erori, "btnVerificareDUK"));
    ds::DataSet* asig = dataSet(f, "Asig");
    ds::DataSet* errors = dataSet(f, "Erori");
    ASSERT_EQ(errors->recordCount(), 5);
    wdg::DBGrid* grid = messages(f);
    ASSERT_NE(grid, nullptr);
    struct Case {
        const char* mesaj1;
        D112Page page;
        bool insured;
    };
    const Case cases[] = {
        {"Eroare angajatorB: B_sal", D112Page::SocSecBC, false},
        {"angajatorF2: F2_cif", D112Page::SocSecF, false},
        {"[IdAsig = 2] asiguratD: D_1", D112Page::AsiguratiSectiuneD, true},
        {"[IdAsig = 2] CNP invalid", D112Page::Asigurat, true},
        {"[IdAsig = 2] Total venit", D112Page::AsiguratiSectiuneE, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mesaj1);
        // Back to the declaration's pages, then to the messages.
        ASSERT_TRUE(pv::test::ClickTab(f->pgcDetail(), int(D112Page::Asigurati)));
        ASSERT_TRUE(pv::test::ClickRow(list, "IdAsigurat", other));
        ASSERT_TRUE(pv::test::ClickTab(f->pgcDetail(), int(D112Page::Erori)));
        ASSERT_TRUE(pv::test::DoubleClickRow(grid, "Mesaj1", QString::fromLatin1(c.mesaj1)));
        EXPECT_EQ(f->pgcDetail()->currentIndex(), int(c.page));
        if (c.insured) {
            EXPECT_EQ(asig->fieldByName(QStringLiteral("IdAsigurat"))->value().toInt(), person.toInt());
            EXPECT_TRUE(f->InsuredView);
        }
    }
}

TEST_P(D112ScreenTest, DeletingADeclarationIsAskedFirst)
{
    TFFD1122501Velmora* f = open();
    ASSERT_NE(f, nullptr);
    ds::DataSet* m = dataSet(f, "Master");
    const int before = count(QStringLiteral("select count(*) from sv_soc"));
    ASSERT_GT(before, 0);
    QStringList asked;
    MessageButton answer = MessageButton::No;
    ScopedMessageHook hook([&](const MessageRequest& r) {
        asked << r.text;
        return answer;
    });
    f->ActionList1Update();
    ASSERT_TRUE(pv::test::ClickAction(f, "acStergeDeclaratie"));
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked.first().contains(m->fieldByName(QStringLiteral("den"))->asString()));
    EXPECT_EQ(count(QStringLiteral("select count(*) from sv_soc")), before);

    answer = MessageButton::Yes;
    ASSERT_TRUE(pv::test::ClickAction(f, "acStergeDeclaratie"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from sv_soc")), before - 1);
    EXPECT_EQ(m->recordCount(), before - 1);
}

TEST_P(D112ScreenTest, TheGenerationPanelShowsSigningOnlyForTheValidator)
{
    TFFD1122501Velmora* f = open();
    ASSERT_NE(f, nullptr);
    enter(f);
    clickTab(f, D112Page::Erori);
    EXPECT_TRUE(f->rbPDF()->isChecked());
    EXPECT_TRUE(f->cbSemnat()->isHidden());
    EXPECT_TRUE(f->gbSmartCard()->isHidden());
    EXPECT_EQ(f->edPIN()->echoMode(), QLineEdit::Password);

    ASSERT_TRUE(pv::test::Tick(f->rbDUK()));
    EXPECT_FALSE(f->cbSemnat()->isHidden());
    EXPECT_TRUE(f->cbSemnat()->isEnabled());
    EXPECT_FALSE(f->gbSmartCard()->isHidden());
    pv::test::TypeInto(f->edPIN(), QStringLiteral("4321"));

    // Back to the PDF kind: the signing controls go and the PIN with them.
    ASSERT_TRUE(pv::test::Tick(f->rbPDF()));
    EXPECT_TRUE(f->cbSemnat()->isHidden());
    EXPECT_TRUE(f->edPIN()->text().isEmpty());

    // Every page-visibility update resets the kind to the PDF variant.
    ASSERT_TRUE(pv::test::Tick(f->rbDUK()));
    f->VizControlSectiuniAsigurat(1); // the update every change of the shown pages makes, alone
    EXPECT_TRUE(f->rbPDF()->isChecked());
    EXPECT_TRUE(f->gbSmartCard()->isHidden());

    // A signed generation takes the PIN for its own run only: however the
    // run ends (here with no declaration to write), the box is empty
    // afterwards.
    ScopedMessageHook quiet([](const MessageRequest&) { return MessageButton::Ok; });
    dataSet(f, "Master")->close(); // the fixture: no declaration to write
    ASSERT_TRUE(pv::test::Tick(f->rbDUK()));
    ASSERT_TRUE(pv::test::Tick(f->cbSemnat()));
    ASSERT_TRUE(pv::test::PickIn(f->cbTipCard(), QStringLiteral("gemalto")));
    pv::test::TypeInto(f->edPIN(), QStringLiteral("4321"));
    ASSERT_TRUE(pressOnPage(f, D112Page::Erori, "btnGenereazaDeclaratie"));
    EXPECT_TRUE(f->edPIN()->text().isEmpty());
}

TEST_P(D112ScreenTest, SavingOnAPersonsPageAsksForHimAndRenewsTheStamp)
{
    startEditing();
    TFFD1122501Velmora* f = open();
    ASSERT_NE(f, nullptr);
    enter(f);
    ds::DataSet* asig = dataSet(f, "Asig");
    ASSERT_FALSE(asig->isEmpty());
    const int id = asig->fieldByName(QStringLiteral("IdAsigurat"))->asInteger();
    const QString who = asig->fieldByName(QStringLiteral("numeAsig"))->asString() + QStringLiteral(" Schimbat");
    const QString stored = QStringLiteral("select prenAsig from sv_socAsigurat where IdFG = %1 and IdDeclaratie = %2 "
                                          "and IdAsigurat = %3")
                               .arg(asig->fieldByName(QStringLiteral("IdFG"))->asInteger())
                               .arg(asig->fieldByName(QStringLiteral("IdDeclaratie"))->asInteger())
                               .arg(id);
    const QString original = programConnection().scalar(stored).toString();
    ASSERT_TRUE(pressOnPage(f, D112Page::Asigurati, "btnVeziSectiuni"));
    ASSERT_TRUE(f->InsuredView);

    QStringList asked;
    MessageButton answer = MessageButton::No;
    ScopedMessageHook hook([&](const MessageRequest& r) {
        asked << r.text;
        return answer;
    });
    typeFirstName(f, QStringLiteral("Schimbat"));
    // "No" stops the whole save before anything is written.
    f->ActionList1Update();
    ASSERT_TRUE(pv::test::ClickAction(f, "acSalveaza"));
    // The question names the person as edited.
    EXPECT_EQ(asked, QStringList{QStringLiteral("Salvati datele pentru ") + who + QStringLiteral(" ?")});
    EXPECT_EQ(programConnection().scalar(stored).toString(), original);

    answer = MessageButton::Yes;
    typeFirstName(f, QStringLiteral("Schimbat"));
    f->ActionList1Update();
    ASSERT_TRUE(pv::test::ClickAction(f, "acSalveaza"));
    EXPECT_EQ(programConnection().scalar(stored).toString(), QStringLiteral("Schimbat"));
    // The declaration carries the new stamp, so its next entry is not refused.
    ds::DataSet* m = dataSet(f, "Master");
    const QVariant stamp = programConnection().scalar(
        QStringLiteral("select DataModificare from sv_soc_M where IdFG = %1 and IdDeclaratie = %2")
            .arg(m->fieldByName(QStringLiteral("IdFG"))->asInteger())
            .arg(m->fieldByName(QStringLiteral("idDeclaratie"))->asInteger()));
    EXPECT_FALSE(stamp.isNull());
    EXPECT_EQ(m->fieldByName(QStringLiteral("DataModificare"))->asDateTime(), stamp.toDateTime());
    // The person's pages are shown again after the save.
    EXPECT_TRUE(f->InsuredView);
    EXPECT_FALSE(f->pgcDetail()->isTabVisible(int(D112Page::SocSecBC)));

    // Back to the list of persons with nothing changed: no question.
    asked.clear();
    clickTab(f, D112Page::Asigurati);
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_FALSE(f->InsuredView);
    enter(f);
    enter(f);
    EXPECT_TRUE(f->InDetailView);
}

TEST_P(D112ScreenTest, TheRightOnTheCommandDecidesWhatThePagesEdit)
{
    const int user = 7;
    addUser(user, QStringLiteral("Operator"));
    setHeadOffice(pv::test::HeadOffice::Ignored);
    for (const auto& [right, editable] :
        {std::pair{pv::test::Right::View, false}, std::pair{pv::test::Right::Full, true}}) {
        SCOPED_TRACE(int(right));
        setRight(QStringLiteral("acD1122501"), right, user);
        startProgram(user);
        TFFD1122501Velmora* f = open();
        ASSERT_NE(f, nullptr);
        enter(f);
        ASSERT_TRUE(f->InDetailView);
        // The rights reach into the groups of every page ...
        for (const auto& [page, control] : {std::pair{D112Page::Declaratie, "dbden"},
                 std::pair{D112Page::SocSecBC, "dbC3_11"}, std::pair{D112Page::AsiguratiSectiuneE, "dbE3_8"}}) {
            auto* w = wdg::DataAwareControl::of(f->Page(page)->findChild<QWidget*>(QString::fromLatin1(control)));
            ASSERT_NE(w, nullptr) << control;
            EXPECT_EQ(w->readOnly(), !editable) << control;
        }
        // ... but the controls marked to keep their state keep it.
        auto* info =
            wdg::DataAwareControl::of(f->Page(D112Page::SocSecBC)->findChild<QWidget*>(QStringLiteral("dbC1_11")));
        ASSERT_NE(info, nullptr);
        EXPECT_FALSE(info->readOnly());
        auto* fco =
            wdg::DataAwareControl::of(f->Page(D112Page::Declaratie)->findChild<QWidget*>(QStringLiteral("dbFCO")));
        ASSERT_NE(fco, nullptr);
        EXPECT_TRUE(fco->readOnly());
        EXPECT_FALSE(f->edPIN()->isReadOnly());
        f->close();
    }
}

TEST_P(D112ScreenTest, TheInsuredListAndMedicalLeaveLeadToThePersonsPages)
{
    TFFD1122501Velmora* f = open();
    ASSERT_NE(f, nullptr);
    enter(f);
    ds::DataSet* asig = dataSet(f, "Asig");
    // A double click on the insured list opens the person's pages.
    ASSERT_TRUE(asig->locate(QStringLiteral("eSecAB"), 1));
    auto* list = f->Page(D112Page::Asigurati)->findChild<wdg::DBGrid*>(QStringLiteral("grdAsigurati"));
    ASSERT_NE(list, nullptr);
    emit list->cellActivated(asig->currentRow(), 0);
    EXPECT_TRUE(f->InsuredView);
    ASSERT_EQ(f->pgcDetail()->currentIndex(), int(D112Page::AsiguratiSectiuneB));

    // "Concedii medicale" from section B shows the certificates ...
    ds::DataSet* certificates = dataSet(f, "AsigD");
    ASSERT_TRUE(certificates->isActive());
    const int before = certificates->recordCount();
    ASSERT_TRUE(pressOnPage(f, D112Page::AsiguratiSectiuneB, "btnConcediiMedicale"));
    EXPECT_EQ(f->pgcDetail()->currentIndex(), int(D112Page::AsiguratiSectiuneD));
    EXPECT_EQ(certificates->recordCount(), before);
    // ... and from another page starts a new certificate of the person.
    clickTab(f, D112Page::AsiguratiSectiuneE);
    // Section E shows no button of it (section B's is the one, section C's
    // is disabled): its action is run as a shortcut would.
    f->Action(QStringLiteral("acConcediiMedicale"))->trigger();
    EXPECT_EQ(f->pgcDetail()->currentIndex(), int(D112Page::AsiguratiSectiuneD));
    EXPECT_TRUE(f->pgcDetail()->isTabVisible(int(D112Page::AsiguratiSectiuneB)));
    ASSERT_EQ(certificates->state(), ds::DataSetState::Insert);
    EXPECT_EQ(certificates->fieldByName(QStringLiteral("IdAsigurat"))->value(),
        asig->fieldByName(QStringLiteral("IdAsigurat"))->value());
    certificates->cancel();
}

TEST_P(D112ScreenTest, AMessageOfTheInternalCheckLeadsToThePersonItNames)
{
    TFFD1122501Velmora* f = open();
    ASSERT_NE(f, nullptr);
    const QString declaration = keysOf(f);
    // The last person of the declaration gets a code that is no CNP.
    const QVariant person =
        programConnection().scalar(QStringLiteral("select max(IdAsigurat) from sv_socAsigurat where ") + declaration);
    ASSERT_FALSE(person.isNull());
    programConnection().execute(QStringLiteral("update sv_socAsigurat set cnpAsig = 1234567890123 where ") + declaration
        + QStringLiteral(" and IdAsigurat = %1").arg(person.toInt()));
    enter(f);
    clickTab(f, D112Page::Erori);
    ASSERT_TRUE(pressOnPage(f, D112Page::Erori, "btnVerificareInterna"));
    ds::DataSet* errors = dataSet(f, "Erori");
    ASSERT_TRUE(errors->locate(QStringLiteral("IdAngajat"), person)) << "no message names the person";
    wdg::DBGrid* grid = messages(f);
    ASSERT_NE(grid, nullptr);
    emit grid->cellActivated(errors->currentRow(), 0);
    EXPECT_EQ(dataSet(f, "Asig")->fieldByName(QStringLiteral("IdAsigurat"))->value().toInt(), person.toInt());
    EXPECT_EQ(f->pgcDetail()->currentIndex(), int(D112Page::Asigurat));
    EXPECT_TRUE(f->InsuredView);
}

TEST_P(D112ScreenTest, TheCheckNamesTheFaultyFieldByItsLabelAndThePersonByNameAndCnp)
{
    TFFD1122501Velmora* f = open();
    ASSERT_NE(f, nullptr);
    const QString declaration = keysOf(f);
    // A person with an income row: named and coded as the test states, his
    // income row gets a period kind the form does not know.
    const int person = programConnection()
                           .scalar(QStringLiteral("select max(IdAsigurat) from sv_AsigE3 where ") + declaration)
                           .toInt();
    ASSERT_GT(person, 0);
    const QString ofPerson = QStringLiteral(" and IdAsigurat = %1").arg(person);
    programConnection().execute(QStringLiteral("update sv_socAsigurat set numeAsig = 'Vlad', prenAsig = 'Sorin', "
                                               "cnpAsig = 1850101400012 where ") +
                                declaration + ofPerson);
    programConnection().execute(QStringLiteral("update sv_AsigE3 set E3_4 = 'Z' where ") + declaration + ofPerson);
    enter(f);
    clickTab(f, D112Page::Erori);
    ASSERT_TRUE(pressOnPage(f, D112Page::Erori, "btnVerificareInterna"));
    wdg::DBGrid* grid = messages(f);
    ASSERT_NE(grid, nullptr);
    // The list as the clerk reads it.
    QStringList shown;
    for (int r = 0; r < grid->model()->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < grid->model()->columnCount(); ++c)
            cells << grid->cellText(r, c);
        shown << cells.join(QLatin1Char(' '));
    }
    const QString* line = nullptr;
    for (const QString& l : shown)
        if (l.contains(QLatin1String("E3_4")))
            line = &l;
    ASSERT_NE(line, nullptr) << shown.join(u'\n').toStdString();
    EXPECT_TRUE(line->contains(QLatin1String("E3_4 (Perioada venit)"))) << line->toStdString();
    EXPECT_TRUE(line->contains(QLatin1String("Vlad Sorin"))) << line->toStdString();
    EXPECT_TRUE(line->contains(QLatin1String("CNP 1850101400012"))) << line->toStdString();
}

TEST_P(D112ScreenTest, AClerksMonthEditCheckGenerateAndValidateThroughTheScreen)
{
    startEditing();
    // The validator the user installed, at the configured place.
    QTemporaryDir settingsDir;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
    pv::test::StandInValidator validator;
    d112::saveValidatorSettings(validator.settings());
    QString chosen;
    QStringList opened;
    auto previousQuestion = d112::setDeclarationSaveQuestion([&](const QString&) { return chosen; });
    auto previousOpener = d112::setDeclarationOpener([&](const QString& file) { opened << file; });
    QStringList boxes;
    MessageButton answer = MessageButton::Yes;
    ScopedMessageHook hook([&](const MessageRequest& r) {
        boxes << r.text;
        return answer;
    });

    TFFD1122501Velmora* f = open();
    ASSERT_NE(f, nullptr);
    enter(f);
    ASSERT_TRUE(f->InDetailView);
    ds::DataSet* m = dataSet(f, "Master");
    const QString keys = QStringLiteral("IdFG = %1 and IdDeclaratie = %2")
                             .arg(m->fieldByName(QStringLiteral("IdFG"))->asInteger())
                             .arg(m->fieldByName(QStringLiteral("idDeclaratie"))->asInteger());

    // A person corrected on his page and saved.
    ds::DataSet* asig = dataSet(f, "Asig");
    ASSERT_FALSE(asig->isEmpty());
    ASSERT_TRUE(pressOnPage(f, D112Page::Asigurati, "btnVeziSectiuni"));
    typeFirstName(f, QStringLiteral("Corectat"));
    f->ActionList1Update();
    ASSERT_TRUE(pv::test::ClickAction(f, "acSalveaza"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from sv_socAsigurat where prenAsig = 'Corectat' and ") + keys), 1);
    clickTab(f, D112Page::Asigurati);

    // The internal checks find nothing wrong in the demo declaration, and
    // say so.
    boxes.clear();
    ASSERT_TRUE(pressOnPage(f, D112Page::Erori, "btnVerificareInterna"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from sv_Verificari where ") + keys), 0);
    EXPECT_EQ(boxes, QStringList{QStringLiteral("Nu sunt erori")});

    // The validator's messages come back into the message grid, tied to the
    // person they name; a clean run says so.
    validator.answerErrors("E: cnpAsig invalid [IdAsig = 2]\n");
    boxes.clear();
    ASSERT_TRUE(pressOnPage(f, D112Page::Erori, "btnVerificareDUK"));
    const QString input = d112::declarationsFolder(DataModuleProgramFolder());
    ASSERT_GE(validator.arguments().size(), 5);
    EXPECT_EQ(validator.arguments()[2], QStringLiteral("-v"));
    EXPECT_TRUE(validator.arguments()[4].startsWith(input)) << validator.arguments()[4].toStdString();
    EXPECT_TRUE(QFile::exists(validator.arguments()[4]));
    ds::DataSet* errors = dataSet(f, "Erori");
    ASSERT_EQ(errors->recordCount(), 1);
    errors->first();
    EXPECT_EQ(errors->fieldByName(QStringLiteral("IdAngajat"))->asInteger(), 2);
    QFile::remove(validator.programDir() + QStringLiteral("/DUK/DUK/errors.txt"));
    ASSERT_TRUE(pressOnPage(f, D112Page::Erori, "btnVerificareDUK"));
    EXPECT_TRUE(boxes.contains(QStringLiteral("Fisierul a fost validat fara erori."))) << boxes.join(u'|').toStdString();

    // The file for the PDF form, at the chosen place, opened for the user.
    QTemporaryDir out;
    chosen = out.filePath(QStringLiteral("D112 ianuarie"));
    ASSERT_TRUE(pv::test::Tick(f->rbPDF()));
    // A fault the internal check finds (a person without his family name):
    // generating runs the check first and asks; a No writes nothing.
    const QString family = programConnection()
                               .scalar(QStringLiteral("select numeAsig from sv_socAsigurat where IdAsig = 1 and ") + keys)
                               .toString();
    programConnection().execute(QStringLiteral("update sv_socAsigurat set numeAsig = '' where IdAsig = 1 and ") + keys);
    boxes.clear();
    answer = MessageButton::No;
    ASSERT_TRUE(pressOnPage(f, D112Page::Erori, "btnGenereazaDeclaratie"));
    ASSERT_EQ(boxes.size(), 1) << boxes.join(u'|').toStdString();
    EXPECT_TRUE(boxes.first().startsWith(QStringLiteral("Verificarea declaratiei D112 a gasit "))) << boxes.first().toStdString();
    EXPECT_TRUE(boxes.first().contains(QStringLiteral("numeAsig"))) << boxes.first().toStdString();
    EXPECT_FALSE(QFile::exists(chosen + QStringLiteral(".xdp")));
    EXPECT_TRUE(opened.isEmpty());
    programConnection().execute(QStringLiteral("update sv_socAsigurat set numeAsig = '%1' where IdAsig = 1 and ").arg(family) +
                                keys);
    answer = MessageButton::Yes;
    ASSERT_TRUE(pressOnPage(f, D112Page::Erori, "btnGenereazaDeclaratie"));
    EXPECT_TRUE(QFile::exists(chosen + QStringLiteral(".xdp")));
    EXPECT_EQ(opened, QStringList{chosen + QStringLiteral(".xdp")});
    EXPECT_EQ(boxes.value(boxes.size() - 1),
              QStringLiteral("Fisierul D112 a fost scris: ") + QDir::toNativeSeparators(chosen + QStringLiteral(".xdp")));

    d112::setDeclarationSaveQuestion(std::move(previousQuestion));
    d112::setDeclarationOpener(std::move(previousOpener));
}

PV_INSTANTIATE_DB_TEST(D112ScreenTest);
