#include "cashbank/regularisation/FAlocareNote.h"

#include <QAction>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "cashbank/regularisation/BOAlocareNote.h"
#include "framework/data/QivClientDataSet.h"
#include "framework/data/Resource.h"
#include "framework/forms/DataSetViewers.h"
#include "framework/forms/FormHostServices.h"
#include "platform/dataset/DataSet.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataSource.h"

namespace pv {

TFFAlocareAddNota::TFFAlocareAddNota(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FFAlocareAddNota"));
    setWindowTitle(QStringLiteral("Adaugare documente "));
    auto* layout = new QVBoxLayout(this);
    m_grid = new wdg::DBGrid(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    layout->addWidget(m_grid);
    auto* buttons = new QHBoxLayout;
    auto* add = new QPushButton(QStringLiteral("Adauga nota"), this);
    add->setObjectName(QStringLiteral("BitBtn1"));
    add->setDefault(true);
    auto* close = new QPushButton(QStringLiteral("Inchide"), this);
    close->setObjectName(QStringLiteral("BitBtn2"));
    close->setAutoDefault(false);
    buttons->addWidget(add);
    buttons->addStretch();
    buttons->addWidget(close);
    layout->addLayout(buttons);
    connect(add, &QPushButton::clicked, this, &TFFAlocareAddNota::BitBtn1Click);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    resize(800, 450);
}

void TFFAlocareAddNota::Bind(wdg::DataSource* notes)
{
    m_grid->setDataSource(notes);
    auto& cols = m_grid->columns();
    cols.clear();
    cols.add(QStringLiteral("Partener"), QStringLiteral("Partener"), 200);
    cols.add(QStringLiteral("TipDocument"), QStringLiteral("Document|Tip"), 160);
    cols.add(QStringLiteral("DocumentNumber"), QStringLiteral("Document|Numar"), 90);
    cols.add(QStringLiteral("DocumentDate"), QStringLiteral("Document|Data"), 80);
    cols.add(QStringLiteral("Disponibil"), QStringLiteral("Disponibil"), 100);
    cols.add(QStringLiteral("Valoare"), QStringLiteral("Valoare"), 100);
}

void TFFAlocareAddNota::BitBtn1Click()
{
    try {
        if (OnAddNote)
            OnAddNote();
    } catch (...) {
        FormHostHandleError(std::current_exception());
        return;
    }
    accept();
}

TFFAlocareNote::TFFAlocareNote(QObject* owner) : TFFCompensare(owner)
{
    setObjectName(QStringLiteral("FFAlocareNote"));
    QObject* list = findChild<QObject*>(QStringLiteral("ActionList1"));
    m_acAlegeNota = makeAction(list, QStringLiteral("acAlegeNota"), QStringLiteral("Alege document"));
    makeAction(list, QStringLiteral("acVeziNota"), QStringLiteral("Vezi nota document"));
    makeAction(list, QStringLiteral("acVeziNotaReg"), QStringLiteral("Vezi nota regularizare"));
    makeAction(list, QStringLiteral("acVeziNotaLinie"), QStringLiteral("Vezi"));
    m_dsNote = new wdg::DataSource(this);
    for (auto signal : {&wdg::DataSource::dataChanged, &wdg::DataSource::recordChanged, &wdg::DataSource::scrolled})
        connect(dsMaster(), signal, this, &TFFAlocareNote::UpdateRegularisationControls);
    LoadClassResource(this, &staticMetaObject);
}

TFBOAlocareNote* TFFAlocareNote::Regularizare() const { return qobject_cast<TFBOAlocareNote*>(BO); }

void TFFAlocareNote::FormCreate()
{
    TFFCompensare::FormCreate();
    if (TFBOAlocareNote* bo = Regularizare())
        m_dsNote->setDataSet(bo->spNoteDeAlocat());
    UpdateRegularisationControls();
}

void TFFAlocareNote::UpdateRegularisationControls()
{
    TFBOAlocareNote* bo = Regularizare();
    const bool any = bo && bo->Master()->isActive() && !bo->Master()->isEmpty();
    m_acAlegeNota->setVisible(bo && (!any || bo->IsEditable()));
}

TFFAlocareAddNota* TFFAlocareNote::NoteChooser()
{
    TFBOAlocareNote* bo = Regularizare();
    if (!m_noteChooser && bo) {
        m_noteChooser = new TFFAlocareAddNota(this);
        m_noteChooser->OnAddNote = [bo] { bo->TakeChosenNote(); };
        m_noteChooser->Bind(m_dsNote);
    }
    return m_noteChooser;
}

void TFFAlocareNote::acAlegeNotaExecute()
{
    TFBOAlocareNote* bo = Regularizare();
    if (!bo || !m_acAlegeNota->isVisible())
        return;
    TFFAlocareAddNota* chooser = NoteChooser();
    bo->RefreshNotesToAllocate();
    RunModal(*chooser);
}

void TFFAlocareNote::acVeziNotaExecute()
{
    if (TFBOAlocareNote* bo = Regularizare())
        bo->ShowDocumentNote();
}

void TFFAlocareNote::acVeziNotaRegExecute()
{
    if (TFBOAlocareNote* bo = Regularizare())
        bo->ShowRegularisationNote();
}

void TFFAlocareNote::acVeziNotaLinieExecute()
{
    if (TFBOAlocareNote* bo = Regularizare())
        bo->ShowLineNote();
}

} // namespace pv
