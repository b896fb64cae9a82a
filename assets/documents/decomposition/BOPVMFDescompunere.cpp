/*
 * Splits part of a source card's quantity into destination lines under one group head. Choosing
 * the source copies its name, number and quantity to the master, and new lines take their defaults
 * from there, so the source must be chosen before the first line and stays fixed while lines
 * exist. PrepareSave compares the lines' total with the source quantity, or passes a cancellation
 * on to the lines. RunPostingChain then runs the posting steps for a confirmed group.
 */
#include "assets/documents/decomposition/BOPVMFDescompunere.h"

#include <QDir>
#include <QFileInfo>

#include "framework/data/DataModuleServices.h"
#include "framework/data/DataSetUtils.h"
#include "framework/data/QivError.h"
#include "framework/data/Resource.h"
#include "framework/data/UtilCounters.h"
#include "framework/documents/DocumentHelpers.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

namespace pv {

namespace docmfdec {

ds::Field* decField(ds::DataSet* d, const char* name) { return d->fieldByName(QString::fromLatin1(name)); }

// Writes a field that is read-only to the user: the flag is lifted for the assignment and then put
// back as it was, so a field that was writable stays writable.
void setShown(ds::Field* f, const QVariant& value)
{
    const bool ro = f->readOnly();
    f->setReadOnly(false);
    f->setValue(value);
    f->setReadOnly(ro);
}

} // namespace docmfdec

using docmfdec::decField;

TFBOPVMFDescompunere::TFBOPVMFDescompunere(QObject* owner) : TFBODocumentMF(owner, QStringLiteral("MFM")) {}

// Type -25000 pairs with -25001 for the source row and -25002 for the destinations; any other
// document type gets -200018 and -200019.
int TFBOPVMFDescompunere::SourceIdTipTran() const { return GetIdTipTran() == -25000 ? -25001 : -200018; }
int TFBOPVMFDescompunere::DestinationIdTipTran() const { return GetIdTipTran() == -25000 ? -25002 : -200019; }

void TFBOPVMFDescompunere::DataModuleCreate()
{
    TFBODocumentMF::DataModuleCreate();
    // The list's text is kept here as the template from which GetMasterSQL builds the query for a
    // single group.
    m_groupListSql = qMaster()->SQL().join(QLatin1Char('\n'));
}

QStringList TFBOPVMFDescompunere::PrintKeys() const
{
    return {QStringLiteral("IdSpatiu"), QStringLiteral("IdDocumentMFMaster")};
}

QString TFBOPVMFDescompunere::ReportFileName(const QString& reportFolder) const
{
    const QString found = TFBODocumentMF::ReportFileName(reportFolder);
    if (QFileInfo(found).fileName() != QLatin1String("TFBODocumentMF.rpt"))
        return found;
    return QDir(reportFolder).filePath(QStringLiteral("TFBODocumentMasterMF.rpt"));
}

QString TFBOPVMFDescompunere::GetMasterSQL()
{
    QString text = m_groupListSql;
    const QString byType = QStringLiteral("where DM.IdTipTran = :IdTipTran");
    // The clause must match the list's SQL to the letter, spaces and case included; if it is
    // reworded there, this method returns an empty text. The two %d stand in the same order as the
    // keys in PrintKeys.
    if (!text.contains(byType))
        return QString();
    text.replace(byType, QStringLiteral("where DM.IdSpatiu = %d and DM.IdDocumentMFMaster = %d"));
    return text;
}

void TFBOPVMFDescompunere::BOManager_M_OnPutMasterIdGroup()
{
    BOManager_M_OnPutMasterId();
    decField(Master(), "IdDocumentMFMaster")->setValue(GetNextId(QStringLiteral("DocumentMFMaster")));
}

void TFBOPVMFDescompunere::ChooseAsset()
{
    ds::DataSet* d = Detail();
    // A line being inserted but not yet posted counts as well. Lines carry the source's id, name
    // and inventory number from the moment they are made, so another source would leave them
    // describing the old card.
    if (d && d->isActive() && (!d->isEmpty() || d->state() == ds::DataSetState::Insert))
        RaiseError(QStringLiteral("Stergeti liniile documentului inainte de a alege alta fisa sursa!"));
    TFBODocumentMF::ChooseAsset();
}

void TFBOPVMFDescompunere::AfterAssetChosen()
{
    TFBODocumentMF::AfterAssetChosen();
    ds::DataSet* m = Master();
    ds::DataSet* cards = MijlocFix();
    for (const char* name : {"Denumire", "NrInventar", "InitialValue", "CurrentValue"})
        docmfdec::setShown(decField(m, name), decField(cards, name)->value());
    // The card's quantity becomes CantInit, the limit PrepareSave holds the lines to.
    docmfdec::setShown(decField(m, "CantInit"), decField(cards, "Cant")->value());
}

// ------------------------------------------------------------------ lines

void TFBOPVMFDescompunere::BOManager_MD_OnAddDetail() { AddLine(); }

void TFBOPVMFDescompunere::AddLine()
{
    ds::DataSet* m = Master();
    if (decField(m, "IdFisaMF")->isNull())
        RaiseError(QStringLiteral("Alegeti fisa obiectului de inventar sursa!"));
    if (!BOManager_MD_OnCanInsertDetail())
        return;
    ds::DataSet* d = Detail();
    // The previous line is posted, and so checked, before a new one is appended; the guard covers
    // only the append.
    PostIfEditing(*d);
    documents::GuardScope guard(LineEditGuard);
    d->append();
    // The line stays open for its quantity; its check runs when it is posted.
}

void TFBOPVMFDescompunere::BOManager_MD_OnPutDetailId()
{
    ds::DataSet* m = Master();
    ds::DataSet* d = Detail();
    decField(d, "IdDocumentMF")->setValue(GetNextId(QStringLiteral("DocumentMF")));
    decField(d, "IdTipTran")->setValue(DestinationIdTipTran());
    decField(d, "IdSpatiu")->setValue(decField(m, "IdSpatiu")->value());
    decField(d, "IsAnulat")->setValue(0);
    decField(d, "IsConfirmat")->setValue(0);
    decField(d, "IdOperator")->setValue(DictionaryUserId());
    decField(d, "DataDocument")->setValue(QDateTime(GetServerDate(), QTime(0, 0)));
    decField(d, "IdDocumentMFMaster")->setValue(decField(m, "IdDocumentMFMaster")->value());
    // The new card's id is reserved now, while the line is still being filled in. The name and
    // inventory number below are only starting values, which the line check requires to be
    // present.
    decField(d, "IdFisaMFDest")->setValue(GetNextId(QStringLiteral("_FisaMF")));
    decField(d, "IdFisaMFSursa")->setValue(decField(m, "IdFisaMF")->value());
    decField(d, "NrInventar")->setValue(decField(m, "NrInventar")->value());
    decField(d, "Denumire")->setValue(decField(m, "Denumire")->value());
}

void TFBOPVMFDescompunere::BOManager_MD_OnCheckDetail()
{
    ds::DataSet* d = Detail();
    const ds::Field* quantity = decField(d, "CantDest");
    if (quantity->isNull() || quantity->asInteger() <= 0)
        RaiseError(QStringLiteral("Introduceti o cantitate pozitiva pentru fisa destinatie!"));
    if (decField(d, "Denumire")->asString().trimmed().isEmpty())
        RaiseError(QStringLiteral("Introduceti o denumire pentru fisa destinatie!"));
    if (decField(d, "NrInventar")->isNull())
        RaiseError(QStringLiteral("Introduceti un numar de inventar pentru fisa destinatie!"));
}

// ------------------------------------------------------------------ the save

void TFBOPVMFDescompunere::PrepareSave()
{
    TFBODocumentMF::PrepareSave();
    ds::DataSet* m = Master();
    ds::DataSet* d = Detail();
    PostIfEditing(*d);
    if (documents::FlagSet(m, "IsAnulat")) {
        // A cancelled group cancels its lines; their quantities no longer matter.
        d->first();
        while (!d->eof()) {
            if (!documents::FlagSet(d, "IsAnulat")) {
                d->edit();
                decField(d, "IsAnulat")->setValue(1);
                d->post();
            }
            d->next();
        }
        return;
    }
    if (d->isEmpty())
        RaiseError(QStringLiteral("Introduceti cel putin un obiect de inventar destinatie!"));
    // The total must stay strictly below the source's quantity. With CantInit 5, lines of 2 and 2
    // give 4 and pass, while 2 and 3 give 5 and are refused, since nothing would remain on the
    // source card.
    qint64 moved = 0;
    d->first();
    while (!d->eof()) {
        moved += decField(d, "CantDest")->asInteger();
        d->next();
    }
    if (moved >= decField(m, "CantInit")->asInteger())
        RaiseError(QStringLiteral("Suma cantitatilor rezultate trebuie sa fie mai mica decat cantitatea initiala!"));
}

void TFBOPVMFDescompunere::RunPostingChain()
{
    ds::DataSet* m = Master();
    // Drafts and cancelled groups are saved without posting. For the others the procedure runs
    // before the posting, and Posted is set only once both have returned.
    if (!documents::FlagSet(m, "IsConfirmat") || documents::FlagSet(m, "IsAnulat"))
        return;
    RunDocumentProcedure(QStringLiteral("spAfterUpdate"));
    RunPosting();
    Posted = true;
}

} // namespace pv

#include "moc_BOPVMFDescompunere.cpp"
