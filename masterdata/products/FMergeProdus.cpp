/*
 * Sets up the product merge dialog by handing the shared base its title, the source and
 * destination datasets, and the two columns Nume and CodProdus.
 */
#include "masterdata/products/FMergeProdus.h"

namespace pv {

TFFMergeProdus::TFFMergeProdus(ds::DataSet* Source, ds::DataSet* Destination, QWidget* parent)
    : TFFMergeDialog(Source, Destination, QStringLiteral("Transfer produs"),
                     {{"Nume", QStringLiteral("Nume"), QStringLiteral("Nume"), 250},
                      {"CodProdus", QStringLiteral("Cod"), QStringLiteral("Cod"), 90}},
                     parent)
{
    setObjectName(QStringLiteral("FFMergeProdus"));
}

} // namespace pv

#include "moc_FMergeProdus.cpp"
