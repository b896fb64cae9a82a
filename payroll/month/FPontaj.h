#pragma once
// The timesheet screen ("Pontaj"): a month is chosen when it opens (the
// form closes when the choice is cancelled); "Alege luna" chooses another.

#include "framework/forms/FMasterDetail.h"

#include <QColor>
#include <QVariant>

class QPushButton;

namespace pv {

class TFBOPontaj;

class TFFPontaj : public TFFMasterDetail {
    Q_OBJECT

public:
    explicit TFFPontaj(QObject* owner = nullptr);
    TFBOPontaj* Pontaj() const;
    void FormCreate() override;
    bool CanAddMaster() override { return false; }
    void ActionList1Update() override;
    // Chooses a month in the picker; false when cancelled.
    bool ChooseMonth();

    // How a cell of either grid is drawn: an hour column ("Ore...") blue
    // above 0 and light grey otherwise; in the day grid a Saturday row light
    // blue, a Sunday row light pink.
    static void CellColours(const QString& FieldName, const QVariant& Value, const QVariant& Ziua, bool DayGrid,
        QColor& Foreground, QColor& Background, QColor* BottomLine = nullptr);

private:
    QPushButton* m_fetchAll = nullptr;
    QPushButton* m_fetchMissing = nullptr;
};

} // namespace pv
