/*
 * Builds the cash desk register form and the dialog that offers documents to add to it. AddDetail
 * checks the register, posts pending edits, has the business object read the candidates and runs
 * the dialog modally; the dialog calls back through OnAdd and OnRefresh, which Chooser ties to
 * that same business object. Both sides share the data sources given to Bind, so moving in the
 * candidates list decides which document is current when "Adauga" is pressed. Errors thrown by the
 * callbacks are shown by the dialog's own handlers.
 */
#include "cashbank/cash/FCasa.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>
#include <tuple>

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
    setWindowTitle(QStringLiteral("Facturi"));
    auto* layout = new QVBoxLayout(this);
    auto* search = new QHBoxLayout;
    auto* filter = new QPushButton(QStringLiteral("Filtreaza"), this);
    filter->setObjectName(QStringLiteral("SpeedButton1"));
    // Only "Adauga" may answer Enter, so the other two buttons give up the auto-default that a
    // QDialog grants its push buttons.
    filter->setAutoDefault(false);
    search->addWidget(filter);
    search->addWidget(new QLabel(QStringLiteral("Cautare numar"), this));
    m_number = new QLineEdit(this);
    m_number->setObjectName(QStringLiteral("edNumar"));
    search->addWidget(m_number);
    m_add = new QPushButton(QStringLiteral("Adauga"), this);
    m_add->setObjectName(QStringLiteral("btnAdauga"));
    m_add->setDefault(true);
    // Lets eventFilter below see the arrow keys before the button does.
    m_add->installEventFilter(this);
    search->addWidget(m_add);
    search->addStretch();
    layout->addLayout(search);
    // textEdited fires for typing only, not for the clear() after an addition, so emptying the box
    // does not start a search.
    connect(m_number, &QLineEdit::textEdited, this, [this](const QString& text) { LocateNumber(text); });
    auto* split = new QSplitter(Qt::Vertical, this);
    split->setObjectName(QStringLiteral("Splitter1"));
    m_grid = new wdg::DBGrid(split);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setReadOnly(true);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_lines = new wdg::DBGrid(split);
    m_lines->setObjectName(QStringLiteral("DBGrid2"));
    m_lines->setReadOnly(true);
    m_lines->setSelectionBehavior(QAbstractItemView::SelectRows);
    split->addWidget(m_grid);
    split->addWidget(m_lines);
    layout->addWidget(split);
    auto* row = new QHBoxLayout;
    auto* close = new QPushButton(QStringLiteral("Inchide"), this);
    close->setObjectName(QStringLiteral("btnInchide"));
    close->setAutoDefault(false);
    row->addStretch();
    row->addWidget(close);
    layout->addLayout(row);
    // Qt does not support exceptions leaving a slot, so the callbacks run inside this wrapper,
    // which hands what they throw to the host's error handler. When OnAdd throws, the number box
    // is not cleared and the typed text stays for another try.
    const auto guarded = [](const std::function<void()>& work) {
        try {
            work();
        } catch (...) {
            FormHostHandleError(std::current_exception());
        }
    };
    connect(m_add, &QPushButton::clicked, this, [this, guarded] {
        guarded([this] {
            if (OnAdd)
                OnAdd();
            m_number->clear();
        });
    });
    connect(filter, &QPushButton::clicked, this, [this, filter, guarded] {
        guarded([this, filter] {
            if (OnRefresh)
                OnRefresh(filter);
        });
    });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    resize(800, 500);
}

