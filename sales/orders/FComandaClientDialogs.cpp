/*
 * Builds the order's auxiliary dialogs in code: stock entry, batches, substance equivalents, sales
 * offers, the order's invoices and overdue invoices. The grids show datasets that belong to the
 * order or are handed in by the caller, bound through data sources, so moving a dataset's cursor
 * drives what the boxes show. Typed values are parsed here, and the stock dialog also checks their
 * ranges, before a call on the order does the actual work. Order calls that may throw mostly run
 * through one guard that reports the error and returns false, which leaves the dialog open with
 * its input. All six dialogs hide on close, so an instance keeps its bindings and signal
 * connections between openings.
 */
#include "sales/orders/FComandaClientDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

#include "framework/data/MessageHook.h"
#include "framework/data/QivError.h"
#include "framework/data/Translation.h"
#include "framework/forms/DataSetViewers.h"
#include "framework/forms/FormHostServices.h"
#include "platform/dataset/DataSet.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataSource.h"
#include "sales/database/OrderIds.h"
#include "sales/orders/BOComandaClient.h"

namespace pv {

namespace orderdlg {

// The label and the edit are appended to the layout in call order, so the sequence of Box calls is
// the left-to-right order on screen. Both widgets are children of parent, which deletes them;
// callers keep the returned pointer without owning it.
QLineEdit* Box(QWidget* parent, QHBoxLayout* layout, const QString& caption, const char* name, const QString& text = {})
{
    auto* label = new QLabel(caption, parent);
    layout->addWidget(label);
    auto* e = new QLineEdit(text, parent);
    e->setObjectName(QLatin1String(name));
    layout->addWidget(e);
    return e;
}

// Runs a dialog's step, showing a refusal as the program shows errors.
bool Guarded(const std::function<void()>& step)
{
    // EAbort is caught before the catch-all so that a deliberate abort ends the step without a
    // message. The result tells callers whether to go on: AddToOrder keeps the typed values and
    // Choose keeps its dialog open when it is false.
    try {
        step();
        return true;
    } catch (const EAbort&) {
        return false;
    } catch (...) {
        // The exception has to be taken while the handler is still running; after the catch block
        // std::current_exception would return null.
        FormHostHandleError(std::current_exception());
        return false;
    }
}

// Columns appear in the order of the list, each pair being the dataset field and its title. The
// source may still be without a dataset at this point: the callers here attach one after the grid
// exists.
wdg::DBGrid* ListGrid(QWidget* parent, const char* name, wdg::DataSource* source,
                      const QList<QPair<QString, QString>>& columns)
{
    auto* g = new wdg::DBGrid(parent);
    g->setObjectName(QLatin1String(name));
    g->setReadOnly(true);
    g->setDataSource(source);
    for (const auto& [field, title] : columns)
        g->columns().add(field, title);
    return g;
}

// Both default flags are switched off so that Return typed elsewhere in a QDialog does not press
// the button. In these dialogs Return is given its meaning by returnPressed connections and
// FormKeyDown overrides.
QPushButton* Button(QWidget* parent, const QString& caption, const char* name)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
}

} // namespace orderdlg

using namespace orderdlg;

// ------------------------------------------------------------------ stock dialog

