#include "assets/documents/composition/FPVMFCompunere.h"

#include <QAction>

#include "assets/documents/composition/BOPVMFCompunere.h"
#include "framework/data/Resource.h"
#include "platform/widgets/DBGrid.h"

namespace pv {

TFFPVMFCompunere::TFFPVMFCompunere(QObject* owner) : TFFDoc(owner)
{
    setObjectName(QStringLiteral("FFPVMFCompunere"));
    for (QAction* a : {acCalcul(), acCentruCost(), acCentruBugetat(), acModifyDetail(), acStergere(), acDeconfirmare()})
        a->setVisible(false);
    LoadClassResource(this, &staticMetaObject);

    // After the card and its type: "Vezi Fisa MF", a column without a field
    // whose current cell shows a flat "Vezi" that opens the line's card (a
    // confirmed document's read-only lines still show it), then the value
    // change the server fills at confirmation.
    wdg::GridColumns& lines = DBGrid2()->columns();
    colVeziFisa = lines.add(QString(), QStringLiteral("Vezi Fisa MF"), 70);
    colVeziFisa->setReadOnly(true);
    colVeziFisa->setEllipsisViewOnly(true);
    colVeziFisa->setEllipsisCaption(QStringLiteral("Vezi"));
    colVeziFisa->setOnEllipsis([this] {
        RunShowingErrors([this] {
            if (TFBOPVMFCompunere* bo = BOCompunere())
                bo->ShowAssetCard(false);
        });
    });
    for (const auto& [field, title] : {std::pair{"ModificareValoare", "Modificare valoare"}, std::pair{"ValoareOLD", "Valoare veche"},
                                       std::pair{"ValoareNEW", "Valoare noua"}})
        lines.add(QString::fromLatin1(field), QString::fromLatin1(title), 100)->setReadOnly(true);
}

TFBOPVMFCompunere* TFFPVMFCompunere::BOCompunere() const { return qobject_cast<TFBOPVMFCompunere*>(BO); }

void TFFPVMFCompunere::FormCreate()
{
    TFFDoc::FormCreate();
    for (QAction* a : {acModifyDetail(), acStergere(), acDeconfirmare()})
        a->setVisible(false);
}

void TFFPVMFCompunere::ActionList1Update()
{
    TFFDoc::ActionList1Update();
    acStergere()->setVisible(false);
    acDeconfirmare()->setVisible(false);
}

} // namespace pv

#include "moc_FPVMFCompunere.cpp"
