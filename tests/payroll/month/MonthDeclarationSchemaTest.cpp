// The salary months' D112 files as "Salveaza D112 (XML)" saves them, each
// validated against the authority's schema of 2024-2025: full time, part
// time under the minimum-wage rule, medical leave with its certificate,
// construction with its facilities and a continued certificate, a second
// contract. Both engines.
#include "tests/payroll/month/MonthFixture.h"

#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include "framework/data/QivError.h"
#include "payroll/month/BOLichidare.h"
#include "platform/xml/SchemaValidator.h"

using namespace pv;
using pv::test::Answering;

namespace {

class MonthDeclarationSchemaTest : public pv::test::MonthTest {
protected:
    void SetUp() override
    {
        MonthTest::SetUp();
        addEmployees();
        exec("update _Firma set CodFiscal = 'RO12345674' where IdFirma = 1");
        // Marin Ion's certificate as the user completes it: given by the
        // family doctor.
        exec("update _HR_AngajatConcediuBoala set IdLocPrescriere = -303001 where IdConcediu = 1");
        // The employer's standing data, as its declaration of an earlier
        // month holds them (the fill carries them over).
        exec("insert into sv_soc (IdFG, IdDeclaratie, An, Luna, cif, den, caen, casaAng, datCAM, bifa_CAM, "
             "nume_declar, prenume_declar, functie_declar, totalPlata_A) values (1, 900, 2023, 12, 12345674, "
             "'Firma test SRL', '6201', 'CJ', 1, 0, 'Pop', 'Ana', 'Administrator', 0)");
    }

    // The month computed and its file saved from the settlement's screen
    // (any question answered Yes).
    QByteArray savedFile(int month)
    {
        m_stageMonth = month;
        runStage("_HR_GetPontaj");
        runStage("_HR_GetLichidare");
        std::unique_ptr<TFBOLichidare> bo(CreateBO<TFBOLichidare>());
        bo->Master()->open();
        EXPECT_TRUE(bo->Master()->locate(QStringLiteral("IdLunaSalariu"), month));
        bo->GoToDetail();
        QTemporaryDir dir;
        Answering answering(MessageButton::Yes);
        bo->SaveDeclaratie112(dir.filePath(QStringLiteral("d112")));
        QFile f(dir.filePath(QStringLiteral("d112.xml")));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }

    static QString schemaErrors(const QByteArray& file)
    {
        const pv::xml::SchemaValidator schema(QStringLiteral("d112-2025"));
        EXPECT_TRUE(schema.isLoaded()) << schema.loadError().toStdString();
        QStringList out;
        for (const pv::xml::SchemaError& e : schema.validate(file))
            out << QStringLiteral("%1 %2 %3: %4").arg(e.line).arg(e.element, e.attribute, e.message);
        return out.join(QLatin1Char('\n'));
    }

    // The check's messages that come from the schema.
    QString schemaMessages()
    {
        QStringList out;
        for (const auto& r : programConnection()
                                 .select(QStringLiteral("select Mesaj1 from sv_Verificari where Mesaj1 like "
                                                        "'%schema ANAF%'"))
                                 .rows)
            out << r[0].toString();
        return out.join(QLatin1Char('\n'));
    }

    // Each person's elements in the file, by CNP: "element attr=value ...".
    static QMap<QString, QStringList> elementsOf(const QByteArray& file, const QStringList& shown)
    {
        QMap<QString, QStringList> out;
        QXmlStreamReader xml(file);
        QString person;
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            const QString name = xml.name().toString();
            if (name == QLatin1String("asigurat"))
                person = xml.attributes().value(QLatin1String("cnpAsig")).toString();
            if (person.isEmpty() || !name.startsWith(QLatin1String("asigurat")) || name == QLatin1String("asigurat"))
                continue;
            QString line = name;
            for (const QString& a : shown)
                if (xml.attributes().hasAttribute(a))
                    line += QLatin1Char(' ') + a + QLatin1Char('=') + xml.attributes().value(a).toString();
            out[person] << line;
        }
        return out;
    }
};

