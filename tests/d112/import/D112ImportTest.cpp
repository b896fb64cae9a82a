// The ten payroll files: the split of a declaration file into them, their
// import back into the same declaration, and the import's refusals, which
// leave the database as it was; both engines.
#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <future>
#include <thread>

#include "d112/database/D112Csv.h"
#include "d112/database/D112Procedures.h"
#include "d112/file/DeclarationLayouts.h"
#include "d112/import/CsvLayouts.h"
#include "d112/import/PayrollFiles.h"
#include "platform/db/ResultSet.h"
#include "tests/d112/D112Fixture.h"

using namespace pv;
using namespace pv::d112;

namespace {


// Declaration files as other payroll programs write them, by hand: the
// schema's attributes beside the form's, empty attributes, a month of two
// digits, persons out of their numbers' order, a name ending in a tab.
// The form of 2017, with the attributes the later forms dropped (tRisc,
// C1_41, C1_42, C1_6, D1, D4, E1_ct, E2_7 .. E2_130, A_20).
const char kForm2017[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<declaratieUnica xmlns="mfp:anaf:dgti:declaratie_unica:declaratie:v2" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xsi:schemaLocation="mfp:anaf:dgti:declaratie_unica:declaratie:v2 D112.xsd" luna_r="03" an_r="2017" d_rec="0" nume_declar="Marinescu" prenume_declar="Dan" functie_declar="Administrator">
  <angajator cif="12345674" rgCom="J40/1234/2010" caen="6201" den="Porvento Demo SRL" adrSoc="Bucuresti, Str. Fabricii nr. 12" telSoc="0211234567" faxSoc="" mailSoc="" adrFisc="" telFisc="" faxFisc="" mailFisc="" casaAng="B_" tRisc="0.150" dat="1" totalPlata_A="2190">
    <angajatorA A_codOblig="602" A_codBugetar="5503XXXXXX" A_datorat="440" A_deductibil="0" A_plata="440"/>
    <angajatorA A_codOblig="411" A_codBugetar="5502XXXXXX" A_datorat="869" A_deductibil="0" A_plata="869"/>
    <angajatorA A_codOblig="412" A_codBugetar="5502XXXXXX" A_datorat="578" A_deductibil="0" A_plata="578"/>
    <angajatorA A_codOblig="432" A_codBugetar="5502XXXXXX" A_datorat="303" A_deductibil="0" A_plata="303"/>
    <angajatorB B_cnp="2" B_sanatate="2" B_pensie="2" B_brutSalarii="5500" B_sal="2"/>
    <angajatorC1 C1_11="5500" C1_12="5500" C1_13="0" C1_41="0" C1_42="0" C1_T1="5500" C1_6="28" C1_7=""/>
    <angajatorC6 C6_baza="5500" C6_ct="28"/>
    <angajatorC7 C7_baza="5500" C7_ct="14"/>
    <angajatorD D1="2" D2="2" D3="2" D4="5500"/>
    <angajatorE1 E1_venit="0" E1_baza="0" E1_ct="0"/>
    <angajatorE2 E2_7="12" E2_8="" E2_130="7"/>
    <angajatorF1 F1_suma="440"/>
  </angajator>
  <asigurat idAsig="2" cnpAsig="2900714143483" numeAsig="St&#x103;nescu" prenAsig="Maria&#x9;" cnpAnt="" numeAnt="" prenAnt="" dataAng="01.02.2015" dataSf="" casaSn="B_" asigCI="1" asigSO="1">
    <asiguratA A_1="1" A_2="0" A_3="N" A_4="8" A_5="2500" A_6="184" A_7="0" A_8="23" A_9="2500" A_10="13" A_11="2500" A_12="138" A_13="2500" A_14="263" A_20="0"/>
    <asiguratE3 E3_1="A" E3_2="1" E3_3="1" E3_4="P" E3_8="2500" E3_12="250" E3_15="170"/>
  </asigurat>
  <asigurat idAsig="1" cnpAsig="1800515123451" numeAsig="Popescu" prenAsig="Ion" dataAng="15.03.2010" casaSn="B_" asigCI="1" asigSO="1">
    <asiguratA A_1="1" A_2="0" A_3="N" A_4="8" A_5="3000" A_6="184" A_7="0" A_8="23" A_9="3000" A_10="15" A_11="3000" A_12="165" A_13="3000" A_14="315" A_20="25"/>
    <asiguratE3 E3_1="A" E3_2="1" E3_3="1" E3_4="P" E3_8="3000" E3_12="0" E3_15="270"/>
  </asigurat>
</declaratieUnica>
)";

// The form of 2023 as an older program writes it: in Windows-1250 (the
// letters S and T with cedilla, a with breve as its single bytes), as the
// XML declaration says.
const char kForm2023In1250[] =
    "<?xml version=\"1.0\" encoding=\"windows-1250\"?>\r\n"
    "<declaratieUnica xmlns=\"mfp:anaf:dgti:declaratie_unica:declaratie:v5\" luna_r=\"05\" an_r=\"2023\" d_rec=\"0\" "
    "nume_declar=\"\xAA" "erban\" prenume_declar=\"\xDE" "ugui\" functie_declar=\"Director economic\">\r\n"
    "<angajator cif=\"12345674\" rgCom=\"J40/1234/2010\" caen=\"6201\" den=\"Porvento Demo SRL\" "
    "adrSoc=\"Bucure\xBAti\" casaAng=\"B_\" dat=\"1\" totalPlata_A=\"1750\">\r\n"
    "<angajatorA A_codOblig=\"602\" A_codBugetar=\"5503XXXXXX\" A_datorat=\"260\" A_deductibil=\"0\" A_scutit=\"0\" "
    "A_plata=\"260\"/>\r\n"
    "<angajatorA A_codOblig=\"412\" A_codBugetar=\"5502XXXXXX\" A_datorat=\"1000\" A_deductibil=\"0\" A_scutit=\"0\" "
    "A_plata=\"1000\"/>\r\n"
    "<angajatorA A_codOblig=\"432\" A_codBugetar=\"5502XXXXXX\" A_datorat=\"400\" A_deductibil=\"0\" A_scutit=\"0\" "
    "A_plata=\"400\"/>\r\n"
    "<angajatorA A_codOblig=\"480\" A_codBugetar=\"5511XXXXXX\" A_datorat=\"90\" A_deductibil=\"0\" A_scutit=\"0\" "
    "A_plata=\"90\"/>\r\n"
    "<angajatorB B_cnp=\"1\" B_sanatate=\"1\" B_pensie=\"1\" B_brutSalarii=\"4000\" B_sal=\"1\"/>\r\n"
    "<angajatorC4 C4_baza=\"4000\" C4_ct=\"90\"/>\r\n"
    "</angajator>\r\n"
    "<asigurat cnpAsig=\"1800515123451\" idAsig=\"1\" numeAsig=\"\xAA" "tef\xE3nescu\" prenAsig=\"Ion\" "
    "dataAng=\"15.03.2010\" casaSn=\"B_\" asigCI=\"1\" asigSO=\"1\">\r\n"
    "<asiguratA A_1=\"1\" A_2=\"0\" A_3=\"N\" A_4=\"8\" A_5=\"4000\" A_6=\"160\" A_7=\"0\" A_8=\"20\" A_9=\"4000\" "
    "A_11=\"4000\" A_12=\"400\" A_13=\"2600\" A_14=\"1000\" A_sal1=\"4000\" A_sal2=\"0\"/>\r\n"
    "<asiguratE3 E3_1=\"A\" E3_2=\"1\" E3_3=\"1\" E3_4=\"P\" E3_8=\"4000\" E3_12=\"0\" E3_15=\"260\"/>\r\n"
    "</asigurat>\r\n"
    "</declaratieUnica>\r\n";

// The form of 2024 as a program that writes more than the form asks: its
// own attributes on the root, the employer, an obligation, the section C
// row (an empty one among them), a person and his section A.
const char kForm2024WithOwnAttributes[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<declaratieUnica xmlns="mfp:anaf:dgti:declaratie_unica:declaratie:v6" versiuneProgram="7.4.1" luna_r="03" an_r="2024" d_rec="0" nume_declar="Marinescu" prenume_declar="Dan" functie_declar="Administrator">
  <angajator cif="12345674" codIntern="F-17" rgCom="J40/1234/2010" caen="6201" den="Porvento Demo SRL" adrSoc="Bucuresti" casaAng="_B" datCAM="1" bifa_CAM="0" totalPlata_A="1750" sucursala="Sediu &amp; depozit">
    <angajatorA A_codOblig="602" A_codBugetar="5503XXXXXX" A_datorat="260" A_deductibil="0" A_scutit="0" A_plata="260"/>
    <angajatorA A_codOblig="412" A_codBugetar="5502XXXXXX" A_datorat="1000" A_deductibil="0" A_scutit="0" A_plata="1000" nrDocPlata="OP 12" scadenta="25.04.2024"/>
    <angajatorA A_codOblig="432" A_codBugetar="5502XXXXXX" A_datorat="400" A_deductibil="0" A_scutit="0" A_plata="400"/>
    <angajatorA A_codOblig="480" A_codBugetar="5511XXXXXX" A_datorat="90" A_deductibil="0" A_scutit="0" A_plata="90"/>
    <angajatorB B_cnp="1" B_sanatate="1" B_pensie="1" B_brutSalarii="4000" B_sal="1"/>
    <angajatorC4 C4_baza="4000" notaC4="" C4_ct="90"/>
  </angajator>
  <asigurat cnpAsig="1800515123451" marca="M-7" idAsig="1" numeAsig="Popescu" prenAsig="Ion" dataAng="15.03.2010" casaSn="_B" asigCI="1" asigSO="1" Timp_E3="0" sectie="Productie">
    <asiguratA A_1="1" A_2="0" A_3="N" A_4="8" A_5="4000" A_6="160" A_7="0" A_8="20" A_9="4000" A_11="4000" A_12="400" A_13="2600" A_14="1000" A_sal1="4000" A_sal2="0" oreSuplimentare="4"/>
    <asiguratE3 E3_1="A" E3_2="1" E3_3="1" E3_4="P" E3_8="4000" E3_9="1400" E3_12="0" E3_14="2600" E3_15="260" E3_16="2340" E3_19="0" E3_21="0"/>
  </asigurat>
</declaratieUnica>
)";

// The attributes no form has that the two files above carry (the 2017 one
// with those the test adds to it).
const QStringList kOwnAttributes = {
    QStringLiteral("versiuneProgram"), QStringLiteral("codIntern"), QStringLiteral("sucursala"),
    QStringLiteral("nrDocPlata"),      QStringLiteral("scadenta"),  QStringLiteral("notaC4"),
    QStringLiteral("marca"),           QStringLiteral("sectie"),    QStringLiteral("oreSuplimentare"),
    QStringLiteral("cotaRisc"),        QStringLiteral("obsC6"),     QStringLiteral("obsC1")};

// Each element's attributes of that list, in the order written, the
// elements in order (the persons by their number).
QStringList ownAttributesInOrder(const QString& text)
{
    QStringList out;
    QXmlStreamReader xml(text);
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement)
            for (const QXmlStreamAttribute& a : xml.attributes())
                if (kOwnAttributes.contains(a.name().toString()))
                    out << xml.name().toString() + QLatin1Char('.') + a.name().toString() + QLatin1Char('=') +
                               a.value().toString();
    return out;
}

// The elements of a declaration's text in order, the persons by their
// number; each with the attributes of the form (not those of the schema's
// namespace), an empty one left out.
struct FileElement {
    QString name;
    QMap<QString, QString> attributes;
};

