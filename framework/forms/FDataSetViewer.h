#pragma once
// What the dataset viewers share: the data source, the bottom panel with
// Cancel, Export and OK, the boxes of the dataset's aggregates in it, and
// closing with a result: OK and Enter accept, Cancel and Escape reject.

#include <QList>

#include "framework/forms/FBaseForm.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace pv::wdg {
class DataSource;
} // namespace pv::wdg

namespace pv {

class TFFDataSetViewer : public TFFBaseForm {
    Q_OBJECT
public:
    explicit TFFDataSetViewer(QObject* owner = nullptr);

    wdg::DataSource* dsObject = nullptr;
    QWidget* Panel2 = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* btnExport = nullptr;
    QPushButton* btnOK = nullptr;
    // The label and the value box made for each aggregate on show.
    QList<QLabel*> AggregateLabels;
    QList<QLineEdit*> AggregateEdits;

    // Asks for a file and writes the dataset as tab-delimited text into it
    // (see WriteTabDelimited), then opens the file as a document.
    void ExportTabDelimited();
    // Closes the window with a result (OK, Cancel), through the form's
    // close handling.
    void CloseWith(int Result);

    void FormKeyDown(int& Key, Qt::KeyboardModifiers Shift) override;
    void done(int r) override;

protected:
    // Makes Panel2 with its buttons (Cancel hidden) inside `parent`; OK and
    // Cancel close the window, Export is the viewer's own.
    QWidget* MakeButtonPanel(QWidget* parent);
    // Makes the aggregate boxes and keeps them following the data; true the
    // first time only (later calls do nothing).
    bool MakeAggregates();
    void RefreshAggregates();

private:
    bool m_aggregatesMade = false;
};

} // namespace pv
