#include "payments/common/BODocFinanciarCommon.h"

#include "framework/data/DataModuleServices.h"
#include "framework/data/QivClientDataSet.h"
#include "framework/data/QivError.h"
#include "framework/documents/DocumentHelpers.h"
#include "payments/database/PaymentKinds.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

namespace pv {

namespace commondoc {

QStringList filled(QStringList lines, char sens)
{
    for (QString& line : lines)
        line.replace(QStringLiteral("{Sens}"), QString(QLatin1Char(sens)));
    return lines;
}

} // namespace commondoc

TFBODocFinanciarCommon::TFBODocFinanciarCommon(QObject* owner) : TFBODocFinanciarAlocare(owner) {}

TQivClientDataSet* TFBODocFinanciarCommon::TipuriDocument() const
{
    return Component<TQivClientDataSet>(QStringLiteral("TipuriDocument"));
}
TQivClientDataSet* TFBODocFinanciarCommon::Modalitati() const { return Component<TQivClientDataSet>(QStringLiteral("Modalitati")); }

void TFBODocFinanciarCommon::DataModuleCreate()
{
    // The side is the kind's: the list shows, and a new document takes,
    // the kinds of that side only.
    if (const payments::PaymentKind* kind = payments::PaymentKindByName(ClassOrKindName(this))) {
        qMaster()->SetSQL(commondoc::filled(qMaster()->SQL(), kind->sens));
        for (const char* name : {"TipuriDocument", "TipuriTranzactie"}) {
            auto* set = Component<TQivClientDataSet>(QLatin1String(name));
            set->Set_SQL(commondoc::filled(set->_SQL(), kind->sens));
        }
    }
    TFBODocFinanciarAlocare::DataModuleCreate();
    if (ProgramConnection())
        for (const char* name : {"TipuriDocument", "Modalitati", "TipuriTranzactie", "Case"})
            Component<ds::DataSet>(QLatin1String(name))->open();
}

QString TFBODocFinanciarCommon::GetMasterSQL()
{
    QString text = qMaster()->SQL().join(QLatin1Char('\n'));
    const int at = text.indexOf(QStringLiteral("where F.Sens = "));
    const int end = text.indexOf(QLatin1Char('\n'), at);
    if (at >= 0)
        text.replace(at, (end < 0 ? text.size() : end) - at, QStringLiteral("where F.IdSpatiu = %d and F.IdDocumentFinanciar = %d"));
    return text;
}

bool TFBODocFinanciarCommon::LocateType()
{
    ds::DataSet* types = TipuriDocument();
    const ds::Field* type = Master()->fieldByName(QStringLiteral("IdTipDocument"));
    return types->isActive() && !type->isNull() && types->locate(QStringLiteral("IdTipDocumentFinanciar"), type->value());
}

QString TFBODocFinanciarCommon::GetDocumentTypeCode()
{
    if (!LocateType())
        RaiseError(QStringLiteral("Nu exista tipul de document!"));
    return TipuriDocument()->fieldByName(QStringLiteral("Cod"))->asString().trimmed();
}

QString TFBODocFinanciarCommon::ModalityCode()
{
    const ds::Field* modality = Master()->fieldByName(QStringLiteral("IdModalitatePlata"));
    ds::DataSet* list = Modalitati();
    if (modality->isNull() || !list->isActive())
        return {};
    return list->lookup(QStringLiteral("IdElemDic"), modality->value(), QStringLiteral("Cod")).toString().trimmed();
}

void TFBODocFinanciarCommon::ApplyDocumentType()
{
    ds::DataSet* m = Master();
    if (m_applying || !m->isActive() || m->isEmpty())
        return;
    documents::GuardScope guard(m_applying);
    const bool found = LocateType();
    if (ProgramConnection()) {
        // The ways of payment the kind allows and the kind's transactions.
        TQivClientDataSet* modalities = Modalitati();
        modalities->close();
        modalities->paramByName(QStringLiteral("ModalitatePlata")).value =
            found ? TipuriDocument()->fieldByName(QStringLiteral("ModalitatePlata"))->asString() : QString();
        modalities->open();
        auto* transactions = Component<TQivClientDataSet>(QStringLiteral("TipuriTranzactie"));
        transactions->close();
        transactions->paramByName(QStringLiteral("IdTipDocument")).value = m->fieldByName(QStringLiteral("IdTipDocument"))->value();
        transactions->open();
    }
    if (OnModalityChanged)
        OnModalityChanged(ModalityCode());
    if (found && OnDocumentTypeChanged)
        OnDocumentTypeChanged(TipuriDocument()->fieldByName(QStringLiteral("Cod"))->asString().trimmed());
}

void TFBODocFinanciarCommon::BOManager_MD_OnSyncMasterDetailCommon()
{
    BOManager_MD_OnSyncMasterDetailAlocare();
    ApplyDocumentType();
}

void TFBODocFinanciarCommon::MasterIdTipDocumentChange(ds::Field* Sender)
{
    // The document is of the side of its kind.
    if (LocateType()) {
        const QString sens = TipuriDocument()->fieldByName(QStringLiteral("Sens"))->asString().trimmed();
        if (!sens.isEmpty())
            Master()->fieldByName(QStringLiteral("Sens"))->setAsString(sens);
    }
    Master()->fieldByName(QStringLiteral("IdTipTranzactie"))->clear();
    if (!Sender->isNull())
        ApplyDocumentType();
}

void TFBODocFinanciarCommon::MasterIdModalitatePlataChange(ds::Field* Sender)
{
    const QString code = ModalityCode();
    if (OnModalityChanged)
        OnModalityChanged(code);
    ds::DataSet* m = Master();
    if (code != QLatin1String("C"))
        m->fieldByName(QStringLiteral("IdCasa"))->clear();
    if (code.compare(QLatin1String("B"), Qt::CaseInsensitive) != 0 && code.compare(QLatin1String("BO"), Qt::CaseInsensitive) != 0)
        m->fieldByName(QStringLiteral("IdContBancaProprie"))->clear();
}

void TFBODocFinanciarCommon::MasterIdCasaChange(ds::Field* Sender)
{
    ds::DataSet* desks = Component<ds::DataSet>(QStringLiteral("Case"));
    if (Sender->isNull() || !desks->isActive())
        return;
    const QVariant currency = desks->lookup(QStringLiteral("IdCasa"), Sender->value(), QStringLiteral("IdValuta"));
    ds::Field* own = Master()->fieldByName(QStringLiteral("IdValuta"));
    if (!currency.isNull() && own->value() != currency)
        own->setValue(currency);
}

void TFBODocFinanciarCommon::CheckPaymentModality()
{
    ds::DataSet* m = Master();
    if (m->fieldByName(QStringLiteral("IdModalitatePlata"))->isNull())
        RaiseError(QStringLiteral("Introduceti modalitatea de plata!"));
    const QString code = ModalityCode();
    if (code == QLatin1String("C") && m->fieldByName(QStringLiteral("IdCasa"))->isNull())
        RaiseError(QStringLiteral("Introduceti casa!"));
    const bool bo = code.compare(QLatin1String("BO"), Qt::CaseInsensitive) == 0;
    if ((bo || code.compare(QLatin1String("B"), Qt::CaseInsensitive) == 0) && m->fieldByName(QStringLiteral("IdContBancaProprie"))->isNull())
        RaiseError(QStringLiteral("Introduceti banca proprie!"));
    if (bo) {
        const ds::Field* due = m->fieldByName(QStringLiteral("DataScadenta"));
        const ds::Field* date = m->fieldByName(QStringLiteral("Data"));
        if (due->isNull() || (!date->isNull() && date->asDateTime().date() > due->asDateTime().date()))
            RaiseError(QStringLiteral("Introduceti o data a scadentei BO/CEC mai mare decat data documentului!"));
    }
}

void TFBODocFinanciarCommon::ValidateHeader()
{
    ds::DataSet* m = Master();
    if (m->fieldByName(QStringLiteral("Data"))->isNull())
        RaiseError(QStringLiteral("Introduceti data documentului!"));
    if (m->fieldByName(QStringLiteral("DataContabila"))->isNull())
        RaiseError(QStringLiteral("Introduceti data contabila!"));
    GetDocumentTypeCode();
    CheckPaymentModality();
    if (m->fieldByName(QStringLiteral("Numar"))->asString().trimmed().isEmpty())
        RaiseError(QStringLiteral("Introduceti numarul documentului!"));
    // The family's checks: the dates, the partner, a positive value.
    TFBODocFinanciarAlocare::ValidateHeader();
}

} // namespace pv
