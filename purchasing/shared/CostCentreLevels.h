#pragma once
// Choosing a document's cost centre of one level (1-4): the level is the
// order of an active cost-centre type, and the centres offered are that
// type's. The purchase request and the leasing contract each keep such
// levels on their header (IdCentruCostN with its name CentruCostN).

#include <QPointer>
#include <QString>

class QWidget;

namespace pv {

namespace ds {
class DataSet;
}

class TFFAlegereCentruCost;

// `Types` (IdTipCentruCost, Name, Ordine: the active types) standing on the
// type of order `Level`; nullptr when there is none.
ds::DataSet* CostCentreTypeOfLevel(ds::DataSet* Types, int Level);

// The name of the active type of order `Level`; empty when there is none.
QString CostCentreTypeNameOfLevel(ds::DataSet* Types, int Level);

// Opens the cost-centre tree (made once into `Picker`, owned by `Owner`)
// over `Centres` (IdCentruCost, IdTipCentruCost, CentruCost, IdP, Cod)
// filtered to the type of order `Level`, standing on `Header`'s current
// CentruCost<Level>. The choice is written to IdCentruCost<Level> and
// CentruCost<Level> of `Header` (put into edit). False when there is no
// such type or the user cancelled.
bool ChooseCostCentreOfLevel(QObject* Owner, QPointer<TFFAlegereCentruCost>& Picker, ds::DataSet* Types,
                             ds::DataSet* Centres, ds::DataSet* Header, int Level);

// Shows `Form`'s edit of level `Level` (edCentruCost<Level>) and its label
// (lbedCentruCost<Level>, titled `TypeName`) only when the level has a type.
void ShowCostCentreLevel(QWidget* Form, int Level, const QString& TypeName);

} // namespace pv
