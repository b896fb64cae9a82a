/*
 * Carries a document over one card from the choice of the card to the confirmed save. ChooseAsset
 * copies the picked card and the key of its history row to the header; the save steps then number
 * the document, call the kind's procedure with that key and post. The header's IsConfirmat and
 * IsAnulat steer this: they close the document to editing and decide whether the save numbers and
 * posts it. m_numbered links AssignNumberOnConfirm to UpdatesRolledBack, so a failed save takes
 * back just the number it gave itself.
 */
#include "assets/documents/BODocumentMF.h"

#include <QDebug>

#include "assets/documents/AssetReports.h"
#include "assets/documents/CardPicker.h"
#include "framework/data/DataModuleServices.h"
#include "framework/data/DataSetUtils.h"
#include "framework/data/FormControl.h"
#include "framework/data/QivError.h"
#include "framework/data/Resource.h"
#include "framework/data/UtilCounters.h"
#include "framework/documents/DocumentHelpers.h"
#include "framework/forms/DataSetViewers.h"
#include "framework/forms/FLookupForm.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/widgets/DBGrid.h"

namespace pv {

namespace docmf {

ds::Field* docField(ds::DataSet* d, const char* name) { return d->fieldByName(QString::fromLatin1(name)); }

bool hasRow(const ds::DataSet* d) { return d && d->isActive() && !d->isEmpty(); }

// A field the user may not type into, set by the object.
void setReadOnlyField(ds::Field* f, const QVariant& value)
{
    const bool ro = f->readOnly();
    f->setReadOnly(false);
    f->setValue(value);
    f->setReadOnly(ro);
}

} // namespace docmf

using docmf::docField;



TFBODocumentMF::TFBODocumentMF(QObject* owner) : TFBODocLife(owner, QStringLiteral("MF")) {}
TFBODocumentMF::TFBODocumentMF(QObject* owner, const QString& letter) : TFBODocLife(owner, letter) {}
TFBODocumentMF::~TFBODocumentMF() = default;

ds::DataSet* TFBODocumentMF::MijlocFix() const { return Component<ds::DataSet>(QStringLiteral("MijlocFix")); }
ds::DataSet* TFBODocumentMF::qExplicatie() const { return Component<ds::DataSet>(QStringLiteral("qExplicatie")); }

QString TFBODocumentMF::ReportFileName(const QString& reportFolder) const
{
    return assets::DataModuleReportFile(this, reportFolder, TFBODocLife::ReportFileName(reportFolder));
}

QStringList TFBODocumentMF::PrintKeys() const
{
    // The same two columns, in the same order, that GetMasterSQL puts in its one-document filter.
    return {QStringLiteral("IdSpatiu"), QStringLiteral("IdDocumentMF")};
}

int TFBODocumentMF::GetIdTipTran() const { return BODocument()->IdTipTran(); }
QString TFBODocumentMF::GetDocumentNumberName() const { return BODocument()->DocumentNumber(); }

void TFBODocumentMF::SetIsObiectInventar(int flag)
{
    // Kept in the member as well, because the property may be set before MijlocFix can be found;
    // DataModuleCreate runs the setter again to pass the value on.
    m_isObiectInventar = flag;
    if (ds::DataSet* cards = MijlocFix())
        cards->params().set(QStringLiteral("IsObiectInv"), flag);
}

void TFBODocumentMF::SetCardStates(const QString& codes)
{
    m_cardStates = codes;
    // A comma goes on both sides of each code, so that 1 can be told from 11: "1,3" is passed as
    // ",1,3,". An empty list is passed as null.
    if (ds::DataSet* cards = MijlocFix())
        cards->params().set(QStringLiteral("Stari"), codes.isEmpty() ? QVariant() : QVariant(QLatin1Char(',') + codes + QLatin1Char(',')));
}

void TFBODocumentMF::DataModuleCreate()
{
    TFBODocLife::DataModuleCreate();
    // Each kind lists its own documents and explanations.
    Master()->params().set(QStringLiteral("IdTipTran"), GetIdTipTran());
    // The list's text, kept for the one-document text (opening one
    // document replaces the list's).
    m_listSql = qMaster()->SQL().join(QLatin1Char('\n'));
    SetIsObiectInventar(m_isObiectInventar);
    SetCardStates(m_cardStates);
    if (ds::DataSet* e = qExplicatie()) {
        e->params().set(QStringLiteral("IdTipTran"), GetIdTipTran());
        // The kind's parameter is set before the open; without an open connection the explanations
        // stay closed.
        if (RequireProgramConnection().isOpen())
            e->open();
    }
}

QString TFBODocumentMF::GetMasterSQL()
{
    QString text = m_listSql;
    const QString byType = QStringLiteral("where D.IdTipTran = :IdTipTran");
    // The clause is matched letter for letter, so a list text that words or spaces it otherwise
    // gives an empty result here.
    if (!text.contains(byType))
        return QString();
    text.replace(byType, QStringLiteral("where D.IdSpatiu = %d and D.IdDocumentMF = %d"));
    return text;
}

// ------------------------------------------------------------------ a new document

void TFBODocumentMF::BOManager_MD_OnGoToDetail()
{
    TFBOMasterDetail::BOManager_MD_OnGoToDetail();
    ConfirmedOnEntry = documents::FlagSet(Master(), "IsConfirmat");
}

void TFBODocumentMF::BOManager_M_OnPutMasterId()
{
    ds::DataSet* m = Master();
    docField(m, "IdDocumentMF")->setValue(GetNextId(QStringLiteral("DocumentMF")));
    docField(m, "IdTipTran")->setValue(GetIdTipTran());
    docField(m, "IdSpatiu")->setValue(documents::InstallationLocation());
    docField(m, "IsAnulat")->setValue(0);
    docField(m, "IsConfirmat")->setValue(0);
    docField(m, "IdOperator")->setValue(DictionaryUserId());
    // Reset here, or the value noted for a document opened before would still stand for the new
    // one.
    ConfirmedOnEntry = false;
}

void TFBODocumentMF::BOManager_M_OnCheckMaster()
{
    ds::DataSet* m = Master();
    if (docField(m, "IdFisaMF")->isNull())
        RaiseError(QStringLiteral("Alegeti fisa mijlocului fix!"));
    if (docField(m, "DataDocument")->isNull())
        RaiseError(QStringLiteral("Alegeti data documentului!"));
}

void TFBODocumentMF::MasterDataDocumentChange(ds::Field*) {}

bool TFBODocumentMF::IsEditable()
{
    ds::DataSet* m = Master();
    // An empty data set passes only while its first row is being inserted.
    if (!m->isActive() || (m->isEmpty() && m->state() != ds::DataSetState::Insert))
        return false;
    return !documents::FlagSet(m, "IsConfirmat") && !documents::FlagSet(m, "IsAnulat");
}

// ------------------------------------------------------------------ the card

TFFLookupForm* TFBODocumentMF::AssetPicker()
{
    // The caption is fixed when the picker is made, so IsObiectInventar has to be set before the
    // first call.
    if (m_picker)
        return m_picker;
    TFFLookupForm* f = assets::MakeCardPicker(this, MijlocFix(),
                                              m_isObiectInventar ? QStringLiteral("Obiecte inventar") : QStringLiteral("Mijloace fixe"),
                                              {{QStringLiteral("MijFix"), QStringLiteral("Mijloc fix"), 300},
                                               {QStringLiteral("NrInventar"), QStringLiteral("Nr Inventar"), 80},
                                               {QStringLiteral("Cant"), QStringLiteral("Cantitate"), 70},
                                               {QStringLiteral("CentruCost1"), QStringLiteral("Centru Cost"), 120},
                                               {QStringLiteral("EnterValue"), QStringLiteral("Valoare intrare"), 90}});
    m_picker = f;
    return f;
}

void TFBODocumentMF::ChooseAsset()
{
    ds::DataSet* m = Master();
    if (!m->isActive() || (m->isEmpty() && m->state() != ds::DataSetState::Insert))
        return;
    if (docField(m, "DataDocument")->isNull())
        RaiseError(QStringLiteral("Alegeti data documentului!"));
    ds::DataSet* cards = MijlocFix();
    // Reopened on each call, so that the picker lists the cards as they stand now and with the
    // parameters last set.
    cards->close();
    cards->open();
    if (RunModal(*AssetPicker()) != QDialog::Accepted || !docmf::hasRow(cards))
        return;
    EditIfBrowse(*m);
    // Each name is the same in the card list and in the header; a field the header lacks is
    // skipped.
    for (const char* name : {"IdFisaMF", "MijFix", "CentruCost1", "Cant", "EnterValue"})
        if (ds::Field* f = m->findField(QString::fromLatin1(name)))
            docmf::setReadOnlyField(f, docField(cards, name)->value());
    docField(m, "IdFisaIstoricOld")->setValue(docField(cards, "IdFisaIstoric")->value());
    AfterAssetChosen();
}

void TFBODocumentMF::AfterAssetChosen() {}

// ------------------------------------------------------------------ the save

void TFBODocumentMF::AssignNumberOnConfirm()
{
    // Cleared first, so that a number given by an earlier save is never taken back by the failure
    // of this one.
    m_numbered = false;
    ds::DataSet* m = Master();
    const QString counter = GetDocumentNumberName();
    if (!documents::FlagSet(m, "IsConfirmat") || counter.trimmed().isEmpty())
        return;
    ds::Field* number = docField(m, "NumarDocument");
    if (!number->isNull() && !number->asString().trimmed().isEmpty())
        return; // a document is numbered once
    EditIfBrowse(*m);
    number->setAsString(QString::number(GetNextDocNumber(counter)));
    m->post();
    // Set last, once the number stands on the posted row.
    m_numbered = true;
}

void TFBODocumentMF::UpdatesRolledBack() noexcept
{
    TFBODocLife::UpdatesRolledBack();
    if (!m_numbered)
        return;
    m_numbered = false;
    // The counter's step went with the transaction: the number goes too,
    // so that the next save takes the counter's value again.
    try {
        ds::DataSet* m = Master();
        // Changes still pending on the row are dropped, so that the edit below starts from the
        // posted values.
        if (m->state() != ds::DataSetState::Browse)
            m->cancel();
        m->edit();
        // It has to be emptied: AssignNumberOnConfirm leaves a filled NumarDocument alone and
        // would keep the number whose counter step was undone.
        docField(m, "NumarDocument")->setValue(QVariant());
        m->post();
    } catch (...) {
        // The method is noexcept, so an exception leaving it would end the program; the failure is
        // logged instead.
        qWarning() << "The number of the failed save could not be taken back";
    }
}

void TFBODocumentMF::RunPostingChain()
{
    ds::DataSet* m = Master();
    if (!documents::FlagSet(m, "IsConfirmat") || documents::FlagSet(m, "IsAnulat"))
        return;
    // A header without the field, or with it empty, passes 0.
    const ds::Field* old = m->findField(QStringLiteral("IdFisaIstoricOld"));
    RunDocumentProcedure(QStringLiteral("spAfterUpdate"),
                         {{QStringLiteral("@IdFisaIstoricOld"), old && !old->isNull() ? old->asInteger() : 0}});
    RunPosting();
    // Reached only when neither step threw.
    Posted = true;
}

void TFBODocumentMF::Unconfirm()
{
    // Does nothing for a kind without this procedure.
    if (HasProcedure(QStringLiteral("spDeconfirmaDocument")))
        UnconfirmDocument();
}

void TFBODocumentMF::DeleteDocument() { TFBODocLife::DeleteDocument(); }

} // namespace pv

#include "moc_BODocumentMF.cpp"
