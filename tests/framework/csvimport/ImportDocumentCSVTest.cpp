// The import window on both engines: a file with interleaved documents and
// refused lines, mapped through the mapping window; nothing imported while
// a line is refused unless the good documents are chosen; an import that
// fails part way keeps nothing; the mapping saved and read back.
#include <gtest/gtest.h>

#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>

#include "framework/data/BO.h"
#include "framework/data/MessageHook.h"
#include "framework/data/QivError.h"
#include "framework/forms/DataSetViewers.h"
#include "framework/forms/FBusinessForm.h"
#include "framework/forms/FImportDocumentCSV.h"
#include "framework/forms/FMapareImport.h"
#include "platform/dataset/DataSet.h"
#include "platform/db/Connection.h"
#include "platform/db/Money.h"
#include "tests/support/ProgramTest.h"

using namespace pv;

namespace {

// A business object that stores each imported sub-line as a row of its
// own table, walking the documents, their lines and the lines' sub-lines
// the way document objects do.
class TFBOCsvTarget : public TFBO {
public:
    using TFBO::TFBO;
    db::Connection* Con = nullptr;
    QString FailOn; // a document number whose import fails
    int Imported = 0;
    TImportFields GetImportFields() override
    {
        return {{QStringLiteral("NrDoc"), QStringLiteral("varchar(10)"), QStringLiteral("header")},
                {QStringLiteral("Data"), QStringLiteral("datetime"), QStringLiteral("header")},
                {QStringLiteral("Articol"), QStringLiteral("varchar(10)"), QStringLiteral("detail")},
                {QStringLiteral("Cantitate"), QStringLiteral("money"), QStringLiteral("detail")},
                {QStringLiteral("IdCentruCost"), QStringLiteral("int"), QStringLiteral("detailofdetail")}};
    }
    void ImportRecords(ds::DataSet* note, ds::DataSet* lines, ds::DataSet* sub) override
    {
        for (note->first(); !note->eof(); note->next()) {
            const QString nr = note->fieldByName(QStringLiteral("NrDoc"))->asString();
            for (lines->first(); !lines->eof(); lines->next())
                for (sub->first(); !sub->eof(); sub->next()) {
                    if (nr == FailOn)
                        RaiseError(QStringLiteral("Documentul %1 nu poate fi salvat").arg(nr));
                    db::Params p;
                    p.set(QStringLiteral("Nr"), nr);
                    p.set(QStringLiteral("Art"), lines->fieldByName(QStringLiteral("Articol"))->value());
                    p.set(QStringLiteral("Cant"), lines->fieldByName(QStringLiteral("Cantitate"))->value());
                    p.set(QStringLiteral("Centru"), sub->fieldByName(QStringLiteral("IdCentruCost"))->value());
                    Con->execute(QStringLiteral("insert into CsvImp (NrDoc, Articol, Cant, Centru) "
                                                "values (:Nr, :Art, :Cant, :Centru)"),
                                 p);
                }
            ++Imported;
        }
    }
};

class ImportDocumentCSVTest : public test::ProgramDbTest {
protected:
    void SetUp() override
    {
        ProgramDbTest::SetUp();
        programConnection().execute(QStringLiteral(
            "create table CsvImp (NrDoc varchar(10), Articol varchar(10), Cant numeric(18,4), Centru integer)"));
        bo.Con = &programConnection();
        owner.BO = &bo;
        TFFBaseForm::SetOpenFileQuestion([this](QWidget*, const QString&) { return chosen; });
    }
    void TearDown() override
    {
        TFFBaseForm::SetOpenFileQuestion({});
        TFFBaseForm::SetSaveFileQuestion({});
        owner.BO = nullptr;
        ProgramDbTest::TearDown();
    }
    QString write(const char* name, const char* text)
    {
        const QString path = dir.filePath(QLatin1String(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        return path;
    }
    // The rows imported, "NrDoc/Articol/Cant/Centru", in a stable order.
    QStringList imported()
    {
        QStringList out;
        const db::ResultSet rs = programConnection().select(
            QStringLiteral("select NrDoc, Articol, Cant, Centru from CsvImp order by NrDoc, Articol, Centru"));
        for (const QVariantList& r : rs.rows)
            out << QStringLiteral("%1/%2/%3/%4")
                       .arg(r[0].toString(), r[1].toString())
                       .arg(QString::number(db::convertValue(r[2], db::FieldType::Money).value<Money>().toDouble()))
                       .arg(r[3].toInt());
        return out;
    }
    // Maps the fields in the mapping window as a user would: the field row,
    // then the file column, then "<<<" (which moves to the next field).
    static int mapInOrder(QDialog& d, const QList<int>& fileColumns)
    {
        auto* m = qobject_cast<TFFMapareImport*>(&d);
        if (!m)
            return 0;
        m->StringGrid2->setCurrentCell(0, 0);
        for (int c : fileColumns) {
            if (c < 0) {
                m->SpeedButton2->click(); // leaves this field unmapped
                m->StringGrid2->setCurrentCell(m->StringGrid2->currentRow() + 1, 0);
                continue;
            }
            m->StringGrid1->setCurrentCell(c, 1);
            m->SpeedButton1->click();
        }
        m->BitBtn1->click();
        return 1;
    }
    FormPtr<TFFImportDocumentCSV> open(const QString& file)
    {
        FormPtr<TFFImportDocumentCSV> f(CreateForm<TFFImportDocumentCSV>(&owner));
        chosen = file;
        f->acAlegeFisierExecute();
        return f;
    }

    QTemporaryDir dir;
    QString chosen;
    TFBOCsvTarget bo;
    TFFBusinessForm owner;
};

// Columns: Nr, Data, Articol, Cant, Centru. Documents F1 and F2
// interleave; F3 has a quantity that is no number (line 6).
const char* const Invoices = "Nr,Data,Articol,Cant,Centru\n"
                             "F1,05.03.2024,P1,2,10\n"
                             "F2,06-03-2024,P7,1,10\n"
                             "F1,05.03.2024,P1,2,11\n"
                             "F1,05.03.2024,\"P,2\",\"3,5\",10\n"
                             "F3,07/03/2024,P1,doi,10\n"
                             "F2,06-03-2024,P8,4,12\n";

} // namespace

TEST_P(ImportDocumentCSVTest, RefusedLinesStopTheImportUnlessTheGoodDocumentsAreChosen)
{
    auto f = open(write("facturi.csv", Invoices));
    EXPECT_EQ(f->State(), 1);
    {
        ScopedModalHook hook([](QDialog& d) { return mapInOrder(d, {0, 1, 2, 3, 4}); });
        f->acPrelucrareExecute();
    }
    EXPECT_EQ(f->State(), 2);
    EXPECT_EQ(f->Memo2->toPlainText(), QStringLiteral("Linia 6: campul Cantitate: valoarea \"doi\" nu este un numar"));
    EXPECT_EQ(f->Data()->DocumentCount(), 3);
    EXPECT_TRUE(f->acImportaNote->isEnabled());

    // Refused: nothing is imported, and the window can still import.
    QStringList asked;
    MessageButton answer = MessageButton::No;
    ScopedMessageHook messages([&](const MessageRequest& m) {
        asked << m.text;
        return answer;
    });
    f->acImportaNoteExecute();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].contains(QStringLiteral("Importati doar cele 2 documente fara erori?")));
    EXPECT_TRUE(imported().isEmpty());
    EXPECT_EQ(f->State(), 2);

