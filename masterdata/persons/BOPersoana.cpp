#include "masterdata/persons/BOPersoana.h"

#include "framework/data/DataModuleServices.h"
#include "framework/data/DataSetUtils.h"
#include "framework/data/QivError.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

namespace pv {

namespace {

const QString NoRight = QStringLiteral("Nu aveti dreptul sa modificati nivelul de acces la contabilitate!");

int Level(const QVariant& v) { return v.isNull() ? 0 : v.toInt(); }

} // namespace

bool TFBOPersoana::CanChangeAccessLevel() const { return DictionaryUserActionRight(AccessLevelRight) >= 1; }

void TFBOPersoana::checkAccessLevel(const ds::Field* f) const
{
    if (CanChangeAccessLevel())
        return;
    const bool inserting = f->dataSet()->state() == ds::DataSetState::Insert;
    const int before = inserting ? 0 : Level(f->oldValue());
    if (Level(f->value()) != before)
        RaiseError(NoRight);
}

void TFBOPersoana::BOManager_M_OnCheckMaster()
{
    TFBONomenclator::BOManager_M_OnCheckMaster();
    checkAccessLevel(Master()->fieldByName(QStringLiteral("NivAccesConta")));
}

void TFBOPersoana::MasterNivAccesContaValidate(ds::Field* Sender) { checkAccessLevel(Sender); }

void TFBOPersoana::MasterNumeChange(ds::Field*)
{
    ds::DataSet* m = Master();
    m->fieldByName(QStringLiteral("Nume"))
        ->setValue(QString(m->fieldByName(QStringLiteral("NumeFamilie"))->asString() + QLatin1Char(' ')
                           + m->fieldByName(QStringLiteral("Prenume"))->asString()));
}

void TFBOPersoana::MasterAfterScroll(ds::DataSet*)
{
    if (auto* iban = Component<ds::DataSet>(QStringLiteral("IBAN")))
        SyncDetailWithMaster(RecordRef(Master()), *iban, true, false);
}

void TFBOPersoana::IBANAfterInsert(ds::DataSet* DataSet)
{
    DataSet->fieldByName(QStringLiteral("IdPersoana"))->setValue(Master()->fieldByName(QStringLiteral("IdPersoana"))->value());
}

void TFBOPersoana::OpenDocument(int, int IdDocument)
{
    ds::DataSet* m = Master();
    m->close();
    m->params().set(QStringLiteral("IdPersoanaDoc"), IdDocument);
    m->open();
}

} // namespace pv
