/*
 * Builds a window that browses a stock list, narrows it and adds its current row to a document.
 * Typing in the product or code box filters the rows already loaded, while Enter in the product
 * box or "Cauta" has the owner read the list again through FilterStock. AddToDocument checks the
 * quantity and passes it alone to AddStockLine, so the stock dataset's current row is what tells
 * the owner which product is meant. The owner supplies both datasets and both callbacks; a
 * callback left unset is skipped.
 */
#include "framework/documents/FStocOut.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

#include "framework/data/DataSetUtils.h"
#include "framework/data/QivError.h"
#include "framework/data/Translation.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataSource.h"

namespace pv {

TFFStocOut::TFFStocOut(QObject* owner) : TFFBaseForm(owner)
{
    setObjectName(QStringLiteral("FFStocOut"));
    setWindowTitle(QStringLiteral("Stoc"));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    auto* layout = new QVBoxLayout(this);
    auto* top = new QWidget(this);
    auto* topLayout = new QHBoxLayout(top);
    m_filterPanel = new QWidget(top);
    m_filterPanel->setObjectName(QStringLiteral("pnlFiltru"));
    auto* filterLayout = new QHBoxLayout(m_filterPanel);
    filterLayout->setContentsMargins(0, 0, 0, 0);
    filterLayout->addWidget(new QLabel(QStringLiteral("Filtreaza produse"), m_filterPanel));
    m_edProdus = new QLineEdit(m_filterPanel);
    m_edProdus->setObjectName(QStringLiteral("edProdus"));
    filterLayout->addWidget(m_edProdus);
    auto* search = new QPushButton(QStringLiteral("Cauta"), m_filterPanel);
    search->setObjectName(QStringLiteral("btnCauta"));
    filterLayout->addWidget(search);
    topLayout->addWidget(m_filterPanel);
    topLayout->addWidget(new QLabel(QStringLiteral("Cod"), top));
    m_edCod = new QLineEdit(top);
    m_edCod->setObjectName(QStringLiteral("edCod"));
    topLayout->addWidget(m_edCod);
    topLayout->addWidget(new QLabel(QStringLiteral("Cantitate"), top));
    m_edCant = new QLineEdit(top);
    m_edCant->setObjectName(QStringLiteral("edCant"));
    topLayout->addWidget(m_edCant);
    m_btnAdauga = new QPushButton(QStringLiteral("Adauga in document"), top);
    m_btnAdauga->setObjectName(QStringLiteral("btnAdauga"));
    topLayout->addWidget(m_btnAdauga);
    m_btnInchide = new QPushButton(QStringLiteral("Inchide (esc)"), top);
    m_btnInchide->setObjectName(QStringLiteral("btnInchide"));
    // Starts hidden; Escape, handled in keyPressEvent, closes the window without it.
    m_btnInchide->setVisible(false);
    topLayout->addWidget(m_btnInchide);
    layout->addWidget(top);

    auto* splitter = new QSplitter(Qt::Vertical, this);
    // The sources are made empty and bound to the grids here; the owner can set or change the
    // datasets later without touching the grids.
    m_stockSource = new wdg::DataSource(this);
    m_linesSource = new wdg::DataSource(this);
    m_stockGrid = new wdg::DBGrid(splitter);
    m_stockGrid->setObjectName(QStringLiteral("gridStoc"));
    m_stockGrid->setReadOnly(true);
    m_stockGrid->setDataSource(m_stockSource);
    m_linesGrid = new wdg::DBGrid(splitter);
    m_linesGrid->setObjectName(QStringLiteral("gridLinii"));
    m_linesGrid->setReadOnly(true);
    m_linesGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_linesGrid->setDataSource(m_linesSource);
    layout->addWidget(splitter, 1);

    // Each change of text works on the loaded rows only; the owner's slower read waits for Enter
    // or the button.
    connect(m_edProdus, &QLineEdit::textChanged, this, [this] { RebuildLocalFilter(); });
    connect(m_edCod, &QLineEdit::textChanged, this, [this] { RebuildLocalFilter(); });
    connect(m_edProdus, &QLineEdit::returnPressed, this, [this] { ApplyStockFilter(m_edProdus->text()); });
    connect(search, &QPushButton::clicked, this, [this] { ApplyStockFilter(m_edProdus->text()); });
    // Enter in the quantity box or the code box adds the line; in the product box it searches.
    connect(m_edCant, &QLineEdit::returnPressed, this, [this] { AddToDocument(); });
    connect(m_edCod, &QLineEdit::returnPressed, this, [this] { AddToDocument(); });
    connect(m_btnAdauga, &QPushButton::clicked, this, [this] { AddToDocument(); });
    connect(m_btnInchide, &QPushButton::clicked, this, [this] { hide(); });
    // Enter belongs to the boxes (search, add): no button of the dialog
    // takes it as its default as well.
    for (QPushButton* b : {search, m_btnAdauga, m_btnInchide}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    // Up and Down pressed in these widgets go to eventFilter first, so the user can move through
    // the stock list without leaving the box. The casts give the list one element type, which the
    // loop needs to deduce it.
    for (QWidget* w : {static_cast<QWidget*>(m_edProdus), static_cast<QWidget*>(m_edCant),
                       static_cast<QWidget*>(m_edCod), static_cast<QWidget*>(m_btnAdauga)})
        w->installEventFilter(this);
}

void TFFStocOut::SetStockDataSet(ds::DataSet* Stock) { m_stockSource->setDataSet(Stock); }
void TFFStocOut::SetLinesDataSet(ds::DataSet* Lines) { m_linesSource->setDataSet(Lines); }

void TFFStocOut::showEvent(QShowEvent* event)
{
    TFFBaseForm::showEvent(event);
    if (!m_translated)
        TranslateForm(this);
    // Rebuilt at each showing, because the owner may have set another dataset or changed field
    // visibility while the window was hidden.
    recreateStockColumns();
}

void TFFStocOut::recreateStockColumns()
{
    ds::DataSet* stock = m_stockSource->dataSet();
    // Cleared before the test for a dataset, so that no old headings remain when the list is taken
    // away.
    m_stockGrid->columns().clear();
    if (!stock)
        return;
    for (ds::Field* f : stock->fields())
        if (f->visible())
            m_stockGrid->columns().add(f->fieldName(), f->displayLabel());
}

void TFFStocOut::RebuildLocalFilter()
{
    ds::DataSet* stock = m_stockSource->dataSet();
    if (!stock || !stock->isActive())
        return;
    // The former filter goes first: when both boxes turn out empty, the early return below leaves
    // the whole list showing.
    stock->setFiltered(false);
    stock->setFilter(QString());
    QString condition;
    // Doubles each apostrophe so that it stays part of the text instead of ending the literal:
    // d'or becomes d''or.
    auto quoted = [](const QString& text) { return QString(text).replace(QLatin1Char('\''), QStringLiteral("''")); };
    const QString product = m_edProdus->text();
    // A lone "%" would match everything, so it is treated like an empty box.
    if (!product.isEmpty() && product != QLatin1String("%")) {
        // The product column: the lines grid's first column when the stock
        // list has that field, else the stock list's product name.
        QString column = QStringLiteral("Produs");
        if (m_linesGrid->columns().count() > 0 && stock->findField(m_linesGrid->columns().at(0)->fieldName()))
            column = m_linesGrid->columns().at(0)->fieldName();
        condition = column + QStringLiteral(" like '%") + quoted(product) + QStringLiteral("%'");
    }
    const QString code = m_edCod->text();
    if (stock->findField(QStringLiteral("Cod")) && !code.isEmpty() && code != QLatin1String("%")) {
        if (!condition.isEmpty())
            condition += QStringLiteral(" and ");
        // With "lapte" as product and "12" as code, the condition asks for Produs like '%lapte%'
        // and Cod like '%12%'; both must hold. A list without the field Cod is filtered by product
        // alone.
        condition += QStringLiteral(" Cod like '%") + quoted(code) + QStringLiteral("%'");
    }
    if (condition.isEmpty())
        return;
    try {
        stock->setFilter(condition);
        stock->setFiltered(true);
    } catch (...) {
        // A condition the list cannot apply leaves it unfiltered.
        stock->setFiltered(false);
        stock->setFilter(QString());
    }
}

void TFFStocOut::ApplyStockFilter(const QString& Text)
{
    // The owner reads the list first, so the columns rebuilt below match the fields it has after
    // that read.
    if (FilterStock)
        FilterStock(Text);
    if (!m_translated) {
        TranslateForm(this);
        m_translated = true;
    }
    recreateStockColumns();
}

bool TFFStocOut::AddToDocument()
{
    const QString text = m_edCant->text().trimmed();
    if (text.isEmpty()) {
        TranslatedMessageDlg(QStringLiteral("Completati cantitatea din document!"), MessageKind::Warning);
        return false;
    }
    bool ok = false;
    const double quantity = QString(text).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    if (!ok) {
        TranslatedMessageDlg(QStringLiteral("Introduceti doar cifre in rubricile cu cantitati si valori!"),
                             MessageKind::Error);
        return false;
    }
    if (quantity <= 0) {
        TranslatedMessageDlg(QStringLiteral("Introduceti o cantitate comandata mai mare decat 0!"), MessageKind::Warning);
        return false;
    }
    if (AddStockLine)
        AddStockLine(quantity);
    // Cleared only after the callback returned; if it throws, the quantity typed is still in the
    // box.
    m_edCant->clear();
    // isVisibleTo asks whether the panel itself was hidden, not whether the window is on screen.
    // With the panel the focus returns to the product box for the next search; without it the
    // window is done after one line.
    if (m_filterPanel->isVisibleTo(this))
        m_edProdus->setFocus();
    else
        hide();
    return true;
}

bool TFFStocOut::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) {
            if (ds::DataSet* stock = m_stockSource->dataSet(); stock && stock->isActive()) {
                if (key->key() == Qt::Key_Up)
                    stock->prior();
                else
                    stock->next();
            }
            // The arrow is consumed even when no list is open, so it does not move the focus off
            // the button or reach the box.
            return true;
        }
    }
    return TFFBaseForm::eventFilter(watched, event);
}

void TFFStocOut::keyPressEvent(QKeyEvent* event)
{
    // Escape ends here and only hides the window, so the base form does not get the key and the
    // window can be shown again.
    if (event->key() == Qt::Key_Escape) {
        hide();
        return;
    }
    TFFBaseForm::keyPressEvent(event);
}

} // namespace pv

#include "moc_FStocOut.cpp"
