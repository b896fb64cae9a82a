/*
 * Registers the settlement and maintenance classes by name, then binds the payment family's kinds
 * to them from one table. Each table row pairs a business object kind with its class and a screen
 * kind with its class, so twelve rows share a handful of classes. The classes are registered
 * first, and the loop over the table then names them as text.
 */
#include "payments/settlement/SettlementClasses.h"

#include "framework/data/ClassRegistry.h"
#include "payments/settlement/BODocFinCesiune.h"
#include "payments/settlement/BODocFinCompensare.h"
#include "payments/settlement/BODocFinCreditNota.h"
#include "payments/settlement/BODocFinIntretinere.h"
#include "payments/settlement/FDocFinCompensare.h"
#include "payments/settlement/FDocFinCreditNota.h"
#include "payments/settlement/FDocFinIntretinere.h"

namespace pv::payments {

namespace {

// Plain Latin-1 names: the compiler does not check them against the classes, so a renamed class
// needs its rows changed too.
struct SettlementKind {
    const char* kind;
    const char* boClass;
    const char* form;
    const char* formClass;
};

// The cession row keeps the family's own screen class, TFFDocFinanciar, which is not among the
// classes registered below and must come from the family's registration.
const SettlementKind SettlementKinds[] = {
    {"TFBODocFinanciarIncasareCesiune", "TFBODocFinCesiune", "TFFDocFinanciarIncasareCesiune", "TFFDocFinanciar"},
    {"TFBODocFinanciarCompensare", "TFBODocFinCompensare", "TFFDocFinanciarCompensare", "TFFDocFinCompensare"},
    {"TFBODocFinIncasareCreditNota", "TFBODocFinCreditNota", "TFFDocFinIncasareCreditNota", "TFFDocFinCreditNota"},
    {"TFBODocFinIncasareCreditNotaFactura", "TFBODocFinCreditNota", "TFFDocFinIncasareCreditNotaFactura", "TFFDocFinCreditNota"},
    {"TFBODocFinPlataCreditNota", "TFBODocFinCreditNota", "TFFDocFinPlataCreditNota", "TFFDocFinCreditNota"},
    {"TFBODocFinPlataCreditNotaFactura", "TFBODocFinCreditNota", "TFFDocFinPlataCreditNotaFactura", "TFFDocFinCreditNota"},
    {"TFBODocFinanciarPlataModStare", "TFBODocFinIntretinere", "TFFDocFinanciarPlataModStare", "TFFDocFinIntretinere"},
    {"TFBODocFinanciarIncasareModStare", "TFBODocFinIntretinere", "TFFDocFinanciarIncasareModStare", "TFFDocFinIntretinere"},
    {"TFBODocFinanciarIncasareAnulare", "TFBODocFinIntretinere", "TFFDocFinanciarIncasareAnulare", "TFFDocFinIntretinere"},
    {"TFBODocFinanciarPlataAnulare", "TFBODocFinIntretinere", "TFFDocFinanciarPlataAnulare", "TFFDocFinIntretinere"},
    {"TFBODocFinanciarIncasareStornare", "TFBODocFinIntretinere", "TFFDocFinanciarIncasareStornare", "TFFDocFinIntretinere"},
    {"TFBODocFinanciarPlataStornare", "TFBODocFinIntretinere", "TFFDocFinanciarPlataStornare", "TFFDocFinIntretinere"},
};

} // namespace

void RegisterSettlementClasses()
{
    RegisterClass<TFBODocFinCesiune>();
    RegisterClass<TFBODocFinIntretinere>();
    RegisterClass<TFFDocFinIntretinere>();
    RegisterClass<TFBODocFinCompensare>();
    RegisterClass<TFFDocFinCompensare>();
    RegisterClass<TFBODocFinCreditNota>();
    RegisterClass<TFFDocFinCreditNota>();
    // Each row makes two bindings: the last one makes TFBODocFinanciarPlataStornare a kind of
    // TFBODocFinIntretinere, and TFFDocFinanciarPlataStornare a kind of TFFDocFinIntretinere.
    for (const SettlementKind& k : SettlementKinds) {
        RegisterKind(QString::fromLatin1(k.kind), QString::fromLatin1(k.boClass));
        RegisterKind(QString::fromLatin1(k.form), QString::fromLatin1(k.formClass));
    }
}

} // namespace pv::payments
