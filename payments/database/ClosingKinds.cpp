/*
 * Keeps the closing kinds in one constant table and finds a row by name or transaction type.
 */
#include "payments/database/ClosingKinds.h"

namespace pv::payments {

const QList<ClosingKind>& ClosingKinds()
{
    // Values go by position, in the order of ClosingKind's fields; the static list keeps the
    // pointers returned by the lookups valid.
    static const QList<ClosingKind> kinds{
        {"TFBODocInchidereDocFinanciarIncasare", "TFFDocInchidereDocFinanciarIncasare", "Inchidere document incasare",
         "acInchidereDocFinanciarIncasare", -350, -1022, 'I', "Document inchidere facturi client", "NrDocInchidFactClient",
         "_DoInchidereDocFinIncasare", "C", "", false},
        {"TFBODocInchidereDocFinanciarPlata", "TFFDocInchidereDocFinanciarPlata", "Inchidere document plata", "acInchiderePlati",
         -350, -1019, 'O', "Document inchidere plati", "NrDocInchidFactFurn", "_DoInchidereDocFinPlata", "F",
         "2032, -360, -333, -200010, -256", true},
    };
    return kinds;
}

const ClosingKind* ClosingKindByName(const QString& kindOrForm)
{
    // The match is exact, case included.
    for (const ClosingKind& k : ClosingKinds())
        if (kindOrForm == QLatin1String(k.kind) || kindOrForm == QLatin1String(k.form))
            return &k;
    return nullptr;
}

const ClosingKind* ClosingKindByType(int idTipTran)
{
    // Both rows share category -350, so the type decides: -1019 gives the 'O' row.
    for (const ClosingKind& k : ClosingKinds())
        if (k.idTipTran == idTipTran)
            return &k;
    // On null, doClosing throws while reverseClosing does nothing.
    return nullptr;
}

} // namespace pv::payments
