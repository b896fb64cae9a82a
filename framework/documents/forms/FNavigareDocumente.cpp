/*
 * Draws a document and its related documents as boxes on a canvas and opens whichever one is
 * double-clicked. Boxes are first collected in m_layout, either through the Add methods or from a
 * list given to ShowMap, and are then rebased, drawn and shown modally. A box's index in m_layout
 * is the link between picture and data: drawBoxes stores it on the rectangle, MapView reads it
 * back, and BoxDblClick uses it to find the document. The layout must therefore keep its order
 * while the window is up.
 */
#include "framework/documents/forms/FNavigareDocumente.h"

#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsTextItem>
#include <QGraphicsView>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>
#include <QVBoxLayout>

#include "framework/data/FBODictionary.h"
#include "framework/forms/DataSetViewers.h"
#include "framework/forms/FormHostServices.h"

namespace pv {

namespace {

// The canvas: a double click on a box goes to the window with the box's index.
class MapView : public QGraphicsView {
public:
    MapView(QGraphicsScene* scene, TFFNavigareDocumente* window) : QGraphicsView(scene, window), m_window(window) {}

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override
    {
        QGraphicsItem* item = itemAt(event->position().toPoint());
        // The click usually lands on the text, a child of the rectangle, and only the rectangle
        // carries the index, so the search climbs to the topmost parent. Empty canvas has no item
        // and falls through to the default handling.
        while (item && item->parentItem())
            item = item->parentItem();
        if (!item || !item->data(0).isValid()) {
            QGraphicsView::mouseDoubleClickEvent(event);
            return;
        }
        event->accept();
        m_window->BoxDblClick(item->data(0).toInt(), event->modifiers());
    }

private:
    TFFNavigareDocumente* m_window;
};

QString escaped(const QString& text) { return text.toHtmlEscaped(); }

} // namespace

TFFNavigareDocumente::TFFNavigareDocumente(QObject* owner)
    : QDialog(qobject_cast<QWidget*>(owner), Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                                                 | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("FNavigareDocumente"));
    setWindowTitle(QStringLiteral("Harta documente"));
    resize(1012, 449);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, BoxColour());
    setPalette(pal);

    m_scene = new QGraphicsScene(this);
    m_scene->setBackgroundBrush(BoxColour());
    m_view = new MapView(m_scene, this);
    m_view->setObjectName(QStringLiteral("ScrollBox1"));
    m_view->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_view->setFrameShape(QFrame::NoFrame);

    m_label = new QLabel(QStringLiteral("Dublu click - vizualizare document\n"
                                        "Ctrl + Dublu click  - harta documentului selectat\n"
                                        "Esc - inchidere fereastra"),
                         this);
    m_label->setObjectName(QStringLiteral("Label1"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_view, 1);
    layout->addWidget(m_label, 0, Qt::AlignLeft | Qt::AlignBottom);

    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("Timer1"));
    m_timer->setInterval(10);
    m_timer->setSingleShot(true);
    // A requested y of zero or less stands for no position asked, and the window then stays where
    // it was placed.
    connect(m_timer, &QTimer::timeout, this, [this] {
        if (m_requested.y() > 0)
            move(m_requested);
    });
}

QColor TFFNavigareDocumente::BoxColour() { return QColor(0xA6, 0xCA, 0xF0); }
QColor TFFNavigareDocumente::CurrentColour() { return QColor(0xC0, 0xDC, 0xC0); }
QColor TFFNavigareDocumente::NoteColour() { return QColor(0xFF, 0xFF, 0xE1); }

void TFFNavigareDocumente::AddCurrentBox(const QString& Title, const QString& Number, const QString& TipDoc,
                                         int IdDocument, int IdSpatiu, const QString& Date)
{
    m_layout.AddCurrentBox(Title, Number, TipDoc, IdDocument, IdSpatiu, Date);
    setWindowTitle(Title + QStringLiteral("   Nr: ") + Number + QStringLiteral(" Data: ") + Date);
}

void TFFNavigareDocumente::AddChildBox(const QString& Title, const QString& Number, int& Skipped,
                                       const QString& TipDoc, int IdDocument, int IdSpatiu, int Left,
                                       const QString& Date)
{
    Skipped = m_layout.AddChildBox(Title, Number, TipDoc, IdDocument, IdSpatiu, Left, Date);
}

void TFFNavigareDocumente::AddParentBox(const QString& Title, const QString& Number, const QString& TipDoc,
                                        int IdDocument, int IdSpatiu, int Left, const QString& Date)
{
    m_layout.AddParentBox(Title, Number, TipDoc, IdDocument, IdSpatiu, Left, Date);
}

