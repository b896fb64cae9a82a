/*
 * Asks for the values of a formula's parameters in a one-row table and gives them back as
 * variants. The constructor makes one column per parameter, and Values reads the cells by column,
 * so the result lines up with the list passed in.
 */
#include "ledger/journals/FAttributeParams.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace pv {

TFFAttributeParams::TFFAttributeParams(const QList<QPair<QString, QString>>& params, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FFAttributeParams"));
    setWindowTitle(QStringLiteral("Introducere parametrii"));
    auto* layout = new QVBoxLayout(this);
    m_fields = new QTableWidget(1, int(params.size()), this);
    m_fields->setObjectName(QStringLiteral("Fields"));
    QStringList titles;
    for (const auto& [name, type] : params)
        titles << name;
    m_fields->setHorizontalHeaderLabels(titles);
    for (int c = 0; c < params.size(); ++c) {
        auto* item = new QTableWidgetItem;
        // The declared type is only shown as a hint; the typed text is not checked against it
        // here.
        item->setToolTip(params[c].second);
        m_fields->setItem(0, c, item);
    }
    layout->addWidget(m_fields);
    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(QStringLiteral("Aplica formule"), this);
    ok->setObjectName(QStringLiteral("btnOK"));
    auto* cancel = new QPushButton(QStringLiteral("Renunta"), this);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    // The cell being typed in is taken before the dialog closes.
    connect(ok, &QPushButton::clicked, this, [this] {
        // Losing the current cell makes the view commit its open editor to the item, which is what
        // Values reads.
        m_fields->setCurrentItem(nullptr);
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

QList<QVariant> TFFAttributeParams::Values() const
{
    QList<QVariant> out;
    for (int c = 0; c < m_fields->columnCount(); ++c) {
        const QTableWidgetItem* item = m_fields->item(0, c);
        const QString text = item ? item->text() : QString();
        // An empty cell becomes a null variant, not an empty string: cells "5" and "" give the
        // string "5" and null.
        out << (text.isEmpty() ? QVariant() : QVariant(text));
    }
    return out;
}

} // namespace pv

#include "moc_FAttributeParams.cpp"
