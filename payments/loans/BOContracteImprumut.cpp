/*
 * Keeps a contract and its list of instalments in step from first entry to save. New rows get
 * their keys and starting values from the OnPut handlers. After an instalment is posted, cancelled
 * or deleted, the detail handlers call Recount, which renumbers the list and writes the count and
 * the interest sum on the contract. BeforeRecalculateDetails counts again by itself and refuses a
 * contract that disagrees or lacks a required field. The import replaces the list in bulk with
 * m_recounting held, so that a single Recount at the end does the work.
 */
#include "payments/loans/BOContracteImprumut.h"

#include <QDir>
#include <QFile>
#include <stdexcept>

#include "framework/data/DataModuleServices.h"
#include "framework/data/DictionaryLookups.h"
#include "framework/data/FBODictionary.h"
#include "framework/data/QivError.h"
#include "framework/data/UtilCounters.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/system/ShellOpen.h"
#include "platform/widgets/FileDialogs.h"
#include "platform/xlsx/XlsxReader.h"

namespace pv {

namespace loancontract {

ds::Field* LoanF(const ds::DataSet* d, const char* name) { return d->fieldByName(QLatin1String(name)); }

struct StateText {
    int value;
    const char* text;
};
// Read in both directions by the Stare handlers below, so each value and each text must occur
// once. The 0 is also the state a new contract gets and the one IsInWork tests.
const StateText States[] = {{0, "In lucru"}, {1, "Activ"}, {-1, "Anulat"}};

// One instalment read from a file.
struct Instalment {
    QVariant capital, interest, due;
};

// A money cell: empty stays empty; anything else must be a number.
QVariant MoneyCell(const xlsx::ReadSheet& sheet, int row, int column, const QString& file)
{
    // Row and column count from 0 here but from 1 in the message: row 1, column 1 is reported as
    // "randul 2, coloana 2", which is where the user finds it in the sheet.
    const QVariant cell = sheet.cell(row, column);
    if (xlsx::CellIsBlank(cell))
        return QVariant();
    double v = 0;
    if (!xlsx::CellToNumber(cell, v))
        RaiseError(QStringLiteral("Eroare in fisierul %1: randul %2, coloana %3: valoarea '%4' nu este un numar.")
                       .arg(file)
                       .arg(row + 1)
                       .arg(column + 1)
                       .arg(cell.toString()));
    return QVariant::fromValue(Money::fromDouble(v));
}

} // namespace loancontract

using loancontract::LoanF;

std::function<QString(const QString&)>& TFBOContracteImprumut::ChooseImportFile()
{
    // One function object serves the whole program and is made on the first call. It is returned
    // by reference, so assigning to the result replaces the dialog for later imports until
    // something else is assigned.
    static std::function<QString(const QString&)> chooser = [](const QString& folder) {
        return pv::wdg::openFileName(nullptr, QString(), folder,
            QStringLiteral("XLS (*.xls);;CSV (*.csv);;TXT (*.txt);;ODS (*.ods);;XLSX (*.xlsx)"));
    };
    return chooser;
}

bool TFBOContracteImprumut::IsInWork() const
{
    ds::DataSet* m = Master();
    return m->isActive() && !m->isEmpty() && LoanF(m, "Stare")->asInteger() == 0;
}

// The own bank accounts and the currencies are the dictionary's lists.
void TFBOContracteImprumut::BOManager__OnInitializeDictionary()
{
    for (const char* name : {"ContBancaProprie", "Valuta"})
        if (auto* list = qobject_cast<ds::DataSet*>(FindSharedLookup(QLatin1String(name)))) {
            list->close();
            list->open();
        }
}

void TFBOContracteImprumut::BOManager_M_OnPutMasterId()
{
    ds::DataSet* m = Master();
    LoanF(m, "IdSpatiu")->setValue(FBODictionary() ? FBODictionary()->GetHostLocation() : 1);
    LoanF(m, "IdContractImprumut")->setValue(GetNextId(QStringLiteral("_ContracteImprumut")));
    LoanF(m, "Stare")->setValue(0);
    // A valid date with an invalid QTime becomes midnight, so both contract dates hold the day
    // without a time of day.
    const QDateTime today(GetServerDate(), QTime());
    LoanF(m, "DataContract")->setValue(today);
    LoanF(m, "DataIncepereContract")->setValue(today);
    // The currency is chosen by the user: a default would pass the
    // currency check unseen.
    LoanF(m, "NumarRate")->setValue(0);
    // Zero instalments and a zero sum agree with the empty list, so a contract saved before its
    // first instalment passes the two total checks in BeforeRecalculateDetails.
    LoanF(m, "Valoare")->setAsMoney(Money());
}

void TFBOContracteImprumut::BOManager_MD_OnPutDetailId()
{
    ds::DataSet* d = Detail();
    LoanF(d, "IdSpatiu")->setValue(LoanF(Master(), "IdSpatiu")->value());
    LoanF(d, "IdContractImprumut")->setValue(LoanF(Master(), "IdContractImprumut")->value());
    LoanF(d, "IdRata")->setValue(GetNextId(QStringLiteral("_ContracteImprumut_Rate")));
}

void TFBOContracteImprumut::BOManager_MD_OnAddDetail()
{
    const auto state = Detail()->state();
    if (state != ds::DataSetState::Edit && state != ds::DataSetState::Insert)
        Detail()->append();
}

void TFBOContracteImprumut::DetailNewRecordLoan(ds::DataSet* DataSet)
{
    // Provisional: the list is numbered again when the row is posted.
    LoanF(DataSet, "NrCrt")->setValue(DataSet->recordCount() + 1);
}

void TFBOContracteImprumut::DetailAfterPostLoan(ds::DataSet* DataSet)
{
    // The base step runs first. Recount may then post rows itself, and each of those posts comes
    // back through this handler, where m_recounting makes the inner Recount return at once.
    TFBOMasterDetail::DetailAfterPost(DataSet);
    Recount();
}

void TFBOContracteImprumut::DetailAfterCancelLoan(ds::DataSet*) { Recount(); }

void TFBOContracteImprumut::DetailAfterDeleteLoan(ds::DataSet* DataSet)
{
    TFBOMasterDetail::DetailAfterDelete(DataSet);
    Recount();
}

void TFBOContracteImprumut::DetailCalcFieldsLoan(ds::DataSet* DataSet)
{
    const ds::Field* capital = LoanF(DataSet, "Capital");
    const ds::Field* interest = LoanF(DataSet, "Dobanda");
    // With both parts empty the total stays empty instead of showing 0; capital 100 and interest
    // 20 give 120.
    if (capital->isNull() && interest->isNull())
        LoanF(DataSet, "Rata")->clear();
    else
        LoanF(DataSet, "Rata")->setAsMoney(capital->asMoney() + interest->asMoney());
}

void TFBOContracteImprumut::MasterStareGetText(ds::Field* Sender, QString& Text, bool)
{
    // Cleared first, so a null state and a value that is not in the table both show as an empty
    // text.
    Text.clear();
    if (Sender->isNull())
        return;
    for (const auto& s : loancontract::States)
        if (s.value == Sender->asInteger())
            Text = QLatin1String(s.text);
}

void TFBOContracteImprumut::MasterStareSetText(ds::Field* Sender, const QString& Text)
{
    // The text must match exactly: "Activ" stores 1, while a text outside the table leaves the
    // field as it was.
    for (const auto& s : loancontract::States)
        if (Text == QLatin1String(s.text))
            Sender->setValue(s.value);
}

void TFBOContracteImprumut::Recount()
{
    ds::DataSet* m = Master();
    ds::DataSet* d = Detail();
    if (m_recounting || !m->isActive() || m->isEmpty() || !d->isActive())
        return;
    // Walking the list would disturb a row still being typed. Its post or cancel calls Recount
    // again, so the totals catch up then.
    if (d->state() != ds::DataSetState::Browse)
        return;
    m_recounting = true;
    d->disableControls();
    try {
        const int current = d->recNo();
        Money sum;
        int n = 0;
        for (d->first(); !d->eof(); d->next()) {
            ++n;
            // Only rows with a wrong number are written, so the others are not marked as changed.
            // After the second of four is deleted, 1, 3, 4 become 1, 2, 3 with two posts.
            if (LoanF(d, "NrCrt")->isNull() || LoanF(d, "NrCrt")->asInteger() != n) {
                d->edit();
                LoanF(d, "NrCrt")->setValue(n);
                d->post();
            }
            sum += LoanF(d, "Dobanda")->asMoney();
        }
        if (current > 0 && current <= n)
            d->setRecNo(current);
        // Compared before writing, so a recount that finds nothing new does not put the contract
        // into edit. When something differs, the contract is left in edit here and is not posted.
        const bool changed = LoanF(m, "NumarRate")->isNull() || LoanF(m, "NumarRate")->asInteger() != n
                             || LoanF(m, "Valoare")->isNull() || LoanF(m, "Valoare")->asMoney() != sum;
        if (changed) {
            if (m->state() == ds::DataSetState::Browse)
                m->edit();
            LoanF(m, "NumarRate")->setValue(n);
            LoanF(m, "Valoare")->setAsMoney(sum);
        }
    } catch (...) {
        // The failure path must release both as well: a flag left set would turn every later
        // Recount into a silent return.
        d->enableControls();
        m_recounting = false;
        throw;
    }
    d->enableControls();
    m_recounting = false;
}

void TFBOContracteImprumut::BeforeRecalculateDetails()
{
    TFBOMasterDetail::BeforeRecalculateDetails();
    ds::DataSet* m = Master();
    if (!m->isActive() || m->isEmpty())
        return;
    Money sum;
    int n = 0;
    if (Detail()->isActive()) {
        // The rows are counted through a cloned cursor, so the list on screen keeps its current
        // row during a save.
        ds::DataSet rows;
        rows.cloneCursor(*Detail(), true);
        for (rows.first(); !rows.eof(); rows.next()) {
            ++n;
            sum += LoanF(&rows, "Dobanda")->asMoney();
        }
    }
    if (LoanF(m, "IdValuta")->isNull())
        RaiseError(QStringLiteral("Introduceti o valuta!"));
    if (LoanF(m, "Numar")->asString().trimmed().isEmpty())
        RaiseError(QStringLiteral("Introduceti un numar!"));
    if (LoanF(m, "IdContBanca")->isNull())
        RaiseError(QStringLiteral("Selectati un cont de banca!"));
    if (LoanF(m, "DataContract")->isNull())
        RaiseError(QStringLiteral("Selectati data contractului!"));
    if (n != LoanF(m, "NumarRate")->asInteger())
        RaiseError(QStringLiteral("Totalul ratelor nu corespunde cu numarul de rate introduse!"));
    // Valoare is held against the interest alone, never the capital: instalments with interest 10
    // and 20 need a Valoare of 30.
    if (sum != LoanF(m, "Valoare")->asMoney())
        RaiseError(QStringLiteral("Totalul ratelor nu corespunde cu suma valorilor ratelor!"));
}

void TFBOContracteImprumut::_ImportDate()
{
    ds::DataSet* m = Master();
    if (!m->isActive() || m->isEmpty())
        return;
    const QString file = ChooseImportFile()(QDir(DataModuleProgramFolder()).filePath(QStringLiteral("Temp")));
    if (file.isEmpty())
        return;
    xlsx::Workbook book;
    try {
        book = xlsx::Workbook::Open(file);
    } catch (const std::runtime_error& e) {
        RaiseError(QString::fromUtf8(e.what()));
    }
    if (book.sheets().isEmpty())
        RaiseError(QStringLiteral("Fisierul %1 nu are nicio foaie!").arg(file));
    const xlsx::ReadSheet& sheet = book.sheets().first();

    // The whole file is read before the list changes.
    QList<loancontract::Instalment> rows;
    for (int r = 1; r < sheet.rows.size(); ++r) {
        // The loop starts at 1 to pass over the heading. The first column is not looked at, so a
        // row that holds only a running number there is skipped as blank.
        if (xlsx::CellIsBlank(sheet.cell(r, 1)) && xlsx::CellIsBlank(sheet.cell(r, 2))
            && xlsx::CellIsBlank(sheet.cell(r, 3)))
            continue;
        loancontract::Instalment row;
        row.capital = loancontract::MoneyCell(sheet, r, 1, file);
        row.interest = loancontract::MoneyCell(sheet, r, 2, file);
        const QVariant due = sheet.cell(r, 3);
        if (!xlsx::CellIsBlank(due)) {
            QDateTime when;
            if (!xlsx::CellToDateTime(due, when))
                RaiseError(QStringLiteral("Eroare in fisierul %1: randul %2, coloana 4: valoarea '%3' nu este o data.")
                               .arg(file)
                               .arg(r + 1)
                               .arg(due.toString()));
            row.due = when;
        }
        rows << row;
    }

    ds::DataSet* d = Detail();
    // A row still being typed is settled before the list is emptied, and before the flag goes up,
    // so its own handlers still run in full.
    d->checkBrowseMode();
    m_recounting = true;
    d->disableControls();
    try {
        // Row by row, so that the instalments replaced are deleted from
        // the database when the contract is saved.
        while (!d->isEmpty()) {
            d->first();
            d->deleteRecord();
        }
        for (const auto& row : rows) {
            d->append();
            LoanF(d, "Capital")->setValue(row.capital);
            LoanF(d, "Dobanda")->setValue(row.interest);
            LoanF(d, "DataScadenta")->setValue(row.due);
            LoanF(d, "NrCrt")->setValue(d->recordCount() + 1);
            d->post();
        }
    } catch (...) {
        d->enableControls();
        m_recounting = false;
        throw;
    }
    d->enableControls();
    // The flag has to be down before Recount is called, or the call would return at once and the
    // contract would keep its old count and sum.
    m_recounting = false;
    Recount();
    if (!rows.isEmpty())
        d->first();
}

void TFBOContracteImprumut::CreateFromTemplate()
{
    const QDir program(DataModuleProgramFolder());
    const QString stem = program.filePath(QStringLiteral("Excel/ContractImprumut_Template"));
    QString ext;
    if (QFile::exists(stem + QStringLiteral(".xlsx")))
        ext = QStringLiteral(".xlsx");
    else if (QFile::exists(stem + QStringLiteral(".xls")))
        ext = QStringLiteral(".xls");
    else
        RaiseError(QStringLiteral("Sablonul %1.xlsx nu exista!").arg(stem));
    QDir().mkpath(program.filePath(QStringLiteral("Temp")));
    const QString copy = program.filePath(QStringLiteral("Temp/Template_ContractImprumut") + ext);
    // QFile::copy does not overwrite an existing file, so the copy of an earlier run has to go
    // first.
    if (QFile::exists(copy) && !QFile::remove(copy))
        RaiseError(QStringLiteral("Fisierul %1 nu poate fi inlocuit: este deschis in alt program?").arg(copy));
    if (!QFile::copy(stem + ext, copy))
        RaiseError(QStringLiteral("Sablonul nu a putut fi copiat in %1!").arg(copy));
    // QFile::copy takes over the permissions of the source. Without the added write right, a
    // read-only template would give a copy the user cannot save.
    QFile(copy).setPermissions(QFile(copy).permissions() | QFileDevice::WriteOwner);
    if (!sys::openDocument(copy))
        RaiseError(QStringLiteral("Nu exista un program care sa deschida %1!").arg(copy));
}

} // namespace pv

#include "moc_BOContracteImprumut.cpp"