QList<FileElement> elementsOf(const QString& text)
{
    QList<FileElement> head;
    QMap<int, QList<FileElement>> persons;
    QXmlStreamReader xml(text);
    int person = -1;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::EndElement && xml.name() == QLatin1String("asigurat"))
            person = -1;
        if (token != QXmlStreamReader::StartElement)
            continue;
        FileElement e{xml.name().toString(), {}};
        for (const QXmlStreamAttribute& a : xml.attributes())
            if (a.namespaceUri().isEmpty() && !a.value().isEmpty())
                e.attributes.insert(a.name().toString(), a.value().toString());
        if (e.name == QLatin1String("asigurat"))
            person = e.attributes.value(QStringLiteral("idAsig")).toInt();
        (person >= 0 ? persons[person] : head) << e;
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    for (const QList<FileElement>& p : std::as_const(persons))
        head << p;
    return head;
}

// What differs between two declarations' texts, empty when none. A number
// is the same number however it is written ("03" is 3, "5500.00" is 5500).
QString differences(const QString& expected, const QString& actual)
{
    const QList<FileElement> a = elementsOf(expected), b = elementsOf(actual);
    QStringList out;
    static const QRegularExpression number(QStringLiteral("^-?[0-9]+(\\.[0-9]+)?$"));
    for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i) {
        if (i >= a.size() || i >= b.size() || a[i].name != b[i].name) {
            out << QStringLiteral("element %1: %2 / %3")
                       .arg(i)
                       .arg(i < a.size() ? a[i].name : QStringLiteral("-"), i < b.size() ? b[i].name : QStringLiteral("-"));
            break;
        }
        QStringList names = a[i].attributes.keys() + b[i].attributes.keys();
        names.removeDuplicates();
        for (const QString& n : names) {
            const QString x = a[i].attributes.value(n), y = b[i].attributes.value(n);
            const bool same = x == y || (number.match(x).hasMatch() && number.match(y).hasMatch() &&
                                         x.toDouble() == y.toDouble());
            if (!same)
                out << QStringLiteral("%1.%2: \"%3\" / \"%4\"").arg(a[i].name, n, x, y);
        }
    }
    return out.join(QLatin1Char('\n'));
}

// A declaration with every attribute of every form since 2017, each with a
// value of its own, as a payroll program that fills in the whole form
// writes it: the root and the employer with its sections, then one person
// with all of his. A form's file is this one with that form's attributes.
const char kEveryAttributeEmployer[] = R"(<declaratieUnica xmlns="@NS@" an_r="@AN@" luna_r="@LUNA@" d_rec="0" tip_rec="1" nume_declar="Marinescu" prenume_declar="Dan"
    functie_declar="T7functie_declar">
  <angajator cif="12345674" rgCom="T9rgCom" caen="4120" caenC="4120" den="Porvento Demo SRL" adrSoc="T13adrSoc"
      telSoc="T14telSoc" faxSoc="T15faxSoc" mailSoc="T16mailSoc" adrFisc="T17adrFisc" telFisc="T18telFisc"
      faxFisc="T19faxFisc" mailFisc="T20mailFisc" casaAng="B_" tRisc="0.150" dat="3" cifAf1="1800515100024"
      cifAf2="1800515100025" cifAf1_a="1800515100026" cifAf2_a="1800515100027" pond1="29.28" pond1_a="30.29"
      bifa_CAM="3" bifa_AgCon="4" totalPlata_A="1032">
    <angajatorA A_codOblig="602" A_codBugetar="5503XXXXXX" A_datorat="1035" A_deductibil="1036" A_scutit="1037"
        A_plata="1038"/>
    <angajatorB B_cnp="1800515100039" B_sanatate="50" B_pensie="51" B_brutSalarii="1042" B_sal="53"/>
    <angajatorC1 C1_11="1044" C1_12="1045" C1_13="1046" C1_21="1047" C1_22="1048" C1_23="1049" C1_31="1050"
        C1_32="1051" C1_33="1052" C1_T1="1053" C1_T2="1054" C1_T="1055" C1_T3="1056" C1_5="1057" C1_7="1058"
        C1_41="1059" C1_42="1060" C1_6="1061"/>
    <angajatorC2 C2_11="72" C2_12="73" C2_13="74" C2_14="75" C2_111="76" C2_112="77" C2_113="78" C2_114="79"
        C2_21="80" C2_22="81" C2_23="82" C2_24="83" C2_211="84" C2_212="85" C2_213="86" C2_214="87" C2_31="88"
        C2_32="89" C2_34="90" C2_41="91" C2_42="92" C2_44="93" C2_41a="94" C2_42a="95" C2_44a="96" C2_51="97"
        C2_52="98" C2_54="99" C2_15="1090" C2_16="1091" C2_115="1092" C2_116="1093" C2_25="1094" C2_26="1095"
        C2_215="1096" C2_216="1097" C2_36="1098" C2_46="1099" C2_46a="1100" C2_56="1101" C2_T6="1102"
        C2_10="1103" C2_140="1104" C2_7="1105" C2_8="1106" C2_9="1107" C2_110="1108" C2_120="1109" C2_130="1110"/>
    <angajatorC3 C3_11="121" C3_12="122" C3_21="123" C3_22="124" C3_31="125" C3_32="126" C3_41="127" C3_42="128"
        C3_13="1119" C3_14="1120" C3_23="1121" C3_24="1122" C3_33="1123" C3_34="1124" C3_43="1125" C3_44="1126"
        C3_total="1127" C3_suma="1128"/>
    <angajatorC4 C4_baza="1129" C4_ct="1130" C4_scutitaSo="1131"/>
    <angajatorC5 C5_baza="1132" C5_ct="1133"/>
    <angajatorC6 C6_baza="1134" C6_ct="1135"/>
    <angajatorC7 C7_baza="1136" C7_ct="1137"/>
    <angajatorD D1="148" D2="149" D3="150" D4="1141"/>
    <angajatorE1 E1_venit="1142" E1_baza="1143" E1_ct="1144"/>
    <angajatorE2 E2_11="155" E2_12="156" E2_14="157" E2_111="158" E2_112="159" E2_114="160" E2_21="161"
        E2_22="162" E2_24="163" E2_211="164" E2_212="165" E2_214="166" E2_31="167" E2_32="168" E2_34="169"
        E2_41="170" E2_42="171" E2_44="172" E2_41a="173" E2_42a="174" E2_44a="175" E2_51="176" E2_52="177"
        E2_54="178" E2_16="1169" E2_116="1170" E2_26="1171" E2_216="1172" E2_36="1173" E2_46="1174"
        E2_46a="1175" E2_56="1176" E2_66="1177" E2_10="1178" E2_140="1179" E2_7="1180" E2_8="1181" E2_9="1182"
        E2_110="1183" E2_120="1184" E2_130="1185"/>
    <angajatorE3 E3_11="196" E3_12="197" E3_21="198" E3_22="199" E3_31="200" E3_32="201" E3_41="202" E3_42="203"
        E3_13="1194" E3_14="1195" E3_23="1196" E3_24="1197" E3_33="1198" E3_34="1199" E3_43="1200" E3_44="1201"
        E3_total="1202" E3_suma="1203"/>
    <angajatorE4 E4_aj_nr="214" E4_aj_suma="1205"/>
    <angajatorF1 F1_suma="1206" F1_suma_ded="1207" F1_suma_scut="1208" F1_deplata="1209"/>
    <angajatorF2 F2_cif="1000210" F2_id="2" F2_suma="1212" F2_suma_ded="1213" F2_suma_scut="1214"
        F2_deplata="1215"/>
    <angajatorG cnp_d="1800515100216" den_d="T217den_d" nr_act_d="T218nr_act_d" data_d="04.04.2013"
        cnp_b="1800515100220" den_b="T221den_b" cuantum_b="6"/>
)";
const char kEveryAttributePerson[] = R"(  <asigurat idAsig="1" cnpAsig="1800515100224" numeAsig="Ionescu" prenAsig="Maria Elena"
      cnpAnt="1800515100227" numeAnt="T228numeAnt" prenAnt="T229prenAnt" dataAng="15.03.2015"
      dataSf="16.04.2016" cisAsig="1800515100232" casaSn="CJ" asigCI="4" asigSO="5" asigExc="6" motivExc="7"
      asigScu="1" CifSediu="1000239" detasat="3" cif_detasat="1800515100241" dataD1="27.03.2018"
      dataD2="01.04.2010" bifa_stat="7" stat_detasat="DE" acord_stat="2" plata_CAS="3" plata_CASS="4"
      plata_CAM="5" bifa_pilon2="6">
    <coAsigurati tip="S" cnp="1800515100252" nume="T253nume" prenume="T254prenume"/>
    <asiguratA A_1="4" A_2="5" A_3="N" A_4="7" A_5="1259" A_6="2" A_7="3" A_8="4" A_8r="5" A_8s="6" A_9="1265"
        A_10="1266" A_20="1267" A_11="1268" A_12="1269" A_13="1270" A_14="1271" A_11P="1272" A_12P="1273"
        A_13P="1274" A_14P="1275" A_12D="1276" A_14D="1277" A_sal1="1278" A_sal2="1279" A_13S="1280"
        A_13C="1281" A_11i="1282" A_12i="1283" A_13i="1284" A_14i="1285" A_5i="1286" A_11f="1287" A_12f="1288"
        A_13f="1289" A_14f="1290" A_5f="1291" A_11iP="1292" A_11fP="1293" A_12iP="1294" A_12fP="1295"
        A_13iP="1296" A_13fP="1297" A_14iP="1298" A_14fP="1299" A_81="1300" A_82="1301" SalBrut_A="1302"/>
    <asiguratB1 B1_1="3" B1_2="4" B1_3="6" B1_4="6" B1_5="1307" B1_6="1" B1_7="2" B1_8="3" B1_9="4"
        B1_10="1312" B1_15="6" B1_16="1314" B1_17="1315" B1_sal1="1316" B1_sal2="1317"/>
    <asiguratB2 B2_1="4" B2_2="5" B2_3="6" B2_4="7" B2_5="1322" B2_6="1323" B2_7="1324" B2_5P="1325"
        B2_6P="1326" B2_7P="1327" B2_5S="1328" B2_6S="1329" B2_7S="1330" B2_5C="1331" B2_6C="1332"
        B2_7C="1333" B2_6i="1334" B2_6f="1335" B2_7i="1336" B2_7f="1337"/>
    <asiguratB3 B3_1="3" B3_2="4" B3_3="5" B3_4="6" B3_5="7" B3_6="1" B3_8="2" B3_7="1345" B3_9="1346"
        B3_10="1347" B3_11="1348" B3_12="1349" B3_13="1350"/>
    <asiguratB4 B4_1="2" B4_2="3" B4_3="1353" B4_4="1354" B4_5="1355" B4_6="1356" B4_7="1357" B4_8="1358"
        B4_14="1359" B4_5P="1360" B4_6P="1361" B4_7P="1362" B4_8P="1363" B4_8D="1364" B4_6D="1365"
        B4_18="1366" B4_20="1367" B4_17="1368" B4_19="1369" B4_21="1370" B4_22="1371" B4_23="1372"
        B4_24="1373" B4_25="1374" B4_26="1375" B4_27="1376" B4_28="1377" B4_29="1378" B4_30="1379"
        B4_5i="1380" B4_6i="1381" B4_7i="1382" B4_8i="1383" B4_14i="1384" B4_5f="1385" B4_6f="1386"
        B4_7f="1387" B4_8f="1388" B4_14f="1389" B4_5iP="1390" B4_6iP="1391" B4_7iP="1392" B4_8iP="1393"
        B4_5fP="1394" B4_6fP="1395" B4_7fP="1396" B4_8fP="1397" B_81="1398" B_82="1399" SalBrut_B="1400"/>
    <asiguratC C_1="3" C_2="4" C_3="5" C_4="1404" C_5="7" C_8="1406" C_9="1407" C_10="1408" C_11="1409"
        C_17="5" C_18="1411" C_19="1412"/>
    <asiguratD D_1="T413D" D_2="T414D_2" D_3="T415D" D_4="T416D_4" Data_CMI="13.10.2013" D_5="14.11.2014"
        D_6="15.12.2015" D_7="16.01.2016" D_8="1800515100421" D_8a="1800515100422" D_9="01" D_10="5"
        D_11="A12" D_12="05" D_13="T427D_13" D_14="2" D_15="3" D_16="4" D_17="5" D_18="6" D_19="74.33"
        D_20="1434" D_21="1435" D_23="123"/>
    <asiguratE1 E1_1="1437" E1_2="1438" E1_5="1439" E1_6="1440" E1_7="1441" E1_3="2" E1_4="3"/>
    <asiguratE2 E2_1="1444" E2_2="1445" E2_3="1446" E2_4="1447"/>
    <asiguratE3 E3_1="A" E3_2="2" E3_3="3" E3_4="P" E3_5="01-2019" E3_6="12-2019" E3_7="7" E3_8="1455"
        E3_61="1456" E3_59="1457" E3_52="1458" E3_53="1459" E3_54="1460" E3_55="1461" E3_56="1462"
        E3_60="1463" E3_10="1464" E3_72="1465" E3_73="1466" E3_74="1467" E3_75="1468" E3_57="1469"
        E3_58="1470" E3_44="1471" E3_69="1472" E3_62="1473" E3_63="1474" E3_64="1475" E3_65="1476"
        E3_66="1477" E3_67="1478" E3_68="1479" E3_71="1480" E3_76="1481" E3_77="1482" E3_78="1483"
        E3_79="1484" E3_9="1485" E3_20="1486" E3_23="1487" E3_24="1488" E3_25="1489" E3_26="1490" E3_27="1491"
        E3_28="1492" E3_18="1493" E3_21="1494" E3_19="1495" E3_31="1496" E3_22="1497" E3_11="1498" E3_12="3"
        E3_121="1500" E3_122="1501" E3_1221="1502" E3_1222="1503" E3_13="1504" E3_14="1505" E3_15="1506"
        E3_16="1507" E3_37="03-2020" E3_38="6" E3_39="1510" E3_40="1511" E3_41="1512" E3_42="1513"
        E3_29="1514" E3_30="1515" E3_32="1516" E3_33="1517" E3_34="1518" E3_35="1519" E3_36="1520"
        E3_43="1521"/>
    <asiguratE4 cnp_ctr="T522cnp_ctr" nr_ctr="T523nr_ctr" data_ctr="12.09.2012" cota_ctr="76.25"
        suma_ctr="1526" den="T527den" cui="1800515100528" cota="80.29" suma="1530"/>
  </asigurat>
)";

