#pragma once
// The screen of the client invoice family: the outgoing document's screen
// with the invoice head (client, work point, discount, term, rate, totals,
// source document) and the lines with their VAT code (its resource,
// FFacturaIesireAlte.xml). Every kind's screen is a kind of it.

#include "framework/documents/forms/FDoc.h"

namespace pv {

class TFFFacturaIesireAlte : public TFFDocOut {
    Q_OBJECT
public:
    explicit TFFFacturaIesireAlte(QObject* owner = nullptr) : TFFDocOut(owner) {}
};

} // namespace pv
