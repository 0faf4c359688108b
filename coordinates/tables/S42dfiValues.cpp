// Placeholder until the generated table lands: all zero.
#include "coordinates/tables/CorrectionTables.h"

namespace tables {
const double S42dfiValues[S42Rows * S42Columns] = {};
}
