/*
 * Extends Qt's tab widget with access to pages by widget or object name, turns a splitter's state
 * into text and back, and builds the button row of a dialog.
 */
#include "platform/widgets/Containers.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>

namespace pv::wdg {

PageControl::PageControl(QWidget* parent) : QTabWidget(parent)
{
    connect(this, &QTabWidget::currentChanged, this, &PageControl::pageChanged);
}

void PageControl::setActivePage(QWidget* page)
{
    // indexOf answers -1 for a null widget or one that is not a page here; the call then changes
    // nothing.
    const int i = indexOf(page);
    if (i >= 0)
        setCurrentIndex(i);
}

QWidget* PageControl::pageByName(const QString& name) const
{
    for (int i = 0; i < count(); ++i)
        if (widget(i)->objectName() == name)
            return widget(i);
    return nullptr;
}

void PageControl::setPageVisible(QWidget* page, bool visible)
{
    const int i = indexOf(page);
    if (i >= 0)
        setTabVisible(i, visible);
}

bool PageControl::pageVisible(QWidget* page) const
{
    const int i = indexOf(page);
    return i >= 0 && isTabVisible(i);
}

Splitter::Splitter(QWidget* parent) : QSplitter(parent) {}

Splitter::Splitter(Qt::Orientation o, QWidget* parent) : QSplitter(o, parent) {}

QString Splitter::saveLayout() const
{
    return QString::fromLatin1(saveState().toBase64());
}

bool Splitter::restoreLayout(const QString& text)
{
    // Decoding stops at the first bad character and gives an empty array, so damaged or empty text
    // returns false before restoreState is tried and the present sizes stay.
    const QByteArray state = QByteArray::fromBase64(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    return !state.isEmpty() && restoreState(state);
}

DialogButtonRow dialogButtonRow(QDialog* dialog, const QString& acceptText, const QString& acceptName,
                                const QString& rejectText, const QString& rejectName, bool acceptIsDefault)
{
    DialogButtonRow r;
    r.accept = new QPushButton(acceptText, dialog);
    r.accept->setObjectName(acceptName);
    r.accept->setDefault(acceptIsDefault);
    r.reject = new QPushButton(rejectText, dialog);
    r.reject->setObjectName(rejectName);
    // The buttons belong to the dialog, but the layout has no parent yet: the caller must add it
    // to the dialog's own layout.
    r.row = new QHBoxLayout;
    r.row->addStretch(1);
    r.row->addWidget(r.accept);
    r.row->addWidget(r.reject);
    QObject::connect(r.reject, &QPushButton::clicked, dialog, &QDialog::reject);
    return r;
}

} // namespace pv::wdg

#include "moc_Containers.cpp"
