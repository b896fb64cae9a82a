#include "shell/ActionCatalogue.h"

#include "framework/data/DictionaryHost.h"
#include "framework/data/FBODictionary.h"

#include <QAction>
#include <QHash>
#include <QMenu>
#include <QMenuBar>

namespace pv {

namespace {

using O = ActionOpening;

struct Row {
    const char* name;
    const char* caption;
    const char* category;
    int tag;
    const char* target;
    ActionOpening opening;
};

// The catalogue, in the order the actions are listed by category. An empty
// tag is 0; -1 is never governed by rights. The log viewer (it can end
// other users' server sessions) and the management-studio command carry
// tags of their own in a governed category: in the "Window" category with
// no tag anyone could reach them.
const Row Rows[] = {
    {"acAlocareNote", "Alocare documente note", "Dididavuzurav", -9980, "TFFAlocareNoteContabile", O::Child},
    {"acAnulareFactServiciiClient", "Anulare factura servicii client", "Dididavuzurav", -9907, "TFFDocAnulareFacturaServiciiClient", O::Child},
    {"acAnulareFactServiciiFurnizor", "Anulare factura servicii furnizor", "Dididavuzurav", -9911, "TFFDocAnulareFacturaServiciiFurnizor", O::Child},
    {"acAnulareReturFactServFurn", "Anulare retur factura servicii furnizor", "Dididavuzurav", -9910, "TFFDocAnulareReturFacturaServiciiFurnizor", O::Child},
    {"acAtributeCont", "Atribute cont", "Dididavuzurav", -9890, "TFFAtributeCont", O::Child},
    {"acAttribute", "Atribute", "Dididavuzurav", -9894, "TFFAttribute", O::Child},
    {"acAvansDecontare", "Dispozitie de plata", "Dididavuzurav", -9976, "TFFDocFinanciarPlataAvansDecontare", O::ChildNewDocument},
    {"acAvansDecontareDiferenta", "Deconturi", "Dididavuzurav", -9974, "TFFDocFinanciarAvansDecontare", O::Child},
    {"acBalantaVerificare", "Balanta verificare", "Dididavuzurav", -9881, "TFFRC_BalantaVerificare", O::Child},
    {"acBugetareCC", "Bugetare pe centre de cost", "Dididavuzurav", -9837, "TFFBugetareCC", O::Child},
    {"acBugete", "Bugetare", "Dididavuzurav", -9837, "TFFBugete", O::Child},
    {"acCarteaMare", "Cartea mare", "Dididavuzurav", -9880, "TFFRC_CarteaMare", O::Child},
    {"acCasa", "Registru de casa", "Dididavuzurav", -9986, "TFFRegistruCasaNota", O::Child},
    {"acCasaMonetar", "Casa monetar", "Dididavuzurav", -9886, "TFFCasaMonetar", O::Child},
    {"acCentreBuget", "Centre buget", "Dididavuzurav", -9888, "TFFCentreBuget", O::Child},
    {"acCentreCost", "Centre de cost", "Dididavuzurav", -9889, "TFFCentruCost", O::Child},
    {"acCloseAction", "Actiuni inchidere luna", "Dididavuzurav", -9891, "TFFCloseAction", O::Child},
    {"acComandaFurnizor", "Comanda furnizor", "Dididavuzurav", -10073, "TFFComandaFurnizor", O::Child},
    {"acCompensareNota", "Compensare facturi nota", "Dididavuzurav", -9970, "TFFCompensare", O::Child},
    {"acCont", "Plan contabil", "Dididavuzurav", -9898, "TFFCont", O::Child},
    {"acContare", "Contare din documente primare", "Dididavuzurav", -9901, "TFFContareAutomata", O::Child},
    {"acContareDocPrim", "Contare documente primare", "Dididavuzurav", -9900, "TFFContareDocumentePrimare", O::Child},
    {"acContracteLeasing", "Contracte leasing", "Dididavuzurav", -10012, "TFFContracteLeasing", O::Child},
    {"acContractImprumut", "Contract imprumut", "Dididavuzurav", -2026701, "TFFContracteImprumut", O::Child},
    {"acDefinireDocumente", "Definire documente nespecifice", "Dididavuzurav", -10007, "TFFDocumentDefinire", O::Child},
    {"acDocAngajat", "Alte documente", "Dididavuzurav", -9971, "TFFDocAngajat", O::Child},
    {"acDocumeneConta", "Documente nespecifice", "Dididavuzurav", -10005, "TFFDocumentConta", O::Child},
    {"acDocumentContabil", "Documente contabile", "Dididavuzurav", -9897, "TFFDocumentContabil", O::Child},
    {"acDocumenteCustom", "Documente custom", "Dididavuzurav", -500, "TFFCustomMenu", O::Special},
    // Its own rights tag (the debt's transaction type): under the shared -1
    // no user had a right on the screen, so no debt could be entered.
    {"acDocumentStat", "Datorii bugetul de stat", "Dididavuzurav", -110115, "TFFDocumentPlataBuget", O::Child},
    {"acExercitiu", "Exercitii financiare", "Dididavuzurav", -9904, "TFFExercitiuFinanciar", O::Child},
    {"acExtrasBanca", "Extras cont", "Dididavuzurav", -9994, "TFFExtrasBanca", O::Child},
    {"acFactFurnServNesosit", "Facturi nesosite furnizor", "Dididavuzurav", -10016, "TFFFacturaIntrareServNesosite", O::Child},
    {"acFactFurnServProforma", "Factura proforma furnizor", "Dididavuzurav", -10068, "", O::Nothing},
    {"acFacturaAchizitie", "Factura furnizor intern", "Dididavuzurav", -9959, "TFFFacturaIntrareAlte", O::Child},
    {"acFacturaClientServ", "Factura client servicii", "Dididavuzurav", -9909, "TFFFacturaIesireServ", O::Child},
    {"acFacturaFurnServ", "Factura furnizor servicii", "Dididavuzurav", -9913, "TFFFacturaIntrareServ", O::Child},
    {"acFacturaVanzareAlte", "Factura client", "Dididavuzurav", -9963, "TFFFacturaIesireAlte", O::Child},
    {"acFisaContului", "Fisa contului", "Dididavuzurav", -9879, "TFFRC_FisaContului", O::Child},
    {"acImportExcel", "Import note CSV", "Dididavuzurav", -9877, "TFFImportExcel", O::Child},
    {"acIntretinereBilant", "Bilant contabil", "Dididavuzurav", -2026706, "TFFBilant", O::Child},
    {"acJurnal", "Jurnale contabile", "Dididavuzurav", -9885, "TFFJurnal", O::Child},
    {"acLookupField", "Campuri lookup", "Dididavuzurav", -9893, "TFFLookupFields", O::Child},
    {"acMachetaArticole", "Machete articole", "Dididavuzurav", -10014, "TFFMachetaArticole", O::Child},
    {"acMachetaCentru", "Machete centre cost", "Dididavuzurav", -9887, "TFFMachetaCentruCost", O::Child},
    {"acMachetaContare", "Documente contabile", "Dididavuzurav", -10006, "TFFMachetaContare", O::Child},
    {"acMachetaContareEx", "Macheta contare", "Dididavuzurav", -10006, "TFFMachetaContareEx", O::Child},
    {"acModelContare", "Modele contare", "Dididavuzurav", -9896, "TFFModelContare", O::Child},
    {"acModificareStare", "Modificare stare document", "Dididavuzurav", -9964, "TFFDocModificareStare", O::Child},
    {"acNotaContabila", "Note contabile", "Dididavuzurav", -9903, "TFFNotaContabila", O::Child},
    {"acOfertaFurnizor", "Oferta furnizor", "Dididavuzurav", -10072, "TFFOfertaFurnizor", O::Child},
    {"acOperatiuniBancare", "Operatiuni bancare", "Dididavuzurav", -9884, "TFFOperatiuniBancare", O::Child},
    {"acPlataBonFiscal", "Plata alte documente fiscale (casa sau decont)", "Dididavuzurav", -9977, "TFFDocFinanciarPlataAlteDocCash", O::ChildNewDocument},
    {"acPlataSalariat", "Plati salariati", "Dididavuzurav", -9973, "TFFDocFinanciarPlataAngajat", O::ChildNewDocument},
    {"acRegistruJurnal", "Registru Jurnal", "Dididavuzurav", -9878, "TFFRC_RegistruJurnal", O::Child},
    {"acRegularizare", "Alocari documente financiare", "Dididavuzurav", -9902, "TFFAlocareNote", O::Child},
    {"acRestDecont", "Dispozitie de incasare", "Dididavuzurav", -9975, "TFFDocFinanciarIncasareRestDecontare", O::ChildNewDocument},
    {"acReturFactServFurn", "Retur factura servicii furnizor", "Dididavuzurav", -9912, "TFFDocReturFacturaServiciiFurnizor", O::Child},
    {"acReturServiciClient", "Retur factura servicii client", "Dididavuzurav", -9908, "TFFDocReturFacturaServiciiClient", O::Child},
    {"acShowCN", "<< Nota contabila >>", "Dididavuzurav", -1, "", O::ActiveForm},
    {"Action1", "Action1", "Dididavuzurav", 0, "", O::Nothing},
    {"acTipDocPrimar", "Tip documente primare", "Dididavuzurav", -9895, "TFFTipDocPrimar", O::Child},
    {"acTipDocumentCustom", "Tipuri de documente custom", "Dididavuzurav", -9892, "TFFTipDocumentCustom", O::Child},
    {"acTipPlataSalariat", "Tip plati salariat", "Dididavuzurav", -10017, "TFFTipPlataSalariat", O::Modal},
    {"acTransferBanca", "Transfer interbancar", "Dididavuzurav", -9992, "TFFDocFinanciarTransferBanca", O::ChildNewDocument},
    {"acTransferCasa", "Transfer intre case", "Dididavuzurav", -9985, "TFFDocFinanciarTransferCasa", O::Child},
    {"acTranzactiiContare", "Tranzactii contare automata", "Dididavuzurav", -10008, "TFFContareTran", O::Child},
    {"acTVAEx", "Optiune TVA", "Dididavuzurav", -9883, "TFFTVAEx", O::Child},
    {"acUrmarireDocumente", "Urmarire documente primare", "Dididavuzurav", -9899, "TFFUrmarireDocPrimar", O::Child},
    {"acAlegereLocatie", "Alegere locatie", "Dictionare", -9905, "", O::Special},
    {"acAtribut", "Atribute stoc", "Dictionare", -10059, "TFFAtribut", O::Child},
    {"acAtributeDocumente", "Atribute documente", "Dictionare", -9865, "TFFAtributeDocument", O::Child},
    {"acAtributePartener", "Atribute partener", "Dictionare", -9875, "TFFAtributePartener", O::Child},
    {"acAtributeProdus", "Atribute produs", "Dictionare", -9872, "TFFAtributeProdus", O::Child},
    {"acAtributePunctLucru", "Atribute punct lucru", "Dictionare", -2026701, "TFFAtributePunctLucru", O::Child},
    {"acBanca", "Banci", "Dictionare", -9874, "TFFBanca", O::Child},
    {"acBonusuri", "Definire bonusuri", "Dictionare", -2026709, "TFFDefinireBonusuri", O::Child},
    {"acCategoriiLucrari", "Categorii de lucrari", "Dictionare", -2026712, "TFFCategoriiLucrari", O::Child},
    {"acCauzaPV", "Cauze PV", "Dictionare", -9863, "TFFCauzaPV", O::Child},
    {"acCelula", "Celule", "Dictionare", -9871, "TFFCelula", O::Modal},
    {"acClasaVamal", "Clasa vamala", "Dictionare", 4026, "TFFClasaVamala", O::Modal},
    {"acDCI", "DCI", "Dictionare", 1004, "TFFDCI", O::ModalSingle},
    {"acDepartament", "Departamente", "Dictionare", -9868, "TFFDepartament", O::Child},
    {"acExplicatie", "Explicatii", "Dictionare", -9865, "TFFExplicatie", O::NewWindowEachTime},
    {"acExplicatiiDocumenteFinanciare", "Explicatii documente financiare", "Dictionare", -2026705, "TFFExplicatieDocFin", O::Child},
    {"acExplicatiiFin", "Explicatii alte documente financiare", "Dictionare", -9882, "TFFExplicatieAlteFin", O::Modal},
    {"acGestiuneDefinire", "Gestiuni", "Dictionare", -2026701, "TFFGestiune", O::Child},
    {"acIerarhCateg", "Ierarhii && Categorii", "Dictionare", -9870, "TFFIerarhiiCategorii", O::Child},
    {"acImpachetari", "Impachetari", "Dictionare", 4031, "TFFImpachetari", O::Child},
    {"acInitializari", "Initializari firma gazda", "Dictionare", -9876, "TFFInitializari", O::Child},
    {"acJudet", "Judete", "Dictionare", -9860, "TFFJudet", O::Child},
    {"acLocatie", "Locatii", "Dictionare", -500, "TFFLocatie", O::Child},
    {"acMedex", "Medex", "Dictionare", 104, "TFFMedex", O::Child},
    {"acModLivrare", "Mod livrare", "Dictionare", 8001, "TFFModLivrare", O::Child},
    {"acModPlata", "Tip document banca", "Dictionare", -9873, "TFFModPlata", O::Child},
    {"acOras", "Orase", "Dictionare", -9859, "TFFOras", O::Child},
    {"acParametriiAtribute", "Parametrii atribute", "Dictionare", -10059, "TFFParametriiAtribute", O::Child},
    {"acPartener", "Nomenclator parteneri", "Dictionare", -9875, "TFFPartener", O::Child},
    {"acPersoana", "Persoane", "Dictionare", -9858, "TFFPersoana", O::Child},
    {"acProdus", "Nomenclator produs", "Dictionare", -9872, "TFFProdus", O::Child},
    {"acPuncteVAmale", "Puncte vamale", "Dictionare", 4043, "TFFPuncteVamale", O::Child},
    {"acPunctPrintare", "Puncte printare", "Dictionare", 4052, "TFFPunctPrintare", O::Modal},
    {"acRaft", "Rafturi", "Dictionare", 109, "TFFRafturi", O::Child},
    {"acRegiune", "Regiuni", "Dictionare", -10061, "TFFRegiune", O::Child},
    {"acRezolutie", "Rezolutie", "Dictionare", -9864, "TFFRezolutie", O::Child},
    {"acRutaLivrare", "Rute livrare", "Dictionare", 4023, "TFFRutaLivrare", O::Child},
    {"acSectie", "Sectii depozitare", "Dictionare", 4048, "TFFSectie", O::Modal},
    {"acSeriiAvize", "Serii avize", "Dictionare", 4051, "TFFSeriiAvize", O::Modal},
    {"acSeriiChitanta", "Chitantiere", "Dictionare", -10050, "TFFSeriiChitante", O::Child},
    {"acSeriiDocumente", "Serii documente", "Dictionare", -10050, "TFFSeriiDocumente", O::Child},
    {"acSeriiFactura", "Serii factura", "Dictionare", 4050, "TFFSeriiFacturi", O::Modal},
    {"acSpecialOffer", "Oferte speciale", "Dictionare", 4044, "TFFSpecialOffer", O::Child},
    {"acTara", "Tari", "Dictionare", -9861, "TFFTara", O::Child},
    {"acTipCentruCost", "Tip centre de cost", "Dictionare", -10020, "TFFTipCentruCost", O::Child},
    {"acTipCost", "Tip cost", "Dictionare", -10020, "TFFTipCost", O::Child},
    {"acTipDocStat", "Tip document plata stat", "Dictionare", -9862, "TFFTipDocStat", O::Child},
    {"acTipPartener", "Tip partener", "Dictionare", -2029000, "TFFTipPartener", O::Child},
    {"acTipProdus", "Tip produs", "Dictionare", -9869, "TFFTipProdus", O::Child},
    {"acTipPunctLucru", "Tip punct lucru", "Dictionare", 4024, "TFFTipPunctLucru", O::Child},
    {"acTVA", "TVA", "Dictionare", -9867, "TFFTVA", O::Child},
    {"acValuta", "Valuta", "Dictionare", -9866, "TFFValuta", O::Child},
    {"acVehicul", "Vehicule", "Dictionare", 4022, "TFFVehicule", O::Modal},
    {"acVerificareParteneri", "Verificare parteneri la ANAF", "Dictionare", -2026715, "TFFParteneriAnaf", O::Child},
    {"acVerificareParteneriAnafSplit", "Verificare parteneri la ANAF Split TVA", "Dictionare", -2026715, "TFFParteneriAnafSplit", O::Child},
    {"acZonaDepozit", "Zone depozitare", "Dictionare", 4048, "TFFZonaDeposit", O::Child},
    {"acZoneComerciale", "Zone comerciale", "Dictionare", 4057, "TFFZoneComerciale", O::Modal},
    {"acAcordareBonus", "Acordare bonus", "Financiar", -2026710, "TFFAcordareBonus", O::Child},
    {"acAlocarePlati", "Toate platile de facturi", "Financiar", -9980, "TFFDocFinanciarPlataAlocare", O::ChildNewForPartner},
    {"acAlocariIncasari", "Toate incasarile de facturi", "Financiar", -9981, "TFFDocFinanciarIncasareAlocari", O::ChildNewForPartner},
    {"acAlteIncasariBanca", "Alte incasari banca", "Financiar", -9997, "TFFDocFinanciarIncasareBancaFF", O::ChildNewDocument},
    {"acAlteIncasariChitanta", "Alte incasari chitanta", "Financiar", -9990, "TFFDocFinanciarIncasareFF", O::ChildNewDocument},
    {"acAltePlatiBanca", "Alte plati banca", "Financiar", -9999, "TFFDocFinanciarPlataBancaFF", O::ChildNewDocument},
    {"acAltePlatiChitanta", "Alte plati cu chitanta (casa sau decont)", "Financiar", -9988, "TFFDocFinanciarPlataFF", O::Child},
    {"acAnulareDocIncasare", "Anulare documente incasare", "Financiar", -9968, "TFFDocFinanciarIncasareAnulare", O::Child},
    {"acAnulareDocPlata", "Anulare documente plata", "Financiar", -9966, "TFFDocFinanciarPlataAnulare", O::Child},
    {"acBorderouChitante", "Borderou chitante", "Financiar", -2026708, "TFFBorderouChitante", O::Child},
    {"acChitantaCasa", "Chitanta casa", "Financiar", -9991, "TFFDocFinIncasareChitanta", O::Child},
    {"acComisionBancar", "Comision bancar", "Financiar", -9996, "TFFDocFinanciarPropriuComision", O::ChildNewDocument},
    {"acCompensare", "Compensari facturi", "Financiar", -9970, "TFFDocFinanciarCompensare", O::Child},
    {"acCreditNotaFacturaFurnizor", "Credit nota factura furnizor", "Financiar", -9979, "TFFDocFinPlataCreditNotaFactura", O::Child},
    {"acDepunereNumerar", "Foaie de varsamant", "Financiar", -9987, "TFFDocFinanciarPropriuDepunere", O::ChildNewDocument},
    {"acDobandaBancara", "Dobanda bancara", "Financiar", -9995, "TFFDocFinanciarPropriuDobanda", O::ChildNewDocument},
    {"acDocumentFarmacie", "Document farmacie", "Financiar", -9984, "TFFDocumentFarmacie", O::Child},
    {"acImportDecont", "Import deconturi", "Financiar", -10070, "TFFImportDeconturi", O::Child},
    {"acIncasareCesiune", "Cesiune client", "Financiar", -10066, "TFFDocFinanciarIncasareCesiune", O::Child},
    {"acIncasareCreditNota", "Factura discount financiar client", "Financiar", -9983, "TFFDocFinIncasareCreditNota", O::Child},
    {"acIncasareCreditNotaFactura", "Credit nota factura client", "Financiar", -9982, "TFFDocFinIncasareCreditNotaFactura", O::Child},
    {"acIncasareDiverse", "Inchidere facturi diverse motive", "Financiar", -10056, "TFFDocFinanciarIncasareDiverse", O::Child},
    {"acIncasareInchidereBO", "Inchidere BO incasare", "Financiar", -10064, "TFFDocFinIncasareInchidereBO", O::Child},
    {"acIncasariBanca", "Incasari banca", "Financiar", -9998, "TFFDocFinIncasareBanca", O::ChildNewDocument},
    {"acInchidereAvansClient", "Inchidere avans incasare client", "Financiar", -10077, "TFFDocFinanciarIncasareAlocareAvans", O::Child},
    {"acInchidereAvansFurnizor", "Inchidere avans plata furnizor", "Financiar", -10076, "TFFDocFinanciarPlataAlocareAvans", O::Child},
    {"acInchidereDocFinanciarIncasare", "Inchidere document incasare", "Financiar", -10057, "TFFDocInchidereDocFinanciarIncasare", O::Child},
    {"acInchiderePlati", "Inchidere document plata", "Financiar", -10055, "TFFDocInchidereDocFinanciarPlata", O::Child},
    {"acIntretinereDocumente", "Intretinere documente", "Financiar", -10071, "TFFDocumenteFB", O::Child},
    {"acIntretinereDocumenteDetalii", "Intretinere documente in detaliu", "Financiar", -10072, "TFFDocumenteFBDetalii", O::Child},
    {"acModificareIncasare", "Modificare stare document incasare", "Financiar", -401, "TFFDocFinanciarIncasareModStare", O::Child},
    {"acModificarePlata", "Modificare stare document plata", "Financiar", -10001, "TFFDocFinanciarPlataModStare", O::Child},
    {"acPlataBanca", "Plati banca facturi", "Financiar", -10000, "TFFDocFinPlataBanca", O::ChildNewDocument},
    {"acPlataBancaFiscal", "Plati banca documente fiscale", "Financiar", -10013, "TFFDocFinanciarPlataAlteDocBanca", O::ChildNewDocument},
    {"acPlataCentruCost", "Plati pe centru cost", "Financiar", -2026717, "TFFDocFinanciarPlataCentruCost", O::Child},
    {"acPlataChitanta", "Plata cu chitanta facturi (casa sau decont)", "Financiar", -9989, "TFFDocFinanciarPlataChitanta", O::ChildNewDocument},
    {"acPlataCreditNota", "Factura discount financiar furnizor", "Financiar", -9978, "TFFDocFinPlataCreditNota", O::Child},
    {"acPlataDiverse", "Inchidere facturi furnizori", "Financiar", -10054, "TFFDocFinanciarPlataDiverse", O::Child},
    {"acPlataInchidereBO", "Inchidere BO plata", "Financiar", -10065, "TFFDocFinPlataInchidereBO", O::Child},
    {"acPlataMultipla", "Plata multipla", "Financiar", -10000, "TFFPlataMultipla", O::Child},
    {"acPlataOnline", "Plata online", "Financiar", -10027, "TFFPlataOnline", O::Child},
    {"acPreluareCesiune", "Preluare cesiune", "Financiar", -10067, "TFFDocPreluareCesiune", O::Child},
    {"acRegistruCasa", "Registru casa", "Financiar", 2001, "TFFRegistruCasa", O::Child},
    {"acRetragereBanca", "Retragere banca numerar", "Financiar", -9993, "TFFDocFinanciarPropriuRetragere", O::ChildNewDocument},
    {"acSchimbValutarBanca", "Ordin schimb valutar", "Financiar", 0, "", O::Nothing},
    {"acStornareDocIncasare", "Stornare document incasare", "Financiar", -9967, "TFFDocFinanciarIncasareStornare", O::Child},
    {"acStornareDocPlata", "Stornare document plata", "Financiar", -9965, "TFFDocFinanciarPlataStornare", O::Child},
    {"acTransferBancar", "Transfer bancar", "Financiar", 0, "", O::Nothing},
    {"acAvansuri", "Avans", "Salarii", -9839, "TFFAvans", O::Child},
    {"acBoli", "Boli", "Salarii", -9845, "TFFBoli", O::Child},
    {"acCalendar", "Calendar", "Salarii", -9844, "TFFCalendar", O::Child},
    {"acD112", "Declaratia 112", "Salarii", -10015, "TFFD112", O::Child},
    {"acD1122017Velmora", "D112 - 2017", "Salarii", -10015, "TFFD1122017Velmora", O::Child},
    {"acD112201804Velmora", "D112 - 2018 (aprilie-mai)", "Salarii", -10015, "TFFD112201804Velmora", O::Child},
    {"acD112201806Velmora", "D112 - 2018 (iunie-decembrie)", "Salarii", -10015, "TFFD112201806Velmora", O::Child},
    {"acD1122018Velmora", "D112 - 2018 (ian-martie)", "Salarii", -10015, "TFFD1122018Velmora", O::Child},
    {"acD112201901Velmora", "D112 - 2019 (ianuarie-martie)", "Salarii", -10015, "TFFD112201901Velmora", O::Child},
    {"acD112201902Velmora", "D112 - 2019 (aprilie-iunie)", "Salarii", -10015, "TFFD112201902Velmora", O::Child},
    {"acD112202001", "D112 - 2020 (ian-septembrie)", "Salarii", -10015, "TFFD112202001Velmora", O::Child},
    {"acD112202002", "D112 - 2020 (octombrie)", "Salarii", -10015, "TFFD112202002Velmora", O::Child},
    {"acD1122022august", "D112 - 2022 (august)", "Salarii", -10015, "TFFD112august22Velmora", O::Child},
    {"acD1122022iunie", "D112 - 2022 (iunie)", "Salarii", -10015, "TFFD112iunie22Velmora", O::Child},
    {"acD1122301", "D112 - 2023 (ianuarie-octombrie)", "Salarii", -10015, "TFFD1122301Velmora", O::Child},
    {"acD1122310", "D112 - 2023 (noiembrie)", "Salarii", -10015, "TFFD1122310Velmora", O::Child},
    {"acD1122501", "D112 - 2025 (ianuarie)", "Salarii", -10015, "TFFD1122501Velmora", O::Child},
    {"acD112Velmora", "D112 - 2019 (iulie-decembrie)", "Salarii", -10015, "TFFD112Velmora", O::Child},
    {"acD112xml2csv", "Transforma XML in CSV", "Salarii", -10015, "TFFXMLtoCSV", O::Special},
    {"acEvaluari", "Evaluari angajati/candidati", "Salarii", -2026716, "TFFEvaluare", O::Child},
    {"acFirmeSalarii", "Firma - Luna salariala", "Salarii", -9841, "TFFFirmaGazda", O::Child},
    {"acFunctie", "Functii", "Salarii", -10009, "TFFFunctie", O::Child},
    {"acLichidare", "Lichidare", "Salarii", -9838, "TFFLichidare", O::Child},
    {"acLunaSalariala", "Luna salariala", "Salarii", -9841, "TFFLunaSalariala", O::Child},
    {"acOrganigrama", "Organigrama", "Salarii", -10062, "TFFOrganigrama", O::Child},
    {"acParametriiSal", "Parametrii salarii", "Salarii", -9843, "TFFParametriiSalarii", O::Child},
    {"acPontaj", "Pontaj", "Salarii", -9840, "TFFPontaj", O::Child},
    {"acRetineri", "Retineri/Plati", "Salarii", -10063, "TFFRetineri", O::Child},
    {"acRetineriBonusuri", "Retineri/Bonusuri", "Salarii", -10061, "TFFRetineriBonusuri", O::Child},
    {"acSalDepozite", "acSalDepozite", "Salarii", 31000, "TFFSalDepozite", O::Child},
    {"acSalDictionare", "Dictionare salarii", "Salarii", -9846, "TFFDictionarHR", O::Child},
    {"acSalFarmacii", "acSalFarmacii", "Salarii", 31000, "TFFSalDateFarmacii", O::Child},
    {"acSalParametrii", "Parametrii Salarii", "Salarii", 31000, "TFFSalariiParametrii", O::Child},
    {"acSalSalariati", "Salariati", "Salarii", -9842, "TFFAngajati", O::Child},
    {"acSalUnitati", "acSalUnitati", "Salarii", 31000, "TFFSalUnitati", O::Child},
    {"acTicheteAngajati", "Tichete angajati", "Salarii", -10011, "TFFTicheteMaster", O::Child},
    {"acAnulareReceptie", "Anulare receptie", "Mijloace fixe", -9926, "TFFMFAnulareReceptie", O::Child},
    {"acBonMiscare", "Bon de miscare  mijloace fixe/centre cost", "Mijloace fixe", -9918, "TFFBonMiscareMF", O::Child},
    {"acClasaMF", "Clase mijloace fixe", "Mijloace fixe", -9934, "TFFClasaMF", O::Child},
    {"acCompunereMF", "Compunere MF", "Mijloace fixe", -10004, "TFFPVMFCompunere", O::Child},
    {"acConsumMF", "Scoatere din gestiune mijloc fix", "Mijloace fixe", -9924, "TFFDocumentMFConsum", O::Child},
    {"acExplicatieMF", "Explicatii documente MF", "Mijloace fixe", -9931, "TFFExplicatieMF", O::NewWindowEachTime},
    {"acFisaAmortizare", "Fisa amortizare lunara", "Mijloace fixe", -9917, "TFFFisaAmortizareLunara", O::Child},
    {"acFisaMF", "Fisa mijloace fixe", "Mijloace fixe", -9914, "TFFFisaMF", O::Child},
    {"acGrupaMF", "Grupe mijloace fixe", "Mijloace fixe", -9932, "TFFGrupaMF", O::Child},
    {"acInvestitie", "Definire investitii", "Mijloace fixe", -9916, "TFFInvestitie", O::Child},
    {"acModificareMF", "Modificare atribute/centre cost", "Mijloace fixe", -9925, "TFFDocumentMFModificare", O::Child},
    {"acPunereConsMF", "PV punere in conservare", "Mijloace fixe", -9923, "TFFMFPVPunereInConservare", O::Child},
    {"acPVDescompunereMF", "Descompunere Mijl. Fix", "Mijloace fixe", -9937, "TFFPVMFDescompunere", O::Child},
    {"acPVInvestitie", "PV Investitie", "Mijloace fixe", -9915, "TFFPVInvestitie", O::Child},
    {"acPVMFCentruCost", "Modificare centru cost", "Mijloace fixe", -500, "TFFMFModificareCentruCost", O::Child},
    {"acPVPunereFunctMF", "PV punere in functiune", "Mijloace fixe", -9928, "TFFMFPVPunereInFunctiune", O::Child},
    {"acPVReceptie", "PV receptie", "Mijloace fixe", -9927, "TFFDocPVReceptieMF", O::Child},
    {"acReevaluare", "PV de reevaluare", "Mijloace fixe", -9922, "TFFPVMFReevaluare", O::Child},
    {"acRepunereFunctiune", "PV repunere in functiune", "Mijloace fixe", -9921, "TFFMFPVRePunereInFunctiune", O::Child},
    {"acScoatereUz", "PV scoatere din uz", "Mijloace fixe", -9920, "TFFMFPVScoatereUz", O::Child},
    {"acStareInvestitie", "Stare investitie", "Mijloace fixe", -9930, "TFFStareInvestitie", O::Modal},
    {"acTipGrupaMF", "Tip grupa mijloace fixe", "Mijloace fixe", -9933, "TFFTipGrupaMF", O::Modal},
    {"acTipInvestitie", "Tip investitie", "Mijloace fixe", -9929, "TFFTipInvestitie", O::Modal},
    {"acTrecereObiectInv", "Trecere in obiect de inventar", "Mijloace fixe", -9919, "TFFMFPVPunereInObiectInventar", O::Child},
    {"acAlocarePlatiFacturiEx", "Alocare plati pe facturi (in luna deschisa)", "", -9980, "TFFDocFinanciarPlataAlocareEx", O::ChildNewForPartner},
    {"acAlocariIncasariFacturi", "Alocare incasari pe facturi", "", -9981, "TFFDocFinanciarIncasareAlocariEx", O::Child},
    {"acAnulareFacturaClient", "Anulare factura client", "", -9962, "TFFDocAnulareFacturaClient", O::Child},
    {"acAnulareReturClient", "Anulare retur factura client", "", -9960, "TFFDocAnulareReturIesire", O::Child},
    {"acAnulareReturClientServ", "Anulare retur factura servicii client", "", -9906, "TFFDocAnulareReturIesireServici", O::Child},
    {"acAtasamente", "Atasamente", "", -1, "", O::ActiveForm},
    {"acBugetMacheta", "Buget machete", "", -10060, "TFFMachetaBugetare", O::Child},
    {"acCorectieDocument", "Corectie document", "", -9852, "TFFCorectieDocument", O::Child},
    {"acForecastAprobare", "Aprobare forecast", "", 1047, "TFFDocForecastAprobare", O::Child},
    {"acImportCSV", "Import CSV", "", -1, "", O::ActiveForm},
    {"acNavigate", "Harta documente", "", -1, "", O::ActiveForm},
    {"acRapoarteFixe", "Rapoarte fixe", "", -1, "TFFRapoarteFixe", O::Child},
    {"acRaport", "Rapoarte", "", -1, "", O::Special},
    {"acRaportMacheta", "Machete rapoarte", "", -10060, "TFFMachetaRaport", O::Child},
    {"acReturFacturaClient", "Retur factura client", "", -9961, "TFFDocReturFacturaClient", O::Child},
    {"acReturFurnizor", "Aviz retur factura furnizor", "", 1008, "TFFDocAvizReturFacturaFurnizor", O::Child},
    {"acStoc", "Vizualizare stoc", "", -9944, "TFFReportForm", O::Special},
    {"acValidari", "Validari generale", "", -2026711, "TFFValidari", O::Child},
    {"acVizualizariAvize", "Vizualizari avize", "", 7001, "TFFVizualizareAvize", O::Child},
    {"acAnulareAvizIesire", "Anulare aviz iesire", "Transferuri interne", 97, "TFFDocAnulareAvizIesire", O::Child},
    {"acAnulareAvizMostre", "Anulare aviz mostre", "Transferuri interne", 100, "TFFDocAnulareAvizMostre", O::Child},
    {"acAnulareAvizProtocol", "Anulare aviz protocol", "Transferuri interne", 99, "TFFDocAnulareAvizProtocol", O::Child},
    {"acAnulareBonConsum", "Anulare bon consum", "Transferuri interne", -9952, "TFFDocAnulareBonConsum", O::Child},
    {"acAvizIesire", "Aviz iesire", "Transferuri interne", -10002, "TFFDocAvizIesire", O::Child},
    {"acAvizIntrareRetur", "Aviz intrare retururi", "Transferuri interne", 1010, "TFFDocAvizIntrareRetur", O::Child},
    {"acAvizIntrareReturTiparire", "Aviz iesire minus (retururi iesire)", "Transferuri interne", 1010, "TFFDocAvizIntrareReturTiparire", O::Child},
    {"acAvizMostre", "Aviz mostre", "Transferuri interne", 1023, "TFFDocAvizMostre", O::Child},
    {"acAvizProtocol", "Aviz protocol", "Transferuri interne", 1020, "TFFDocAvizProtocol", O::Child},
    {"acBonConsum", "Bon consum", "Transferuri interne", -9954, "TFFDocBonConsum", O::Child},
    {"acReturAvizIesire", "Retur aviz iesire", "Transferuri interne", 96, "TFFDocReturAvizIesire", O::Child},
    {"acReturAvizIntrare", "Retur aviz intrare", "Transferuri interne", 1010, "TFFDocReturAvizIntrare", O::Child},
    {"acReturAvizMostre", "Retur aviz mostre", "Transferuri interne", 1034, "TFFDocReturAvizMostre", O::Child},
    {"acReturAvizProtocol", "Retur aviz protocol", "Transferuri interne", 1033, "TFFDocReturAvizProtocol", O::Child},
    {"acReturBonConsum", "Retur bon consum", "Transferuri interne", -9953, "TFFDocReturBonConsum", O::Child},
    {"acAnulareAvizRetur", "Anulare aviz de retur", "Achizitii", -12401, "TFFDocAnulareAvizRetur", O::Child},
    {"acAnulareFacturaFI", "Anulare factura furnizor intern", "Achizitii", -9955, "TFFDocAnulareFacturaIntrare", O::Child},
    {"acAvizFurnizorIntern", "Aviz furnizor intern", "Achizitii", -10074, "TFFAvizIntrareFurnizor", O::ChildNewDocument},
    {"acAvizIntrare", "Aviz intrare", "Achizitii", 1010, "TFFAvizIntrare", O::Child},
    {"acCerereAchizitie", "Cerere achizitie", "Achizitii", -10058, "TFFCerereAchizitie", O::Child},
    {"acContractFurnizori", "Contract furnizori", "Achizitii", -10058, "TFFContractFurnizor", O::Child},
    {"acDVI", "DVI", "Achizitii", -9958, "TFFDVI", O::Child},
    {"acFacturaFurnizorExtern", "Factura furnizor extern", "Achizitii", -9957, "TFFFacturaIntrareExtern", O::Child},
    {"acFacturaFurnizorIntern", "Factura achizitie marfa", "Achizitii", 1006, "TFFFacturaIntrare", O::Child},
    {"acNIR", "NIR", "Achizitii", -10060, "TFFNIR", O::Child},
    {"acReturFacturaFurnizor", "Retur factura furnizor", "Achizitii", -9956, "TFFDocReturFacturaFurnizor", O::Child},
    {"acReturFurnizordinAviz", "Retur factura furnizor din aviz", "Achizitii", 1008, "TFFReturFurnizorAviz", O::Child},
    {"acSponsorizari", "Sponsorizari", "Achizitii", -2027000, "TFFSponsorizari", O::Child},
    {"acDocumenteTransferate", "Documente transferate", "Gestiune", -10025, "TFFDocumentTransfer", O::Child},
    {"acGestiune", "PV modificare gestiune", "Gestiune", -2026720, "TFFDocPVModificareGestiune", O::Child},
    {"acModificareProdus", "PV modificare produs", "Gestiune", -10100, "TFFDocPVCorectieProdus", O::Child},
    {"acOrdinMutare", "PV Mutare stoc", "Gestiune", -9945, "TFFDocPVOrdinMiscare", O::Child},
    {"acPVBBDLot", "PV Modificare BBD/Lot", "Gestiune", -9947, "TFFDocPVLotBBD", O::Child},
    {"acPVCompunereProduse", "PV Compunere produse", "Gestiune", -2026704, "TFFDocPVCompunere", O::Child},
    {"acPVCorectieMinus", "PV corectie stoc minus", "Gestiune", -9951, "TFFDocPVCorectieMinus", O::Child},
    {"acPVCorectiePlus", "PV corectie stoc plus", "Gestiune", -9950, "TFFDocPVCorectieIntrare", O::Child},
    {"acPVDeteriorare", "Bon consum (stocabil)", "Gestiune", -2026721, "TFFDocPVMarfaDeteriorata", O::Child},
    {"acPVDistrugere", "PV casare", "Gestiune", -9948, "TFFDocPVDistrugere", O::Child},
    {"acTransferDinVanzare", "PV transfer din gestiunea de vanzare", "Gestiune", 108, "TFFDocPVTransferDinGestiuneVanzare", O::Child},
    {"acTransferVAnzare", "PV transfer in gestiunea de vanzare", "Gestiune", 107, "TFFDocPVTransferGestiuneVanzare", O::Child},
    {"acAvizIesireClient", "Aviz iesire client", "Vanzari", -10075, "TFFAvizIesireClient", O::ChildNewDocument},
    {"acComandaAprovizionare", "Comanda aprovizionare", "Vanzari", 1047, "TFFForecast", O::Child},
    {"acComandaClient", "Comanda client", "Vanzari", 1051, "TFFComandaClient", O::Child},
    {"acComandaClientAviz", "Comanda unitati proprii", "Vanzari", 7001, "TFFComandaClientAviz", O::Child},
    {"acComandaClienti", "Comanda client", "Vanzari", -2026700, "TFFComandaClienti", O::Child},
    {"acComandaConfirmare", "Confirmare picking list", "Vanzari", 1051, "TFFComandaClient", O::Special},
    {"acContracteClienti", "Contracte clienti", "Vanzari", -10021, "TFFContractClient", O::Child},
    {"acFacturaProforma", "Factura proforma", "Vanzari", -10034, "TFFFacturaIesireProforma", O::Child},
    {"acProvizionClienti", "Provizioane clienti", "Vanzari", -10069, "TFFConstituireProvizioane", O::Child},
    {"acVizualizariFacturi", "Vizualizare facturi de vanzare", "Vanzari", 1051, "TFFVizualizareFacturi", O::Child},
    {"acBonConsumObInv", "Scoatere din gestiune ob inv", "ObiecteInventar", -9941, "TFFDocumentObInvConsum", O::Child},
    {"acBonConsumObInv2", "Bon consum obiect inventar", "ObiecteInventar", -9942, "TFFBonMiscareConsumObInv", O::Child},
    {"acBonMiscareObInv", "Bon miscare ob inv", "ObiecteInventar", -9943, "TFFBonMiscareObInv", O::Child},
    {"acFisaObInv", "Fisa obiect inventar", "ObiecteInventar", -9935, "TFFFisaOB", O::Child},
    {"acModificareCCObInv", "Modificare centru cost ob inv", "ObiecteInventar", -9938, "TFFModificareCentruCostObInv", O::Child},
    {"acModificareObInv", "PV Modificare atribute ob inv", "ObiecteInventar", -10003, "TFFDocumentObInvModificare", O::Child},
    {"acPVDescompunereObInv", "Descompunere ob inv", "ObiecteInventar", -9937, "TFFPVObInvDescompunere", O::Child},
    {"acPVScoatereUzObInv", "PV Scoatere uz ob inv", "ObiecteInventar", -9940, "TFFPVScoatereUzObInvMaster", O::Child},
    {"acPVTrecereInMF", "PV trecere in mijloc fix", "ObiecteInventar", -9939, "TFFPVPunereInMF", O::Child},
    {"acSQLManagement", "SQL Management Studio", "Securitate", SqlManagementTag, "", O::Special},
    {"acToolBarrs", "Configurari toolbar", "Window", 0, "", O::Special},
    {"acVizualizariLogare", "Vizualizari logari", "Securitate", LogViewerTag, "TFFVizualizareLogare", O::Child},
    {"WindowArrangeAll1", "&Aranjeaza pictogramele", "Window", 0, "", O::Special},
    {"WindowCascade1", "&Cascada", "Window", 0, "", O::Special},
    {"WindowMinimizeAll1", "&Minimizeaza toate", "Window", 0, "", O::Special},
    {"WindowTileHorizontal1", "Alaturate &orizontal", "Window", 0, "", O::Special},
    {"WindowTileVertical1", "Alaturate &vertical", "Window", 0, "", O::Special},
    {"acActiuni", "Actiuni", "Securitate", -9855, "TFFActiune", O::Child},
    {"acConfigurareAplicatie", "acConfigurareAplicatie", "Securitate", -9850, "", O::Nothing},
    {"acGrup", "Grupuri utilizatori", "Securitate", -9856, "TFFGroup", O::Child},
    {"acGrupxActiune", "Grup x Actiune", "Securitate", -9854, "TFFGrupActiuneDrept", O::Child},
    {"acGrupxUtilizator", "Grup x Utilizator", "Securitate", -9853, "TFFGrupXUtilizator", O::Child},
    {"acParametrii", "Parametrii configurare", "Securitate", -9850, "TFFParameters", O::Child},
    {"acReportSecurity", "Securitate rapoarte", "Securitate", -4354, "TFFReportSecurity", O::Child},
    {"acUtilizator", "Utilizatori", "Securitate", -9857, "TFFUtilizator", O::Child},
    {"acBilant", "Bilant", "Declaratii", -10052, "", O::Nothing},
    {"acCalculImpozitProfit", "Calcul impozit profit", "Declaratii", -10052, "TFFCalculImpozitProfit", O::Child},
    {"acDeclaratia100", "Declaratia 100", "Declaratii", -10051, "TFFDeclaratia100", O::Child},
    {"acDeclaratia300", "Declaratia 300", "Declaratii", -10033, "TFFDeclaratia300", O::Child},
    {"acDeclaratia390", "Declaratia 390", "Declaratii", -10034, "TFFDeclaratia390", O::Child},
    {"acDeclaratia392", "Declaratia 392", "Declaratii", -10037, "TFFDeclaratia392", O::Child},
    {"acDeclaratia394", "Declaratia 394", "Declaratii", -10015, "TFFDeclaratia394", O::Child},
    {"acLogin", "Autentificare", "File", 0, "", O::Special},
    {"acQuick", "", "File", 0, "", O::Nothing},
    {"FileExit1", "&Iesire", "File", 0, "", O::Special},
    {"acClienti", "Clienti", "Organizer", -9876, "TFFClient", O::Child},
    {"acProiecte", "Proiecte", "Organizer", -9876, "TFFProjects", O::Child},
    {"acTask", "Taskuri", "Organizer", -9876, "TFFTask", O::Child},
    {"acStiri", "Stiri", "Help", 0, "TFFNews", O::Child},
    {"HelpAbout1", "&Despre...", "Help", 0, "", O::Special},
};

// The main menu. Each entry is one line of a menu: a depth (0 = the menu
// bar), what it is and, for a menu, its caption and object name; for an
// action item, the action's name (its caption is the action's own); for an
// item without action, its caption and object name.
enum class Kind { Menu, Action, Item, HiddenItem, Separator, HiddenMenu };
struct MenuLine {
    int depth;
    Kind kind;
    const char* text;
    const char* name;
};

const MenuLine Menu[] = {
    {0, Kind::Menu, "&Fisier", "File1"},
    {1, Kind::Item, "Schimbare parola", "Changepassword1"},
    {1, Kind::Action, nullptr, "FileExit1"},
    {1, Kind::Separator, nullptr, nullptr},
    {0, Kind::Action, nullptr, "acD112xml2csv"},
    {0, Kind::Menu, "Declaratii 112", "Declaratii1121"},
    {1, Kind::Action, nullptr, "acD1122501"},
    {1, Kind::Action, nullptr, "acD1122310"},
    {1, Kind::Action, nullptr, "acD1122301"},
    {1, Kind::Action, nullptr, "acD1122022august"},
    {1, Kind::Action, nullptr, "acD1122022iunie"},
    {1, Kind::Action, nullptr, "acD112202002"},
    {1, Kind::Action, nullptr, "acD112202001"},
    {1, Kind::Action, nullptr, "acD112Velmora"},
    {1, Kind::Action, nullptr, "acD112201902Velmora"},
    {1, Kind::Action, nullptr, "acD112201901Velmora"},
    {1, Kind::Action, nullptr, "acD112201806Velmora"},
    {1, Kind::Action, nullptr, "acD112201804Velmora"},
    {1, Kind::Action, nullptr, "acD1122018Velmora"},
    {1, Kind::Action, nullptr, "acD1122017Velmora"},
    {0, Kind::Action, nullptr, "acRaport"},
    {0, Kind::Menu, "Dictionare", "Dictionare1"},
    {1, Kind::Action, nullptr, "acBoli"},
    {1, Kind::Action, nullptr, "acSalDictionare"},
    {1, Kind::Action, nullptr, "acPartener"},
    {1, Kind::Menu, "Organizare teritoriu", "Organizareteritoriu1"},
    {2, Kind::Action, nullptr, "acTara"},
    {2, Kind::Action, nullptr, "acRegiune"},
    {2, Kind::Action, nullptr, "acJudet"},
    {2, Kind::Action, nullptr, "acOras"},
    {1, Kind::Menu, "Securitate", "Securitate1"},
    {2, Kind::Action, nullptr, "acUtilizator"},
    {2, Kind::Action, nullptr, "acGrup"},
    {2, Kind::Separator, nullptr, nullptr},
    {2, Kind::Action, nullptr, "acActiuni"},
    {2, Kind::Action, nullptr, "acGrupxActiune"},
    {2, Kind::Action, nullptr, "acGrupxUtilizator"},
    {2, Kind::Separator, nullptr, nullptr},
    {2, Kind::Action, nullptr, "acReportSecurity"},
    {1, Kind::Action, nullptr, "acFirmeSalarii"},
    {0, Kind::Menu, "Configurari", "Configurari1"},
    {1, Kind::Action, nullptr, "acInitializari"},
    {1, Kind::Action, nullptr, "acParametrii"},
    {1, Kind::Separator, nullptr, nullptr},
    {1, Kind::Action, nullptr, "acVizualizariLogare"},
    {1, Kind::Separator, nullptr, nullptr},
    {1, Kind::Item, "SQL Monitor", "SQLMonitor1"},
    {1, Kind::HiddenItem, "Setare imprimanta text", "Setareimprimantatext1"},
    {1, Kind::Item, "SQL Run", "SQLRun"},
    {1, Kind::Action, nullptr, "acSQLManagement"},
    {0, Kind::Menu, "Fe&restre", "Window1"},
    {1, Kind::Action, nullptr, "acToolBarrs"},
    {1, Kind::Separator, nullptr, nullptr},
    {1, Kind::Action, nullptr, "WindowCascade1"},
    {1, Kind::Action, nullptr, "WindowTileHorizontal1"},
    {1, Kind::Action, nullptr, "WindowTileVertical1"},
    {1, Kind::Action, nullptr, "WindowMinimizeAll1"},
    {1, Kind::Action, nullptr, "WindowArrangeAll1"},
    {0, Kind::Menu, "&Ajutor", "Help1"},
    {1, Kind::Action, nullptr, "HelpAbout1"},
    {1, Kind::HiddenItem, "Actiuni", "HelpActiuni1"},
    {1, Kind::Action, nullptr, "acStiri"},
    // Hidden and disabled: their actions are reached through the recent
    // commands and other forms only.
    {0, Kind::HiddenMenu, "XXDictionareXX", "XXDictionareXX1"},
    {0, Kind::HiddenMenu, "XXSalariiXX", "XXSalariiXX1"},
};

// The hidden menus hold the dictionaries and the payroll screens.
const char* hiddenMenuOf(const QString& category)
{
    if (category == QLatin1String("Dictionare"))
        return "XXDictionareXX1";
    if (category == QLatin1String("Salarii"))
        return "XXSalariiXX1";
    return nullptr;
}

QList<ActionDef> buildCatalogue()
{
    // The menu path of each action that stands in a visible menu.
    QHash<QString, QString> paths;
    QStringList stack;
    for (const MenuLine& line : Menu) {
        while (stack.size() > line.depth)
            stack.removeLast();
        if (line.kind == Kind::Menu)
            stack << QString::fromUtf8(line.text);
        else if (line.kind == Kind::Action)
            paths.insert(QString::fromLatin1(line.name), stack.isEmpty() ? QStringLiteral("/") : stack.join(u'/'));
    }
    QList<ActionDef> list;
    list.reserve(int(std::size(Rows)));
    for (const Row& r : Rows) {
        ActionDef d;
        d.name = QString::fromLatin1(r.name);
        d.caption = QString::fromUtf8(r.caption);
        d.category = QString::fromUtf8(r.category);
        d.tag = r.tag;
        d.target = QString::fromLatin1(r.target);
        d.opening = r.opening;
        d.menuPath = paths.value(d.name);
        d.rightRequired = d.tag == LogViewerTag || d.tag == SqlManagementTag;
        list << d;
    }
    return list;
}

std::function<int(int)>& rightLookup()
{
    static std::function<int(int)> lookup;
    return lookup;
}

} // namespace

const QList<ActionDef>& ActionCatalogue()
{
    static const QList<ActionDef> list = buildCatalogue();
    return list;
}

const ActionDef* FindActionDef(const QString& name)
{
    static const QHash<QString, int> index = [] {
        QHash<QString, int> h;
        const auto& list = ActionCatalogue();
        for (int i = 0; i < list.size(); ++i)
            h.insert(list[i].name, i);
        return h;
    }();
    const auto it = index.constFind(name);
    return it == index.constEnd() ? nullptr : &ActionCatalogue()[*it];
}

void SetActionRightLookup(std::function<int(int tag)> lookup) { rightLookup() = std::move(lookup); }

int ActionRightLevel(int tag)
{
    if (rightLookup())
        return rightLookup()(tag);
    if (TFBODictionary* dict = FBODictionary())
        return dict->GetUserActionRight(tag);
    return -1;
}

bool ActionRightGranted(int tag)
{
    const int level = ActionRightLevel(tag);
    return level == 0 || level == 1 || level == 2;
}

std::optional<int> ClassRightLevel(const QString& className)
{
    std::optional<int> level;
    for (const ActionDef& def : ActionCatalogue()) {
        if (def.target.compare(className, Qt::CaseInsensitive) != 0)
            continue;
        // A command nobody's rights govern opens the window for everyone.
        if (def.tag == 0 || def.tag == -1)
            return std::nullopt;
        const int granted = ActionRightGranted(def.tag) ? ActionRightLevel(def.tag) : -1;
        level = std::max(level.value_or(-1), granted);
    }
    return level;
}

QList<QAction*> CreateCatalogueActions(QObject* owner, std::function<void(const ActionDef&, QAction*)> onExecute)
{
    QList<QAction*> actions;
    for (const ActionDef& def : ActionCatalogue()) {
        auto* a = new QAction(def.caption, owner);
        a->setObjectName(def.name);
        SetActionTagAndCategory(a, def.tag, def.category);
        const ActionDef* d = &def; // the catalogue lives for the whole run
        QObject::connect(a, &QAction::triggered, a, [d, a, onExecute] {
            if (d->rightRequired && !ActionRightGranted(d->tag))
                return;
            if (onExecute)
                onExecute(*d, a);
        });
        actions << a;
    }
    return actions;
}

void BuildMainMenu(QMenuBar* bar, const QList<QAction*>& actions)
{
    QHash<QString, QAction*> byName;
    for (QAction* a : actions)
        byName.insert(a->objectName(), a);
    // Items without an action of the catalogue belong to the actions' owner
    // (the main window), so they are found by name like the others.
    QObject* itemOwner = actions.isEmpty() ? static_cast<QObject*>(bar) : actions.first()->parent();

    QList<QMenu*> stack;
    QHash<QString, QMenu*> menus;
    for (const MenuLine& line : Menu) {
        while (stack.size() > line.depth)
            stack.removeLast();
        QMenu* parentMenu = stack.isEmpty() ? nullptr : stack.last();
        auto addAction = [&](QAction* a) {
            if (parentMenu)
                parentMenu->addAction(a);
            else
                bar->addAction(a);
        };
        switch (line.kind) {
        case Kind::Menu:
        case Kind::HiddenMenu: {
            QMenu* m = parentMenu ? parentMenu->addMenu(QString::fromUtf8(line.text))
                                  : bar->addMenu(QString::fromUtf8(line.text));
            m->setObjectName(QString::fromLatin1(line.name));
            if (line.kind == Kind::HiddenMenu) {
                m->menuAction()->setVisible(false);
                m->menuAction()->setEnabled(false);
            }
            menus.insert(m->objectName(), m);
            stack << m;
            break;
        }
        case Kind::Action:
            if (QAction* a = byName.value(QString::fromLatin1(line.name)))
                addAction(a);
            break;
        case Kind::Item:
        case Kind::HiddenItem: {
            auto* a = new QAction(QString::fromUtf8(line.text), itemOwner);
            a->setObjectName(QString::fromLatin1(line.name));
            a->setVisible(line.kind == Kind::Item);
            addAction(a);
            break;
        }
        case Kind::Separator:
            if (parentMenu)
                parentMenu->addSeparator();
            break;
        }
    }

    // SQL Monitor and SQL Run run free SQL: they need a right of their own.
    // Their category is one the dictionary's rights loop skips, so its
    // administrator-only visibility stands; the handlers check the right
    // through ActionRightGranted before running.
    if (auto* item = itemOwner->findChild<QAction*>(QStringLiteral("SQLMonitor1"), Qt::FindDirectChildrenOnly))
        SetActionTagAndCategory(item, SqlMonitorTag, QStringLiteral("Window"));
    if (auto* item = itemOwner->findChild<QAction*>(QStringLiteral("SQLRun"), Qt::FindDirectChildrenOnly))
        SetActionTagAndCategory(item, SqlRunTag, QStringLiteral("Window"));
    if (auto* item = itemOwner->findChild<QAction*>(QStringLiteral("HelpActiuni1"), Qt::FindDirectChildrenOnly))
        if (QAction* target = byName.value(QStringLiteral("acActiuni")))
            QObject::connect(item, &QAction::triggered, target, &QAction::trigger);

    // The catalogue actions of the dictionaries and payroll screens that no
    // visible menu shows stand in the two hidden menus.
    for (const ActionDef& def : ActionCatalogue()) {
        if (!def.menuPath.isEmpty())
            continue;
        if (const char* hidden = hiddenMenuOf(def.category))
            if (QAction* a = byName.value(def.name))
                menus.value(QString::fromLatin1(hidden))->addAction(a);
    }
}

QStringList StartupClassNames()
{
    static const QStringList names{
        // Data access and business-object framework
        "TOrderField", "TReportOrderField",
        // Application shell, security and tools
        "TFBOActiune", "TFBOAtribut", "TFBOClient", "TFBODictionar", "TFBOGrup", "TFBOGrupXActiune",
        "TFBOGrupXUtilizator", "TFBOInitializari", "TFBOParameters", "TFBOProjects", "TFBOSeriiDocumente", "TFBOTask",
        "TFBOTranslate", "TFBOUtilizator",
        // D112 payroll declaration
        "TFBOD112", "TFBOD1122017Velmora", "TFBOD112201804Velmora", "TFBOD112201806Velmora", "TFBOD1122018Velmora",
        "TFBOD112201901Velmora", "TFBOD112201902Velmora", "TFBOD112202001Velmora", "TFBOD112202002Velmora",
        "TFBOD112202206Velmora", "TFBOD1122301Velmora", "TFBOD1122310Velmora", "TFBOD1122501Velmora",
        "TFBOD112Velmora", "TFBOD112XMLtoCSV", "TFBOD112august22Velmora", "TFBOD112iunie22Velmora",
        // Master data
        "TFBOAtributeDocument", "TFBOAtributePartener", "TFBOAtributeProdus", "TFBOAtributePunctLucru", "TFBOBanca",
        "TFBOCategoriiLucrari", "TFBOCauzaPV", "TFBOCelula", "TFBOClasaVamala", "TFBODCI", "TFBODepartament",
        "TFBOExplicatie", "TFBOExplicatieDocFin", "TFBOGestiune", "TFBOIerarhiiCategorii", "TFBOImpachetari",
        "TFBOJudet", "TFBOMedex", "TFBOModLivrare", "TFBOModPlata", "TFBOOras", "TFBOParametriiAtribute",
        "TFBOPartener", "TFBOParteneriAnaf", "TFBOParteneriAnafSplit", "TFBOPersoana", "TFBOProdus",
        "TFBOPunctPrintare", "TFBOPuncteVamale", "TFBORezolutie", "TFBORutaLivrare", "TFBOSectie", "TFBOSeriiAviz",
        "TFBOSeriiChitante", "TFBOSeriiFactura", "TFBOTVA", "TFBOTara", "TFBOTipPartener", "TFBOTipProdus",
        "TFBOTipPunctLucru", "TFBOValuta", "TFBOVehicule", "TFBOZonaDeposit", "TFBOZoneComerciale", "TFFPartener",
        "TFFProdus", "TFFTipPartener", "TFFTipProdus",
        // General ledger, cost centres and tax returns
        "TFBOAlocareNoteContabile", "TFBOAnexa", "TFBOAtributeCont", "TFBOAttribute", "TFBOBilant", "TFBOBugetareCC",
        "TFBOBugete", "TFBOCalculImpozitProfit", "TFBOCentreBuget", "TFBOCentruCost", "TFBOCloseAction",
        "TFBOCompensare", "TFBOConstituireProvizioane", "TFBOCont", "TFBOContareAutomata",
        "TFBOContareDocumentePrimare", "TFBOContareTran", "TFBODeclaratia100", "TFBODeclaratia300",
        "TFBODeclaratia390", "TFBODeclaratia392", "TFBODeclaratia394", "TFBODeclaratiaBilant", "TFBODocCustom",
        "TFBODocumentConta", "TFBODocumentContabil", "TFBODocumentDefinire", "TFBODocumentFarmacie",
        "TFBODocumentPrimarContare", "TFBOExercitiuFinanciar", "TFBOJurnal", "TFBOLocatie", "TFBOLookUpFields",
        "TFBOMachetaBugetare", "TFBOMachetaCentruCost", "TFBOMachetaContare", "TFBOMachetaContareEx",
        "TFBOMachetaRaport", "TFBOModelContare", "TFBONotaContabila", "TFBOTVAEx", "TFBOTipCentruCost", "TFBOTipCost",
        "TFBOTipDocPrimar", "TFBOTipDocumentCustom", "TFBOUrmarireDocPrimar", "TFBOValidari", "TFFCont",
        "TFFDocumentPrimarContare", "TFFMachetaCentruCost", "TFFMachetaContareEx", "TFFNotaContabila",
        // Payment and collection documents
        "TFBOBorderouChitante", "TFBOContracteImprumut", "TFBODocFinIncasareBanca", "TFBODocFinIncasareChitanta",
        "TFBODocFinIncasareCreditNota", "TFBODocFinIncasareInchidereBO", "TFBODocFinPlataBanca",
        "TFBODocFinPlataCreditNota", "TFBODocFinPlataInchidereBO", "TFBODocFinanciarCommon",
        "TFBODocFinanciarCompensare", "TFBODocFinanciarIncasareAlocari", "TFBODocFinanciarIncasareAlocariAvans",
        "TFBODocFinanciarIncasareAlocariEx", "TFBODocFinanciarIncasareAnulare", "TFBODocFinanciarIncasareCesiune",
        "TFBODocFinanciarIncasareDiverse", "TFBODocFinanciarIncasareStornare", "TFBODocFinanciarPlataAlocari",
        "TFBODocFinanciarPlataAlocariAvans", "TFBODocFinanciarPlataAnulare", "TFBODocFinanciarPlataCentruCost",
        "TFBODocFinanciarPlataStornare", "TFBODocumenteFB", "TFBODocumenteFBDetalii", "TFBOImportDeconturi",
        "TFBOPlataMultipla", "TFFDocFinIncasareBanca", "TFFDocFinIncasareCreditNota", "TFFDocFinPlataBanca",
        "TFFDocFinPlataCreditNota", "TFFDocFinanciarCommon", "TFFDocFinanciarCompensare",
        "TFFDocFinanciarIncasareAlocareAvans", "TFFDocFinanciarIncasareAnulare", "TFFDocFinanciarIncasareCesiune",
        "TFFDocFinanciarIncasareStornare", "TFFDocFinanciarPlataAlocare", "TFFDocFinanciarPlataAlocareAvans",
        "TFFDocFinanciarPlataAnulare", "TFFDocFinanciarPlataCentruCost", "TFFDocFinanciarPlataStornare",
        // Cash register and bank
        "TFBOAlocareNote", "TFBOCasa", "TFBOCasaMonetar", "TFBODocAngajat", "TFBODocFinIncasareCreditNotaFactura",
        "TFBODocFinPlataCreditNotaFactura", "TFBODocFinanciarAvansDecontare", "TFBODocFinanciarIncasareBancaFF",
        "TFBODocFinanciarIncasareFF", "TFBODocFinanciarIncasareModStare", "TFBODocFinanciarIncasareRestDecontare",
        "TFBODocFinanciarPlataAlocariEx", "TFBODocFinanciarPlataAlteDocBanca", "TFBODocFinanciarPlataAlteDocCash",
        "TFBODocFinanciarPlataAngajat", "TFBODocFinanciarPlataAvansDecontare",
        "TFBODocFinanciarPlataAvansDecontareDiferenta", "TFBODocFinanciarPlataBancaFF",
        "TFBODocFinanciarPlataChitanta", "TFBODocFinanciarPlataDiverse", "TFBODocFinanciarPlataFF",
        "TFBODocFinanciarPlataModStare", "TFBODocFinanciarPropriuComision", "TFBODocFinanciarPropriuDepunere",
        "TFBODocFinanciarPropriuDobanda", "TFBODocFinanciarPropriuRetragere", "TFBODocFinanciarTransferBanca",
        "TFBODocFinanciarTransferCasa", "TFBODocInchidereDocFinanciarIncasare", "TFBODocInchidereDocFinanciarPlata",
        "TFBODocMultipluBonFiscal", "TFBODocMultipluComision", "TFBODocMultipluDobanda", "TFBODocMultipluRetragere",
        "TFBODocumentPlataBuget", "TFBOExplicatieAlteFin", "TFBOExtrasBanca", "TFBOExtrasBancaNota",
        "TFBOOperatiuniBancare", "TFBOPlataOnline", "TFBORegistruCasa", "TFBORegistruCasaNota", "TFBOTipDocStat",
        "TFFAlocareNote", "TFFCasa", "TFFCasaMonetar", "TFFCompensare", "TFFDocAngajat", "TFFDocFinIncasareChitanta",
        "TFFDocFinIncasareCreditNotaFactura", "TFFDocFinPlataCreditNotaFactura", "TFFDocFinanciarAvansDecontare",
        "TFFDocFinanciarIncasareAlocari", "TFFDocFinanciarIncasareBancaFF", "TFFDocFinanciarIncasareDiverse",
        "TFFDocFinanciarIncasareFF", "TFFDocFinanciarIncasareRestDecontare", "TFFDocFinanciarPlataAlteDocBanca",
        "TFFDocFinanciarPlataAlteDocCash", "TFFDocFinanciarPlataAngajat", "TFFDocFinanciarPlataAvansDecontare",
        "TFFDocFinanciarPlataAvansDecontareDiferenta", "TFFDocFinanciarPlataBancaFF", "TFFDocFinanciarPlataChitanta",
        "TFFDocFinanciarPlataDiverse", "TFFDocFinanciarPlataFF", "TFFDocFinanciarPropriuComision",
        "TFFDocFinanciarPropriuDepunere", "TFFDocFinanciarPropriuDobanda", "TFFDocFinanciarPropriuRetragere",
        "TFFDocFinanciarTransferBanca", "TFFDocFinanciarTransferCasa", "TFFDocumentPlataBuget", "TFFExplicatieAlteFin",
        "TFFExtrasBanca",
        // Purchasing documents
        "TFBOAvizIntrare", "TFBOAvizIntrareFurnizor", "TFBOCerereAchizitie", "TFBOComandaFurnizor",
        "TFBOContractFurnizor", "TFBOContracteLeasing", "TFBODVI", "TFBODocAnulareFacturaIntrare",
        "TFBODocAnulareFacturaServiciiFurnizor", "TFBODocAnulareReturFacturaServiciiFurnizor",
        "TFBODocAvizReturFacturaFurnizor", "TFBODocPreluareCesiune", "TFBODocReturAvizIntrare",
        "TFBODocReturFacturaFurnizor", "TFBODocReturFacturaServiciiFurnizor", "TFBODocServFurn",
        "TFBODocServFurnNesosite", "TFBODocServFurnNesosite2", "TFBOFacturaIntrare", "TFBOFacturaIntrareAlte",
        "TFBOFacturaIntrareExtern", "TFBOForecast", "TFBOMachetaArticole", "TFBONIR", "TFBOOfertaFurnizor",
        "TFBOReturFurnizorAviz", "TFBOSponsorizari", "TFFAvizIntrare", "TFFAvizIntrareFurnizor", "TFFDVI",
        "TFFDocAnulareFacturaIntrare", "TFFDocAnulareFacturaServiciiFurnizor",
        "TFFDocAnulareReturFacturaServiciiFurnizor", "TFFDocReturAvizIntrare", "TFFDocReturFacturaFurnizor",
        "TFFFacturaIntrare", "TFFFacturaIntrareAlte", "TFFFacturaIntrareExtern", "TFFFacturaIntrareServ",
        "TFFFacturaIntrareServNesosite", "TFFFacturaIntrareServNesosite2", "TFFSponsorizari",
        // Sales documents and client orders
        "TFBOAcordareBonus", "TFBOAvizIesireClient", "TFBOComandaClient", "TFBOComandaClientAviz",
        "TFBOComandaClientOld", "TFBOComandaClienti", "TFBOContractClient", "TFBODefinireBonusuri",
        "TFBODocAnulareFacturaServiciiClient", "TFBODocAnulareReturIesireServici", "TFBODocModificareStare",
        "TFBODocReturFacturaServiciiClient", "TFBODocServClient", "TFBODocumentTransfer", "TFBOFacturaIesireAlte",
        "TFBOFacturaIesireProforma", "TFBOSpecialOffer", "TFBOVizualizareFacturi", "TFFAvizIesireClient",
        "TFFDocAnulareFacturaServiciiClient", "TFFDocModificareStare", "TFFDocReturFacturaServiciiClient",
        "TFFDocumentTransfer", "TFFFacturaIesireAlte", "TFFFacturaIesireServ",
        // Stock documents
        "TFBOAvizIntrareRetur", "TFBOAvizIntrareReturTiparire", "TFBOCorectieDocument", "TFBODocAnulareAvizIesire",
        "TFBODocAnulareAvizMostre", "TFBODocAnulareAvizProtocol", "TFBODocAnulareAvizRetur", "TFBODocAnulareBonConsum",
        "TFBODocAnulareFacturaClient", "TFBODocAnulareReturIesire", "TFBODocAprobareForecast", "TFBODocAvizIesire",
        "TFBODocAvizMostre", "TFBODocAvizProtocol", "TFBODocBonConsum", "TFBODocPVCompunere",
        "TFBODocPVCorectieIntrare", "TFBODocPVCorectieMinus", "TFBODocPVCorectieProdus", "TFBODocPVDistrugere",
        "TFBODocPVLotBBD", "TFBODocPVMarfaDeteriorata", "TFBODocPVModificareGestiune", "TFBODocPVOrdinMiscare",
        "TFBODocPVTransferDinGestiuneVanzare", "TFBODocPVTransferGestiuneVanzare", "TFBODocReturAvizIesire",
        "TFBODocReturAvizMostre", "TFBODocReturAvizProtocol", "TFBODocReturBonConsum", "TFBODocReturFacturaClient",
        "TFBORafturi", "TFBOVizualizareAvize", "TFFDocAnulareAvizIesire", "TFFDocAnulareAvizMostre",
        "TFFDocAnulareAvizProtocol", "TFFDocAnulareBonConsum", "TFFDocAnulareFacturaClient", "TFFDocAvizMostre",
        "TFFDocAvizProtocol", "TFFDocBonConsum", "TFFDocPVCorectieIntrare", "TFFDocPVCorectieMinus",
        "TFFDocPVDistrugere", "TFFDocPVLotBBD", "TFFDocPVMarfaDeteriorata", "TFFDocPVModificareGestiune",
        "TFFDocPVOrdinMiscare", "TFFDocReturAvizIesire", "TFFDocReturAvizMostre", "TFFDocReturAvizProtocol",
        "TFFDocReturFacturaClient",
        // Fixed assets and inventory objects
        "TFBOBonMiscareConsumMF", "TFBOBonMiscareMF", "TFBOClasaMF", "TFBODocPVReceptieMF", "TFBODocumentMF",
        "TFBODocumentMFConsum", "TFBODocumentMFModificare", "TFBODocumentMasterMF", "TFBODocumentObInvConsum",
        "TFBODocumentObInvModificare", "TFBOExplicatieMF", "TFBOFisaAmortizareLunara", "TFBOFisaMF", "TFBOFisaOB",
        "TFBOGrupaMF", "TFBOInvestitie", "TFBOMFAnulareReceptie", "TFBOMFModificareCentruCost",
        "TFBOModificareCentruCostObInv", "TFBOPVInvestitie", "TFBOPVMFCompunere", "TFBOPVMFDescompunere",
        "TFBOPVMFReevaluare", "TFBOPVObInvDescompunere", "TFBOPVPunereInConservare", "TFBOPVPunereInFunctiune",
        "TFBOPVPunereInMF", "TFBOPVPunereInObiectInventar", "TFBOPVRePunereInFunctiune", "TFBOPVScoatereUz",
        "TFBOPVScoatereUzObInv", "TFBOPVScoatereUzObInvMaster", "TFBOTipGrupaMF", "TFFBonMiscareConsumObInv",
        "TFFBonMiscareMF", "TFFBonMiscareObInv", "TFFDocPVReceptieMF", "TFFDocumentMFConsum",
        "TFFDocumentMFModificare", "TFFDocumentObInvConsum", "TFFDocumentObInvModificare", "TFFFisaAmortizareLunara",
        "TFFFisaMF", "TFFMFAnulareReceptie", "TFFMFModificareCentruCost", "TFFMFPVPunereInConservare",
        "TFFMFPVPunereInFunctiune", "TFFMFPVPunereInObiectInventar", "TFFMFPVRePunereInFunctiune", "TFFMFPVScoatereUz",
        "TFFModificareCentruCostObInv", "TFFPVMFCompunere", "TFFPVMFDescompunere", "TFFPVMFReevaluare",
        "TFFPVObInvDescompunere", "TFFPVPunereInMF", "TFFPVScoatereUzObInv", "TFFPVScoatereUzObInvMaster",
        // Payroll and human resources
        "TFBOAngajati", "TFBOAvans", "TFBOBoli", "TFBOCalendar", "TFBODictionarHR", "TFBOEvaluare", "TFBOFirmaGazda",
        "TFBOFunctie", "TFBOLichidare", "TFBOLunaSalariala", "TFBOOrganigrama", "TFBOParametriiSalarii", "TFBOPontaj",
        "TFBORetineri", "TFBORetineriBonusuri", "TFBOSalDateDepozite", "TFBOSalDateFarmacii", "TFBOSalDictionare",
        "TFBOSalUnitati", "TFBOSalariati", "TFBOSalariiParametrii", "TFBOTichete", "TFBOTicheteMaster",
        // Reports and printing
        "TFBOReport", "TFBOReportSecurity", "TFBOViewLink", "TFBOViews",
    };
    return names;
}

} // namespace pv
