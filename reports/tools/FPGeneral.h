#pragma once
// Printing a document on the text printer from its XML report definition.
// TFPGeneral is created for one print by the program's print service; it
// builds the text, previews it in developer mode (the preview prints on
// request) and otherwise sends it to the stored text printer. When no text
// printer is stored, the user is asked for one (and it is stored) instead
// of the print failing; a refusal prints nothing.

#include <QObject>
#include <QString>

#include "framework/forms/FBaseForm.h"

class QComboBox;
class QPlainTextEdit;
class QPushButton;

namespace pv::reports {

class TFPGeneral : public QObject {
    Q_OBJECT
public:
    explicit TFPGeneral(QObject* owner = nullptr);

    Q_INVOKABLE void PrintXmlReport(const QString& XmlFile, int IdSpatiu, int IdDocument);

    // The text built by the last PrintXmlReport.
    QString Text;
    // The queue the text went to; empty when nothing was printed.
    QString PrintedTo;

private:
    void print(const QString& title);
};

// Asks for the text printer: the system's queues to pick from, or a queue
// name typed in.
class TFImprimantaText : public pv::TFFBaseForm {
    Q_OBJECT
public:
    explicit TFImprimantaText(QObject* owner = nullptr);
    QComboBox* cbImprimanta = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnAnuleaza = nullptr;
    QString PrinterName;
};

// The text as the printer will get it, in a fixed-width font.
class TFPreviewText : public pv::TFFBaseForm {
    Q_OBJECT
public:
    TFPreviewText(const QString& text, const QString& title, QObject* owner = nullptr);
    QPlainTextEdit* mText = nullptr;
    QPushButton* btnTipareste = nullptr;
    QPushButton* btnInchide = nullptr;
};

} // namespace pv::reports