TEST_P(MonthDeclarationSchemaTest, EachMonthsFileIsValidAgainstTheAuthoritysSchema)
{
    // March 2025: Pop Ana full time, Ionescu Dan 4 hours a day under the
    // minimum-wage rule, Marin Ion with a medical certificate.
    {
        SCOPED_TRACE("2025-03");
        const QByteArray file = savedFile(1);
        EXPECT_EQ(schemaErrors(file), QString());
        EXPECT_EQ(schemaMessages(), QString());
        const auto persons = elementsOf(file, {QStringLiteral("A_3"), QStringLiteral("A_4"), QStringLiteral("A_sal1"),
                                               QStringLiteral("B1_3"), QStringLiteral("B1_4"), QStringLiteral("D_9")});
        // The part time is the contract's type, the daily norm stays 8; the
        // base salary is the contract's.
        EXPECT_EQ(persons.value(QStringLiteral("1850101400012")).first(),
                  QStringLiteral("asiguratA A_3=P4 A_4=8 A_sal1=2100"));
        // The certificate in section D of the section B group, its days and
        // amounts in B.3.
        EXPECT_EQ(persons.value(QStringLiteral("1850101400013")).mid(0, 5),
                  (QStringList{QStringLiteral("asiguratB1 B1_3=N B1_4=8"), QStringLiteral("asiguratB3"),
                               QStringLiteral("asiguratB4"), QStringLiteral("asiguratD D_9=01"),
                               QStringLiteral("asiguratE3")}));
        EXPECT_TRUE(file.contains("A_codBugetar=\"20470101XX\" A_codOblig=\"602\"") ||
                    file.contains("A_codOblig=\"602\" A_codBugetar=\"20470101XX\""));
        EXPECT_TRUE(file.contains("casaAng=\"CJ\"") && file.contains("datCAM=\"1\""));
    }
    // March 2024: Pop Ana in construction with the facilities, Marin Ion on
    // a continued certificate.
    {
        SCOPED_TRACE("2024-03");
        exec("insert into _HR_LunaSalariu (IdLunaSalariu, idFG, An, Luna) values (2, 1, 2024, 3)");
        exec("update _HR_AngajatContract set IsConstructii = 1 where IdContract = 1");
        exec("insert into _HR_AngajatConcediu (IdConcediu, IdAngajat, IdTipConcediu, DeLa, PanaLa) "
             "values (2, 3, -200063, '2024-03-11 00:00:00', '2024-03-15 00:00:00')");
        exec("insert into _HR_AngajatConcediuBoala (IdConcediu, IsContinuare, IdLocPrescriere) values (2, 1, -303001)");
        const QByteArray file = savedFile(2);
        EXPECT_EQ(schemaErrors(file), QString());
        EXPECT_EQ(schemaMessages(), QString());
        const auto persons = elementsOf(file, {QStringLiteral("A_1"), QStringLiteral("A_13f")});
        EXPECT_EQ(persons.value(QStringLiteral("2850101400011")).mid(0, 2),
                  (QStringList{QStringLiteral("asiguratA A_1=25"), QStringLiteral("asiguratA1 A_13f=6300")}));
        exec("update _HR_AngajatContract set IsConstructii = 0 where IdContract = 1");
    }
    // April 2025: Pop Ana with a second contract of 4 hours a day.
    {
        SCOPED_TRACE("2025-04");
        exec("insert into _HR_LunaSalariu (IdLunaSalariu, idFG, An, Luna) values (3, 1, 2025, 4)");
        exec("insert into _HR_AngajatContract (IdContract, IdAngajat, DeLa, IsActiv, IdCalendar) "
             "values (4, 1, '2025-04-01 00:00:00', 1, 1)");
        exec("insert into _HR_AngajatContractAditional (IdContractAditional, IdAngajat, IdContract, DeLa, "
             "SalIncadrare, OreLucruZi, Avans) values (41, 1, 4, '2025-04-01 00:00:00', 2500, 4, 0)");
        const QByteArray file = savedFile(3);
        EXPECT_EQ(schemaErrors(file), QString());
        EXPECT_EQ(schemaMessages(), QString());
    }
}

