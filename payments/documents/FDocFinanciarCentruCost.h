#pragma once
// "Centre de cost" of a financial document: the split of its value over
// cost centres (the shared window of the documents, over the document's
// split rows with a value or a percentage each). Made once by the document
// object (its owner) and shown modally, editable only while the document
// may change.

#include "framework/documents/forms/FCentreCost.h"

namespace pv {

class TFFDocFinanciarCentruCost : public TFFCentreCost {
    Q_OBJECT

public:
    explicit TFFDocFinanciarCentruCost(QObject* owner = nullptr);
};

} // namespace pv
