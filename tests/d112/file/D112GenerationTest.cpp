// The declaration file of the demo declaration, read back and compared with
// the database's rows, and the business object's file operations with a
// stand-in validator; both engines.
#include <QDir>
#include <QFile>
#include <QSet>
#include <QSettings>
#include <QXmlStreamReader>
#include <cmath>
#include <memory>

#include "d112/D112Catalogue.h"
#include "d112/file/D112Files.h"
#include "d112/file/D112Programs.h"
#include "d112/file/DeclarationLayouts.h"
#include "framework/data/MessageHook.h"
#include "framework/data/QivError.h"
#include "platform/db/Money.h"
#include "platform/db/ResultSet.h"
#include "platform/xml/SchemaValidator.h"
#include "tests/d112/D112Fixture.h"
#include "tests/d112/file/StandInValidator.h"

using namespace pv;
using namespace pv::d112;

namespace {

// One element of a file read back: its name, its attributes and the
// number (idAsig) of the person it is inside ("" outside any; a person's
// own element is outside).
struct ReadElement {
    QString name;
    QMap<QString, QString> attributes;
    QString person;
    QString parent;
    int depth = 0;
};

struct ReadFile {
    QString rootNamespace;
    QList<ReadElement> elements;
};

ReadFile readBack(const QByteArray& bytes)
{
    ReadFile out;
    QXmlStreamReader xml(bytes);
    QStringList persons, open;
    while (!xml.atEnd()) {
        const auto t = xml.readNext();
        if (t == QXmlStreamReader::EndElement) {
            open.removeLast();
            if (xml.name() == QLatin1String("asigurat"))
                persons.removeLast();
        }
        if (t != QXmlStreamReader::StartElement)
            continue;
        if (out.elements.isEmpty())
            out.rootNamespace = xml.namespaceUri().toString();
        ReadElement e;
        e.name = xml.name().toString();
        e.depth = int(persons.size());
        for (const QXmlStreamAttribute& a : xml.attributes())
            e.attributes.insert(a.name().toString(), a.value().toString());
        e.person = persons.isEmpty() ? QString() : persons.last();
        e.parent = open.isEmpty() ? QString() : open.last();
        open << e.name;
        if (e.name == QLatin1String("asigurat"))
            persons << e.attributes.value(QStringLiteral("idAsig"));
        out.elements << e;
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return out;
}

double number(const QVariant& v)
{
    if (v.metaType() == QMetaType::fromType<Money>())
        return v.value<Money>().toDouble();
    return v.toDouble();
}

QDate dateOf(const QVariant& v)
{
    if (v.metaType().id() == QMetaType::QDate)
        return v.toDate();
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime().date();
    return QDate::fromString(v.toString().left(10), QStringLiteral("yyyy-MM-dd"));
}

// Whether the attribute written says what the column holds, by the
// field's type: amounts and counts as numbers (whole where the form has no
// decimals), dates as day.month.year, texts trimmed.
bool sameValue(const CatalogueField& f, const QVariant& column, const QString& written)
{
    const QString& t = f.type;
    if (t == QLatin1String("Date") || t == QLatin1String("DateTime"))
        return QDate::fromString(written, QStringLiteral("dd.MM.yyyy")) == dateOf(column);
    if (t == QLatin1String("String"))
        return written == column.toString().trimmed();
    bool ok = false;
    const double w = written.toDouble(&ok);
    const double expected = f.decimals > 0 ? number(column) : std::round(number(column));
    return ok && std::abs(w - expected) < 0.005 && (f.decimals > 0 || !written.contains(QLatin1Char('.')));
}

bool isEmptyValue(const QVariant& v)
{
    return v.isNull() || (v.metaType().id() == QMetaType::QString && v.toString().trimmed().isEmpty());
}

class D112GenerationTest : public pv::test::D112Test {
protected:
    void SetUp() override
    {
        D112Test::SetUp();
        installDeclarationLayouts();
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
        saveValidatorSettings(validator.settings());
        m_previousQuestion = setDeclarationSaveQuestion([this](const QString& stem) {
            askedStem = stem;
            return chosen;
        });
        m_previousOpener = setDeclarationOpener([this](const QString& f) { opened << f; });
        m_tell = std::make_unique<ScopedMessageHook>([this](const MessageRequest& m) {
            told << m.text;
            return MessageButton::Ok;
        });
    }
    void TearDown() override
    {
        m_tell.reset();
        setDeclarationSaveQuestion(std::move(m_previousQuestion));
        setDeclarationOpener(std::move(m_previousOpener));
        D112Test::TearDown();
    }

    QString declarationsDir() const { return declarationsFolder(programDir()); }
    QString inputFile() const { return declarationsDir() + QStringLiteral("/D112_12345674_2025_01.xml"); }

    // Compares every element of the file with the rows of the declaration:
    // each row of a dataset that has an element (and each element one row
    // of a dataset fills) must be there, with exactly the attributes of its
    // non-empty fields, in the row order; nothing else may be in the file.
    void expectFileMatchesRows(const ReadFile& file)
    {
        const D112Catalogue& cat = D112Catalogue::instance();
        const auto& con = programConnection();
        QHash<QString, QString> idAsigOf;  // IdAsigurat -> idAsig
        for (const auto& r : programConnection()
                                 .select(QStringLiteral("select IdAsigurat, IdAsig from sv_socAsigurat "
                                                        "where IdFG = 2 and IdDeclaratie = 1"))
                                 .rows)
            idAsigOf.insert(r[0].toString(), r[1].toString());
        (void)con;

        QHash<QString, QList<int>> byKey;  // person/name -> indexes in the file
        for (int i = 0; i < file.elements.size(); ++i)
            byKey[file.elements[i].person + QLatin1Char('/') + file.elements[i].name].append(i);
        QSet<int> matched;
        int compared = 0;

        for (const CatalogueDataSet& ds : cat.dataSets(QStringLiteral("2501"))) {
            if (ds.element.isEmpty())
                continue;
            const bool personal = ds.keys.contains(QStringLiteral("IdAsigurat")) || ds.key == QLatin1String("IdAsigurat");
            QString sql = QStringLiteral("select * from %1 t").arg(ds.table);
            if (!ds.joined.isEmpty())
                sql += QStringLiteral(" join %1 j on j.%2 = t.%2 and j.IdFG = t.IdFG and j.IdDeclaratie = t.IdDeclaratie")
                           .arg(ds.joined, ds.key);
            sql += QStringLiteral(" where t.IdFG = 2 and t.IdDeclaratie = 1 order by t.%1").arg(ds.key);
            const pv::db::ResultSet rows = programConnection().select(sql);
            for (int r = 0; r < rows.rowCount(); ++r) {
                const QString person =
                    !personal ? QString()
                              : idAsigOf.value(rows.value(r, QStringLiteral("IdAsigurat")).toString());
                // The elements this row fills, each with its expected fields.
                QList<QPair<QString, QList<const CatalogueField*>>> targets;
                for (const CatalogueField& f : ds.fields) {
                    if (f.xmlName().isEmpty() || !f.select.isEmpty())
                        continue;
                    const QString el = f.element.isEmpty() ? ds.element : f.element;
                    auto it = std::find_if(targets.begin(), targets.end(), [&](const auto& p) { return p.first == el; });
                    if (it == targets.end()) {
                        targets.append({el, {}});
                        it = targets.end() - 1;
                    }
                    it->second << &f;
                }
                for (const auto& [element, fields] : targets) {
                    // The form of 2025 writes a required attribute without a
                    // value as 0 (an empty text), leaves out a value below
                    // its type's least one (a list's "none chosen"), and an
                    // element whose lead attribute has no value.
                    QMap<QString, const CatalogueField*> expected;
                    QSet<QString> requiredWithout;
                    bool leadLacks = false;
                    for (const CatalogueField* f : fields) {
                        const QVariant v = rows.value(r, f->column);
                        const bool has = !isEmptyValue(v) && !(f->min > 0 && v.toLongLong() < f->min);
                        if (has)
                            expected.insert(f->xmlName(), f);
                        else if (f->required)
                            requiredWithout.insert(f->xmlName());
                        leadLacks = leadLacks || (f->lead && !has);
                    }
                    if (leadLacks)
                        continue;
                    const bool alwaysThere = element == QLatin1String("declaratieUnica") ||
                                             element == QLatin1String("angajator") ||
                                             element == QLatin1String("asigurat");
                    if (expected.isEmpty() && !alwaysThere)
                        continue;
                    // A person's own element is outside any person.
                    const QString key = (element == QLatin1String("asigurat") ? QString() : person) +
                                        QLatin1Char('/') + element;
                    QList<int>& queue = byKey[key];
                    ASSERT_FALSE(queue.isEmpty()) << "missing " << key.toStdString() << " row " << r;
                    const int at = queue.takeFirst();
                    matched.insert(at);
                    QMap<QString, QString> attrs = file.elements[at].attributes;
                    attrs.remove(QStringLiteral("xmlns"));
                    for (const QString& name : requiredWithout) {
                        EXPECT_TRUE(attrs.value(name) == QLatin1String("0") || attrs.value(name).isEmpty())
                            << key.toStdString() << " " << name.toStdString() << "=" << attrs.value(name).toStdString();
                        EXPECT_TRUE(attrs.contains(name)) << key.toStdString() << " " << name.toStdString();
                        attrs.remove(name);
                    }
                    EXPECT_EQ(attrs.keys(), expected.keys()) << key.toStdString();
                    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
                        ++compared;
                        EXPECT_TRUE(sameValue(*it.value(), rows.value(r, it.value()->column), attrs.value(it.key())))
                            << key.toStdString() << " " << it.key().toStdString() << ": written "
                            << attrs.value(it.key()).toStdString() << ", column "
                            << rows.value(r, it.value()->column).toString().toStdString();
                    }
                }
            }
        }
        for (int i = 0; i < file.elements.size(); ++i)
            EXPECT_TRUE(matched.contains(i)) << "unexpected element " << file.elements[i].name.toStdString();
        EXPECT_GT(compared, 150);
    }

    pv::test::StandInValidator validator;
    QString chosen;
    QString askedStem;
    QStringList opened;
    // What the screens told the user.
    QStringList told;

private:
    QTemporaryDir m_settings;
    DeclarationSaveQuestion m_previousQuestion;
    DeclarationOpener m_previousOpener;
    std::unique_ptr<ScopedMessageHook> m_tell;
};

TEST_P(D112GenerationTest, DemoDeclarationFileReadsBackAsItsRows)
{
    // Names that need escaping, and Romanian letters beyond Latin-1.
    programConnection().execute(QStringLiteral("update sv_socAsigurat set numeAsig = :n, prenAsig = :p "
                                               "where IdFG = 2 and IdDeclaratie = 1 and IdAsig = 3"),
                                pv::db::params({{QStringLiteral("n"), QStringLiteral("O'Brien & \"Fiii\" <SRL>")},
                                                {QStringLiteral("p"), QStringLiteral("  Ștefăniță Îon ")}}));
    auto& b = entered();
    b.GenerateXmlForDuk(QStringLiteral("DUK"));

    QFile f(inputFile());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << inputFile().toStdString();
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));
    EXPECT_TRUE(bytes.contains("\xc8\x98tef\xc4\x83ni\xc8\x9b\xc4\x83 \xc3\x8eon\""));  // UTF-8, trimmed
    const ReadFile file = readBack(bytes);
    EXPECT_EQ(file.rootNamespace, QStringLiteral("mfp:anaf:dgti:declaratie_unica:declaratie:v6"));

    // The shape: the root, the employer inside it with its sections, the
    // five persons after it as children of the root, co-insured inside
    // their person.
    ASSERT_GE(file.elements.size(), 3);
    EXPECT_EQ(file.elements[0].name, QStringLiteral("declaratieUnica"));
    EXPECT_EQ(file.elements[1].name, QStringLiteral("angajator"));
    QStringList persons, coInsuredOf;
    for (const ReadElement& e : file.elements) {
        if (e.name == QLatin1String("asigurat")) {
            persons << e.attributes.value(QStringLiteral("idAsig")) + QLatin1Char(' ') +
                           e.attributes.value(QStringLiteral("numeAsig"));
            EXPECT_EQ(e.parent, QStringLiteral("declaratieUnica"));
        }
        if (e.name.startsWith(QLatin1String("angajator")) && e.name != QLatin1String("angajator"))
            EXPECT_EQ(e.parent, QStringLiteral("angajator")) << e.name.toStdString();
        if (e.name == QLatin1String("coAsigurati"))
            coInsuredOf << e.person;
    }
    EXPECT_EQ(persons, (QStringList{QStringLiteral("1 Popescu"), QStringLiteral("2 Ionescu"),
                                    QStringLiteral("3 O'Brien & \"Fiii\" <SRL>"), QStringLiteral("4 Dumitrescu"),
                                    QStringLiteral("5 St\u0103nescu")}));
    EXPECT_EQ(coInsuredOf, QStringList{QStringLiteral("1")});
    // The database's own keys are not the form's.
    for (const ReadElement& e : file.elements)
        for (const char* key : {"IdFG", "IdDeclaratie", "IdAsigurat", "IdAsigA", "IdSocCreanta", "IdAsigE3"})
            EXPECT_FALSE(e.attributes.contains(QString::fromLatin1(key))) << e.name.toStdString() << " " << key;

    expectFileMatchesRows(file);
}

