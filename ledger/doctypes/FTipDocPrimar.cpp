/*
 * Runs the screen on which primary document types are edited directly in the list. The attachments
 * folder can be chosen from the grid cell or from the editor on the record page, and both ways end
 * in ChooseRepositoryPath, which writes the folder to the current master row and posts it.
 */
#include "ledger/doctypes/FTipDocPrimar.h"

#include <QEvent>
#include <QAction>
#include <QPushButton>

#include "framework/data/Resource.h"
#include "ledger/doctypes/BOTipDocPrimar.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/widgets/DBEditors.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataSource.h"
#include "platform/widgets/FileDialogs.h"

namespace pv {

TFFTipDocPrimar::TFFTipDocPrimar(QObject* owner) : TFFMasterDetail(owner)
{
    FolderDialog = [](QWidget* parent, const QString& start) {
        return pv::wdg::existingFolder(parent, QStringLiteral("File repository path"), start);
    };
    // The record page is described in FTipDocPrimar.xml; its button opens
    // the accounting document type.
    auto* tipDocContabil = new QAction(QStringLiteral("Vezi / Modifica tipul de doc contabil"), this);
    tipDocContabil->setObjectName(QStringLiteral("acTipDocContabil"));
    SetActionHandler(tipDocContabil, [this] {
        if (auto* bo = qobject_cast<TFBOTipDocPrimar*>(BO))
            bo->ShowAccountingDocumentType();
    });
    // The template's lines are not shown on this screen.
    pnlDetailGrid()->hide();
    // The list is edited in place, whatever the form's editability switch
    // does to the record page.
    DBGrid1()->setReadOnly(false);
    // The column is recognised by its field name, not its position, so the folder dialog follows
    // FileRepositoryPath wherever it stands in the grid. The range check comes first because at()
    // needs a valid index.
    connect(DBGrid1(), &wdg::DBGrid::cellActivated, this, [this](int, int column) {
        if (column >= 0 && column < DBGrid1()->columns().count()
            && DBGrid1()->columns().at(column)->fieldName() == QLatin1String("FileRepositoryPath"))
            ChooseRepositoryPath();
    });
    LoadClassResource(this, &staticMetaObject);
}

bool TFFTipDocPrimar::eventFilter(QObject* watched, QEvent* event)
{
    // A double click on the record page's folder chooses it.
    if (event->type() == QEvent::MouseButtonDblClick
        && watched->objectName() == QLatin1String("edFileRepositoryPath")) {
        ChooseRepositoryPath();
        // The double click is consumed here, so the editor does not handle it as well.
        return true;
    }
    return TFFMasterDetail::eventFilter(watched, event);
}

// The page's widgets are looked up by object name once the base class has built the head. Either
// may be absent: the button pointer is then null and no filter is installed.
void TFFTipDocPrimar::HeadBuilt()
{
    TFFMasterDetail::HeadBuilt();
    btnTipDocContabil = findChild<QPushButton*>(QStringLiteral("btnTipDocContabil"));
    if (auto* path = findChild<QWidget*>(QStringLiteral("edFileRepositoryPath")))
        path->installEventFilter(this);
}

void TFFTipDocPrimar::FormCreate()
{
    TFFMasterDetail::FormCreate();
    if (auto* bo = qobject_cast<TFBOTipDocPrimar*>(BO); bo && !bo->Master()->isActive())
        bo->Master()->open();
}

void TFFTipDocPrimar::ChooseRepositoryPath()
{
    auto* bo = qobject_cast<TFBOTipDocPrimar*>(BO);
    if (!bo || !FolderDialog)
        return;
    ds::DataSet* m = bo->Master();
    if (!m->isActive() || m->isEmpty())
        return;
    const QString chosen = FolderDialog(this, m->fieldByName(QStringLiteral("FileRepositoryPath"))->asString());
    if (chosen.isEmpty())
        return;
    // Only a row in Browse is put into edit. A row already being edited or inserted takes the
    // folder as part of that change, and the post below stores its other changed fields along with
    // it.
    if (m->state() == ds::DataSetState::Browse)
        m->edit();
    m->fieldByName(QStringLiteral("FileRepositoryPath"))->setValue(chosen);
    m->post();
}

} // namespace pv

#include "moc_FTipDocPrimar.cpp"
