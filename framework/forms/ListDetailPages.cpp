/*
 * Builds a two-page screen whose page control stays hidden, so a panel is visible only while it is
 * lent to the client area. The build step creates both pages and their panels, the finish step
 * lays each panel into its page, and the switch step then moves one panel out and the other back.
 * The steps need that order, because each relies on layouts made by the first.
 */
#include "framework/forms/ListDetailPages.h"

#include <QAbstractItemView>
#include <QVBoxLayout>

#include "framework/data/Translation.h"
#include "framework/forms/FBusinessForm.h"
#include "platform/widgets/Containers.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataSource.h"

namespace pv {

QWidget* NamedPanel(QWidget* parent, const QString& name)
{
    auto* w = new QWidget(parent);
    w->setObjectName(name);
    return w;
}

ListDetailPages BuildListDetailPages(QWidget* clientArea, wdg::DataSource* dsMaster)
{
    ListDetailPages p;
    auto* clientLayout = new QVBoxLayout(clientArea);
    clientLayout->setContentsMargins(0, 0, 0, 0);
    p.pageControl = new wdg::PageControl(clientArea);
    p.pageControl->setObjectName(QStringLiteral("PageControl1"));
    p.tbMaster = NamedPanel(nullptr, QStringLiteral("tbMaster"));
    p.tbDetail = NamedPanel(nullptr, QStringLiteral("tbDetail"));
    p.pageControl->addTab(p.tbMaster, QStringLiteral("Master"));
    p.pageControl->addTab(p.tbDetail, QStringLiteral("Detail"));
    // Both pages need a layout now: the later steps reach them through layout(), which would
    // otherwise return null.
    new QVBoxLayout(p.tbMaster);
    new QVBoxLayout(p.tbDetail);
    p.pageControl->hide();
    clientLayout->addWidget(p.pageControl);

    p.pnlMaster = NamedPanel(p.tbMaster, QStringLiteral("pnlMaster"));
    auto* ml = new QVBoxLayout(p.pnlMaster);
    ml->setContentsMargins(0, 0, 0, 0);
    p.grid1 = new wdg::DBGrid(p.pnlMaster);
    p.grid1->setObjectName(QStringLiteral("DBGrid1"));
    p.grid1->setDataSource(dsMaster);
    p.grid1->setReadOnly(true);
    p.grid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    p.grid1->setAlternateRowColors(true);
    SetControlTag(p.grid1, 1); // the list stays read-only whatever the rights
    ml->addWidget(p.grid1);

    p.pnlDetail = NamedPanel(p.tbDetail, QStringLiteral("pnlDetail"));
    p.detailLayout = new QVBoxLayout(p.pnlDetail);
    p.detailLayout->setContentsMargins(0, 0, 0, 0);
    p.pnlDetaliuMaster = NamedPanel(p.pnlDetail, QStringLiteral("pnlDetaliuMaster"));
    return p;
}

// Until this runs, the panels are children of their pages but belong to no layout, so nothing
// sizes them.
void FinishListDetailPages(const ListDetailPages& pages)
{
    pages.tbMaster->layout()->addWidget(pages.pnlMaster);
    pages.tbDetail->layout()->addWidget(pages.pnlDetail);
}

void ShowListDetailPanel(TFFBusinessForm& form, QWidget* shown, QWidget* hidden, QWidget* hiddenPage,
                         bool listShown, QAction* switchAction, bool& translated)
{
    // Adding a widget to a layout also reparents it, which takes it out of the client area.
    hiddenPage->layout()->addWidget(hidden);
    // The cast holds because BuildListDetailPages gave the client area a QVBoxLayout; stretch 1
    // lets the panel take the spare height.
    static_cast<QVBoxLayout*>(form.ClientArea()->layout())->addWidget(shown, 1);
    // Qt hides a widget when its parent changes, hence the explicit show.
    shown->show();
    switchAction->setText(listShown
                              ? Translate(QStringLiteral("Vezi Detalii ")) + ShortcutKeyText("VK_btnVeziDetaliu")
                              : Translate(QStringLiteral("Vezi Lista ")) + ShortcutKeyText("VK_btnFiltreaza"));
    form.acFiltreaza()->setVisible(listShown);
    form.acReciteste()->setVisible(listShown);
    // The caller keeps one flag per panel, so later switches skip the translation.
    if (!translated) {
        translated = true;
        TranslateForm(shown);
    }
}

} // namespace pv
