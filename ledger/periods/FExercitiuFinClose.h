#pragma once
// "Actiuni inchidere luna": the month's close actions, where the user ticks
// those to run ("De rulat"); "A fost executat" marks those run for the
// month before. The layout is a resource (FExercitiuFinClose.xml).

#include "framework/forms/FBaseForm.h"

namespace pv::wdg {
class DBGrid;
class DataSource;
} // namespace pv::wdg

namespace pv {

class TFFExercitiuFinClose : public TFFBaseForm {
    Q_OBJECT

public:
    explicit TFFExercitiuFinClose(QObject* owner = nullptr);

    void SetActions(ds::DataSet* actions);
    wdg::DBGrid* DBGrid1() const { return m_grid; }

    // Cancel and OK.
    Q_INVOKABLE void BitBtn1Click();
    Q_INVOKABLE void BitBtn2Click();

private:
    wdg::DataSource* m_source = nullptr;
    wdg::DBGrid* m_grid = nullptr;
};

} // namespace pv
