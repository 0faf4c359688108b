// Placeholder until the generated table lands: all zero.
#include "coordinates/tables/CorrectionTables.h"

namespace tables {
const double JtskdfiValues[JtskRows * JtskColumns] = {};
}