// The attributes that not every form has, by the forms that have them
// (from, to: the first and last month, yyyymm; 0: open). Every other
// attribute of the text above is in every form.
struct FormAttributes {
    int from, to;
    const char* element;
    const char* names;
};
const FormAttributes kFormAttributes[] = {
    // 2017 only: the work-accident tariff, the special conditions and the
    // employer's health contribution of C1, the counts of D, the
    // contribution of E1, the settlement of E2, the person's A_20.
    {201701, 201712, "angajator", "tRisc"},
    {201701, 201712, "angajatorC1", "C1_41 C1_42 C1_6"},
    {201701, 201712, "angajatorD", "D1 D4"},
    {201701, 201712, "angajatorE1", "E1_ct"},
    {201701, 201712, "angajatorE2", "E2_7 E2_8 E2_9 E2_110 E2_120 E2_130"},
    {201701, 201712, "asiguratA", "A_20"},
    // 2017 and 2018: the settlement with the health fund, the unemployment
    // contributions and the wage guarantee fund.
    {201701, 201812, "angajatorC2", "C2_7 C2_8 C2_9 C2_110 C2_120 C2_130"},
    {201701, 201812, "angajatorC4", "C4_scutitaSo"},
    {201701, 201812, "angajatorC6", "C6_baza C6_ct"},
    {201701, 201812, "angajatorC7", "C7_baza C7_ct"},
    {201701, 201812, "asiguratA", "A_10"},
    {201701, 201812, "asiguratB4", "B4_4"},
    // From 2018: the work insurance contribution, the one exempt income.
    {201801, 0, "angajatorC2", "C2_140"},
    {201801, 0, "angajatorC4", "C4_baza C4_ct"},
    {201801, 0, "asiguratE3", "E3_18"},
    // From 2019: the construction facilities and the exempt incomes of
    // that form.
    {201901, 0, "angajator", "caenC cifAf1 cifAf2 cifAf1_a cifAf2_a pond1 pond1_a bifa_CAM"},
    {201901, 0, "angajatorA", "A_scutit"},
    {201901, 0, "angajatorC5", "C5_baza C5_ct"},
    {201901, 0, "angajatorF1", "F1_suma_scut"},
    {201901, 0, "angajatorF2", "F2_suma_scut"},
    {201901, 0, "asiguratA", "A_11i A_12i A_13i A_14i A_5i A_11f A_12f A_13f A_14f A_5f SalBrut_A"},
    {201901, 0, "asiguratB2", "B2_6i B2_6f B2_7i B2_7f"},
    {201901, 0, "asiguratB4", "B4_5i B4_6i B4_7i B4_8i B4_14i B4_5f B4_6f B4_7f B4_8f B4_14f SalBrut_B"},
    {201901, 0, "asiguratD", "Data_CMI"},
    {201901, 0, "asiguratE3", "E3_20 E3_23 E3_21 E3_19 E3_22"},
    // From July 2019: the person's section C, the days and incomes before
    // and after 22 July 2019, the other exempt incomes.
    {201907, 0, "asiguratA", "A_81 A_82"},
    {201907, 0, "asiguratB4", "B_81 B_82"},
    {201907, 0, "asiguratC", "C_1 C_2 C_3 C_4 C_5 C_8 C_9 C_10 C_11 C_17 C_18 C_19"},
    {201907, 0, "asiguratE3", "E3_24 E3_25 E3_26 E3_27 E3_28 E3_31 E3_29 E3_30 E3_32 E3_33 E3_34 E3_35 E3_36"},
    // From 2020: the indemnities of the state of emergency.
    {202001, 0, "asiguratB1", "B1_16 B1_17"},
    {202001, 0, "asiguratB4", "B4_18 B4_20 B4_17 B4_19"},
    {202001, 0, "asiguratE3", "E3_44 E3_37 E3_38 E3_39 E3_40 E3_41 E3_42 E3_43"},
    // From October 2020: isolation and quarantine, the kinds of indemnity.
    {202010, 0, "angajatorC2",
     "C2_111 C2_112 C2_113 C2_114 C2_23 C2_211 C2_212 C2_213 C2_214 C2_115 C2_116 C2_25 C2_215 C2_216"},
    {202010, 0, "angajatorE2", "E2_111 E2_112 E2_114 E2_211 E2_212 E2_214 E2_116 E2_216"},
    {202010, 0, "asiguratB4", "B4_21 B4_22 B4_23 B4_24 B4_25 B4_26 B4_27 B4_28 B4_29 B4_30"},
    // From June 2022: agriculture and food industry, oncology, the base
    // salary.
    {202206, 0, "angajator", "bifa_AgCon"},
    {202206, 0, "angajatorC2", "C2_41a C2_42a C2_44a C2_46a"},
    {202206, 0, "angajatorE2", "E2_41a E2_42a E2_44a E2_46a"},
    {202206, 0, "asiguratA", "A_sal1 A_sal2"},
    {202206, 0, "asiguratB1", "B1_sal1 B1_sal2"},
    {202206, 0, "asiguratD", "D_8a"},
    // From August 2022: the exemption's reason, the second pillar, the
    // minimum bases of art. 146/168 and what the employer bears of them.
    {202208, 0, "asigurat", "motivExc bifa_pilon2"},
    {202208, 0, "asiguratA",
     "A_11P A_12P A_13P A_14P A_12D A_14D A_11iP A_11fP A_12iP A_12fP A_13iP A_13fP A_14iP A_14fP"},
    {202208, 0, "asiguratB2", "B2_5P B2_6P B2_7P"},
    {202208, 0, "asiguratB4",
     "B4_5P B4_6P B4_7P B4_8P B4_8D B4_6D B4_5iP B4_6iP B4_7iP B4_8iP B4_5fP B4_6fP B4_7fP B4_8fP"},
    // From 2023: the untaxed sum and the gross gain, the incomes of E3 8.1
    // to 8.4.12 and 24.1 to 24.2.2.
    {202301, 0, "asiguratA", "A_13S A_13C"},
    {202301, 0, "asiguratB2", "B2_5S B2_6S B2_7S B2_5C B2_6C B2_7C"},
    {202301, 0, "asiguratE3",
     "E3_61 E3_59 E3_52 E3_53 E3_54 E3_55 E3_56 E3_60 E3_72 E3_73 E3_74 E3_75 E3_57 E3_58 E3_69 E3_62 E3_63 E3_64 "
     "E3_65 E3_66 E3_67 E3_68 E3_71 E3_76 E3_77 E3_78 E3_79 E3_121 E3_122 E3_1221 E3_1222"},
    // From November 2023: the days worked in Romania and abroad.
    {202311, 0, "asiguratA", "A_8r A_8s"},
    // Up to the form of 2024: the seat of a person, section G.
    {0, 202312, "asigurat", "CifSediu"},
    {0, 202312, "angajatorG", "cnp_d den_d nr_act_d data_d cnp_b den_b cuantum_b"},
};

// Whether the form of `period` (yyyymm) has the attribute.
bool formHas(int period, const QString& element, const QString& attribute)
{
    for (const FormAttributes& g : kFormAttributes)
        if (element == QLatin1String(g.element)
            && QString::fromLatin1(g.names).split(QLatin1Char(' ')).contains(attribute))
            return period >= g.from && (g.to == 0 || period <= g.to);
    return true;
}

