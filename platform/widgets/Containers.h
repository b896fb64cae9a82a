#pragma once
// The page control and the splitter of the forms.

#include <QSplitter>
#include <QTabWidget>

class QDialog;
class QHBoxLayout;
class QPushButton;

namespace pv::wdg {

// Pages on tabs. A page can be hidden without being removed (its tab goes,
// its controls stay where the form put them).
class PageControl : public QTabWidget {
    Q_OBJECT
    Q_PROPERTY(int activePageIndex READ currentIndex WRITE setCurrentIndex)
    Q_PROPERTY(int tag READ tag WRITE setTag)
public:
    explicit PageControl(QWidget* parent = nullptr);
    QWidget* activePage() const { return currentWidget(); }
    void setActivePage(QWidget* page);
    int pageCount() const { return count(); }
    QWidget* page(int i) const { return widget(i); }
    // The page whose objectName is `name`, nullptr when none.
    QWidget* pageByName(const QString& name) const;
    void setPageVisible(QWidget* page, bool visible);
    bool pageVisible(QWidget* page) const;
    int tag() const { return m_tag; }
    void setTag(int t) { m_tag = t; }
signals:
    void pageChanged(int index);
private:
    int m_tag = 0;
};

// A splitter whose sizes are kept as text (for the layout store).
class Splitter : public QSplitter {
    Q_OBJECT
    Q_PROPERTY(int tag READ tag WRITE setTag)
public:
    explicit Splitter(QWidget* parent = nullptr);
    explicit Splitter(Qt::Orientation o, QWidget* parent = nullptr);
    QString saveLayout() const;
    bool restoreLayout(const QString& text);
    int tag() const { return m_tag; }
    void setTag(int t) { m_tag = t; }
private:
    int m_tag = 0;
};

// The accept / reject row at the foot of a small dialog: the two buttons,
// right-aligned, with their object names (tests and layouts find them by
// name). Reject closes the dialog; what accept does is the caller's.
struct DialogButtonRow {
    QPushButton* accept = nullptr;
    QPushButton* reject = nullptr;
    QHBoxLayout* row = nullptr;
};
DialogButtonRow dialogButtonRow(QDialog* dialog, const QString& acceptText, const QString& acceptName,
                                const QString& rejectText, const QString& rejectName, bool acceptIsDefault);

} // namespace pv::wdg
