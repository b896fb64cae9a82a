#pragma once
// The transfer dialog of a merge (two products, two partners): the source
// list on the left, the destination on the right; "Transfera" runs the
// business object's transfer, "Inchide" closes. Each kind of merge names
// its caption and the columns of its two lists.

#include <QDialog>
#include <functional>

class QPushButton;

namespace pv {

namespace wdg {
class DataSource;
class DBGrid;
} // namespace wdg

namespace ds {
class DataSet;
}

struct MergeColumn {
    const char* field;
    QString sourceTitle; // title over the source list
    QString destinationTitle; // title over the destination list
    int width;
};

class TFFMergeDialog : public QDialog {
    Q_OBJECT

public:
    TFFMergeDialog(ds::DataSet* Source, ds::DataSet* Destination, const QString& Caption,
        const QList<MergeColumn>& Columns, QWidget* parent = nullptr);

    wdg::DBGrid* grdSursa = nullptr;
    wdg::DBGrid* grdDestinatie = nullptr;
    QPushButton* btnTransfera = nullptr;
    QPushButton* btnInchide = nullptr;
    // The business object's transfer, run by "Transfera".
    std::function<void()> OnTransfer;
};

} // namespace pv
