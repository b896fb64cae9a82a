/*
 * Shows the statement forms with their value columns and a memo for the formula of the current row
 * and column, and opens the preview and export dialogs. Typed text goes from the memo to
 * TFBOBilant::SetFormula, and changes of the formula dataset come back through showFormula;
 * m_showingFormula stops the two directions from triggering each other. The head widgets have to
 * exist before FormCreate binds them to the business object's datasets. Preview and printing share
 * the year, period and recompute choice of the head, while the export asks for its own in a
 * dialog.
 */
#include "ledger/statements/FBilant.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QUrl>
#include <QVBoxLayout>

#include "framework/data/ClassRegistry.h"
#include "framework/data/DataModuleServices.h"
#include "framework/data/QivClientDataSet.h"
#include "framework/data/QivError.h"
#include "framework/data/Resource.h"
#include "framework/data/Translation.h"
#include "framework/forms/FrameworkFormsClasses.h"
#include "ledger/statements/BOBilant.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataSource.h"
#include "d112/file/D112Programs.h"

namespace pv {

// Both the preview window and the export parameters are run through this function, so assigning
// another one replaces the modal loop for the two together. Its result matters only for the
// parameters, where anything but Accepted ends the export.
std::function<int(QDialog*)> TFFBilant::ShowDialog = [](QDialog* d) { return d->exec(); };

namespace bilantform {

// The button's name comes from the action's by replacing the two-letter prefix: "acPrev" gives
// "btnPrev". The caption is copied once, so a later change of the action's text does not reach the
// button.
QPushButton* actionButton(QAction* a, QWidget* parent)
{
    auto* b = new QPushButton(a->text(), parent);
    b->setObjectName(QStringLiteral("btn") + a->objectName().mid(2));
    QObject::connect(b, &QPushButton::clicked, a, &QAction::trigger);
    return b;
}

} // namespace bilantform

// --- preview window

TFFPreviewFormular::TFFPreviewFormular(QWidget* parent) : QDialog(parent)
{
    // The window starts without data: the caller first gives dsPreview an open dataset and then
    // calls ShowColumns, which builds the grid columns from its fields.
    setObjectName(QStringLiteral("FFPreviewFormular"));
    setWindowTitle(QStringLiteral("Previzualizare formular"));
    auto* l = new QVBoxLayout(this);
    lblInfo = new QLabel(this);
    lblInfo->setObjectName(QStringLiteral("lblInfo"));
    l->addWidget(lblInfo);
    grdPreview = new wdg::DBGrid(this);
    grdPreview->setObjectName(QStringLiteral("grdPreview"));
    dsPreview = new wdg::DataSource(this);
    grdPreview->setDataSource(dsPreview);
    l->addWidget(grdPreview);
    auto* row = new QHBoxLayout;
    auto* save = new QPushButton(QStringLiteral("Salveaza"), this);
    save->setObjectName(QStringLiteral("btnSalveaza"));
    auto* cancel = new QPushButton(QStringLiteral("Renunta"), this);
    cancel->setObjectName(QStringLiteral("btnRenunta"));
    row->addStretch();
    row->addWidget(save);
    row->addWidget(cancel);
    l->addLayout(row);
    // "Salveaza" keeps the window open; errors are shown, the change kept.
    connect(save, &QPushButton::clicked, this, [this] {
        // OnSave is set by whoever opens the window; while it is empty the button does nothing.
        if (OnSave)
            RunShowingErrors(OnSave);
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Total rows (fourth column 1) in silver, values on light green.
    grdPreview->setCellStyleHook([this](const wdg::GridCell& cell, wdg::CellStyle& style) {
        // The hook runs for cells painted before a dataset is set as well, and it reads the field
        // at index 3, hence the checks for null and for at least four fields.
        ds::DataSet* d = dsPreview->dataSet();
        wdg::GridColumn* c = cell.gridColumn();
        if (!d || !c || d->fields().size() < 4)
            return;
        // The fourth field is read for the cell's own row, so the value 1 turns the whole row
        // silver, caption and number included. In other rows "Denumire" and "Numar" keep their
        // normal background and the remaining cells turn green.
        if (cell.value(d->fields()[3]->fieldName()).toInt() == 1)
            style.background = QColor(Qt::lightGray);
        else if (c->fieldName() != QLatin1String("Denumire") && c->fieldName() != QLatin1String("Numar"))
            style.background = QColor(0xCC, 0xFF, 0xCC);
    });
}

// Builds the columns by field position, so the order of fields in the preview's result matters.
// The old columns are cleared first, and a missing or closed dataset leaves the grid without any.
void TFFPreviewFormular::ShowColumns()
{
    ds::DataSet* d = dsPreview->dataSet();
    grdPreview->columns().clear();
    if (!d || !d->isActive())
        return;
    const auto fields = d->fields();
    const int n = int(fields.size());
    for (int i = 0; i < n; ++i) {
        wdg::GridColumn* c = grdPreview->columns().add(fields[i]->fieldName(), fields[i]->fieldName(), i == 1 ? 400 : 110);
        // Hides fields 0, 3 and 4 and the last four. With 12 fields, n - 4 is 8, so 8 to 11 are
        // hidden too and 1, 2, 5, 6 and 7 stay visible. The hidden fields remain in the dataset,
        // where the colouring and PreviewBeforePost read them.
        if (i == 0 || i == 3 || i == 4 || i >= n - 4)
            c->setVisible(false);
        if (i < 2)
            c->setReadOnly(true);
    }
}

// --- parameters of the export

TFFParametriBilant::TFFParametriBilant(QWidget* parent, int proposedYear) : QDialog(parent)
{
    setObjectName(QStringLiteral("FFParametriBilant"));
    setWindowTitle(QStringLiteral("Parametri bilant"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    auto* l = new QFormLayout(this);
    edAn = new QLineEdit(QString::number(proposedYear), this);
    edAn->setObjectName(QStringLiteral("edAn"));
    // The mask accepts digits only, at most four.
    edAn->setInputMask(QStringLiteral("9999"));
    cbTip = new QComboBox(this);
    cbTip->setObjectName(QStringLiteral("cbTip"));
    // The position in the list is the value passed on as the period kind: 0 for "Anual", 1 for
    // "Semestrial". The list in HeadPlaceholder has to keep the same order.
    cbTip->addItems({QStringLiteral("Anual"), QStringLiteral("Semestrial")});
    l->addRow(QStringLiteral("Introduceti anul:"), edAn);
    l->addRow(QStringLiteral("Tipul bilantului:"), cbTip);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("bbButoane"));
    l->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    edAn->setFocus();
}

// --- the screen

TFFBilant::TFFBilant(QObject* owner) : TFFMasterDetail(owner)
{
    // The actions get their object names here because HeadPlaceholder finds them by name when it
    // makes the buttons; a renamed action has to be renamed there too.
    auto* prev = new QAction(QStringLiteral("Generare formular"), this);
    prev->setObjectName(QStringLiteral("acPrev"));
    SetActionHandler(prev, [this] { GenerareFormular(); });
    auto* pdf = new QAction(QStringLiteral("Genereaza PDF"), this);
    pdf->setObjectName(QStringLiteral("acGenerarePDF"));
    SetActionHandler(pdf, [this] { GenereazaPDF(); });
    // The statement of the year and period chosen, as computed (computed
    // first when it never was), printed through the preview.
    auto* print = new QAction(QStringLiteral("Tiparire"), this);
    print->setObjectName(QStringLiteral("acTiparire"));
    SetActionHandler(print, [this] {
        TFBOBilant* bo = Bilant();
        if (!bo)
            return;
        // This raises an error when no form is current, so the report parameters below are read
        // from an existing master record.
        LoadPreview();
        DataModulePrintReport(QStringLiteral("TFBOBilant.rpt"),
                              {QStringLiteral("@ID_SituatiiFinanciare"), QStringLiteral("@An"), QStringLiteral("@Sel")},
                              {bo->Master()->fieldByName(QStringLiteral("ID_SituatiiFinanciare"))->asString(),
                               QString::number(seAn->value()), QString::number(cbTipPerioada->currentIndex())});
    });
    LoadClassResource(this, &staticMetaObject);
}

// Gives null while BO is unset or of another class, hence the check in each caller.
TFBOBilant* TFFBilant::Bilant() const { return qobject_cast<TFBOBilant*>(BO); }

// Builds the head only for the placeholder "pnlBilant" and leaves other names to the base class.
// The datasets are not attached yet; FormCreate does that.
QWidget* TFFBilant::HeadPlaceholder(const QString& name, QWidget* parent)
{
    if (name != QLatin1String("pnlBilant"))
        return TFFMasterDetail::HeadPlaceholder(name, parent);
    auto* box = new QWidget(parent);
    auto* l = new QVBoxLayout(box);
    auto* tools = new QHBoxLayout;
    cbTipPerioada = new QComboBox(box);
    cbTipPerioada->setObjectName(QStringLiteral("cbTipPerioada"));
    cbTipPerioada->addItems({QStringLiteral("Anual"), QStringLiteral("Semestrial")});
    seAn = new QSpinBox(box);
    seAn->setObjectName(QStringLiteral("seAn"));
    // The range has to be set before the value: a QSpinBox starts with a maximum of 99 and would
    // cut the current year down to it.
    seAn->setRange(1990, 2999);
    seAn->setValue(QDate::currentDate().year());
    chkRecalcul = new QCheckBox(QStringLiteral("Recalcul"), box);
    chkRecalcul->setObjectName(QStringLiteral("chkRecalcul"));
    tools->addWidget(bilantform::actionButton(FindAction(QStringLiteral("acPrev")), box));
    tools->addWidget(bilantform::actionButton(FindAction(QStringLiteral("acTiparire")), box));
    tools->addWidget(cbTipPerioada);
    tools->addWidget(seAn);
    tools->addWidget(chkRecalcul);
    tools->addStretch();
    tools->addWidget(bilantform::actionButton(FindAction(QStringLiteral("acGenerarePDF")), box));
    l->addLayout(tools);
    grdColoane = new wdg::DBGrid(box);
    grdColoane->setObjectName(QStringLiteral("grdColoane"));
    m_dsColoane = new wdg::DataSource(this);
    grdColoane->setDataSource(m_dsColoane);
    l->addWidget(grdColoane);
    mmFormula = new QPlainTextEdit(box);
    mmFormula->setObjectName(QStringLiteral("mmFormula"));
    mmFormula->setMaximumHeight(80);
    l->addWidget(new QLabel(QStringLiteral("Formula"), box));
    l->addWidget(mmFormula);
    // No widget is bound to this source. It serves only for its signals, through which FormCreate
    // keeps the memo up to date.
    m_dsFormule = new wdg::DataSource(this);
    return box;
}

void TFFBilant::FormCreate()
{
    TFFMasterDetail::FormCreate();
    TFBOBilant* bo = Bilant();
    if (!bo)
        return;
    // From here on the widgets made by HeadPlaceholder are used, so they must have been built by
    // now.
    m_dsColoane->setDataSet(bo->Coloane());
    grdColoane->columns().add(QStringLiteral("Denumire"), QStringLiteral("Denumire"), 250);
    grdColoane->columns().add(QStringLiteral("CodMF"), QStringLiteral("Cod MF"), 100);
    m_dsFormule->setDataSet(bo->Formule());
    // Scrolling, editing and reopening the formula dataset are reported by different signals, so
    // all four lead to showFormula, which does nothing when the text is already right.
    for (auto signal : {&wdg::DataSource::dataChanged, &wdg::DataSource::recordChanged, &wdg::DataSource::scrolled,
                        &wdg::DataSource::dataSetChanged})
        connect(m_dsFormule, signal, this, [this] { showFormula(); });
    // A row added (or any move of the rows) shows its own pair's formula.
    for (auto* source : findChildren<wdg::DataSource*>())
        if (source->dataSet() == bo->Detail())
            for (auto signal : {&wdg::DataSource::stateChanged, &wdg::DataSource::scrolled, &wdg::DataSource::recordChanged})
                connect(source, signal, this, [this] {
                    if (TFBOBilant* b = Bilant())
                        RunShowingErrors([b] { b->EnsureFormulaPair(); });
                });
    connect(mmFormula, &QPlainTextEdit::textChanged, this, [this] {
        if (m_showingFormula)
            return;
        // The memo is the source while the user types: it is not written
        // back from the dataset it is writing to.
        m_showingFormula = true;
        // SetFormula raises an error when there is no row or column. It is shown here, so the flag
        // below is still cleared.
        if (TFBOBilant* b = Bilant())
            RunShowingErrors([b, this] { b->SetFormula(mmFormula->toPlainText()); });
        m_showingFormula = false;
    });
    // Opened after the connections are made, so that the signals raised by the opening already
    // reach them.
    if (!bo->Master()->isActive())
        bo->Master()->open();
}

void TFFBilant::showFormula()
{
    TFBOBilant* bo = Bilant();
    if (!bo)
        return;
    ds::DataSet* f = bo->Formule();
    const QString text = f->isActive() && f->recordCount() > 0 ? f->fieldByName(QStringLiteral("Formula"))->asString() : QString();
    // Equal text is not set again, because setPlainText would move the cursor to the start and
    // clear the undo history.
    if (m_showingFormula || mmFormula->toPlainText() == text)
        return;
    // setPlainText fires textChanged, and without the flag the text just read would be sent back
    // to SetFormula as if typed.
    m_showingFormula = true;
    mmFormula->setPlainText(text);
    m_showingFormula = false;
}

void TFFBilant::LoadPreview()
{
    // The combo box index is the period kind itself, 0 or 1, so the order of its items must not
    // change.
    if (TFBOBilant* bo = Bilant())
        bo->LoadPreview(seAn->value(), cbTipPerioada->currentIndex(), chkRecalcul->isChecked());
}

void TFFBilant::SavePreview()
{
    if (TFBOBilant* bo = Bilant())
        bo->SavePreview();
}

// Loads the preview for the current form and shows it in a window of its own, whose save button
// comes back to SavePreview through OnSave.
void TFFBilant::GenerareFormular()
{
    TFBOBilant* bo = Bilant();
    if (!bo)
        return;
    // Checked before the window is created, because the info line below already reads the fields
    // of the current form.
    if (!bo->Master()->isActive() || bo->Master()->recordCount() == 0)
        RaiseError(QStringLiteral("Alegeti un formular!"));
    ds::DataSet* m = bo->Master();
    auto* w = new TFFPreviewFormular(nullptr);
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    // The window is deleted by hand on both ways out, so deletion on close is switched off. The
    // QPointer turns null if the window is destroyed earlier, and deleting null does nothing.
    QPointer<TFFPreviewFormular> guard(w);
    w->OnSave = [this] { SavePreview(); };
    const QString gap = QStringLiteral("    ");
    w->lblInfo->setText(QStringLiteral("Cod<") + m->fieldByName(QStringLiteral("CodMF"))->asString() + QStringLiteral(">") + gap +
                        QStringLiteral("Denumire<") + m->fieldByName(QStringLiteral("Denumire"))->asString() +
                        QStringLiteral(">") + gap + QStringLiteral("Forma<") +
                        m->fieldByName(QStringLiteral("Tip"))->asString() + QStringLiteral(">") + gap + QStringLiteral("Tip<") +
                        cbTipPerioada->currentText() + QStringLiteral(">") + gap + QStringLiteral("An<") +
                        QString::number(seAn->value()) + QStringLiteral(">") + gap);
    // The order counts: the preview is opened first, then bound, and only then can ShowColumns
    // read its fields. If any step throws, the window is deleted and the error goes on to the
    // caller.
    try {
        LoadPreview();
        w->dsPreview->setDataSet(bo->Preview());
        w->ShowColumns();
        w->setWindowState(Qt::WindowMaximized);
        ShowDialog(w);
    } catch (...) {
        delete guard.data();
        throw;
    }
    delete guard.data();
}

void TFFBilant::GenereazaPDF()
{
    TFBOBilant* bo = Bilant();
    if (!bo)
        return;
    // Year and period come from this dialog and not from the head of the screen. The year proposed
    // is that of the server's date, so a wrong clock on the workstation does not matter.
    TFFParametriBilant dialog(nullptr, bo->GetServerDate().year());
    if (ShowDialog(&dialog) != QDialog::Accepted)
        return;
    const BilantExport out = bo->ExportXdp(dialog.edAn->text().trimmed().toInt(), dialog.cbTip->currentIndex());
    // An empty file name means the user cancelled the file dialog, so there is nothing to report
    // or open.
    if (out.file.isEmpty())
        return;
    if (out.formMissing)
        TranslatedMessageDlg(QStringLiteral("Formularul bilant_SC_1217_XML_060218.pdf lipseste din folderul xml al "
                                            "programului; fisierul %1 a fost scris fara copia formularului.")
                                 .arg(out.file),
                             MessageKind::Warning, MessageButtons::Ok);
    // Opens the XDP file, not the copied PDF form, and does so after the warning as well, since
    // the file was written in either case.
    d112::openDeclarationFile(out.file);
}

// The two classes belong together: the screen reaches its data only through a TFBOBilant, and
// Bilant() gives null for any other business object.
void RegisterStatementClasses()
{
    RegisterClass<TFBOBilant>();
    RegisterClass<TFFBilant>();
}

} // namespace pv

#include "moc_FBilant.cpp"
