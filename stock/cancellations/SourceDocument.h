#pragma once
// What the cancellations and the returns share around the document they
// stand on (the source document): the partner's work points, the kind's
// lookup lists, the candidate list's parameters and the fields copied from
// the chosen candidate.

#include <QDate>
#include <QString>

namespace pv {
class TFBO;
namespace ds {
class DataSet;
}

namespace stock {

// The kind's lookup lists (names separated by ';'), opened.
void OpenLists(TFBO& bo, const QString& names);
// The partner's work points (the component PunctLucruList, parameter
// IdFirma) read again when the head's partner changed; nothing for a kind
// without the list.
void SyncWorkPoints(TFBO& bo);
// After a partner change: the partner's work points and the first of them
// as the head's work point (0 when the partner has none).
void ChooseFirstWorkPoint(TFBO& bo);
// The candidate list's parameters: the head's location, the source type,
// the head's work point (refused when the kind needs one and the head has
// none: "Alegeti un punct de lucru!"; 0: any) and the earliest
// confirmation day.
void SetCandidateParams(TFBO& bo, ds::DataSet& candidates, int sourceType, bool requireWorkPoint, const QDate& from);
// Copies the named fields (separated by ';') of the candidate into the head.
void CopyFields(const ds::DataSet& candidate, ds::DataSet& head, const QString& names);

} // namespace stock
} // namespace pv
