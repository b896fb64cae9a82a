// The payroll's own D112 declarations, both engines: a declaration of a
// settled month computed by the server and saved as the PDF form's data
// file; and the screen opened from its command.
#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QFile>
#include <QTemporaryDir>

#include "d112/file/D112Programs.h"
#include "framework/data/ClassRegistry.h"
#include "framework/data/QivError.h"
#include "payroll/declaration/BOD112.h"
#include "payroll/declaration/FD112.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "tests/payroll/month/MonthFixture.h"
#include "tests/support/ScreenTest.h"
#include "tests/support/UserInput.h"

using namespace pv;

namespace {

// Exercises the payroll's D112 declaration from computation to export on a database, and its form
// through the command that opens it. Setup carries a test month through the salary stages, then
// replaces the two places where an export reaches the desktop: the opener only records paths in
// `opened`, and the save dialog answers with `chosen`. The declaration tests append a declaration,
// give it its salary month, post it and call GenerateDeclaration, whose true argument also writes
// the data file. Results are read back by SQL, so they show what was stored and not just what the
// datasets hold.
class D112GenericTest : public pv::test::MonthTest {
protected:
    void SetUp() override
    {
        MonthTest::SetUp();
        addEmployees();
        // The stages run in this order and after the employees are added, because the declaration
        // is computed from a month that is already settled.
        for (const char* stage : {"_HR_GetPontaj", "_HR_GetAvans", "_HR_GetLichidare", "_HR_CalculDariLichidare"})
            runStage(stage);
        // setDeclarationOpener hands back the opener it replaces, which TearDown needs. The new
        // one captures `this`, so it must not stay installed longer than the fixture lives.
        m_opener = d112::setDeclarationOpener([this](const QString& f) { opened << f; });
        m_chooser = TFBOD112::ChooseDataFile();
        // `chosen` is read at the time of each export, so a test can change the answer between two
        // calls; an empty string stands for a cancelled dialog.
        TFBOD112::ChooseDataFile() = [this] { return chosen; };
    }
    void TearDown() override
    {
        // Both hooks outlive the test object. Left in place, they would let a later test call into
        // a destroyed fixture.
        d112::setDeclarationOpener(std::move(m_opener));
        TFBOD112::ChooseDataFile() = m_chooser;
        MonthTest::TearDown();
    }
    // A file that can't be opened reads as empty, so a missing export fails the content comparison
    // instead of needing a check of its own.
    static QByteArray read(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QString chosen;
    QStringList opened;
    d112::DeclarationOpener m_opener;
    std::function<QString()> m_chooser;
};

TEST_P(D112GenericTest, AMonthsDeclarationIsComputedSavedAndExported)
{
    std::unique_ptr<TFBOD112> bo(CreateBO<TFBOD112>());
    bo->Master()->open();
    bo->Master()->append();
    // The key is already there after append(), before any post, so the same id can be used in the
    // queries below.
    const int id = bo->Master()->fieldByName(QStringLiteral("idDeclaratie"))->asInteger();
    EXPECT_GT(id, 0);
    EXPECT_EQ(bo->Master()->fieldByName(QStringLiteral("IdTipDeclaratie"))->displayText(), QStringLiteral("nu"));
    bo->Master()->fieldByName(QStringLiteral("idLunaSalariala"))->setValue(1);
    bo->Master()->fieldByName(QStringLiteral("nume_declar"))->setValue(QStringLiteral("Ionescu"));
    bo->Master()->post();

    // Refreshing saves the unsaved declaration first, then computes it.
    bo->GenerateDeclaration(false);
    // No save is called here: GenerateDeclaration has to leave nothing pending, and the queries
    // that follow then look at the stored row.
    EXPECT_FALSE(bo->HasChanges());
    EXPECT_EQ(scalar(QStringLiteral("select nume_declar from _D112 where idDeclaratie = %1").arg(id)).toString(),
              QStringLiteral("Ionescu"));
    // Year and month are checked as one number: 2025 * 100 + 3 = 202503.
    EXPECT_EQ(scalar(QStringLiteral("select An * 100 + Luna from _D112 where idDeclaratie = %1").arg(id)).toInt(), 202503);
    EXPECT_TRUE(scalar(QStringLiteral("select continut from _D112 where idDeclaratie = %1").arg(id))
                    .toString()
                    .contains(QStringLiteral("declaratieUnica")));
    // The employer block is the month's declaration's, as the D112 side
    // holds it.
    const QString decl = QStringLiteral("(select max(IdDeclaratie) from sv_soc where IdFG = 1 and An = 2025 and Luna = 3)");
    EXPECT_EQ(scalar(QStringLiteral("select B_sal from _D112_Ang where idDeclaratie = %1").arg(id)).toInt(), 3);
    // The amount is compared with the month's own declaration rather than with a literal, so a
    // change in the fixture's salaries doesn't break the test.
    EXPECT_EQ(scalar(QStringLiteral("select B_brutSalarii from _D112_Ang where idDeclaratie = %1").arg(id)).toLongLong(),
              scalar(QStringLiteral("select B_brutSalarii from sv_socSecB where IdDeclaratie = ") + decl).toLongLong());
    EXPECT_EQ(scalar(QStringLiteral("select den from _D112_Ang where idDeclaratie = %1").arg(id)).toString(),
              QStringLiteral("Firma test SRL"));
    // The open datasets must show the computed values too, without the test reopening them.
    EXPECT_EQ(bo->Master()->fieldByName(QStringLiteral("B_sal"))->asInteger(), 3);
    ASSERT_EQ(bo->Detail()->recordCount(), 1);
    EXPECT_EQ(bo->Detail()->fieldByName(QStringLiteral("B_sal"))->asInteger(), 3);

    // Exported under a name without ".xdp": the data file gets it, the
    // blank form is copied beside it as D112.pdf; a second export does not
    // overwrite that copy.
    ASSERT_TRUE(QDir(programDir()).mkpath(QStringLiteral("Declaratii")));
    {
        // The inner scope closes the file, so its content is on disk before the export copies it.
        QFile blank(QDir(programDir()).filePath(QStringLiteral("Declaratii/D112.pdf")));
        ASSERT_TRUE(blank.open(QIODevice::WriteOnly));
        blank.write("blank form");
    }
    QTemporaryDir out;
    chosen = out.filePath(QStringLiteral("martie"));
    bo->GenerateDeclaration(true);
    // Asserted rather than expected, because opened[0] is indexed right after.
    ASSERT_EQ(opened, QStringList{out.filePath(QStringLiteral("martie.xdp"))});
    // The data file of the PDF form is an XDP package: the declaration in
    // its data (one XML declaration, the package's), then the form it
    // fills.
    const QByteArray package = read(opened[0]);
    EXPECT_TRUE(package.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")) << package.left(80).toStdString();
    // A second XML declaration in the middle of the package would make it malformed, so the
    // declaration's own one must be dropped when it is embedded.
    EXPECT_EQ(package.count("<?xml "), 1);
    // indexOf gives -1 for absent text, so the comparisons below prove both presence and order:
    // data element, declaration, its closing tag, then the link to the form.
    const qsizetype data = package.indexOf("<xfa:data>"), declaration = package.indexOf("<declaratieUnica ");
    EXPECT_GT(package.indexOf("<xdp:xdp xmlns:xdp=\"http://ns.adobe.com/xdp/\">"), 0);
    EXPECT_GT(data, 0);
    EXPECT_GT(declaration, data);
    EXPECT_GT(package.indexOf("</declaratieUnica>"), declaration);
    EXPECT_GT(package.indexOf("<pdf href=\"D112.pdf\""), package.indexOf("</declaratieUnica>"));
    EXPECT_TRUE(package.trimmed().endsWith("</xdp:xdp>"));
    EXPECT_EQ(read(out.filePath(QStringLiteral("D112.pdf"))), QByteArray("blank form"));
    {
        // Changing the copied form makes an overwrite by the next export visible.
        QFile filled(out.filePath(QStringLiteral("D112.pdf")));
        ASSERT_TRUE(filled.open(QIODevice::WriteOnly));
        filled.write("filled in");
    }
    chosen = out.filePath(QStringLiteral("aprilie.xdp"));
    bo->GenerateDeclaration(true);
    EXPECT_EQ(opened.last(), chosen);
    // With D112.pdf already taken, the blank form goes under the data file's base name:
    // aprilie.xdp brings aprilie.pdf.
    EXPECT_EQ(read(out.filePath(QStringLiteral("aprilie.pdf"))), QByteArray("blank form"));
    EXPECT_EQ(read(out.filePath(QStringLiteral("D112.pdf"))), QByteArray("filled in"));

    // A cancelled save dialog writes nothing.
    chosen.clear();
    bo->GenerateDeclaration(true);
    // Still the two paths of the earlier exports.
    EXPECT_EQ(opened.size(), 2);
}

TEST_P(D112GenericTest, ADeclarationWithoutItsMonthIsRefused)
{
    std::unique_ptr<TFBOD112> bo(CreateBO<TFBOD112>());
    bo->Master()->open();
    bo->Master()->append();
    // The post itself goes through without a month; the refusal comes only when the declaration is
    // generated.
    bo->Master()->post();
    EXPECT_THROW(bo->GenerateDeclaration(false), std::exception);
}

TEST_P(D112GenericTest, ACorrectedMonthIsReplacedOnlyWhenTheUserAgreesAndNeverUnderAnotherUser)
{
    std::unique_ptr<TFBOD112> bo(CreateBO<TFBOD112>());
    bo->Master()->open();
    bo->Master()->append();
    bo->Master()->fieldByName(QStringLiteral("idLunaSalariala"))->setValue(1);
    bo->Master()->post();
    bo->GenerateDeclaration(false);
    const QString decl = QStringLiteral("(select max(IdDeclaratie) from sv_soc where IdFG = 1 and An = 2025 and Luna = 3)");
    // A_6 of the first insured person is the witness for the whole test: 99 means the correction
    // survived, another value means the declaration was replaced.
    const QString a6 = QStringLiteral("select A_6 from sv_AsigA where IdDeclaratie = %1 and IdAsigurat = 1").arg(decl);
    // Refreshed as it was filled: no question.
    {
        // Had a question been asked, this No would abort the refresh; the empty `seen` list shows
        // there was none.
        pv::test::Answering none(MessageButton::No);
        bo->GenerateDeclaration(false);
        EXPECT_EQ(none.seen, QStringList());
    }

    // A correction typed into the month's declaration: "Refresh date" asks,
    // and a No keeps it.
    exec(QStringLiteral("update sv_AsigA set A_6 = 99 where IdDeclaratie = %1 and IdAsigurat = 1").arg(decl));
    {
        pv::test::Answering no(MessageButton::No);
        // A No comes out as EAbort, so nothing after the question runs and the typed 99 stays.
        EXPECT_THROW(bo->GenerateDeclaration(false), EAbort);
        EXPECT_EQ(no.seen.size(), 1);
    }
    EXPECT_EQ(scalar(a6).toInt(), 99);

    // Another user has it open: "Salveaza XML" is refused, naming him.
    auto other = otherSession();
    // The lock is taken through a second session under another name; IsLock 1 takes it and 0 gives
    // it back. An empty result from the procedure means it was granted.
    db::Params lock;
    lock.set(QStringLiteral("@IdSpatiu"), 1);
    lock.set(QStringLiteral("@IdDocument"), scalar(QStringLiteral("select ") + decl));
    lock.set(QStringLiteral("@IsLock"), 1);
    lock.set(QStringLiteral("@IdTipDocument"), -1);
    lock.set(QStringLiteral("@Utilizator"), QStringLiteral("Maria"));
    ASSERT_TRUE(other->callProcedure(QStringLiteral("_LockDocument"), lock).isEmpty());
    // The name must not be empty, or the export could end as a cancelled dialog instead of at the
    // lock.
    chosen = QTemporaryDir().filePath(QStringLiteral("x"));
    {
        // The user agrees to everything here, so only the lock can stop the replacement.
        pv::test::Answering yes(MessageButton::Yes);
        try {
            bo->GenerateDeclaration(true);
            // Reached only if nothing was thrown. A try block is used because the message has to
            // be searched for the holder's name.
            ADD_FAILURE() << "replaced a declaration another user holds";
        } catch (const EQivException& e) {
            EXPECT_TRUE(e.message().contains(QLatin1String("Maria"))) << e.what();
        }
    }
    EXPECT_EQ(scalar(a6).toInt(), 99);
    EXPECT_EQ(opened, QStringList());

    // Given back, a Yes replaces the correction by the settlement's.
    lock.set(QStringLiteral("@IsLock"), 0);
    other->callProcedure(QStringLiteral("_LockDocument"), lock);
    {
        pv::test::Answering yes(MessageButton::Yes);
        bo->GenerateDeclaration(false);
        EXPECT_EQ(yes.seen.size(), 1);
    }
    // Compared only with the typed 99, so the test doesn't depend on the settled figure.
    EXPECT_NE(scalar(a6).toInt(), 99);
}

class D112GenericScreenTest : public pv::test::ScreenTest {};

TEST_P(D112GenericScreenTest, TheScreenOpensFromItsCommandAndShowsTheCorrectionKind)
{
    // The payroll's declarations are made at a work point, not at the head office.
    setHeadOffice(pv::test::HeadOffice::No);
    auto* f = openScreen<TFFD112>(QStringLiteral("acD112"));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Declaratia D112"));
    auto* m = f->BO->Component<ds::DataSet>(QStringLiteral("Master"));
    // isHidden() reports the widget's own hidden flag, so the checks on rgRectificativa don't
    // depend on whether its parents are visible.
    mainForm().show();
    f->show();
    ASSERT_TRUE(pv::test::ClickAction(f, "acNewMaster"));
    EXPECT_TRUE(f->rgRectificativa->isHidden());
    ASSERT_TRUE(pv::test::Tick(f->chkRectificativa));
    EXPECT_FALSE(f->rgRectificativa->isHidden());
    // Ticking the box sets both fields to 1, the radio button moves the kind to 3, and clearing
    // the box hides the group and puts the kind back to 0.
    EXPECT_EQ(m->fieldByName(QStringLiteral("IdTipDeclaratie"))->asInteger(), 1);
    EXPECT_EQ(m->fieldByName(QStringLiteral("IdTipDeclaratieRectificativa"))->asInteger(), 1);
    ASSERT_TRUE(pv::test::Click(f, "rbRectificativa3"));
    EXPECT_EQ(m->fieldByName(QStringLiteral("IdTipDeclaratieRectificativa"))->asInteger(), 3);
    ASSERT_TRUE(pv::test::Tick(f->chkRectificativa, false));
    EXPECT_TRUE(f->rgRectificativa->isHidden());
    EXPECT_EQ(m->fieldByName(QStringLiteral("IdTipDeclaratieRectificativa"))->asInteger(), 0);
}

// The TEST_P bodies run only through these instantiations; a new parameterized fixture needs its
// own line here.
PV_INSTANTIATE_DB_TEST(D112GenericTest);
PV_INSTANTIATE_DB_TEST(D112GenericScreenTest);

} // namespace