TFFComandaClientStock::TFFComandaClientStock(TFBOComandaClient* Order, QObject* owner)
    : TFFBaseForm(owner), m_order(Order)
{
    // Order is used during construction, to bind both grids and to connect to spStock's scrolled
    // signal, so it must be non-null with its datasets already created. The entry values are not
    // set up here: Prepare does that for each opening.
    setObjectName(QStringLiteral("FFComandaClientStock"));
    setWindowTitle(QStringLiteral("Stoc comanda client"));
    auto* layout = new QVBoxLayout(this);

    m_pnlFiltru = new QWidget(this);
    m_pnlFiltru->setObjectName(QStringLiteral("pnlFiltru"));
    auto* filter = new QHBoxLayout(m_pnlFiltru);
    m_edProdus = Box(m_pnlFiltru, filter, QStringLiteral("Filtrare"), "edProdus");
    m_chkToate = new QCheckBox(QStringLiteral("Toate produsele"), m_pnlFiltru);
    m_chkToate->setObjectName(QStringLiteral("chkToateProdusele"));
    filter->addWidget(m_chkToate);
    filter->addWidget(new QLabel(QStringLiteral("Perioada de exipare"), m_pnlFiltru));
    m_cbPerioada = new QComboBox(m_pnlFiltru);
    m_cbPerioada->setObjectName(QStringLiteral("cbPerioada"));
    // Search passes the position of the chosen item, not its text, so "Toate" is 0 and "3 luni" is
    // 2. Reordering or inserting entries changes the number the order's stock search receives.
    m_cbPerioada->addItems({QStringLiteral("Toate"), QStringLiteral("1 luna"), QStringLiteral("3 luni"),
                            QStringLiteral("6 luni"), QStringLiteral("9 luni")});
    filter->addWidget(m_cbPerioada);
    filter->addWidget(new QLabel(QStringLiteral("Criteriu filtru"), m_pnlFiltru));
    m_cbCriteriu = new QComboBox(m_pnlFiltru);
    m_cbCriteriu->setObjectName(QStringLiteral("cbCriteriu"));
    // As with the period, the position is what the search gets: "Nume" is 0, "DCI" is 1 and
    // "Producator" is 2.
    m_cbCriteriu->addItems({QStringLiteral("Nume"), QStringLiteral("DCI"), QStringLiteral("Producator")});
    filter->addWidget(m_cbCriteriu);
    m_btnCauta = new QPushButton(QStringLiteral("Cauta"), m_pnlFiltru);
    m_btnCauta->setObjectName(QStringLiteral("btnCauta"));
    filter->addWidget(m_btnCauta);
    layout->addWidget(m_pnlFiltru);

    auto* entry = new QWidget(this);
    auto* entryLayout = new QHBoxLayout(entry);
    m_edCantComanda = Box(entry, entryLayout, QStringLiteral("Cant comanda"), "edCantComanda");
    m_edCantConfirmata = Box(entry, entryLayout, QStringLiteral("Cant confirmata"), "edCantConfirmata");
    auto* discLabel = new QLabel(QStringLiteral("Disc"), entry);
    entryLayout->addWidget(discLabel);
    m_edDisc = new QLineEdit(QStringLiteral("0"), entry);
    m_edDisc->setObjectName(QStringLiteral("edDisc"));
    entryLayout->addWidget(m_edDisc);
    auto* percent = new QLabel(QStringLiteral("%"), entry);
    entryLayout->addWidget(percent);
    m_edDiscLei = new QLineEdit(QStringLiteral("0"), entry);
    m_edDiscLei->setObjectName(QStringLiteral("edDiscLei"));
    entryLayout->addWidget(m_edDiscLei);
    auto* lei = new QLabel(QStringLiteral("lei"), entry);
    entryLayout->addWidget(lei);
    // The captions and the two edits are collected together so that SetDiscountVisible can hide
    // the whole discount group without leaving a stray "%" or "lei" behind.
    m_discountWidgets = {discLabel, m_edDisc, percent, m_edDiscLei, lei};
    m_pnlMotiv = new QWidget(entry);
    m_pnlMotiv->setObjectName(QStringLiteral("pnlMotiv"));
    auto* reason = new QHBoxLayout(m_pnlMotiv);
    reason->addWidget(new QLabel(QStringLiteral("Motiv diferenta"), m_pnlMotiv));
    m_cbMotiv = new QComboBox(m_pnlMotiv);
    m_cbMotiv->setObjectName(QStringLiteral("cbMotiv"));
    reason->addWidget(m_cbMotiv);
    entryLayout->addWidget(m_pnlMotiv);
    m_pnlMotiv->setVisible(false);
    m_btnAdauga = new QPushButton(QStringLiteral("Adauga comanda"), entry);
    m_btnAdauga->setObjectName(QStringLiteral("btnAdauga"));
    entryLayout->addWidget(m_btnAdauga);
    m_btnEchivalente = Button(entry, QStringLiteral("Echivalente stoc"), "btnEchivalente");
    entryLayout->addWidget(m_btnEchivalente);
    m_btnMedex = Button(entry, QStringLiteral("Medex"), "btnMedex");
    entryLayout->addWidget(m_btnMedex);
    // Taking from the shelf is the picking list's; never chosen here.
    m_chkDinRaft = new QCheckBox(QStringLiteral("Din raft"), entry);
    m_chkDinRaft->setObjectName(QStringLiteral("chkDinRaft"));
    m_chkDinRaft->setEnabled(false);
    m_chkDinRaft->setVisible(TFBOComandaClient::PickingListsInUse());
    entryLayout->addWidget(m_chkDinRaft);
    layout->addWidget(entry);

    auto* splitter = new QSplitter(Qt::Vertical, this);
    m_stockSource = new wdg::DataSource(this);
    m_linesSource = new wdg::DataSource(this);
    m_stockGrid = new wdg::DBGrid(splitter);
    m_stockGrid->setObjectName(QStringLiteral("gridStoc"));
    m_stockGrid->setReadOnly(true);
    m_stockGrid->setDataSource(m_stockSource);
    for (const auto& [field, title] : QList<QPair<QString, QString>>{
             {QStringLiteral("Produs"), QStringLiteral("Produs")}, {QStringLiteral("Producator"), QStringLiteral("Producator")},
             {QStringLiteral("Categorie"), QStringLiteral("Categorie")},
             {QStringLiteral("PretAmanuntMax"), QStringLiteral("Pret amanunt max")},
             {QStringLiteral("CantUV"), QStringLiteral("Stoc")}, {QStringLiteral("PretVanzare"), QStringLiteral("Pret vanzare")},
             {QStringLiteral("ProcDiscountMaxim"), QStringLiteral("Proc disc max")},
             {QStringLiteral("CategorieVanzare"), QStringLiteral("Cat. vanz.")}, {QStringLiteral("ProcTVA"), QStringLiteral("TVA")},
             {QStringLiteral("BBD_Min"), QStringLiteral("BBD")}})
        m_stockGrid->columns().add(field, title);
    m_linesGrid = new wdg::DBGrid(splitter);
    m_linesGrid->setObjectName(QStringLiteral("gridLinii"));
    m_linesGrid->setReadOnly(true);
    m_linesGrid->setDataSource(m_linesSource);
    for (const auto& [field, title] : QList<QPair<QString, QString>>{
             {QStringLiteral("Produs"), QStringLiteral("Produs")}, {QStringLiteral("CantCeruta"), QStringLiteral("Cant ceruta")},
             {QStringLiteral("CantDoc"), QStringLiteral("Cant confirmata")}, {QStringLiteral("PretDoc"), QStringLiteral("Pret")},
             {QStringLiteral("MotivDif"), QStringLiteral("Motiv diferenta")}, {QStringLiteral("ProcDisc"), QStringLiteral("ProcDisc")},
             {QStringLiteral("CatVanz"), QStringLiteral("Cat. vanz.")}})
        m_linesGrid->columns().add(field, title);
    layout->addWidget(splitter, 1);
    m_stockSource->setDataSet(m_order->spStock());
    m_linesSource->setDataSet(m_order->Detail());

    connect(m_edProdus, &QLineEdit::returnPressed, this, [this] { Guarded([this] { Search(); }); });
    connect(m_btnCauta, &QPushButton::clicked, this, [this] { Guarded([this] { Search(); }); });
    // textChanged is also emitted when code sets the text, unlike textEdited, so Prepare's preset
    // triggers the same recomputation as typing does.
    connect(m_edCantComanda, &QLineEdit::textChanged, this, [this] { RecomputeConfirmed(); });
    // This handles a confirmed quantity changed by hand, and compares the texts for display only.
    // Whether a reason is required is decided on the numbers in AddToOrder: "5" against "5.0"
    // shows the panel but needs no reason.
    connect(m_edCantConfirmata, &QLineEdit::textChanged, this, [this] {
        m_pnlMotiv->setVisible(m_edCantComanda->text().trimmed() != m_edCantConfirmata->text().trimmed());
    });
    // Selecting another product recomputes the confirmed quantity against that product's stock,
    // replacing whatever was typed in the confirmed box.
    connect(m_order->spStock(), &ds::DataSet::scrolled, this, [this] { RecomputeConfirmed(); });
    connect(m_btnAdauga, &QPushButton::clicked, this, [this] { AddToOrder(); });
    connect(m_btnEchivalente, &QPushButton::clicked, this, [this] { Guarded([this] { ShowEquivalents(); }); });
    connect(m_btnMedex, &QPushButton::clicked, this, [this] { Guarded([this] { ShowMedex(); }); });
    connect(m_stockGrid, &wdg::DBGrid::cellActivated, this, [this] { Guarded([this] { ShowEquivalents(); }); });
    // Return in a quantity or discount box adds the line. The product box is left out because
    // Return there starts the search.
    for (QLineEdit* e : {m_edCantComanda, m_edCantConfirmata, m_edDisc, m_edDiscLei})
        connect(e, &QLineEdit::returnPressed, this, [this] { AddToOrder(); });
    for (QPushButton* b : {m_btnCauta, m_btnAdauga}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
}

// Hiding does not take the discounts out of the check: AddToOrder still reads both boxes and
// refuses empty ones. The "0" that the constructor and ResetBoxes write is what lets a line pass
// while the group is hidden.
void TFFComandaClientStock::SetDiscountVisible(bool Visible)
{
    for (QWidget* w : m_discountWidgets)
        w->setVisible(Visible);
}

// Must run before each showing, because the dialog is reused and would otherwise keep the previous
// mode, reasons and quantities. When modifying, the search filter is hidden. The stock dataset's
// cursor is not moved here, so its current row is whatever the caller left.
void TFFComandaClientStock::Prepare(bool Modify, double Requested, double Confirmed)
{
    m_modify = Modify;
    m_pnlFiltru->setVisible(!Modify);
    m_btnAdauga->setText(Modify ? QStringLiteral("Modifica comanda") : QStringLiteral("Adauga comanda"));
    // The reasons of a difference, from the order's list.
    m_cbMotiv->clear();
    // The blank entry at index 0 stands for no reason chosen. ResetBoxes selects it by that index,
    // and AddToOrder refuses an empty text when the quantities differ, so it has to stay first.
    m_cbMotiv->addItem(QString(), QVariant());
    // Without a MotivDiferenta dataset the list holds just the blank entry. The dataset is opened
    // if needed and its cursor is left at the end after the loop.
    if (auto* reasons = m_order->Component<ds::DataSet>(QStringLiteral("MotivDiferenta"))) {
        if (!reasons->isActive())
            reasons->open();
        // The name is what the user sees and what goes to the order as text; the IdElemDic value
        // is stored as item data so that RecomputeConfirmed can find a reason by its key.
        for (reasons->first(); !reasons->eof(); reasons->next())
            m_cbMotiv->addItem(reasons->fieldByName(QStringLiteral("Nume"))->asString(),
                               reasons->fieldByName(QStringLiteral("IdElemDic"))->value());
    }
    ResetBoxes();
    if (Modify) {
        // The requested quantity must be set first: its signal runs RecomputeConfirmed, which
        // writes its own confirmed value. The line's real one then replaces it. With 10 requested,
        // 4 confirmed and 7 in stock, the box first gets 7 and then 4, and the reason panel stays
        // visible.
        m_edCantComanda->setText(QString::number(Requested));
        m_edCantConfirmata->setText(QString::number(Confirmed));
    }
}

void TFFComandaClientStock::ResetBoxes()
{
    // Only the requested box is silenced, until the method returns. It is cleared first, so when
    // the confirmed box is cleared and emits its signal, two empty texts are compared and the
    // reason panel is hidden. The explicit setVisible below covers the case where that box was
    // already empty and emits nothing.
    const QSignalBlocker block(m_edCantComanda);
    m_edCantComanda->clear();
    m_edCantConfirmata->clear();
    m_edProdus->clear();
    m_edDisc->setText(QStringLiteral("0"));
    m_edDiscLei->setText(QStringLiteral("0"));
    m_cbMotiv->setCurrentIndex(0);
    m_pnlMotiv->setVisible(false);
}

void TFFComandaClientStock::Search()
{
    // Errors from the search are not caught here; both connections that call this wrap it in
    // Guarded.
    m_order->SearchStock(m_edProdus->text(), m_cbCriteriu->currentIndex(), m_chkToate->isChecked(), -1,
                         m_cbPerioada->currentIndex());
}

// Proposes the smaller of the requested quantity and the current row's stock. With 7 in stock, a
// request of 10 gives 7 and asks for a reason, while a request of 5 gives 5 and asks for none. If
// the text is not a number or there is no current stock row, the confirmed box and the reason are
// left as they are.
void TFFComandaClientStock::RecomputeConfirmed()
{
    ds::DataSet* stock = m_order->spStock();
    bool ok = false;
    const double requested = m_edCantComanda->text().trimmed().toDouble(&ok);
    if (!ok || !stock->isActive() || stock->isEmpty())
        return;
    const double onHand = stock->fieldByName(QStringLiteral("CantUV"))->asFloat();
    const double confirmed = std::min(requested, onHand);
    m_edCantConfirmata->setText(QString::number(confirmed));
    const bool differs = confirmed != requested;
    // Has to follow setText, whose signal compares texts. A request typed as "5.0" puts "5" in the
    // confirmed box, so the signal shows the panel, and this numeric result hides it again.
    m_pnlMotiv->setVisible(differs);
    if (differs) {
        const int key = requested > onHand ? sales::order::MotivStocInsuficient : sales::order::MotivCerereRedusa;
        // findData returns -1 when the order's list lacks this reason; the current choice then
        // stays and the user picks one.
        const int at = m_cbMotiv->findData(key);
        if (at >= 0)
            m_cbMotiv->setCurrentIndex(at);
    }
}

// Validates the boxes and hands the line to the order. The first failed check shows its message
// and returns false with the boxes untouched, so the order of the checks decides which message
// appears. Adding and modifying make the same AddOrderLine call; m_modify matters just for what
// happens after success.
bool TFFComandaClientStock::AddToOrder()
{
    auto refuse = [](const QString& text) {
        ShowMessage(Translate(text), MessageKind::Error, MessageButtons::Ok);
        return false;
    };
    const QString requestedText = m_edCantComanda->text().trimmed(), confirmedText = m_edCantConfirmata->text().trimmed();
    if (requestedText.isEmpty() || confirmedText.isEmpty())
        return refuse(QStringLiteral("Completati cantitatile din comanda!"));
    // The discount flags start as true because their parsing can be skipped, when the percent box
    // is both hidden and empty. The quantity flags start as false since those two are parsed
    // unconditionally.
    bool ok1 = false, ok2 = false, ok3 = true, ok4 = true;
    const double requested = requestedText.toDouble(&ok1), confirmed = confirmedText.toDouble(&ok2);
    double percent = 0, value = 0;
    if (m_edDisc->isVisible() || !m_edDisc->text().isEmpty()) {
        percent = m_edDisc->text().trimmed().toDouble(&ok3);
        value = m_edDiscLei->text().trimmed().toDouble(&ok4);
    }
    if (!ok1 || !ok2 || !ok3 || !ok4)
        return refuse(QStringLiteral("Introduceti doar cifre in rubricile cu cantitati si valori!"));
    if (requested < confirmed)
        return refuse(QStringLiteral("Introduceti o cantitate confirmata mai mica sau egala cu cea comandata!"));
    if (!(requested > 0))
        return refuse(QStringLiteral("Introduceti o cantitate comandata mai mare decat 0!"));
    if (confirmed < 0)
        return refuse(QStringLiteral("Introduceti o cantitate confirmata mai mare sau egala decat 0!"));
    // Decided on the parsed numbers and not on the panel's visibility, which follows the texts.
    const bool reasonShown = requested != confirmed;
    if (reasonShown && m_cbMotiv->currentText().isEmpty())
        return refuse(QStringLiteral("Introduceti motivul diferentei dintre cantitatea comandata si cantitatea confirmata!"));
    if (m_edDisc->text().trimmed().isEmpty() || m_edDiscLei->text().trimmed().isEmpty())
        return refuse(QStringLiteral("Completati discounturile!"));
    // Both limits are included, and a negative percentage is accepted.
    if (percent < -100 || percent > 100)
        return refuse(QStringLiteral("Procentul de discount trebuie sa fie intre -100 si 100!"));
    if (value < 0)
        return refuse(QStringLiteral("Valoarea de discount trebuie sa fie mai mare de 0!"));
    // A 0 counts as a discount not given, so 5 percent with 0 lei passes, and so does 0 percent
    // with 10 lei, but 5 percent with 10 lei is refused.
    if (percent > 0 && value > 0)
        return refuse(QStringLiteral("Nu puteti acorda ambele tipuri de discounturi!"));
    // The combo can still hold a reason from an earlier recomputation after the quantities became
    // equal again. Sending an empty text in that case keeps the stale reason off the line.
    const QString reason = reasonShown ? m_cbMotiv->currentText() : QString();
    const bool fromShelf = m_chkDinRaft->isChecked();
    // If the order refuses the line, the error has been shown and the boxes keep their values for
    // correction.
    if (!Guarded([&] { m_order->AddOrderLine(requested, confirmed, percent, value, reason, fromShelf); }))
        return false;
    ResetBoxes();
    // Modifying concerns a single line, so the dialog goes away. When adding, it stays open with
    // the cursor in the product box, ready for the next search.
    if (m_modify)
        hide();
    else
        m_edProdus->setFocus();
    return true;
}

// Ctrl+D opens the batches and Ctrl+E the equivalents. Key is set to 0 to mark the keystroke as
// used, and the base handler is skipped for it. The modifier is tested as a bit, so Ctrl+Shift+D
// works as well.
void TFFComandaClientStock::FormKeyDown(int& Key, Qt::KeyboardModifiers Shift)
{
    if (Shift & Qt::ControlModifier) {
        if (Key == Qt::Key_D) {
            Key = 0;
            Guarded([this] { ShowBatches(); });
            return;
        }
        if (Key == Qt::Key_E) {
            Key = 0;
            Guarded([this] { ShowEquivalents(); });
            return;
        }
    }
    TFFBaseForm::FormKeyDown(Key, Shift);
}

// The action is set after the base call so that it replaces whatever the base chose. Hiding keeps
// this instance alive, along with the batch and equivalents dialogs it created.
void TFFComandaClientStock::FormClose(TCloseAction& Action)
{
    TFFBaseForm::FormClose(Action);
    Action = TCloseAction::caHide;
}

// The details are opened first, so the batch list belongs to the current stock row. The dialog is
// created on first use and kept, but it is bound again at each call because the critical interval
// depends on the product.
void TFFComandaClientStock::ShowBatches()
{
    m_order->OpenStockDetail();
    const int product = m_order->spStock()->fieldByName(QStringLiteral("IdProdus"))->asInteger();
    if (!m_batches)
        m_batches = new TFFComandaClientStocDet(this);
    m_batches->Bind(m_order->spStocDetaliu(), m_order->GetCriticalInterval(product));
    // Beside the dialog's left edge, under the selected stock row.
    const QRect row = m_stockGrid->visualRect(m_stockGrid->currentIndex());
    // The batch window is placed in screen coordinates. Without a current row visualRect is
    // invalid, and the top left corner of the grid's viewport is used as the height instead.
    const QPoint at = m_stockGrid->viewport()->mapToGlobal(row.isValid() ? row.bottomLeft() : QPoint(0, 0));
    m_batches->move(mapToGlobal(QPoint(16, 0)).x(), at.y());
    RunModal(*m_batches);
}

// The equivalents are opened before the dialog is created, and the returned text completes the
// title each time. The dataset pointer is handed over once, at creation, so spStocDCI must keep
// returning the same object. The callback lets the dialog act on a choice without knowing the
// order.
void TFFComandaClientStock::ShowEquivalents()
{
    const QString substance = m_order->OpenDciEquivalents();
    if (!m_equivalents)
        m_equivalents = new TFFComandaClientStocDCI(m_order->spStocDCI(), [this] { m_order->RefreshDciEquivalents(); }, this);
    m_equivalents->setWindowTitle(QStringLiteral("Stoc DCI - ") + substance);
    RunModal(*m_equivalents);
}

void TFFComandaClientStock::ShowMedex()
{
    m_order->OpenMedex();
    ShowDataSet(m_order->MedexList(), nullptr, QStringLiteral("Medex"));
}

// ------------------------------------------------------------------ batches

TFFComandaClientStocDet::TFFComandaClientStocDet(QObject* owner) : TFFBaseForm(owner)
{
    setObjectName(QStringLiteral("FFComandaClientStocDet"));
    // Without a frame there is no title bar to close the window from, so FormKeyDown closes it on
    // Return or Enter.
    setWindowFlag(Qt::FramelessWindowHint, true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_source = new wdg::DataSource(this);
    m_grid = ListGrid(this, "gridLoturi", m_source,
                      {{QStringLiteral("CantUV"), QStringLiteral("Cant")}, {QStringLiteral("BBD"), QStringLiteral("BBD")},
                       {QStringLiteral("Lot"), QStringLiteral("Lot")}});
    layout->addWidget(m_grid);
    resize(360, 200);
    // The hook looks up BBD by field name whichever column is being drawn, so a critical batch is
    // coloured across its row. It reads m_criticalDays at paint time, so a new interval takes
    // effect with the next repaint.
    m_grid->setCellStyleHook([this](const wdg::GridCell& cell, wdg::CellStyle& style) {
        const QVariant bbd = cell.value(QStringLiteral("BBD"));
        const QDate day = bbd.typeId() == QMetaType::QDateTime ? bbd.toDateTime().date() : bbd.toDate();
        if (!IsCritical(day, m_criticalDays, QDate::currentDate()))
            return;
        const QColor yellow(Qt::yellow), maroon(0x80, 0, 0);
        const bool selected = m_grid->currentIndex().row() == cell.row;
        // The selected row swaps the two colours, so a critical batch can still be told apart
        // while it is selected.
        style.background = selected ? maroon : yellow;
        style.foreground = selected ? yellow : maroon;
    });
}

// The distance is taken in both directions and the limit itself is excluded. With 30 critical
// days, a date 29 days ahead or 29 days past is critical, and one exactly 30 days away is not. A
// missing date or an interval of 0 or less gives false.
bool TFFComandaClientStocDet::IsCritical(const QDate& Bbd, int CriticalDays, const QDate& Today)
{
    return Bbd.isValid() && CriticalDays > 0 && std::abs(Today.daysTo(Bbd)) < CriticalDays;
}

// The interval is stored before the dataset is set, so a repaint caused by the binding already
// uses it. The explicit update covers binding the same dataset again with a different interval, a
// change the grid cannot notice by itself.
void TFFComandaClientStocDet::Bind(ds::DataSet* Batches, int CriticalDays)
{
    m_criticalDays = CriticalDays;
    m_source->setDataSet(Batches);
    m_grid->viewport()->update();
}

void TFFComandaClientStocDet::FormKeyDown(int& Key, Qt::KeyboardModifiers Shift)
{
    if (Key == Qt::Key_Return || Key == Qt::Key_Enter) {
        Key = 0;
        close();
        return;
    }
    TFFBaseForm::FormKeyDown(Key, Shift);
}

void TFFComandaClientStocDet::FormClose(TCloseAction& Action)
{
    TFFBaseForm::FormClose(Action);
    Action = TCloseAction::caHide;
}

// ------------------------------------------------------------------ equivalents

TFFComandaClientStocDCI::TFFComandaClientStocDCI(ds::DataSet* Equivalents, std::function<void()> OnChoose, QObject* owner)
    : TFFBaseForm(owner), m_onChoose(std::move(OnChoose))
{
    setObjectName(QStringLiteral("FFComandaClientStocDCI"));
    setWindowTitle(QStringLiteral("Stoc DCI - "));
    auto* layout = new QVBoxLayout(this);
    m_source = new wdg::DataSource(this);
    m_grid = ListGrid(this, "gridDCI", m_source,
                      {{QStringLiteral("Produs"), QStringLiteral("Produs")},
                       {QStringLiteral("Producator"), QStringLiteral("Producator")},
                       {QStringLiteral("Categorie"), QStringLiteral("Categorie")},
                       {QStringLiteral("PretRidicata"), QStringLiteral("Pret ridicata")},
                       {QStringLiteral("PretAmanuntMax"), QStringLiteral("Pret amanunt max")},
                       {QStringLiteral("CantUV"), QStringLiteral("Stoc")}});
    layout->addWidget(m_grid);
    m_source->setDataSet(Equivalents);
    resize(700, 300);
    connect(m_grid, &wdg::DBGrid::cellActivated, this, [this] { Choose(); });
}

// Reached from an activated cell and from Return or Enter. The dialog closes when the callback
// succeeds; if it throws, the error is shown and the list stays open for another choice.
void TFFComandaClientStocDCI::Choose()
{
    if (Guarded([this] { m_onChoose(); }))
        close();
}

void TFFComandaClientStocDCI::FormKeyDown(int& Key, Qt::KeyboardModifiers Shift)
{
    if (Key == Qt::Key_Return || Key == Qt::Key_Enter) {
        Key = 0;
        Choose();
        return;
    }
    TFFBaseForm::FormKeyDown(Key, Shift);
}

void TFFComandaClientStocDCI::FormClose(TCloseAction& Action)
{
    TFFBaseForm::FormClose(Action);
    Action = TCloseAction::caHide;
}

// ------------------------------------------------------------------ offers dialog

TFFComandaClientOferte::TFFComandaClientOferte(TFBOComandaClient* Order, QObject* owner)
    : TFFBaseForm(owner), m_order(Order)
{
    setObjectName(QStringLiteral("FFComandaClientOferte"));
    setWindowTitle(QStringLiteral("Oferte vanzare"));
    auto* layout = new QVBoxLayout(this);
    auto* splitter = new QSplitter(Qt::Vertical, this);
    m_offersSource = new wdg::DataSource(this);
    m_stockSource = new wdg::DataSource(this);
    m_offersGrid = new wdg::DBGrid(splitter);
    m_offersGrid->setObjectName(QStringLiteral("gridOferte"));
    m_offersGrid->setReadOnly(true);
    m_offersGrid->setDataSource(m_offersSource);
    for (const auto& [field, title] : QList<QPair<QString, QString>>{
             {QStringLiteral("Denumire"), QStringLiteral("Oferta|Denumire")}, {QStringLiteral("Cod"), QStringLiteral("Oferta|Cod")},
             {QStringLiteral("DataInceput"), QStringLiteral("Data| Inceput")},
             {QStringLiteral("DataSfarsit"), QStringLiteral("Data| Sfarsit")}, {QStringLiteral("Produs"), QStringLiteral("Produs")},
             {QStringLiteral("CantCumparata"), QStringLiteral("Cant Cumparata")},
             {QStringLiteral("ProcDisc"), QStringLiteral("Proc Disc")}, {QStringLiteral("CantRabat"), QStringLiteral("Cant Rabat")},
             {QStringLiteral("ProdusRabat"), QStringLiteral("Produs Rabat")},
             {QStringLiteral("ZileExpirareMin"), QStringLiteral("Luni Expirare|Min")},
             {QStringLiteral("ZileExpirareMax"), QStringLiteral("Luni Expirare|Max")}})
        m_offersGrid->columns().add(field, title);
    auto* entry = new QWidget(splitter);
    auto* entryLayout = new QHBoxLayout(entry);
    m_edCantitate = Box(entry, entryLayout, QStringLiteral("Cant comanda"), "edCantitate");
    m_edBonus = Box(entry, entryLayout, QStringLiteral("Oferta"), "edBonus");
    m_btnAdauga = new QPushButton(QStringLiteral("Adauga oferta"), entry);
    m_btnAdauga->setObjectName(QStringLiteral("btnAdaugaOferta"));
    entryLayout->addWidget(m_btnAdauga);
    m_btnFiltreaza = new QPushButton(QStringLiteral("Filtraza stoc pe oferta"), entry);
    m_btnFiltreaza->setObjectName(QStringLiteral("btnFiltreaza"));
    entryLayout->addWidget(m_btnFiltreaza);
    m_stockGrid = new wdg::DBGrid(splitter);
    m_stockGrid->setObjectName(QStringLiteral("gridStocOferta"));
    m_stockGrid->setReadOnly(true);
    m_stockGrid->setDataSource(m_stockSource);
    for (const char* field : {"Produs", "CantUV", "PretAmanuntMax", "ProcTVA", "PretVanzare", "BBD_Min", "Categorie",
                              "Producator", "ProcDiscountMaxim", "CategorieVanzare"})
        m_stockGrid->columns().add(QLatin1String(field), QLatin1String(field));
    layout->addWidget(splitter, 1);
    m_offersSource->setDataSet(m_order->spOferteVanzare());
    m_stockSource->setDataSet(m_order->spStocOferta());

    // Moving to another offer refreshes the entry boxes, with the preset made before ReadEntry
    // copies it. Scrolling while the dialog is hidden, such as during loading, is ignored, so the
    // boxes for the offer current at opening need a separate ReadEntry call.
    connect(m_order->spOferteVanzare(), &ds::DataSet::scrolled, this, [this] {
        ds::DataSet* o = m_order->spOferteVanzare();
        if (o->isActive() && !o->isEmpty() && isVisible()) {
            m_order->PresetOfferEntry();
            ReadEntry();
        }
    });
    connect(m_btnAdauga, &QPushButton::clicked, this, [this] { AddOffer(); });
    connect(m_btnFiltreaza, &QPushButton::clicked, this, [this] { Guarded([this] { m_order->FilterOfferStock(); }); });
    for (QPushButton* b : {m_btnAdauga, m_btnFiltreaza}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
}

// Copies the order's Fake row into the boxes and overwrites anything typed there; AddOffer carries
// the values the other way.
void TFFComandaClientOferte::ReadEntry()
{
    ds::DataSet* fake = m_order->Fake();
    m_edCantitate->setText(fake->fieldByName(QStringLiteral("Cantitate"))->asString());
    m_edBonus->setText(fake->fieldByName(QStringLiteral("Bonus"))->asString());
}

bool TFFComandaClientOferte::AddOffer()
{
    // The whole step runs inside Guarded, so the RaiseError for bad input is shown the same way as
    // a refusal from the order. Both texts are parsed before Fake is touched, so bad input leaves
    // that row unchanged.
    return Guarded([this] {
        bool ok1 = false, ok2 = false;
        const double quantity = m_edCantitate->text().trimmed().toDouble(&ok1);
        const double bonus = m_edBonus->text().trimmed().toDouble(&ok2);
        if (!ok1 || !ok2)
            RaiseError(QStringLiteral("Introduceti o valoare pozitiva!"));
        ds::DataSet* fake = m_order->Fake();
        // Fake may already be in an editing state, in which case the values go into the edit under
        // way.
        if (fake->state() == ds::DataSetState::Browse)
            fake->edit();
        fake->fieldByName(QStringLiteral("Cantitate"))->setAsFloat(quantity);
        fake->fieldByName(QStringLiteral("Bonus"))->setAsFloat(bonus);
        // AddOfferToOrder takes no arguments, so the quantities reach the order through Fake and
        // have to be posted before the call.
        fake->post();
        m_order->AddOfferToOrder();
    });
}

// ------------------------------------------------------------------ the order's documents

TFFFacturiComanda::TFFFacturiComanda(ds::DataSet* Documents, ds::DataSet* Lines, std::function<void()> OnDetail,
                                     QObject* owner)
    : TFFBaseForm(owner)
{
    setObjectName(QStringLiteral("FFFacturiComanda"));
    setWindowTitle(QStringLiteral("Facturi din comanda"));
    auto* layout = new QVBoxLayout(this);
    auto* splitter = new QSplitter(Qt::Vertical, this);
    // The two sources are local variables because nothing needs them after construction; the
    // dialog is their parent and deletes them.
    auto* documents = new wdg::DataSource(this);
    auto* lines = new wdg::DataSource(this);
    m_documents = ListGrid(splitter, "gridFacturi", documents,
                           {{QStringLiteral("NumarDocument"), QStringLiteral("Numar")},
                            {QStringLiteral("Serie"), QStringLiteral("Serie")},
                            {QStringLiteral("ValDePlata"), QStringLiteral("Val de plata")},
                            {QStringLiteral("ProcDiscFact"), QStringLiteral("Proc disc")},
                            {QStringLiteral("ValDiscTot"), QStringLiteral("Val disc")},
                            {QStringLiteral("ValTVA"), QStringLiteral("Val TVA")},
                            {QStringLiteral("BazaImpozitare"), QStringLiteral("Baza impozitare")},
                            {QStringLiteral("TermenPlata"), QStringLiteral("Termen plata")},
                            {QStringLiteral("FactIsAnulata"), QStringLiteral("Factura anulata")},
                            {QStringLiteral("IsAnulat"), QStringLiteral("Anulat")}});
    m_lines = ListGrid(splitter, "gridElemFacturi", lines,
                       {{QStringLiteral("Produs"), QStringLiteral("Produs")}, {QStringLiteral("CantUV"), QStringLiteral("Cant")},
                        {QStringLiteral("ProcTVA"), QStringLiteral("Proc TVA")},
                        {QStringLiteral("PretAmanunt"), QStringLiteral("Pret amanunt")},
                        {QStringLiteral("Pret vanzare"), QStringLiteral("Pret vanzare")},
                        {QStringLiteral("ProcDisc"), QStringLiteral("Proc disc")}, {QStringLiteral("BBD"), QStringLiteral("BBD")},
                        {QStringLiteral("Lot"), QStringLiteral("Lot")}});
    layout->addWidget(splitter, 1);
    auto* bottom = new QHBoxLayout;
    m_btnDetaliu = Button(this, QStringLiteral("Vezi detaliu"), "btnDetaliu");
    auto* close = Button(this, QStringLiteral("Inchide"), "btnInchide");
    bottom->addStretch(1);
    bottom->addWidget(m_btnDetaliu);
    bottom->addWidget(close);
    layout->addLayout(bottom);
    documents->setDataSet(Documents);
    lines->setDataSet(Lines);
    resize(900, 500);
    // The callback is captured by value because the constructor's parameter is gone by the time
    // the button is pressed. What the detail step does is up to the caller; an error in it is
    // shown and the dialog stays open.
    connect(m_btnDetaliu, &QPushButton::clicked, this, [OnDetail] { Guarded(OnDetail); });
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    // Lines show on demand only: moving to another document empties them.
    connect(Documents, &ds::DataSet::scrolled, this, [Lines] { Lines->close(); });
}

// The hidden dialog remains connected to the offers' scrolled signal, which is why that handler
// tests isVisible before it presets anything.
void TFFComandaClientOferte::FormClose(TCloseAction& Action)
{
    TFFBaseForm::FormClose(Action);
    Action = TCloseAction::caHide;
}

void TFFFacturiComanda::FormClose(TCloseAction& Action)
{
    TFFBaseForm::FormClose(Action);
    Action = TCloseAction::caHide;
}

TFFShowFacturiScadente::TFFShowFacturiScadente(QObject* owner) : TFFBaseForm(owner)
{
    setObjectName(QStringLiteral("FFShowFacturiScadente"));
    setWindowTitle(QStringLiteral("Facturi scadente"));
    auto* layout = new QVBoxLayout(this);
    m_source = new wdg::DataSource(this);
    m_grid = new wdg::DBGrid(this);
    m_grid->setObjectName(QStringLiteral("gridFacturiScadente"));
    m_grid->setReadOnly(true);
    m_grid->setDataSource(m_source);
    // The footer is switched on here, while the columns that show a total in it are chosen in
    // Bind. Until Bind is called the grid has neither columns nor data.
    m_grid->setFooterVisible(true);
    layout->addWidget(m_grid, 1);
    auto* ok = Button(this, QStringLiteral("OK"), "btnOK");
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(ok);
    layout->addLayout(bottom);
    resize(800, 400);
    connect(ok, &QPushButton::clicked, this, &QWidget::close);
}

// Builds the columns from the dataset's own fields, so Invoices must be non-null and have its
// fields in place before the call. Clearing first lets the dialog be bound again without doubling
// the columns.
void TFFShowFacturiScadente::Bind(ds::DataSet* Invoices, const QStringList& Summed)
{
    m_source->setDataSet(Invoices);
    m_grid->columns().clear();
    for (ds::Field* f : Invoices->fields()) {
        wdg::GridColumn* c = m_grid->columns().add(f->fieldName(), f->displayLabel());
        // Names are matched without regard to case, and a name in Summed that matches no field is
        // ignored. The format groups thousands and shows two decimals, so a total of 0.5 appears
        // with its leading zero and two decimal places.
        for (const QString& name : Summed)
            if (name.compare(f->fieldName(), Qt::CaseInsensitive) == 0)
                c->setFooter(wdg::FooterKind::Sum, QStringLiteral("###,##0.00"));
    }
}

void TFFShowFacturiScadente::FormClose(TCloseAction& Action)
{
    TFFBaseForm::FormClose(Action);
    Action = TCloseAction::caHide;
}

} // namespace pv

#include "moc_FComandaClientDialogs.cpp"
