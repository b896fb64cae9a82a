#include "masterdata/common/FNomenclatorDetaliu.h"

#include <QFormLayout>

#include "framework/data/BOMasterDetail.h"
#include "framework/data/QivError.h"
#include "framework/forms/RecordPage.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/widgets/DBEditors.h"

namespace pv {

TFFNomenclatorDetaliu::TFFNomenclatorDetaliu(QObject* owner) : TFFMasterDetail(owner) {}

void TFFNomenclatorDetaliu::FormCreate()
{
    TFFMasterDetail::FormCreate();
    BuildRecordEditors();
    if (TFBOMasterDetail* bo = BOMD(); bo && OpenMasterOnCreate && !bo->Master()->isActive())
        bo->Master()->open();
}

void TFFNomenclatorDetaliu::BuildRecordEditors()
{
    TFBOMasterDetail* bo = BOMD();
    if (m_built || !bo || m_recordEditors.trimmed().isEmpty())
        return;
    m_built = true;
    QFormLayout* form = RecordForm(pnlDetaliuMaster());
    for (const QString& entry : m_recordEditors.split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
        const QStringList parts = entry.split(QLatin1Char('='));
        const QString fieldName = parts.value(0).trimmed();
        const QString caption = parts.value(1).trimmed();
        ds::Field* field = bo->Master()->findField(fieldName);
        if (!field || parts.size() < 2 || parts.size() > 3)
            RaiseError(QStringLiteral("%1: editor \"%2\" names no field of the list").arg(objectName(), entry));
        // Named after the field, so that a screen's editor is found as its
        // field is.
        const QByteArray name = (QStringLiteral("ed") + fieldName).toLatin1();
        const QByteArray f = fieldName.toLatin1();
        if (parts.size() == 3) {
            const QString values = parts.at(2);
            wdg::DBCheckBox* c = AddCheck(form, dsMaster(), name.constData(), f.constData(), caption);
            c->setValueChecked(values.section(QLatin1Char('/'), 0, 0));
            c->setValueUnchecked(values.section(QLatin1Char('/'), 1));
        } else if (field->kind() == ds::FieldKind::Lookup) {
            auto* c = new wdg::DBLookupCombo(form->parentWidget());
            c->setObjectName(QString::fromLatin1(name));
            c->setDataSource(dsMaster());
            c->setDataField(fieldName);
            form->addRow(caption, c);
        } else if (field->dataType() == ds::FieldType::Date || field->dataType() == ds::FieldType::DateTime) {
            AddDate(form, dsMaster(), name.constData(), f.constData(), caption);
        } else if (field->dataType() == ds::FieldType::String || field->dataType() == ds::FieldType::Memo) {
            AddEdit(form, dsMaster(), name.constData(), f.constData(), caption);
        } else {
            AddNumber(form, dsMaster(), name.constData(), f.constData(), caption);
        }
    }
}

} // namespace pv