void TFFNavigareDocumente::ShowMap(const QVariantList& Documents, int Top, int Left)
{
    bool first = true;
    int parentColumn = 0;
    // The first entry is the current document, whatever its Column says. Among the others a
    // positive Column makes a child, while zero, a negative or a missing value (which reads as 0)
    // makes a parent.
    for (const QVariant& v : Documents) {
        const QVariantMap d = v.toMap();
        const QString title = d.value(QStringLiteral("Denumire")).toString();
        const QString number = d.value(QStringLiteral("Numar")).toString();
        const QString tip = d.value(QStringLiteral("TipDoc")).toString();
        const QString date = d.value(QStringLiteral("DataDocument")).toString();
        const int idDocument = d.value(QStringLiteral("IdDocument")).toInt();
        const int idSpatiu = d.value(QStringLiteral("IdSpatiu")).toInt();
        const int column = d.value(QStringLiteral("Column")).toInt();
        if (first) {
            AddCurrentBox(title, number, tip, idDocument, idSpatiu, date);
            first = false;
        } else if (column > 0) {
            int x = 0;
            // The child's left edge is found by stepping right from 0 once per level: Column 2
            // gives NextColumn(NextColumn(0)).
            for (int level = 0; level < column; ++level)
                x = NextColumn(x);
            int skipped = 0;
            AddChildBox(title, number, skipped, tip, idDocument, idSpatiu, x, date);
        } else {
            // Parents share one column, worked out when the first of them turns up; 0 marks it as
            // not yet known.
            if (parentColumn == 0)
                parentColumn = PriorColumn(0);
            AddParentBox(title, number, tip, idDocument, idSpatiu, parentColumn, date);
        }
    }
    ShowMap(Top, Left);
}

void TFFNavigareDocumente::ShowMap(int Top, int Left)
{
    // Rebasing has to come before drawing, because drawBoxes copies each box's Left and Top into
    // the scene and later changes to the layout would not show.
    m_layout.RebaseBoxes();
    drawBoxes();
    // The map opens 30 pixels down and right of the given corner, so that a map opened from
    // another does not cover it exactly: Top 100 and Left 50 give x 80, y 130. Top 0 means no
    // position was given, even when Left is set.
    m_requested = Top != 0 ? QPoint(Left + 30, Top + 30) : QPoint();
    if (m_requested.y() > 0)
        move(m_requested);
    RunModal(*this);
}

void TFFNavigareDocumente::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Some window managers place a new window themselves once it shows; the
    // position asked for is set again just after.
    m_timer->start();
}

void TFFNavigareDocumente::drawBoxes()
{
    // Clearing deletes the old items, so a second call draws the boxes afresh instead of stacking
    // them.
    m_scene->clear();
    const auto& boxes = m_layout.Boxes();
    int right = 0;
    int bottom = 0;
    for (int i = 0; i < boxes.size(); ++i) {
        const TDocumentMapLayout::Box& b = boxes[i];
        // Plain boxes have the same colour as the background and stand out only by their grey
        // outline. The note colour is for children alone; a parent that is a note stays plain.
        QColor colour = BoxColour();
        if (b.Kind == TDocumentMapLayout::BoxKind::Current)
            colour = CurrentColour();
        else if (b.Kind == TDocumentMapLayout::BoxKind::Child && b.IsNote())
            colour = NoteColour();
        auto* rect = new QGraphicsRectItem(0, 0, TDocumentMapLayout::BoxWidth, TDocumentMapLayout::BoxHeight);
        rect->setPos(b.Left, b.Top);
        rect->setBrush(colour);
        rect->setPen(QPen(Qt::gray));
        rect->setData(0, i); // the box's tag: its index
        rect->setToolTip(b.Title);
        // As a child of the rectangle the text moves with it, is deleted with it, and needs no
        // adding to the scene of its own.
        auto* text = new QGraphicsTextItem(rect);
        text->setTextWidth(TDocumentMapLayout::BoxWidth);
        // The values are escaped because setHtml would read a < or & in a title as markup. The
        // single arg call fills the three places in one pass, so a %2 inside a title is not taken
        // for a placeholder.
        text->setHtml(QStringLiteral("<span style=\"color:#ff0000; font-weight:bold\">%1</span><br>"
                                     "<b>Numar</b> %2<br><b>Data</b> %3")
                          .arg(escaped(b.Title), escaped(b.Number), escaped(b.Date)));
        text->setTextInteractionFlags(Qt::NoTextInteraction);
        m_scene->addItem(rect);
        right = std::max(right, b.Left + TDocumentMapLayout::BoxWidth);
        bottom = std::max(bottom, b.Top + TDocumentMapLayout::BoxHeight);
    }
    // The scene starts at 0,0 and ends one margin past the furthest right and bottom edges; with
    // no boxes it is just the margin.
    m_scene->setSceneRect(0, 0, right + TDocumentMapLayout::Margin, bottom + TDocumentMapLayout::Margin);
}

void TFFNavigareDocumente::BoxDblClick(int index, Qt::KeyboardModifiers modifiers)
{
    const auto& boxes = m_layout.Boxes();
    if (index < 0 || index >= boxes.size())
        return;
    const TDoc doc = boxes[index].Doc;
    TFBODictionary* dictionary = FBODictionary();
    if (!dictionary)
        return;
    try {
        // Ctrl is tested first, so it opens the map for an accounting note too, passing this
        // window's y and x as the corner. Otherwise the type decides after trimming and ignoring
        // case, so " nc " counts as NC. ShowAccountingNote takes the document id before IdSpatiu,
        // the reverse of the other two calls.
        if (modifiers & Qt::ControlModifier)
            dictionary->ShowDocumentMap(doc.IdSpatiu, doc.IdDocument, doc.TipDoc, y(), x());
        else if (doc.TipDoc.trimmed().compare(QLatin1String("NC"), Qt::CaseInsensitive) != 0)
            dictionary->OpenDocumentForm(doc.IdSpatiu, doc.IdDocument, doc.TipDoc);
        else
            dictionary->ShowAccountingNote(doc.IdDocument, doc.IdSpatiu);
    } catch (...) {
        FormHostHandleError(std::current_exception());
    }
}

} // namespace pv

#include "moc_FNavigareDocumente.cpp"
