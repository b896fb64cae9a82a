#pragma once
// The tax returns' side in the database: the procedures that fill a
// return's tables from the company's invoices and write its file, the
// derived cells of the VAT return, and the demo returns.
//
// What counts: confirmed, not cancelled client invoices (sales) and
// supplier invoices (purchases) dated within the return's period, line by
// line with their VAT rate; a line whose VAT code begins with "TI" is
// reverse charge. Amounts are kept at four decimals in the lines and
// written in whole lei in the files, each total rounded once.
//
// Procedures (parameters by name):
//   _C_DoDeclariatie394 @IdDeclaratie, @GetFacturi, @Tip
//       @GetFacturi 1: rewrites the return's lines (one per document and
//       rate), return value -1 when a line carries a warning (Comment);
//       0: the file as rows of one column COLUMN1, from the lines and side
//       tables as they are (@Tip 0 the XML for the validator, 1 the same
//       data in an XDP package for the PDF form).
//   _C_Declariatie394Export @IdDeclaratie: partner totals of the lines.
//   _D394_GetSeriiFolosite, _D394_GetSeriiAnulate, _D394_GetAMEF,
//   _D394_GetTVA, _D394_GetAlteValori, _D394_GetValoriCoteTVA
//       @IdDeclaratie: rewrite one group of side tables.
//   _C_DoDeclaratie300 / 390 / 100 @IdDeclaratie, @ExportXML
//       false: recompute the lines; true: the XDP file as rows of COLUMN1.
//   _C_DoDeclaratie300_Calcul @IdDeclaratie: the derived cells.

#include <QDate>
#include <QString>

namespace pv::db {
class Connection;
}

namespace pv::ledger {

// The sources of cash-register sales a subsystem with fiscal receipts
// registers: a SELECT giving, by name, SeriaAMEF (the register's serial),
// IdBon (the receipt), CotaTVA, Baza and ValTVA of the receipts dated from
// :StartDate up to the day before :NextDay. _D394_GetAMEF rewrites the
// return's register rows from every registered source.
void RegisterCashRegisterSalesSource(const QString& Name, const QString& Select);
void UnregisterCashRegisterSalesSource(const QString& Name);

// The standard and reduced VAT rates in force on a day (19 / 9 before
// August 2025, 21 / 11 from then on), which the derived cells of the VAT
// return use.
int StandardVatRate(const QDate& day);
int ReducedVatRate(const QDate& day);

// The month's returns of the demo company: a D394 and a D300 of the
// current month, computed from its invoices.
void LoadTaxReturnsDemo(pv::db::Connection& con);
// The demo returns again take the cash-register sales of their period
// (the D394's register rows, the D300's cells): for a side whose demo
// writes such sales after the returns were made.
void RefreshDemoReturnsCashSales(pv::db::Connection& con);
// The tax returns' database side, "taxreturns": the ledger's scripts
// numbered 200 to 249 (the returns' tables) and the demo returns. The demo
// returns stand on the purchasing and sales demo invoices, which those
// sides write among their linked demo rows, so the side comes after both;
// the program registers it with every side.
bool IsTaxReturnScript(int version);
void RegisterTaxReturnsDatabase();

void RegisterTaxReturnProcedures();

} // namespace pv::ledger