// The declaration a file holds (the declaratieUnica element, taken out of
// the XDP package when the file is one), validated against the authority's
// schema of 2024-2025: its errors, one a line.
QString schemaErrors(const QByteArray& file)
{
    QByteArray declaration = file;
    const qsizetype from = file.indexOf("<declaratieUnica");
    const qsizetype to = file.indexOf("</declaratieUnica>");
    if (from > 0 && to > from)
        declaration = file.mid(from, to - from + qsizetype(sizeof "</declaratieUnica>") - 1);
    const pv::xml::SchemaValidator schema(QStringLiteral("d112-2025"));
    EXPECT_TRUE(schema.isLoaded()) << schema.loadError().toStdString();
    QStringList out;
    for (const pv::xml::SchemaError& e : schema.validate(declaration))
        out << QStringLiteral("%1 %2 %3: %4").arg(e.line).arg(e.element, e.attribute, e.message);
    return out.join(QLatin1Char('\n'));
}

// The demo's declaration of January 2025, as the validator's file and as
// the PDF form's package, and the same with no insured person left: each
// is valid against the authority's schema.
TEST_P(D112GenerationTest, TheDemoDeclarationsFilesAreValidAgainstTheAuthoritysSchema)
{
    // Popescu Ion detached to Germany: his detachment is the element det1,
    // first in his person; the others, not detached (0), have none.
    programConnection().execute(QStringLiteral(
        "update sv_socAsigurat set detasat = 2, cif_detasat = 12345674, dataD1 = '2025-01-06', dataD2 = '2025-01-31', "
        "bifa_stat = 1, stat_detasat = 'DE', acord_stat = 1 where IdFG = 2 and IdDeclaratie = 1 and IdAsig = 1"));
    auto& b = entered();
    b.GenerateXmlForDuk(QStringLiteral("DUK"));
    QFile f(inputFile());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << inputFile().toStdString();
    const QByteArray duk = f.readAll();
    EXPECT_TRUE(duk.contains("<asiguratA1 ")); // the construction split of Stanescu Stefania
    EXPECT_EQ(duk.count("<det1 "), 1);
    const qsizetype person = duk.indexOf("<asigurat idAsig=\"1\"");
    EXPECT_GT(duk.indexOf("<det1 detasat=\"2\""), person);
    EXPECT_LT(duk.indexOf("<det1 "), duk.indexOf("<coAsigurati ", person));
    EXPECT_FALSE(duk.contains("CifSediu="));
    EXPECT_EQ(schemaErrors(duk), QString());

    QDir().mkpath(templateFolder(programDir()));
    QFile t(templateFolder(programDir()) + QStringLiteral("/D112XML_2025.pdf"));
    ASSERT_TRUE(t.open(QIODevice::WriteOnly));
    t.write("form");
    t.close();
    chosen = programDir() + QStringLiteral("/decl.xml");
    b.GenerateForPdf(QStringLiteral("PDF"));
    QFile xdp(chosen + QStringLiteral(".xdp"));
    ASSERT_TRUE(xdp.open(QIODevice::ReadOnly));
    const QByteArray package = xdp.readAll();
    ASSERT_TRUE(package.contains("<xdp:xdp") || package.contains("<xdp ")) << package.left(200).toStdString();
    EXPECT_EQ(schemaErrors(package), QString());

    // No insured person in the month: the employer's part alone.
    auto& con = programConnection();
    for (const char* table : {"sv_AsigA1", "sv_AsigA", "sv_AsigB1", "sv_AsigB234", "sv_AsigC", "sv_AsigD", "sv_AsigE12",
                              "sv_AsigE3", "sv_AsigE4", "sv_AsigCoasigurati", "sv_socAsigurat"})
        con.execute(QStringLiteral("delete from %1 where IdFG = 2 and IdDeclaratie = 1").arg(QString::fromLatin1(table)));
    pv::db::Params p;
    p.set(QStringLiteral("@IdFG"), 2);
    p.set(QStringLiteral("@IdDeclaratie"), 1);
    p.set(QStringLiteral("@Tip"), QStringLiteral("DUK"));
    QStringList lines;
    for (const auto& r : con.callProcedure(QStringLiteral("sv_GenereazaXML"), p).rows)
        lines << r[0].toString();
    const QByteArray alone = lines.join(QLatin1Char('\n')).toUtf8();
    EXPECT_FALSE(alone.contains("<asigurat "));
    EXPECT_EQ(schemaErrors(alone), QString());
}

