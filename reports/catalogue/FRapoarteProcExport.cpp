// The export panel of the report form: spreadsheet (plain or with the rows'
// look), print preview, TAB-separated text and dBase files.

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

#include "framework/data/FBODictionary.h"
#include "framework/data/MessageHook.h"
#include "platform/report/ReportOutput.h"
#include "platform/xlsx/XlsxWriter.h"
#include "reports/catalogue/FRapoarteProc.h"
#include "reports/catalogue/FReportDialogs.h"

namespace pv {

// The place of a name in the two arrays is also the button's id in the group, and Export()
// switches on that id. The arrays and the cases must therefore keep one order: i = 4 builds
// "rbDBF", which leads to case 4, the split dBase export.
QWidget* TFFRapoarteProc::makeExportPanel()
{
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("pnlExport"));
    auto* h = new QHBoxLayout(panel);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(new QLabel(QStringLiteral("Export"), panel));
    m_exportKind = new QButtonGroup(panel);
    const char* const names[] = {"rbExcelRapid", "rbExcelFormatat", "rbPrint", "rbCSV", "rbDBF", "rbDBFIntreg"};
    const char* const captions[] = {"Excel (rapid)", "Excel (formatat)", "Print", "CSV", "DBF", "DBF intreg"};
    for (int i = 0; i < 6; ++i) {
        auto* b = new QRadioButton(QString::fromLatin1(captions[i]), panel);
        b->setObjectName(QString::fromLatin1(names[i]));
        m_exportKind->addButton(b, i);
        h->addWidget(b);
    }
    // The group is exclusive by default, so with one button checked here checkedId() has an id to
    // give from the first click on, instead of -1.
    m_exportKind->button(0)->setChecked(true);
    auto* go = new QPushButton(QStringLiteral("Exporta"), panel);
    go->setObjectName(QStringLiteral("btnExporta"));
    // In a dialog an auto-default button can be pressed by Enter from another field; this keeps
    // Enter from starting an export.
    go->setAutoDefault(false);
    connect(go, &QPushButton::clicked, this, [this] { Export(); });
    h->addWidget(go);
    h->addStretch();
    return panel;
}

// Walks the header by visual position, so columns the user has dragged come out in the order seen.
// The logical index is used directly as a column of the result, which holds as long as the proxy
// between grid and model keeps the columns in place.
QList<reports::ShownColumn> TFFRapoarteProc::ShownColumns() const
{
    QList<reports::ShownColumn> out;
    const auto& rs = m_model->result();
    const QHeaderView* header = m_grid->horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual) {
        const int c = header->logicalIndex(visual);
        if (c < 0 || c >= rs.columnCount() || m_grid->isColumnHidden(c))
            continue;
        // The "|" that stacks a title in the grid has no use on one line: "Total|Lei" becomes
        // "Total - Lei". The replacement works on a copy, since replace() changes the string it is
        // called on and the model still needs the bars.
        out.append({c, QString(rs.columns[c].name).replace(QLatin1Char('|'), QStringLiteral(" - ")),
                    m_grid->columnWidth(c)});
    }
    return out;
}

QStringList TFFRapoarteProc::FilterDescription() const
{
    QStringList out;
    for (int i = 0; i < m_params.size(); ++i) {
        QWidget* c = controlOf(i);
        QString value;
        if (m_params[i].date) {
            value = enteredValue(i).toString();
            // A date box can return its bare mask, such as "  /  /    ", which is not an empty
            // string. Only when nothing is left without spaces and slashes is the filter skipped;
            // the test strips a copy, so the printed value keeps its slashes.
            if (QString(value).remove(QLatin1Char(' ')).remove(QLatin1Char('/')).isEmpty())
                continue; // an empty date box
        } else if (auto* cb = qobject_cast<QCheckBox*>(c)) {
            // A check box has a value in either state, so it is listed even when unticked.
            value = cb->isChecked() ? QStringLiteral("Da") : QStringLiteral("Nu");
        } else {
            const QVariant v = enteredValue(i);
            if (!v.isValid() || v.isNull() || v.toString().trimmed().isEmpty())
                continue;
            auto* box = qobject_cast<QComboBox*>(c);
            // For a combo box the line shows the text the user sees in it, while enteredValue()
            // only decides whether the filter is filled in.
            value = box ? box->currentText() : v.toString();
        }
        // Any "@" in the caption is dropped from a copy, so "@Data" prints as "Data = ..." and
        // m_params stays unchanged.
        out << QStringLiteral("\t\t") + QString(m_params[i].caption).remove(QLatin1Char('@')) + QStringLiteral(" = ")
                   + value;
    }
    return out;
}