bool TFFIntroducereDecont::eventFilter(QObject* watched, QEvent* event)
{
    // Up and Down on "Adauga" walk the candidates, so the user adds one
    // after another from the keyboard.
    if (watched == m_add && event->type() == QEvent::KeyPress) {
        // The static_cast holds because the event type was tested just above.
        const int key = static_cast<QKeyEvent*>(event)->key();
        ds::DataSet* list = m_candidates ? m_candidates->dataSet() : nullptr;
        if (list && list->isActive() && (key == Qt::Key_Down || key == Qt::Key_Up)) {
            if (key == Qt::Key_Down)
                list->next();
            else
                list->prior();
            // The key is consumed; otherwise the button would use the arrow to move the focus away
            // from itself. With no open list the key goes on to the base class.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Scans the rows in list order without moving the cursor until one matches. Over the numbers 9,
// 120, 12 the text "12" stops at 120, since a prefix is enough. Returns false, cursor untouched,
// for an empty text, a closed or absent list, or a list with neither number column.
bool TFFIntroducereDecont::LocateNumber(const QString& text)
{
    ds::DataSet* list = m_candidates ? m_candidates->dataSet() : nullptr;
    if (!list || !list->isActive() || text.isEmpty())
        return false;
    ds::Field* number = list->findField(QStringLiteral("NumarDocument"));
    if (!number)
        number = list->findField(QStringLiteral("Numar"));
    if (!number)
        return false;
    for (int row = 0; row < list->recordCount(); ++row)
        if (list->value(row, number).toString().startsWith(text, Qt::CaseInsensitive)) {
            // Rows count from 0 in the scan, while record numbers start at 1.
            list->setRecNo(row + 1);
            return true;
        }
    return false;
}

// The data sources stay the caller's and are kept as plain pointers, so they must outlive their
// use here. It can be called again: the columns are cleared before they are built. Without a lines
// source the lower grid is hidden.
void TFFIntroducereDecont::Bind(wdg::DataSource* candidates, wdg::DataSource* lines)
{
    m_candidates = candidates;
    // Both lists show the same columns, those each list has.
    const auto columns = [](wdg::DBGrid* grid, wdg::DataSource* source) {
        grid->setDataSource(source);
        auto& cols = grid->columns();
        cols.clear();
        // With no dataset yet there is nothing to test the fields against, so all five columns are
        // added.
        ds::DataSet* data = source ? source->dataSet() : nullptr;
        for (const auto& [field, title, width] :
             {std::tuple{"TipDocument", "Tip document", 160}, std::tuple{"TipOperatie", "Tip operatie", 140},
              std::tuple{"Numar", "Numar", 90}, std::tuple{"Data", "Data", 80}, std::tuple{"ValDocument", "Valoare", 100}})
            if (!data || data->findField(QLatin1String(field)))
                cols.add(QLatin1String(field), QLatin1String(title), width);
    };
    columns(m_grid, candidates);
    columns(m_lines, lines);
    m_lines->setVisible(lines != nullptr);
}

TFFCasa::TFFCasa(QObject* owner) : TFFMasterDetail(owner)
{
    dsDocAsociat = new wdg::DataSource(this);
    dsDocAsociat->setObjectName(QStringLiteral("dsDocAsociat"));
    acModifyDetail()->setVisible(false);
    LoadClassResource(this, &staticMetaObject);
}

// Null when BO is not a TFBOCasa, which is why the callers test the result.
TFBOCasa* TFFCasa::Register() const { return qobject_cast<TFBOCasa*>(BO); }

void TFFCasa::FormCreate()
{
    TFFMasterDetail::FormCreate();
    // Hidden again after the base class has run, here and in ActionList1Update, so that this form
    // has the last word on the action's visibility.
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

// Creates the dialog on first use and keeps it, as a child of this form, for later calls. The
// callbacks hold the business object found at that moment, so it must stay the form's own as long
// as the dialog is used. Returns null only while there is neither a dialog nor a business object.
TFFIntroducereDecont* TFFCasa::Chooser()
{
    TFBOCasa* bo = Register();
    if (!m_chooser && bo) {
        m_chooser = new TFFIntroducereDecont(this);
        m_chooser->OnAdd = [bo] { bo->AddDocument(); };
        m_chooser->OnRefresh = [bo](QObject*) { bo->RefreshCandidates(); };
        m_chooser->Bind(dsDocAsociat, dsDetail());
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
    // Pending edits of the register are posted before the candidates are read and documents are
    // added to it.
    if (m->state() != ds::DataSetState::Browse)
        m->post();
    // Not null here, since the business object was checked above.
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
    // Uses the field's present value, so ticking the box can lock the page when this runs, even
    // before a post. A user whose RightsLevel is below 1 gets the same controls read-only on an
    // open register too.
    const bool finalised = F(bo->Master(), "IsFinalizat")->asInteger() == 1;
    // A finalised register shows read-only; its "Finalizat" box stays.
    for (const char* name : {"edNumar", "cbCasa", "edData", "edDescriere"})
        if (QWidget* w = findChild<QWidget*>(QLatin1String(name)))
            if (auto* dac = wdg::DataAwareControl::of(w))
                dac->setReadOnly(finalised || RightsLevel < 1);
}

} // namespace pv

#include "moc_FCasa.cpp"
