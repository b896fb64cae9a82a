/*
 * Gives the shared merge dialog what it needs for partners: its caption and, for each field shown,
 * the titles on the source and destination sides; the dialog's behaviour stays in TFFMergeDialog.
 */
#include "masterdata/partners/FMergePartener.h"

namespace pv {

TFFMergePartener::TFFMergePartener(ds::DataSet* Source, ds::DataSet* Destination, QWidget* parent)
    : TFFMergeDialog(Source, Destination, QStringLiteral("Transfer partener"),
        {{"Nume", QStringLiteral("Firma sursa"), QStringLiteral("Firma destinatie"), 250},
            {"CodFiscal", QStringLiteral("CIF"), QStringLiteral("CIF"), 90},
            {"Stare", QStringLiteral("Stare"), QStringLiteral("Stare"), 70}},
        parent)
{
    setObjectName(QStringLiteral("FFMergePartener"));
}

} // namespace pv

#include "moc_FMergePartener.cpp"
