/*
 * Keeps the three amounts of a revaluation in step on the master row. ValoareOLD is copied from
 * the chosen card, and an edit of Valoare or ValoareNew recomputes the other from it. Both change
 * handlers and the choice of a card share m_following, so an amount written by code does not set
 * off the opposite handler. The save check looks at Valoare alone.
 */
#include "assets/documents/BOPVMFReevaluare.h"

#include "framework/data/QivError.h"
#include "framework/documents/DocumentHelpers.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/Money.h"

namespace pv {

namespace docmfrv {

ds::Field* rvField(ds::DataSet* d, const char* name) { return d->fieldByName(QString::fromLatin1(name)); }

// The read-only flag is lifted just for the write and put back as it was, so a field locked for
// the user can still be filled from code.
void setFollowing(ds::Field* f, const QVariant& value)
{
    const bool ro = f->readOnly();
    f->setReadOnly(false);
    f->setValue(value);
    f->setReadOnly(ro);
}

} // namespace docmfrv

using docmfrv::rvField;

TFBOPVMFReevaluare::TFBOPVMFReevaluare(QObject* owner) : TFBODocumentMF(owner) {}

void TFBOPVMFReevaluare::AfterAssetChosen()
{
    TFBODocumentMF::AfterAssetChosen();
    ds::DataSet* m = Master();
    docmfrv::setFollowing(rvField(m, "ValoareOLD"), MijlocFix()->fieldByName(QStringLiteral("InitialValue"))->value());
    // Without the guard, clearing one amount would run its change handler, which writes the other.
    documents::GuardScope following(m_following);
    rvField(m, "Valoare")->setValue(QVariant());
    rvField(m, "ValoareNew")->setValue(QVariant());
}

void TFBOPVMFReevaluare::MasterValoareChange(ds::Field* Sender)
{
    if (m_following)
        return;
    // With ValoareOLD 1000 and a difference of -200, ValoareNew becomes 800; an emptied difference
    // empties it too.
    documents::GuardScope following(m_following);
    ds::DataSet* m = Master();
    rvField(m, "ValoareNew")
        ->setValue(Sender->isNull() ? QVariant()
                                    : QVariant::fromValue(rvField(m, "ValoareOLD")->asMoney() + Sender->asMoney()));
}

void TFBOPVMFReevaluare::MasterValoareNewChange(ds::Field* Sender)
{
    if (m_following)
        return;
    // The reverse way: a new value of 800 over 1000 gives a difference of -200.
    documents::GuardScope following(m_following);
    ds::DataSet* m = Master();
    rvField(m, "Valoare")
        ->setValue(Sender->isNull() ? QVariant()
                                    : QVariant::fromValue(Sender->asMoney() - rvField(m, "ValoareOLD")->asMoney()));
}

void TFBOPVMFReevaluare::BOManager_M_OnCheckMasterValoare()
{
    // The general master check comes first, so its errors are raised before the amount is looked
    // at.
    BOManager_M_OnCheckMaster();
    ds::Field* value = rvField(Master(), "Valoare");
    if (value->isNull() || value->asMoney() == Money())
        RaiseError(QStringLiteral("Introduceti o valoare diferita de 0!"));
}

} // namespace pv

#include "moc_BOPVMFReevaluare.cpp"
