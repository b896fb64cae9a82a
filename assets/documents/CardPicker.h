#pragma once
// The card picker of the documents over cards: the cards a document offers
// (its MijlocFix list, with NrInventarS and Denumire) in a lookup window
// filtered by inventory number and name, closing on "Adauga (F12)".

#include <QList>
#include <QString>

class QObject;

namespace pv {

class TFFLookupForm;

namespace ds {
class DataSet;
}

namespace assets {

struct PickerColumn {
    QString field, title;
    int width;
};

TFFLookupForm* MakeCardPicker(QObject* owner, ds::DataSet* cards, const QString& caption, const QList<PickerColumn>& columns);

} // namespace assets
} // namespace pv
