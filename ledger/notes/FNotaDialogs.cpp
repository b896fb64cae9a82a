/*
 * Builds the dialogs the note screen opens: the split of an account over cost centres, an
 * account's attribute values, the VAT entry and the fields of a posting model. The first three are
 * thin views: their grids and editors work through data sources on datasets of the business
 * object, which also does the calculating and checking. The model fields dialog stands apart from
 * the datasets. It takes a copy of the values, BuildFieldControls turns them into editors, and
 * Values reads the editors back into a new structure for the caller.
 */
#include "ledger/notes/FNotaDialogs.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableWidget>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include "framework/data/DictionaryLookups.h"
#include "framework/data/FBODictionary.h"
#include "framework/forms/FormHostServices.h"
#include "ledger/database/PostingExpression.h"
#include "ledger/notes/BONotaContabila.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/widgets/DBEditors.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataSource.h"

namespace pv {

// Lays out the buttons, the split grid and the totals. The business object is only pointed to, so
// it has to outlive the dialog. Buttons and shortcuts alike hand their action to run, which keeps
// error display and the totals the same whichever way a command was given.
TFFNotaCentruCost::TFFNotaCentruCost(TFBONotaContabila* bo, QWidget* parent) : QDialog(parent), m_bo(bo)
{
    setObjectName(QStringLiteral("FFNotaCentruCost"));
    setWindowTitle(QStringLiteral("Centre de cost"));
    auto* layout = new QVBoxLayout(this);
    auto* buttons = new QHBoxLayout;
    layout->addLayout(buttons);
    // The outer lambda captures by reference and is used only inside the constructor. The click
    // handler outlives it, so it has to hold its own copy of the step.
    const auto button = [&](const char* name, const QString& caption, const std::function<void()>& step) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        // QDialog makes its push buttons auto-default, and Enter would then press whichever one
        // has the focus. With this off, Enter is left to the OK button, set as default below.
        b->setAutoDefault(false);
        buttons->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, step] { run(step); });
        return b;
    };
    button("btnInsert", QStringLiteral("Adauga (ins)"), [this] { m_bo->AddSplitRow(); });
    button("btnDelete", QStringLiteral("Sterge (del)"), [this] { m_bo->DeleteSplitRow(); });
    button("btnTOt", QStringLiteral("Adauga ramas (ctrl + R)"), [this] { m_bo->AddRemainderSplitRow(); });
    button("btnMacheta", QStringLiteral("Alege macheta (ctrl + M)"), [this] { m_bo->ChooseCostCentreTemplate(); });
    button("btnAdaugaSimilar", QStringLiteral("Adauga similar "), [this] { m_bo->AddSimilarSplitRow(); });
    button("cxButton1", QStringLiteral("Preia din clipboard"), [this] { OnPasteRows(); });
    auto* ok = button("btnOK", QStringLiteral("OK"), [this] { OnCheckSplit(); });
    ok->setDefault(true);

    m_rows = new wdg::DataSource(this);
    m_rows->setDataSet(bo->NotaXCentruCost());
    m_grid = new wdg::DBGrid(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setDataSource(m_rows);
    auto& cols = m_grid->columns();
    cols.clear();
    // One column per cost-centre level that exists, titled by its name.
    auto* levels = qobject_cast<ds::DataSet*>(FindSharedLookup(QStringLiteral("qTipCentruCostInit")));
    // Titles used when the level lookup is missing or can't be read, indexed by level - 1: level 3
    // takes "Centru buget". Without the lookup all four columns are shown.
    const char* fallback[] = {"Centru cost", "Centru cost 2", "Centru buget", "CentruCost4"};
    for (int level = 1; level <= 4; ++level) {
        QString title = QString::fromLatin1(fallback[level - 1]);
        bool exists = true;
        if (levels) {
            // The lookup only refines the grid, so a failure to open or read it is swallowed. An
            // exception from open or locate leaves exists at true, and the column stays with its
            // fallback title. Only a locate that finds no row for the level removes the column.
            try {
                if (!levels->isActive())
                    levels->open();
                exists = levels->locate(QStringLiteral("Ordine"), level);
                if (exists)
                    title = levels->fieldByName(QStringLiteral("Name"))->asString();
            } catch (...) {
            }
        }
        if (exists)
            cols.add(QStringLiteral("CentruCost%1").arg(level), title, 150);
    }
    cols.add(QStringLiteral("Valoare"), QStringLiteral("Valoare"), 90);
    cols.add(QStringLiteral("Procent"), QStringLiteral("Procent"), 60);
    cols.add(QStringLiteral("NrComanda"), QStringLiteral("Nr.Comanda"), 80);
    cols.add(QStringLiteral("Explicatie"), QStringLiteral("Explicatie"), 150);
    layout->addWidget(m_grid);
    // The filter sees the keys sent to the grid itself, before the grid handles them.
    m_grid->installEventFilter(this);

    auto* totals = new QHBoxLayout;
    totals->addWidget(new QLabel(QStringLiteral("Alocat"), this));
    m_alocat = new QLabel(this);
    m_alocat->setObjectName(QStringLiteral("lblAlocat"));
    totals->addWidget(m_alocat);
    totals->addWidget(new QLabel(QStringLiteral("Ramas de alocat"), this));
    m_ramas = new QLabel(this);
    m_ramas->setObjectName(QStringLiteral("lblRamas"));
    totals->addWidget(m_ramas);
    layout->addLayout(totals);

    // The captions of the buttons only mention these keys; the shortcuts below are what makes them
    // work.
    auto* del = new QShortcut(QKeySequence(Qt::Key_Delete), this);
    connect(del, &QShortcut::activated, this, [this] { run([this] { m_bo->DeleteSplitRow(); }); });
    auto* ins = new QShortcut(QKeySequence(Qt::Key_Insert), this);
    connect(ins, &QShortcut::activated, this, [this] { run([this] { m_bo->AddSplitRow(); }); });
    auto* pattern = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_M), this);
    connect(pattern, &QShortcut::activated, this, [this] { run([this] { m_bo->ChooseCostCentreTemplate(); }); });
    auto* rest = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_R), this);
    connect(rest, &QShortcut::activated, this, [this] { run([this] { m_bo->AddRemainderSplitRow(); }); });
    resize(800, 350);
}

