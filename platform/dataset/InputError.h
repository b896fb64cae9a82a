#pragma once
// A value typed that its field cannot take ("abc" in an amount): a typing
// slip of the user, answered plainly in his words, never reported as an
// error of the program.

#include "platform/dataset/DataSetTypes.h"

namespace pv::ds {

class InputError : public DataSetError {
public:
    using DataSetError::DataSetError;
};

} // namespace pv::ds
