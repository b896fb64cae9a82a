/*
 * Builds a report's dialog by adding a fields page in front of the pages of TFilterOrderDialog and
 * supplying that base with its Romanian texts and operands. The base works directly on the
 * report's Choices, while the no-records flag is read from and written to the report through the
 * two small methods at the end. Constructing the form also makes it the report's OnExecute
 * handler, so executing the report leads to Ask.
 */
#include "framework/data/ReportClientDataSetForm.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>

#include "framework/data/ReportClientDataset.h"

namespace pv {

namespace {

// The three operand lists are parallel and share one index: entry 1 is "mai mare" in the list, "
// mai mare decat " in the caption and the second SQL operand. Adding or moving an operand means
// changing all of them.
FilterDialogTexts reportTexts()
{
    FilterDialogTexts t;
    t.caption = QStringLiteral("Fields & Filter & Order");
    t.operandItems = {QStringLiteral("egal"),    QStringLiteral("mai mare"),         QStringLiteral("mai mare sau egal"),
                      QStringLiteral("mai mic"), QStringLiteral("mai mic sau egal"), QStringLiteral("incepe cu"),
                      QStringLiteral("diferit")};
    t.operandCaptions = {QStringLiteral(" egal cu "),          QStringLiteral(" mai mare decat "),
                         QStringLiteral(" mai mare sau egal cu "), QStringLiteral(" mai mic decat "),
                         QStringLiteral(" mai mic sau egal cu "),  QStringLiteral(" incepe cu "),
                         QStringLiteral(" diferit de ")};
    // Takes the first seven SQL operands to match the seven texts above, so this relies on the
    // order in TFilterClientDataset.
    t.sqlOperands = TFilterClientDataset::SqlOperands().mid(0, 7);
    t.noRecords = QStringLiteral("Fara inregistrari");
    t.lookupLikeError = QStringLiteral("Acest operand nu lucreaza cu campuri string!");
    t.nonStringLikeError = QStringLiteral("Acest operand nu lucreaza decat cu campuri string!");
    t.stopOnEmptyValue = true;
    return t;
}

} // namespace

// The report must not be null: its Choices are passed to the base before m_report is even set.
TFReportClientDataSetForm::TFReportClientDataSetForm(TReportClientDataset* report)
    : TFilterOrderDialog(&report->Choices(), reportTexts()), m_report(report)
{
    // The fields page shows what the report offers; nothing on it changes
    // the report.
    auto* fieldsPage = new QWidget;
    auto* grid = new QGridLayout(fieldsPage);
    grid->addWidget(new QLabel(QStringLiteral("Available fields")), 0, 0);
    m_available = new QListWidget;
    m_available->setObjectName(QStringLiteral("AvailableFields"));
    // Filled once, so fields added to the report later do not appear in an existing form.
    for (int i = 0; i < report->FilterFields()->Count(); ++i)
        m_available->addItem(report->FilterFields()->Items(i)->DisplayName());
    grid->addWidget(m_available, 1, 0, 3, 1);
    m_aggregate = new QComboBox;
    m_aggregate->setObjectName(QStringLiteral("Aggregate"));
    // Shown in Romanian; the item's data is the aggregate's SQL name.
    m_aggregate->addItem(QStringLiteral("fara"), QString());
    m_aggregate->addItem(QStringLiteral("Suma"), QStringLiteral("SUM"));
    m_aggregate->addItem(QStringLiteral("Medie"), QStringLiteral("AVG"));
    m_aggregate->addItem(QStringLiteral("Maxim"), QStringLiteral("MAX"));
    m_aggregate->addItem(QStringLiteral("Minim"), QStringLiteral("MIN"));
    grid->addWidget(m_aggregate, 1, 1);
    grid->addWidget(new QPushButton(QStringLiteral(">>>")), 2, 1);
    grid->addWidget(new QPushButton(QStringLiteral("<<<")), 3, 1);
    grid->addWidget(new QLabel(QStringLiteral("Selected fields")), 0, 2);
    m_chosenFields = new QListWidget;
    m_chosenFields->setObjectName(QStringLiteral("SelectedFields"));
    grid->addWidget(m_chosenFields, 1, 2, 3, 1);
    Pages()->insertTab(0, fieldsPage, QStringLiteral("Fields"));
    Pages()->setCurrentIndex(0);

    // The report now holds a callback into this form, so the form must exist whenever the report
    // executes.
    report->OnExecute = [this] { return Ask(); };
    // Comes last, once m_report is set and the fields page is in place.
    Refresh();
}

bool TFReportClientDataSetForm::noRecordsState() const { return m_report->NoRecords(); }

void TFReportClientDataSetForm::noRecordsChanged(bool on) { m_report->SetNoRecords(on); }

} // namespace pv

#include "moc_ReportClientDataSetForm.cpp"