TEST_P(D112GenerationTest, PdfEnvelopeHoldsTheSameDeclarationAndKeepsTheFilledCopy)
{
    QDir().mkpath(templateFolder(programDir()));
    QFile t(templateFolder(programDir()) + QStringLiteral("/D112XML_2025.pdf"));
    ASSERT_TRUE(t.open(QIODevice::WriteOnly));
    t.write("form");
    t.close();
    QDir().mkpath(programDir() + QStringLiteral("/cu spatii"));
    chosen = programDir() + QStringLiteral("/cu spatii/decl.xml");

    auto& b = entered();
    b.GenerateForPdf(QStringLiteral("PDF"));
    EXPECT_EQ(askedStem, QStringLiteral("D112_12345674_2025_01"));
    EXPECT_EQ(opened, QStringList{chosen + QStringLiteral(".xdp")});
    // The user is told the file's name and place, spaces and all.
    EXPECT_EQ(told, QStringList{QStringLiteral("Fisierul D112 a fost scris: ") +
                                QDir::toNativeSeparators(chosen + QStringLiteral(".xdp"))});
    QFile xdp(chosen + QStringLiteral(".xdp"));
    ASSERT_TRUE(xdp.open(QIODevice::ReadOnly));
    const ReadFile file = readBack(xdp.readAll());
    QStringList names;
    for (const ReadElement& e : file.elements)
        names << e.name;
    EXPECT_EQ(names.mid(0, 5), (QStringList{QStringLiteral("xdp"), QStringLiteral("datasets"), QStringLiteral("data"),
                                            QStringLiteral("declaratieUnica"), QStringLiteral("angajator")}));
    EXPECT_EQ(names.last(), QStringLiteral("pdf"));
    EXPECT_EQ(names.count(QStringLiteral("asigurat")), 5);

    // A second run rewrites the envelope and keeps the copy the user filled in.
    QFile copy(chosen + QStringLiteral(".PDF"));
    ASSERT_TRUE(copy.open(QIODevice::ReadWrite));
    EXPECT_EQ(copy.readAll(), QByteArray("form"));
    copy.resize(0);
    copy.write("filled");
    copy.close();
    b.GenerateForPdf(QStringLiteral("PDF"));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), QByteArray("filled"));

    // A cancelled dialog writes nothing.
    const QString envelope = chosen + QStringLiteral(".xdp");
    ASSERT_TRUE(QFile::remove(envelope));
    chosen.clear();
    opened.clear();
    EXPECT_THROW(b.GenerateForPdf(QStringLiteral("PDF")), EAbort);
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_FALSE(QFile::exists(envelope));
    EXPECT_THROW(b.RunDukIntegrator(QString(), false, QString(), QString()), EAbort);
    EXPECT_TRUE(validator.arguments().isEmpty());  // the validator never ran
}

