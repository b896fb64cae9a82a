#pragma once
// What the client and the supplier contracts share: the files attached to
// a contract (_Fisier rows linked by _ContractXFisier, stored at once, the
// contract saved first) and the delegate picked among the active persons.

#include <QString>
#include <functional>
#include <QVariant>

namespace pv {

class TFBO;
class TFFLookupForm;

namespace wdg {
class DBGrid;
}

namespace ds {
class DataSet;
}

namespace contractfiles {

// Attaches the file's content under its name (without the folder) to the
// contract; "Salvati contractul inainte de a atasa fisiere!" while the
// contract is new or missing.
void Add(ds::DataSet* Contract, const QString& FileName);
// Replaces an attached file's content and name with the file's.
void Replace(const QVariant& IdFisier, const QString& FileName);
// Writes an attached file into Temp beside the program (the stored name
// never leaving that folder) and hands it to the desktop's opener. Returns
// the path written; empty when the file has no content.
QString Open(const QVariant& IdFisier, const QString& StoredName);
// The folder Temp beside the program, made when missing.
QString TempFolder();
// The attachments grid's own "Vezi" and "Reincarca" columns: a button over
// the current row's cell of each, running View and Reload (the grid stays
// read-only; the rows are not typed).
void AddAttachmentCells(wdg::DBGrid* Grid, std::function<void()> View, std::function<void()> Reload);

// The active persons' picker "Alegeti delegatul" (made once into `Picker`,
// owned by `Owner`) over `Persons`; on OK the contract's IdAgentLivrari
// and Delegat take the person chosen. True when one was chosen.
bool ChooseDelegate(TFBO* Owner, TFFLookupForm*& Picker, ds::DataSet* Persons, ds::DataSet* Contract);

} // namespace contractfiles
} // namespace pv
