/*
 * Keeps the rules of a leasing contract and its payment schedule, and loads a schedule from a text
 * file. An import runs from ImportScheduleFile, which decodes the bytes, through ParseSchedule and
 * SplitScheduleLine to a list of rates, and from there into the detail rows, matched by rate
 * number. FacturiRata is the marker these steps share: a new row gets "-", and both the deletion
 * and the import take "-" to mean not billed yet. The handlers fill in keys and defaults, ask for
 * more once the contract's state is 1, and derive a rate's amounts through ComputeRate.
 */
#include "purchasing/leasing/BOContracteLeasing.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>

#include "framework/data/DataModuleServices.h"
#include "framework/data/DataSetUtils.h"
#include "framework/data/QivError.h"
#include "framework/data/Translation.h"
#include "framework/data/UtilCounters.h"
#include "framework/documents/DocumentHelpers.h"
#include "purchasing/shared/CostCentreLevels.h"
#include "platform/db/Connection.h"
#include "platform/system/ShellOpen.h"

namespace pv {

namespace leasing_detail {

using ds::moneyOf;

ds::Field* F(ds::DataSet* d, const char* name) { return d->fieldByName(QString::fromLatin1(name)); }

// A number as a spreadsheet writes it: "4500.5", "4,500.50" (a thousands
// comma before the decimal point) or "4500,50" (a decimal comma).
std::optional<Money> readAmount(QString text)
{
    text = text.trimmed().remove(QLatin1Char(' '));
    // An empty cell counts as zero, so a schedule may leave CASCO blank. Text that does not
    // convert comes back without a value, and ParseSchedule refuses the line.
    if (text.isEmpty())
        return Money();
    if (text.contains(QLatin1Char('.')))
        text.remove(QLatin1Char(','));
    else
        text.replace(QLatin1Char(','), QLatin1Char('.'));
    return Money::parse(text);
}

QDate readDate(const QString& text)
{
    // The first format that fits wins. Where the year comes last the day stands before the month,
    // so "3/4/2024" is 3 April. When none fits, the null date returned makes ParseSchedule refuse
    // the line.
    for (const char* format : {"d/M/yyyy", "d.M.yyyy", "d-M-yyyy", "yyyy-MM-dd"}) {
        const QDate d = QDate::fromString(text.trimmed(), QString::fromLatin1(format));
        if (d.isValid())
            return d;
    }
    return {};
}

// Indexed by state + 1. StareGetText and StareSetText both count on this order, so a text cannot
// be moved without changing the state it stands for.
const char* const States[] = {"Anulat", "In lucru", "Activ"}; // -1, 0, 1

} // namespace leasing_detail

using namespace leasing_detail;

TFBOContracteLeasing::TFBOContracteLeasing(QObject* owner) : TFBOMasterDetail(owner) {}

// ------------------------------------------------------------------ the file

QStringList TFBOContracteLeasing::SplitScheduleLine(const QString& line)
{
    QStringList cells;
    QString cell;
    bool quoted = false;      // inside double quotes
    bool wasQuoted = false;   // the current cell was quoted
    bool pending = false;     // a cell has begun
    bool afterBlank = false;  // blanks ended the last cell (a comma after them adds none)
    auto finish = [&] {
        // A quoted cell keeps its outer blanks, and a cell of "" still counts as a cell because
        // the opening quote sets pending.
        cells << (wasQuoted ? cell : cell.trimmed());
        cell.clear();
        wasQuoted = false;
        pending = false;
    };
    for (int i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (quoted) {
            if (c == QLatin1Char('"')) {
                // The second quote of a pair is skipped here; otherwise it would be taken for the
                // closing one on the next turn.
                if (i + 1 < line.size() && line[i + 1] == QLatin1Char('"')) {
                    cell += c;
                    ++i;
                } else
                    quoted = false;
            } else
                cell += c;
            continue;
        }
        if (c == QLatin1Char('"')) {
            quoted = wasQuoted = pending = true;
            afterBlank = false;
        } else if (c == QLatin1Char(',')) {
            // After a cell ended by blanks, the comma belongs to that cell and adds nothing: "a
            // ,b" gives two cells. Without blanks, two commas in a row enclose an empty cell:
            // "a,,b" gives three.
            if (pending || !afterBlank)
                finish();
            afterBlank = false;
        } else if (c == QLatin1Char(' ') || c == QLatin1Char('\t')) {
            // Blanks ahead of a cell are passed over, so "a, b" has no empty cell between. A blank
            // inside unquoted text does separate: 4 500 becomes two cells, while "4 500" in quotes
            // stays one.
            if (pending) {
                finish();
                afterBlank = true;
            }
        } else {
            cell += c;
            pending = true;
            afterBlank = false;
        }
    }
    // Closes the cell still open at the end of the line, even if its closing quote is missing. A
    // line that ends in a comma has one more, empty cell: "1,2," gives three.
    if (pending || (!line.trimmed().isEmpty() && !afterBlank && line.trimmed().endsWith(QLatin1Char(','))))
        finish();
    return cells;
}

QList<TFBOContracteLeasing::ImportedRate> TFBOContracteLeasing::ParseSchedule(const QString& text, const QString& fileName)
{
    QList<ImportedRate> rates;
    // The pair \r\n has to come first in the pattern. Tried after the single characters, a Windows
    // line end would count as two breaks and the line numbers in the errors would be wrong.
    const QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    // Raises an error and so does not return. The code after each check relies on that, for
    // instance when it reads the amount out of the optional.
    auto refuse = [&](int line, const QString& reason) {
        RaiseError(QStringLiteral("Fisierul %1, linia %2: %3").arg(fileName).arg(line).arg(reason));
    };
    QSet<int> seen;
    for (int i = 1; i < lines.size(); ++i) { // the first line is the header
        if (lines[i].trimmed().isEmpty())
            continue;
        const QStringList cells = SplitScheduleLine(lines[i]);
        if (!cells.isEmpty() && cells[0].compare(QLatin1String("Rata"), Qt::CaseInsensitive) == 0)
            continue; // a repeated header
        const int lineNo = i + 1;
        // Cells beyond the sixth are ignored. The check comes before the cells are read by index.
        if (cells.size() < 6)
            refuse(lineNo, QStringLiteral("linia are %1 coloane, trebuie sa aiba cel putin 6").arg(cells.size()));
        ImportedRate r;
        bool ok = false;
        r.number = cells[0].toInt(&ok);
        if (!ok || r.number <= 0)
            refuse(lineNo, QStringLiteral("numarul ratei \"%1\" nu este un numar intreg pozitiv").arg(cells[0]));
        // The import finds its row by this number, so a repeated one would overwrite the rate read
        // earlier from the same file.
        if (seen.contains(r.number))
            refuse(lineNo, QStringLiteral("rata %1 apare de doua ori").arg(r.number));
        seen.insert(r.number);
        const char* names[] = {"capitalul", "dobanda", "casco"};
        Money* targets[] = {&r.capital, &r.interest, &r.casco};
        for (int k = 0; k < 3; ++k) {
            // Cells 2, 3 and 4 go to capital, interest and CASCO. The arrays of names and targets
            // must keep the same order as these columns, or an error would name the wrong amount.
            const std::optional<Money> v = readAmount(cells[2 + k]);
            if (!v)
                refuse(lineNo, QStringLiteral("%1 \"%2\" nu este un numar").arg(QString::fromLatin1(names[k]), cells[2 + k]));
            if (*v < Money())
                refuse(lineNo, QStringLiteral("%1 \"%2\" este negativ").arg(QString::fromLatin1(names[k]), cells[2 + k]));
            *targets[k] = *v;
        }
        r.invoiceDate = readDate(cells[5]);
        if (!r.invoiceDate.isValid())
            refuse(lineNo, QStringLiteral("data facturii \"%1\" nu este o data (zz/ll/aaaa)").arg(cells[5]));
        rates << r;
    }
    return rates;
}

bool TFBOContracteLeasing::PrepareScheduleImport()
{
    ds::DataSet* d = Detail();
    if (!d->isActive() || d->isEmpty())
        return false;
    if (TranslatedMessageDlg(QStringLiteral("Doriti stergerea informatiilor existente in scadentar?"), MessageKind::Confirmation,
                             MessageButtons::OkCancel)
        != MessageButton::Ok)
        return false;
    // The rates no invoice billed go; a billed rate keeps its invoices.
    PostIfEditing(*d);
    d->first();
    while (!d->eof()) {
        // Deleting leaves the cursor on the following row, so next() is called just for a row that
        // stays. Calling it after a deletion as well would skip a rate.
        if (F(d, "FacturiRata")->asString() == QLatin1String("-"))
            d->deleteRecord();
        else
            d->next();
    }
    return true;
}

void TFBOContracteLeasing::OpenScheduleExample()
{
    const QString file = QDir(DataModuleProgramFolder()).filePath(QStringLiteral("Excel/Leasing.csv"));
    if (!QFile::exists(file))
        RaiseError(QStringLiteral("Fisierul %1 nu exista!").arg(QDir::toNativeSeparators(file)));
    if (!sys::openDocument(file))
        RaiseError(QStringLiteral("Nu exista un program care sa deschida %1!").arg(QDir::toNativeSeparators(file)));
}

int TFBOContracteLeasing::ImportScheduleFile(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        RaiseError(QStringLiteral("Nu se poate citi fisierul %1!").arg(fileName));
    const QByteArray bytes = file.readAll();
    // A spreadsheet writes the system code page unless it wrote UTF-8.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The assignment to a QString is what runs the decoder, so hasError() says something only
    // after it. Being stateless, the decoder also reports a character cut off at the end of the
    // file.
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        text = QStringDecoder("windows-1250").decode(bytes);
    // Everything is read and checked before the schedule changes.
    const QList<ImportedRate> rates = ParseSchedule(text, fileName);
    ds::DataSet* m = Master();
    ds::DataSet* d = Detail();
    // The contract is posted before its rates are touched, since new rows copy their key from the
    // master row.
    EditIfBrowse(*m);
    PostIfEditing(*m);
    int changed = 0;
    for (const ImportedRate& r : rates) {
        bool found = false;
        // The search leaves the cursor on the matching row, and the billed check and the edit
        // below work on that row.
        for (d->first(); !d->eof(); d->next())
            if (F(d, "Numar")->asInteger() == r.number) {
                found = true;
                break;
            }
        if (found && F(d, "FacturiRata")->asString() != QLatin1String("-"))
            continue; // billed already: left as it is
        if (found)
            d->edit();
        else {
            d->append();
            F(d, "Numar")->setAsInteger(r.number);
        }
        F(d, "Capital")->setAsMoney(r.capital);
        F(d, "Dobanda")->setAsMoney(r.interest);
        F(d, "Casco")->setAsMoney(r.casco);
        F(d, "DataFactura")->setValue(QDateTime(r.invoiceDate, QTime(0, 0)));
        if (found)
            F(d, "FacturiRata")->setAsString(QStringLiteral("<< Modificat >>"));
        d->post();
        // Rates skipped as billed do not get here, so the result can be smaller than the number of
        // rates in the file.
        ++changed;
    }
    return changed;
}

// ------------------------------------------------------------------ rules

void TFBOContracteLeasing::BOManager__OnInitializeDictionaryLeasing()
{
    if (ProgramConnection())
        ReopenDataSets({Component<ds::DataSet>(QStringLiteral("qFirma")), Component<ds::DataSet>(QStringLiteral("qValuta")),
                        Component<ds::DataSet>(QStringLiteral("qTVA")), Component<ds::DataSet>(QStringLiteral("qMijlocFix")),
                        Component<ds::DataSet>(QStringLiteral("qTipCentruCost")),
                        Component<ds::DataSet>(QStringLiteral("CentruCost"))},
                       true);
}

QString TFBOContracteLeasing::CostCentreTypeName(int Level)
{
    return CostCentreTypeNameOfLevel(Component<ds::DataSet>(QStringLiteral("qTipCentruCost")), Level);
}

bool TFBOContracteLeasing::ChooseCostCentre(int Level)
{
    ds::DataSet* m = Master();
    // A contract being inserted may still leave the dataset empty, yet it can already take a cost
    // centre.
    if (!m->isActive() || (m->isEmpty() && m->state() != ds::DataSetState::Insert))
        return false;
    return ChooseCostCentreOfLevel(this, m_costCentrePicker, Component<ds::DataSet>(QStringLiteral("qTipCentruCost")),
                                   Component<ds::DataSet>(QStringLiteral("CentruCost")), m, Level);
}

void TFBOContracteLeasing::BOManager_M_OnPutMasterIdLeasing()
{
    ds::DataSet* m = Master();
    F(m, "IdSpatiu")->setAsInteger(documents::InstallationLocation());
    F(m, "IdContractLeasing")->setAsInteger(GetNextId(QStringLiteral("ContractLeasing")));
    // A new contract starts as "In lucru", the state in which the value, CASCO and payment term
    // may still be missing.
    F(m, "Stare")->setAsInteger(0);
    // Without an id for RON the currency is left unset instead of being stored as 0.
    if (const int ron = documents::RonCurrencyId())
        F(m, "IdValuta")->setAsInteger(ron);
}

void TFBOContracteLeasing::BOManager_M_OnCheckMasterLeasing()
{
    ds::DataSet* m = Master();
    if (F(m, "Numar")->asString().trimmed().isEmpty())
        RaiseError(QStringLiteral("Introduceti numarul contractului!"));
    if (F(m, "Data")->isNull())
        RaiseError(QStringLiteral("Introduceti data contractului!"));
    // Number and date are required in every state, the fields below just for an active contract. A
    // zero passes there, as the checks look for null.
    if (F(m, "Stare")->asInteger() != 1)
        return;
    if (F(m, "ValoareContract")->isNull())
        RaiseError(QStringLiteral("Introduceti valoarea contractului!"));
    if (F(m, "ValCasco")->isNull())
        RaiseError(QStringLiteral("Introduceti valoarea CASCO"));
    if (F(m, "TermenPlata")->isNull())
        RaiseError(QStringLiteral("Introduceti termenul de plata al facturilor!"));
}

void TFBOContracteLeasing::BOManager_MD_OnPutDetailIdLeasing()
{
    ds::DataSet* m = Master();
    ds::DataSet* d = Detail();
    F(d, "IdSpatiu")->setValue(F(m, "IdSpatiu")->value());
    F(d, "IdContractLeasing")->setValue(F(m, "IdContractLeasing")->value());
    // This exact text is what PrepareScheduleImport and ImportScheduleFile compare with to tell an
    // unbilled rate.
    F(d, "FacturiRata")->setAsString(QStringLiteral("-"));
    // The contract's VAT rate.
    if (!F(m, "IdTVA")->isNull() && ProgramConnection()) {
        // The percentage is copied into the row when the row is made; this method does not touch
        // existing rates if the contract's IdTVA changes later.
        const QVariant rate = RequireProgramConnection().scalar(QStringLiteral("select Valoare from _TVA where IdTVA = :t"),
                                                                db::params({{QStringLiteral("t"), F(m, "IdTVA")->value()}}));
        if (!rate.isNull())
            F(d, "ProcTVA")->setValue(rate);
    }
}

void TFBOContracteLeasing::BOManager_MD_OnCheckDetailLeasing()
{
    ds::DataSet* d = Detail();
    if (F(d, "Numar")->isNull())
        RaiseError(QStringLiteral("Introduceti numarul scadentei!"));
    // While the contract is in work or cancelled, a rate may be kept with its number alone.
    if (F(Master(), "Stare")->asInteger() == 1 && F(d, "Capital")->isNull())
        RaiseError(QStringLiteral("Introduceti capitalul scadentei!"));
}

void TFBOContracteLeasing::BOManager__BeforeUpdatesLeasing()
{
    ds::DataSet* m = Master();
    // Pending edits are posted first, so that a rate still being typed counts as a row in the
    // check for an empty schedule.
    PostIfEditing(*m);
    PostIfEditing(*Detail());
    if (F(m, "Stare")->asInteger() == 1 && Detail()->isEmpty())
        RaiseError(QStringLiteral("Introduceti scadentarul!"));
}

void TFBOContracteLeasing::AmountValidate(ds::Field* Sender)
{
    // Zero and an empty field are accepted; a negative amount is refused.
    if (!Sender->isNull() && Sender->asMoney() < Money())
        RaiseError(QStringLiteral("Introduceti o valoare pozitiva!"));
}

void TFBOContracteLeasing::DetailAmountChange(ds::Field*) { ComputeRate(); }

void TFBOContracteLeasing::ComputeRate()
{
    // Writing the computed fields can set off change handlers again; the flag ends such a nested
    // call at once.
    if (m_computing)
        return;
    documents::GuardScope guard(m_computing);
    ds::DataSet* d = Detail();
    const char* computed[] = {"Rata", "Total", "ValTVA", "TotalCuTVA"};
    // Without interest the rate is not complete, so the four results are emptied rather than left
    // with old figures.
    if (F(d, "Dobanda")->isNull()) {
        for (const char* f : computed)
            F(d, f)->clear();
        return;
    }
    const Money rate = moneyOf(d, "Capital") + moneyOf(d, "Dobanda");
    const Money total = rate + moneyOf(d, "Casco");
    // VAT is taken on capital and interest, without CASCO. With capital 1000, interest 100, CASCO
    // 50 and 19 percent, the rate is 1100, the total 1150, the VAT 209 and the total with VAT
    // 1359.
    const Money vat = (rate * moneyOf(d, "ProcTVA") / Money::fromInt(100)).rounded(4);
    F(d, "Rata")->setAsMoney(rate);
    F(d, "Total")->setAsMoney(total);
    F(d, "ValTVA")->setAsMoney(vat);
    F(d, "TotalCuTVA")->setAsMoney(total + vat);
}

void TFBOContracteLeasing::StareGetText(ds::Field* Sender, QString& Text, bool)
{
    if (Sender->isNull())
        return;
    const int state = Sender->asInteger();
    // A null or a state outside -1 to 1 leaves Text as it was passed in, and the array is not read
    // out of bounds.
    if (state >= -1 && state <= 1)
        Text = QString::fromLatin1(States[state + 1]);
}

void TFBOContracteLeasing::StareSetText(ds::Field* Sender, const QString& Text)
{
    // Accepts the name in any letter case, or the number itself further down: "activ" is found at
    // index 2 and stored as 1, and so is "1".
    for (int k = 0; k < 3; ++k)
        if (Text.trimmed().compare(QLatin1String(States[k]), Qt::CaseInsensitive) == 0) {
            Sender->setAsInteger(k - 1);
            return;
        }
    bool ok = false;
    const int state = Text.trimmed().toInt(&ok);
    if (!ok || state < -1 || state > 1)
        RaiseError(QStringLiteral("Stare necunoscuta: %1").arg(Text));
    Sender->setAsInteger(state);
}

bool TFBOContracteLeasing::CanInsertDetail() { return Master()->isActive() && !Master()->isEmpty(); }

bool TFBOContracteLeasing::CanDeleteDetail() { return Detail()->isActive() && !Detail()->isEmpty(); }

} // namespace pv

#include "moc_BOContracteLeasing.cpp"
