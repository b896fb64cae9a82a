#pragma once
// The products' side of the database: the merge of two products and the
// demo's products.

#include <QStringList>

namespace pv::db {
class Connection;
}

namespace pv::masterdata {

// _DoProdusMerge (@IdProdusSursa, @IdProdusDestinatie).
void registerProductProcedures();


// A few hundred products of a pharmacy wholesaler in a hierarchy of
// categories, with cells, stock locations and posting accounts.
void loadProductsDemo(pv::db::Connection& con);

} // namespace pv::masterdata
