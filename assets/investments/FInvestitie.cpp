/*
 * Shows the investments and one investment's page, leaving the work on data to the business
 * object. Opening the page reads the investment's state and locks or frees the head to match. A
 * save that went through opens the page again, so the lock follows the state just saved.
 */
#include "assets/investments/FInvestitie.h"

#include <QAction>

#include "assets/investments/BOInvestitie.h"
#include "framework/data/Resource.h"
#include "framework/forms/DocumentHead.h"
#include "platform/dataset/DataSet.h"
#include "platform/widgets/DBGrid.h"

namespace pv {

TFFInvestitie::TFFInvestitie(QObject* owner) : TFFMasterDetail(owner)
{
    setObjectName(QStringLiteral("FFInvestitie"));
    QObject* list = findChild<QObject*>(QStringLiteral("ActionList1"));
    m_acMijlocFix = makeAction(list, QStringLiteral("acMijlocFix"), QStringLiteral("Adauga MF"));
    m_acVeziFisa = makeAction(list, QStringLiteral("acVeziFisa"), QStringLiteral("Vezi fisa MF"));
    LoadClassResource(this, &staticMetaObject);
}

// Null when BO is not set or is of another class, so callers test the result before using it.
TFBOInvestitie* TFFInvestitie::BOInvestitie() const { return qobject_cast<TFBOInvestitie*>(BO); }

void TFFInvestitie::FormCreate()
{
    TFFMasterDetail::FormCreate();
    // The costs come from the reception PVs: no line commands here.
    for (QAction* a : {acAddDetail(), acDeleteDetail(), acModifyDetail()})
        a->setVisible(false);
    DBGrid2()->setReadOnly(true);
}

void TFFInvestitie::GoToDetail()
{
    TFFMasterDetail::GoToDetail();
    // Hidden again after the inherited step, so that nothing it does to these commands can bring
    // them back.
    for (QAction* a : {acAddDetail(), acDeleteDetail(), acModifyDetail()})
        a->setVisible(false);
    TFBOInvestitie* bo = BOInvestitie();
    if (!bo)
        return;
    const bool finished = bo->IsFinished();
    if (QWidget* head = DescribedHeadPanel(this))
        SetEditable(head, !finished);
    m_acMijlocFix->setVisible(!finished);
}

void TFFInvestitie::acSalveazaExecute()
{
    TFFMasterDetail::acSalveazaExecute();
    // The page follows the saved state (a finished investment is locked).
    if (InDetailView && BOInvestitie() && !BOInvestitie()->HasChanges())
        GoToDetail();
}

void TFFInvestitie::acMijlocFixExecute()
{
    if (TFBOInvestitie* bo = BOInvestitie())
        bo->ChooseAsset();
}

void TFFInvestitie::acVeziFisaExecute()
{
    if (TFBOInvestitie* bo = BOInvestitie())
        bo->ShowCard();
}

} // namespace pv

#include "moc_FInvestitie.cpp"
