/*
 * Fills a list with printer names and turns the row the user selects into a name, which is either
 * handed back in PrinterName or written to QSettings. Both windows build their list with
 * makePrinterList and read it with selectedPrinterName. The names are read once, in the
 * constructor, so a source given to SetPrinterNameSource takes effect only for windows built
 * afterwards. SaveClick and TextPrinterName share the key TextPrinterKey, so the name saved in one
 * window is the row preselected in the next.
 */
#include "shell/tools/FPrinterIndex.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPrinterInfo>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>

#include "framework/data/MessageHook.h"
#include "platform/widgets/Containers.h"

namespace pv {

namespace {

// Holds the one replaceable source that SetPrinterNameSource writes and SystemPrinterNames reads.
// It is a local static, so it exists before its first use whatever the start-up order.
std::function<QStringList()>& printerSource()
{
    static std::function<QStringList()> source;
    return source;
}

QListWidget* makePrinterList(QWidget* parent)
{
    auto* list = new QListWidget(parent);
    list->setObjectName(QStringLiteral("lbPrinters"));
    list->addItems(SystemPrinterNames());
    // No row starts out chosen, so OK without a click gives an empty name instead of the first
    // printer.
    list->setCurrentRow(-1);
    list->clearSelection();
    return list;
}

// Reads the selection and not the current row, because a row can be current without being
// selected.
QString selectedPrinterName(QListWidget* list)
{
    const QList<QListWidgetItem*> chosen = list->selectedItems();
    return chosen.isEmpty() ? QString() : chosen.first()->text();
}

} // namespace

QStringList SystemPrinterNames()
{
    // An empty std::function tests false; calling it would throw.
    if (printerSource())
        return printerSource()();
    return QPrinterInfo::availablePrinterNames();
}

void SetPrinterNameSource(std::function<QStringList()> source) { printerSource() = std::move(source); }

QString TextPrinterName() { return QSettings().value(QString::fromLatin1(TextPrinterKey)).toString(); }

TFGetPrinterIndex::TFGetPrinterIndex(QObject* owner) : TFFBaseForm(owner)
{
    setObjectName(QStringLiteral("FGetPrinterIndex"));
    setWindowTitle(QStringLiteral("Selectare imprimanta"));
    lbPrinters = makePrinterList(this);
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto* main = new QVBoxLayout(this);
    main->addWidget(lbPrinters);
    main->addLayout(buttons);
    setFixedSize(360, 300);
    connect(btnOK, &QPushButton::clicked, this, [this] { OKClick(); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TFGetPrinterIndex::OKClick()
{
    // The name is set before accept() so that it is ready when the caller's modal run returns.
    // Cancel leaves it untouched.
    PrinterName = selectedPrinterName(lbPrinters);
    accept();
}

TFSetPrinterIndex::TFSetPrinterIndex(QObject* owner) : TFFBaseForm(owner)
{
    setObjectName(QStringLiteral("FSetPrinterIndex"));
    setWindowTitle(QStringLiteral("Selectare imprimanta"));
    auto* group = new QGroupBox(QStringLiteral("Selectie imprimanta text"), this);
    lbPrinters = makePrinterList(group);
    auto* g = new QVBoxLayout(group);
    g->addWidget(lbPrinters);
    const QString stored = TextPrinterName();
    if (!stored.isEmpty()) {
        const QList<QListWidgetItem*> found = lbPrinters->findItems(stored, Qt::MatchExactly);
        // A stored printer that is no longer listed selects nothing, so saving is refused until
        // another one is picked.
        if (!found.isEmpty()) {
            lbPrinters->setCurrentItem(found.first());
            found.first()->setSelected(true);
        }
    }
    const auto buttons = wdg::dialogButtonRow(this, QStringLiteral("&Salveaza"), QStringLiteral("btnSalveaza"),
                                              QStringLiteral("&Anuleaza"), QStringLiteral("btnAnuleaza"), false);
    btnSalveaza = buttons.accept;
    btnAnuleaza = buttons.reject;
    auto* main = new QVBoxLayout(this);
    main->addWidget(group);
    main->addLayout(buttons.row);
    connect(btnSalveaza, &QPushButton::clicked, this, [this] { SaveClick(); });
}

bool TFSetPrinterIndex::SaveClick()
{
    const QString name = selectedPrinterName(lbPrinters);
    if (name.trimmed().isEmpty()) {
        ShowMessage(QStringLiteral("Trebuie sa selectati mai intai o imprimanta operationala!"), MessageKind::Warning);
        return false;
    }
    // The name is stored as listed, untrimmed, because the constructor looks it up with an exact
    // match.
    QSettings().setValue(QString::fromLatin1(TextPrinterKey), name);
    accept();
    return true;
}

} // namespace pv

#include "moc_FPrinterIndex.cpp"
