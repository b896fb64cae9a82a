#pragma once
// The chooser of the company database, shown when Databases.xml lists more
// than one.

#include <QDialog>
#include <QStringList>

class QListWidget;

namespace pv {

class TFFAlegereSocietate : public QDialog {
    Q_OBJECT
public:
    explicit TFFAlegereSocietate(QWidget* parent = nullptr);

    // Fills the list: names are shown sorted, each item keeps its position
    // in `names`; the first item of the sorted list is selected.
    void setNames(const QStringList& names);
    // Position (in the original order) of the selected item, -1 when none.
    int selectedPosition() const;
    QListWidget* list() const { return m_list; }

    // Shows the chooser modally; the chosen position, or -1 when cancelled.
    static int choose(const QStringList& names, QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    QListWidget* m_list;
};

} // namespace pv
