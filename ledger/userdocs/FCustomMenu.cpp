/*
 * Fills a frameless list with the document types, sorted by name, while the form is being
 * constructed. The id travels with its item, and a click copies id and name into the form before
 * closing it.
 */
#include "ledger/userdocs/FCustomMenu.h"

#include <QListWidget>
#include <QVBoxLayout>

#include "framework/data/DataModuleServices.h"
#include "platform/db/Connection.h"

namespace pv {

TFFCustomMenu::TFFCustomMenu(QObject* owner) : TFFBaseForm(owner)
{
    setObjectName(QStringLiteral("FFCustomMenu"));
    setWindowTitle(QStringLiteral("Tipuri documente custom"));
    setWindowFlag(Qt::FramelessWindowHint, true);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    lbTipuri = new QListWidget(this);
    lbTipuri->setObjectName(QStringLiteral("lbTipuri"));
    l->addWidget(lbTipuri);
    // The inner join supplies the name, so a type without its dictionary element is not listed.
    const db::ResultSet rs = RequireProgramConnection().select(
        QStringLiteral("select D.IdTipDocumentCustom, E.Nume from _C_TipDocumentCustom D "
                       "inner join _ElemDictionar E on E.IdElemDic = D.IdTipDocument order by E.Nume"));
    for (const auto& r : rs.rows) {
        auto* item = new QListWidgetItem(r[1].toString(), lbTipuri);
        item->setData(Qt::UserRole, r[0]);
    }
    // The members are set before accept(), so the caller finds them filled when the form closes.
    auto choose = [this](QListWidgetItem* item) {
        m_chosen = item ? item->data(Qt::UserRole).toInt() : 0;
        m_name = item ? item->text() : QString();
        accept();
    };
    connect(lbTipuri, &QListWidget::itemClicked, this, choose);
    connect(lbTipuri, &QListWidget::itemDoubleClicked, this, choose);
    resize(300, 260);
}

} // namespace pv

#include "moc_FCustomMenu.cpp"
