#pragma once
// A master-detail form's document head described in its form resources:
//
//   <Form class="TFFDoc">                        (the base's head)
//     <DocumentHead>
//       <Band name="bndDocument">
//         <Date name="edDataDocument" field="DataDocument" caption="Data doc."/>
//         ...
//   </Form>
//   <Form class="TFFDocIn" kind="TFFFacturaIntrare" ...>   (a kind's)
//     <DocumentHead>
//       <Change name="edComentariu" caption="Observatii" width="300"/>
//       <Change name="lcbCauzaPV" marks="hidden"/>
//       <Add into="bndDocument" after="edNumarDocument">
//         <Edit field="NrPVReceptie" marks="ro i"/>
//       </Add>
//       <Band name="bndFurnizor"> ... </Band>
//     </DocumentHead>
//   </Form>
//
// The element holds the nodes of a page description (PageDescription.h:
// groups, bands, stacks and controls, their marks) and its differences
// (Change, Remove, Replace, Add, Move by a node's name). The resources of
// the form's chain are read in chain order (the class's, its bases' first,
// the kind's last): a node is added at the end of the head, a difference
// changes what the resources before it described. `dataset` (Master when
// absent) is the dataset of the nodes that name none. A control given a
// name keeps it as its object name (the form reaches it by that name), the
// others are "db" + their field. The head is built once the business object
// is there (FormCreate of the master-detail form): into the form's panel
// "pnlHead" when it has one (the document forms), else at the top of the
// document page. A dataset other than Master is the business object's
// dataset of that name; buttons run the form's actions by name.

#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>

#include "framework/forms/PageDescription.h"

class QWidget;

namespace pv {

class TFFMasterDetail;

struct DescribedHead {
    QStringList files; // the resources that described it, in order
    QList<PageNode> nodes;
};

// Registers the form resources' <DocumentHead> reader (called by
// RegisterFrameworkFormsClasses).
void RegisterDocumentHeadElement();

// The head the form's resources described so far.
DescribedHead DescribedHeadOf(const TFFMasterDetail* form);

// Builds the described head into the form (once; later calls do nothing).
// Faults (a field the dataset lacks, a dataset the object has not) are
// ResourceErrors naming the resource file that declared the node.
void BuildDescribedHead(TFFMasterDetail* form);

// The panel of the built head (named "pnlDescribedHead"),
// nullptr when the form's resources describe none.
QWidget* DescribedHeadPanel(const TFFMasterDetail* form);

} // namespace pv

Q_DECLARE_METATYPE(pv::DescribedHead)
