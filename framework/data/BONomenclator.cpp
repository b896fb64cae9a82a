/*
 * Fills, checks and displays the rows of simple lists by rules held as text. PutNewRow and
 * CheckRequired split their rules with Pairs and reach fields through RequiredField, so a wrong
 * field name raises an error. The functions in nomenclator take the rules as arguments and keep no
 * state; TFBONomenclator passes them its properties. TFBONomenclatorElem finds its dictionary id
 * in DataModuleCreate, which must come before the first new row, as that id is written into it.
 */
#include "framework/data/BONomenclator.h"

#include "framework/data/DataModuleServices.h"
#include "framework/data/DataSetUtils.h"
#include "framework/data/DictionaryLookups.h"
#include "framework/data/FBODictionary.h"
#include "framework/data/QivError.h"
#include "framework/data/Resource.h"
#include "framework/data/Translation.h"
#include "framework/data/UtilCounters.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

namespace pv {

namespace {

// "A=1;B=x" as (name, text) pairs; blanks around names and values go.
QList<QPair<QString, QString>> Pairs(const QString& text, QChar separator)
{
    QList<QPair<QString, QString>> out;
    for (const QString& item : text.split(separator, Qt::SkipEmptyParts)) {
        const int eq = item.indexOf(QLatin1Char('='));
        // An item without "=" or with nothing before it is dropped. Only the first "=" separates,
        // so "A=b=c" gives the name "A" and the text "b=c".
        if (eq <= 0)
            continue;
        out.append({item.left(eq).trimmed(), item.mid(eq + 1).trimmed()});
    }
    return out;
}

ds::Field* RequiredField(ds::DataSet* DataSet, const QString& Name)
{
    ds::Field* f = DataSet->fieldByName(Name);
    if (!f)
        RaiseError(QStringLiteral("The list has no field %1").arg(Name));
    return f;
}

} // namespace

namespace nomenclator {

void PutNewRow(ds::DataSet* DataSet, const QString& KeyField, const QString& KeyCounter,
    const QString& HostLocationField, const QString& Defaults)
{
    // A counter value is taken only when both names are given, so a list without a key rule uses
    // up no numbers.
    if (!KeyField.isEmpty() && !KeyCounter.isEmpty())
        RequiredField(DataSet, KeyField)->setValue(GetNextId(KeyCounter));
    if (!HostLocationField.isEmpty()) {
        TFBODictionary* dict = FBODictionary();
        RequiredField(DataSet, HostLocationField)->setValue(dict ? dict->GetHostLocation() : 0);
    }
    // The defaults come last, so one that names the key or location field replaces the value set
    // above.
    for (const auto& [name, value] : Pairs(Defaults, QLatin1Char(';')))
        CopyFieldValue(*RequiredField(DataSet, name), value);
}

void CheckRequired(ds::DataSet* DataSet, const QString& Checks, bool Trim)
{
    // The pairs are separated by "|", which leaves ";" free for use inside a message.
    for (const auto& [name, message] : Pairs(Checks, QLatin1Char('|'))) {
        const ds::Field* f = RequiredField(DataSet, name);
        const QString text = f->isNull() ? QString() : f->asString();
        // A null field is missing whatever Trim says. A text of two blanks is missing with Trim
        // and accepted without it.
        if (f->isNull() || (Trim ? text.trimmed() : text).isEmpty())
            RaiseError(message);
    }
}

void ReopenLookups(QObject* Owner, const QString& Lookups)
{
    const QLatin1String shared(SharedLookupPrefix);
    for (const QString& item : Lookups.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString name = item.trimmed();
        ds::DataSet* list = nullptr;
        if (name.startsWith(shared, Qt::CaseInsensitive)) {
            list = qobject_cast<ds::DataSet*>(FindSharedLookup(name.mid(shared.size())));
        } else {
            // Only direct children are searched, ignoring case. A child with the right name that
            // is not a dataset gives null and ends in the error below.
            for (QObject* c : Owner->children())
                if (c->objectName().compare(name, Qt::CaseInsensitive) == 0)
                    list = qobject_cast<ds::DataSet*>(c);
        }
        if (!list)
            RaiseError(QStringLiteral("The list has no lookup list %1").arg(name));
        // Closing first makes open read the rows again.
        list->close();
        list->open();
    }
}

} // namespace nomenclator

void TFBONomenclator::BOManager_M_OnPutMasterId()
{
    nomenclator::PutNewRow(Master(), m_keyField, m_keyCounter, m_hostLocationField, m_defaults);
}

void TFBONomenclator::BOManager_M_OnCheckMaster() { nomenclator::CheckRequired(Master(), m_checks, m_trimChecks); }

void TFBONomenclator::InitializeDictionary()
{
    TFBOMaster::InitializeDictionary();
    nomenclator::ReopenLookups(this, m_lookups);
}

void TFBONomenclator::FlagGetText(ds::Field* Sender, QString& Text, bool)
{
    const QString yes = QStringLiteral("DA"), no = QStringLiteral("nu");
    const bool set = SameValue(Sender->value(), 1);
    Text = m_translateFlags ? Translate(set ? yes : no) : (set ? yes : no);
}

void TFBONomenclator::FlagSetText(ds::Field* Sender, const QString& Text)
{
    // The text compared must be the one FlagGetText shows, translated or not, or a displayed yes
    // typed back would be stored as 0. The comparison is case-sensitive: without translation, "da"
    // stores 0.
    const QString yes = m_translateFlags ? Translate(QStringLiteral("DA")) : QStringLiteral("DA");
    Sender->setValue(Text == yes ? 1 : 0);
}

void TFBONomenclatorElem::DataModuleCreate()
{
    TFBONomenclator::DataModuleCreate();
    // Without a dictionary name no lookup is made: the id stays 0 and the parameter is not set.
    if (m_dictionary.isEmpty())
        return;
    m_idDic = GetLookupDictionaryId(RequireProgramConnection(), m_dictionary);
    Master()->params().set(QStringLiteral("IdDictionar"), m_idDic);
}

void TFBONomenclatorElem::BOManager_M_OnPutMasterId()
{
    // The base handler is not virtual and this one hides it, so it is called here to give the row
    // its key and defaults. IdDic is written afterwards and wins over a default for the same
    // field.
    TFBONomenclator::BOManager_M_OnPutMasterId();
    Master()->fieldByName(QStringLiteral("IdDic"))->setValue(m_idDic);
}

} // namespace pv

#include "moc_BONomenclator.cpp"
