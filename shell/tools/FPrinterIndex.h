#pragma once
// The two printer choices: TFGetPrinterIndex answers a printer for the
// current print run (empty when none is chosen; the caller then asks about
// the default printer), TFSetPrinterIndex stores the printer of the
// text-mode reports.
//
// The text printer is stored by its name (setting TextPrinterKey): a
// position in the system's list points at another printer as soon as one
// is added or removed. Saving with no printer chosen is refused.

#include <QStringList>
#include <functional>

#include "framework/forms/FBaseForm.h"

class QListWidget;
class QPushButton;

namespace pv {

// The system's printers (tests replace the source; an empty source
// restores the system's).
QStringList SystemPrinterNames();
void SetPrinterNameSource(std::function<QStringList()> source);
// The stored text printer; empty when none is stored.
QString TextPrinterName();
inline constexpr char TextPrinterKey[] = "SOFTWARE/PZ/ZirizOVA/PrinterTextName";

class TFGetPrinterIndex : public TFFBaseForm {
    Q_OBJECT
public:
    explicit TFGetPrinterIndex(QObject* owner = nullptr);

    QListWidget* lbPrinters = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
    // The chosen printer's name after OK (empty when none was chosen).
    QString PrinterName;

    void OKClick();
};

class TFSetPrinterIndex : public TFFBaseForm {
    Q_OBJECT
public:
    explicit TFSetPrinterIndex(QObject* owner = nullptr);

    QListWidget* lbPrinters = nullptr;
    QPushButton* btnSalveaza = nullptr;
    QPushButton* btnAnuleaza = nullptr;

    // "&Salveaza": true when a printer was stored and the window closes.
    bool SaveClick();
};

} // namespace pv
