#include "payments/documents/FDocFinanciarCentruCost.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "framework/data/DataSetUtils.h"
#include "framework/data/QivClientDataSet.h"
#include "framework/forms/DataSetViewers.h"
#include "framework/forms/FormHostServices.h"
#include "payments/documents/BODocFinanciarAlocare.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataSource.h"

namespace pv {

TFFDocFinanciarCentruCost::TFFDocFinanciarCentruCost(QObject* owner) : TFFBaseForm(owner)
{
    setObjectName(QStringLiteral("FFDocFinanciarCentruCost"));
    setWindowTitle(QStringLiteral("Centre de cost"));
    resize(760, 360);
    m_source = new wdg::DataSource(this);
    m_source->setObjectName(QStringLiteral("dsCentruCost"));
    auto* layout = new QVBoxLayout(this);
    auto* buttons = new QHBoxLayout;
    m_add = new QPushButton(QStringLiteral("Adauga"), this);
    m_add->setObjectName(QStringLiteral("btnAdauga"));
    m_delete = new QPushButton(QStringLiteral("Sterge"), this);
    m_delete->setObjectName(QStringLiteral("btnSterge"));
    buttons->addWidget(m_add);
    buttons->addWidget(m_delete);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    m_grid = new wdg::DBGrid(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setDataSource(m_source);
    for (int level = 1; level <= 4; ++level)
        m_grid->columns().add(QStringLiteral("CentruCost%1").arg(level), QStringLiteral("Centru cost %1").arg(level), 150);
    m_grid->columns().add(QStringLiteral("Procent"), QStringLiteral("Procent"), 70);
    m_grid->columns().add(QStringLiteral("Valoare"), QStringLiteral("Valoare"), 90);
    m_grid->columns().add(QStringLiteral("Explicatie"), QStringLiteral("Explicatie"), 180);
    layout->addWidget(m_grid, 1);
    m_rest = new QLabel(this);
    m_rest->setObjectName(QStringLiteral("lblRamas"));
    layout->addWidget(m_rest);
    const auto guarded = [](const std::function<void()>& work) {
        try {
            work();
        } catch (...) {
            FormHostHandleError(std::current_exception());
        }
    };
    connect(m_add, &QPushButton::clicked, this, [this, guarded] { guarded([this] { Add(); }); });
    connect(m_delete, &QPushButton::clicked, this, [this, guarded] { guarded([this] { Delete(); }); });
}

QString TFFDocFinanciarCentruCost::RestText() const { return m_rest->text(); }

int TFFDocFinanciarCentruCost::ShowSplit(TFBODocFinanciarAlocare& Document, bool Editable)
{
    m_document = &Document;
    m_editable = Editable;
    TQivClientDataSet* split = Document.DetailXCentruCost();
    m_source->setDataSet(split);
    // The levels in use, titled with their types.
    const QStringList levels = Document.CostCentreLevels();
    for (int level = 1; level <= 4; ++level) {
        wdg::GridColumn* column = m_grid->columns().find(QStringLiteral("CentruCost%1").arg(level));
        const QString title = level <= levels.size() ? levels.at(level - 1) : QString();
        column->setVisible(!title.isEmpty());
        if (!title.isEmpty())
            column->setTitle(title);
    }
    m_grid->setReadOnly(!Editable);
    m_add->setEnabled(Editable);
    m_delete->setEnabled(Editable);
    connect(split, &ds::DataSet::dataChanged, this, &TFFDocFinanciarCentruCost::ShowRest, Qt::UniqueConnection);
    ShowRest();
    const int result = RunModal(*this);
    // What was typed is kept for the save, however the window was closed.
    if (split->isActive())
        PostIfEditing(*split);
    return result;
}

void TFFDocFinanciarCentruCost::ShowRest()
{
    if (!m_document)
        return;
    m_document->RecalcCostCentreRest();
    m_rest->setText(QStringLiteral("Alocat: %1   Ramas: %2")
                        .arg(m_document->CostCentreSplit().toString(2), m_document->CostCentreRest().toString(2)));
}

void TFFDocFinanciarCentruCost::Add()
{
    if (!m_document || !m_editable)
        return;
    m_grid->commitEditor();
    m_document->AddCostCentreRow();
    ShowRest();
}

void TFFDocFinanciarCentruCost::Delete()
{
    TQivClientDataSet* split = m_document ? m_document->DetailXCentruCost() : nullptr;
    if (!split || !m_editable || !split->isActive() || split->isEmpty())
        return;
    split->deleteRecord();
    ShowRest();
}

} // namespace pv