// The file of the form of 2024-2025 made of one in the shape of the earlier
// forms: the health-insurance contribution's mark named datCAM, the
// detachment in its own element det1 (first in the person), the split of
// sections A and B4 in asiguratA1 and asiguratB41 (B_81 named B4_81), and
// the required numbers of each element written (0) where the file has none.
QString asForm2024(const QString& text, const QString& version)
{
    struct Element {
        int depth;
        QString name;
        QList<QPair<QString, QString>> attributes;
        QString take(const QString& n)
        {
            for (int i = 0; i < attributes.size(); ++i)
                if (attributes[i].first == n) {
                    const QString v = attributes[i].second;
                    attributes.removeAt(i);
                    return v;
                }
            return QString();
        }
        bool has(const QString& n) const
        {
            return std::any_of(attributes.begin(), attributes.end(), [&](const auto& a) { return a.first == n; });
        }
    };
    QList<Element> all;
    QXmlStreamReader r(text);
    int depth = 0;
    while (!r.atEnd()) {
        const auto token = r.readNext();
        if (token == QXmlStreamReader::StartElement) {
            Element e{depth++, r.name().toString(), {}};
            for (const QXmlStreamNamespaceDeclaration& n : r.namespaceDeclarations())
                e.attributes.append({QStringLiteral("xmlns"), n.namespaceUri().toString()});
            for (const QXmlStreamAttribute& a : r.attributes())
                e.attributes.append({a.name().toString(), a.value().toString()});
            all << e;
        } else if (token == QXmlStreamReader::EndElement) {
            --depth;
        }
    }
    auto moved = [](Element& from, const QString& name, const QStringList& names) {
        Element to{from.depth + (name == QLatin1String("det1") ? 1 : 0), name, {}};
        for (const QString& n : names)
            if (from.has(n)) {
                const QString own = n == QLatin1String("B_81") ? QStringLiteral("B4_81")
                                    : n == QLatin1String("B_82") ? QStringLiteral("B4_82") : n;
                to.attributes.append({own, from.take(n)});
            }
        return to;
    };
    const QStringList detachment = QStringLiteral("detasat cif_detasat dataD1 dataD2 bifa_stat stat_detasat acord_stat")
                                       .split(QLatin1Char(' '));
    const QStringList splitA = QStringLiteral("A_11i A_12i A_13i A_14i A_5i A_11f A_12f A_13f A_14f A_5f A_11iP A_11fP "
                                              "A_12iP A_12fP A_13iP A_13fP A_14iP A_14fP A_81 A_82 SalBrut_A")
                                   .split(QLatin1Char(' '));
    const QStringList splitB = QStringLiteral("B4_5i B4_6i B4_7i B4_8i B4_14i B4_5f B4_6f B4_7f B4_8f B4_14f B4_5iP "
                                              "B4_6iP B4_7iP B4_8iP B4_5fP B4_6fP B4_7fP B4_8fP B_81 B_82 SalBrut_B")
                                   .split(QLatin1Char(' '));
    QList<Element> out;
    for (Element e : all) {
        if (e.name == QLatin1String("angajator") && e.has(QStringLiteral("dat")))
            e.attributes.append({QStringLiteral("datCAM"), e.take(QStringLiteral("dat"))});
        Element extra{0, {}, {}};
        if (e.name == QLatin1String("asigurat"))
            extra = moved(e, QStringLiteral("det1"), detachment);
        else if (e.name == QLatin1String("asiguratA"))
            extra = moved(e, QStringLiteral("asiguratA1"), splitA);
        else if (e.name == QLatin1String("asiguratB4"))
            extra = moved(e, QStringLiteral("asiguratB41"), splitB);
        out << e;
        if (!extra.attributes.isEmpty())
            out << extra;
    }
    // The numbers each element requires, from the catalogue of the form.
    QHash<QString, QStringList> required;
    for (const CatalogueDataSet& ds : D112Catalogue::instance().dataSets(version))
        for (const CatalogueField& f : ds.fields)
            if (f.required && f.type != QLatin1String("String") && f.type != QLatin1String("Date") &&
                !f.xmlName().isEmpty())
                required[f.element.isEmpty() ? ds.element : f.element] << f.xmlName();
    QString result = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
    QList<QString> open;
    for (Element& e : out) {
        while (open.size() > e.depth) {
            result += QString((open.size() - 1) * 2, QLatin1Char(' ')) + QStringLiteral("</%1>\n").arg(open.takeLast());
        }
        for (const QString& n : required.value(e.name))
            if (!e.has(n))
                e.attributes.append({n, QStringLiteral("0")});
        QString attributes;
        for (const auto& [n, v] : e.attributes)
            attributes += QStringLiteral(" %1=\"%2\"").arg(n, v.toHtmlEscaped());
        result += QString(e.depth * 2, QLatin1Char(' ')) + QLatin1Char('<') + e.name + attributes + QStringLiteral(">\n");
        open << e.name;
    }
    while (!open.isEmpty())
        result += QString((open.size() - 1) * 2, QLatin1Char(' ')) + QStringLiteral("</%1>\n").arg(open.takeLast());
    return result;
}

// The declaration of a month in that month's form: only its attributes
// (and of those only the ones the form of `alsoInPeriod` has too) and its
// namespace; the persons after the employer in 2017 and inside it in
// the other forms, as programs place them either way.
QString formFile(int year, int month, const QString& ns, int alsoInPeriod = 0)
{
    const int period = year * 100 + month;
    const QString person = QString::fromLatin1(kEveryAttributePerson);
    QString whole = QString::fromLatin1(kEveryAttributeEmployer)
                    + (year == 2017 ? QStringLiteral("</angajator>\n") + person : person + QStringLiteral("</angajator>\n"))
                    + QStringLiteral("</declaratieUnica>\n");
    whole.replace(QLatin1String("@NS@"), ns)
        .replace(QLatin1String("@AN@"), QString::number(year))
        .replace(QLatin1String("@LUNA@"), QString::number(month));
    QString out = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
    QXmlStreamReader r(whole);
    int depth = 0;
    while (!r.atEnd()) {
        const auto token = r.readNext();
        if (token == QXmlStreamReader::StartElement) {
            const QString element = r.name().toString();
            QString attributes;
            for (const QXmlStreamNamespaceDeclaration& n : r.namespaceDeclarations())
                attributes += QStringLiteral(" xmlns=\"%1\"").arg(n.namespaceUri().toString());
            for (const QXmlStreamAttribute& a : r.attributes())
                if (formHas(period, element, a.name().toString())
                    && (alsoInPeriod == 0 || formHas(alsoInPeriod, element, a.name().toString())))
                    attributes +=
                        QStringLiteral(" %1=\"%2\"").arg(a.name().toString(), a.value().toString().toHtmlEscaped());
            // A section the form has none of is not written.
            if (attributes.isEmpty()) {
                r.skipCurrentElement();
                continue;
            }
            out += QString(depth * 2, QLatin1Char(' ')) + QLatin1Char('<') + element + attributes + QStringLiteral(">\n");
            ++depth;
        } else if (token == QXmlStreamReader::EndElement) {
            --depth;
            out += QString(depth * 2, QLatin1Char(' ')) + QStringLiteral("</%1>\n").arg(r.name().toString());
        }
    }
    EXPECT_FALSE(r.hasError()) << r.errorString().toStdString();
    if (period >= 202401)
        return asForm2024(out, versionOfPeriod(D112Catalogue::instance(), year, month));
    return out;
}

class D112ImportTest : public pv::test::D112Test {
protected:
    void SetUp() override
    {
        D112Test::SetUp();
        installDeclarationLayouts();
        installCsvLayouts();
        ASSERT_TRUE(m_dir.isValid());
    }

    db::Connection& con() { return programConnection(); }

    QStringList declarationText(int fg, int decl)
    {
        db::Params p;
        p.set(QStringLiteral("@IdFG"), fg);
        p.set(QStringLiteral("@IdDeclaratie"), decl);
        p.set(QStringLiteral("@Tip"), QStringLiteral("DUK"));
        const db::ResultSet rs = con().callProcedure(QStringLiteral("sv_GenereazaXML"), p);
        QStringList lines;
        for (const auto& r : rs.rows)
            lines << r[0].toString();
        return lines;
    }

    // The declaration's file split into the ten files of the folder; their
    // paths in slot order.
    QStringList split(const QString& xml, const QString& fco = QStringLiteral("123"))
    {
        storeDeclarationXml(con(), withoutXmlDeclarations(xml));
        db::Params p;
        p.set(QStringLiteral("@FCO"), fco);
        con().callProcedure(QStringLiteral("_sp_ProceseazaXML"), p);
        QStringList paths;
        QString prefix;
        for (int slot = 1; slot <= 10; ++slot) {
            const SplitCsvFile f = splitCsvFile(con(), slot, prefix);
            prefix = f.prefix;
            const QString path = m_dir.filePath(prefix + QStringLiteral("_") + csvSlotCode(slot) + QStringLiteral(".csv"));
            writeCsvFile(path, f.lines);
            paths << path;
        }
        return paths;
    }

    // Stages the files and runs the processing; the fault's text, empty
    // when the import went through.
    QString import(const QStringList& paths, bool replace = true)
    {
        for (const QString& path : paths)
            stagePayrollFile(con(), path);
        db::Params p;
        p.set(QStringLiteral("@LogLevel"), 1);
        p.set(QStringLiteral("@Inlocuieste"), replace ? 1 : 0);
        const db::ResultSet rs = con().callProcedure(QStringLiteral("sv_ImpDec"), p);
        const QString message = rs.value(0, QStringLiteral("Mesaj")).toString();
        EXPECT_EQ(p.value(QStringLiteral("@RETURN_VALUE")).toInt(), message.isEmpty() ? 0 : 1);
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from sv_ImpCSVLinii")).toInt(), 0);
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from CSVVelmora_impD112")).toInt(), 0);
        return message;
    }

    // A file with one value changed (by column, on the record starting at
    // `line`), or with a raw line appended or replaced.
    void setValue(const QString& path, int line, const QString& column, const QString& value)
    {
        QStringList lines = readPayrollFileLines(path);
        const QStringList header = parseCsvLines({lines[0]}, path).first().values;
        QStringList values = parseCsvLines({lines[line - 1]}, path).first().values;
        const int c = int(header.indexOf(column));
        ASSERT_GE(c, 0) << column.toStdString();
        values[c] = value;
        lines[line - 1] = csvLine(values);
        writeCsvFile(path, lines);
    }
    void setLine(const QString& path, int line, const QString& text)
    {
        QStringList lines = readPayrollFileLines(path);
        while (lines.size() < line)
            lines << QString();
        lines[line - 1] = text;
        writeCsvFile(path, lines);
    }

    // What the declarations of the database hold, to see that a refused
    // import left them as they were.
    QString snapshot()
    {
        QString s;
        for (const char* t : {"sv_soc", "sv_socCreante", "sv_socSecC", "sv_socAsigurat", "sv_AsigA", "sv_AsigA1",
                              "sv_AsigD", "sv_AsigE3", "_Counter"})
            s += QStringLiteral("%1=%2 ").arg(QString::fromLatin1(t), scalar(QStringLiteral("select count(*) from ") +
                                                                               QString::fromLatin1(t)).toString());
        return s + declarationText(2, 1).join(QLatin1Char('\n'));
    }

    QTemporaryDir m_dir;
};

TEST_P(D112ImportTest, SplitFilesImportBackIntoTheSameDeclaration)
{
    const QStringList original = declarationText(2, 1);
    const QStringList paths = split(original.join(QLatin1Char('\n')));
    ASSERT_EQ(paths.size(), 10);
    EXPECT_EQ(QFileInfo(paths[0]).fileName(), QStringLiteral("202501_PVP11201.csv"));
    EXPECT_EQ(QFileInfo(paths[9]).fileName(), QStringLiteral("202501_PVP11210.csv"));
    // The person file keys its lines by the employer and the person.
    const QStringList persons = readPayrollFileLines(paths[3]);
    ASSERT_EQ(persons.size(), 6);
    EXPECT_TRUE(persons[0].startsWith(QStringLiteral("perioada,cif,idAsig,"))) << persons[0].toStdString();

    // The month's declaration exists: without the user's consent nothing
    // is replaced.
    const QString before = snapshot();
    EXPECT_TRUE(import(paths, false).contains(QStringLiteral("exista deja")));
    EXPECT_EQ(snapshot(), before);

    ASSERT_EQ(import(paths), QString());
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from sv_soc where IdFG = 2 and An = 2025 and Luna = 1")).toInt(), 1);
    EXPECT_EQ(scalar(QStringLiteral("select FCO from sv_soc where IdFG = 2 and IdDeclaratie = 1")).toString(),
              QStringLiteral("123"));
    EXPECT_EQ(declarationText(2, 1), original);
    // The screen's section choice follows the person's rows: A&C for the
    // last person of the demo, B for the third.
    EXPECT_EQ(scalar(QStringLiteral("select eSecAB from sv_socAsigurat where IdFG = 2 and IdDeclaratie = 1 "
                                    "and IdAsig = 5")).toInt(), 3);
    EXPECT_EQ(scalar(QStringLiteral("select eSecAB from sv_socAsigurat where IdFG = 2 and IdDeclaratie = 1 "
                                    "and IdAsig = 3")).toInt(), 1);
    EXPECT_EQ(scalar(QStringLiteral("select eSecD from sv_socAsigurat where IdFG = 2 and IdDeclaratie = 1 "
                                    "and IdAsig = 3")).toInt(), 1);

    // A repeated import replaces it again under its number.
    ASSERT_EQ(import(paths), QString());
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from sv_soc")).toInt(), 1);
    EXPECT_EQ(declarationText(2, 1), original);
    EXPECT_TRUE(scalar(QStringLiteral("select Mesaj from LOG_Salvenorika order by Id desc limit 1"))
                    .toString()
                    .startsWith(QStringLiteral("Import terminat: 1 declaratii, 5 asigurati.")));
}

