/*
 * Builds the yearly return 392 from its header and one row of values, and writes it as a two-line
 * text. AddMaster creates the values row through EnsureValuesRow, RefreshValues fills it from a
 * stored procedure, and ClearOtherVariant empties the amounts the chosen variant does not use.
 * ExportText gathers both rows, D392Lines formats them and the result goes to the file the user
 * chose. RefreshValues and ExportText save pending changes before anything else, so that the
 * procedure and the file work on the same data as the screen.
 */
#include "ledger/returns/BODeclaratia392.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include "framework/data/DataModuleServices.h"
#include "framework/data/FBODictionary.h"
#include "framework/data/QivError.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

namespace pv {

namespace d392bo {

ds::Field* f392(ds::DataSet* d, const char* name) { return d->fieldByName(QLatin1String(name)); }

// A text as the file may hold it: its separators replaced.
QString clean(const QString& text)
{
    // One character replaces one, so "A, B #2" becomes "A; B  2". Line breaks become spaces
    // because a break inside a text would split one of the two lines of the file.
    QString out = text;
    out.replace(QLatin1Char('#'), QLatin1Char(' '));
    out.replace(QLatin1Char(','), QLatin1Char(';'));
    out.replace(QLatin1Char('\r'), QLatin1Char(' '));
    out.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return out;
}

// The same names are read from the procedure's result, set in the values row and used as keys by
// D392Lines, which writes 0 for a key it does not find. A renamed column has to change in all
// these places.
const char* const Amounts[] = {"CifraAfaceri", "Livrari1Val", "Livrari1TVA", "Livrari2Val",
                               "Livrari2TVA",  "Achizitii1Val", "Achizitii1TVA", "Achizitii2Val"};

} // namespace d392bo

using d392bo::f392;

// The first line has 14 fields in both variants, so the unused ones are left empty, not dropped:
// the last three for A, the two VAT fields of the supplies for B. Variant A for 2023 with codes
// 123 and 4711 and amounts 100, 80, 15, 20 and 4 gives 392,2023,123,4711,#X#,##,100,80,15,20,4,,,
QStringList D392Lines(const QHash<QString, QString>& h, const D392Values& v)
{
    using d392bo::clean;
    const auto n = [&v](const char* name) { return QString::number(v.amounts.value(QLatin1String(name))); };
    const auto t = [&h](const char* name) { return clean(h.value(QLatin1String(name))); };
    QString first = QStringLiteral("392,") + t("Anul") + QLatin1Char(',') + t("CodFiscal") + QLatin1Char(',') + t("CodCAEN") +
                    QLatin1Char(',');
    if (v.variantA)
        first += QStringLiteral("#X#,##,") + n("CifraAfaceri") + QLatin1Char(',') + n("Livrari1Val") + QLatin1Char(',') +
                 n("Livrari1TVA") + QLatin1Char(',') + n("Livrari2Val") + QLatin1Char(',') + n("Livrari2TVA") + QStringLiteral(",,,");
    else
        first += QStringLiteral("##,#X#,") + n("CifraAfaceri") + QLatin1Char(',') + n("Livrari1Val") + QStringLiteral(",,") +
                 n("Livrari2Val") + QStringLiteral(",,") + n("Achizitii1Val") + QLatin1Char(',') + n("Achizitii1TVA") +
                 QLatin1Char(',') + n("Achizitii2Val");
    // Eight fields, each between "#" signs; Nume and Prenume share one, separated by a space.
    const QString second = (v.variantA ? QStringLiteral("#RO#,#") : QStringLiteral("##,#")) + t("Societate") +
                           QStringLiteral("#,#") + t("DomiciliuFiscal") + QStringLiteral("#,#") + t("Telefon") +
                           QStringLiteral("#,#") + t("Fax") + QStringLiteral("#,#") + t("Email") + QStringLiteral("#,#") +
                           t("Nume") + QLatin1Char(' ') + t("Prenume") + QStringLiteral("#,#") + t("Functie") +
                           QLatin1Char('#');
    return {first, second};
}

QString D392FileName(const QString& chosen)
{
    return chosen.endsWith(QLatin1String(".txt"), Qt::CaseInsensitive) ? chosen : chosen + QStringLiteral(".txt");
}

QStringList TFBODeclaratia392::CopiedColumns() const
{
    // BOManager_M_OnPutMasterId sets BifaRectificativa to 0 before it copies, and the defaults of
    // this class do not set it again, so copying it would carry over the flag of the latest
    // return. Tip needs no copy because NewReturnDefaults sets it.
    QStringList c = TFBODeclaratie::CopiedColumns();
    c.removeAll(QStringLiteral("Tip"));
    c.removeAll(QStringLiteral("BifaRectificativa"));
    c << QStringLiteral("CodCAEN");
    return c;
}

void TFBODeclaratia392::NewReturnDefaults()
{
    // The return is for the year before the server's date: on any day of 2024 it covers 1 January
    // to 31 December 2023. The dates are set directly, since the caller holds m_settingDates and
    // the period handlers do nothing meanwhile.
    ds::DataSet* m = Master();
    const int year = GetServerDate().year() - 1;
    f392(m, "Tip")->setValue(ReturnType);
    f392(m, "Perioada")->setValue(QStringLiteral("A"));
    f392(m, "Anul")->setValue(year);
    f392(m, "Luna")->setValue(12);
    f392(m, "StartDate")->setValue(QDate(year, 1, 1).startOfDay());
    f392(m, "EndDate")->setValue(QDate(year, 12, 31).startOfDay());
}

void TFBODeclaratia392::BOManager_M_OnCheckMaster()
{
    // Replaces the base check and does not call it, so the period and the dates are not tested
    // here; NewReturnDefaults has filled them.
    requireText("CodFiscal", QStringLiteral("Completati codul fiscal al societatii!"));
    requireText("Societate", QStringLiteral("Completati denumirea societatii!"));
    requireText("DomiciliuFiscal", QStringLiteral("Completati domiciliul fiscal al societatii!"));
    requireText("Nume", QStringLiteral("Completati numele persoanei care face declaratia!"));
    requireText("Prenume", QStringLiteral("Completati prenumele persoanei care face declaratia!"));
    requireText("Functie", QStringLiteral("Completati functia persoanei care face declaratia!"));
    requireText("CodCAEN", QStringLiteral("Selectati codul CAEN!"));
}

void TFBODeclaratia392::AddMaster()
{
    // The base call comes first because EnsureValuesRow does nothing until the header has its
    // IdDeclaratie.
    TFBODeclaratie::AddMaster();
    // A new return comes with its row of values, variant A.
    EnsureValuesRow();
}

void TFBODeclaratia392::EnsureValuesRow()
{
    ds::DataSet* m = Master();
    if (!m->isActive() || m->recordCount() == 0 || f392(m, "IdDeclaratie")->isNull())
        return;
    ds::DataSet* d = Detail();
    if (!d->isActive())
        return;
    // Browse is required besides the zero count, so that no second row is appended while one is
    // being inserted.
    if (d->recordCount() == 0 && d->state() == ds::DataSetState::Browse) {
        d->append();
        f392(d, "IdDeclaratie")->setValue(f392(m, "IdDeclaratie")->value());
        f392(d, "IsTipA")->setValue(1);
        // Posted with the master when it is saved: nothing typed yet is 0.
        f392(d, "CifraAfaceri")->setValue(0);
    }
}

void TFBODeclaratia392::DetailBeforePost(ds::DataSet* d)
{
    TFBOMasterDetail::DetailBeforePost(d);
    // EnsureValuesRow fills both fields, so a fresh row passes; the checks catch a value the user
    // has emptied.
    if (f392(d, "IsTipA")->isNull())
        RaiseError(QStringLiteral("Selectati tipul declaratiei (392A / 392B)!"));
    if (f392(d, "CifraAfaceri")->isNull())
        RaiseError(QStringLiteral("Completati cifra de afaceri!"));
}

void TFBODeclaratia392::ClearOtherVariant()
{
    ds::DataSet* d = Detail();
    if (!d->isActive() || d->recordCount() == 0)
        return;
    // A row already being edited or inserted can be written as it is; edit() is needed only from
    // Browse.
    if (d->state() == ds::DataSetState::Browse)
        d->edit();
    const bool a = f392(d, "IsTipA")->asInteger() != 0;
    const QStringList other = a ? QStringList{QStringLiteral("Achizitii1Val"), QStringLiteral("Achizitii1TVA"),
                                              QStringLiteral("Achizitii2Val")}
                                : QStringList{QStringLiteral("Livrari1TVA"), QStringLiteral("Livrari2TVA")};
    for (const QString& f : other)
        d->fieldByName(f)->clear();
}

void TFBODeclaratia392::DetailIsTipAChange(ds::Field*) { ClearOtherVariant(); }

void TFBODeclaratia392::RefreshValues()
{
    if (HasChanges())
        Save();
    ds::DataSet* d = Detail();
    db::Params p;
    p.set(QStringLiteral("@AnRaportare"), f392(Master(), "Anul")->asInteger());
    // No row yet counts as variant A, the same choice that EnsureValuesRow and ExportText make.
    p.set(QStringLiteral("@IsTipA"), d->recordCount() == 0 || f392(d, "IsTipA")->asInteger() != 0);
    const db::ResultSet rs = RequireProgramConnection().callProcedure(QStringLiteral("_C_DoDeclaratie392"), p);
    // An empty result leaves the present values untouched.
    if (rs.rows.isEmpty())
        return;
    EnsureValuesRow();
    if (d->state() == ds::DataSetState::Browse)
        d->edit();
    for (const char* f : d392bo::Amounts)
        f392(d, f)->setValue(rs.value(0, QLatin1String(f)));
    // The loop has copied the amounts of both variants, so the unused ones are cleared again
    // before the save.
    ClearOtherVariant();
    Save();
}

QString TFBODeclaratia392::ExportText()
{
    if (HasChanges())
        Save();
    ds::DataSet* m = Master();
    ds::DataSet* d = Detail();
    QHash<QString, QString> header;
    for (const char* f : {"CodFiscal", "CodCAEN", "Societate", "DomiciliuFiscal", "Telefon", "Fax", "Email", "Nume",
                          "Prenume", "Functie"})
        header.insert(QLatin1String(f), f392(m, f)->asString());
    header.insert(QStringLiteral("Anul"), QString::number(f392(m, "Anul")->asInteger()));
    D392Values v;
    v.variantA = d->recordCount() == 0 || f392(d, "IsTipA")->asInteger() != 0;
    // A cleared amount is null and becomes 0 here, as does every amount when there is no values
    // row.
    for (const char* f : d392bo::Amounts)
        v.amounts.insert(QLatin1String(f), d->recordCount() == 0 ? 0 : f392(d, f)->value().toLongLong());
    const QStringList lines = D392Lines(header, v);
    const QString programDir = FBODictionary() ? FBODictionary()->programDir() : QString();
    const QString chosen =
        AskReturnFileName(QStringLiteral("Text file|*.txt"), QDir(programDir).filePath(QStringLiteral("D392/D392.txt")));
    // A cancelled dialog writes nothing, but the save at the start of the method has already been
    // made.
    if (chosen.isEmpty())
        return QString();
    const QString file = D392FileName(chosen);
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        RaiseError(QStringLiteral("Fisierul %1 nu poate fi scris: %2").arg(file, out.errorString()));
    // The authority's program reads the Windows code page.
    QStringEncoder encoder("windows-1250");
    // Without that code page the encoder is invalid, and the text is written as Latin-1 instead.
    if (!encoder.isValid())
        encoder = QStringEncoder(QStringEncoder::Latin1);
    for (const QString& l : lines)
        out.write(QByteArray(encoder.encode(l)) + "\r\n");
    out.close();
    return file;
}

} // namespace pv

#include "moc_BODeclaratia392.cpp"
