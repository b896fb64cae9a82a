#include "tests/d112/D112Fixture.h"
