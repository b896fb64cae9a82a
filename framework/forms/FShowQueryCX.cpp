/*
 * Shows a dataset in a read-only grid and narrows it while the user types. A key press starts
 * Timer1, its timeout calls ApplySearchFilter, and that puts the search on the dataset after
 * saving the caller's filter settings. ClearSearchFilter puts those settings back when the box is
 * emptied, when the form closes and on destruction; m_searching tells whether there is anything to
 * put back.
 */
#include "framework/forms/FShowQueryCX.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "framework/data/Translation.h"
#include "framework/forms/DataSetViewers.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataSource.h"

namespace pv {

TFFShowQueryCX::TFFShowQueryCX(QObject* owner) : TFFDataSetViewer(owner)
{
    setObjectName(QStringLiteral("FFShowQueryCX"));
    resize(873, 460);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    Panel3 = new QWidget(this);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    auto* top = new QHBoxLayout(Panel3);
    top->addWidget(new QLabel(QStringLiteral("Filtreaza:"), Panel3));
    cxMaskEditCauta = new QLineEdit(Panel3);
    cxMaskEditCauta->setObjectName(QStringLiteral("cxMaskEditCauta"));
    top->addWidget(cxMaskEditCauta, 1);
    outer->addWidget(Panel3);

    cxGrid1 = new wdg::DBGrid(this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setDataSource(dsObject);
    cxGrid1->setReadOnly(true);
    cxGrid1->setTag(1); // the rights never make this view editable
    outer->addWidget(cxGrid1, 1);

    outer->addWidget(MakeButtonPanel(this));

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    Timer1->setSingleShot(false);

    connect(btnExport, &QPushButton::clicked, this, [this] {
        // Unlike a plain export button, this one also ends the dialog, with Accepted.
        ExportTabDelimited();
        CloseWith(QDialog::Accepted);
    });
    // textEdited fires for the user's typing and not for setText, so filling the box from code
    // starts no search.
    connect(cxMaskEditCauta, &QLineEdit::textEdited, this, [this] { SearchKeyPressed(); });
    connect(Timer1, &QTimer::timeout, this, [this] {
        // The timer repeats, so it is stopped before filtering; the next key press then finds it
        // inactive and starts a new wait.
        Timer1->stop();
        ApplySearchFilter();
    });
}

TFFShowQueryCX::~TFFShowQueryCX()
{
    try {
        // After a normal close this does nothing, because m_searching is already false. An
        // exception leaving a destructor would end the program, hence the catch.
        ClearSearchFilter();
    } catch (...) {
    }
}

void TFFShowQueryCX::SearchKeyPressed()
{
    // The first key press starts the wait; the following ones do not
    // restart it.
    if (!Timer1->isActive())
        Timer1->start();
}

void TFFShowQueryCX::ApplySearchFilter()
{
    try {
        ds::DataSet* data = dsObject->dataSet();
        if (!data || cxGrid1->columns().count() == 0)
            return;
        ds::Field* field = cxGrid1->columns().at(0)->field();
        if (!field)
            return;
        const QString text = cxMaskEditCauta->text();
        if (text.isEmpty()) {
            ClearSearchFilter();
            return;
        }
        // Saved on the first search alone; a second save would take the search filter for the
        // caller's own.
        if (!m_searching) {
            m_savedFilter = data->filter();
            m_savedFiltered = data->filtered();
            m_savedOptions = int(data->filterOptions());
            m_searching = true;
        }
        const QString search = TextPrefixFilter(field->fieldName(), text);
        // A filter text that the caller had set but not switched on is left out of the search. The
        // brackets below keep an "or" in it together: "A=1 or B=2" becomes "(A=1 or B=2) and" plus
        // the search.
        const bool keepOwn = m_savedFiltered && !m_savedFilter.trimmed().isEmpty();
        data->setFilterOptions(ds::FilterOptions(m_savedOptions) | ds::FilterOption::CaseInsensitive);
        data->setFilter(keepOwn ? QStringLiteral("(") + m_savedFilter + QStringLiteral(") and ") + search : search);
        data->setFiltered(true);
    } catch (...) {
        Timer1->stop();
    }
}

void TFFShowQueryCX::ClearSearchFilter()
{
    if (!m_searching)
        return;
    m_searching = false;
    ds::DataSet* data = dsObject->dataSet();
    if (!data)
        return;
    // Filtering goes off first, so text and options change while no filter is active; the caller's
    // on/off state comes last.
    data->setFiltered(false);
    data->setFilter(m_savedFilter);
    data->setFilterOptions(ds::FilterOptions(m_savedOptions));
    data->setFiltered(m_savedFiltered);
}

void TFFShowQueryCX::FormShow()
{
    TFFBaseForm::FormShow();
    // The base handler runs on every show, the rest once per form.
    if (m_shown)
        return;
    m_shown = true;
    // A layout that fails to load must not keep the window from opening.
    try {
        LoadFormPosition();
        LoadGridLayouts();
    } catch (...) {
    }
    MakeAggregates();
    RefreshAggregates();
    // One column per field, whatever layout was saved for this form.
    cxGrid1->columns().clear();
    // (the keys hidden, captions for the rest).
    cxGrid1->columns().addFields();
    TranslateForm(this);
}

void TFFShowQueryCX::FormClose(TCloseAction& Action)
{
    TFFBaseForm::FormClose(Action);
    // Stopped before the filter is cleared, otherwise a pending timeout could put the search
    // filter back on a dataset the caller goes on using.
    Timer1->stop();
    ClearSearchFilter();
}

} // namespace pv

#include "moc_FShowQueryCX.cpp"
