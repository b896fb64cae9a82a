#pragma once
// The document map ("Harta documente"): one document, the documents made
// from it (to the right, cascading down) and the documents it was made from
// (to the left, going up), as boxes on a scrolling canvas.
//
// The global dictionary fills and shows it (TFBODictionary::ShowDocumentMap
// creates it by its registered name and calls ShowMap with the documents in
// the order it found them). A double click on a box opens that document's
// form, or the accounting note for a note; with Ctrl it opens the map of that
// document in a new window, 30 pixels right of and below this one. Esc
// closes the window.
//
// A plain dialog, not one of the program's forms: no saved layout and no
// translation.

#include <QDialog>
#include <QVariantList>

#include "framework/documents/forms/DocumentMapLayout.h"

class QGraphicsScene;
class QGraphicsView;
class QLabel;
class QTimer;

namespace pv {

class TFFNavigareDocumente : public QDialog {
    Q_OBJECT

public:
    explicit TFFNavigareDocumente(QObject* owner = nullptr);

    static QColor BoxColour();     // the boxes and the canvas
    static QColor CurrentColour(); // the document the map is for
    static QColor NoteColour();    // descendant accounting notes

    // --- filling (in this order: the document, its descendants, its
    // ancestors; see TDocumentMapLayout)
    void AddCurrentBox(const QString& Title, const QString& Number, const QString& TipDoc, int IdDocument,
                       int IdSpatiu, const QString& Date);
    int NextColumn(int X) const { return m_layout.NextColumn(X); }
    int PriorColumn(int X) { return m_layout.PriorColumn(X); }
    void AddChildBox(const QString& Title, const QString& Number, int& Skipped, const QString& TipDoc,
                     int IdDocument, int IdSpatiu, int Left, const QString& Date);
    void AddParentBox(const QString& Title, const QString& Number, const QString& TipDoc, int IdDocument,
                      int IdSpatiu, int Left, const QString& Date);

    // Lays the boxes out, places the window (Top + 30, Left + 30 when Top is
    // not 0; else where it is, centred) and shows it modally.
    void ShowMap(int Top, int Left);
    // The dictionary's entry: every document as a map with IdSpatiu,
    // IdDocument, TipDoc, Denumire (the box title), Numar, DataDocument and
    // Column (0 the document, 1, 2 ... its descendants depth first, -1 its
    // ancestors). Fills the map in that order, then ShowMap.
    Q_INVOKABLE void ShowMap(const QVariantList& Documents, int Top, int Left);

    // A double click on the box at `index` (in the order of the boxes).
    void BoxDblClick(int index, Qt::KeyboardModifiers modifiers);

    // --- what is shown
    const TDocumentMapLayout& Layout() const { return m_layout; }
    QGraphicsView* ScrollBox1() const { return m_view; }
    QGraphicsScene* Scene() const { return m_scene; }
    // The position the window is placed at once shown (top 0: none).
    QPoint RequestedPosition() const { return m_requested; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void drawBoxes();

    TDocumentMapLayout m_layout;
    QGraphicsScene* m_scene = nullptr;
    QGraphicsView* m_view = nullptr;
    QLabel* m_label = nullptr;
    QTimer* m_timer = nullptr;
    QPoint m_requested; // x = left, y = top
};

} // namespace pv