// Runs one command of the dialog and then refreshes the totals. When the step throws, the refresh
// is skipped, so the labels keep their earlier figures. The exception is handed to the host's
// error handler here because it must not travel out of a slot into Qt's event loop.
void TFFNotaCentruCost::run(const std::function<void()>& step)
{
    try {
        step();
        RefreshLabels();
    } catch (...) {
        FormHostHandleError(std::current_exception());
    }
}

bool TFFNotaCentruCost::eventFilter(QObject* watched, QEvent* event)
{
    // While a cell is being edited the character belongs to its editor, so the picker is offered
    // only when the grid isn't editing.
    if (watched == m_grid && event->type() == QEvent::KeyPress && !m_grid->isEditing()) {
        auto* key = static_cast<QKeyEvent*>(event);
        const QModelIndex current = m_grid->currentIndex();
        const auto& cols = m_grid->columns();
        const QString field = current.isValid() && current.column() < cols.count()
                                  ? cols.at(current.column())->fieldName()
                                  : QString();
        const QString text = key->text();
        const bool plain = !(key->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier));
        // Codes 48 to 122 run from "0" to "z", taking in digits, both letter cases and the signs
        // between them; a space (32) falls outside. Ctrl and Shift combinations are left to the
        // normal handling, which keeps Ctrl+M and Ctrl+R out of the picker.
        if (plain && field.startsWith(QStringLiteral("CentruCost")) && text.size() == 1 && text[0].unicode() >= 48
            && text[0].unicode() <= 122) {
            // The level is the last digit of the field name: typing "4" in CentruCost2 opens the
            // picker of level 2 with the character "4".
            const int level = field.right(1).toInt();
            run([this, text, level] { m_bo->PickCostCentre(text[0].unicode(), level); });
            // The key is consumed, otherwise the grid would also act on the same character.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// The remainder is recalculated first, since the labels take their text from the two fields read
// afterwards. displayText is used so that the figures keep the formatting of the fields.
void TFFNotaCentruCost::RefreshLabels()
{
    m_bo->RefreshSplitRemainder();
    ds::DataSet* fake = m_bo->FakeCentru();
    m_alocat->setText(fake->fieldByName(QStringLiteral("DeBagat"))->displayText());
    m_ramas->setText(fake->fieldByName(QStringLiteral("Ramas"))->displayText());
}

// A refused split leaves the dialog open with its rows untouched by this method. It has no error
// handling of its own: from the OK button it goes through run, while a direct caller gets any
// exception.
void TFFNotaCentruCost::OnCheckSplit()
{
    if (m_bo->CheckCostCentreSplit())
        accept();
}

void TFFNotaCentruCost::OnPasteRows() { m_bo->PasteSplitRows(QApplication::clipboard()->text()); }

// Binds the grid to the attribute rows and keeps the choices of "Valoare" in step with the
// attribute of the current row.
TFFNotaAtribut::TFFNotaAtribut(TFBONotaContabila* bo, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FFNotaAtribut"));
    setWindowTitle(QStringLiteral("Atribut cont nota contabila"));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addStretch();
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("btnOK"));
    top->addWidget(ok);
    layout->addLayout(top);
    connect(ok, &QPushButton::clicked, this, [this, bo] {
        try {
            // A row still being edited or inserted is posted before closing. If the post throws,
            // accept isn't reached: the error is shown and the dialog stays open with the row for
            // correction.
            if (bo->NotaXAtribut()->state() != ds::DataSetState::Browse)
                bo->NotaXAtribut()->post();
            accept();
        } catch (...) {
            FormHostHandleError(std::current_exception());
        }
    });
    m_rows = new wdg::DataSource(this);
    m_rows->setDataSet(bo->NotaXAtribut());
    m_grid = new wdg::DBGrid(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setDataSource(m_rows);
    m_grid->columns().clear();
    m_grid->columns().add(QStringLiteral("AtributLK"), QStringLiteral("Atribut"), 150);
    m_grid->columns().add(QStringLiteral("Value"), QStringLiteral("Valoare"), 150);
    m_grid->setCtrlDelDeletes(true);
    layout->addWidget(m_grid);
    m_attributes = nullptr;
    // "Valoare" offers the values the current row's attribute allows.
    const auto offerValues = [this, bo] {
        wdg::GridColumn* column = m_grid->columns().find(QStringLiteral("Value"));
        ds::DataSet* rows = bo->NotaXAtribut();
        if (!column || !rows->isActive())
            return;
        // With no rows and no insert under way there is no attribute to read, so a null one is
        // passed. During the insert of a first row the state is no longer Browse, and the field of
        // the new row is read instead.
        const QVariant attribute = rows->isEmpty() && rows->state() == ds::DataSetState::Browse
                                       ? QVariant()
                                       : rows->fieldByName(QStringLiteral("IdAttribute"))->value();
        // The list is only a help for typing, so a failure to get the values is swallowed and the
        // column keeps the list it had.
        try {
            column->setPickList(bo->AttributeValues(attribute));
        } catch (...) {
        }
    };
    // The choices have to be renewed in two cases: on moving to another row, and on changing the
    // attribute within the same row, which the second connection catches by the IdAttribute field.
    connect(m_rows, &wdg::DataSource::recordChanged, this, offerValues);
    connect(m_rows, &wdg::DataSource::fieldChanged, this, [offerValues](ds::Field* f) {
        if (f && f->fieldName().compare(QStringLiteral("IdAttribute"), Qt::CaseInsensitive) == 0)
            offerValues();
    });
    resize(400, 300);
}

// Puts fields of two datasets on one form: the VAT option and VAT value belong to the note line,
// the base and the total to the business object's Fake dataset. There is no OK button, as the
// editors work on those datasets directly through their data sources.
TFFCalculTVA::TFFCalculTVA(TFBONotaContabila* bo, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FFCalculTVA"));
    setWindowTitle(QStringLiteral("Introducere TVA"));
    m_line = new wdg::DataSource(this);
    m_line->setDataSet(bo->Detail());
    m_fake = new wdg::DataSource(this);
    m_fake->setDataSet(bo->Fake());
    m_options = new wdg::DataSource(this);
    m_options->setDataSet(qobject_cast<ds::DataSet*>(FindSharedLookup(QStringLiteral("TVAEx"))));
    auto* form = new QFormLayout(this);
    auto* option = new wdg::DBLookupCombo(this);
    option->setObjectName(QStringLiteral("cbCota"));
    option->setDataSource(m_line);
    option->setDataField(QStringLiteral("CodTVA"));
    option->setListSource(m_options);
    option->setKeyField(QStringLiteral("Cod"));
    option->setListField(QStringLiteral("Denumire"));
    form->addRow(QStringLiteral("Cota TVA"), option);
    const auto edit = [&](const char* name, wdg::DataSource* source, const char* field, const QString& caption) {
        auto* e = new wdg::DBEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setDataSource(source);
        e->setDataField(QLatin1String(field));
        form->addRow(caption, e);
    };
    edit("edtBaza", m_fake, "BazaImpozitare", QStringLiteral("Baza Imp"));
    edit("edtValTVA", m_line, "DebitValue", QStringLiteral("Val TVA"));
    edit("edtTotal", m_fake, "ValTotal", QStringLiteral("Val tot"));
}

// ------------------------------------------------------------------ model fields

namespace {

bool isDateField(const ledger::ModelField& f) { return f.tip.compare(QLatin1String("DateTime"), Qt::CaseInsensitive) == 0; }

// Makes a drop-down whose items show the second value of a pair and carry the first as text. Keys
// and the value sought both go through valueText, so they are compared as text whatever type they
// came in. A null value, or one not among the rows, selects the empty item at index 0.
QComboBox* lookupBox(const QList<QPair<QVariant, QVariant>>& rows, const QVariant& value, QWidget* parent)
{
    auto* box = new QComboBox(parent);
    box->addItem(QString(), QVariant()); // no value
    for (const auto& r : rows)
        box->addItem(ledger::valueText(r.second), ledger::valueText(r.first));
    const int at = value.isNull() ? 0 : box->findData(ledger::valueText(value));
    box->setCurrentIndex(at >= 0 ? at : 0);
    return box;
}

QVariant boxValue(const QComboBox* box) { return box->currentData(); }

} // namespace

// Builds only the frame: an empty header, a grid with no rows and the buttons. BuildFieldControls
// has to be called afterwards, and once only, as a second call would insert the lines again.
TFFNotaContabilaFields::TFFNotaContabilaFields(const QList<ledger::ModelField>& fields,
                                               const ledger::ModelDocumentValues& values, LookupRows lookups,
                                               QWidget* parent)
    : QDialog(parent), m_fields(fields), m_values(values), m_lookups(std::move(lookups))
{
    setObjectName(QStringLiteral("FFNotaContabilaFields"));
    setWindowTitle(QStringLiteral("Campuri nota contabila"));
    // The order of m_lineFields is the order of the grid's columns; fillLine and Values both use
    // the column number as an index into it.
    for (const auto& f : m_fields)
        if (f.multiplu)
            m_lineFields << f;
    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    m_header = new QWidget(this);
    // A layout created with a widget as parent installs itself on it, which is how
    // BuildFieldControls gets this grid back from m_header.
    new QGridLayout(m_header);
    left->addWidget(m_header);
    m_lines = new QTableWidget(0, int(m_lineFields.size()), this);
    m_lines->setObjectName(QStringLiteral("DBGrid1"));
    QStringList titles;
    for (const auto& f : m_lineFields)
        titles << f.nume;
    m_lines->setHorizontalHeaderLabels(titles);
    m_lines->horizontalHeader()->setDefaultSectionSize(100);
    left->addWidget(m_lines, 1);
    layout->addLayout(left, 1);
    auto* buttons = new QVBoxLayout;
    auto* apply = new QPushButton(QStringLiteral("Aplica formule"), this);
    apply->setObjectName(QStringLiteral("btnAplica"));
    apply->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Renunta"), this);
    cancel->setObjectName(QStringLiteral("btnRenunta"));
    auto* add = new QPushButton(QStringLiteral("Adauga linie"), this);
    add->setObjectName(QStringLiteral("btnAdaugaLinie"));
    auto* remove = new QPushButton(QStringLiteral("Sterge linie"), this);
    remove->setObjectName(QStringLiteral("btnStergeLinie"));
    for (QPushButton* b : {apply, cancel, add, remove})
        buttons->addWidget(b);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    connect(apply, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(add, &QPushButton::clicked, this, &TFFNotaContabilaFields::AddLine);
    connect(remove, &QPushButton::clicked, this, &TFFNotaContabilaFields::DeleteLine);
}

void TFFNotaContabilaFields::BuildFieldControls()
{
    // Asks for the rows of a lookup once and keeps them, so fields and lines that share a list
    // don't fetch it again. Without a lookup function the list is empty and the box offers just
    // its empty item. The reference points into the hash and holds only until the next insert, so
    // it is used at once.
    auto rowsOf = [this](int lookupId) -> const QList<QPair<QVariant, QVariant>>& {
        if (!m_lookupCache.contains(lookupId))
            m_lookupCache.insert(lookupId, m_lookups ? m_lookups(lookupId) : QList<QPair<QVariant, QVariant>>());
        return m_lookupCache[lookupId];
    };
    auto* grid = static_cast<QGridLayout*>(m_header->layout());
    int row = 0;
    for (const auto& f : m_fields) {
        if (f.multiplu)
            continue;
        // Values are keyed by the field code in lower case, here and in m_editors, fillLine and
        // Values.
        const QVariant value = m_values.header.value(f.cod.toLower());
        auto* label = new QLabel(f.nume + QStringLiteral(" [ ") + f.cod + QStringLiteral(" ]"), m_header);
        QWidget* editor = nullptr;
        if (f.lookupId != 0) {
            editor = lookupBox(rowsOf(f.lookupId), value, m_header);
        } else if (isDateField(f)) {
            auto* date = new QDateEdit(m_header);
            date->setCalendarPopup(true);
            date->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
            // The text is tried as an ISO date first: "2024-03-05" appears as 05/03/2024. If that
            // fails, a real QDateTime gives its own date, and anything else, a missing value
            // included, starts at today.
            const QDateTime d = value.isNull() ? QDateTime() : QDateTime::fromString(ledger::valueText(value), Qt::ISODate);
            date->setDate(d.isValid() ? d.date() : (value.typeId() == QMetaType::QDateTime ? value.toDateTime().date()
                                                                                           : QDate::currentDate()));
            editor = date;
        } else {
            editor = new QLineEdit(ledger::valueText(value), m_header);
        }
        editor->setObjectName(f.cod);
        label->setBuddy(editor);
        grid->addWidget(label, row, 0);
        grid->addWidget(editor, row, 1);
        m_editors.insert(f.cod.toLower(), editor);
        ++row;
    }
    for (int i = 0; i < m_values.lines.size(); ++i) {
        m_lines->insertRow(i);
        fillLine(i, m_values.lines[i]);
    }
}

// Fills one existing row by column: a box for a field with a lookup, an editable text item for the
// others. Codes missing from the hash give empty cells, which is how AddLine gets a blank row.
// Unlike in the header, an empty date stays empty here.
void TFFNotaContabilaFields::fillLine(int row, const QHash<QString, QVariant>& values)
{
    for (int c = 0; c < m_lineFields.size(); ++c) {
        const ledger::ModelField& f = m_lineFields[c];
        const QVariant value = values.value(f.cod.toLower());
        if (f.lookupId != 0) {
            if (!m_lookupCache.contains(f.lookupId))
                m_lookupCache.insert(f.lookupId, m_lookups ? m_lookups(f.lookupId) : QList<QPair<QVariant, QVariant>>());
            m_lines->setCellWidget(row, c, lookupBox(m_lookupCache[f.lookupId], value, m_lines));
        } else {
            QString text = ledger::valueText(value);
            if (isDateField(f) && value.typeId() == QMetaType::QDateTime)
                text = value.toDateTime().date().toString(Qt::ISODate);
            m_lines->setItem(row, c, new QTableWidgetItem(text));
        }
    }
}

// Null for a text cell, which holds an item and no widget; Values uses this to tell the two kinds
// apart.
QWidget* TFFNotaContabilaFields::lineCell(int row, int column) const { return m_lines->cellWidget(row, column); }

void TFFNotaContabilaFields::AddLine()
{
    // The row count before the insert is the index of the new last row.
    const int row = m_lines->rowCount();
    m_lines->insertRow(row);
    fillLine(row, {});
    m_lines->setCurrentCell(row, 0);
}

void TFFNotaContabilaFields::DeleteLine()
{
    // currentRow is -1 when no cell is current, and then nothing is removed.
    const int row = m_lines->currentRow();
    if (row >= 0)
        m_lines->removeRow(row);
}

// Reads the controls into a new structure and leaves m_values as it was; only the version id is
// carried over. Lookup keys come back as text. A header date comes back as a QDateTime at
// midnight, a line date as the text of its cell.
ledger::ModelDocumentValues TFFNotaContabilaFields::Values() const
{
    ledger::ModelDocumentValues out;
    out.idDocumentDefVersion = m_values.idDocumentDefVersion;
    // Null and blank values are left out, so a missing code means "not filled in". A date editor
    // holds some date at all times, so header dates are kept.
    auto keep = [](QHash<QString, QVariant>& into, const QString& cod, const QVariant& v) {
        if (!v.isNull() && !ledger::valueText(v).trimmed().isEmpty())
            into.insert(cod.toLower(), v);
    };
    for (const auto& f : m_fields) {
        if (f.multiplu)
            continue;
        // The casts match the three editor kinds BuildFieldControls creates. A field with no
        // editor gives null, fails all of them and is left out.
        QWidget* w = m_editors.value(f.cod.toLower());
        if (auto* box = qobject_cast<QComboBox*>(w))
            keep(out.header, f.cod, boxValue(box));
        else if (auto* date = qobject_cast<QDateEdit*>(w))
            keep(out.header, f.cod, QDateTime(date->date(), QTime(0, 0)));
        else if (auto* edit = qobject_cast<QLineEdit*>(w))
            keep(out.header, f.cod, edit->text().trimmed());
    }
    for (int r = 0; r < m_lines->rowCount(); ++r) {
        QHash<QString, QVariant> line;
        for (int c = 0; c < m_lineFields.size(); ++c) {
            if (auto* box = qobject_cast<QComboBox*>(lineCell(r, c)))
                keep(line, m_lineFields[c].cod, boxValue(box));
            else if (const QTableWidgetItem* item = m_lines->item(r, c))
                keep(line, m_lineFields[c].cod, item->text().trimmed());
        }
        // A row with nothing filled in is still added, as an empty hash, so the lines match the
        // grid's rows in number and order.
        out.lines << line;
    }
    return out;
}

} // namespace pv

#include "moc_FNotaDialogs.cpp"
