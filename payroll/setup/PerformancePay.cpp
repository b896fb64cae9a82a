/*
 * Works out the derived columns of two kinds of pay row, reading inputs by column name through get
 * and writing results through set. Intermediate results stay in local variables, so a later step
 * does not read back a column written earlier in the same call. A divisor taken from the row is
 * tested for 0 before it is used, and a ratio column that cannot be formed is written as null, not
 * 0.
 */
#include "payroll/setup/PerformancePay.h"

namespace pv::payroll {

namespace {
// A null or non-numeric value reads as 0, so an unfilled column simply adds nothing to the sums.
double num(const RowGet& get, const char* c) { return get(c).toDouble(); }
} // namespace

void CalcWarehouseRow(const RowGet& get, const RowSet& set)
{
    struct Indicator {
        const char *planned, *realised, *percent, *weight, *weighted;
    };
    const Indicator indicators[] = {
        {"V_PlanPlanificat", "V_PlanRealizat", "V_ProcRealizat", "V_Pondere", "V_ProcentCfPondere"},
        {"I_PlanPlanificat", "I_PlanRealizat", "I_ProcentRealizat", "I_Pondere", "I_ProcentCfPondere"},
        {"PP_PlanPlanificat", "PP_PlanRealizat", "PP_ProcentRealizat", "PP_Pondere", "PP_ProcentCfPondere"},
    };
    double total = 0;
    for (const auto& x : indicators) {
        const double planned = num(get, x.planned);
        if (planned != 0) {
            const double realised = num(get, x.realised);
            // The weight is scaled by the rate of realisation: planned 200, realised 150 and
            // weight 40 give a percentage of 75 and a weighted share of 30.
            const double weighted = num(get, x.weight) * realised / planned;
            set(x.percent, realised * 100 / planned);
            set(x.weighted, weighted);
            total += weighted;
        } else {
            set(x.percent, QVariant());
            set(x.weighted, QVariant());
        }
    }
    set("Total_ProcentRealizConfPonderi", total);
    const double days = num(get, "ZileLucratoare");
    const double leave = num(get, "CO");
    const double worked = days - leave - num(get, "CM");
    set("ZileLucrate", worked);
    double grossWorked = 0, leavePay = 0;
    // With 20 working days, 2 of leave, 3 under CM and a gross of 4000, a day is worth 200: 3000
    // for the 15 days worked and 400 for leave.
    if (days != 0) {
        const double gross = num(get, "SalariuBrut");
        grossWorked = gross / days * worked;
        leavePay = gross / days * leave;
        set("SalariuBrutAferentZileLucrate", grossWorked);
        set("IndemnizatieCO", leavePay);
    } else {
        // No daily rate exists without working days, so the amounts already in the row are kept
        // and still enter the totals below.
        grossWorked = num(get, "SalariuBrutAferentZileLucrate");
        leavePay = num(get, "IndemnizatieCO");
    }
    const double adjusted = total * grossWorked / 100;
    set("SalariuAjustatCuProcRealizare", adjusted);
    set("SalBrutRealizat", num(get, "IndemnizatieCM") + leavePay + adjusted + num(get, "AlteDrepturi"));
}

void CalcPharmacyRow(const RowGet& get, const RowSet& set)
{
    const double promoBase = num(get, "FGVanzari") - num(get, "FGTva");
    set("VanzariPromoBaza", promoBase);
    set("VanTVAFaraPromo", promoBase - num(get, "Promotii"));
    const double programe = num(get, "Programe");
    // The amount includes 9 percent VAT, so the tax is 9/109 of it: 109 splits into 9 and 100 net.
    const double programeTva = programe * 9 / 109;
    const double programeFaraTva = programe - programeTva;
    set("ProgrameTVA", programeTva);
    set("ProgrameFaraTVA", programeFaraTva);
    const double m1 = num(get, Manufacturer1), m2 = num(get, Manufacturer2);
    const double altele2 = num(get, "Altele_2");
    const double altele1 = num(get, "Altele") - altele2 - m1;
    set("Altele_1", altele1);
    const double rxTotal = num(get, "FGVanzariBaza") - programeFaraTva - num(get, "Productie") - num(get, "Altele");
    set("RX_total", rxTotal);
    const double rxAB = num(get, "RX_AB"), rx2 = num(get, "RX_2");
    // m2 comes out of the prescriptions as m1 came out of the other sales, so neither is also
    // charged at the remainder's rate.
    const double rx1 = rxTotal - rx2 - m2 - rxAB;
    set("RX_1", rx1);
    const double p15 = programeFaraTva * 0.015, p25 = num(get, "Productie") * 0.25, p12 = altele1 * 0.12,
                 p17 = altele2 * 0.17, p15_1 = m1 * 0.15, p4 = rx1 * 0.04, p8 = m2 * 0.08, p7 = rxAB * 0.07,
                 p9 = rx2 * 0.09;
    set("Proc_15", p15);
    set("Proc_25", p25);
    set("Proc_12", p12);
    set("Proc_17", p17);
    set("Proc_15_1", p15_1);
    set("Proc_4", p4);
    set("Proc_8", p8);
    set("Proc_7", p7);
    set("Proc_9", p9);
    // Seven terms: the manufacturer-1 and AB shares are shown, not added.
    const double fsn = p15 + p25 + p12 + p17 + p4 + p8 + p9;
    set("FSN", fsn);
    const double fsnFn = fsn - num(get, "FS");
    set("FSN_FN", fsnFn);
    const double fix = num(get, "FSN_FIX");
    set("Procent", fix != 0 ? QVariant(fsnFn / fix * 100) : QVariant());
}

} // namespace pv::payroll
