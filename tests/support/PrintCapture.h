#pragma once
// A printer for tests: the program's report files installed where the
// program looks for them, and every print the program makes rendered to a
// PDF as a printer would receive it; the PDF's text (pdftotext, from
// poppler-utils) is what a test reads back.
//
//   PrintCapture printed(common(), PV_APP_REPORTS);
//   ...press "Tiparire"...
//   ASSERT_EQ(printed.texts.size(), 1);
//   EXPECT_TRUE(printed.texts[0].contains("Nota de receptie"));

#include <QAction>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "framework/data/BOMasterDetail.h"
#include "framework/data/MessageHook.h"
#include "framework/forms/FMasterDetail.h"
#include "platform/dataset/DataSet.h"
#include "platform/report/ReportOutput.h"
#include "platform/widgets/DBGrid.h"
#include "shell/FBCommon.h"
#include "tests/support/UserInput.h"

namespace pv::test {

class PrintCapture {
public:
    // Copies every report file of `sourceFolder` into the program's report
    // folder (files already there are kept).
    PrintCapture(TFBCommon& common, const QString& sourceFolder)
    {
        const QString target = common.ReportFolder();
        QDir().mkpath(target);
        const QDir source(sourceFolder);
        for (const QString& file : source.entryList({QStringLiteral("*.rpt")}, QDir::Files))
            QFile::copy(source.filePath(file), QDir(target).filePath(file));
        m_previous = TFBCommon::setReportPreviewer([this](const report::ReportLayout& layout, const QString&) {
            const QString pdf = m_dir.filePath(QStringLiteral("print%1.pdf").arg(texts.size()));
            report::writePdf(layout, pdf);
            texts << pdfText(pdf);
        });
    }
    ~PrintCapture() { TFBCommon::setReportPreviewer(m_previous); }
    PrintCapture(const PrintCapture&) = delete;
    PrintCapture& operator=(const PrintCapture&) = delete;

    // The text of each print, in order, with runs of blanks made one and
    // the ligatures spelled out.
    QStringList texts;

    static QString pdfText(const QString& pdf)
    {
        QProcess text;
        text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        if (!text.waitForFinished(30000))
            return QStringLiteral("pdftotext (poppler-utils) is needed");
        // The PDF draws "fi" and "fl" as one glyph each; read them as the
        // letters a reader sees.
        return QString::fromUtf8(text.readAllStandardOutput())
            .replace(QChar(0xFB01), QStringLiteral("fi"))
            .replace(QChar(0xFB02), QStringLiteral("fl"))
            .simplified();
    }

private:
    QTemporaryDir m_dir;
    TFBCommon::ReportPreviewer m_previous;
};

// Clicks the tool button that shows `action` on `form`, as a user does;
// false when no button the form shows (or would show, a form a test did not
// put on screen) carries the action enabled.
inline bool PressActionButton(QWidget* form, QAction* action)
{
    for (QToolButton* b : form->findChildren<QToolButton*>()) {
        if (b->defaultAction() == action && b->isVisibleTo(form) && b->isEnabled()) {
            QTest::mouseClick(b, Qt::LeftButton);
            return true;
        }
    }
    return false;
}

// Reads the screen's list again, clicks the row of the document whose
// `key` is `id` and enters it with the list's button, as a user does;
// false when the list does not show it.
inline bool EnterListed(TFFMasterDetail* form, const char* key, const QVariant& id)
{
    form->acReciteste()->trigger();
    ds::DataSet* list = form->BOMD()->Master();
    const QString field = QString::fromLatin1(key);
    int row = 0;
    for (list->first(); !list->eof(); list->next(), ++row)
        if (list->fieldByName(field)->value().toLongLong() == id.toLongLong())
            break;
    if (list->eof())
        return false;
    wdg::DBGrid* grid = form->DBGrid1();
    // The row's first cell the grid shows.
    QModelIndex cell;
    for (int c = 0; c < grid->model()->columnCount() && !cell.isValid(); ++c)
        if (!grid->isColumnHidden(c) && grid->columnWidth(c) > 0)
            cell = grid->model()->index(row, c);
    if (!cell.isValid())
        return false;
    grid->scrollTo(cell);
    list->first(); // the click, not the search, chooses the row
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
    QCoreApplication::processEvents();
    if (list->fieldByName(field)->value().toLongLong() != id.toLongLong())
        return false;
    return ClickAction(form, "acMasterDetail") && form->InDetailView;
}

// Enters from the list of the document screen `form` the document whose
// `key` is `id` and presses its "Tiparire" button, every message answered
// OK: the text of the one print that makes. The test fails (and the text is
// empty) when the list does not show the document, nothing or more than one
// print comes of it, or the program says anything.
template <class DocumentScreen>
QString PrintListed(PrintCapture& printed, DocumentScreen* form, const char* key, const QVariant& id)
{
    if (!EnterListed(form, key, id)) {
        ADD_FAILURE() << "the list does not offer document " << id.toString().toStdString();
        return QString();
    }
    QStringList said;
    ScopedMessageHook messages([&](const MessageRequest& m) {
        said << m.text;
        return MessageButton::Ok;
    });
    const qsizetype before = printed.texts.size();
    EXPECT_TRUE(PressActionButton(form, form->acTiparire())) << "no \"Tiparire\" button";
    EXPECT_TRUE(said.isEmpty()) << said.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(printed.texts.size(), before + 1) << "one print";
    return printed.texts.size() == before + 1 ? printed.texts.last() : QString();
}

// Checks that the printed `text` shows each of `shown`.
inline void ExpectPrinted(const QString& text, const QStringList& shown)
{
    for (const QString& s : shown)
        EXPECT_TRUE(text.contains(s)) << s.toStdString() << "\n" << text.toStdString();
}

} // namespace pv::test
