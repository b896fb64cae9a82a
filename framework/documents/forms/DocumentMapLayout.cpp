/*
 * Turns a sequence of calls into box positions, using a row cursor and a set of drawn documents
 * that the calls share. A child or parent box is placed only if its document is new to the set;
 * the cursor then moves and the box is stored on that row. PriorColumn(0) has to come between
 * descendants and ancestors, because it takes the cursor back to the start row.
 */
#include "framework/documents/forms/DocumentMapLayout.h"

#include <algorithm>

namespace pv {

void TDocumentMapLayout::AddCurrentBox(const QString& Title, const QString& Number, const QString& TipDoc,
                                       int IdDocument, int IdSpatiu, const QString& Date)
{
    // Entered among the drawn documents, so that a link back to it (a cycle,
    // or the document as its own ancestor) does not draw it a second time.
    markDrawn(IdSpatiu, IdDocument, TipDoc);
    addBox(BoxKind::Current, Title, Number, TipDoc, IdDocument, IdSpatiu, StartColumn, Date);
}

int TDocumentMapLayout::NextColumn(int X) const
{
    return (X == 0 ? StartColumn : X) + ColumnStep;
}

int TDocumentMapLayout::PriorColumn(int X)
{
    // With 0 the cursor returns to 400 and the column is 500 - 160 = 340, however far down the
    // descendants went.
    if (X == 0) {
        m_row = StartRow;
        return StartColumn - ColumnStep;
    }
    return X - ColumnStep;
}

int TDocumentMapLayout::AddChildBox(const QString& Title, const QString& Number, const QString& TipDoc,
                                    int IdDocument, int IdSpatiu, int Left, const QString& Date)
{
    // Refused before the row moves, so a repeated document leaves no empty row.
    if (!markDrawn(IdSpatiu, IdDocument, TipDoc))
        return -1;
    m_row += RowStep;
    addBox(BoxKind::Child, Title, Number, TipDoc, IdDocument, IdSpatiu, Left, Date);
    return 0;
}

void TDocumentMapLayout::AddParentBox(const QString& Title, const QString& Number, const QString& TipDoc,
                                      int IdDocument, int IdSpatiu, int Left, const QString& Date)
{
    if (!markDrawn(IdSpatiu, IdDocument, TipDoc))
        return;
    // After PriorColumn(0) a first ordinary ancestor lands on row 400 - 80 = 320, while a first
    // note stays on 400.
    if (!Title.startsWith(QLatin1String("NC")))
        m_row -= RowStep;
    addBox(BoxKind::Parent, Title, Number, TipDoc, IdDocument, IdSpatiu, Left, Date);
}

void TDocumentMapLayout::RebaseBoxes()
{
    if (m_boxes.isEmpty())
        return;
    const int dx = Margin - m_minLeft;
    const int dy = Margin - m_minTop;
    for (Box& b : m_boxes) {
        b.Left += dx;
        b.Top += dy;
    }
    // A second call therefore shifts nothing. The row cursor is not shifted, so boxes must all be
    // added before this.
    m_minLeft = Margin;
    m_minTop = Margin;
}

bool TDocumentMapLayout::markDrawn(int IdSpatiu, int IdDocument, const QString& TipDoc)
{
    const QString key = QStringLiteral("%1|%2|%3").arg(IdSpatiu).arg(IdDocument).arg(TipDoc.trimmed().toUpper());
    if (m_drawn.contains(key))
        return false;
    m_drawn.insert(key);
    return true;
}

void TDocumentMapLayout::addBox(BoxKind kind, const QString& Title, const QString& Number, const QString& TipDoc,
                                int IdDocument, int IdSpatiu, int Left, const QString& Date)
{
    Box b;
    b.Doc = {IdSpatiu, IdDocument, TipDoc};
    b.Title = Title;
    b.Number = Number;
    b.Date = Date;
    b.Left = Left;
    b.Top = m_row;
    b.Kind = kind;
    m_boxes << b;
    m_minTop = std::min(m_minTop, b.Top);
    m_minLeft = std::min(m_minLeft, b.Left);
}

} // namespace pv
