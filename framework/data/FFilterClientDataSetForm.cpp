/*
 * Adapts the shared filter dialog to a list filter, which itself holds the conditions and sort
 * entries. When the bound dataset opens, an active filter creates this dialog if no question is
 * installed, calls it through OnExecute and then applies the conditions to the query; a false
 * answer aborts the open.
 */
#include "framework/data/FFilterClientDataSetForm.h"

#include <QGridLayout>
#include <QPushButton>

#include "framework/data/FilterClientDataset.h"
#include "platform/widgets/FileDialogs.h"

namespace pv {

namespace {

FilterDialogTexts listTexts()
{
    FilterDialogTexts t;
    t.caption = QStringLiteral("Filter & Order");
    // The three operand lists share one order: entry 5 is "starts with" here and " like " in
    // SqlOperands().
    t.operandItems = {QStringLiteral("="),  QStringLiteral(">"),           QStringLiteral(">="),
                      QStringLiteral("<"),  QStringLiteral("<="),          QStringLiteral("starts with"),
                      QStringLiteral("<>"), QStringLiteral("Is Null")};
    t.operandCaptions = TFilterClientDataset::OperandCaptions();
    t.sqlOperands = TFilterClientDataset::SqlOperands();
    t.noRecords = QStringLiteral("No records");
    t.lookupLikeError = QStringLiteral("You can not use string fields for this operand!");
    t.nonStringLikeError = QStringLiteral("You must use string fields for this operand!");
    return t;
}

} // namespace

TFFilterClientDataSetForm::TFFilterClientDataSetForm(TFilterClientDataset* filter)
    : TFilterOrderDialog(filter, listTexts())
{
    m_load = new QPushButton(filter->TranslateText(QStringLiteral("Load filter")));
    m_load->setObjectName(QStringLiteral("LoadFilter"));
    m_save = new QPushButton(filter->TranslateText(QStringLiteral("Save filter")));
    m_save->setObjectName(QStringLiteral("SaveFilter"));
    filterGrid()->addWidget(m_load, 7, 1);
    filterGrid()->addWidget(m_save, 7, 2);
    // A filter without an owner has nowhere to keep files from.
    m_load->setVisible(filter->parent() != nullptr);
    m_save->setVisible(filter->parent() != nullptr);

    connect(m_load, &QPushButton::clicked, this, [this] {
        const QString f =
            pv::wdg::openFileName(this, QString(), core()->FilterFolder(), QStringLiteral("Filtru (*.flt)"));
        if (!f.isEmpty()) {
            // The file's conditions are added after those already held; loading alone leaves the
            // query text as it was.
            core()->LoadFilterFromFile(f);
            Refresh();
        }
    });
    connect(m_save, &QPushButton::clicked, this, [this] {
        QString f = pv::wdg::saveFileName(this, QString(), core()->FilterFolder(), QStringLiteral("Filtru (*.flt)"));
        if (f.isEmpty())
            return;
        // Only the part after the last slash counts: "/a.b/list" becomes "/a.b/list.flt", while
        // "list.txt" stays.
        if (!f.section(QLatin1Char('/'), -1).contains(QLatin1Char('.')))
            f += QLatin1String(".flt");
        // Without conditions this returns before opening the file, so nothing is written.
        core()->SaveFilterToFile(f);
    });

    filter->OnExecute = [this] { return Ask(); };
    Refresh();
}

bool TFFilterClientDataSetForm::noRecordsState() const { return core()->NoRecords(); }

// While on, the condition text is just " 1 = 0"; the stored conditions are kept and count again
// once it is off.
void TFFilterClientDataSetForm::noRecordsChanged(bool on) { core()->SetNoRecords(on); }

} // namespace pv

#include "moc_FFilterClientDataSetForm.cpp"