TEST_P(D112ImportTest, EveryFormOfTheDeclarationRoundTripsThroughTheTenFiles)
{
    // The demo declaration moved to a month of each form: its file (only
    // that form's fields, in that form's namespace), split and imported,
    // gives the same file again.
    const QList<QPair<int, int>> months = {{2017, 3},  {2018, 2}, {2018, 5}, {2018, 9}, {2019, 2},
                                           {2019, 5},  {2019, 9}, {2020, 5}, {2021, 6}, {2022, 6},
                                           {2022, 10}, {2023, 5}, {2024, 3}, {2025, 1}};
    for (const auto& [year, month] : months) {
        SCOPED_TRACE(QStringLiteral("%1-%2").arg(year).arg(month).toStdString());
        con().execute(QStringLiteral("update sv_soc set An = :a, Luna = :l where IdFG = 2"),
                      db::params({{QStringLiteral("a"), year}, {QStringLiteral("l"), month}}));
        const int decl = scalar(QStringLiteral("select max(IdDeclaratie) from sv_soc where IdFG = 2")).toInt();
        const QStringList original = declarationText(2, decl);
        ASSERT_FALSE(original.isEmpty());
        if (year == 2017)
            EXPECT_TRUE(original.join(QString()).contains(QStringLiteral("declaratie_unica:declaratie:v2")));
        const QStringList paths = split(original.join(QLatin1Char('\n')));
        ASSERT_EQ(paths.size(), 10);
        ASSERT_EQ(import(paths), QString());
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from sv_soc where IdFG = 2")).toInt(), 1);
        const int again = scalar(QStringLiteral("select max(IdDeclaratie) from sv_soc where IdFG = 2")).toInt();
        EXPECT_EQ(declarationText(2, again), original);
    }
}

TEST_P(D112ImportTest, AnotherSessionsFilesAreNeitherReadNorForgotten)
{
    const QStringList original = declarationText(2, 1);
    const QStringList paths = split(original.join(QLatin1Char('\n')));
    // Another user files a broken first file of his own meanwhile.
    const QString broken = m_dir.filePath(QStringLiteral("X_PVP11201.csv"));
    writeCsvFile(broken, {QStringLiteral("perioada,cif"), QStringLiteral("abc,1")});
    auto other = database().connect();
    stagePayrollFile(*other, broken);
    for (const QString& path : paths)
        stagePayrollFile(con(), path);
    stagePayrollFile(*other, broken);
    db::Params p;
    p.set(QStringLiteral("@LogLevel"), 1);
    p.set(QStringLiteral("@Inlocuieste"), 1);
    const db::ResultSet rs = con().callProcedure(QStringLiteral("sv_ImpDec"), p);
    EXPECT_EQ(rs.value(0, QStringLiteral("Mesaj")).toString(), QString());
    EXPECT_EQ(declarationText(2, 1), original);
    EXPECT_EQ(other->scalar(QStringLiteral("select Fisier from sv_ImpCSVLinii")).toString(),
              QStringLiteral("X_PVP11201.csv"));
}

// The split's reader answers the split's own files and nothing else: not
// the users' table with its password hashes, not another table by a name
// spelled otherwise.
TEST_P(D112ImportTest, TheFilesReaderAnswersOnlyTheSplitsFiles)
{
    split(declarationText(2, 1).join(QLatin1Char('\n')));
    const auto read = [&](const char* table) {
        db::Params p;
        p.set(QStringLiteral("@schemaname"), QStringLiteral("dbo"));
        p.set(QStringLiteral("@tablename"), QString::fromLatin1(table));
        p.set(QStringLiteral("@header"), QStringLiteral("Y"));
        return con().callProcedure(QStringLiteral("get_csvFormat"), p);
    };
    EXPECT_GT(read("impD112_PVP11201").rowCount(), 1);
    for (const char* table : {"_Utilizator", "_utilizator", "impD112_Linii", "_AppParam", "xx_XML"}) {
        SCOPED_TRACE(table);
        try {
            const db::ResultSet rs = read(table);
            ADD_FAILURE() << "answered " << rs.rowCount() << " rows";
        } catch (const db::DbError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("get_csvFormat: tabela %1 nu este un fisier al importului D112.")
                                       .arg(QLatin1String(table)));
        }
    }
}

// A program killed in the middle of an import or a split leaves its files
// in the database; the next import or split removes them, and never those
// of a user still at work.
TEST_P(D112ImportTest, TheFilesOfAKilledImportGoAtTheNextImport)
{
    const QStringList original = declarationText(2, 1);
    const QStringList paths = split(original.join(QLatin1Char('\n')));
    auto killed = database().connect();
    auto working = database().connect();
    for (const QString& path : paths.mid(0, 3))
        stagePayrollFile(*killed, path);
    storeDeclarationXml(*killed, withoutXmlDeclarations(original.join(QLatin1Char('\n'))));
    db::Params p;
    p.set(QStringLiteral("@FCO"), QStringLiteral("123"));
    killed->callProcedure(QStringLiteral("_sp_ProceseazaXML"), p);
    stagePayrollFile(*working, paths[0]);
    const QString killedSession = killed->sessionId();
    const auto rowsOf = [&](const QString& session) {
        int n = 0;
        for (const char* table : {"sv_ImpCSVLinii", "impD112_Linii", "xx_XML"})
            n += scalar(QStringLiteral("select count(*) from %1 where Sesiune = '%2'")
                            .arg(QString::fromLatin1(table), session))
                     .toInt();
        return n;
    };
    ASSERT_GT(rowsOf(killedSession), 3);
    test::closeSession(killed, con());

    for (const QString& path : paths)
        stagePayrollFile(con(), path);
    db::Params run;
    run.set(QStringLiteral("@LogLevel"), 1);
    run.set(QStringLiteral("@Inlocuieste"), 1);
    EXPECT_EQ(con().callProcedure(QStringLiteral("sv_ImpDec"), run).value(0, QStringLiteral("Mesaj")).toString(), QString());
    EXPECT_EQ(rowsOf(killedSession), 0);
    EXPECT_EQ(rowsOf(working->sessionId()), 1) << "a live user's file stays";
    EXPECT_EQ(declarationText(2, 1), original);
}

// A NUL in a payroll file is refused on both engines alike, naming the file
// and the line, before anything is filed.
TEST_P(D112ImportTest, ANulInAPayrollFileIsRefusedNamingItsLine)
{
    const QStringList paths = split(declarationText(2, 1).join(QLatin1Char('\n')));
    QStringList lines = readPayrollFileLines(paths[3]);
    ASSERT_GE(lines.size(), 2);
    lines[1].insert(5, QChar(0));
    writeCsvFile(paths[3], lines);
    try {
        stagePayrollFile(con(), paths[3]);
        ADD_FAILURE() << "filed";
    } catch (const std::exception& e) {
        const QString message = QString::fromUtf8(e.what());
        EXPECT_TRUE(message.contains(QFileInfo(paths[3]).fileName() + QStringLiteral(", linia 2"))) << e.what();
        EXPECT_TRUE(message.contains(QStringLiteral("NUL"))) << e.what();
    }
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from sv_ImpCSVLinii")).toInt(), 0);
    // A declaration file with a NUL is refused before it is stored.
    QByteArray xml = declarationText(2, 1).join(QLatin1Char('\n')).toUtf8();
    xml.insert(xml.indexOf('\n') + 3, '\0');
    try {
        decodeDeclarationFile(xml, QStringLiteral("d112.xml"));
        ADD_FAILURE() << "read";
    } catch (const std::exception& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("d112.xml, linia 2"))) << e.what();
    }
}

// The program files its lines without staging them; a caller that stages
// them row by row (sv_ImpCSV) gets the same file: each line in its place,
// a number left out an empty line, a repeated number read once.
TEST_P(D112ImportTest, LinesStagedRowByRowAreFiledAsTheProgramFilesThem)
{
    const QStringList lines{QStringLiteral("perioada,cif"), QStringLiteral("202501,\"12345674\""), QString(),
                            QStringLiteral("202501,ăîșț")};
    auto filed = [&] {
        const QByteArray text = scalar(QStringLiteral("select Continut from sv_ImpCSVLinii where Slot = 1")).toByteArray();
        return QString::fromUtf8(qUncompress(text));
    };
    pv::database::d112::FilePayrollLines(con(), QStringLiteral("202501_PVP11201.csv"), lines);
    const QString direct = filed();
    EXPECT_EQ(direct, lines.join(QLatin1Char('\n')));

    const QString session = con().sessionId();
    for (const auto& [id, line] : std::initializer_list<std::pair<int, QString>>{
             {4, lines[3]}, {1, lines[0]}, {2, lines[1]}, {2, QStringLiteral("repetat")}})
        con().execute(QStringLiteral("insert into CSVVelmora_impD112 (Sesiune, Id, Continut) values (:s, :i, :c)"),
                      db::params({{QStringLiteral("s"), session}, {QStringLiteral("i"), id}, {QStringLiteral("c"), line}}));
    db::Params p;
    p.set(QStringLiteral("@Tabel"), QStringLiteral("202501_PVP11201.csv"));
    con().callProcedure(QStringLiteral("sv_ImpCSV"), p);
    EXPECT_EQ(filed().section(QLatin1Char('\n'), 0, 0), lines[0]);
    EXPECT_EQ(filed().section(QLatin1Char('\n'), 2), direct.section(QLatin1Char('\n'), 2));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from sv_ImpCSVLinii")).toInt(), 1);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from CSVVelmora_impD112")).toInt(), 0);

    // A name of no slot is refused either way.
    EXPECT_THROW(pv::database::d112::FilePayrollLines(con(), QStringLiteral("altceva.csv"), lines), std::exception);
}

TEST_P(D112ImportTest, ANewMonthBecomesANewDeclaration)
{
    QString xml = declarationText(2, 1).join(QLatin1Char('\n'));
    xml.replace(QStringLiteral("luna_r=\"1\""), QStringLiteral("luna_r=\"2\""));
    const QStringList paths = split(xml);
    EXPECT_EQ(QFileInfo(paths[0]).fileName(), QStringLiteral("202502_PVP11201.csv"));
    ASSERT_EQ(import(paths, false), QString());
    const QVariant id = scalar(QStringLiteral("select IdDeclaratie from sv_soc where IdFG = 2 and Luna = 2"));
    ASSERT_FALSE(id.isNull());
    EXPECT_NE(id.toInt(), 1);
    EXPECT_EQ(declarationText(2, id.toInt()).join(QLatin1Char('\n')), xml);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from sv_socAsigurat where IdDeclaratie = ") + id.toString()).toInt(), 5);
}

TEST_P(D112ImportTest, ADeclarationAnotherUserHasOpenIsNotReplaced)
{
    const QStringList paths = split(declarationText(2, 1).join(QLatin1Char('\n')));
    const QString before = snapshot();
    auto other = database().connect();
    db::Params lock;
    lock.set(QStringLiteral("@IdSpatiu"), 2);
    lock.set(QStringLiteral("@IdDocument"), 1);
    lock.set(QStringLiteral("@IsLock"), 1);
    lock.set(QStringLiteral("@IdTipDocument"), -1);
    lock.set(QStringLiteral("@Utilizator"), QStringLiteral("Maria"));
    ASSERT_TRUE(other->callProcedure(QStringLiteral("_LockDocument"), lock).isEmpty());
    const QString refused = import(paths);
    EXPECT_TRUE(refused.contains(QLatin1String("Maria"))) << refused.toStdString();
    EXPECT_EQ(snapshot(), before);
    // Given back, the same files go in.
    lock.set(QStringLiteral("@IsLock"), 0);
    other->callProcedure(QStringLiteral("_LockDocument"), lock);
    EXPECT_EQ(import(split(declarationText(2, 1).join(QLatin1Char('\n')))), QString());
}

