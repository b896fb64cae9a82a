/*
 * Lets the user tick financial documents in a grid and passes the ids of the ticked ones to a
 * callback. The owner supplies both the data set, through SetDataSet, and the callback, OnAdd,
 * before showing the form; nothing is loaded or stored here. On OK the ids are first collected and
 * then handed over one at a time, after which the form closes.
 */
#include "payments/closing/FAdaugareDocFinInchidere.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "framework/data/DataSetUtils.h"
#include "framework/data/QivError.h"
#include "framework/forms/FormHostServices.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataSource.h"

namespace pv {

TFFAdaugareDocFinInchidere::TFFAdaugareDocFinInchidere(QObject* owner) : TFFBaseForm(owner)
{
    setObjectName(QStringLiteral("FFAdaugareDocFinInchidere"));
    setWindowTitle(QStringLiteral("Alegere documente financiare"));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    resize(900, 480);
    auto* layout = new QVBoxLayout(this);
    m_source = new wdg::DataSource(this);
    m_grid = new wdg::DBGrid(this);
    m_grid->setObjectName(QStringLiteral("gridDocumente"));
    m_grid->setDataSource(m_source);
    // Selectie is the one column the user can change. A tick is the value 1, which is what
    // accept() looks for.
    m_grid->columns().add(QStringLiteral("Selectie"), QStringLiteral("Selectie"), 60)->setCheckBox(true, 1, 0);
    wdg::GridColumn* key = m_grid->columns().add(QStringLiteral("IdDocumentFinanciar"), QStringLiteral("IdDocumentFinanciar"));
    key->setVisible(false);
    key->setReadOnly(true);
    for (const auto& [field, title] : {std::pair{"TipDocument", "Tip Document"}, {"NumarDocument", "Numar Document"},
                                       {"Numar", "Numar"}, {"Data", "Data"}, {"DataContabila", "Data Contabila"},
                                       {"ValDocument", "Val Document"}, {"ValDisponibila", "Val Disponibila"}})
        m_grid->columns().add(QLatin1String(field), QLatin1String(title))->setReadOnly(true);
    wdg::GridColumn* moment = m_grid->columns().add(QStringLiteral("MomentOperare"), QStringLiteral("Moment Operare"));
    moment->setVisible(false);
    moment->setReadOnly(true);
    layout->addWidget(m_grid, 1);

    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("btnOK"));
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    layout->addLayout(buttons);
    connect(m_ok, &QPushButton::clicked, this, [this] { accept(); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { reject(); });
}

void TFFAdaugareDocFinInchidere::SetDataSet(ds::DataSet* Documents) { m_source->setDataSet(Documents); }

void TFFAdaugareDocFinInchidere::accept()
{
    ds::DataSet* list = m_source->dataSet();
    QList<int> chosen;
    if (list && list->isActive()) {
        // A tick just made may still be in an unposted row; posting it first makes sure it counts.
        PostIfEditing(*list);
        const int position = list->recNo();
        // Collecting and adding are separate passes because the callback may move this data set's
        // cursor: AddFinancialDocument calls locate on it, which would upset a loop still walking
        // the rows.
        for (list->first(); !list->eof(); list->next())
            if (list->fieldByName(QStringLiteral("Selectie"))->asInteger() == 1)
                chosen << list->fieldByName(QStringLiteral("IdDocumentFinanciar"))->asInteger();
        if (list->recordCount() > 0)
            list->setRecNo(qBound(1, position, list->recordCount()));
    }
    for (int id : chosen) {
        // Each document has its own try, so one failure does not stop the rest: with 11, 12 and 13
        // ticked and 12 refused, 11 and 13 are still added. An EAbort is passed over without a
        // message.
        try {
            if (OnAdd)
                OnAdd(id);
        } catch (const EAbort&) {
        } catch (...) {
            FormHostHandleError(std::current_exception());
        }
    }
    // Closes last, so the additions are finished when the modal call returns.
    TFFBaseForm::accept();
}

} // namespace pv

#include "moc_FAdaugareDocFinInchidere.cpp"
