/*
 * Turns a worksheet into the detail rows of an import document and starts the database import when
 * that document is saved as confirmed. BOManager_M_OnPutMasterId must have given the document its
 * key before ImportWorkbook is called. ImportWorkbook then works in separate passes: headings are
 * located, cells are converted by CellValue as the Columns table directs, ids are reserved, and
 * only then are rows appended. BOManager__AfterUpdatesTran later passes the document's key to the
 * stored procedure.
 */
#include "payments/maintenance/BOImportDeconturi.h"

#include <stdexcept>

#include "framework/data/DataModuleServices.h"
#include "framework/data/QivError.h"
#include "framework/data/UtilCounters.h"
#include "platform/db/Connection.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/xlsx/XlsxReader.h"

namespace pv {

namespace expensesheet {

constexpr int ImportTransactionType = -2026672;
constexpr int ImportCategory = -350;
const char* const SheetName = "_IMP_Decont";

// Number and Money are parsed alike and differ only in the type of the value handed to the field.
enum class Kind { Text, Date, Number, Money };

// The sheet's columns (matched by name without regard to case) and the
// table columns they fill.
struct Column {
    // Compared in upper case with the headings, and shown as written here in error messages.
    const char* sheet;
    const char* field;
    Kind kind;
};

// The sheet may hold these columns in any order, but each entry makes its column mandatory.
// ImportWorkbook walks this table once to read a row and once to write it, so the table's order
// decides which value goes to which field.
const Column Columns[] = {
    {"PARINTE", "PARINTE", Kind::Text},
    {"CENTRU_DE_COST", "CENTRU_DE_COST", Kind::Text},
    {"CONTRACT", "CONTRACT", Kind::Text},
    {"ACT_ADITIONAL", "ACT_ADITIONAL", Kind::Text},
    {"PROCES_VERBAL", "PROCES_VERBAL", Kind::Text},
    {"Oras", "Oras", Kind::Text},
    {"Judet", "Judet", Kind::Text},
    {"Regiune", "Regiune", Kind::Text},
    {"REPER", "REPER", Kind::Text},
    {"SUBCONTRACTORI", "SUBCONTRACTORI", Kind::Text},
    {"Tip_Furnizor", "Tip_Furnizor", Kind::Text},
    {"Contract1", "CONTRACT1", Kind::Text},
    {"Act_aditional_1", "ACT_ADITIONAL_1", Kind::Text},
    {"Proces_verbal_1", "PROCES_VERBAL_1", Kind::Text},
    {"TIP_DOCUMENT", "TIP_DOCUMENT", Kind::Text},
    {"NR_FACTURA", "NR_FACTURA", Kind::Text},
    {"DATA_FACTURA", "DATA_FACTURA", Kind::Date},
    {"Generator", "Generator", Kind::Text},
    {"Alocata", "Alocata", Kind::Text},
    {"data_curenta", "data_curenta", Kind::Date},
    {"nr_zile", "nr_zile", Kind::Text},
    {"CURS_EURO", "CURS_EURO", Kind::Number},
    {"VALOARE_IESIRE_RON_inclusiv_TVA", "VALOARE_IESIRE_RON_inclusiv_TVA", Kind::Money},
    {"VALOARE_IESIRE_RON_fara_TVA", "VALOARE_IESIRE_RON_fara_TVA", Kind::Money},
    {"Procent_TVA", "Procent_TVA", Kind::Number},
    {"VALOARE_IESIRE_EUR_fara_TVA", "VALOARE_IESIRE_EUR_fara_TVA", Kind::Money},
    {"VALOARE_ACHITATA_RON_inclusiv_TVA", "VALOARE_ACHITATA_RON_inclusiv_TVA", Kind::Money},
    {"VALOARE_ACHITATA_EURO_fara_TVA", "VALOARE_ACHITATA_EURO_fara_TVA", Kind::Money},
    {"DIFERENTA_PLATA_RON_inclusiv_TVA", "DIFERENTA_PLATA_RON_inclusiv_TVA", Kind::Money},
    {"DATA_PLATA_1", "DATA_PLATA_1", Kind::Date},
    {"VALOARE_PLATA_1", "VALOARE_PLATA_1", Kind::Money},
    {"TIP_PLATA_1", "TIP_PLATA_1", Kind::Text},
};

ds::Field* ExpenseF(const ds::DataSet* d, const char* name) { return d->fieldByName(QLatin1String(name)); }

bool IsBlank(const QVariant& v) { return xlsx::CellIsBlank(v); }

// A blank cell becomes null and is never an error. `ok` turns false only for a filled date, number
// or money cell that cannot be converted; text accepts whatever is there.
QVariant CellValue(const Column& c, const QVariant& cell, bool& ok)
{
    ok = true;
    switch (c.kind) {
    case Kind::Text:
        if (IsBlank(cell))
            return QVariant();
        // Fifteen significant digits drop the noise of binary fractions, so 0.30000000000000004
        // becomes "0.3". Whole numbers of up to 15 digits, such as a numeric invoice number, are
        // written out without an exponent.
        if (cell.typeId() == QMetaType::Double)
            return QString::number(cell.toDouble(), 'g', 15);
        // A plain toString would give "true" or "false" here.
        if (cell.typeId() == QMetaType::Bool)
            return cell.toBool() ? QStringLiteral("1") : QStringLiteral("0");
        // Longer text is cut to 255 characters without an error.
        return cell.toString().left(255);
    case Kind::Date: {
        if (IsBlank(cell))
            return QVariant();
        QDateTime when;
        ok = xlsx::CellToDateTime(cell, when);
        return ok ? QVariant(when) : QVariant();
    }
    case Kind::Number:
    case Kind::Money: {
        if (IsBlank(cell))
            return QVariant();
        double v = 0;
        if (!xlsx::CellToNumber(cell, v)) {
            ok = false;
            return QVariant();
        }
        if (c.kind == Kind::Money)
            return QVariant::fromValue(Money::fromDouble(v));
        return v;
    }
    }
    return QVariant();
}

// Supplies the end of the bad-cell message in ImportWorkbook. A text cell cannot fail, so the
// default wording is only a fallback.
QString KindText(Kind k)
{
    switch (k) {
    case Kind::Date:
        return QStringLiteral("o data");
    case Kind::Number:
    case Kind::Money:
        return QStringLiteral("un numar");
    default:
        return QStringLiteral("un text");
    }
}

} // namespace expensesheet

using namespace expensesheet;

// Closing before opening makes the list of operators be read afresh; a missing component is passed
// over.
void TFBOImportDeconturi::BOManager__OnInitializeDictionary()
{
    if (auto* operators = Component<ds::DataSet>(QStringLiteral("qOperator"))) {
        operators->close();
        operators->open();
    }
}

void TFBOImportDeconturi::BOManager_M_OnPutMasterId()
{
    ds::DataSet* m = Master();
    ExpenseF(m, "IdDocument")->setValue(GetNextId(QStringLiteral("Document")));
    ExpenseF(m, "IdSpatiu")->setValue(-1);
    ExpenseF(m, "DataDocument")->setValue(GetServerDateTime());
    ExpenseF(m, "IdOperator")->setValue(DictionaryUserId());
    ExpenseF(m, "IdCategTran")->setValue(ImportCategory);
    ExpenseF(m, "IdTipTran")->setValue(ImportTransactionType);
    // A new document starts unconfirmed, so saving it does not run the import procedure until
    // IsConfirmat is set to 1.
    ExpenseF(m, "IsAnulat")->setValue(0);
    ExpenseF(m, "IsConfirmat")->setValue(0);
}

// Each detail row takes both parts of its document's key, the same pair that
// BOManager__AfterUpdatesTran sends to the procedure.
void TFBOImportDeconturi::BOManager_MD_OnPutDetailId()
{
    ExpenseF(Detail(), "IdDocument")->setValue(ExpenseF(Master(), "IdDocument")->value());
    ExpenseF(Detail(), "IdSpatiu")->setValue(ExpenseF(Master(), "IdSpatiu")->value());
}

void TFBOImportDeconturi::ImportWorkbook()
{
    ds::DataSet* m = Master();
    // The rows need a document to belong to, so this is checked before the workbook is touched.
    if (!m->isActive() || m->isEmpty() || ExpenseF(m, "IdDocument")->isNull())
        RaiseError(QStringLiteral("Adaugati intai documentul de import!"));
    xlsx::Workbook book;
    // A failure to open the workbook is raised again as the program's own error, with the reader's
    // text kept.
    try {
        book = xlsx::Workbook::Open(WorkbookFile);
    } catch (const std::runtime_error& e) {
        RaiseError(QString::fromUtf8(e.what()));
    }
    const xlsx::ReadSheet* sheet = book.sheet(QLatin1String(SheetName));
    if (!sheet)
        RaiseError(QStringLiteral("Fisierul %1 nu are foaia %2!").arg(WorkbookFile, QLatin1String(SheetName)));

    // The heading row names the columns; all of them must be there.
    QHash<QString, int> position;
    // For a sheet without rows, value(0) gives an empty list, so the user is told of missing
    // columns instead of the code reading out of range.
    const QVariantList heading = sheet->rows.value(0);
    for (int c = 0; c < heading.size(); ++c) {
        const QString name = heading[c].toString().trimmed().toUpper();
        // When a heading appears twice, the leftmost column is used.
        if (!name.isEmpty() && !position.contains(name))
            position.insert(name, c);
    }
    // Missing names are gathered first, so one message lists them all.
    QStringList missing;
    for (const Column& c : Columns)
        if (!position.contains(QString::fromLatin1(c.sheet).toUpper()))
            missing << QString::fromLatin1(c.sheet);
    if (!missing.isEmpty())
        RaiseError(QStringLiteral("Foaia %1 din fisierul %2 nu are coloanele: %3")
                       .arg(QLatin1String(SheetName), WorkbookFile, missing.join(QStringLiteral(", "))));

    // Every row is read before any is added: a bad cell refuses the file.
    QList<QVariantList> values;
    QList<int> sheetRows;
    for (int r = 1; r < sheet->rows.size(); ++r) {
        // A row counts as blank only when all its cells are, including those outside the known
        // columns. Skipped rows take no number: with sheet rows 2 and 4 filled and row 3 blank,
        // the rows are numbered 1 and 2.
        bool blank = true;
        for (const QVariant& v : sheet->rows[r])
            blank = blank && IsBlank(v);
        if (blank)
            continue;
        QVariantList row;
        for (const Column& c : Columns) {
            // The lookup cannot miss, because the import has already stopped if a heading was
            // absent.
            const QVariant cell = sheet->cell(r, position.value(QString::fromLatin1(c.sheet).toUpper()));
            bool ok = true;
            row << CellValue(c, cell, ok);
            if (!ok)
                RaiseError(QStringLiteral("Eroare: randul %1, coloana %2: valoarea '%3' nu este %4.")
                               .arg(r + 1)
                               .arg(QLatin1String(c.sheet), cell.toString(), KindText(c.kind)));
        }
        values << row;
        sheetRows << r + 1;
    }
    // A sheet with headings alone adds nothing and uses up no ids.
    if (values.isEmpty())
        return;

    ds::DataSet* d = Detail();
    // Settles a row still being edited in the grid before new ones are appended.
    d->checkBrowseMode();
    // The ids are taken in one transaction; the rows stay unsaved in the
    // grid until the import document is saved.
    QList<qint64> ids;
    {
        DataModuleTransactionScope tran;
        // One id for each row read, so ids[i] belongs to values[i] in the loop below.
        for (int i = 0; i < values.size(); ++i)
            ids << GetNextId(QStringLiteral("IMP_Decont"));
        tran.commit();
    }
    for (int i = 0; i < values.size(); ++i) {
        d->append();
        ExpenseF(d, "IdImport")->setValue(ids[i]);
        ExpenseF(d, "No")->setValue(i + 1);
        // Steps through the row in the same order in which the reading loop filled it.
        int c = 0;
        for (const Column& col : Columns)
            ExpenseF(d, col.field)->setValue(values[i][c++]);
        d->post();
    }
}

void TFBOImportDeconturi::BOManager__AfterUpdatesTran()
{
    ds::DataSet* m = Master();
    // The test looks at the current value of IsConfirmat, not at whether this save changed it.
    if (!m->isActive() || m->isEmpty() || ExpenseF(m, "IsConfirmat")->asInteger() != 1)
        return;
    db::Params p;
    p.set(QStringLiteral("@IdDocument"), ExpenseF(m, "IdDocument")->value());
    p.set(QStringLiteral("@IdSpatiu"), ExpenseF(m, "IdSpatiu")->value());
    try {
        RequireProgramConnection().callProcedure(QStringLiteral("_sp_ImportDeconturi"), p);
    } catch (const std::exception& e) {
        // Raised again rather than swallowed, so the save's caller learns that the import failed.
        RaiseError(QStringLiteral("Importul deconturilor nu a reusit ! (%1)").arg(QString::fromUtf8(e.what())));
    }
}

} // namespace pv

#include "moc_BOImportDeconturi.cpp"
