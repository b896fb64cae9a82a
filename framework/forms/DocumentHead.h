#pragma once
// A master-detail form's document head described in its form resource:
//
//   <Form class="TFFDocIn" kind="TFFFacturaIntrare" ...>
//     <DocumentHead dataset="Master">
//       <Band name="bndFurnizor">
//         <Lookup field="Partener" caption="Furnizor"/>
//         <Edit field="NrPVReceptie" marks="ro i"/>
//       </Band>
//     </DocumentHead>
//   </Form>
//
// The element holds the nodes of a page description (PageDescription.h:
// groups, bands, stacks and controls, their marks); `dataset` (Master when
// absent) is the dataset of the nodes that name none. The head of every
// resource of the form's chain is kept, in chain order (a kind's after its
// class's), and built once the business object is there (FormCreate of
// the master-detail form): below the form's own head controls (the panel
// "pnlHead" of the document forms), or at the top of the document page of
// another master-detail form. A dataset other than Master is the business
// object's dataset of that name; buttons run the form's actions by name.

#include <QList>
#include <QMetaType>
#include <QString>

#include "framework/forms/PageDescription.h"

class QWidget;

namespace pv {

class TFFMasterDetail;

struct DescribedHead {
    QString dataSet;
    QString file;
    QList<PageNode> nodes;
};

// Registers the form resources' <DocumentHead> reader (called by
// RegisterFrameworkFormsClasses).
void RegisterDocumentHeadElement();

// The heads the form's resources described, in the order they were applied.
QList<DescribedHead> DescribedHeads(const TFFMasterDetail* form);

// Builds the described heads into the form (once; later calls do nothing).
// Faults (a field the dataset lacks, a dataset the object has not) are
// ResourceErrors naming the resource file.
void BuildDescribedHead(TFFMasterDetail* form);

// The panel the described head was built into (named "pnlDescribedHead"),
// nullptr when the form's resources describe none.
QWidget* DescribedHeadPanel(const TFFMasterDetail* form);

} // namespace pv

Q_DECLARE_METATYPE(QList<pv::DescribedHead>)
