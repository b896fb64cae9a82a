/*
 * Lets the user pick one name from a list and gives back its position in the caller's own order.
 * choose() builds the dialog, fills it through setNames, centres it, runs it modally and reads
 * selectedPosition. Sorting changes what is shown but not what is returned, because each row
 * carries its original index in Qt::UserRole.
 */
#include "shell/FAlegereSocietate.h"

#include <QCollator>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>
#include <numeric>

namespace pv {

TFFAlegereSocietate::TFFAlegereSocietate(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FFAlegereSocietate"));
    setWindowTitle(QStringLiteral("Alegeti societatea "));
    // Without a frame there is no title bar to close, so the Close button, wired to reject, is the
    // visible way out; paintEvent supplies the background.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    resize(420, 320);

    auto* heading = new QLabel(QStringLiteral("Alegeti societatea"), this);
    heading->setObjectName(QStringLiteral("lblTitlu"));
    QFont hf = heading->font();
    hf.setPointSizeF(hf.pointSizeF() * 1.6);
    hf.setBold(true);
    heading->setFont(hf);
    heading->setStyleSheet(QStringLiteral("color: white;"));

    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("lbSocietati"));
    QFont lf = m_list->font();
    lf.setBold(true);
    m_list->setFont(lf);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("btnOK"));
    ok->setDefault(true);
    auto* close = new QPushButton(QStringLiteral("&Close"), this);
    close->setObjectName(QStringLiteral("btnClose"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 20);
    layout->addWidget(heading);
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);

    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_list, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
}

void TFFAlegereSocietate::setNames(const QStringList& names)
{
    m_list->clear();
    QList<int> order(names.size());
    std::iota(order.begin(), order.end(), 0);
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Indices are sorted, not names: {"Beta", "alfa"} gives the order {1, 0}, so row 0 shows
    // "alfa" and carries 1. A stable sort keeps equal names in the caller's order.
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return collator.compare(names[a], names[b]) < 0; });
    for (int i : order) {
        auto* item = new QListWidgetItem(names[i], m_list);
        item->setData(Qt::UserRole, i);
    }
    if (m_list->count() > 0)
        m_list->setCurrentRow(0);
}

int TFFAlegereSocietate::selectedPosition() const
{
    const QListWidgetItem* item = m_list->currentItem();
    // An empty list has no current item, hence -1 even after OK.
    return item ? item->data(Qt::UserRole).toInt() : -1;
}

void TFFAlegereSocietate::keyPressEvent(QKeyEvent* e)
{
    // With the focus in the list, Enter accepts directly; elsewhere QDialog decides, for instance
    // by pressing the default button.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && m_list->hasFocus()) {
        accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

void TFFAlegereSocietate::paintEvent(QPaintEvent*)
{
    // The window's picture: a quiet gradient that fills it.
    QPainter p(this);
    QLinearGradient g(rect().topLeft(), rect().bottomRight());
    g.setColorAt(0, QColor(0x1f, 0x4e, 0x79));
    g.setColorAt(1, QColor(0x5b, 0x9b, 0xd5));
    p.fillRect(rect(), g);
}

int TFFAlegereSocietate::choose(const QStringList& names, QWidget* parent)
{
    TFFAlegereSocietate dlg(parent);
    dlg.setNames(names);
    // On an available area of 1920 by 1040 the centres are (959, 519) and (209, 159), which puts
    // the 420 by 320 dialog at (750, 360).
    if (QScreen* screen = QGuiApplication::primaryScreen())
        dlg.move(screen->availableGeometry().center() - dlg.rect().center());
    dlg.m_list->setFocus();
    if (dlg.exec() != QDialog::Accepted)
        return -1;
    return dlg.selectedPosition();
}

} // namespace pv

#include "moc_FAlegereSocietate.cpp"
