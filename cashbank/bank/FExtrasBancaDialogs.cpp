#include "cashbank/bank/FExtrasBancaDialogs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "framework/forms/FormHostServices.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataSource.h"

namespace pv {

namespace statementdialogs {

QPushButton* button(QWidget* owner, QHBoxLayout* row, const QString& caption, const char* name)
{
    auto* b = new QPushButton(caption, owner);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    row->addWidget(b);
    return b;
}

// Runs a handler of the owner; an error is shown and the dialog stays.
bool guarded(const std::function<void()>& step)
{
    try {
        if (step)
            step();
        return true;
    } catch (...) {
        FormHostHandleError(std::current_exception());
        return false;
    }
}

} // namespace statementdialogs

using namespace statementdialogs;

TFFExtrasContNote::TFFExtrasContNote(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FFExtrasContNote"));
    setWindowTitle(QStringLiteral("Adaugare documente extras"));
    auto* layout = new QVBoxLayout(this);
    m_grid = new wdg::DBGrid(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    layout->addWidget(m_grid);
    auto* row = new QHBoxLayout;
    QPushButton* add = button(this, row, QStringLiteral("Adauga document"), "btnAdaugaDocument");
    add->setDefault(true);
    QPushButton* all = button(this, row, QStringLiteral("Adauga toate"), "btnAdaugaToate");
    row->addStretch();
    QPushButton* close = button(this, row, QStringLiteral("Inchide"), "btnInchide");
    layout->addLayout(row);
    connect(add, &QPushButton::clicked, this, [this] { guarded(OnAddNote); });
    connect(all, &QPushButton::clicked, this, [this] {
        if (guarded(OnAddAll))
            accept();
    });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    resize(850, 450);
}

void TFFExtrasContNote::Bind(wdg::DataSource* notes)
{
    m_grid->setDataSource(notes);
    auto& cols = m_grid->columns();
    cols.clear();
    cols.add(QStringLiteral("TipDocument"), QStringLiteral("Document|Tip"), 160);
    cols.add(QStringLiteral("DocumentNumber"), QStringLiteral("Document|Numar"), 90);
    cols.add(QStringLiteral("DocumentDate"), QStringLiteral("Document|Data"), 80);
    cols.add(QStringLiteral("Debit"), QStringLiteral("Debit"), 100);
    cols.add(QStringLiteral("Credit"), QStringLiteral("Credit"), 100);
    cols.add(QStringLiteral("Partener"), QStringLiteral("Partener"), 180);
    cols.add(QStringLiteral("Comment"), QStringLiteral("Comentariu"), 200);
}

TFFExtrasConfirmareFisier::TFFExtrasConfirmareFisier(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FFExtrasConfirmareFisier"));
    setWindowTitle(QStringLiteral("Confirmare fisier extras"));
    auto* layout = new QVBoxLayout(this);
    m_file = new QLabel(this);
    m_file->setObjectName(QStringLiteral("lblFisier"));
    layout->addWidget(m_file);
    m_grid = new wdg::DBGrid(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    layout->addWidget(m_grid);
    auto* row = new QHBoxLayout;
    QPushButton* reimport = button(this, row, QStringLiteral("Reimporta fisier"), "btnReimporta");
    row->addStretch();
    QPushButton* process = button(this, row, QStringLiteral("Prelucreaza"), "btnPrelucreaza");
    QPushButton* close = button(this, row, QStringLiteral("Inchide"), "btnInchide");
    layout->addLayout(row);
    connect(reimport, &QPushButton::clicked, this, [this] { guarded(OnReimport); });
    connect(process, &QPushButton::clicked, this, &QDialog::accept);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    resize(1000, 500);
}

void TFFExtrasConfirmareFisier::Bind(wdg::DataSource* rows)
{
    m_grid->setDataSource(rows);
    auto& cols = m_grid->columns();
    cols.clear();
    cols.add(QStringLiteral("Data"), QStringLiteral("Data"), 80);
    cols.add(QStringLiteral("TipTran"), QStringLiteral("Tip tranzactie"), 70);
    cols.add(QStringLiteral("TipDocument"), QStringLiteral("Tip document"), 150);
    cols.add(QStringLiteral("Partener"), QStringLiteral("Partener"), 160);
    cols.add(QStringLiteral("Debit"), QStringLiteral("Debit"), 90);
    cols.add(QStringLiteral("Credit"), QStringLiteral("Credit"), 90);
    cols.add(QStringLiteral("Referinta"), QStringLiteral("Referinta"), 150);
    cols.add(QStringLiteral("Descriere"), QStringLiteral("Descriere"), 300);
    cols.add(QStringLiteral("Selectat"), QStringLiteral("Selectat"), 50);
    cols.add(QStringLiteral("Prelucrat"), QStringLiteral("Prelucrat"), 50);
}

void TFFExtrasConfirmareFisier::ShowFile(const QString& fileName) { m_file->setText(QStringLiteral("Fisier: ") + fileName); }

} // namespace pv
