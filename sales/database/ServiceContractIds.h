#pragma once
// The fixed values of the client service invoice and the client contracts.

namespace pv::sales {

// The client service invoice.
constexpr int TipFacturaServicii = -120002;
constexpr int CategFacturaServicii = -350;
inline constexpr char CounterFacturaServicii[] = "NumarFactClientServ";
// The cancellation (its own type: the database keys a cancellation type to
// the one type it takes) and the return of a client service invoice.
constexpr int TipAnulareFacturaServicii = 379;
constexpr int TipReturFacturaServicii = -120149;
// The contracts' counters and the dictionary of contract-document titles.
inline constexpr char CounterContract[] = "ContractClient";
inline constexpr char CounterElemContract[] = "ElemContractClient";
constexpr int DicModeleContract = -10000002;

} // namespace pv::sales