    // Accepted: F1 (P1 with two cost centres, "P,2") and F2, in one go.
    answer = MessageButton::Yes;
    f->acImportaNoteExecute();
    EXPECT_EQ(imported(), (QStringList{"F1/P,2/3.5/10", "F1/P1/2/10", "F1/P1/2/11", "F2/P7/1/10", "F2/P8/4/12"}));
    EXPECT_EQ(bo.Imported, 2);
    EXPECT_EQ(f->State(), 3);
    EXPECT_FALSE(f->acImportaNote->isEnabled());
    EXPECT_FALSE(f->acPrelucrare->isEnabled());
}

TEST_P(ImportDocumentCSVTest, AnImportThatFailsPartWayKeepsNothing)
{
    auto f = open(write("bune.csv", "Nr,Data,Articol,Cant,Centru\n"
                                    "F1,05.03.2024,P1,2,10\n"
                                    "F2,05.03.2024,P1,2,10\n"));
    {
        ScopedModalHook hook([](QDialog& d) { return mapInOrder(d, {0, 1, 2, 3, 4}); });
        f->acPrelucrareExecute();
    }
    EXPECT_TRUE(f->Memo2->toPlainText().isEmpty());
    bo.FailOn = QStringLiteral("F2");
    ScopedMessageHook messages([](const MessageRequest&) {
        ADD_FAILURE() << "a file without refused lines asked a question";
        return MessageButton::No;
    });
    EXPECT_THROW(f->acImportaNoteExecute(), EQivException);
    EXPECT_TRUE(imported().isEmpty()); // F1 went back with F2
    EXPECT_EQ(f->State(), 2);
}

