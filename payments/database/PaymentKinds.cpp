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
        {"TFBODocFinIncasareInchidereBO", "TFFDocFinIncasareInchidereBO", "Incasare BO client", "acIncasareInchidereBO",
         TipIncasareInchidereBO, 'I', "Inchidere BO client", true, false, false, "5121", "TFBODocFinInchidereBO",
         "TFFDocFinInchidereBO"},
        {"TFBODocFinPlataInchidereBO", "TFFDocFinPlataInchidereBO", "Plata BO furnizor", "acPlataInchidereBO",
         TipPlataInchidereBO, 'O', "Inchidere BO furnizor", true, false, false, "5121", "TFBODocFinInchidereBO",
         "TFFDocFinInchidereBO"},
        // The common financial document: its kind is chosen on the document
        // among the kinds of its side; no main-window action opens it.
        {"TFBODocFinanciarCommonPlata", "TFFDocFinanciarCommonPlata", "Document financiar plata", "", TipPlataCommon, 'O',
         "Plata facturi", false, false, false, "5121", "TFBODocFinanciarCommon", "TFFDocFinanciarCommon"},
        {"TFBODocFinanciarCommonIncasare", "TFFDocFinanciarCommonIncasare", "Document financiar incasare", "",
         TipIncasareCommon, 'I', "Incasare facturi", false, false, false, "5121", "TFBODocFinanciarCommon",
         "TFFDocFinanciarCommon"},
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
