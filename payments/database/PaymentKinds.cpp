#include "payments/database/PaymentKinds.h"

namespace pv::payments {

const PaymentSide& PaymentSideOf(char sens)
{
    static const PaymentSide payment{'O', "_DocPlataXFactIn", "_DocPlataXFactInMomentOperare", "_vwFacturaFurnRestDePlataTotal",
                                     "819, -354, -1023, -110115, -120001, -300004, -300006, -1022, 10935, -300044, -120003",
                                     "401", "F", 0.05};
    static const PaymentSide collection{'I', "_DocIncasareXFactOut", "_DocIncasareXFactOutMomentOperare",
                                        "_vwFacturaRestDePlataTotal",
                                        "802, -1005, -120002, -1030, -1022, -300001, -300014, -120003, -300013", "411", "C",
                                        0.005};
    return sens == 'I' ? collection : payment;
}

const QList<PaymentKind>& PaymentKinds()
{
    static const QList<PaymentKind> kinds{
        {"TFBODocFinPlataBanca", "TFFDocFinPlataBanca", "Plati prin banca", "acPlataBanca", TipPlataBanca, 'O', "Plata banca",
         true, true, false, "5121"},
        {"TFBODocFinIncasareBanca", "TFFDocFinIncasareBanca", "Incasari prin banca", "acIncasariBanca", TipIncasareBanca, 'I',
         "Incasare banca", true, true, false, "5121"},
        // The money an advance closing moves is the advance's: the supplier
        // advances account and the client advances account.
        {"TFBODocFinanciarPlataAlocariAvans", "TFFDocFinanciarPlataAlocareAvans", "Inchidere avans plata",
         "acInchidereAvansFurnizor", TipInchidereAvansPlata, 'O', "Inchidere avans plata", false, false, false, "409",
         "TFBODocFinanciarAlocariAvans", "TFFDocFinanciarAlocareAvans", "NrInchidereAvansPlata"},
        {"TFBODocFinanciarIncasareAlocariAvans", "TFFDocFinanciarIncasareAlocareAvans", "Inchidere avans incasare",
         "acInchidereAvansClient", TipInchidereAvansIncasare, 'I', "Inchidere avans incasare", false, false, false, "419",
         "TFBODocFinanciarAlocariAvans", "TFFDocFinanciarAlocareAvans", "NrInchidereAvansIncasare"},
        {"TFBODocFinanciarPlataCentruCost", "TFFDocFinanciarPlataCentruCost", "Plati pe centre de cost", "acPlataCentruCost",
         TipPlataCentruCost, 'O', "Plata pe centre de cost", true, false, false, "5121", "TFBODocFinanciarPlataCentruCost",
         "TFFDocFinanciar"},
    };
    return kinds;
}

const PaymentKind* PaymentKindByName(const QString& kindOrForm)
{
    for (const PaymentKind& k : PaymentKinds())
        if (kindOrForm == QLatin1String(k.kind) || kindOrForm == QLatin1String(k.form))
            return &k;
    return nullptr;
}

const PaymentKind* PaymentKindByType(int idTipTran)
{
    for (const PaymentKind& k : PaymentKinds())
        if (k.idTipTran == idTipTran)
            return &k;
    return nullptr;
}

} // namespace pv::payments
