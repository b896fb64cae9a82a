#include "cashbank/cash/FCasa.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "cashbank/CashBankRows.h"
#include "cashbank/cash/BOCasa.h"
#include "framework/data/QivClientDataSet.h"
#include "framework/data/QivError.h"
#include "framework/data/Resource.h"
#include "framework/forms/DataSetViewers.h"
#include "framework/forms/FormHostServices.h"
#include "platform/widgets/DBEditors.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataSource.h"

namespace pv {

using namespace pv::cashbank;

TFFIntroducereDecont::TFFIntroducereDecont(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FFIntroducereDecont"));
    setWindowTitle(QStringLiteral("Adaugare documente"));
    auto* layout = new QVBoxLayout(this);
    auto* search = new QHBoxLayout;
    search->addWidget(new QLabel(QStringLiteral("Cautare numar"), this));
    m_number = new QLineEdit(this);
    m_number->setObjectName(QStringLiteral("edNumar"));
    search->addWidget(m_number);
    search->addStretch();
    layout->addLayout(search);
    connect(m_number, &QLineEdit::textEdited, this, [this](const QString& text) { LocateNumber(text); });
    m_grid = new wdg::DBGrid(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    layout->addWidget(m_grid);
    auto* row = new QHBoxLayout;
    auto* add = new QPushButton(QStringLiteral("Adauga"), this);
    add->setObjectName(QStringLiteral("btnAdauga"));
    add->setDefault(true);
    auto* close = new QPushButton(QStringLiteral("Inchide"), this);
    close->setObjectName(QStringLiteral("btnInchide"));
    close->setAutoDefault(false);
    row->addWidget(add);
    row->addStretch();
    row->addWidget(close);
    layout->addLayout(row);
    connect(add, &QPushButton::clicked, this, [this] {
        try {
            if (OnAdd)
                OnAdd();
            m_number->clear();
        } catch (...) {
            FormHostHandleError(std::current_exception());
        }
    });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    resize(800, 450);
}

bool TFFIntroducereDecont::LocateNumber(const QString& text)
{
    ds::DataSet* list = m_candidates ? m_candidates->dataSet() : nullptr;
    if (!list || !list->isActive() || text.isEmpty())
        return false;
    ds::Field* number = list->findField(QStringLiteral("Numar"));
    if (!number)
        return false;
    for (int row = 0; row < list->recordCount(); ++row)
        if (list->value(row, number).toString().startsWith(text, Qt::CaseInsensitive)) {
            list->setRecNo(row + 1);
            return true;
        }
    return false;
}

void TFFIntroducereDecont::Bind(wdg::DataSource* candidates)
{
    m_candidates = candidates;
    m_grid->setDataSource(candidates);
    auto& cols = m_grid->columns();
    cols.clear();
    cols.add(QStringLiteral("TipDocument"), QStringLiteral("Tip document"), 160);
    cols.add(QStringLiteral("Numar"), QStringLiteral("Numar document"), 90);
    cols.add(QStringLiteral("Data"), QStringLiteral("Data document"), 80);
    cols.add(QStringLiteral("Sens"), QStringLiteral("Sens"), 40);
    cols.add(QStringLiteral("ValDocument"), QStringLiteral("Valoare"), 100);
}

TFFCasa::TFFCasa(QObject* owner) : TFFMasterDetail(owner)
{
    dsDocAsociat = new wdg::DataSource(this);
    dsDocAsociat->setObjectName(QStringLiteral("dsDocAsociat"));
    acModifyDetail()->setVisible(false);
    LoadClassResource(this, &staticMetaObject);
}

TFBOCasa* TFFCasa::Register() const { return qobject_cast<TFBOCasa*>(BO); }

void TFFCasa::FormCreate()
{
    TFFMasterDetail::FormCreate();
    acModifyDetail()->setVisible(false);
    if (TFBOCasa* bo = Register()) {
        dsDocAsociat->setDataSet(bo->DocAsociat());
        if (!bo->Master()->isActive())
            bo->Master()->open();
    }
}

void TFFCasa::ActionList1Update()
{
    TFFMasterDetail::ActionList1Update();
    acModifyDetail()->setVisible(false);
}

TFFIntroducereDecont* TFFCasa::Chooser()
{
    TFBOCasa* bo = Register();
    if (!m_chooser && bo) {
        m_chooser = new TFFIntroducereDecont(this);
        m_chooser->OnAdd = [bo] { bo->AddDocument(); };
        m_chooser->Bind(dsDocAsociat);
    }
    return m_chooser;
}

void TFFCasa::AddDetail()
{
    TFBOCasa* bo = Register();
    if (!bo)
        return;
    ds::DataSet* m = bo->Master();
    if (!hasRow(m) || F(m, "IdCasa")->isNull())
        RaiseError(QStringLiteral("Alegeti o casa!"));
    if (!bo->CanInsertDetail())
        return;
    if (m->state() != ds::DataSetState::Browse)
        m->post();
    TFFIntroducereDecont* chooser = Chooser();
    bo->RefreshCandidates();
    RunModal(*chooser);
}

void TFFCasa::SetDetailEditable()
{
    TFFMasterDetail::SetDetailEditable();
    TFBOCasa* bo = Register();
    if (!bo || !hasRow(bo->Master()))
        return;
    const bool finalised = F(bo->Master(), "IsFinalizat")->asInteger() == 1;
    // A finalised register shows read-only; its "Finalizat" box stays.
    for (const char* name : {"edNumar", "cbCasa", "edData", "edDescriere"})
        if (QWidget* w = findChild<QWidget*>(QLatin1String(name)))
            if (auto* dac = wdg::DataAwareControl::of(w))
                dac->setReadOnly(finalised || RightsLevel < 1);
}

} // namespace pv
