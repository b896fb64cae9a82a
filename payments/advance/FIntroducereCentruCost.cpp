/*
 * Fits the inherited allocation dialog to cost-centre lines by adding their columns to both grids
 * and hiding the controls for the equivalent and the allocation date.
 */
#include "payments/advance/FIntroducereCentruCost.h"

#include <QLabel>
#include <QLineEdit>

#include "platform/widgets/DBGrid.h"

namespace pv {

TFFIntroducereCentruCost::TFFIntroducereCentruCost(QObject* owner) : TFFIntroducere(owner)
{
    setObjectName(QStringLiteral("FFIntroducereCentruCost"));
    // The first name of each pair is the dataset field and must match it exactly; the second is
    // just the heading.
    for (const auto& [field, title] : {std::pair{"ValoareCC", "Valoare centru cost"}, {"RestPlataCC", "Rest centru cost"},
                                       {"CentruCost1", "Centru cost 1"}, {"CentruCost2", "Centru cost 2"},
                                       {"CentruCost3", "Centru cost 3"}, {"CentruCost4", "Centru cost 4"}})
        gridFacturi()->columns().add(QLatin1String(field), QLatin1String(title));
    for (const auto& [field, title] : {std::pair{"CentruCost1", "Centru cost 1"}, {"CentruCost2", "Centru cost 2"}})
        gridAlocari()->columns().add(QLatin1String(field), QLatin1String(title));
    edEchivalent()->setVisible(false);
    // The label is found through its buddy link, otherwise its caption would stay behind without a
    // box.
    for (QLabel* label : findChildren<QLabel*>())
        if (label->buddy() == edEchivalent())
            label->setVisible(false);
    ShowAllocationDate(false);
}

} // namespace pv

#include "moc_FIntroducereCentruCost.cpp"
