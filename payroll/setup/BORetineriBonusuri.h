#pragma once
// "Retineri/Premieri": one planned deduction or bonus applied to every
// ticked employee at once. Nothing is saved through the object: the server
// procedures _HR_AdaugaRetineri / _HR_AdaugaPremii write the rows.

#include <QString>

#include "framework/data/BOMaster.h"

namespace pv {

class TFBORetineriBonusuri : public TFBOMaster {
    Q_OBJECT

public:
    using TFBOMaster::TFBOMaster;

    enum class Mode { Deduction, Bonus };
    struct Page {
        const char* caption;
        Mode mode;
        const char* dictionary;
    };
    // The pages of the screen, in order.
    static const QList<Page>& Pages();

    Mode CurrentMode() const { return m_mode; }
    int CurrentPage() const { return m_page; }
    ds::DataSet* Retinere() const;
    ds::DataSet* Bonus() const;
    ds::DataSet* TipRetinere() const;
    ds::DataSet* TipBonus() const;

    // A page change: both inputs emptied, the type list of the page's
    // dictionary re-read, the mode set.
    void SetPage(int index);
    // Ticks (or clears) every employee.
    void SelectAll(bool checked);
    // The list text of the ticked employees: "12,15," (empty for nobody).
    QString SelectedList() const;
    // Checks the input of the current mode, asks, and runs the procedure
    // for the ticked employees in one transaction.
    void ApplyToSelection();

    // Nothing here is saved through the object.
    bool HasChanges() override;

    Q_INVOKABLE void BOManagerInitializeDictionary();
    // The employee list keeps no pending change: ticks are not saved.
    Q_INVOKABLE void MasterAfterPostTick(pv::ds::DataSet* DataSet);

private:
    void ReopenInputs();
    void ReopenTypes();
    Mode m_mode = Mode::Deduction;
    int m_page = 0;
};

} // namespace pv
