/*
 * Lets the user pick one element out of a list of posting model elements and reports its position
 * in that list. SetElements copies the list into an in-memory data set, which the grid shows
 * through a data source. Text typed in the search box narrows the rows by a filter, on top of an
 * optional restriction to one model. Enter or activating a row accepts, and Escape rejects.
 * CurrentElement then gives the caller the position, so SetElements must run before it.
 */
#include "ledger/notes/FModeleAlegereElement.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "framework/data/DataSetUtils.h"
#include "framework/forms/DataSetViewers.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataSource.h"

namespace pv {

TFFModeleAlegereElement::TFFModeleAlegereElement(QObject* owner) : TFFBaseForm(owner)
{
    setObjectName(QStringLiteral("FFModeleAlegereElement"));
    setWindowTitle(QStringLiteral("Modele contare"));
    resize(900, 420);

    // Nr carries each element's position in the caller's list, because the filter makes the row
    // shown differ from that position.
    m_rows = new ds::DataSet(this);
    m_rows->setObjectName(QStringLiteral("qElemModeleFCAll"));
    m_rows->addFieldDef(QStringLiteral("Nr"), db::FieldType::Integer);
    m_rows->addFieldDef(QStringLiteral("IdModelContare"), db::FieldType::Integer);
    for (const char* name : {"Denumire", "DebitAccountSymbol", "CreditAccountSymbol", "PartenerDebit", "PartenerCredit"})
        m_rows->addFieldDef(QLatin1String(name), db::FieldType::String, 255);
    m_rows->addFieldDef(QStringLiteral("Explicatie"), db::FieldType::String, 255);
    m_rows->createDataSet();
    // Typing "tva" therefore also finds explanations that begin with "TVA".
    m_rows->setFilterOptions(ds::FilterOption::CaseInsensitive);
    dsElemente = new wdg::DataSource(m_rows, this);
    dsElemente->setObjectName(QStringLiteral("dsElemente"));

    auto* layout = new QVBoxLayout(this);
    auto* search = new QHBoxLayout;
    auto* label = new QLabel(QStringLiteral("Cauta dupa explicatie "), this);
    edCauta = new QLineEdit(this);
    edCauta->setObjectName(QStringLiteral("edCauta"));
    label->setBuddy(edCauta);
    search->addWidget(label);
    search->addWidget(edCauta, 1);
    layout->addLayout(search);
    connect(edCauta, &QLineEdit::textChanged, this, &TFFModeleAlegereElement::SearchChanged);

    grdElemente = new wdg::DBGrid(this);
    grdElemente->setObjectName(QStringLiteral("grdElemente"));
    grdElemente->setReadOnly(true);
    grdElemente->setTag(1); // a picker's list is never made editable
    grdElemente->setDataSource(dsElemente);
    auto& cols = grdElemente->columns();
    cols.add(QStringLiteral("Denumire"), QStringLiteral("Model"), 180);
    cols.add(QStringLiteral("DebitAccountSymbol"), QStringLiteral("Debit"), 80);
    cols.add(QStringLiteral("CreditAccountSymbol"), QStringLiteral("Credit"), 80);
    cols.add(QStringLiteral("Explicatie"), QStringLiteral("Explicatie"), 250);
    cols.add(QStringLiteral("PartenerDebit"), QStringLiteral("Partener|Debit"), 140);
    cols.add(QStringLiteral("PartenerCredit"), QStringLiteral("Partener|Credit"), 140);
    layout->addWidget(grdElemente, 1);
    connect(grdElemente, &wdg::DBGrid::cellActivated, this, [this] {
        if (CurrentElement() >= 0)
            closeWith(QDialog::Accepted);
    });
}

// Replaces the rows of an earlier opening. A null IdModelContare leaves the elements of every
// model in view; otherwise m_baseFilter keeps the list to that model through later searches.
void TFFModeleAlegereElement::SetElements(const QList<TFBONotaContabila::ModelElement>& Elements,
                                          const QVariant& IdModelContare)
{
    m_rows->setFiltered(false);
    m_rows->emptyDataSet();
    for (int i = 0; i < Elements.size(); ++i) {
        const TFBONotaContabila::ModelElement& e = Elements[i];
        // The values go in by position, so their order must match the field definitions of the
        // constructor, with Explicatie last.
        m_rows->appendRecord({i, e.IdModelContare, e.Model, e.Debit, e.Credit, e.PartenerDebit, e.PartenerCredit,
                              e.Explicatie});
    }
    m_baseFilter = IdModelContare.isNull()
                       ? QString()
                       : QStringLiteral("IdModelContare = ") + FilterLiteral(IdModelContare, db::FieldType::Integer);
    // Each opening starts without a search.
    {
        // Clearing with signals on would run SearchChanged and beep; the filter is set explicitly
        // below instead.
        const QSignalBlocker quiet(edCauta);
        edCauta->clear();
    }
    applyFilter(QString());
    m_rows->first();
}

// Answers Nr, not the visible row: if a search leaves only the third element, the result is still
// 2. An empty list gives -1, which keeps Enter and activation from accepting.
int TFFModeleAlegereElement::CurrentElement() const
{
    if (!m_rows->isActive() || m_rows->isEmpty())
        return -1;
    return m_rows->fieldByName(QStringLiteral("Nr"))->asInteger();
}

void TFFModeleAlegereElement::SearchChanged(const QString& Text)
{
    applyFilter(Text);
    QApplication::beep();
}

// Matches the beginning of Explicatie. With model 7 and the text "TVA", the conditions are
// IdModelContare = 7 and Explicatie like "TVA%". A lone "%" counts as no search.
void TFFModeleAlegereElement::applyFilter(const QString& Text)
{
    m_rows->setFiltered(false);
    QString filter = m_baseFilter;
    if (!Text.isEmpty() && Text != QLatin1String("%")) {
        // The text is a literal of the filter (a quote typed stays a quote).
        const QString condition = QStringLiteral("Explicatie like ") + FilterLiteral(QVariant(QString(Text + QLatin1Char('%'))));
        filter = filter.isEmpty() ? condition : filter + QStringLiteral(" and ") + condition;
    }
    m_rows->setFilter(filter);
    // With neither a model nor a search text, filtering stays off and all rows show.
    m_rows->setFiltered(!filter.isEmpty());
}

void TFFModeleAlegereElement::FormShow()
{
    TFFBaseForm::FormShow();
    edCauta->setFocus();
}

void TFFModeleAlegereElement::FormClose(TCloseAction& Action)
{
    TFFBaseForm::FormClose(Action);
    // Set after the base handler so that hiding wins, and the form with its data set can be filled
    // again.
    Action = TCloseAction::caHide;
}

// A key the base handler has set to 0 matches neither branch. Enter on an empty list is consumed
// but leaves the form open.
void TFFModeleAlegereElement::FormKeyDown(int& Key, Qt::KeyboardModifiers Shift)
{
    TFFBaseForm::FormKeyDown(Key, Shift);
    if (Key == Qt::Key_Return || Key == Qt::Key_Enter) {
        Key = 0;
        if (CurrentElement() >= 0)
            closeWith(QDialog::Accepted);
    } else if (Key == Qt::Key_Escape) {
        Key = 0;
        closeWith(QDialog::Rejected);
    }
}

// The result is recorded before close(), since closing a QDialog reaches done() with Rejected;
// done() picks up the recorded one there.
void TFFModeleAlegereElement::closeWith(int result)
{
    SetCloseResult(*this, result);
    close();
}

void TFFModeleAlegereElement::done(int r) { TFFBaseForm::done(TakeCloseResult(*this, r)); }

} // namespace pv

#include "moc_FModeleAlegereElement.cpp"
