/*
 * Turns one declaration XML into ten CSV files by way of the database: the decoded text is stored,
 * a server procedure spreads it over the split tables, and each table is read back and written to
 * a folder. acImportaExecute drives the whole sequence on the calling thread and leaves the
 * decoding, storing, splitting and writing to the d112 functions. The two static choosers stand
 * between it and the dialogs, so either can be replaced. Log records the steps, and an exception
 * from any of them after the file is chosen ends the run as one red entry.
 */
#include "d112/import/FXMLtoCSV.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

#include "d112/database/D112Csv.h"
#include "d112/import/PayrollFiles.h"
#include "framework/data/DataModuleServices.h"
#include "framework/data/MessageHook.h"
#include "platform/db/Connection.h"
#include "platform/widgets/FileDialogs.h"

namespace pv {

// Returns a reference to a function-local static, so assigning to the result replaces the dialog
// for every form in the process. An empty function assigned here acts like a cancelled dialog in
// acImportaExecute.
std::function<QString(QWidget*)>& TFFXMLtoCSV::ChooseXmlFile()
{
    static std::function<QString(QWidget*)> chooser = [](QWidget* parent) {
        return pv::wdg::openFileName(parent, QString(), QString(), QStringLiteral("XML (*.xml)"));
    };
    return chooser;
}

std::function<QString(QWidget*)>& TFFXMLtoCSV::ChooseFolder()
{
    static std::function<QString(QWidget*)> chooser = [](QWidget* parent) {
        return pv::wdg::existingFolder(parent, QStringLiteral("Select Directory"));
    };
    return chooser;
}

TFFXMLtoCSV::TFFXMLtoCSV(QObject* owner) : TFFBaseForm(owner)
{
    setObjectName(QStringLiteral("FXMLtoCSV"));
    setWindowTitle(QStringLiteral("Transformare XML in CSV (D112)"));
    // Qt does not delete the form when it closes, so WrittenFiles() and the log can still be read
    // afterwards.
    setAttribute(Qt::WA_DeleteOnClose, false);

    // acImportaExecute compares the field with this "..." to see that no firm code was typed; the
    // two texts must stay the same.
    edFirma = new QLineEdit(QStringLiteral("..."), this);
    edFirma->setObjectName(QStringLiteral("edFirma"));
    lbFisier = new QLabel(QStringLiteral("Fisier:"), this);
    lbFisier->setObjectName(QStringLiteral("lbFisier"));
    reLog = new QTextEdit(this);
    reLog->setObjectName(QStringLiteral("reLog"));
    reLog->setReadOnly(true);
    acImporta = new QAction(QStringLiteral("Importa fisier XML"), this);
    acImporta->setObjectName(QStringLiteral("acImporta"));
    // The form runs acImportaExecute for it (its action hook, by name).
    auto* button = new QPushButton(acImporta->text(), this);
    button->setObjectName(QStringLiteral("btnImporta"));
    connect(button, &QPushButton::clicked, acImporta, &QAction::trigger);

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Cod Firma"), this));
    top->addWidget(edFirma);
    top->addWidget(button);
    top->addStretch(1);
    auto* main = new QVBoxLayout(this);
    main->addLayout(top);
    main->addWidget(lbFisier);
    main->addWidget(reLog, 1);
    resize(640, 480);
}

// Writes through a cursor of its own, so the user's caret or selection in reLog does not decide
// where the entry lands. A step is logged in two calls: "Inserare XML" without a line break, then
// "OK" with one, which reads "Inserare XML...OK" on one line.
void TFFXMLtoCSV::Log(const QString& text, LogKind kind, bool lineBreak)
{
    QTextCharFormat format;
    format.setForeground(kind == LogKind::Error ? QColor(Qt::red) : kind == LogKind::Success ? QColor(Qt::darkGreen)
                                                                                              : QColor(Qt::blue));
    format.setFontWeight(kind == LogKind::Normal ? QFont::Normal : QFont::Bold);
    QTextCursor cursor(reLog->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(text + (lineBreak ? QStringLiteral("\n") : QStringLiteral("...")), format);
    // The run keeps this thread busy, so without this call the entries would be painted only at
    // its end. Other pending events are delivered here too, so handlers may run between two steps.
    QCoreApplication::processEvents();
}

void TFFXMLtoCSV::acImportaExecute()
{
    if (edFirma->text() == QLatin1String("...")) {
        ShowMessage(QStringLiteral("Codul firmei nu este introduscorect, \r\n trebuie sa fie din 3 cifre."),
                    MessageKind::Confirmation, MessageButtons::Ok);
        return;
    }
    // An empty path ends the run before the log and m_written are cleared, so the results of the
    // previous run stay.
    const QString file = ChooseXmlFile() ? ChooseXmlFile()(this) : QString();
    if (file.isEmpty())
        return;
    m_written.clear();
    try {
        reLog->clear();
        Log(QStringLiteral("S-a ales fisierul ") + file, LogKind::Normal, true);
        Log(QStringLiteral("Incarcare fisier ") + file, LogKind::Normal, false);
        QFile in(file);
        if (!in.open(QIODevice::ReadOnly))
            throw std::runtime_error(QStringLiteral("Fisierul %1 nu poate fi citit: %2").arg(file, in.errorString()).toStdString());
        // Read by the encoding its XML declaration names.
        const QString text = d112::decodeDeclarationFile(in.readAll(), QFileInfo(file).fileName());
        Log(QStringLiteral("OK"), LogKind::Success, true);
        lbFisier->setText(QStringLiteral("Fisier: ") + file);

        db::Connection& con = RequireProgramConnection();
        Log(QStringLiteral("Inserare XML"), LogKind::Normal, false);
        // The text is already decoded here, so a declaration naming UTF-8 no longer describes it.
        // decodeDeclarationFile leaves that one in place, and it is taken out before storing.
        d112::storeDeclarationXml(con, d112::withoutXmlDeclarations(text));
        Log(QStringLiteral("OK"), LogKind::Success, true);

        Log(QStringLiteral("Procesare XML"), LogKind::Normal, false);
        db::Params p;
        p.set(QStringLiteral("@FCO"), edFirma->text());
        con.callProcedure(QStringLiteral("_sp_ProceseazaXML"), p);
        Log(QStringLiteral("OK"), LogKind::Success, true);

        // The folder is asked for only after the processing succeeded; cancelling here writes no
        // file but does not undo what the server has done.
        const QString folder = ChooseFolder() ? ChooseFolder()(this) : QString();
        if (folder.isEmpty())
            return;
        Log(QStringLiteral("S-a ales directorul %1 pentru salvarea fisierelor").arg(folder), LogKind::Normal, true);
        // Carried from slot to slot: if slot 1 yields "123456" and slot 2 has only its header,
        // slot 2 is still saved as 123456_PVP11202.csv.
        QString prefix;
        for (int slot = 1; slot <= 10; ++slot) {
            Log(QStringLiteral("Generare CSV pentru impD112_") + d112::csvSlotCode(slot), LogKind::Normal, false);
            const d112::SplitCsvFile f = d112::splitCsvFile(con, slot, prefix);
            prefix = f.prefix;
            Log(QStringLiteral("OK"), LogKind::Success, true);
            const QString path = folder + QLatin1Char('/') + prefix + QStringLiteral("_") + d112::csvSlotCode(slot) +
                                 QStringLiteral(".csv");
            Log(QStringLiteral("Salvare fisier CSV pentru ") + path, LogKind::Normal, false);
            d112::writeCsvFile(path, f.lines);
            // Added only once the file is written, so after a failure the list holds just the
            // completed files.
            m_written << path;
            Log(QStringLiteral("OK"), LogKind::Success, true);
        }
    } catch (const std::exception& e) {
        // The d112 functions build their messages with toStdString(), which is UTF-8, hence
        // fromUtf8. Files written before the failure stay in the folder.
        Log(QString::fromUtf8(e.what()), LogKind::Error, true);
    }
}

} // namespace pv

#include "moc_FXMLtoCSV.cpp"
