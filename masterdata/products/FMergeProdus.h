#pragma once
// "Transfer produs": the source product on the left, the destination on
// the right; "Transfera" moves every transaction of the source onto the
// destination and deletes the source, "Inchide" closes.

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

class TFFMergeProdus : public QDialog {
    Q_OBJECT

public:
    TFFMergeProdus(ds::DataSet* Source, ds::DataSet* Destination, QWidget* parent = nullptr);

    wdg::DBGrid* grdSursa = nullptr;
    wdg::DBGrid* grdDestinatie = nullptr;
    QPushButton* btnTransfera = nullptr;
    QPushButton* btnInchide = nullptr;
    // The business object's transfer, run by "Transfera".
    std::function<void()> OnTransfer;
};

} // namespace pv