TEST_P(D112ImportTest, TwoSessionsImportingANewMonthMakeOneDeclaration)
{
    QString xml = declarationText(2, 1).join(QLatin1Char('\n'));
    xml.replace(QStringLiteral("luna_r=\"1\""), QStringLiteral("luna_r=\"2\""));
    const QStringList paths = split(xml);
    // Another user's program stages the same files of the new month and
    // processes them while this session's import of them is not committed.
    std::promise<void> staged, go;
    std::future<QString> other = std::async(std::launch::async, [&] {
        auto con = database().connect();
        for (const QString& path : paths)
            stagePayrollFile(*con, path);
        staged.set_value();
        go.get_future().wait();
        db::Params p;
        p.set(QStringLiteral("@LogLevel"), 1);
        p.set(QStringLiteral("@Inlocuieste"), 0);
        return con->callProcedure(QStringLiteral("sv_ImpDec"), p).value(0, QStringLiteral("Mesaj")).toString();
    });
    staged.get_future().wait();
    for (const QString& path : paths)
        stagePayrollFile(con(), path);
    con().beginTrans();
    db::Params p;
    p.set(QStringLiteral("@LogLevel"), 1);
    p.set(QStringLiteral("@Inlocuieste"), 0);
    EXPECT_EQ(con().callProcedure(QStringLiteral("sv_ImpDec"), p).value(0, QStringLiteral("Mesaj")).toString(), QString());
    go.set_value();
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    con().commitTrans();
    // The other import finds the month's declaration made: it asks to replace it.
    EXPECT_TRUE(other.get().contains(QLatin1String("exista deja")));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from sv_soc where IdFG = 2 and Luna = 2")).toInt(), 1);
}

TEST_P(D112ImportTest, AFaultyLineIsNamedAndNothingStays)
{
    const QStringList original = declarationText(2, 1);
    struct Case {
        const char* what;
        int slot, line;
        const char* column;  // a value changed, or (null) the raw line below
        const char* value;
        const char* expected;
    };
    const Case cases[] = {
        {"too many columns", 6, 2, nullptr, "202501,12345674,1,x", "linia 2: linia are 4 coloane"},
        {"a word for an amount", 2, 3, "A_datorat", "abc", "linia 3, coloana A_datorat"},
        {"no such day", 4, 2, "dataAng", "31.02.2025", "PVP11204.csv, linia 2, coloana dataAng"},
        {"section of no person", 6, 2, "idAsig", "99", "asiguratul 99 lipseste"},
        {"a month of no version", 1, 2, "perioada", "201001", "nu corespunde niciunei versiuni"},
        {"no payroll firm", 1, 2, "cif", "999", "nu exista o firma de salarizare"},
        {"a quote never closed", 8, 2, nullptr, "202501,\"12345674,4,1", "ghilimele deschise"},
        {"an unknown column", 3, 1, nullptr, "perioada,cif,sectiune,B_nimic", "coloana B_nimic"},
        {"a line of no declaration", 2, 2, "cif", "11", "lipseste din fisierul PVP11201"},
    };
    const QString before = snapshot();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QStringList paths = split(original.join(QLatin1Char('\n')));
        const QString path = paths[c.slot - 1];
        if (c.column)
            setValue(path, c.line, QString::fromLatin1(c.column), QString::fromLatin1(c.value));
        else
            setLine(path, c.line, QString::fromLatin1(c.value));
        const QString message = import(paths);
        EXPECT_TRUE(message.contains(QString::fromLatin1(c.expected))) << message.toStdString();
        EXPECT_TRUE(message.contains(QFileInfo(path).fileName())) << message.toStdString();
        EXPECT_EQ(snapshot(), before);
        EXPECT_EQ(scalar(QStringLiteral("select Mesaj from LOG_Salvenorika order by Id desc limit 1")).toString(),
                  QStringLiteral("Eroare: ") + message);
    }
}

