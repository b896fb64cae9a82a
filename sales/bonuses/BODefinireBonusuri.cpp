/*
 * Keeps the bonus definitions in order while they are edited: a head with a product or a category,
 * a percent and a period, and the persons it applies to as lines. The head's change handlers keep
 * product and category apart, and BOManager_M_OnCheckMaster() refuses an incomplete head. Persons
 * are compared by id, both when AddAllPersons() fills the lines and when the lines are checked
 * before a save. Both walks over the lines use a cloned cursor, so the user's current line does
 * not move.
 */
#include "sales/bonuses/BODefinireBonusuri.h"

#include <QSet>

#include "framework/data/QivError.h"
#include "framework/data/UtilCounters.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

namespace pv {

namespace bonusdef {

ds::Field* BonusDefF(const ds::DataSet* d, const char* name) { return d->fieldByName(QLatin1String(name)); }

} // namespace bonusdef

using bonusdef::BonusDefF;

void TFBODefinireBonusuri::BOManagerInitializeDictionary()
{
    // Closing and opening makes each list run its query again, so new persons or products appear.
    // A list that the component lookup does not find is skipped.
    for (const char* name : {"qTipBonus", "qPersoana", "qCategorie", "qProdus"})
        if (auto* list = Component<ds::DataSet>(QLatin1String(name))) {
            list->close();
            list->open();
        }
}

void TFBODefinireBonusuri::BOManager_M_OnPutMasterId()
{
    BonusDefF(Master(), "IdDefinireBonus")->setValue(GetNextId(QStringLiteral("DefinireBonus")));
    BonusDefF(Master(), "IsBonusLaIncasare")->setValue(0);
}

void TFBODefinireBonusuri::BOManager_M_OnCheckMaster()
{
    ds::DataSet* m = Master();
    // One of the two is enough here, since the change handlers below already keep both from being
    // set.
    if (BonusDefF(m, "IdProdus")->isNull() && BonusDefF(m, "IdCategorieProdus")->isNull())
        RaiseError(QStringLiteral("Alegeti produsul sau categoria!"));
    const ds::Field* percent = BonusDefF(m, "Procent");
    // Zero is refused and 100 is accepted, so 0.5 passes and 100.01 does not. The null test comes
    // first so that an empty percent is not compared as a number.
    if (percent->isNull() || percent->asMoney() <= Money() || percent->asMoney() > Money::fromInt(100))
        RaiseError(QStringLiteral("Introduceti un procent intre 0 si 100!"));
    if (BonusDefF(m, "DataInceput")->isNull())
        RaiseError(QStringLiteral("Introduceti data de inceput!"));
    if (BonusDefF(m, "DataSfarsit")->isNull())
        RaiseError(QStringLiteral("Introduceti data de sfarsit!"));
    // Equal dates pass, which allows a definition for a single day. Both dates are known to be
    // filled by now.
    if (BonusDefF(m, "DataSfarsit")->asDateTime() < BonusDefF(m, "DataInceput")->asDateTime())
        RaiseError(QStringLiteral("Data de sfarsit trebuie sa fie mai mare sau egala decat data de inceput!"));
}

// A product and a category exclude each other; the guard keeps the
// clearing of one from clearing the other back.
void TFBODefinireBonusuri::MasterIdProdusChange(ds::Field* Sender)
{
    // Emptying the product leaves the category alone; only choosing a product clears it. The
    // handler also stops when there is no category to clear.
    if (m_clearing || Sender->isNull() || BonusDefF(Master(), "IdCategorieProdus")->isNull())
        return;
    m_clearing = true;
    try {
        BonusDefF(Master(), "IdCategorieProdus")->clear();
    } catch (...) {
        // A flag left set after an error would turn both handlers off, and product and category
        // could then be set together.
        m_clearing = false;
        throw;
    }
    m_clearing = false;
}

// The mirror of MasterIdProdusChange(). With product 7 set, choosing category 2 clears the
// product; if that clearing calls the product's handler, it returns at once because m_clearing is
// set.
void TFBODefinireBonusuri::MasterIdCategorieProdusChange(ds::Field* Sender)
{
    if (m_clearing || Sender->isNull() || BonusDefF(Master(), "IdProdus")->isNull())
        return;
    m_clearing = true;
    try {
        BonusDefF(Master(), "IdProdus")->clear();
    } catch (...) {
        m_clearing = false;
        throw;
    }
    m_clearing = false;
}

void TFBODefinireBonusuri::BOManager_MD_OnPutDetailId()
{
    BonusDefF(Detail(), "IdDefinireBonus")->setValue(BonusDefF(Master(), "IdDefinireBonus")->value());
}

// A line already being typed is kept as the one to fill in; a new line is started only when none
// is in progress.
void TFBODefinireBonusuri::BOManager_MD_OnAddDetail()
{
    const auto state = Detail()->state();
    if (state != ds::DataSetState::Edit && state != ds::DataSetState::Insert)
        Detail()->append();
}

// Inserting is allowed with no lines yet, or the first person could not be added. Changing and
// deleting need a current line.
bool TFBODefinireBonusuri::BOManager_MD_OnCanInsertDetail() { return true; }
bool TFBODefinireBonusuri::BOManager_MD_OnCanModifyDetail() { return Detail()->isActive() && !Detail()->isEmpty(); }
bool TFBODefinireBonusuri::BOManager_MD_OnCanDeleteDetail() { return Detail()->isActive() && !Detail()->isEmpty(); }

void TFBODefinireBonusuri::AddAllPersons()
{
    auto* persons = Component<ds::DataSet>(QStringLiteral("qPersoana"));
    if (!persons)
        return;
    if (!persons->isActive())
        persons->open();
    if (persons->isEmpty() || !Master()->isActive() || Master()->isEmpty())
        return;
    ds::DataSet* d = Detail();
    // A line in progress is settled first, so that the person on it is counted among those already
    // listed.
    d->checkBrowseMode();
    QSet<qint64> listed;
    {
        ds::DataSet rows;
        rows.cloneCursor(*d, true);
        for (rows.first(); !rows.eof(); rows.next())
            listed.insert(BonusDefF(&rows, "IdPersoana")->asLargeInt());
    }
    for (persons->first(); !persons->eof(); persons->next()) {
        const qint64 id = BonusDefF(persons, "IdPersoana")->asLargeInt();
        if (listed.contains(id))
            continue;
        d->append();
        BonusDefF(d, "IdPersoana")->setValue(id);
        d->post();
        // The id is noted at once, so a person who appears twice in the source list is still added
        // once. With 3 and 5 listed and 3, 5, 8, 8 in the source, only one line, for 8, is added.
        listed.insert(id);
    }
}

void TFBODefinireBonusuri::DeleteCurrentDefinition()
{
    if (!Master()->isActive() || Master()->isEmpty())
        return;
    // The deletion moves the list off the definition shown.
    const bool allowed = ScrollAllowed;
    // The permission is lent for this one deletion and then set back to its former value, not
    // simply to false, whether the deletion succeeds or throws.
    ScrollAllowed = true;
    try {
        Master()->deleteRecord();
    } catch (...) {
        ScrollAllowed = allowed;
        throw;
    }
    ScrollAllowed = allowed;
}

// A person twice on one definition would fail the save half way on the
// table's key: it is refused by name before anything is written.
void TFBODefinireBonusuri::BOManager__BeforeUpdatesBonus()
{
    // The base class's own preparation runs first, and the check then reads the lines as it left
    // them.
    TFBOMasterDetail::BOManager__BeforeUpdates();
    ds::DataSet* d = Detail();
    if (!d->isActive())
        return;
    ds::DataSet rows;
    rows.cloneCursor(*d, true);
    QSet<qint64> seen;
    for (rows.first(); !rows.eof(); rows.next()) {
        const qint64 id = BonusDefF(&rows, "IdPersoana")->asLargeInt();
        // With persons 3, 5, 3 the third row stops the save. The name in the message comes from
        // the clone's current row, which is the repeated one.
        if (seen.contains(id))
            RaiseError(QStringLiteral("Persoana %1 apare de doua ori in definitie!")
                           .arg(BonusDefF(&rows, "Persoana")->asString()));
        seen.insert(id);
    }
}

} // namespace pv

#include "moc_BODefinireBonusuri.cpp"