// Refuses while a run is in progress or before a result has columns; a result with columns but no
// rows is still exported. The writers report failure by exceptions, which end in the one message
// at the bottom, and an empty file name from a save dialog ends the export silently.
void TFFRapoarteProc::Export()
{
    const auto& rs = m_model->result();
    if (m_thread || rs.columnCount() == 0) {
        ShowMessage(QStringLiteral("Pentru export, trebuie sa aveti date in lista!"), MessageKind::Warning);
        return;
    }
    const int kind = m_exportKind->checkedId();
    try {
        switch (kind) {
        case 0:
        case 1: {
            // The header is the company's setting; a missing one stops the
            // formatted export with its message.
            TFBODictionary* dict = FBODictionary();
            // Read before the file name is asked for, so a missing setting stops the export before
            // the user has picked a file.
            const QString header = kind == 1 && dict ? dict->GetInit(QStringLiteral("Antet")) : QString();
            // A "/" in the title would be taken for a folder separator in the suggested name:
            // "Stoc 01/02" is offered as "Stoc 01_02".
            QString file = AskSaveFileName(QString(windowTitle()).replace(QLatin1Char('/'), QLatin1Char('_')),
                                           QStringLiteral("EXCEL files (*.xlsx)"));
            if (file.isEmpty())
                return;
            if (!file.contains(QLatin1String(".xls"), Qt::CaseInsensitive))
                file += QStringLiteral(".xlsx");
            const auto columns = ShownColumns();
            if (kind == 1) {
                // The formatted workbook needs the model itself, because row colours and fonts
                // come from there; the quick one below passes on bare titles and values.
                reports::WriteResultWorkbook(file, *m_model, columns, header);
            } else {
                QStringList titles;
                QList<QVariantList> rows;
                for (const auto& c : columns)
                    titles << c.title;
                rows.reserve(rs.rowCount());
                // Rows are taken from the result in its own order, so a sort made in the grid's
                // proxy does not carry over, though the order and hiding of columns do.
                for (const auto& r : rs.rows) {
                    QVariantList values;
                    for (const auto& c : columns)
                        values << r.value(c.column);
                    rows << values;
                }
                pv::xlsx::WriteTable(file, titles, rows);
            }
            OpenDocumentFile(file);
            return;
        }
        case 2: {
            TFBODictionary* dict = FBODictionary();
            // The printed heading is the company header, a blank line, "Filtre:" and then one line
            // per filter. The header is read with a default here, unlike in the formatted
            // workbook.
            QStringList head{dict ? dict->GetInitDef(QStringLiteral("Antet"), QString()) : QString(), QString(),
                             QStringLiteral("Filtre:")};
            head += FilterDescription();
            pv::report::ReportPreviewDialog preview(
                reports::ResultPrintLayout(*m_model, ShownColumns(), head, windowTitle(),
                                           QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"))),
                this);
            preview.setObjectName(QStringLiteral("FFReportPreview"));
            RunModal(preview);
            return;
        }
        case 3: {
            QString file = AskSaveFileName(QStringLiteral("Tab delimited text file"),
                                           QStringLiteral("Tab delimited text file (*.csv)"));
            if (file.isEmpty())
                return;
            // Only a name without a suffix is completed: "lista" becomes "lista.csv", while
            // "lista.txt" stays as typed.
            if (QFileInfo(file).suffix().isEmpty())
                file += QStringLiteral(".csv");
            // The whole result is handed over, not ShownColumns(), so hiding or moving columns in
            // the grid has no influence on this export.
            reports::WriteTabText(file, rs);
            OpenDocumentFile(file);
            return;
        }
        case 4:
        case 5:
            // Both dBase kinds share one routine: kind 4 passes split = true, kind 5 passes false.
            exportDbf(kind == 4);
            return;
        default:
            return;
        }
    } catch (const std::exception& e) {
        ShowMessage(QString::fromUtf8(e.what()), MessageKind::Error);
    }
}

void TFFRapoarteProc::exportDbf(bool split)
{
    const QString file = AskSaveFileName(QStringLiteral("DBF"), QStringLiteral("*.dbf"));
    if (file.isEmpty())
        return;
    // The callback is asked about a file that already exists, and only an explicit Yes returns
    // true.
    const auto done = reports::WriteDbfFiles(file, m_model->result(), split, [this](const QString& path) {
        return ShowMessage(QStringLiteral("Fisierul ") + QDir::toNativeSeparators(path)
                               + QStringLiteral(" exista deja. Doriti sa-l stergeti?"),
                           MessageKind::Warning, MessageButtons::YesNo)
               == MessageButton::Yes;
    });
    // A stopped export ends here, with no summary and no file opened.
    if (done.stopped)
        return;
    // The summary collects failures first, then columns written as text, then shortened columns,
    // then the files made, each as its own paragraph.
    QStringList text;
    for (const QString& f : done.failures)
        text << f;
    if (!done.textColumns.isEmpty())
        text << QStringLiteral("Coloanele ") + done.textColumns.join(QStringLiteral(", "))
                    + QStringLiteral(" nu au un tip DBF si au fost scrise ca text.");
    if (!done.cutColumns.isEmpty())
        text << QStringLiteral("In coloanele ") + done.cutColumns.join(QStringLiteral(", "))
                    + QStringLiteral(" textele mai lungi de 254 de caractere au fost taiate.");
    if (done.written.size() == 1)
        text << QStringLiteral("Fisierul ") + QDir::toNativeSeparators(done.written.first())
                    + QStringLiteral(" generat cu succes!");
    else if (!done.written.isEmpty())
        text << QStringLiteral("Fisierele generate cu succes:\r\n")
                    + QDir::toNativeSeparators(done.written.join(QStringLiteral("\r\n")));
    // One failure is enough to show the summary as an error, even when other files were written.
    ShowMessage(text.join(QStringLiteral("\r\n\r\n")),
                done.failures.isEmpty() ? MessageKind::Information : MessageKind::Error);
    // Of several files only the last one written is opened: with three, the third.
    if (!done.written.isEmpty())
        OpenDocumentFile(done.written.last());
}

} // namespace pv
