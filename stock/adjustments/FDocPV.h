#pragma once
// The screen of the stock adjustment reports: the outgoing document's
// screen with the head's stock location ("Gestiune"), from which the lines
// are picked (its resource, FDocPV.xml). Every report's screen is a kind of
// it. The kinds whose line is changed by picking it again (the location
// changes and the transfers) show "Modifica" on their lines, which the
// outgoing screens otherwise hide. The composition's head chooses its
// destination product with the button of its box (acAlegeProdusDestinatie).

#include "framework/documents/forms/FDoc.h"

namespace pv {

class TFFDocPV : public TFFDocOut {
    Q_OBJECT
public:
    explicit TFFDocPV(QObject* owner = nullptr);

protected:
    void ApplyRights() override;
};

} // namespace pv
