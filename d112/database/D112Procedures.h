#pragma once
// The declaration's stored procedures, one group per file of this folder;
// RegisterD112Database() registers every group. A new group declares its
// function here and adds its call there.

#include <QStringList>

namespace pv::db {
class Connection;
}

namespace pv::database::d112 {

// _sv_Modificat, sv_CopiazaDeclaratie, sv_FlushAll, sv_DeclaratiaLunii,
// sv_MarcheazaCompletata.
void registerLifecycleProcedures();
// sv_VerificareDate.
void registerCheckProcedures();
// sv_GenereazaXML (GenereazaXML.cpp).
void registerFileProcedures();
// sv_ImpCSV, sv_ImpDecExistente, sv_ImpDec, sv_ImpAnuleaza (D112Import.cpp).
void registerImportProcedures();
// _sp_ProceseazaXML, get_csvFormat (D112XmlToCsv.cpp).
void registerXmlToCsvProcedures();

// The tables that hold the rows of one declaration (each has the columns
// IdFG and IdDeclaratie), the header last: a delete goes in this order, a
// copy in the reverse one.
QStringList DeclarationTables();

// Files the lines of a payroll file (numbered from 1) under its name's slot
// for the session's import, as sv_ImpCSV files the lines staged for it; one
// transaction. The program's own import hands its lines over here instead
// of writing each one into the staging table to be read back at once.
void FilePayrollLines(pv::db::Connection& con, const QString& fileName, const QStringList& lines);
// Removes the staged lines, filed files and split files of sessions that
// have ended (an import killed half-way); every import and split starts
// with it.
void SweepEndedImports(pv::db::Connection& con);

} // namespace pv::database::d112
