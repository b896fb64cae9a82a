/*
 * Offers four commands on a pharmacy document and passes them to its business object, which does
 * the work. The constructor gives each action an object name, and ActionList1Update finds the
 * actions by those names to enable them according to rights and rows. Commands that can change the
 * document's state show the detail page again, so that its lock follows the new state.
 */
#include "ledger/pharmacy/FDocumentFarmacie.h"

#include <QAction>

#include "framework/data/Resource.h"
#include "ledger/pharmacy/BODocumentFarmacie.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

namespace pv {

TFFDocumentFarmacie::TFFDocumentFarmacie(QObject* owner) : TFFMasterDetail(owner)
{
    for (const auto& [caption, name, run] :
         {std::tuple{"Sterge Document", "acStergeDocument", &TFFDocumentFarmacie::Button1Click},
          std::tuple{"Genereaza NC", "acGenereazaNC", &TFFDocumentFarmacie::Button2Click},
          std::tuple{"Vezi", "acVeziNota", &TFFDocumentFarmacie::spbVeziClick},
          std::tuple{"Sterge NC", "acStergeNC", &TFFDocumentFarmacie::spbStergeNCClick}}) {
        auto* a = new QAction(QLatin1String(caption), this);
        a->setObjectName(QLatin1String(name));
        // The member pointer is copied into the lambda, so each action keeps its own handler after
        // the loop has moved on.
        SetActionHandler(a, [this, run = run] { (this->*run)(); });
    }
    LoadClassResource(this, &staticMetaObject);
}

TFBODocumentFarmacie* TFFDocumentFarmacie::Farmacie() const { return qobject_cast<TFBODocumentFarmacie*>(BO); }

void TFFDocumentFarmacie::ShowDetailView()
{
    TFFMasterDetail::ShowDetailView();
    TFBODocumentFarmacie* bo = Farmacie();
    // Set after the base has shown the page, so that this lock has the last word; without a
    // business object the panel is locked too.
    SetEditable(pnlDetail(), RightsMatch() && bo && !bo->IsFinalised());
}

void TFFDocumentFarmacie::ActionList1Update()
{
    TFFMasterDetail::ActionList1Update();
    TFBODocumentFarmacie* bo = Farmacie();
    ds::DataSet* m = bo ? bo->Master() : nullptr;
    // True only with a business object and a master row, so the detail below is not touched when
    // either is absent.
    const bool document = m && m->isActive() && !m->isEmpty() && RightsLevel >= 1;
    ds::DataSet* d = bo ? bo->Detail() : nullptr;
    const bool line = document && d->isActive() && !d->isEmpty();
    FindAction(QStringLiteral("acStergeDocument"))->setEnabled(document);
    FindAction(QStringLiteral("acGenereazaNC"))->setEnabled(line);
    FindAction(QStringLiteral("acVeziNota"))->setEnabled(line);
    FindAction(QStringLiteral("acStergeNC"))->setEnabled(line);
}

void TFFDocumentFarmacie::Button1Click()
{
    TFBODocumentFarmacie* bo = Farmacie();
    if (!bo)
        return;
    // DeleteDocument returns nothing, so the row count tells whether it deleted: 5 rows before and
    // 4 after lead back to the list, 5 and 5 leave the page open.
    const int before = bo->Master()->recordCount();
    bo->DeleteDocument();
    if (bo->Master()->recordCount() < before)
        BackToList();
}

void TFFDocumentFarmacie::Button2Click()
{
    if (TFBODocumentFarmacie* bo = Farmacie()) {
        bo->GenerateNotes();
        // Generating notes can finalise the document, and the panel must then be locked.
        ShowDetailView();
    }
}

void TFFDocumentFarmacie::spbVeziClick()
{
    if (TFBODocumentFarmacie* bo = Farmacie())
        bo->ShowLineNote();
}

void TFFDocumentFarmacie::spbStergeNCClick()
{
    if (TFBODocumentFarmacie* bo = Farmacie()) {
        bo->DeleteLineNote();
        // Deleting a note can reopen the document, and the panel must then be unlocked.
        ShowDetailView();
    }
}

} // namespace pv

#include "moc_FDocumentFarmacie.cpp"
