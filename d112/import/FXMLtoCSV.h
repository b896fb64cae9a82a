#pragma once
// "Transformare XML in CSV (D112)": a declaration file made by any program
// becomes the ten payroll files of the import. The file is stored in
// xx_XML, spread by _sp_ProceseazaXML over impD112_PVP11201 .. 10 under
// the firm code typed, and each table is written as a CSV file
// (get_csvFormat) into a chosen folder. The log tells each step: normal
// (blue), error (bold red), success (bold green).

#include <functional>

#include "framework/forms/FBaseForm.h"

class QLabel;
class QLineEdit;
class QTextEdit;

namespace pv {

class TFFXMLtoCSV : public TFFBaseForm {
    Q_OBJECT
public:
    explicit TFFXMLtoCSV(QObject* owner = nullptr);

    // The file and folder dialogs (tests put their own).
    static std::function<QString(QWidget* parent)>& ChooseXmlFile();
    static std::function<QString(QWidget* parent)>& ChooseFolder();

    Q_INVOKABLE void acImportaExecute();

    // The files written by the last run, in order.
    QStringList WrittenFiles() const { return m_written; }

    QLineEdit* edFirma = nullptr;
    QLabel* lbFisier = nullptr;
    QTextEdit* reLog = nullptr;
    QAction* acImporta = nullptr;

protected:
    TFormStyle GetFormStyle() override { return TFormStyle::fsNormal; }

private:
    enum class LogKind { Normal = 0, Error = 1, Success = 2 };
    // An entry at the end of the log, followed by a line break or, when it
    // is continued on the same line, by "...".
    void Log(const QString& text, LogKind kind, bool lineBreak);

    QStringList m_written;
};

} // namespace pv
