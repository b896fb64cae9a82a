#pragma once
// The main window's "Import CSV" over the screen it stands on, worked as a
// user does: the file chosen with "Alege fisier import", "Prelucreaza
// fisier" with each column of the file mapped in "Mapare" to the import
// field of its title (the field's row, the file's column, "<<<", then OK),
// "Importa documente".
//
//   const CsvImportRun run = ImportCsvFile(mainForm(), path);
//   EXPECT_TRUE(run.refused.isEmpty());   // the window's list of refused lines
//   EXPECT_TRUE(run.said.isEmpty());      // what the screens said meanwhile

#include <gtest/gtest.h>

#include <QAction>
#include <QDialog>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTest>

#include "framework/data/MessageHook.h"
#include "framework/forms/DataSetViewers.h"
#include "framework/forms/FBaseForm.h"
#include "framework/forms/FImportDocumentCSV.h"
#include "framework/forms/FMapareImport.h"
#include "shell/MainForm.h"
#include "tests/support/Said.h"
#include "tests/support/UserInput.h"

namespace pv::test {

struct CsvImportRun {
    bool shown = false;   // the import window opened over the screen
    QString refused;      // the window's list of refused lines
    QStringList said;     // what the screens said meanwhile (the import's refusal among it)
};

// Each column of the file mapped to the field of its title, then OK.
inline void MapColumnsByTitle(TFFMapareImport& mapping)
{
    QTableWidget* fields = mapping.StringGrid2;
    QTableWidget* columns = mapping.StringGrid1;
    for (int c = 0; c < columns->rowCount(); ++c)
        for (int r = 0; r < fields->rowCount(); ++r)
            if (fields->item(r, TFFMapareImport::colCamp) && columns->item(c, 1)
                && fields->item(r, TFFMapareImport::colCamp)->text() == columns->item(c, 1)->text()) {
                ClickCell(fields, r, TFFMapareImport::colCamp);
                ClickCell(columns, c, 1);
                QTest::mouseClick(mapping.SpeedButton1, Qt::LeftButton);
            }
    QTest::mouseClick(mapping.BitBtn1, Qt::LeftButton);
}

// The file at `path` imported over the screen the main window stands on;
// questions are answered `answer`.
inline CsvImportRun ImportCsvFile(TMainForm& main, const QString& path, MessageButton answer = MessageButton::No)
{
    CsvImportRun run;
    TFFBaseForm::SetOpenFileQuestion([path](QWidget*, const QString&) { return path; });
    struct Forget {
        ~Forget() { TFFBaseForm::SetOpenFileQuestion({}); }
    } forget;
    Said said(answer);
    ScopedModalHook hook([&](QDialog& dialog) {
        if (auto* mapping = qobject_cast<TFFMapareImport*>(&dialog)) {
            dialog.show();
            MapColumnsByTitle(*mapping);
            return dialog.result();
        }
        auto* window = qobject_cast<TFFImportDocumentCSV*>(&dialog);
        if (!window)
            return int(QDialog::Rejected);
        run.shown = true;
        dialog.show();
        if (ClickAction(window, "acAlegeFisier") && ClickAction(window, "acPrelucrare")) {
            run.refused = window->Memo2->toPlainText();
            ClickAction(window, "acImportaNote");
        }
        dialog.hide();
        return int(QDialog::Accepted);
    });
    main.UpdateDocumentActions();
    QAction* command = main.CatalogueAction(QStringLiteral("acImportCSV"));
    EXPECT_TRUE(command && command->isEnabled()) << "Import CSV is offered over the screen";
    if (command && command->isEnabled())
        command->trigger(); // the main window's menu command
    EXPECT_TRUE(run.shown) << "the import window opened";
    run.said = said.lines;
    return run;
}

} // namespace pv::test
