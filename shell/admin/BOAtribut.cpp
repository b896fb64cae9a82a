/*
 * Supplies the row handling of the attribute, dictionary and translation business objects. For
 * attributes and dictionary elements, one handler fills the key of a new master row from a counter
 * and another refuses a row whose required texts are blank. A dictionary object serves one
 * dictionary at a time, so SetDictionary has to run before rows are added.
 */
#include "shell/admin/BOAtribut.h"

#include "framework/data/ProviderUpdateSQL.h"
#include "framework/data/QivError.h"
#include "framework/data/UtilCounters.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "shell/FBCommon.h"
#include "shell/admin/AdminChecks.h"

namespace pv {

void TFBOAtribut::BOManager_M_OnPutMasterId()
{
    Master()->fieldByName(QStringLiteral("IdAtribut"))->setValue(GetNextId(QStringLiteral("Atribut")));
}

void TFBOAtribut::BOManager_M_OnCheckMaster()
{
    // The code is checked first, so with both fields blank only its message appears.
    admin::RequireField(Master(), QStringLiteral("Cod"), QStringLiteral("Introduceti codul atributului!"));
    admin::RequireField(Master(), QStringLiteral("Denumire"), QStringLiteral("Introduceti denumirea atributului!"));
}

void TFBODictionar::SetDictionary(const QString& Name)
{
    TFBCommon* common = FBCommon();
    if (!common)
        RaiseError(QStringLiteral("Nu exista dictionarul ") + Name);
    m_idDic = common->GetDictionaryId(Name);
    // The same id selects the dictionary here and is written into IdDic of new rows. Master is not
    // reopened by this call.
    Master()->params().set(QStringLiteral("IdDictionar"), m_idDic);
}

void TFBODictionar::BOManager_M_OnPutMasterId()
{
    ds::DataSet* m = Master();
    m->fieldByName(QStringLiteral("IsActiv"))->setValue(1);
    m->fieldByName(QStringLiteral("IdDic"))->setValue(m_idDic);
    m->fieldByName(QStringLiteral("IdElemDic"))->setValue(GetNextId(QStringLiteral("ElemDic")));
}

void TFBODictionar::BOManager_M_OnCheckMaster()
{
    admin::RequireField(Master(), QStringLiteral("Nume"), QStringLiteral("Introduceti denumirea!"));
}

void TFBODictionar::IsActivGetText(ds::Field* Sender, QString& Text, bool)
{
    Text = Sender->isNull() ? QString() : Sender->asInteger() == 1 ? QStringLiteral("DA") : QStringLiteral("nu");
}

void TFBODictionar::IsActivSetText(ds::Field* Sender, const QString& Text)
{
    // The match is exact: DA stores 1, while nu, da or an empty text stores 0.
    Sender->setValue(Text == QLatin1String("DA") ? 1 : 0);
}

void TFBOTranslate::BeforeUpdates()
{
    // Comes before the inherited step, so that step already finds uMaster in edit mode.
    uMaster()->Edit();
    TFBOMaster::BeforeUpdates();
}

} // namespace pv

#include "moc_BOAtribut.cpp"
