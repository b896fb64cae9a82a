#pragma once
// "Rafturi": the shelf list on the left, the current shelf's editors, the
// big-shelf choice and its cost-centre split on the right. With the
// picking-list type "C" the coordinates and flags are typed and the
// big-shelf choice is hidden.

#include "framework/forms/FMaster.h"

class QPushButton;

namespace pv::wdg {
class DataSource;
class DBGrid;
} // namespace pv::wdg

namespace pv {

class TFBORafturi;

class TFFRafturi : public TFFMaster {
    Q_OBJECT

public:
    explicit TFFRafturi(QObject* owner = nullptr);

    TFBORafturi* Rafturi() const;
    void FormCreate() override;

private:
    wdg::DataSource* m_dsCentreCost = nullptr;
    wdg::DataSource* m_dsZone = nullptr;
    wdg::DBGrid* m_costGrid = nullptr;
    QPushButton* m_chooseBigShelf = nullptr;
    QList<QWidget*> m_fromBigShelf;
};

} // namespace pv
