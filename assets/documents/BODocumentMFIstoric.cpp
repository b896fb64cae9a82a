/*
 * Prepares the card's next history row on the document's header, with its split over cost centres
 * as the detail lines. AfterAssetChosen clears what an earlier card left, takes a key for the new
 * row and fills the header from the card's present row; the pickers then change group, class and
 * split, and PrepareSave checks the split. The key must be taken before lines are added, since
 * each line is tied to it. Two guards mark work done by the code rather than the user:
 * m_loadingCard keeps the card's own life while it is loaded, and LineEditGuard is held while code
 * here changes the lines.
 */
#include "assets/documents/BODocumentMFIstoric.h"

#include "assets/cards/CardDialogs.h"
#include "assets/documents/CostCentreSplit.h"
#include "framework/data/DataModuleServices.h"
#include "framework/data/DataSetUtils.h"
#include "framework/data/QivError.h"
#include "framework/data/UtilCounters.h"
#include "framework/documents/DocumentHelpers.h"
#include "framework/forms/DataSetViewers.h"
#include "ledger/accounts/CostCentrePicker.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/Connection.h"
#include "platform/db/Money.h"
#include "platform/widgets/DTClientTree.h"

namespace pv {

namespace docmfh {

ds::Field* histField(ds::DataSet* d, const char* name) { return d->fieldByName(QString::fromLatin1(name)); }

bool hasRow(const ds::DataSet* d) { return d && d->isActive() && !d->isEmpty(); }

void reopen(ds::DataSet* d)
{
    if (!d)
        return;
    // An open data set is closed first, so the same call opens a closed one and refreshes an open
    // one.
    if (d->isActive())
        d->close();
    d->open();
}

// A field the user may not type into, set by the object.
void setShown(ds::Field* f, const QVariant& value)
{
    const bool ro = f->readOnly();
    f->setReadOnly(false);
    f->setValue(value);
    f->setReadOnly(ro);
}

// The header fields that name the document and the chosen card: the rest
// is cleared when another card is chosen.
const char* const KeptFields[] = {"IdSpatiu", "IdDocumentMF", "IsAnulat", "IsConfirmat", "IdTipTran", "IdOperator",
                                  "DataDocument", "IdFisaMF", "MijFix", "IdFisaIstoricOld", "CentruCost1", "Cant",
                                  "EnterValue", "Locatie"};

// Card columns carried into the new row under their own names.
const char* const CarriedColumns[] = {"IdDepartament", "IdPersoanaResponsabil", "IdStareUtilizare", "IdStare",
                                      "IsObiectInventar", "DateBeginAmort", "DateEndAmort", "IdElemDocumentIntrare",
                                      "CurrentValue", "InitialValue", "DateTehnice", "IdTipAmortizare", "IdGestiune",
                                      "IdElemTran", "IdLocatie", "IdCentruCost", "IdCentruCost2", "IdCategorieProduse",
                                      "Cant", "EnterValue"};
// Columns shown twice: as they are (Old) and as the document makes them (New).
const char* const PairedColumns[] = {"NrInventar", "SerieInventar", "Denumire", "Cod", "ProcentUzura", "DurataFunc",
                                     "DurataReala"};

} // namespace docmfh

using docmfh::histField;



TFBODocumentMFIstoric::TFBODocumentMFIstoric(QObject* owner) : TFBODocumentMF(owner) {}
TFBODocumentMFIstoric::~TFBODocumentMFIstoric() = default;

ds::DataSet* TFBODocumentMFIstoric::qOldFisa() const { return Component<ds::DataSet>(QStringLiteral("qOldFisa")); }
ds::DataSet* TFBODocumentMFIstoric::ClasaMF() const { return Component<ds::DataSet>(QStringLiteral("ClasaMF")); }
ds::DataSet* TFBODocumentMFIstoric::GrupaMF() const { return Component<ds::DataSet>(QStringLiteral("GrupaMF")); }
ds::DataSet* TFBODocumentMFIstoric::CentruCost() const { return Component<ds::DataSet>(QStringLiteral("CentruCost")); }
ds::DataSet* TFBODocumentMFIstoric::qTipCentruCost() const
{
    return Component<ds::DataSet>(QStringLiteral("qTipCentruCost"));
}

void TFBODocumentMFIstoric::DataModuleCreate()
{
    TFBODocumentMF::DataModuleCreate();
    if (!RequireProgramConnection().isOpen())
        return;
    // ClasaMF is left out: ChooseClass opens it once the group to list is known.
    for (ds::DataSet* d : {GrupaMF(), CentruCost(), Component<ds::DataSet>(QStringLiteral("CentruCostLocate")), qTipCentruCost(),
                           Component<ds::DataSet>(QStringLiteral("Persoana")),
                           Component<ds::DataSet>(QStringLiteral("Departament"))})
        docmfh::reopen(d);
}

void TFBODocumentMFIstoric::MasterAfterInsertIstoric(ds::DataSet* DataSet)
{
    MasterAfterInsert(DataSet);
    // The server's day is stored with the time set to midnight, after the base has handled the new
    // row.
    if (DefaultServerDate)
        histField(DataSet, "DataDocument")->setValue(QDateTime(GetServerDate(), QTime(0, 0)));
}

void TFBODocumentMFIstoric::SyncMasterDetail()
{
    TFBODocumentMF::SyncMasterDetail();
    // The old row's split follows the header as the lines do; a kind without qOldFisa is passed
    // over.
    if (ds::DataSet* old = qOldFisa())
        SyncDetailWithMaster(RecordRef(Master()), *old, true, false);
}

// ------------------------------------------------------------------ the card

void TFBODocumentMFIstoric::AfterAssetChosen()
{
    TFBODocumentMF::AfterAssetChosen();
    ds::DataSet* m = Master();
    const int spatiu = histField(m, "IdSpatiu")->asInteger();
    const QVariant old = histField(m, "IdFisaIstoricOld")->value();
    // The lines of a card chosen before go with it (they belong to the row
    // the document wrote for that card).
    ds::DataSet* lines = Detail();
    if (lines->isActive()) {
        documents::GuardScope guard(LineEditGuard);
        // Each deletion is followed by a return to the first row, so the loop ends when no row is
        // left, wherever the cursor stood.
        while (!lines->isEmpty()) {
            lines->first();
            lines->deleteRecord();
        }
    }
    for (ds::Field* f : m->fields()) {
        if (f->kind() != ds::FieldKind::Data)
            continue;
        bool kept = false;
        // Names are compared without regard to case; a field missing from KeptFields is emptied,
        // so a new header field that must survive a change of card belongs in that list.
        for (const char* name : docmfh::KeptFields)
            kept = kept || f->fieldName().compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
        if (!kept)
            docmfh::setShown(f, QVariant());
    }
    // A fresh key for each card chosen. BOManager_MD_OnPutDetailId copies it to the lines, so it
    // must be here before the split is copied below.
    histField(m, "IdFisaIstoricNew")->setValue(GetNextId(QStringLiteral("_MF_FisaIstoric")));
    // The left joins keep the history row even when its group, class, person or cost centre is
    // missing; the name then comes back null and the Old text stays empty.
    const auto row = RequireProgramConnection().select(
        QStringLiteral("select H.*, G.Nume as GrupaNume, C.Cod || ' - ' || C.Nume as ClasaNume, P.Nume as PersoanaNume, "
                       "C1.Name as Centru1, C2.Name as Centru2 from _MF_FisaIstoric H "
                       "left join _MF_Grupa G on G.IdGrupaMF = H.IdGrupaMF left join _MF_Clasa C on C.IdClasaMF = H.IdClasaMF "
                       "left join _Persoana P on P.IdPersoana = H.IdPersoanaResponsabil "
                       "left join _C_CentruCost C1 on C1.IdCentruCost = H.IdCentruCost "
                       "left join _C_CentruCost C2 on C2.IdCentruCost = H.IdCentruCost2 "
                       "where H.IdSpatiu = :s and H.IdFisaIstoric = :h"),
        db::params({{QStringLiteral("s"), spatiu}, {QStringLiteral("h"), old}}));
    if (row.isEmpty())
        RaiseError(QStringLiteral("Fisa aleasa nu are istoric!"));
    auto value = [&](const char* column) {
        const int c = row.columnIndex(QString::fromLatin1(column));
        return c < 0 ? QVariant() : row.rows[0][c];
    };
    // Kinds differ in their fields: a column whose field the header lacks is skipped.
    for (const char* column : docmfh::CarriedColumns)
        if (ds::Field* f = m->findField(QString::fromLatin1(column)))
            docmfh::setShown(f, value(column));
    // Old and New both start from the card's value: a Denumire of "Pump" fills DenumireOld and
    // DenumireNew alike, so New differs only once it is changed.
    for (const char* column : docmfh::PairedColumns)
        for (const char* suffix : {"Old", "New"})
            if (ds::Field* f = m->findField(QString::fromLatin1(column) + QLatin1String(suffix)))
                docmfh::setShown(f, value(column));
    docmfh::setShown(histField(m, "IdGrupaOld"), value("IdGrupaMF"));
    docmfh::setShown(histField(m, "IdClasaOld"), value("IdClasaMF"));
    docmfh::setShown(histField(m, "GrupaOld"), value("GrupaNume"));
    docmfh::setShown(histField(m, "ClasaOld"), value("ClasaNume"));
    docmfh::setShown(histField(m, "PersoanaOld"), value("PersoanaNume"));
    docmfh::setShown(histField(m, "CentruCostOld"), value("Centru1"));
    docmfh::setShown(histField(m, "CentruCostOld2"), value("Centru2"));
    // The group first: its change clears the class.
    histField(m, "IdGrupaNew")->setValue(value("IdGrupaMF"));
    {
        // The card's own life stays.
        documents::GuardScope loading(m_loadingCard);
        histField(m, "IdClasaNew")->setValue(value("IdClasaMF"));
    }
    // Has to follow the group, whose change handler empties this text too.
    docmfh::setShown(histField(m, "CodNumeNew"), value("ClasaNume"));
    // Brings qOldFisa to the chosen card's row, so that the loop below reads that card's split.
    SyncMasterDetail();
    if (!HasSplit)
        return;
    // The card's split becomes the new row's lines.
    ds::DataSet* oldSplit = qOldFisa();
    if (!docmfh::hasRow(oldSplit))
        return;
    documents::GuardScope guard(LineEditGuard);
    for (oldSplit->first(); !oldSplit->eof(); oldSplit->next()) {
        lines->append();
        // Procent is copied over the 100 that BOManager_MD_OnPutDetailId gives a line: a card
        // split 60 and 40 gets lines of 60 and 40.
        for (const char* c : {"IdCentruCost1", "IdCentruCost2", "IdCentruCost3", "IdCentruCost4", "IdTipCheltuiala", "Procent"})
            histField(lines, c)->setValue(histField(oldSplit, c)->value());
        lines->post();
    }
}

void TFBODocumentMFIstoric::BOManager_MD_OnPutDetailId()
{
    ds::DataSet* m = Master();
    ds::DataSet* d = Detail();
    histField(d, "IdSpatiu")->setValue(histField(m, "IdSpatiu")->value());
    histField(d, "IdFisaMF")->setValue(histField(m, "IdFisaMF")->value());
    // The line belongs to the row this document is to write, not to the card's present one.
    histField(d, "IdFisaIstoric")->setValue(histField(m, "IdFisaIstoricNew")->value());
    // A single line thus covers the whole card without further entry.
    histField(d, "Procent")->setValue(QVariant::fromValue(Money::fromInt(100)));
    histField(d, "IdFisaIstoricXCentruCost")->setValue(GetNextId(QStringLiteral("FisaIstoricXCentruCost")));
}

// ------------------------------------------------------------------ group and class

void TFBODocumentMFIstoric::MasterIdGrupaNewChange(ds::Field*)
{
    ds::DataSet* m = Master();
    // Classes are listed by group, so the old class cannot stay. Its own handler runs on the null
    // and returns at once, which leaves DurataFuncNew as it was.
    histField(m, "IdClasaNew")->setValue(QVariant());
    docmfh::setShown(histField(m, "CodNumeNew"), QVariant());
}

void TFBODocumentMFIstoric::MasterIdClasaNewChange(ds::Field* Sender)
{
    // An emptied class says nothing about the life, and while a card is loaded its own life must
    // win.
    if (Sender->isNull() || m_loadingCard)
        return;
    ds::DataSet* classes = ClasaMF();
    if (!classes->isActive() || !classes->locate(QStringLiteral("IdClasaMF"), Sender->value()))
        return;
    ds::Field* life = histField(Master(), "DurataFuncNew");
    // With ClassLifeOnlyWhenEmpty set, a life of 60 stays when a class with DurMinFunc 96 is
    // chosen; without it the life becomes 96.
    if (ClassLifeOnlyWhenEmpty && !life->isNull())
        return;
    life->setValue(histField(classes, "DurMinFunc")->value());
}

TFFAlegereClasa* TFBODocumentMFIstoric::ClassPicker()
{
    if (!m_classPicker) {
        m_classPicker = CreateForm<TFFAlegereClasa>(this);
        m_classPicker->DataSource1->setDataSet(ClasaMF());
        m_classPicker->OnLocateCode = LocateOnField(ClasaMF(), QStringLiteral("Cod"));
        m_classPicker->OnLocateName = LocateOnField(ClasaMF(), QStringLiteral("Nume"));
    }
    return m_classPicker;
}

void TFBODocumentMFIstoric::ChooseClass()
{
    ds::DataSet* m = Master();
    if (!docmfh::hasRow(m) && m->state() != ds::DataSetState::Insert)
        return;
    if (!IsEditable())
        return;
    ds::DataSet* classes = ClasaMF();
    // Closed first so that the reopened list takes the header's present group.
    classes->close();
    classes->params().set(QStringLiteral("IdGrupaMF"), histField(m, "IdGrupaNew")->value());
    classes->open();
    TFFAlegereClasa* picker = ClassPicker();
    picker->UpdateAddEnabled();
    if (RunModal(*picker) != QDialog::Accepted || classes->isEmpty())
        return;
    EditIfBrowse(*m);
    // Written while ClasaMF still stands on the picked class: the change handler looks the class
    // up there to set the life.
    histField(m, "IdClasaNew")->setValue(histField(classes, "IdClasaMF")->value());
    docmfh::setShown(histField(m, "CodNumeNew"), histField(classes, "CodNume")->value());
}

// ------------------------------------------------------------------ the split

bool TFBODocumentMFIstoric::filterToLevel(int level) { return assets::split::FilterToLevel(qTipCentruCost(), CentruCost(), level); }

TFFAlegereCentruCost* TFBODocumentMFIstoric::CostCentrePicker()
{
    if (!m_costCentrePicker) {
        m_costCentrePicker = CreateForm<TFFAlegereCentruCost>(this);
        m_costCentrePicker->OnLocateName = LocateOnField(CentruCost(), QStringLiteral("CentruCost"));
        m_costCentrePicker->OnLocateCode = LocateOnField(CentruCost(), QStringLiteral("Cod"));
    }
    return m_costCentrePicker;
}

void TFBODocumentMFIstoric::BOManager_MD_OnAddDetail() { AddSplitLine(); }

void TFBODocumentMFIstoric::AddSplitLine()
{
    if (!HasSplit || !BOManager_MD_OnCanInsertDetail())
        return;
    ds::DataSet* m = Master();
    // Checked before the append, because a line takes its card and history keys from the header.
    if (histField(m, "IdFisaMF")->isNull())
        RaiseError(QStringLiteral("Alegeti fisa mijlocului fix!"));
    ds::DataSet* d = Detail();
    {
        // This guard ends before the picker opens; ChooseSplitCostCentre takes its own once a
        // centre is picked.
        documents::GuardScope guard(LineEditGuard);
        d->append();
    }
    ChooseSplitCostCentre(1);
}

void TFBODocumentMFIstoric::ChooseSplitCostCentre(int level, QChar key)
{
    ds::DataSet* d = Detail();
    if (!docmfh::hasRow(d) && d->state() != ds::DataSetState::Insert)
        return;
    if (!filterToLevel(level))
        return;
    ds::DataSet* centres = CentruCost();
    // The level picks the column: level 2 writes IdCentruCost2.
    const QString field = QStringLiteral("IdCentruCost%1").arg(level);
    TFFAlegereCentruCost* picker = CostCentrePicker();
    const QString current = assets::split::StartColumnPicker(*picker, key, Component<ds::DataSet>(QStringLiteral("CentruCostLocate")),
                                                             d->fieldByName(field)->value());
    QString root = QStringLiteral("0");
    // The tree starts at root 0 unless level 2 is tied to the first centre by CentruCost2In1. Then
    // the IdP of the line's first centre is the root: with an IdP of 7 it is "7". A null IdP keeps
    // 0.
    if (level == 2 && DictionaryGetInitDef(QStringLiteral("CentruCost2In1"), QStringLiteral("0")) == QLatin1String("1")
        && !histField(d, "IdCentruCost1")->isNull()) {
        const QVariant parent = centres->lookup(QStringLiteral("IdCentruCost"), histField(d, "IdCentruCost1")->value(), QStringLiteral("IdP"));
        if (!parent.isNull())
            root = parent.toString();
    }
    if (!PickCostCentre(*picker, *centres, current, root))
        return;
    // The line is touched only from here on, so a cancelled picker leaves it as it was.
    documents::GuardScope guard(LineEditGuard);
    EditIfBrowse(*d);
    d->fieldByName(field)->setValue(histField(centres, "IdCentruCost")->value());
}

void TFBODocumentMFIstoric::DeleteSplitLine()
{
    ds::DataSet* d = Detail();
    if (!docmfh::hasRow(d) || !BOManager_MD_OnCanDeleteDetail())
        return;
    documents::GuardScope guard(LineEditGuard);
    d->deleteRecord();
}

void TFBODocumentMFIstoric::CheckSplit() { assets::split::Check(Detail(), qTipCentruCost()); }

void TFBODocumentMFIstoric::PrepareSave()
{
    // The split is checked after the base's own preparation, and only for kinds that have one.
    TFBODocumentMF::PrepareSave();
    if (HasSplit)
        CheckSplit();
}

} // namespace pv

#include "moc_BODocumentMFIstoric.cpp"
