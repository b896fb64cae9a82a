/*
 * Offers field names on a right click in a template grid and puts the chosen one into the cell
 * through the clipboard. InstallTemplateFieldMenu connects the grid, TemplateFieldMenu builds a
 * menu for each click, and the form's single timer sends the Ctrl+V. The timer sits between choice
 * and keystroke because the menu must close first and give the focus back.
 */
#include "ledger/models/TemplateFieldMenu.h"

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QTimer>

#include "framework/data/UtilSystem.h"
#include "framework/forms/FormHostServices.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataSource.h"

namespace pv {

QTimer* TemplateFieldPasteTimer(QWidget* form)
{
    // Only direct children are searched, so a timer of the same name deeper in the form is not
    // taken for this one.
    if (auto* t = form->findChild<QTimer*>(QStringLiteral("Timer1"), Qt::FindDirectChildrenOnly))
        return t;
    auto* t = new QTimer(form);
    t->setObjectName(QStringLiteral("Timer1"));
    t->setInterval(10);
    // Single shot: one choice gives one keystroke, and a restart before it fires does not add a
    // second.
    t->setSingleShot(true);
    QObject::connect(t, &QTimer::timeout, form, [] { SendKeyStroke(Qt::Key_V, Qt::ControlModifier); });
    return t;
}

QMenu* TemplateFieldMenu(QWidget* parent, const QStringList& items, QTimer* paste)
{
    if (items.isEmpty())
        return nullptr;
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("PopupMenu1"));
    for (const QString& item : items) {
        if (item == QLatin1String("-")) {
            menu->addSeparator();
            continue;
        }
        QObject::connect(menu->addAction(item), &QAction::triggered, menu, [item, paste] {
            QApplication::clipboard()->setText(item);
            // Without a timer the name is only left on the clipboard.
            if (paste)
                paste->start();
        });
    }
    return menu;
}

void InstallTemplateFieldMenu(QWidget* form, wdg::DBGrid* grid, std::function<QStringList()> fieldList)
{
    QTimer* paste = TemplateFieldPasteTimer(form);
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    // The form is the context of the connection, so the handler ends with the form, which also
    // owns the timer it captured.
    QObject::connect(grid, &QWidget::customContextMenuRequested, form, [grid, paste, fieldList](const QPoint& pos) {
        const QModelIndex index = grid->indexAt(pos);
        const auto& cols = grid->columns();
        if (!index.isValid() || index.column() >= cols.count() || !grid->dataSource()
            || !grid->dataSource()->dataSet())
            return;
        // Expressions are the text columns; numbers and keys take no names.
        const ds::Field* f = grid->dataSource()->dataSet()->findField(cols.at(index.column())->fieldName());
        if (!f || f->dataType() != db::FieldType::String)
            return;
        try {
            // The names are asked for at every click, so they follow the template that is current
            // at that moment.
            if (QMenu* menu = TemplateFieldMenu(grid, fieldList(), paste)) {
                menu->exec(grid->viewport()->mapToGlobal(pos));
                menu->deleteLater();
            }
        } catch (...) {
            FormHostHandleError(std::current_exception());
        }
    });
}

} // namespace pv
