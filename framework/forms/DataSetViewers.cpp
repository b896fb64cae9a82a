/*
 * Shows datasets in viewer, picker and editor windows, and holds the pieces they share: text
 * export, aggregate boxes, prefix search and column fitting. The dataset viewers cut the display
 * widths, create a form and attach the dataset to it, then either run it modally or move its
 * panels into a given parent. FreeAtEnd deletes a viewer when its function ends, unless a parent
 * has taken it over. The ShowStoredProcResult functions differ: their window is not modal and is
 * returned still open. The question for an export file name is one hook for the whole process.
 */
#include "framework/forms/DataSetViewers.h"

#include <QFile>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>

#include "framework/data/QivError.h"
#include "framework/data/Translation.h"
#include "framework/forms/FBaseForm.h"
#include "framework/forms/FEditField.h"
#include "framework/forms/FLookupForm.h"
#include "framework/forms/FShowAsync.h"
#include "framework/forms/FShowQuery.h"
#include "framework/forms/FShowQueryCX.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/Query.h"
#include "platform/db/ResultSet.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataSource.h"
#include "platform/widgets/FileDialogs.h"

namespace pv {

// ------------------------------------------------------------------ modal shows

namespace {

// Frees a viewer when the scope ends (also on an error), unless it is gone
// already or was handed to a parent.
class FreeAtEnd {
public:
    explicit FreeAtEnd(QDialog* dialog) : m_dialog(dialog) {}
    ~FreeAtEnd() { delete m_dialog.data(); }
    FreeAtEnd(const FreeAtEnd&) = delete;
    FreeAtEnd& operator=(const FreeAtEnd&) = delete;
    void release() { m_dialog = nullptr; }

private:
    // Becomes null when something else deletes the dialog first, for example its owner during the
    // modal run, so it is not deleted twice.
    QPointer<QDialog> m_dialog;
};

ExportFileQuestion& exportFileQuestion()
{
    // Made on first use. While it is empty, exports ask through the normal file dialog.
    static ExportFileQuestion q;
    return q;
}

const char* const kCloseResult = "pvCloseResult";

int screenWidth()
{
    QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->availableGeometry().width() : 1024;
}

void centreOnScreen(QWidget& w)
{
    // The widget's centre is taken in its own coordinates, so the difference is the new top left
    // corner. The size must be final before this call.
    if (QScreen* s = QGuiApplication::primaryScreen())
        w.move(s->availableGeometry().center() - w.rect().center());
}

// Display widths as the viewers want them: dates and numbers of a fixed
// width, nothing wider than `cap`. Returns the sum.
int fitDisplayWidths(ds::DataSet& data, int cap, bool typedWidths)
{
    int sum = 0;
    for (ds::Field* f : data.fields()) {
        if (typedWidths) {
            switch (f->dataType()) {
            case ds::FieldType::DateTime: f->setDisplayWidth(10); break;
            case ds::FieldType::SmallInt:
            case ds::FieldType::Integer: f->setDisplayWidth(8); break;
            case ds::FieldType::Float:
            case ds::FieldType::Money: f->setDisplayWidth(10); break;
            default: break;
            }
        }
        // Applies to every type. The widths are set on the dataset's own fields, so they stay
        // changed after the viewer closes. With typed widths and a cap of 20, an integer field and
        // a text field of 200 become 8 and 20, sum 28.
        if (f->displayWidth() > cap)
            f->setDisplayWidth(cap);
        sum += f->displayWidth();
    }
    return sum;
}

} // namespace

void SetCloseResult(QDialog& dialog, int result)
{
    // Kept as a dynamic property, so any QDialog can carry a result without a member for it.
    dialog.setProperty(kCloseResult, result);
}

int TakeCloseResult(QDialog& dialog, int fallback)
{
    const QVariant v = dialog.property(kCloseResult);
    // A stored 0 is still a result; only a property that was never set, or was already taken,
    // gives the fallback.
    if (!v.isValid())
        return fallback;
    // Setting an invalid value removes the property, so a result is taken once and cannot leak
    // into the next run of the dialog.
    dialog.setProperty(kCloseResult, QVariant());
    return v.toInt();
}

ExportFileQuestion SetExportFileQuestion(ExportFileQuestion question)
{
    // The old question goes back to the caller, who can restore it later. Passing an empty
    // function brings the normal file dialog back.
    ExportFileQuestion previous = std::move(exportFileQuestion());
    exportFileQuestion() = std::move(question);
    return previous;
}

// ------------------------------------------------------------------ shared pieces

QString TabDelimitedText(ds::DataSet& DataSet)
{
    QString out;
    // A tab goes before each field and not between them, so every line starts with one: fields A
    // and B give a tab, A, a tab, B.
    for (ds::Field* f : DataSet.fields())
        out += QLatin1Char('\t') + f->fieldName();
    out += QLatin1Char('\n');
    // Keeps attached controls from following the cursor through all rows. Both ways out must
    // enable them again. The cursor is not put back and ends after the last row.
    DataSet.disableControls();
    try {
        DataSet.first();
        while (!DataSet.eof()) {
            for (ds::Field* f : DataSet.fields())
                out += QLatin1Char('\t') + f->text();
            out += QLatin1Char('\n');
            DataSet.next();
        }
    } catch (...) {
        DataSet.enableControls();
        throw;
    }
    DataSet.enableControls();
    return out;
}

void ExportDataSetTabDelimited(QWidget* Parent, ds::DataSet* DataSet)
{
    if (!DataSet || !DataSet->isActive())
        return;
    const QString filter = QStringLiteral("Tab delimited text file (*.csv)");
    const QString fileName = exportFileQuestion()
        ? exportFileQuestion()(Parent, filter)
        : pv::wdg::saveFileName(Parent, Translate(QStringLiteral("Export")), QString(), filter);
    // No name means that the user cancelled, which is not an error.
    if (fileName.isEmpty())
        return;
    const QString text = TabDelimitedText(*DataSet);
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        RaiseError(Translate(QStringLiteral("Nu se poate scrie fisierul ")) + fileName);
    // A file that could not be written in full (a full disk) is an error,
    // not a document to open.
    const QByteArray bytes = text.toUtf8();
    // write() may only fill the file's buffer, so a full disk can show up first in flush(); both
    // are checked.
    if (file.write(bytes) != bytes.size() || !file.flush())
        RaiseError(Translate(QStringLiteral("Nu se poate scrie fisierul ")) + fileName);
    // Closed before it is opened as a document, so that the other program finds it complete and
    // not held open here.
    file.close();
    SayFileWritten(fileName);
    TFFBaseForm::OpenDocumentFile(fileName);
}

void MakeAggregatePairs(ds::DataSet* DataSet, QWidget* Panel, QList<QLabel*>& Labels, QList<QLineEdit*>& Edits)
{
    if (!DataSet || !Panel || DataSet->aggregateCount() == 0)
        return;
    int left = 10;
    for (int i = 0; i < DataSet->aggregateCount(); ++i) {
        const ds::Aggregate* a = DataSet->aggregate(i);
        const ds::Field* f = a->field.isEmpty() ? nullptr : DataSet->findField(a->field);
        // A display width of 10 gives 60 pixels, so with the gap of 10 the second pair starts at
        // 80. An aggregate without a known field is given a width of 10.
        const int width = (f ? f->displayWidth() : 10) * 5 + 10;
        auto* label = new QLabel(a->name, Panel);
        label->setObjectName(QStringLiteral("lbAggregate%1").arg(i + 1));
        label->setGeometry(left, 5, width, 18);
        label->show();
        auto* edit = new QLineEdit(Panel);
        edit->setObjectName(QStringLiteral("edAggregate%1").arg(i + 1));
        edit->setReadOnly(true);
        edit->setGeometry(left, 25, width, 21);
        // This name is the link to the aggregate: ShowAggregateValues looks it up again at each
        // refresh and holds no pointer to it.
        edit->setProperty("pvAggregate", a->name);
        edit->show();
        Labels << label;
        Edits << edit;
        left += width + 10;
    }
    // Reached only when there are aggregates; without them the panel keeps its height.
    Panel->setFixedHeight(72);
}

void ShowAggregateValues(ds::DataSet* DataSet, const QList<QLineEdit*>& Edits)
{
    if (!DataSet)
        return;
    for (QLineEdit* e : Edits) {
        const QString name = e->property("pvAggregate").toString();
        const ds::Aggregate* a = DataSet->findAggregate(name);
        // An aggregate that is gone or a closed dataset empties the box, so no old value stays on
        // screen.
        if (!a || !DataSet->isActive()) {
            e->clear();
            continue;
        }
        const QVariant v = DataSet->aggregateValue(*a);
        // The field's format suits a sum or another value of the field, but not a count, which is
        // a number of rows whatever the field holds.
        const ds::Field* f = a->field.isEmpty() ? nullptr : DataSet->findField(a->field);
        if (v.isNull())
            e->clear();
        else if (f && a->kind != ds::AggregateKind::Count)
            e->setText(f->formatValue(v, true));
        else
            e->setText(v.toString());
    }
}

QString TextPrefixFilter(const QString& FieldName, const QString& Text)
{
    // "upper(F) = 'TEXT*'" compares the start of the field's text: no
    // wildcard but the final "*" we add, a quote doubled inside the literal.
    QString literal = Text.toUpper();
    // Field Nume and text d'or give upper([Nume]) = 'D''OR*'.
    literal.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QStringLiteral("upper([") + FieldName + QStringLiteral("]) = '") + literal + QStringLiteral("*'");
}

bool TextStartsWith(const QString& ValueText, const QString& Text)
{
    return ValueText.startsWith(Text, Qt::CaseInsensitive);
}

bool LocateTextPrefix(ds::DataSet* DataSet, ds::Field* Field, const QString& Text)
{
    // Every text starts with the empty one, so an empty Text would always land on the first row;
    // it is refused instead.
    if (!DataSet || !Field || !DataSet->isActive() || Text.isEmpty())
        return false;
    const int rows = DataSet->recordCount();
    // Compares the displayed text row by row, without moving the cursor until a row matches.
    // Without a match the cursor stays where it was.
    for (int r = 0; r < rows; ++r)
        if (TextStartsWith(DataSet->displayText(r, Field), Text)) {
            DataSet->checkBrowseMode();
            // Rows count from 0 here and records from 1, so row 0 is record 1.
            DataSet->setRecNo(r + 1);
            return true;
        }
    return false;
}

// ------------------------------------------------------------------ viewers

void ShowDataSet(ds::DataSet* DataSet, QWidget* Parent, const QString& Caption,
                 std::function<void(QObject*)> OnDblClick, Qt::WindowStates WindowState, int Width)
{
    if (!DataSet)
        return;
    const int sum = fitDisplayWidths(*DataSet, 20, true);
    TFFShowQuery* viewer = CreateFormStyled<TFFShowQuery>(DataSet->parent(), TFormStyle::fsNormal, true);
    FreeAtEnd free(viewer);
    if (OnDblClick)
        viewer->OnRowDblClick = std::move(OnDblClick);
    viewer->dsObject->setDataSet(DataSet);
    viewer->setWindowTitle(Caption);
    viewer->setWindowState(WindowState);
    // A sum of 28 gives 206 pixels. A wide dataset stops 10 pixels short of the screen, and a
    // Width other than 0 wins over both.
    viewer->resize(Width != 0 ? Width : std::min(sum * 7 + 10, screenWidth() - 10), viewer->height());
    centreOnScreen(*viewer);
    if (Parent) {
        // The viewer's panel goes inside the parent; the viewer lives as
        // long as the parent does.
        viewer->setParent(Parent, Qt::Widget);
        viewer->hide();
        // Only the panel is shown in the parent; the viewer stays behind it, hidden, because it
        // still holds the data source and the handlers.
        viewer->Panel1->setParent(Parent);
        if (Parent->layout())
            Parent->layout()->addWidget(viewer->Panel1);
        viewer->Panel1->show();
        // Without this the guard would delete the viewer on return and leave its panel in the
        // parent.
        free.release();
        return;
    }
    RunModal(*viewer);
}

void ShowDataSetCX(ds::DataSet* DataSet, QWidget* Parent, const QString& Caption, Qt::WindowStates WindowState)
{
    if (!DataSet)
        return;
    // Only the cap of 30 applies; dates and numbers keep their own widths, unlike in ShowDataSet.
    fitDisplayWidths(*DataSet, 30, false);
    TFFShowQueryCX* viewer = CreateForm<TFFShowQueryCX>(DataSet->parent());
    FreeAtEnd free(viewer);
    viewer->dsObject->setDataSet(DataSet);
    viewer->setWindowTitle(Caption);
    viewer->setWindowState(WindowState);
    centreOnScreen(*viewer);
    if (Parent) {
        viewer->setParent(Parent, Qt::Widget);
        viewer->hide();
        // The order of this list is the order of the pieces in the parent's layout.
        for (QWidget* w : {viewer->Panel3, static_cast<QWidget*>(viewer->cxGrid1), viewer->Panel2}) {
            w->setParent(Parent);
            if (Parent->layout())
                Parent->layout()->addWidget(w);
            w->show();
        }
        free.release();
        return;
    }
    RunModal(*viewer);
}

TFFShowAsync* ShowStoredProcResult(ds::DataSet* DataSet, const QString& Caption)
{
    if (DataSet)
        fitDisplayWidths(*DataSet, 30, false);
    auto* viewer = new TFFShowAsync(DataSet ? qobject_cast<QWidget*>(DataSet->parent()) : nullptr);
    // Shows the caller's own dataset, not a copy as the overload for a procedure does.
    viewer->SetDataSet(DataSet, false);
    viewer->setWindowTitle(Caption);
    viewer->show();
    return viewer;
}

TFFShowAsync* ShowStoredProcResult(db::StoredProc& Proc, const QString& Caption)
{
    // A procedure that is already open is not run again, and copying starts at its current row, so
    // rows already read are left out. The copy leaves it at its end.
    if (!Proc.isActive())
        Proc.openProc();
    // A copy of the rows: the window may outlive the procedure's next run.
    auto data = std::make_unique<ds::DataSet>();
    for (int i = 0; i < Proc.fieldCount(); ++i) {
        const db::ResultColumn& c = Proc.column(i);
        // A column of unknown type is kept as text, so that the copy has a field for it.
        data->addFieldDef(c.name, c.type == db::FieldType::Unknown ? db::FieldType::String : c.type, c.size);
    }
    data->createDataSet();
    data->disableControls();
    while (!Proc.eof()) {
        QVariantList row;
        for (int i = 0; i < Proc.fieldCount(); ++i)
            row << Proc.value(i);
        data->appendRecord(row);
        Proc.next();
    }
    // Appending moves through the copy; the window should open on its first row.
    data->first();
    data->enableControls();
    fitDisplayWidths(*data, 30, false);
    auto* viewer = new TFFShowAsync(qobject_cast<QWidget*>(Proc.parent()));
    // Until here the unique_ptr frees the copy if an error stops the work. After release() nothing
    // in this function does.
    viewer->SetDataSet(data.release(), true);
    viewer->setWindowTitle(Caption);
    viewer->show();
    return viewer;
}

int PickFromDataSet(ds::DataSet* DataSet, QObject* Owner, const QString& Caption, bool CtrlDelDeletes)
{
    TFFShowQuery* viewer = CreateForm<TFFShowQuery>(Owner);
    FreeAtEnd free(viewer);
    viewer->dsObject->setDataSet(DataSet);
    // Turns the plain viewer into a picker: OK and Cancel appear and the export goes. The return
    // value only tells how the dialog closed; the chosen row is the one the dataset's cursor is
    // left on.
    viewer->btnOK->setVisible(true);
    viewer->btnCancel->setVisible(true);
    viewer->btnExport->setVisible(false);
    viewer->CtrlDelDeletes = CtrlDelDeletes;
    viewer->setWindowTitle(Caption);
    return RunModal(*viewer);
}

int ShowLookupForm(QObject* Owner, ds::DataSet* Query, const QString& Caption, const QString& FieldName)
{
    // Freed here after the modal run, even though it was given an owner.
    std::unique_ptr<TFFLookupForm> picker(
        TFFLookupForm::Create2(Owner, true, {MakeLookupFilter(FieldName, FieldName)}, Caption, Query));
    return RunModal(*picker);
}

void ShowFieldEditor(QObject* Owner, ds::Field* Field)
{
    TFFEditField::Execute(Owner, Field);
}

void InstallDataSetViewers()
{
    // Lets the base form show a dataset through a stored function, without knowing the viewer
    // classes.
    TFFBaseForm::SetShowDataSetHandler([](ds::DataSet* data) { ShowDataSet(data); });
}

int AutoFitGridColumns(wdg::DBGrid* Grid, int MaxRecords)
{
    if (!Grid)
        return 0;
    const QFontMetrics fm(Grid->font());
    const QFontMetrics titleFm(Grid->horizontalHeader()->font());
    wdg::GridColumns& cols = Grid->columns();
    std::vector<int> widths(std::size_t(cols.count()), 0);
    // Each visible column starts at the width of its title plus three spaces, so short values
    // never cut the title off.
    for (int i = 0; i < cols.count(); ++i)
        if (cols.at(i)->visible())
            widths[std::size_t(i)] = titleFm.horizontalAdvance(cols.at(i)->title() + QStringLiteral("   "));
    ds::DataSet* data = Grid->dataSet();
    if (data && data->isActive()) {
        // Rows are read in place: the dataset's cursor does not move.
        const int rows = std::min(MaxRecords, data->recordCount());
        for (int r = 0; r < rows; ++r)
            for (int i = 0; i < cols.count(); ++i) {
                ds::Field* f = cols.at(i)->field();
                if (!cols.at(i)->visible() || !f)
                    continue;
                const QVariant v = data->value(r, f);
                // A null measures as empty text and leaves the width as it is.
                const QString text = v.isNull() ? QString() : f->formatValue(v, false);
                widths[std::size_t(i)] = std::max(widths[std::size_t(i)], fm.horizontalAdvance(text));
            }
    }
    int total = 0;
    // Hidden columns keep their width and are left out of the total.
    for (int i = 0; i < cols.count(); ++i)
        if (cols.at(i)->visible()) {
            cols.at(i)->setWidth(widths[std::size_t(i)]);
            total += widths[std::size_t(i)];
        }
    // Positive when the columns do not fit: widths 120 and 200 in a viewport of 300 give 20, in
    // one of 400 they give -80.
    return total - Grid->viewport()->width();
}

} // namespace pv
