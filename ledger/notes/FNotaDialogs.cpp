#include "ledger/notes/FNotaDialogs.h"

#include <QApplication>
#include <QClipboard>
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
#include "ledger/notes/BONotaContabila.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/widgets/DBEditors.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataSource.h"

namespace pv {

TFFNotaCentruCost::TFFNotaCentruCost(TFBONotaContabila* bo, QWidget* parent) : QDialog(parent), m_bo(bo)
{
    setObjectName(QStringLiteral("FFNotaCentruCost"));
    setWindowTitle(QStringLiteral("Centre de cost"));
    auto* layout = new QVBoxLayout(this);
    auto* buttons = new QHBoxLayout;
    layout->addLayout(buttons);
    const auto button = [&](const char* name, const QString& caption, const std::function<void()>& step) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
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
    const char* fallback[] = {"Centru cost", "Centru cost 2", "Centru buget", "CentruCost4"};
    for (int level = 1; level <= 4; ++level) {
        QString title = QString::fromLatin1(fallback[level - 1]);
        bool exists = true;
        if (levels) {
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
    if (watched == m_grid && event->type() == QEvent::KeyPress && !m_grid->isEditing()) {
        auto* key = static_cast<QKeyEvent*>(event);
        const QModelIndex current = m_grid->currentIndex();
        const auto& cols = m_grid->columns();
        const QString field = current.isValid() && current.column() < cols.count()
                                  ? cols.at(current.column())->fieldName()
                                  : QString();
        const QString text = key->text();
        const bool plain = !(key->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier));
        if (plain && field.startsWith(QStringLiteral("CentruCost")) && text.size() == 1 && text[0].unicode() >= 48
            && text[0].unicode() <= 122) {
            const int level = field.right(1).toInt();
            run([this, text, level] { m_bo->PickCostCentre(text[0].unicode(), level); });
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFFNotaCentruCost::RefreshLabels()
{
    m_bo->RefreshSplitRemainder();
    ds::DataSet* fake = m_bo->FakeCentru();
    m_alocat->setText(fake->fieldByName(QStringLiteral("DeBagat"))->displayText());
    m_ramas->setText(fake->fieldByName(QStringLiteral("Ramas"))->displayText());
}

void TFFNotaCentruCost::OnCheckSplit()
{
    if (m_bo->CheckCostCentreSplit())
        accept();
}

void TFFNotaCentruCost::OnPasteRows() { m_bo->PasteSplitRows(QApplication::clipboard()->text()); }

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
    resize(400, 300);
}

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

} // namespace pv
