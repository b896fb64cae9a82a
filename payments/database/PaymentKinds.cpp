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
        // Invoices closed for miscellaneous reasons: the partner against
        // other income or expenses.
        {"TFBODocFinanciarPlataDiverse", "TFFDocFinanciarPlataDiverse", "Plata furnizor diverse motive", "acPlataDiverse",
         TipPlataDiverse, 'O', "Plata factura diverse", false, false, true, "758"},
        {"TFBODocFinanciarIncasareDiverse", "TFFDocFinanciarIncasareDiverse", "Incasare factura client diverse motive",
         "acIncasareDiverse", TipIncasareDiverse, 'I', "Incasare factura diverse", false, false, true, "658"},
        // Money paid or received for something else than an invoice.
        {"TFBODocFinanciarPlataFF", "TFFDocFinanciarPlataFF", "Plati diverse", "acAltePlatiChitanta", TipAltePlatiCash, 'O',
         "Alte plati cash", false, false, false, "5311", "TFBODocFinanciarAlte", "TFFDocFinanciarAlte", true, "462"},
        {"TFBODocFinanciarPlataBancaFF", "TFFDocFinanciarPlataBancaFF", "Alte plati banca", "acAltePlatiBanca",
         TipAltePlatiBanca, 'O', "Alte plati banca", true, false, true, "5121", "TFBODocFinanciarAlte", "TFFDocFinanciarAlte",
         false, "462"},
        {"TFBODocFinanciarIncasareFF", "TFFDocFinanciarIncasareFF", "Alte incasari cash", "acAlteIncasariChitanta",
         TipAlteIncasariCash, 'I', "Alte incasari cash", false, false, true, "5311", "TFBODocFinanciarAlte",
         "TFFDocFinanciarAlte", true, "461"},
        {"TFBODocFinanciarIncasareBancaFF", "TFFDocFinanciarIncasareBancaFF", "Alte incasari banca", "acAlteIncasariBanca",
         TipAlteIncasariBanca, 'I', "Alte incasari banca", true, false, true, "5121", "TFBODocFinanciarAlte",
         "TFFDocFinanciarAlte", false, "461"},
        // The later allocation of saved payments and collections.
        {"TFBODocFinanciarPlataAlocari", "TFFDocFinanciarPlataAlocare", "Alocari documente financiare plata", "acAlocarePlati",
         0, 'O', "", false, false, false, "", "TFBODocFinanciarAlocari", "TFFDocFinanciarAlocari", false, nullptr, true},
        {"TFBODocFinanciarPlataAlocariEx", "TFFDocFinanciarPlataAlocareEx", "Alocari documente financiare plata",
         "acAlocarePlatiFacturiEx", 0, 'O', "", false, false, false, "", "TFBODocFinanciarAlocari", "TFFDocFinanciarAlocari",
         false, nullptr, true},
        {"TFBODocFinanciarIncasareAlocari", "TFFDocFinanciarIncasareAlocari", "Alocari documente financiare incasari",
         "acAlocariIncasari", 0, 'I', "", false, false, false, "", "TFBODocFinanciarAlocari", "TFFDocFinanciarAlocari", false,
         nullptr, true},
        {"TFBODocFinanciarIncasareAlocariEx", "TFFDocFinanciarIncasareAlocariEx", "Alocari documente financiare incasari",
         "acAlocariIncasariFacturi", 0, 'I', "", false, false, false, "", "TFBODocFinanciarAlocari", "TFFDocFinanciarAlocari",
         false, nullptr, true},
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
        if (k.idTipTran == idTipTran && !k.allocationScreen)
            return &k;
    return nullptr;
}

} // namespace pv::payments
