/*
 * Builds a small fixed-size dialog with a bold caption, a panel of caption and value rows and an
 * OK button that accepts it. The version and session labels start empty and are public, so that
 * other code can fill them while the dialog exists. VersionText only formats numbers and touches
 * no widget, so it can be called without a dialog.
 */
#include "framework/forms/AboutBox.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "framework/data/Translation.h"

namespace pv {

TAboutBox* AboutBox = nullptr;

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("Despre program"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    resize(301, 200);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
    setPalette(pal);

    auto* outer = new QVBoxLayout(this);
    auto* caption = new QLabel(QStringLiteral("Porvento Financiar & HR"), this);
    caption->setObjectName(QStringLiteral("lbCaption"));
    caption->setAlignment(Qt::AlignCenter);
    QFont f = caption->font();
    f.setBold(true);
    caption->setFont(f);
    outer->addWidget(caption);

    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    auto* grid = new QGridLayout(panel);
    // Captions go in column 0 and values, right aligned, in column 1. The value label is passed
    // in, so the caller can keep a pointer to the ones that are filled later.
    auto row = [&](int r, const QString& label, QLabel* value) {
        grid->addWidget(new QLabel(label, panel), r, 0);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(value, r, 1);
    };
    row(0, QStringLiteral("Produs"), new QLabel(QStringLiteral("TARVIQ"), panel));
    lbVersion = new QLabel(panel);
    lbVersion->setObjectName(QStringLiteral("lbVersion"));
    row(1, QStringLiteral("Versiune"), lbVersion);
    row(2, QStringLiteral("Producator"), new QLabel(QStringLiteral("Porvento Salvenorika"), panel));
    lbSPID = new QLabel(panel);
    lbSPID->setObjectName(QStringLiteral("lbSPID"));
    row(3, QStringLiteral("Sesiune (SPID)"), lbSPID);
    outer->addWidget(panel);

    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setDefault(true);
    // accept() only hides the dialog, so the same object can be shown again with its labels
    // intact.
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    outer->addWidget(OKButton, 0, Qt::AlignCenter);

    TranslateForm(this);
}

QString TAboutBox::VersionText(int major, int minor, int release, int build)
{
    // For example 2, 5, 1 and 340 give "2.5.1 build 340".
    return QStringLiteral("%1.%2.%3 build %4").arg(major).arg(minor).arg(release).arg(build);
}

} // namespace pv

#include "moc_AboutBox.cpp"