TEST_P(D112GenerationTest, ValidatorMessagesReachTheDeclarationsMessages)
{
    auto& b = entered();
    QStringList boxes;
    pv::ScopedMessageHook hook([&](const pv::MessageRequest& m) {
        boxes << m.text;
        return pv::MessageButton::Ok;
    });

    // Not generated yet: an error, not a clean validation.
    EXPECT_THROW(b.ValidateWithDuk(QStringLiteral("DUK")), EQivException);
    b.GenerateXmlForDuk(QStringLiteral("DUK"));

    validator.answerErrors("E: cnpAsig invalid [IdAsig = 3]\n  linia 12\n  coloana 4\nE: totalPlata_A\n");
    b.ValidateWithDuk(QStringLiteral("DUK"));
    EXPECT_EQ(validator.arguments().mid(2), (QStringList{QStringLiteral("-v"), QStringLiteral("D112"), inputFile()}));
    ds::DataSet* e = ds("Erori");
    ASSERT_EQ(e->recordCount(), 2);
    e->first();
    EXPECT_EQ(f("Erori", "Mesaj1")->asString(), QStringLiteral("E: cnpAsig invalid [IdAsig = 3]"));
    EXPECT_EQ(f("Erori", "Mesaj2")->asString(), QStringLiteral("linia 12 # coloana 4"));
    EXPECT_EQ(f("Erori", "IdAngajat")->asInteger(), 3);  // tied to the person by the messages' read
    EXPECT_EQ(programConnection()
                  .select(QStringLiteral("select count(*) from sv_Verificari where IdFG = 2 and IdDeclaratie = 1"))
                  .rows[0][0]
                  .toInt(),
              2);
    EXPECT_TRUE(boxes.isEmpty());

    // 250 messages: the first 200 and the box.
    QByteArray many;
    for (int i = 0; i < 250; ++i)
        many += "eroare " + QByteArray::number(i) + "\n";
    validator.answerErrors(many);
    b.ValidateWithDuk(QStringLiteral("DUK"));
    // The first run's two messages went when this one started.
    EXPECT_EQ(e->recordCount(), 200);
    EXPECT_EQ(boxes, QStringList{QStringLiteral("Au fost incarcate primele 200 randuri din fisierul de erori.")});

    // The validator's "ok" is a clean file, not a message, and clears the
    // earlier run's.
    validator.answerErrors("ok\r\n");
    boxes.clear();
    b.ValidateWithDuk(QStringLiteral("DUK"));
    EXPECT_EQ(boxes, QStringList{QStringLiteral("Fisierul a fost validat fara erori.")});
    EXPECT_EQ(e->recordCount(), 0);
    EXPECT_EQ(programConnection()
                  .select(QStringLiteral("select count(*) from sv_Verificari where IdFG = 2 and IdDeclaratie = 1"))
                  .rows[0][0]
                  .toInt(),
              0);

    // A validator that writes nothing and ends well: a clean file, even
    // though an earlier run left an error file.
    QFile::remove(validator.programDir() + QStringLiteral("/DUK/DUK/errors.txt"));
    boxes.clear();
    b.ValidateWithDuk(QStringLiteral("DUK"));
    EXPECT_EQ(boxes, QStringList{QStringLiteral("Fisierul a fost validat fara erori.")});

    // One that fails is never reported as a clean file.
    validator.answerExitCode(1, "java.lang.OutOfMemoryError");
    boxes.clear();
    EXPECT_THROW(b.ValidateWithDuk(QStringLiteral("DUK")), EQivException);
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_P(D112GenerationTest, DukIntegratorRunsGiveThePdfModeTheChosenFile)
{
    auto& b = entered();
    QDir().mkpath(programDir() + QStringLiteral("/out dir"));
    chosen = programDir() + QStringLiteral("/out dir/x");

    b.RunDukIntegrator(QString(), true, QStringLiteral("0000"), QStringLiteral("gemalto"));
    EXPECT_EQ(validator.arguments().mid(2),
              (QStringList{QStringLiteral("-p"), QStringLiteral("D112"), chosen + QStringLiteral(".xml"),
                           QStringLiteral("0000"), QStringLiteral("gemalto")}));
    EXPECT_TRUE(QFile::exists(chosen + QStringLiteral(".xml")));

    b.RunDukIntegrator(QStringLiteral("OpenDUK"), false, QString(), QString());
    EXPECT_EQ(validator.arguments(), (QStringList{QStringLiteral("-jar"), validator.settings().jarPath}));

    // Signed without a PIN: refused before the dialog is asked.
    askedStem.clear();
    EXPECT_THROW(b.RunDukIntegrator(QString(), true, QString(), QStringLiteral("gemalto")), EQivException);
    EXPECT_TRUE(askedStem.isEmpty());
}

TEST_P(D112GenerationTest, ProcedureRefusesWhatItCannotWrite)
{
    auto call = [&](int decl, const QString& tip) {
        pv::db::Params p = pv::db::params({{QStringLiteral("@IdFG"), 2}, {QStringLiteral("@IdDeclaratie"), decl},
                                           {QStringLiteral("@Tip"), tip}});
        return programConnection().callProcedure(QStringLiteral("sv_GenereazaXML"), p);
    };
    auto refusal = [&](int decl, const QString& tip) {
        try {
            call(decl, tip);
        } catch (const pv::db::DbError& e) {
            return e.message();
        }
        return QStringLiteral("<no error>");
    };
    EXPECT_GT(call(1, QStringLiteral("duk")).rowCount(), 20);
    EXPECT_TRUE(refusal(1, QStringLiteral("XLS")).contains(QLatin1String("PDF sau DUK")));
    EXPECT_TRUE(refusal(99, QStringLiteral("DUK")).contains(QLatin1String("Declaratia 99")));
    // A period no version of the form covers (before the first form).
    programConnection().execute(QStringLiteral("update sv_soc set An = 2010 where IdFG = 2 and IdDeclaratie = 1"));
    EXPECT_TRUE(refusal(1, QStringLiteral("DUK")).contains(QLatin1String("1/2010")));
    // A database side without the subsystem's layouts names what is missing.
    const DeclarationLayoutSource installed = declarationLayoutSource();
    setDeclarationLayoutSource({});
    programConnection().execute(QStringLiteral("update sv_soc set An = 2025 where IdFG = 2 and IdDeclaratie = 1"));
    EXPECT_TRUE(refusal(1, QStringLiteral("DUK")).contains(QLatin1String("nu este inregistrata")));
    setDeclarationLayoutSource(installed);
    EXPECT_GT(call(1, QStringLiteral("PDF")).rowCount(), 20);
}

PV_INSTANTIATE_DB_TEST(D112GenerationTest);

} // namespace
