#pragma once
// Client filter expressions: comparisons of fields with literals or other
// fields (=, <>, <, >, <=, >=), like with % and _, is [not] null, and, or,
// not and parentheses, the text functions upper(), lower() and trim().
// Strings are quoted with ' and a doubled quote stands
// for one. Field names may be written [in brackets]. A date or date-time
// field compared with a number compares its day serial (days counted from
// 30 December 1899), the form in which other code writes date filters.

#include <QString>
#include <functional>
#include <memory>

#include "platform/dataset/DataSetTypes.h"

namespace pv::ds {

class DataSet;
class Field;

class FilterExpression {
public:
    // Throws FilterError naming the expression and the position.
    static std::shared_ptr<FilterExpression> parse(const QString& text);
    virtual ~FilterExpression() = default;

    // Field names resolved against a dataset (throws DataSetError for an
    // unknown field).
    virtual void bind(const DataSet& ds) = 0;
    // Evaluates for one row id of the dataset's data.
    virtual bool matches(const DataSet& ds, int rowId, FilterOptions options) const = 0;
};

// A condition comparing the field `name` with a value written as a literal
// of this language (`op` "=" or "<>"), matching that value whole: written
// plainly, a string literal ending in '*' would compare only the start of the
// text. Code that builds filters from values writes them with this.
QString filterValueCondition(const QString& name, const QString& op, const QString& literal);

} // namespace pv::ds
