/*
 * Builds one header row with a data-bound drop-down and an "sql" button, and adds it to the form
 * layout under a caption.
 */
#include "ledger/models/TemplateObjectField.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>

#include "platform/widgets/DBEditors.h"

namespace pv {

wdg::DBComboBox* AddTemplateObjectField(QFormLayout* form, wdg::DataSource* source, const char* name,
                                        const char* field, const QString& caption,
                                        std::function<void(const QString& field)> openSql)
{
    auto* row = new QWidget(form->parentWidget());
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    auto* combo = new wdg::DBComboBox(row);
    combo->setObjectName(QLatin1String(name));
    combo->setDataSource(source);
    combo->setDataField(QLatin1String(field));
    auto* sql = new QPushButton(QStringLiteral("sql"), row);
    sql->setObjectName(QLatin1String(name) + QStringLiteral("Sql"));
    sql->setFixedWidth(36);
    // The name is copied into a string of its own, because the click comes long after the caller's
    // pointer was passed.
    const QString fieldName = QLatin1String(field);
    // The row is the connection's context, so the callback is released with it. An empty callback
    // leaves the button without effect.
    QObject::connect(sql, &QPushButton::clicked, row, [openSql = std::move(openSql), fieldName] {
        if (openSql)
            openSql(fieldName);
    });
    // The stretch of 1 gives the drop-down the spare width beside the button of fixed width.
    h->addWidget(combo, 1);
    h->addWidget(sql);
    form->addRow(caption, row);
    return combo;
}

} // namespace pv
