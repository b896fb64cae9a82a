#pragma once
// Where the boxes of the document map go.
//
// The map is filled by a sequence of calls (the document itself, its
// descendants depth first, then its direct ancestors) and each call places
// one box at a fixed step from the last: the document in the start column,
// every descendant one row further down in the column right of its parent,
// the ancestors going up in the column left of the document. Accounting
// notes among the ancestors stay on the row of the ancestor before them.
// When all boxes are placed, RebaseBoxes moves them together so that the
// top-most and the left-most sit at the margin.
//
// Pure arithmetic, no widgets: the map window draws what this computes.

#include <QList>
#include <QSet>
#include <QString>

namespace pv {

// What a box opens: a document of a kind at a location.
struct TDoc {
    int IdSpatiu = 0;
    int IdDocument = 0;
    QString TipDoc;
};

class TDocumentMapLayout {
public:
    static constexpr int BoxWidth = 150;
    static constexpr int BoxHeight = 60;
    static constexpr int ColumnStep = 160;
    static constexpr int RowStep = 80;
    static constexpr int StartColumn = 500;
    static constexpr int StartRow = 400;
    static constexpr int Margin = 100;

    enum class BoxKind { Current, Child, Parent };

    struct Box {
        TDoc Doc;
        QString Title;
        QString Number;
        QString Date;
        int Left = 0;
        int Top = 0;
        BoxKind Kind = BoxKind::Current;
        // A title that begins with "NC": an accounting note.
        bool IsNote() const { return Title.startsWith(QLatin1String("NC")); }
    };

    // The document the map is for, at the start column on the current row.
    void AddCurrentBox(const QString& Title, const QString& Number, const QString& TipDoc, int IdDocument,
                       int IdSpatiu, const QString& Date);
    // The column right of X (the first descendants' column for 0).
    int NextColumn(int X) const;
    // The column left of X; for 0 the row goes back to the start row and the
    // ancestors' column is returned.
    int PriorColumn(int X);
    // A descendant one row down at Left; -1 (nothing drawn) when that
    // document is already on the map, else 0.
    int AddChildBox(const QString& Title, const QString& Number, const QString& TipDoc, int IdDocument,
                    int IdSpatiu, int Left, const QString& Date);
    // An ancestor one row up at Left (an accounting note stays on the row);
    // nothing when that document is already on the map.
    void AddParentBox(const QString& Title, const QString& Number, const QString& TipDoc, int IdDocument,
                      int IdSpatiu, int Left, const QString& Date);
    // Moves every box so that the smallest left and top become the margin.
    void RebaseBoxes();

    const QList<Box>& Boxes() const { return m_boxes; }
    int CurrentRow() const { return m_row; }

private:
    // Enters the document among the drawn ones; false when it was there.
    bool markDrawn(int IdSpatiu, int IdDocument, const QString& TipDoc);
    void addBox(BoxKind kind, const QString& Title, const QString& Number, const QString& TipDoc, int IdDocument,
                int IdSpatiu, int Left, const QString& Date);

    QList<Box> m_boxes;
    QSet<QString> m_drawn;
    int m_row = StartRow;
    int m_minTop = 3000000;
    int m_minLeft = 3000000;
};

} // namespace pv
