#pragma once
// The dataset viewer with a search box: typing in "Filtreaza:" filters the
// rows on the first column, one second after the first key press, to those
// whose text begins with what the box holds then (case ignored). An empty
// box shows every row again. The caller's own filter stays in force under
// the search and is all that remains when the window closes.

#include <QList>
#include <QString>

#include "framework/forms/FDataSetViewer.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace pv::wdg {
class DataSource;
class DBGrid;
} // namespace pv::wdg

namespace pv {

class TFFShowQueryCX : public TFFDataSetViewer {
    Q_OBJECT
public:
    explicit TFFShowQueryCX(QObject* owner = nullptr);
    ~TFFShowQueryCX() override;

    QWidget* Panel3 = nullptr;
    QLineEdit* cxMaskEditCauta = nullptr;
    wdg::DBGrid* cxGrid1 = nullptr;
    QTimer* Timer1 = nullptr;

    // Filters on the first column with the box's text (see above); any error
    // stops the timer and is ignored.
    void ApplySearchFilter();
    // Removes the search filter (the caller's filter is put back).
    void ClearSearchFilter();

    void FormShow() override;
    void FormClose(TCloseAction& Action) override;

private:
    void SearchKeyPressed();
    bool m_shown = false;
    // The caller's filter, kept while the search filter is on.
    bool m_searching = false;
    QString m_savedFilter;
    bool m_savedFiltered = false;
    int m_savedOptions = 0;
};

} // namespace pv
