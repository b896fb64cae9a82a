/*
 * Shows an error message in a dialog that starts collapsed, with the text behind a details button.
 * ShowDetails is the single place that changes the state: it keeps m_detailsShown, the panel, the
 * button caption and the window height in step. The error text lives only in the label, which
 * setErrorText fills, errorText reads and the send button hands to SendHandler.
 */
#include "shell/FFEroare.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "framework/data/Translation.h"

namespace pv {

TFFEroare::TFFEroare(QObject* owner) : TFFBaseForm(owner)
{
    setObjectName(QStringLiteral("FFEroare"));
    setWindowTitle(QStringLiteral("Eroare netratata"));
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    SaveLayout = false;

    auto* icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(32, 32));
    auto* heading = new QLabel(QStringLiteral("S-a produs o eroare !"), this);
    heading->setObjectName(QStringLiteral("lbHeading"));
    QFont f = heading->font();
    f.setBold(true);
    heading->setFont(f);

    m_btnDetails = new QPushButton(QStringLiteral("Vezi toata eroarea"), this);
    m_btnDetails->setObjectName(QStringLiteral("btnDetails"));
    m_btnSend = new QPushButton(QStringLiteral("Trimite la administrator"), this);
    m_btnSend->setObjectName(QStringLiteral("btnSend"));
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("btnOK"));
    ok->setDefault(true);

    m_details = new QWidget(this);
    m_details->setObjectName(QStringLiteral("pnlDetails"));
    m_text = new QLabel(m_details);
    m_text->setObjectName(QStringLiteral("lbError"));
    m_text->setWordWrap(true);
    // Lets the user select the message with the mouse and copy it.
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* dl = new QVBoxLayout(m_details);
    dl->setContentsMargins(0, 0, 0, 0);
    dl->addWidget(m_text);

    auto* top = new QHBoxLayout;
    top->addWidget(icon);
    top->addWidget(heading, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_btnDetails);
    buttons->addWidget(m_btnSend);
    buttons->addStretch(1);
    buttons->addWidget(ok);
    auto* main = new QVBoxLayout(this);
    main->addLayout(top);
    main->addLayout(buttons);
    main->addWidget(m_details, 1);

    // Passing the current state as Hide makes the button a toggle: while the text is shown,
    // m_detailsShown is true, so the call hides it.
    connect(m_btnDetails, &QPushButton::clicked, this, [this] { ShowDetails(m_detailsShown); });
    connect(m_btnSend, &QPushButton::clicked, this, [this] {
        // Without a handler the click does nothing.
        if (SendHandler)
            SendHandler(m_text->text());
    });
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    // Brings the dialog into its collapsed start state. This also replaces the caption given to
    // the details button above.
    ShowDetails(true);
}

void TFFEroare::ShowDetails(bool Hide)
{
    m_detailsShown = !Hide;
    m_details->setVisible(m_detailsShown);
    // The caption names what the next click will do, not the present state.
    m_btnDetails->setText(Translate(m_detailsShown ? QStringLiteral("Ascunde mesaj!") : QStringLiteral("Vezi mesaj!")));
    // Room for the error text only while it is shown.
    setFixedHeight(m_detailsShown ? 182 : 97);
    setMinimumWidth(420);
}

void TFFEroare::setErrorText(const QString& text) { m_text->setText(text); }
QString TFFEroare::errorText() const { return m_text->text(); }
bool TFFEroare::detailsVisible() const { return m_detailsShown; }
void TFFEroare::SetSendEnabled(bool enabled) { m_btnSend->setEnabled(enabled); }

} // namespace pv

#include "moc_FFEroare.cpp"
