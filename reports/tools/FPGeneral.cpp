/*
 * Builds the text of a document from its XML definition and sends it to the text printer.
 * PrintXmlReport loads the definition, runs it on the program's connection and, in debug mode,
 * lets the preview decide whether printing goes on. The private print then finds the queue, asking
 * for one when none is stored, and sends the bytes. Text and PrintedTo tell the caller afterwards
 * what was built and where it went.
 */
#include "reports/tools/FPGeneral.h"

#include <QComboBox>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPrinterInfo>
#include <QPushButton>
#include <QVBoxLayout>

#include "framework/data/DataModuleServices.h"
#include "framework/data/FBODictionary.h"
#include "framework/forms/DataSetViewers.h"
#include "reports/tools/TextReport.h"

namespace pv::reports {

TFPGeneral::TFPGeneral(QObject* owner) : QObject(owner) { setObjectName(QStringLiteral("FPGeneral")); }

void TFPGeneral::PrintXmlReport(const QString& XmlFile, int IdSpatiu, int IdDocument)
{
    // Cleared first, so that a failure while loading or running does not leave the result of an
    // earlier print behind.
    Text.clear();
    PrintedTo.clear();
    const TextReportDefinition def = loadTextReport(XmlFile);
    Text = runTextReport(def, pv::RequireProgramConnection(), IdSpatiu, IdDocument);
    const QString title = QFileInfo(XmlFile).completeBaseName();
    const pv::TFBODictionary* dict = pv::FBODictionary();
    // Without a dictionary the text goes straight to print. In the preview "Tipareste" accepts and
    // any other way out rejects, which leaves Text filled and PrintedTo empty.
    if (dict && dict->DebugMode) {
        TFPreviewText preview(Text, title);
        if (pv::RunModal(preview) != QDialog::Accepted)
            return;
    }
    print(title);
}

void TFPGeneral::print(const QString& title)
{
    QString queue = storedTextPrinter();
    if (queue.trimmed().isEmpty()) {
        TFImprimantaText ask;
        if (pv::RunModal(ask) != QDialog::Accepted || ask.PrinterName.trimmed().isEmpty())
            return;
        queue = ask.PrinterName.trimmed();
        // Stored before the sending, so a print that fails does not make the user choose the queue
        // again.
        storeTextPrinter(queue);
    }
    printTextToQueue(queue, textReportBytes(Text), title);
    // Set only once the sending has returned: an exception from it leaves PrintedTo empty.
    PrintedTo = queue;
}

TFImprimantaText::TFImprimantaText(QObject* owner) : TFFBaseForm(owner)
{
    setObjectName(QStringLiteral("FImprimantaText"));
    setWindowTitle(QStringLiteral("Imprimanta text"));
    cbImprimanta = new QComboBox(this);
    cbImprimanta->setObjectName(QStringLiteral("cbImprimanta"));
    cbImprimanta->setEditable(true);
    cbImprimanta->addItems(QPrinterInfo::availablePrinterNames());
    // Starts with an empty edit line, so that the first queue of the system is not taken by a
    // hasty OK.
    cbImprimanta->setCurrentIndex(-1);
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnAnuleaza = new QPushButton(QStringLiteral("&Anuleaza"), this);
    btnAnuleaza->setObjectName(QStringLiteral("btnAnuleaza"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnAnuleaza);
    auto* main = new QVBoxLayout(this);
    main->addWidget(cbImprimanta);
    main->addLayout(buttons);
    // A blank name keeps the dialog open, so accepting it implies a trimmed, non-empty
    // PrinterName.
    connect(btnOK, &QPushButton::clicked, this, [this] {
        PrinterName = cbImprimanta->currentText().trimmed();
        if (!PrinterName.isEmpty())
            accept();
    });
    connect(btnAnuleaza, &QPushButton::clicked, this, &QDialog::reject);
}

TFPreviewText::TFPreviewText(const QString& text, const QString& title, QObject* owner) : TFFBaseForm(owner)
{
    setObjectName(QStringLiteral("FPreviewText"));
    setWindowTitle(title);
    mText = new QPlainTextEdit(this);
    mText->setObjectName(QStringLiteral("mText"));
    mText->setReadOnly(true);
    // No wrapping, together with the fixed-width font, keeps the columns of the report aligned as
    // in the text itself.
    mText->setLineWrapMode(QPlainTextEdit::NoWrap);
    mText->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    mText->setPlainText(text);
    btnTipareste = new QPushButton(QStringLiteral("&Tipareste"), this);
    btnTipareste->setObjectName(QStringLiteral("btnTipareste"));
    btnInchide = new QPushButton(QStringLiteral("&Inchide"), this);
    btnInchide->setObjectName(QStringLiteral("btnInchide"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnTipareste);
    buttons->addWidget(btnInchide);
    auto* main = new QVBoxLayout(this);
    main->addWidget(mText);
    main->addLayout(buttons);
    resize(800, 600);
    connect(btnTipareste, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnInchide, &QPushButton::clicked, this, &QDialog::reject);
}

} // namespace pv::reports

#include "moc_FPGeneral.cpp"
