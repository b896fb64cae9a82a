#pragma once
// The choosers of a posting run: a multi-select grid over the run's
// candidates; "Adauga" adds the selected rows (in the order they were
// selected) as lines of the run and closes, "Renunta" closes without
// adding. Closing only hides the chooser: the run keeps it for next time.

#include <QDialog>
#include <QPointer>

namespace pv {

namespace wdg {
class DBGrid;
class DataSource;
} // namespace wdg

class TFBOContare;

class TFFAlegereDocPrimarContare : public QDialog {
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFFAlegereDocPrimarContare(QObject* owner = nullptr);

    wdg::DBGrid* Grid() const { return m_grid; }
    // Binds the grid to the run's candidates.
    Q_INVOKABLE void Bind(QObject* bo);
    // "Adauga": the selected rows become lines; returns how many were new.
    Q_INVOKABLE int BitBtn2Click();

protected:
    // The grid's columns (field, title, width, hidden).
    virtual void SetColumns();

    QPointer<TFBOContare> m_bo;
    wdg::DBGrid* m_grid = nullptr;
    wdg::DataSource* m_source = nullptr;
};

// The chooser of the transferred-document run.
class TFFAlegereDocumenteContare : public TFFAlegereDocPrimarContare {
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFFAlegereDocumenteContare(QObject* owner = nullptr);

protected:
    void SetColumns() override;
};

} // namespace pv