TEST_P(ImportDocumentCSVTest, TheMappingIsKeptSavedAndReadBack)
{
    auto f = open(write("facturi.csv", Invoices));
    {
        // The date and the cost centre left out: every line of a document
        // then has no sub-line and the date is not read.
        ScopedModalHook hook([](QDialog& d) { return mapInOrder(d, {0, -1, 2, 3}); });
        f->acPrelucrareExecute();
    }
    EXPECT_EQ(f->MappedFileColumn(QStringLiteral("NrDoc")), 0);
    EXPECT_EQ(f->MappedFileColumn(QStringLiteral("Data")), -1);
    EXPECT_EQ(f->MappedFileColumn(QStringLiteral("Cantitate")), 3);
    EXPECT_EQ(f->MappedFileColumn(QStringLiteral("IdCentruCost")), -1);

    const QString saved = dir.filePath(QStringLiteral("mapare.txt"));
    TFFBaseForm::SetSaveFileQuestion([&](QWidget*, const QString&) { return saved; });
    f->Mapping()->btnSalveaza->click();
    f->Mapping()->StringGrid2->setRowCount(0);
    EXPECT_EQ(f->MappedFileColumn(QStringLiteral("NrDoc")), -1);
    chosen = saved;
    f->Mapping()->btnIncarca->click();
    EXPECT_EQ(f->MappedFileColumn(QStringLiteral("NrDoc")), 0);
    EXPECT_EQ(f->MappedFileColumn(QStringLiteral("Cantitate")), 3);

    // A second run keeps the mapping (the window is only closed with OK).
    {
        ScopedModalHook hook([](QDialog& d) {
            qobject_cast<TFFMapareImport*>(&d)->BitBtn1->click();
            return 1;
        });
        f->acPrelucrareExecute();
    }
    EXPECT_EQ(f->Data()->ElemXCentru()->recordCount(), 0);
    EXPECT_EQ(f->Data()->DocumentCount(), 3);
    EXPECT_EQ(f->Memo2->toPlainText(), QStringLiteral("Linia 6: campul Cantitate: valoarea \"doi\" nu este un numar"));

    // The business form's "Import CSV" opens this window over itself.
    QObject* shownOwner = nullptr;
    {
        ScopedModalHook hook([&](QDialog& d) {
            if (auto* w = qobject_cast<TFFImportDocumentCSV*>(&d))
                shownOwner = w->Owner();
            return 0;
        });
        owner.ImportCSV();
    }
    EXPECT_EQ(shownOwner, &owner);
}

TEST_P(ImportDocumentCSVTest, AMissingFileIsToldBeforeAnythingChanges)
{
    auto f = open(dir.filePath(QStringLiteral("nu-exista.csv")));
    EXPECT_THROW(f->acPrelucrareExecute(), EQivException);
    EXPECT_EQ(f->State(), 1);
    EXPECT_EQ(f->Mapping(), nullptr);
    EXPECT_FALSE(f->Processing());
}

PV_INSTANTIATE_DB_TEST(ImportDocumentCSVTest);
