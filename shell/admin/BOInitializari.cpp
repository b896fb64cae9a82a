/*
 * Loads the settings lists, keeps the dated values in step with the current setting or parameter,
 * and checks rows before they are posted. RefreshData reopens the lists and then filters the two
 * dated lists; the scroll handlers repeat the filter as the current row moves. New dated rows copy
 * the key of their owner, and their checks take the name and kind from that owner's current row.
 * The lists are child data sets found by name, so those names must match the objects this module
 * owns.
 */
#include "shell/admin/BOInitializari.h"

#include "framework/data/BOMaster.h"
#include "framework/data/DataModuleServices.h"
#include "framework/data/DataSetUtils.h"
#include "framework/data/FBODictionary.h"
#include "framework/data/QivError.h"
#include "framework/data/UtilCounters.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "shell/admin/AdminChecks.h"

namespace pv {

namespace {
// Lists that must exist: RefreshData gets them through dataSet(), which raises for a missing name.
// Each owner stands before its dated list, Master before Detail and Parametrii before
// ParametriiDetail.
const char* const SettingsLists[] = {"Master", "FirmaGazda", "PunctLucru", "Parametrii", "Detail", "ParametriiDetail"};
// Lookups are optional: a name that is not found gives null, which reopen() skips.
const char* const SettingsLookups[] = {"qFirma", "qCategorie", "Atribute"};

void reopen(ds::DataSet* d)
{
    if (!d)
        return;
    d->close();
    d->open();
}

// The dated value needs its date; its value is checked as its setting's.
void checkDatedRow(ds::DataSet* row, const QString& name, const QString& kind, const QStringList& values)
{
    if (row->fieldByName(QStringLiteral("DataValabilitate"))->isNull())
        RaiseError(QStringLiteral("Introduceti data valabilitatii!"));
    // The caller names the fields to check: one for a setting's dated value, three for a
    // parameter's, where the minimum and maximum follow the same kind as the value.
    for (const QString& v : values)
        admin::CheckSettingValue(RequireProgramConnection(), name, kind, row->fieldByName(v)->asString());
}
} // namespace

// Raises instead of returning null, so the accessors below can be used without a check. Only
// direct children are searched, so a data set of the same name nested deeper is not picked up.
ds::DataSet* TFBOInitializari::dataSet(const char* name) const
{
    auto* d = findChild<ds::DataSet*>(QLatin1String(name), Qt::FindDirectChildrenOnly);
    if (!d)
        RaiseError(QStringLiteral("Lipseste lista ") + QLatin1String(name));
    return d;
}

ds::DataSet* TFBOInitializari::Master() const { return dataSet("Master"); }
ds::DataSet* TFBOInitializari::FirmaGazda() const { return dataSet("FirmaGazda"); }
ds::DataSet* TFBOInitializari::PunctLucru() const { return dataSet("PunctLucru"); }
ds::DataSet* TFBOInitializari::Detail() const { return dataSet("Detail"); }
ds::DataSet* TFBOInitializari::Parametrii() const { return dataSet("Parametrii"); }
ds::DataSet* TFBOInitializari::ParametriiDetail() const { return dataSet("ParametriiDetail"); }

void TFBOInitializari::DataModuleCreate()
{
    // The base class sets the module up first; RefreshData then needs the child lists to be there.
    TFBO::DataModuleCreate();
    RefreshData();
}

void TFBOInitializari::BOManagerInitializeDictionary()
{
    for (const char* name : SettingsLookups)
        reopen(findChild<ds::DataSet*>(QLatin1String(name), Qt::FindDirectChildrenOnly));
}

void TFBOInitializari::RefreshData()
{
    // Closing and reopening the lists would lose pending edits, so the refresh is refused before
    // the first list is touched.
    if (HasChanges())
        RaiseError(masterlist::RefreshRefusal());
    for (const char* name : SettingsLists)
        reopen(dataSet(name));
    // Runs after the whole loop, since filters set by scroll events during it may have worked on
    // dated rows not yet read again.
    FilterDetails();
}

void TFBOInitializari::FilterDetails()
{
    // Settings are tied to their dated values by name, parameters by id.
    FilterByMaster(*Master(), *Detail(), {QStringLiteral("Nume")}, {QStringLiteral("Nume")});
    FilterByMaster(
        *Parametrii(), *ParametriiDetail(), {QStringLiteral("IdParametru")}, {QStringLiteral("IdParametru")});
}

void TFBOInitializari::MasterAfterScroll(ds::DataSet*)
{
    // The owner list opens before its dated list, so a scroll can arrive while Detail is still
    // closed; RefreshData applies the filter later in that case.
    if (Detail()->isActive())
        FilterByMaster(*Master(), *Detail(), {QStringLiteral("Nume")}, {QStringLiteral("Nume")});
}

void TFBOInitializari::ParametriiAfterScroll(ds::DataSet*)
{
    if (ParametriiDetail()->isActive())
        FilterByMaster(
            *Parametrii(), *ParametriiDetail(), {QStringLiteral("IdParametru")}, {QStringLiteral("IdParametru")});
}

void TFBOInitializari::ChangeHostFirm(int IdFirma)
{
    ds::DataSet* host = FirmaGazda();
    if (host->isEmpty())
        RaiseError(QStringLiteral("Nu exista setarea HostIdFirma"));
    // The firm id is stored as text in the setting's value, so 42 becomes "42".
    EditIfBrowse(*host);
    host->fieldByName(QStringLiteral("Valoare"))->setValue(QString::number(IdFirma));
    host->post();
    // The save has to come before the refresh, because RefreshData raises while changes are
    // pending.
    Save();
    RefreshData();
}

void TFBOInitializari::RefuseRowChange(ds::DataSet*)
{
    // Settings and work points exist by themselves: edited, never added or
    // removed here.
    Abort();
}

void TFBOInitializari::ValoareSetText(ds::Field* Sender, const QString& Text)
{
    // Clearing the cell stores null, not an empty text.
    Sender->setValue(Text.isEmpty() ? QVariant() : QVariant(Text));
}

QVariant TFBOInitializari::AttributeParamOf(ds::DataSet* DataSet) const
{
    // A dated row has no attribute parameter of its own here: Detail is redirected to Master and
    // ParametriiDetail to Parametrii. Other lists answer from their own current row.
    ds::DataSet* owner = DataSet;
    if (DataSet == Detail())
        owner = Master();
    else if (DataSet == ParametriiDetail())
        owner = Parametrii();
    if (!owner->isActive() || owner->isEmpty())
        return {};
    return owner->fieldByName(QStringLiteral("IdAttributeParam"))->value();
}

namespace {
void attributeValueText(const QVariant& param, ds::Field* field, QString& text, bool display)
{
    TFBODictionary* dict = FBODictionary();
    // Leaves the caller's text as it is when the cell is being edited, when there is no attribute
    // parameter or dictionary, or when the value is null.
    if (!display || param.isNull() || !dict || field->isNull())
        return;
    dict->GetAttributeValueText(field->value(), param.toString(), field, text);
}
} // namespace

void TFBOInitializari::SettingValueGetText(ds::Field* Sender, QString& Text, bool DisplayText)
{
    // The stored value is put in first and serves as the fallback when no looked-up text replaces
    // it.
    Text = Sender->isNull() ? QString() : Sender->value().toString();
    attributeValueText(AttributeParamOf(Sender->dataSet()), Sender, Text, DisplayText);
}

void TFBOInitializari::ParameterValueGetText(ds::Field* Sender, QString& Text, bool DisplayText)
{
    Text = Sender->isNull() ? QString() : Sender->value().toString();
    attributeValueText(AttributeParamOf(Sender->dataSet()), Sender, Text, DisplayText);
}

void TFBOInitializari::MasterBeforePost(ds::DataSet* DataSet)
{
    admin::CheckSettingValue(RequireProgramConnection(), DataSet->fieldByName(QStringLiteral("Nume"))->asString(),
        DataSet->fieldByName(QStringLiteral("Tip"))->asString(),
        DataSet->fieldByName(QStringLiteral("Valoare"))->asString());
}

void TFBOInitializari::PunctLucruBeforePost(ds::DataSet* DataSet)
{
    // A work point with all three fields blank has no location of its own and passes unchecked.
    // Filling one makes the id and name required: with just NumeDB given, the missing IdSpatiu is
    // reported first.
    const bool ownRow = !DataSet->fieldByName(QStringLiteral("IdSpatiu"))->isNull()
        || !admin::IsBlankField(DataSet->fieldByName(QStringLiteral("Nume_1")))
        || !admin::IsBlankField(DataSet->fieldByName(QStringLiteral("NumeDB")));
    if (!ownRow)
        return;
    admin::RequireField(DataSet, QStringLiteral("IdSpatiu"), QStringLiteral("Introduceti IdSpatiu-ul locatiei!"));
    admin::RequireField(DataSet, QStringLiteral("Nume_1"), QStringLiteral("Introduceti numele locatiei!"));
    // The database name of a location qualifies table names in statements
    // run elsewhere: a plain identifier only.
    const QString db = DataSet->fieldByName(QStringLiteral("NumeDB"))->asString().trimmed();
    if (!db.isEmpty() && !admin::IsPlainIdentifier(db))
        RaiseError(QStringLiteral("Numele bazei de date nu este un identificator: ") + db);
}

void TFBOInitializari::DetailNewRecord(ds::DataSet* DataSet)
{
    // Without the name the new row would match no setting and fall outside the filter on the
    // current one.
    DataSet->fieldByName(QStringLiteral("Nume"))->setValue(Master()->fieldByName(QStringLiteral("Nume"))->value());
}

void TFBOInitializari::DetailBeforePost(ds::DataSet* DataSet)
{
    // The name and kind come from the current Master row, which owns the dated rows on show
    // because Detail is filtered by it.
    ds::DataSet* m = Master();
    checkDatedRow(DataSet, m->fieldByName(QStringLiteral("Nume"))->asString(),
        m->fieldByName(QStringLiteral("Tip"))->asString(), {QStringLiteral("Valoare")});
}

void TFBOInitializari::ParametriiNewRecord(ds::DataSet* DataSet)
{
    // The key is taken when the row is created, so dated values can refer to the parameter at
    // once.
    DataSet->fieldByName(QStringLiteral("IdParametru"))->setValue(GetNextId(QStringLiteral("AppParam")));
    DataSet->fieldByName(QStringLiteral("EsteVizibil"))->setValue(1);
    DataSet->fieldByName(QStringLiteral("EsteGlobal"))->setValue(1);
}

void TFBOInitializari::ParametriiBeforePost(ds::DataSet* DataSet)
{
    admin::RequireField(DataSet, QStringLiteral("Cod"), QStringLiteral("Introduceti codul parametrului!"));
    const QString code = DataSet->fieldByName(QStringLiteral("Cod"))->asString();
    const QString kind = DataSet->fieldByName(QStringLiteral("Tip"))->asString();
    // The limits are checked as the same kind as the value, under the parameter's code.
    for (const char* v : {"Valoare", "ValoareMin", "ValoareMax"})
        admin::CheckSettingValue(
            RequireProgramConnection(), code, kind, DataSet->fieldByName(QLatin1String(v))->asString());
}

void TFBOInitializari::ParametriiDetailNewRecord(ds::DataSet* DataSet)
{
    DataSet->fieldByName(QStringLiteral("IdParametru"))
        ->setValue(Parametrii()->fieldByName(QStringLiteral("IdParametru"))->value());
}

void TFBOInitializari::ParametriiDetailBeforePost(ds::DataSet* DataSet)
{
    ds::DataSet* p = Parametrii();
    // Stops a dated row without an owner before the parameter's code and kind are read.
    if (DataSet->fieldByName(QStringLiteral("IdParametru"))->isNull())
        RaiseError(QStringLiteral("Alegeti parametrul!"));
    checkDatedRow(DataSet, p->fieldByName(QStringLiteral("Cod"))->asString(),
        p->fieldByName(QStringLiteral("Tip"))->asString(),
        {QStringLiteral("Valoare"), QStringLiteral("ValoareMin"), QStringLiteral("ValoareMax")});
}

} // namespace pv

#include "moc_BOInitializari.cpp"