// A certificate whose place of prescription was never given: the form
// requires it (1 to 4), so the check before saving names the person, the
// element and the field, and nothing is saved unless the user says so.
TEST_P(MonthDeclarationSchemaTest, AFileTheSchemaRefusesIsSavedOnlyWhenTheUserSaysSo)
{
    exec("update _HR_AngajatConcediuBoala set IdLocPrescriere = null where IdConcediu = 1");
    runStage("_HR_GetPontaj");
    runStage("_HR_GetLichidare");
    std::unique_ptr<TFBOLichidare> bo(CreateBO<TFBOLichidare>());
    bo->Master()->open();
    ASSERT_TRUE(bo->Master()->locate(QStringLiteral("IdLunaSalariu"), 1));
    bo->GoToDetail();
    QTemporaryDir dir;
    {
        Answering answering(MessageButton::No);
        bo->SaveDeclaratie112(dir.filePath(QStringLiteral("d112")));
        ASSERT_EQ(answering.seen.size(), 1);
        EXPECT_TRUE(answering.seen[0].contains(QStringLiteral("Salvati totusi fisierul?")));
    }
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("d112.xml"))));
    EXPECT_EQ(schemaMessages(), QStringLiteral("Asigurat [IdAsig = 2] Marin Ion (CNP 1850101400013): fisierul nu "
                                               "respecta schema ANAF (valoare neacceptata): element asiguratD, camp "
                                               "D_10 (Loc prescriere)."));
    {
        Answering answering(MessageButton::Yes);
        bo->SaveDeclaratie112(dir.filePath(QStringLiteral("d112")));
    }
    QFile f(dir.filePath(QStringLiteral("d112.xml")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(schemaErrors(f.readAll()).contains(QLatin1String("D_10")));
}

// March 2024 (21 work days, minimum wage 3,300): Ionescu Dan works in
// construction 4 hours a day for 2,300 lei (4,600 full time, above the
// sector's 4,582), every day of the month. The facilities hold, and the
// part-time rule too: his CAS and CASS are those of the minimum wage.
// CAS 21.25 % of 3,300 = 701.25 -> 701, of which the employer tops up 701
// - 488.75 -> 489 = 212; CASS (due on the relieved part from 2024) 330, of
// which 100 on top; no tax. Section A declares those bases, its split by the
// facilities has them all relieved, and the limit amounts split the same
// way: 3,300 / 0, 701 / 0, 3,300 / 0, 330 / 0.
TEST_P(MonthDeclarationSchemaTest, TheConstructionFacilitiesSplitOfSectionsAAndBWithTheLimitAmounts)
{
    exec("insert into _HR_LunaSalariu (IdLunaSalariu, idFG, An, Luna) values (2, 1, 2024, 3)");
    exec("update _HR_AngajatContract set IsConstructii = 1 where IdContract = 2");
    exec("update _HR_AngajatContractAditional set SalIncadrare = 2300 where IdContractAditional = 21");
    exec("update _HR_AngajatContract set IsConstructii = 1 where IdContract = 1");
    exec("insert into _HR_AngajatConcediu (IdConcediu, IdAngajat, IdTipConcediu, DeLa, PanaLa) "
         "values (9, 1, (select IdElemDic from _ElemDictionar where IdDic = -522 and Cod = 'ST'), "
         "'2024-03-25 00:00:00', '2024-03-29 00:00:00')");
    const QByteArray file = savedFile(2);
    EXPECT_EQ(rows(QStringLiteral("select cast(CAS as integer), cast(CASDiferenta as integer), cast(CASS as integer), "
                                  "cast(CASSDiferenta as integer), cast(Impozit as integer) from _HR_LichidareAngajat "
                                  "where IdLunaSalariu = 2 and IdAngajat = 2")),
              QStringList{QStringLiteral("489|212|230|100|0")});
    EXPECT_EQ(schemaErrors(file), QString());
    // The internal check finds nothing but the fixture's made-up CNPs.
    EXPECT_EQ(rows(QStringLiteral("select Mesaj1 from sv_Verificari where Mesaj1 not like '%(cnpAsig) nu este valid%'")),
              QStringList());
    const auto persons =
        elementsOf(file, {QStringLiteral("A_1"), QStringLiteral("A_13"), QStringLiteral("A_14"), QStringLiteral("A_11"),
                          QStringLiteral("A_12"), QStringLiteral("A_13P"), QStringLiteral("A_14D"), QStringLiteral("A_12D"),
                          QStringLiteral("A_13f"), QStringLiteral("A_13i"), QStringLiteral("A_14f"), QStringLiteral("A_14i"),
                          QStringLiteral("A_11f"), QStringLiteral("A_11i"), QStringLiteral("A_12f"), QStringLiteral("A_12i"),
                          QStringLiteral("A_13fP"), QStringLiteral("A_13iP"), QStringLiteral("A_14fP"),
                          QStringLiteral("A_14iP"), QStringLiteral("A_11fP"), QStringLiteral("A_11iP"),
                          QStringLiteral("A_12fP"), QStringLiteral("A_12iP")});
    EXPECT_EQ(persons.value(QStringLiteral("1850101400012")).mid(0, 2),
              (QStringList{QStringLiteral("asiguratA A_1=25 A_13=3300 A_14=701 A_11=3300 A_12=330 A_13P=3300 A_14D=212 "
                                          "A_12D=100"),
                           QStringLiteral("asiguratA1 A_13f=3300 A_13i=0 A_14f=701 A_14i=0 A_11f=3300 A_11i=0 A_12f=330 "
                                          "A_12i=0 A_13fP=3300 A_13iP=0 A_14fP=701 A_14iP=0 A_11fP=3300 A_11iP=0 "
                                          "A_12fP=330 A_12iP=0")}));
    // Pop Ana, in construction full time for 6,300 lei (37.50 an hour),
    // on technical unemployment Monday 25 to Friday 29 March: worked 16
    // days, 4,800, the indemnity 40 h x 37.50 x 75 % = 1,125; gross 5,925,
    // all of it relieved: CAS 21.25 % = 1,259.06 -> 1,259, CASS 592.50 ->
    // 593. Section B declares her, its split by the facilities (B.4.1)
    // with her base salary; she was raised to nothing, so no limit amounts.
    const auto b = elementsOf(file, {QStringLiteral("B1_1"), QStringLiteral("B4_7"), QStringLiteral("B4_8"),
                                     QStringLiteral("B4_7f"), QStringLiteral("B4_7i"), QStringLiteral("B4_8f"),
                                     QStringLiteral("B4_8i"), QStringLiteral("B4_5f"), QStringLiteral("B4_5i"),
                                     QStringLiteral("B4_6f"), QStringLiteral("B4_6i"), QStringLiteral("B4_14f"),
                                     QStringLiteral("B4_14i"), QStringLiteral("SalBrut_B"), QStringLiteral("B4_7fP")});
    EXPECT_EQ(b.value(QStringLiteral("2850101400011")).mid(0, 4),
              (QStringList{QStringLiteral("asiguratB1 B1_1=25"), QStringLiteral("asiguratB4 B4_7=5925 B4_8=1259"),
                           QStringLiteral("asiguratB41 B4_7f=5925 B4_7i=0 B4_8f=1259 B4_8i=0 B4_5f=5925 B4_5i=0 "
                                          "B4_6f=593 B4_6i=0 B4_14f=5925 B4_14i=0 SalBrut_B=6300"),
                           QStringLiteral("asiguratE3")}));
}

PV_INSTANTIATE_DB_TEST(MonthDeclarationSchemaTest);

} // namespace