// A value longer than the field it goes to is refused naming its file, line
// and field, on both engines (SQLite would keep it whole), counted in
// characters as the engines count them: a name of 75 letters with
// diacritics goes in, one more is refused, as is a firm code of 11.
TEST_P(D112ImportTest, AValueLongerThanItsFieldIsRefusedNamingFileLineAndField)
{
    const QStringList original = declarationText(2, 1);
    const QString atBound(75, QChar(0x0103));
    struct Case {
        const char* what;
        int slot;
        const char* column;
        QString value;
        const char* expected;  // empty: imported
    };
    const Case cases[] = {
        {"a name of 75 letters", 4, "numeAsig", atBound, ""},
        {"a name of 76 letters", 4, "numeAsig", atBound + QChar(0x0103),
         "PVP11204.csv, linia 2, coloana numeAsig: valoarea este mai lunga decat campul ei (cel mult 75 caractere)."},
        {"a firm code of 11 digits", 1, "FCO", QStringLiteral("12345678901"),
         "PVP11201.csv, linia 2, coloana FCO: valoarea este mai lunga decat campul ei (cel mult 10 caractere)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString before = snapshot();
        const QStringList paths = split(original.join(QLatin1Char('\n')));
        setValue(paths[c.slot - 1], 2, QString::fromLatin1(c.column), c.value);
        const QString message = import(paths);
        if (*c.expected == 0) {
            EXPECT_EQ(message, QString());
            EXPECT_EQ(scalar(QStringLiteral("select count(*) from sv_socAsigurat where IdFG = 2 and numeAsig = '%1'")
                                 .arg(c.value))
                          .toInt(),
                      1);
            continue;
        }
        EXPECT_TRUE(message.endsWith(QString::fromLatin1(c.expected))) << message.toStdString();
        EXPECT_EQ(snapshot(), before);
    }
}

TEST_P(D112ImportTest, FilesInWindows1250OrWithAByteOrderMarkReadTheSame)
{
    const QStringList original = declarationText(2, 1);
    const QStringList paths = split(original.join(QLatin1Char('\n')));
    // The persons' names carry Romanian letters (the demo's fifth person).
    const QString utf8 = readPayrollFileLines(paths[3]).join(QStringLiteral("\r\n"));
    ASSERT_TRUE(utf8.contains(QStringLiteral("St\u0103nescu")));

    QStringEncoder cp1250("windows-1250");
    ASSERT_TRUE(cp1250.isValid());
    // Windows-1250 has no comma-below letters: a payroll program on Windows
    // writes the cedilla ones.
    QString legacy = utf8;
    legacy.replace(QChar(0x0218), QChar(0x015E)).replace(QChar(0x0219), QChar(0x015F));
    {
        QFile f(paths[3]);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(cp1250.encode(legacy));
    }
    EXPECT_EQ(readPayrollFileLines(paths[3]).join(QStringLiteral("\r\n")), legacy);
    {
        QFile f(paths[4]);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        f.close();
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("\xEF\xBB\xBF" + bytes);
    }
    ASSERT_EQ(import(paths), QString());
    EXPECT_EQ(scalar(QStringLiteral("select prenAsig from sv_socAsigurat where IdFG = 2 and IdDeclaratie = 1 "
                                    "and IdAsig = 5")).toString(),
              QStringLiteral("\u015Etefania"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from sv_AsigCoasigurati")).toInt(), 1);
}

TEST_P(D112ImportTest, TheSplitRefusesWhatIsNotADeclarationOfAKnownForm)
{
    const QString xml = declarationText(2, 1).join(QLatin1Char('\n'));
    struct Case {
        const char* what;
        QString text;
        QString fco;
        const char* expected;
    };
    const Case cases[] = {
        {"firm code of two digits", xml, QStringLiteral("12"), "3 cifre"},
        {"firm code left as dots", xml, QStringLiteral("..."), "3 cifre"},
        {"not well formed", xml.left(xml.size() / 2) + QStringLiteral("<x"), QStringLiteral("123"), "nu este corect"},
        {"unknown namespace", QString(xml).replace(QStringLiteral("declaratie:v6"), QStringLiteral("declaratie:v99")),
         QStringLiteral("123"), "nu este o declaratie D112 cunoscuta"},
        {"an entity", QStringLiteral("<!DOCTYPE d [<!ENTITY e SYSTEM \"file:///etc/passwd\">]>") + xml,
         QStringLiteral("123"), "tip de document"},
        {"an element of no version", QString(xml).replace(QStringLiteral("<angajatorB "), QStringLiteral("<angajatorZ ")),
         QStringLiteral("123"), "angajatorZ"},
        // A year whose period would overflow, read as no year at all.
        {"a year of eight digits",
         QString(xml).replace(QRegularExpression(QStringLiteral("\\ban_r=\"[0-9]+\"")), QStringLiteral("an_r=\"21474837\"")),
         QStringLiteral("123"), "luna declaratiei nu corespunde"},
        {"a month past twelve",
         QString(xml).replace(QRegularExpression(QStringLiteral("\\bluna_r=\"[0-9]+\"")),
                              QStringLiteral("luna_r=\"4294967297\"")),
         QStringLiteral("123"), "luna declaratiei nu corespunde"},
        {"an attribute of 5000 characters",
         QString(xml).replace(QStringLiteral("<angajatorB "),
                              QStringLiteral("<angajatorB B_lung=\"%1\" ").arg(QString(5000, u'9'))),
         QStringLiteral("123"), "linia 8: atributul B_lung al elementului angajatorB are peste 1000 de caractere"},
        // Refused where the limit is passed, not once the reader has taken
        // the whole value: one never closed is not read to the file's end.
        {"an attribute never closed",
         xml.left(xml.indexOf(QStringLiteral("<angajatorB "))) + QStringLiteral("<angajatorB B_lung=\"")
             + QString(200000, u'9'),
         QStringLiteral("123"), "linia 8: atributul B_lung al elementului angajatorB are peste 1000 de caractere"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        storeDeclarationXml(con(), c.text);
        db::Params p;
        p.set(QStringLiteral("@FCO"), c.fco);
        try {
            con().callProcedure(QStringLiteral("_sp_ProceseazaXML"), p);
            ADD_FAILURE() << "accepted";
        } catch (const db::DbError& e) {
            EXPECT_TRUE(e.message().contains(QString::fromLatin1(c.expected))) << e.message().toStdString();
        }
    }
    // The stored text is the text as read: a quote or a semicolon in it is
    // data.
    const QString odd = QStringLiteral("x'); drop table sv_soc; --");
    storeDeclarationXml(con(), odd);
    EXPECT_EQ(scalar(QStringLiteral("select XMLBody from xx_XML")).toString(), odd);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from sv_soc")).toInt(), 1);
}

// A declaration nested as deep as the split follows (sixteen levels: the
// root, the employer and fourteen obligations each inside the one before)
// is split; one level more is refused naming the line, before it is read.
TEST_P(D112ImportTest, TheSplitFollowsSixteenLevelsOfNestingAndNoMore)
{
    const QString form = QString::fromUtf8(kForm2024WithOwnAttributes);
    const QString obligation = QStringLiteral(
        "<angajatorA A_codOblig=\"602\" A_codBugetar=\"5503XXXXXX\" A_datorat=\"260\" A_deductibil=\"0\" "
        "A_scutit=\"0\" A_plata=\"260\"/>");
    ASSERT_TRUE(form.contains(obligation));
    const int obligations = int(readPayrollFileLines(split(form)[1]).size());
    for (const int nested : {14, 15}) {
        SCOPED_TRACE(nested);
        QString open = obligation;
        open.chop(2);
        open += QLatin1Char('>');
        const QString deep = QString(form).replace(
            obligation, open.repeated(nested) + QStringLiteral("</angajatorA>").repeated(nested));
        if (nested == 14) {
            // Thirteen obligations more, each on its own line.
            EXPECT_EQ(readPayrollFileLines(split(deep)[1]).size(), obligations + 13);
            continue;
        }
        storeDeclarationXml(con(), withoutXmlDeclarations(deep));
        db::Params p;
        p.set(QStringLiteral("@FCO"), QStringLiteral("123"));
        try {
            con().callProcedure(QStringLiteral("_sp_ProceseazaXML"), p);
            ADD_FAILURE() << "accepted";
        } catch (const db::DbError& e) {
            EXPECT_EQ(e.message(),
                      QStringLiteral("Fisierul XML, linia 4: elementele sunt imbricate pe mai mult de 16 niveluri."));
        }
    }
}

TEST_P(D112ImportTest, OtherProgramsFilesComeBackAsTheyWereWritten)
{
    struct Case {
        const char* what;
        QByteArray bytes;
        int year, month;
    };
    const Case cases[] = {
        {"the form of 2017", QByteArray(kForm2017), 2017, 3},
        {"the form of 2023 in Windows-1250", QByteArray(kForm2023In1250), 2023, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString text = decodeDeclarationFile(c.bytes, QStringLiteral("d112.xml"));
        const QStringList paths = split(withoutXmlDeclarations(text));
        ASSERT_EQ(import(paths, false), QString());
        const QVariant id = scalar(QStringLiteral("select IdDeclaratie from sv_soc where IdFG = 2 and An = %1 and Luna = %2")
                                       .arg(c.year)
                                       .arg(c.month));
        ASSERT_FALSE(id.isNull());
        const QString written = declarationText(2, id.toInt()).join(QLatin1Char('\n'));
        EXPECT_EQ(differences(text, written), QString()) << written.toStdString();
    }

    // The letters of the Windows-1250 file are the letters, not their bytes.
    EXPECT_EQ(scalar(QStringLiteral("select numeAsig from sv_socAsigurat S inner join sv_soc D on D.IdFG = S.IdFG "
                                    "and D.IdDeclaratie = S.IdDeclaratie where D.An = 2023")).toString(),
              QStringLiteral("\u015Etef\u0103nescu"));
    // The 2017 file: the tab ending a name is kept and written back as a
    // character reference; the persons are written in their numbers' order.
    const int id2017 = scalar(QStringLiteral("select IdDeclaratie from sv_soc where IdFG = 2 and An = 2017")).toInt();
    EXPECT_EQ(scalar(QStringLiteral("select prenAsig from sv_socAsigurat where IdDeclaratie = %1 and IdAsig = 2")
                         .arg(id2017))
                  .toString(),
              QStringLiteral("Maria\t"));
    const QString written = declarationText(2, id2017).join(QLatin1Char('\n'));
    EXPECT_TRUE(written.contains(QStringLiteral("prenAsig=\"Maria&#9;\""))) << written.toStdString();
    EXPECT_LT(written.indexOf(QStringLiteral("idAsig=\"1\"")), written.indexOf(QStringLiteral("idAsig=\"2\"")));
    EXPECT_TRUE(written.contains(QStringLiteral("tRisc=\"0.150\"")));

    // Its checks are those of 2017: the file is in order by them (no work
    // insurance, no person's contributions of the later law); a fault of
    // 2017 is still found.
    auto checks = [&] {
        db::Params p;
        p.set(QStringLiteral("@IdFG"), 2);
        p.set(QStringLiteral("@IdDeclaratie"), id2017);
        con().callProcedure(QStringLiteral("sv_VerificareDate"), p);
        QStringList messages;
        for (const auto& r : con().select(QStringLiteral("select Mesaj1 from sv_Verificari where IdDeclaratie = %1 "
                                                          "order by Id").arg(id2017)).rows)
            messages << r[0].toString();
        return messages;
    };
    EXPECT_EQ(checks(), QStringList());
    con().execute(QStringLiteral("update sv_soc set totalPlata_A = 2000 where IdDeclaratie = %1").arg(id2017));
    con().execute(QStringLiteral("update sv_socAsigurat set eSecAB = 2 where IdDeclaratie = %1 and IdAsig = 1").arg(id2017));
    EXPECT_EQ(checks(),
              (QStringList{QStringLiteral("Asigurat [IdAsig = 1] Popescu Ion (CNP 1800515123451): sectiunea asiguratului (A sau "
                                          "B) nu este aleasa."),
                           QStringLiteral("Antet: totalul de plata (totalPlata_A) difera de suma platilor din sectiunea A."),
                           QStringLiteral("Sectiunea B: numarul de salariati (B_sal) difera de numarul asiguratilor din "
                                          "sectiunile A si B.")}));
}

TEST_P(D112ImportTest, EveryAttributeOfEachFormComesBackFromItsFile)
{
    // Each form's file with every attribute of the form filled in: split,
    // imported and generated again, it gives the same attributes with the
    // same values, each held by a field of the form (none left over as an
    // attribute no form has).
    const QString ns = QStringLiteral("mfp:anaf:dgti:declaratie_unica:declaratie:v%1");
    const struct {
        int year, month, namespaceNumber;
    } forms[] = {{2017, 3, 2},  {2018, 2, 3},  {2018, 5, 3},  {2018, 9, 3},  {2019, 2, 3},
                 {2019, 5, 3},  {2019, 9, 4},  {2020, 5, 4},  {2021, 6, 4},  {2022, 6, 5},
                 {2022, 10, 5}, {2023, 5, 5},  {2024, 3, 6},  {2025, 2, 6}};
    QList<int> ids;
    for (const auto& form : forms) {
        SCOPED_TRACE(QStringLiteral("%1-%2").arg(form.year).arg(form.month).toStdString());
        const QString file = formFile(form.year, form.month, ns.arg(form.namespaceNumber));
        ASSERT_EQ(import(split(withoutXmlDeclarations(file))), QString());
        const QVariant id = scalar(QStringLiteral("select IdDeclaratie from sv_soc where IdFG = 2 and An = %1 and "
                                                  "Luna = %2")
                                       .arg(form.year)
                                       .arg(form.month));
        ASSERT_FALSE(id.isNull());
        ids << id.toInt();
        const QString written = declarationText(2, id.toInt()).join(QLatin1Char('\n'));
        EXPECT_EQ(differences(file, written), QString()) << written.toStdString();
        EXPECT_TRUE(written.contains(QStringLiteral("xmlns=\"%1\"").arg(ns.arg(form.namespaceNumber))));
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from sv_AtributeAlte where IdDeclaratie = %1").arg(id.toInt()))
                      .toInt(),
                  0);
    }

    // A declaration's file carries the form of its month and nothing else:
    // each declaration above, moved to the month of every other form, writes
    // the attributes both forms have, whatever its columns hold.
    for (int a = 0; a < ids.size(); ++a)
        for (const auto& to : forms) {
            SCOPED_TRACE(QStringLiteral("%1-%2 as %3-%4")
                             .arg(forms[a].year)
                             .arg(forms[a].month)
                             .arg(to.year)
                             .arg(to.month)
                             .toStdString());
            con().execute(QStringLiteral("update sv_soc set An = %1, Luna = %2 where IdDeclaratie = %3")
                              .arg(to.year)
                              .arg(to.month)
                              .arg(ids[a]));
            const QString written = declarationText(2, ids[a]).join(QLatin1Char('\n'));
            const QString expected = formFile(to.year, to.month, ns.arg(to.namespaceNumber),
                                              forms[a].year * 100 + forms[a].month);
            EXPECT_EQ(differences(expected, written).toStdString(), std::string());
        }
}

TEST_P(D112ImportTest, AttributesNoFormHasAreKeptThroughSplitImportAndGeneration)
{
    // The 2017 file with attributes of its program on the employer, an
    // obligation, the section C row (C1 and C6 are one row) and a person.
    QString form2017 = QString::fromUtf8(kForm2017);
    form2017.replace(QStringLiteral("casaAng=\"B_\" tRisc"), QStringLiteral("casaAng=\"B_\" cotaRisc=\"1,5%\" tRisc"))
        .replace(QStringLiteral("A_codOblig=\"411\" A_codBugetar=\"5502XXXXXX\""),
                 QStringLiteral("A_codOblig=\"411\" nrDocPlata=\"OP 3\" A_codBugetar=\"5502XXXXXX\""))
        .replace(QStringLiteral("C1_7=\"\"/>"), QStringLiteral("C1_7=\"\" obsC1=\"&lt;b&gt;\"/>"))
        .replace(QStringLiteral("<angajatorC6 C6_baza=\"5500\""), QStringLiteral("<angajatorC6 obsC6=\"x\" C6_baza=\"5500\""))
        .replace(QStringLiteral("<asigurat idAsig=\"1\""), QStringLiteral("<asigurat marca=\"12\" idAsig=\"1\""));
    struct Case {
        const char* what;
        QString text;
        int year;
        QStringList kept;  // element.attribute=value in file order
    };
    const Case cases[] = {
        {"the form of 2024", QString::fromUtf8(kForm2024WithOwnAttributes), 2024,
         {QStringLiteral("declaratieUnica.versiuneProgram=7.4.1"), QStringLiteral("angajator.codIntern=F-17"),
          QStringLiteral("angajator.sucursala=Sediu & depozit"), QStringLiteral("angajatorA.nrDocPlata=OP 12"),
          QStringLiteral("angajatorA.scadenta=25.04.2024"), QStringLiteral("angajatorC4.notaC4="),
          QStringLiteral("asigurat.marca=M-7"), QStringLiteral("asigurat.sectie=Productie"),
          QStringLiteral("asiguratA.oreSuplimentare=4")}},
        {"the form of 2017", form2017, 2017,
         {QStringLiteral("angajator.cotaRisc=1,5%"), QStringLiteral("angajatorA.nrDocPlata=OP 3"),
          QStringLiteral("angajatorC1.obsC1=<b>"), QStringLiteral("angajatorC6.obsC6=x"),
          QStringLiteral("asigurat.marca=12")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(ownAttributesInOrder(c.text), c.kept);  // the fixture says what the test means
        const QStringList paths = split(withoutXmlDeclarations(c.text));
        // The files carry them in a last column, on the line of their row.
        const QStringList employer = readPayrollFileLines(paths[0]);
        EXPECT_TRUE(employer[0].endsWith(QStringLiteral(",alteAtribute"))) << employer[0].toStdString();
        const QStringList obligations = readPayrollFileLines(paths[1]);
        EXPECT_TRUE(obligations[2].contains(QStringLiteral("<angajatorA nrDocPlata=")))
            << obligations.join(QLatin1Char('\n')).toStdString();
        EXPECT_FALSE(readPayrollFileLines(paths[8]).value(0).contains(QStringLiteral("alteAtribute")));

        ASSERT_EQ(import(paths, false), QString());
        const int id = scalar(QStringLiteral("select IdDeclaratie from sv_soc where IdFG = 2 and An = %1").arg(c.year))
                           .toInt();
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from sv_AtributeAlte where IdDeclaratie = %1").arg(id)).toInt(),
                  c.kept.size());
        const QString written = declarationText(2, id).join(QLatin1Char('\n'));
        // Every value as read, each kept attribute on its own element (the
        // obligation, the person) in the order read.
        EXPECT_EQ(differences(c.text, written), QString()) << written.toStdString();
        EXPECT_EQ(ownAttributesInOrder(written), c.kept) << written.toStdString();

        // The file written is split and imported over its declaration again
        // and comes back the same: the replaced declaration's kept
        // attributes go with its rows.
        ASSERT_EQ(import(split(written)), QString());
        EXPECT_EQ(declarationText(2, id).join(QLatin1Char('\n')), written);
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from sv_AtributeAlte where IdDeclaratie = %1").arg(id)).toInt(),
                  c.kept.size());
    }
    // An empty attribute of the program is written back empty; the
    // 2024 declaration's copy keeps them too.
    const int id2024 = scalar(QStringLiteral("select IdDeclaratie from sv_soc where IdFG = 2 and An = 2024")).toInt();
    EXPECT_TRUE(declarationText(2, id2024).join(QString()).contains(QStringLiteral("notaC4=\"\"")));
    db::Params copy;
    copy.set(QStringLiteral("@IdDeclaratie"), id2024);
    con().callProcedure(QStringLiteral("sv_CopiazaDeclaratie"), copy);
    const int copied = scalar(QStringLiteral("select max(IdDeclaratie) from sv_soc")).toInt();
    EXPECT_EQ(ownAttributesInOrder(declarationText(2, copied).join(QLatin1Char('\n'))),
              ownAttributesInOrder(declarationText(2, id2024).join(QLatin1Char('\n'))));
    db::Params flush;
    flush.set(QStringLiteral("@IdFG"), 2);
    flush.set(QStringLiteral("@IdDeclaratie"), copied);
    con().callProcedure(QStringLiteral("sv_FlushAll"), flush);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from sv_AtributeAlte where IdDeclaratie = %1").arg(copied)).toInt(), 0);

    // The column is refused only for what cannot be written back as read.
    struct Refusal {
        const char* what;
        const char* value;
        const char* expected;
    };
    const Refusal refusals[] = {
        {"not well formed", "<angajator x=\"1\"", "coloana alteAtribute"},
        {"text outside an attribute", "<angajator x=\"1\"/>abc", "nu este intr-un atribut"},
        {"an element of another section", "<asigurat x=\"1\"/>", "elementul asigurat nu este"},
        {"an attribute the form has", "<angajator den=\"Alta\"/>", "atributul den al elementului angajator are coloana"},
        {"an attribute twice", "<angajator x=\"1\"/><angajator x=\"2\"/>", "apare de doua ori"},
        {"a namespace", "<angajator xmlns:q=\"urn:q\" q:x=\"1\"/>", "spatiu de nume"},
    };
    const QString before = snapshot();
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.what);
        const QStringList paths = split(QString::fromUtf8(kForm2024WithOwnAttributes));
        setValue(paths[0], 2, QStringLiteral("alteAtribute"), QString::fromLatin1(r.value));
        const QString message = import(paths);
        EXPECT_TRUE(message.contains(QString::fromLatin1(r.expected))) << message.toStdString();
        EXPECT_TRUE(message.contains(QStringLiteral("linia 2, coloana alteAtribute"))) << message.toStdString();
        EXPECT_EQ(snapshot(), before);
    }
}

TEST_P(D112ImportTest, TwoSessionsSplittingAtOnceKeepTheirOwnFiles)
{
    auto other = database().connect();
    auto run = [](db::Connection& c, const QByteArray& bytes) {
        storeDeclarationXml(c, withoutXmlDeclarations(decodeDeclarationFile(bytes, QStringLiteral("d112.xml"))));
        db::Params p;
        p.set(QStringLiteral("@FCO"), QStringLiteral("123"));
        c.callProcedure(QStringLiteral("_sp_ProceseazaXML"), p);
    };
    // Each stores his file before either splits it.
    storeDeclarationXml(con(), QString::fromUtf8(kForm2017));
    run(*other, QByteArray(kForm2023In1250));
    run(con(), QByteArray(kForm2017));
    for (int slot : {1, 4}) {
        SCOPED_TRACE(slot);
        const SplitCsvFile mine = splitCsvFile(con(), slot, QString());
        const SplitCsvFile theirs = splitCsvFile(*other, slot, QString());
        ASSERT_GE(mine.lines.size(), 2);
        ASSERT_GE(theirs.lines.size(), 2);
        EXPECT_EQ(mine.prefix, QStringLiteral("201703"));
        EXPECT_EQ(theirs.prefix, QStringLiteral("202305"));
        // Each file has its own version's columns.
        EXPECT_NE(mine.lines[0], theirs.lines[0]);
    }
    EXPECT_EQ(splitCsvFile(con(), 4, QString()).lines.size(), 3);    // two persons
    EXPECT_EQ(splitCsvFile(*other, 4, QString()).lines.size(), 2);   // one
}

// A file's bytes as read by `decode` (a text), or refused with a message
// naming the file and what `refusal` says (the line), never with a
// replacement character.
struct DecodeCase {
    const char* what;
    QByteArray bytes;
    QString text;         // the text read; empty: refused
    const char* refusal;  // what the refusal names
};

template <class Decode>
void expectDecoded(const QList<DecodeCase>& cases, const QString& fileName, Decode decode)
{
    for (const DecodeCase& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.refusal) {
            EXPECT_EQ(decode(c.bytes, fileName), c.text);
            continue;
        }
        try {
            decode(c.bytes, fileName);
            ADD_FAILURE() << "read";
        } catch (const std::runtime_error& e) {
            const QString message = QString::fromUtf8(e.what());
            EXPECT_TRUE(message.contains(QString::fromLatin1(c.refusal))) << e.what();
            EXPECT_TRUE(message.contains(fileName)) << e.what();
            EXPECT_FALSE(message.contains(QChar(0xFFFD)));
        }
    }
}

TEST(D112ImportFiles, ADeclarationFileIsReadByItsOwnEncodingOrRefused)
{
    const QList<DecodeCase> cases = {
        {"Windows-1250 by its declaration", "<?xml version=\"1.0\" encoding=\"windows-1250\"?>\n<a n=\"\xAA\xE3\"/>",
         QStringLiteral("\n<a n=\"\u015E\u0103\"/>"), nullptr},
        {"ISO-8859-2 by its declaration", "<?xml version='1.0' encoding='ISO-8859-2'?><a n=\"\xE3\"/>",
         QStringLiteral("<a n=\"\u0103\"/>"), nullptr},
        {"UTF-8 with its mark and no declaration", "\xEF\xBB\xBF<a n=\"\xC4\x83\"/>", QStringLiteral("<a n=\"\u0103\"/>"),
         nullptr},
        {"UTF-8 kept with its declaration", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><a/>",
         QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><a/>"), nullptr},
        {"no declaration, not UTF-8", "<a>\n<b n=\"\xAA\"/>\n</a>", QString(), "linia 2"},
        {"UTF-8 declared, a byte of another code page", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<a>\n\n<b n=\"\xE3\"/></a>",
         QString(), "linia 4"},
        {"a byte Windows-1250 has not", "<?xml version=\"1.0\" encoding=\"windows-1250\"?>\n<a n=\"\x98\"/>", QString(),
         "linia 2"},
        {"an encoding nobody knows", "<?xml version=\"1.0\" encoding=\"x-nimic\"?><a/>", QString(), "x-nimic"},
    };
    expectDecoded(cases, QStringLiteral("d.xml"), decodeDeclarationFile);
}

TEST(D112ImportFiles, APayrollFileIsReadInOneEncodingAsAWhole)
{
    const QList<DecodeCase> cases = {
        {"UTF-8", "nume\nSt\xC4\x83nescu\n", QStringLiteral("nume\nSt\u0103nescu\n"), nullptr},
        {"Windows-1250", "nume\nSt\xE3nescu \xAA" "tefan\n", QStringLiteral("nume\nSt\u0103nescu \u015Etefan\n"), nullptr},
        // One stray byte in a UTF-8 file: refused, not read as Windows-1250
        // (which would make "St\u0102\u0192nescu" of every letter).
        {"UTF-8 with a stray byte", "nume\nSt\xC4\x83nescu\nIonescu\xA0\nB\xC4\x83l\xC4\x83nescu\n", QString(), "linia 3"},
        {"UTF-8 with its mark and a stray byte", "\xEF\xBB\xBFnume\n\xE3\n", QString(), "linia 2"},
        {"neither", "nume\nx\nSt\xE3nescu\x81\n", QString(), "linia 3"},
    };
    expectDecoded(cases, QStringLiteral("A_PVP11204.csv"), decodePayrollFile);
}

TEST(D112ImportFiles, XmlDeclarationsAreRemovedWhereverTheyStand)
{
    EXPECT_EQ(withoutXmlDeclarations(QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"no\"?><a/>"
                                                    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>")),
              QStringLiteral("<a/>"));
    // Another declaration is left as it stands.
    const QString other = QStringLiteral("<?xml version='1.0'?><a/>");
    EXPECT_EQ(withoutXmlDeclarations(other), other);
}

TEST(D112ImportFiles, TheOtherNineAreFoundByThePrefixOfTheFirst)
{
    QTemporaryDir dir;
    auto touch = [&](const char* name) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    };
    touch("A_1_PVP11201.csv");
    touch("A_1_PVP11203.csv");   // the prefix is "A_", not "A_1_"
    touch("B_PVP11202.csv");     // another prefix
    touch("PVP11204.csv");       // no prefix: only for a first file without "_"
    QStringList current(10, QStringLiteral(". . ."));
    const QStringList found = lookUpPayrollFiles(dir.filePath(QStringLiteral("A_1_PVP11201.csv")), current);
    // The prefix ends at the first "_": "A_" looks for A_PVP112nn.csv.
    EXPECT_EQ(found[1], QStringLiteral(". . ."));
    EXPECT_EQ(found[2], QStringLiteral(". . ."));
    touch("A_PVP11203.csv");
    const QStringList again = lookUpPayrollFiles(dir.filePath(QStringLiteral("A_1_PVP11201.csv")), current);
    EXPECT_EQ(QFileInfo(again[2]).fileName(), QStringLiteral("A_PVP11203.csv"));
    EXPECT_EQ(again[1], QStringLiteral(". . ."));
    touch("PVP11201.csv");
    const QStringList bare = lookUpPayrollFiles(dir.filePath(QStringLiteral("PVP11201.csv")), current);
    EXPECT_EQ(QFileInfo(bare[3]).fileName(), QStringLiteral("PVP11204.csv"));
    EXPECT_EQ(bare[2], QStringLiteral(". . ."));
}

TEST(D112ImportFiles, QuotedValuesRunOverLinesAndKeepTheirCommas)
{
    const QString value = QStringLiteral("Str. \"Mare\", nr. 1\nbloc A");
    const QString line = csvLine({QStringLiteral("1"), value, QStringLiteral(" x")});
    const auto records = parseCsvLines(line.split(QLatin1Char('\n')) << QStringLiteral("2,b,c"), QStringLiteral("f"));
    ASSERT_EQ(records.size(), 2);
    EXPECT_EQ(records[0].values, (QStringList{QStringLiteral("1"), value, QStringLiteral(" x")}));
    EXPECT_EQ(records[1].line, 3);
}

TEST(D112ImportFiles, LinesEndWithCrLfLfOrCr)
{
    struct Case {
        const char* bytes;
        QStringList lines;
    };
    const Case cases[] = {
        {"a\r\nb\r\n", {QStringLiteral("a"), QStringLiteral("b")}},
        {"a\nb", {QStringLiteral("a"), QStringLiteral("b")}},
        {"a\rb\r", {QStringLiteral("a"), QStringLiteral("b")}},
        {"a\r\n\r\nb", {QStringLiteral("a"), QString(), QStringLiteral("b")}},
        {"a\r\r\n", {QStringLiteral("a"), QString()}},
        {"\n", {QString()}},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("X_PVP11201.csv"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.bytes);
        f.close();
        EXPECT_EQ(readPayrollFileLines(path), c.lines);
    }
}

PV_INSTANTIATE_DB_TEST(D112ImportTest);

} // namespace
