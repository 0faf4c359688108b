// Checks the four built-in correction tables against the values, extremes,
// lookup results and sign patterns they must hold. The lookup used here is a
// local copy of the grids' bilinear one: clamped cell index, unclamped
// fractions, the four corner terms summed in a fixed order.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "coordinates/tables/CorrectionTables.h"

namespace {

// Turns step bounds stated in arc seconds into degrees, the unit of the grid values, so that they
// can be compared with differences of table entries directly.
constexpr double kArcsecPerDegree = 3600.0;

// Header and values of one correction grid.
struct GridView {
  // Printed in failure messages, since one loop runs over several grids and the node alone would
  // not tell which table is wrong.
  const char* Name;
  // Points at the table's own array. The view neither copies nor frees it, and the array must hold
  // NumLon * NumLat elements for At and Count to be right.
  const double* Values;
  int NumLon;
  int NumLat;
  // Position of node (0, 0), the south-west corner, in degrees. Columns count eastwards and rows
  // northwards from it.
  double LonMin;
  double LatMin;
  // Node spacings in degrees. The last node lies NumLon - 1 spacings east and NumLat - 1 spacings
  // north of the first, not NumLon and NumLat.
  double DLon;
  double DLat;

  // Rows are stored one after another from the south, with the column running fastest: node (7,
  // 39) of a grid with 231 columns is element 39 * 231 + 7 = 9016. Neither index is checked, so
  // callers keep i below NumLon and j below NumLat; a column one too large silently reads the
  // first node of the next row.
  double At(int i, int j) const { return Values[static_cast<std::size_t>(j) * NumLon + i]; }
  int Count() const { return NumLon * NumLat; }
};

// The initialisers follow the member order, longitude before latitude in each pair. With 231
// columns and 79 rows the last node is at 16.8 + 230 * 0.025 = 22.55 east and 47.7 + 78 * 0.025 =
// 49.65 north.
const GridView kJtskdfi{"Jtskdfi", tables::JtskdfiValues, tables::JtskColumns, tables::JtskRows,
                        16.8, 47.7, 0.025, 0.025};
// Shares size, origin and spacing with kJtskdfi, so a node (i, j) is the same place in both grids.
const GridView kJtskdla{"Jtskdla", tables::JtskdlaValues, tables::JtskColumns, tables::JtskRows,
                        16.8, 47.7, 0.025, 0.025};
// Rows are closer together than columns here: 126 rows reach 47.6 + 125 * 0.0168 = 49.7 north, and
// 257 columns reach 16.4 + 256 * 0.025 = 22.8 east.
const GridView kS42dfi{"S42dfi", tables::S42dfiValues, tables::S42Columns, tables::S42Rows,
                       16.4, 47.6, 0.025, 0.0168};
const GridView kS42dla{"S42dla", tables::S42dlaValues, tables::S42Columns, tables::S42Rows,
                       16.4, 47.6, 0.025, 0.0168};
// A grid added here is covered by the finite-value, node-position and cell-centre tests. The other
// tests name their grids themselves.
const GridView* const kAllGrids[] = {&kJtskdfi, &kJtskdla, &kS42dfi, &kS42dla};

// Returns the index k of the cell between nodes k and k + 1, limited to 0 .. nodes - 2 so that
// both nodes exist. An axis therefore needs at least two nodes. Offsets before the first node give
// cell 0, and offsets at or past the last node give the last cell: 5.75 / 0.025 is about 230,
// which with 231 nodes becomes 229.
int ClampedCell(double offset, double spacing, int nodes) {
  int k = static_cast<int>(std::floor(offset / spacing));
  if (k < 0) k = 0;
  if (k > nodes - 2) k = nodes - 2;
  return k;
}

// Because the cell is clamped but the fractions are not, a point outside the grid continues the
// surface of the nearest edge cell. For 47.6, 16.7 in an S-JTSK grid, i = j = 0 and t = u = -4, so
// the corner weights are 25, -20, 16 and -20, which still sum to 1.
double Lookup(const GridView& g, double lat, double lon) {
  const int i = ClampedCell(lon - g.LonMin, g.DLon, g.NumLon);
  const int j = ClampedCell(lat - g.LatMin, g.DLat, g.NumLat);
  // Both cell edges are formed from the grid origin and an index, not by adding a spacing to the
  // first edge. The same node then has the same double whether it is the upper edge of one cell or
  // the lower edge of the next.
  const double lon0 = g.LonMin + i * g.DLon;
  const double lon1 = g.LonMin + (i + 1) * g.DLon;
  const double lat0 = g.LatMin + j * g.DLat;
  const double lat1 = g.LatMin + (j + 1) * g.DLat;
  // Dividing by the difference of the formed edges, not by DLon, makes t exactly 1 when lon equals
  // lon1, because numerator and denominator are then the same number.
  const double t = (lon - lon0) / (lon1 - lon0);
  const double u = (lat - lat0) / (lat1 - lat0);
  // The corners are taken in the order south-west, south-east, north-east, north-west. When t and
  // u are each exactly 0 or 1, one weight is 1 and the other three are 0, so the node value comes
  // out without rounding.
  return (1 - t) * (1 - u) * g.At(i, j) + t * (1 - u) * g.At(i + 1, j) +
         t * u * g.At(i + 1, j + 1) + (1 - t) * u * g.At(i, j + 1);
}

// One node and the value it must hold. Column comes before row, as in the arguments of At;
// swapping them would name another node or leave the grid.
struct FixedNode {
  int Column;
  int Row;
  double Value;
};

// S-JTSK latitude (column, row, value).
const FixedNode kJtskdfiFixed[] = {
    {0, 0, 1.9265836215254e-07}, {1, 0, 1.5032578914997e-07}, {2, 0, 1.033611965795e-06},
    {3, 0, 8.5811552708037e-07}, {4, 0, 7.0897846171647e-07}, {5, 0, 5.9172106148253e-07},
    {6, 0, 4.6040332790653e-07}, {7, 0, 3.3240863217543e-07}, {80, 0, -1.0471900168341e-05},
    {230, 0, 4.6737650336581e-06}, {88, 32, -3.1874985779723e-06}, {7, 39, 6.6434918153391e-06},
    {115, 39, -1.5760465430503e-06}, {0, 78, 5.3891581046628e-06}, {230, 78, 3.9583469515492e-06},
};

// S-JTSK longitude: every 10th column of every 13th row, and single nodes (column, row, value).
const FixedNode kJtskdlaFixed[] = {
    {0, 0, -2.2139029169921e-05}, {1, 0, -2.2069811166148e-05}, {10, 0, -2.1871353965253e-05},
    {20, 0, -1.8882275981014e-05}, {30, 0, -1.744772089296e-05}, {40, 0, -1.5747384168208e-05},
    {50, 0, -1.2356918887235e-05}, {60, 0, -9.7035208455054e-06}, {70, 0, -7.3708315539989e-06},
    {80, 0, -4.1563343984308e-06}, {90, 0, -1.0359398174842e-06}, {100, 0, 3.908843609679e-06},
    {110, 0, 4.8887309276324e-06}, {120, 0, 4.8025844989752e-06}, {130, 0, 5.150810466148e-06},
    {140, 0, 6.8688900682901e-06}, {150, 0, 9.5034274636419e-06}, {160, 0, 9.8774171419791e-06},
    {170, 0, 1.1021517821064e-05}, {180, 0, 1.2255389265192e-05}, {190, 0, 1.3163916264602e-05},
    {200, 0, 1.3395654605119e-05}, {210, 0, 1.39712174132e-05}, {220, 0, 1.4092173842073e-05},
    {230, 0, 1.3716077774006e-05}, {0, 1, -2.2142412490211e-05}, {8, 12, -2.1770061721327e-05},
    {0, 13, -2.0882382159471e-05}, {10, 13, -2.2053298380342e-05}, {11, 13, -2.22074049816e-05},
    {20, 13, -1.8737431673799e-05}, {30, 13, -1.5381525372504e-05}, {40, 13, -1.2762318874593e-05},
    {50, 13, -1.0529004612181e-05}, {60, 13, -8.1897769632633e-06}, {70, 13, -5.7069346439675e-06},
    {80, 13, -2.6635370886652e-06}, {90, 13, 1.4499127019008e-06}, {100, 13, 4.1399566725886e-06},
    {110, 13, 4.5439987843565e-06}, {120, 13, 4.4684275053442e-06}, {130, 13, 4.9237482926401e-06},
    {140, 13, 7.1733793447493e-06}, {150, 13, 9.463671631238e-06}, {160, 13, 9.8137034001411e-06},
    {170, 13, 9.4804281616234e-06}, {180, 13, 1.0966597983497e-05}, {190, 13, 1.1764303962991e-05},
    {200, 13, 1.2574627362483e-05}, {210, 13, 1.4031798855285e-05}, {220, 13, 1.4120346349955e-05},
    {230, 13, 1.3456420674629e-05}, {0, 26, -1.5921661542961e-05}, {10, 26, -1.6868845705176e-05},
    {20, 26, -1.4185206964612e-05}, {30, 26, -1.1523434295668e-05}, {40, 26, -1.1027404980268e-05},
    {50, 26, -7.7196027632453e-06}, {60, 26, -6.0747188399546e-06}, {70, 26, -5.2278992370702e-06},
    {80, 26, -2.8891095098516e-06}, {90, 26, -1.007276978271e-06}, {100, 26, 3.820982783509e-06},
    {110, 26, 4.3055292735517e-06}, {120, 26, 5.839398909302e-06}, {130, 26, 6.8613876464951e-06},
    {140, 26, 9.9990011221962e-06}, {150, 26, 1.1410521437938e-05}, {160, 26, 1.1237986655033e-05},
    {170, 26, 1.1053349226131e-05}, {180, 26, 1.2106233953091e-05}, {190, 26, 1.2553166016005e-05},
    {200, 26, 1.3369634871196e-05}, {210, 26, 1.4236606148188e-05}, {220, 26, 1.3648451385961e-05},
    {230, 26, 1.2729517038679e-05}, {211, 29, 1.4937895684852e-05}, {0, 39, -1.0939905223495e-05},
    {10, 39, -1.0004268006014e-05}, {20, 39, -1.1436311979196e-05}, {30, 39, -1.0700137863751e-05},
    {40, 39, -1.048324702424e-05}, {50, 39, -9.0318308139103e-06}, {60, 39, -5.3753719839733e-06},
    {70, 39, -3.8531361497007e-06}, {80, 39, -3.8054397464293e-06}, {90, 39, -1.2474306458898e-06},
    {100, 39, 1.1194618991794e-06}, {110, 39, 3.8281636989268e-06}, {120, 39, 6.6762695496436e-06},
    {130, 39, 6.6315051299171e-06}, {140, 39, 8.7342914412147e-06}, {150, 39, 1.0319367902412e-05},
    {160, 39, 1.213307314174e-05}, {170, 39, 1.1063875717809e-05}, {180, 39, 1.1549883311091e-05},
    {190, 39, 1.1326569619996e-05}, {200, 39, 1.1631896995823e-05}, {210, 39, 1.1108998478448e-05},
    {220, 39, 1.1871874448843e-05}, {230, 39, 1.0899194421654e-05}, {0, 52, -8.4144203356118e-06},
    {10, 52, -8.1583602877799e-06}, {20, 52, -9.0149496827507e-06}, {30, 52, -9.0251060100854e-06},
    {40, 52, -7.8487337304978e-06}, {50, 52, -6.4175519582932e-06}, {60, 52, -4.8676620281185e-06},
    {70, 52, -3.7298939332686e-06}, {80, 52, -2.6512202566664e-06}, {90, 52, -6.8126297492199e-07},
    {100, 52, 2.58259160546e-06}, {110, 52, 3.5948410186393e-06}, {120, 52, 6.613498499064e-06},
    {130, 52, 7.7208615039126e-06}, {140, 52, 8.7207481556106e-06}, {150, 52, 9.7538313639234e-06},
    {160, 52, 9.0412841018406e-06}, {170, 52, 1.0055040547741e-05}, {180, 52, 1.0352648132539e-05},
    {190, 52, 1.0394061973784e-05}, {200, 52, 1.1276803888904e-05}, {210, 52, 1.0264468073728e-05},
    {220, 52, 9.8563723440748e-06}, {230, 52, 8.4882831288269e-06}, {96, 56, -2.6812956299693e-09},
    {0, 65, -7.4748982115125e-06}, {10, 65, -7.369003014901e-06}, {20, 65, -7.6505157267093e-06},
    {30, 65, -7.5448547249835e-06}, {40, 65, -5.1107435865561e-06}, {50, 65, -2.9933805762994e-06},
    {60, 65, -1.7900961211126e-06}, {70, 65, -3.0935234462959e-06}, {80, 65, -1.6877484085853e-06},
    {90, 65, -6.2158301261661e-07}, {100, 65, -1.5302131259887e-06}, {110, 65, 8.7574090912312e-07},
    {120, 65, 2.4444373138977e-06}, {130, 65, 5.0615622058103e-06}, {140, 65, 5.5836162573542e-06},
    {150, 65, 6.1775808717357e-06}, {160, 65, 8.4657685874845e-06}, {170, 65, 9.8097034424427e-06},
    {180, 65, 1.0430625479785e-05}, {190, 65, 1.0806141290232e-05}, {200, 65, 8.8169308583019e-06},
    {210, 65, 9.2647915153066e-06}, {220, 65, 9.4902052296675e-06}, {230, 65, 9.6121939350269e-06},
    {119, 72, -8.4947044953765e-09}, {0, 78, -8.3342092693783e-06}, {10, 78, -8.5822930486756e-06},
    {20, 78, -9.0910598373739e-06}, {30, 78, -5.7167785598722e-06}, {40, 78, -3.8259872781055e-06},
    {50, 78, -2.5363669919898e-06}, {60, 78, -2.3533020794275e-06}, {70, 78, -2.7549565402296e-06},
    {80, 78, -1.9320282262925e-06}, {90, 78, -1.7309846498392e-06}, {100, 78, -2.3751085791446e-06},
    {110, 78, -1.7543484318594e-06}, {120, 78, 7.2605791956448e-07}, {130, 78, 2.8204840418766e-06},
    {140, 78, 5.0275721150683e-06}, {150, 78, 5.8702139540401e-06}, {160, 78, 7.3910082392104e-06},
    {170, 78, 9.0123712652712e-06}, {180, 78, 9.9081980806659e-06}, {190, 78, 9.9222252174513e-06},
    {200, 78, 9.5328277893714e-06}, {210, 78, 9.1180136223556e-06}, {220, 78, 9.3285816546995e-06},
    {230, 78, 9.511496500636e-06},
};

// S-42 latitude: every 32nd column of every 25th row, and the extremes (column, row, value).
const FixedNode kS42dfiFixed[] = {
    {0, 0, 1.7872551222144e-06}, {32, 0, 5.3930428203545e-06}, {64, 0, 8.9604701844014e-06},
    {94, 0, 9.5825043728558e-06}, {96, 0, 9.4454258898601e-06}, {128, 0, 5.1694077842877e-06},
    {160, 0, 2.2151822607125e-06}, {192, 0, 1.1046213488685e-06}, {224, 0, -7.2362058440292e-07},
    {256, 0, -1.5826940499453e-06}, {0, 25, 8.0271297573127e-07}, {32, 25, 4.0890842017317e-06},
    {64, 25, 5.1858922632023e-06}, {96, 25, 6.9298988264911e-06}, {128, 25, 3.8868314641843e-06},
    {160, 25, 2.7329214102143e-06}, {192, 25, 1.1947162656082e-06}, {224, 25, -8.2125905082282e-07},
    {256, 25, -2.1670493145731e-06}, {0, 50, -5.9833872327042e-07}, {32, 50, -9.9651704406991e-07},
    {64, 50, 2.8850766941657e-06}, {96, 50, 2.4489208882351e-06}, {128, 50, 1.9445643637992e-06},
    {160, 50, 1.7340849321221e-06}, {192, 50, -2.1372150824983e-07}, {224, 50, -1.2644678253432e-06},
    {256, 50, -3.2649690024097e-06}, {0, 75, -1.9801441806345e-06}, {32, 75, -1.3220633951099e-06},
    {64, 75, -7.0470849819347e-07}, {96, 75, -1.2912751770294e-06}, {128, 75, -7.8183386493203e-07},
    {160, 75, -1.168225051177e-06}, {192, 75, -1.9091182000901e-06}, {224, 75, -3.4276315422125e-06},
    {256, 75, -4.3235418740102e-06}, {0, 100, -1.7942136779526e-06}, {32, 100, -2.191134451794e-06},
    {64, 100, -4.4126847760893e-06}, {96, 100, -3.9715159655965e-06}, {128, 100, -4.1709178554545e-06},
    {160, 100, -3.5512571711664e-06}, {192, 100, -3.1461775611148e-06}, {224, 100, -4.5646299958384e-06},
    {256, 100, -5.2876883647651e-06}, {136, 107, -6.1170316548878e-06}, {0, 125, -1.1925483733207e-06},
    {32, 125, -2.1708598465721e-06}, {64, 125, -5.501178965691e-06}, {96, 125, -5.1720210049006e-06},
    {128, 125, -5.0013641079612e-06}, {160, 125, -4.6440067803071e-06}, {192, 125, -3.5461176643453e-06},
    {224, 125, -5.1393707115134e-06}, {256, 125, -5.4078330463917e-06},
};

// S-42 longitude: every 32nd column of every 25th row, the first and last six nodes, and the extremes (column, row, value).
const FixedNode kS42dlaFixed[] = {
    {0, 0, 2.102943009728e-05}, {1, 0, 2.1018717448609e-05}, {2, 0, 2.1006924341608e-05},
    {3, 0, 2.0993965181603e-05}, {4, 0, 2.0979751426487e-05}, {5, 0, 2.0964192509146e-05},
    {32, 0, 1.8887275441119e-05}, {64, 0, 1.3392951577753e-05}, {96, 0, 5.4081988981476e-06},
    {128, 0, -2.1915811085828e-06}, {160, 0, -6.5606789479203e-06}, {192, 0, -1.2914334584683e-05},
    {224, 0, -1.9623591307631e-05}, {256, 0, -2.012936426619e-05}, {0, 25, 2.2740139443067e-05},
    {32, 25, 1.9434897178029e-05}, {64, 25, 1.1849712132336e-05}, {96, 25, 4.0652110329306e-06},
    {128, 25, -2.1540847498235e-06}, {160, 25, -5.6789048729485e-06}, {192, 25, -1.4583435775294e-05},
    {224, 25, -2.0038743008191e-05}, {256, 25, -2.0120367238138e-05}, {0, 29, 2.2865515502689e-05},
    {255, 46, -2.0739681160769e-05}, {0, 50, 2.164847901466e-05}, {32, 50, 1.6667017231028e-05},
    {64, 50, 1.0889171960586e-05}, {96, 50, 4.6955121404779e-06}, {128, 50, -1.9573497687267e-06},
    {160, 50, -8.3312549694539e-06}, {192, 50, -1.4762728895884e-05}, {224, 50, -2.0345834622253e-05},
    {256, 50, -2.0378624410772e-05}, {0, 75, 1.9676158705305e-05}, {32, 75, 1.4208975190248e-05},
    {64, 75, 1.0000714329563e-05}, {96, 75, 4.590614296333e-06}, {128, 75, -1.3616186073522e-06},
    {160, 75, -8.6916300743827e-06}, {192, 75, -1.4428183407278e-05}, {224, 75, -1.7929342446663e-05},
    {256, 75, -1.9734991157691e-05}, {0, 100, 1.6834746689014e-05}, {32, 100, 1.3090843442873e-05},
    {64, 100, 9.9459515190012e-06}, {96, 100, 4.1315608018991e-06}, {128, 100, -2.7235439093709e-08},
    {160, 100, -9.5888570693366e-06}, {192, 100, -1.2862752865781e-05}, {224, 100, -1.6160435943585e-05},
    {256, 100, -1.7749085229258e-05}, {0, 125, 1.5863829297675e-05}, {32, 125, 1.2012211721378e-05},
    {64, 125, 9.3138782985254e-06}, {96, 125, 3.1513397390508e-06}, {128, 125, -5.6950322701703e-07},
    {160, 125, -8.0317088649398e-06}, {192, 125, -1.1682093358636e-05}, {224, 125, -1.3964705616767e-05},
    {251, 125, -1.6360750282873e-05}, {252, 125, -1.6410098465331e-05}, {253, 125, -1.6458627606149e-05},
    {254, 125, -1.6455395383865e-05}, {255, 125, -1.6504815867281e-05}, {256, 125, -1.6553223049824e-05},
};

// Pairs a list of nodes with the grid it belongs to. The count is stored beside the pointer
// because the array's length is lost once it is held as a pointer.
struct FixedSet {
  const GridView* Grid;
  const FixedNode* Nodes;
  std::size_t Count;
};

// std::size takes the counts from the arrays themselves, so a node added to a list is checked
// without a change here.
const FixedSet kFixedSets[] = {
    {&kJtskdfi, kJtskdfiFixed, std::size(kJtskdfiFixed)},
    {&kJtskdla, kJtskdlaFixed, std::size(kJtskdlaFixed)},
    {&kS42dfi, kS42dfiFixed, std::size(kS42dfiFixed)},
    {&kS42dla, kS42dlaFixed, std::size(kS42dlaFixed)},
};

// The comparison has no tolerance, so a literal in the lists must read as the same double as the
// table entry. EXPECT lets the loop go on after a mismatch and report each wrong node.
TEST(CorrectionTables, HoldEveryFixedValueBitForBit) {
  for (const FixedSet& set : kFixedSets) {
    for (std::size_t k = 0; k < set.Count; ++k) {
      const FixedNode& n = set.Nodes[k];
      EXPECT_EQ(set.Grid->At(n.Column, n.Row), n.Value)
          << set.Grid->Name << " node (" << n.Column << ", " << n.Row << ")";
    }
  }
}

// Reads the arrays by element number and bypasses At, which pins the storage order itself. Element
// 231 of kJtskdla has to be node (0, 1), the start of the second row, and element 7453 of kS42dla
// is 29 * 257 + 0, node (0, 29). If the tables and At changed their order together, the test by
// column and row would still pass but this one would not.
TEST(CorrectionTables, HoldFlatIndexedValuesWhereStated) {
  struct Case {
    const GridView* Grid;
    int Index;
    double Value;
  };
  const Case cases[] = {
      {&kJtskdfi, 0, 1.9265836215254e-07},    {&kJtskdfi, 230, 4.6737650336581e-06},
      {&kJtskdfi, 9016, 6.6434918153391e-06}, {&kJtskdfi, 9124, -1.5760465430503e-06},
      {&kJtskdfi, 18018, 5.3891581046628e-06}, {&kJtskdfi, 18248, 3.9583469515492e-06},
      {&kJtskdla, 0, -2.2139029169921e-05},   {&kJtskdla, 230, 1.3716077774006e-05},
      {&kJtskdla, 231, -2.2142412490211e-05}, {&kJtskdla, 3014, -2.22074049816e-05},
      {&kJtskdla, 6910, 1.4937895684852e-05}, {&kJtskdla, 13032, -2.6812956299693e-09},
      {&kJtskdla, 16751, -8.4947044953765e-09}, {&kJtskdla, 18018, -8.3342092693783e-06},
      {&kJtskdla, 18248, 9.511496500636e-06}, {&kS42dla, 0, 2.102943009728e-05},
      {&kS42dla, 256, -2.012936426619e-05},   {&kS42dla, 7453, 2.2865515502689e-05},
      {&kS42dla, 12077, -2.0739681160769e-05}, {&kS42dla, 32125, 1.5863829297675e-05},
      {&kS42dla, 32381, -1.6553223049824e-05},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.Grid->Values[c.Index], c.Value) << c.Grid->Name << " element " << c.Index;
  }
}

// An array declared with a size but given too few initialisers is filled up with zeros, so the
// check against zero reveals missing values. The sign tests below also depend on it: they count a
// value that is not above zero as negative.
TEST(CorrectionTables, AllValuesFiniteAndNonZero) {
  for (const GridView* g : kAllGrids) {
    for (int k = 0; k < g->Count(); ++k) {
      // The finite check is needed beside the one against zero, because a NaN compares unequal to
      // 0.0 and would pass the second. ASSERT stops at the first bad element instead of reporting
      // thousands.
      ASSERT_TRUE(std::isfinite(g->Values[k])) << g->Name << " element " << k;
      ASSERT_NE(g->Values[k], 0.0) << g->Name << " element " << k;
    }
  }
}

// Checks the two extreme nodes first, then that the remaining values lie strictly between them.
// Strict comparison also rules out a second node with the same extreme value.
TEST(CorrectionTables, StatedExtremesStandAtTheirNodesAlone) {
  struct Case {
    const GridView* Grid;
    int MinColumn, MinRow;
    double Min;
    int MaxColumn, MaxRow;
    double Max;
  };
  const Case cases[] = {
      {&kJtskdfi, 80, 0, -1.0471900168341e-05, 7, 39, 6.6434918153391e-06},
      {&kJtskdla, 11, 13, -2.22074049816e-05, 211, 29, 1.4937895684852e-05},
      {&kS42dfi, 136, 107, -6.1170316548878e-06, 94, 0, 9.5825043728558e-06},
      {&kS42dla, 255, 46, -2.0739681160769e-05, 0, 29, 2.2865515502689e-05},
  };
  for (const Case& c : cases) {
    const GridView& g = *c.Grid;
    EXPECT_EQ(g.At(c.MinColumn, c.MinRow), c.Min) << g.Name;
    EXPECT_EQ(g.At(c.MaxColumn, c.MaxRow), c.Max) << g.Name;
    // The same row-major formula as in At, needed because the loop below runs over flat elements:
    // for column 255 and row 46 of a 257-column grid it gives 46 * 257 + 255 = 12077.
    const int minIndex = c.MinRow * g.NumLon + c.MinColumn;
    const int maxIndex = c.MaxRow * g.NumLon + c.MaxColumn;
    for (int k = 0; k < g.Count(); ++k) {
      // The extremes themselves have to be left out, since neither is strictly greater or less
      // than itself.
      if (k == minIndex || k == maxIndex) continue;
      ASSERT_GT(g.Values[k], c.Min) << g.Name << " element " << k;
      ASSERT_LT(g.Values[k], c.Max) << g.Name << " element " << k;
    }
  }
}

// Neighbouring values differ by no more than the stated bounds: a value
// written into the wrong place or a broken row shows up as a step.
TEST(CorrectionTables, NeighbouringValuesStayWithinStatedSteps) {
  struct Case {
    const GridView* Grid;
    double AlongRow;     // between east-west neighbours, degrees
    double AlongColumn;  // between north-south neighbours, degrees
  };
  // The bounds of kJtskdfi are given in degrees directly. The others are converted: 0.0113 arc
  // seconds are about 3.14e-6 degrees and 0.0119 about 3.31e-6.
  const Case cases[] = {
      {&kJtskdfi, 3.04e-06, 2.16e-06},
      {&kJtskdla, 0.0113 / kArcsecPerDegree, 0.0113 / kArcsecPerDegree},
      {&kS42dla, 0.0119 / kArcsecPerDegree, 0.0119 / kArcsecPerDegree},
  };
  for (const Case& c : cases) {
    const GridView& g = *c.Grid;
    for (int j = 0; j < g.NumLat; ++j) {
      for (int i = 0; i < g.NumLon; ++i) {
        // Looking only east and north visits each neighbouring pair once. Without this guard the
        // last column would be compared with the first node of the next row: in kJtskdla, (230, 0)
        // and (0, 1) differ by about 3.59e-5, far above the bound, though they lie at opposite
        // edges.
        if (i + 1 < g.NumLon) {
          ASSERT_LE(std::fabs(g.At(i + 1, j) - g.At(i, j)), c.AlongRow)
              << g.Name << " (" << i << ", " << j << ") east";
        }
        // The last row has no northern neighbour, and reading one would run past the end of the
        // array.
        if (j + 1 < g.NumLat) {
          ASSERT_LE(std::fabs(g.At(i, j + 1) - g.At(i, j)), c.AlongColumn)
              << g.Name << " (" << i << ", " << j << ") north";
        }
      }
    }
  }
}

// A lookup at a node's own position, formed as the lookup forms node
// positions, gives that node's value exactly, also where the quotient falls
// just below the index and the cell to the west or south is taken with a
// fraction of exactly 1.
TEST(CorrectionTablesLookup, NodePositionsGiveNodeValuesExactly) {
  // Covers the outer edges too: the last column and row have no cell of their own, so their nodes
  // are read from the cell before, with a fraction of 1.
  for (const GridView* g : kAllGrids) {
    for (int j = 0; j < g->NumLat; ++j) {
      for (int i = 0; i < g->NumLon; ++i) {
        // These expressions have to match the ones for the cell edges in Lookup. Stepping the
        // position by repeated addition would gather rounding errors, and the exact comparison
        // below would fail.
        const double lat = g->LatMin + j * g->DLat;
        const double lon = g->LonMin + i * g->DLon;
        ASSERT_EQ(Lookup(*g, lat, lon), g->At(i, j)) << g->Name << " (" << i << ", " << j << ")";
      }
    }
  }
}

// A tolerance of 0.0 asks for exact equality, which suits points whose coordinates read as the
// same doubles as the node positions. Other points get a tolerance matched to the digits of the
// expected value.
TEST(CorrectionTablesLookup, StatedResultsHold) {
  struct Case {
    const GridView* Grid;
    double Lat, Lon, Expected, Tolerance;
  };
  // EXPECT_NEAR takes an absolute tolerance, so this factor is multiplied by the size of the
  // expected value in each case that uses it: for 2.2e-5 it allows about 2.2e-16.
  const double rel = 1e-11;
  // The decimal 49.65 lies 2.8e-13 of a row spacing below the last row as
  // the lookup forms it (47.7 + 78 * 0.025 rounds up), so with double
  // intermediates the result there differs from the node value by that
  // fraction of a neighbouring difference.
  const double lastRow = 1e-12;
  // The tolerances 5e-14 and 5e-15 are half a unit in the last digit given: -2.2261922e-06 ends at
  // 1e-13, and 7.5875805e-07 at 1e-14.
  const Case cases[] = {
      // S-JTSK latitude: nodes, then points given to 8 significant digits.
      {&kJtskdfi, 47.7, 16.8, 1.9265836215254e-07, 0.0},
      {&kJtskdfi, 49.65, 22.55, 3.9583469515492e-06, 3.9583469515492e-06 * lastRow},
      {&kJtskdfi, 48.5, 19.0, -3.1874985779723e-06, 0.0},
      {&kJtskdfi, 48.1234, 17.5678, -2.2261922e-06, 5e-14},
      {&kJtskdfi, 47.6, 16.7, 7.5875805e-07, 5e-15},
      {&kJtskdfi, 50.0, 23.0, 3.2237872e-06, 5e-14},
      // S-JTSK longitude: nodes exactly, other points to a relative 1e-11.
      {&kJtskdla, 47.7, 16.8, -2.2139029169921e-05, 0.0},
      {&kJtskdla, 47.7, 16.825, -2.2069811166148e-05, 0.0},
      {&kJtskdla, 47.725, 16.8, -2.2142412490211e-05, 0.0},
      {&kJtskdla, 48.0, 17.0, -2.1770061721327e-05, 0.0},
      {&kJtskdla, 49.65, 22.55, 9.511496500636e-06, 9.511496500636e-06 * lastRow},
      {&kJtskdla, 47.7, 22.55, 1.3716077774006e-05, 0.0},
      {&kJtskdla, 47.7125, 16.8125, -2.21230297939e-05, 2.21230297939e-05 * rel},
      {&kJtskdla, 49.640, 22.540, 9.65300478128e-06, 9.65300478128e-06 * rel},
      {&kJtskdla, 47.600, 16.700, -2.34851177083e-05, 2.34851177083e-05 * rel},
      {&kJtskdla, 50.000, 23.000, 1.11336976262e-06, 1.11336976262e-06 * rel},
      // S-42: corner and largest value, and the continuation west of the grid.
      {&kS42dfi, 47.6, 16.4, 1.7872551222144e-06, 0.0},
      {&kS42dfi, 47.6, 18.75, 9.5825043728558e-06, 0.0},
      {&kS42dla, 47.6, 16.4, 2.102943009728e-05, 0.0},
      {&kS42dla, 47.6, 16.375, 2.1040142745951e-05, 2.1040142745951e-05 * rel},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(Lookup(*c.Grid, c.Lat, c.Lon), c.Expected, c.Tolerance)
        << c.Grid->Name << " at " << c.Lat << ", " << c.Lon;
  }
}

// The first loop checks continuation beyond the western edge, the second interpolation inside
// cells. Together they compare Lookup with simple formulas on the table values instead of stated
// results.
TEST(CorrectionTablesLookup, ContinuesEdgeCellsAndAveragesCellCentres) {
  for (const GridView* g : {&kS42dfi, &kS42dla}) {
    const double west = Lookup(*g, 47.6, 16.375);
    // One spacing west of the first column t is -1 and u is 0, so the weights are 2 for node (0,
    // 0) and -1 for node (1, 0). For kS42dla this is 2 * 2.102943009728e-05 - 2.1018717448609e-05
    // = 2.1040142745951e-05.
    EXPECT_NEAR(west, 2 * g->At(0, 0) - g->At(1, 0), 1e-11 * std::fabs(west)) << g->Name;
  }
  for (const GridView* g : kAllGrids) {
    // The first cell, one inside and the last one. NumLon - 2 and NumLat - 2 are the highest cell
    // indices, since the cell also needs the nodes one further on.
    for (const auto& [i, j] : {std::pair{0, 0}, std::pair{37, 41}, std::pair{g->NumLon - 2, g->NumLat - 2}}) {
      const double lat = g->LatMin + (j + 0.5) * g->DLat;
      const double lon = g->LonMin + (i + 0.5) * g->DLon;
      // At a cell centre t and u are both 0.5 up to rounding, so each corner has weight 0.25 and
      // the lookup is the plain mean.
      const double mean = (g->At(i, j) + g->At(i + 1, j) + g->At(i, j + 1) + g->At(i + 1, j + 1)) / 4;
      // The tolerance scales with the mean, so a cell chosen here should not have corner values
      // that nearly cancel out.
      EXPECT_NEAR(Lookup(*g, lat, lon), mean, 1e-9 * std::fabs(mean)) << g->Name << " cell " << i << ", " << j;
    }
  }
}

// S-JTSK longitude values are single-precision numbers of degrees written
// to 14 significant digits.
TEST(CorrectionTables, JtskLongitudeValuesHaveSinglePrecisionForm) {
  // The cast rounds to the nearest single-precision number, and widening it back is exact. Writing
  // such a number to 14 significant digits moves it by at most 5e-14 of its size, while an
  // arbitrary double can lie up to about 6e-8 of its size away from the nearest one.
  for (int k = 0; k < kJtskdla.Count(); ++k) {
    const double v = kJtskdla.Values[k];
    const double single = static_cast<float>(v);
    ASSERT_LE(std::fabs(v - single), 5e-14 * std::fabs(single)) << "element " << k;
  }
}

// S-42 values are decimals of at most 14 significant digits: printed to 14
// digits, each reads back as the same double.
TEST(CorrectionTables, S42ValuesHaveAtMost14SignificantDigits) {
  for (const GridView* g : {&kS42dfi, &kS42dla}) {
    for (int k = 0; k < g->Count(); ++k) {
      char text[32];
      // One digit before the point and 13 after it make 14 significant digits. A value such as
      // -2.0739681160769e-05 takes 20 characters and the terminating zero, which fits the buffer.
      std::snprintf(text, sizeof text, "%.13e", g->Values[k]);
      ASSERT_EQ(std::strtod(text, nullptr), g->Values[k]) << g->Name << " element " << k;
    }
  }
}

// A set keeps equal values once, so its size matches the element count just when no value occurs
// twice. A row written over another would leave it at least 257 values short of 32382.
TEST(CorrectionTables, S42LatitudeValuesAreDistinct) {
  const std::set<double> distinct(kS42dfi.Values, kS42dfi.Values + kS42dfi.Count());
  EXPECT_EQ(distinct.size(), static_cast<std::size_t>(kS42dfi.Count()));
}

// Number of nodes reached from (i, j) through edge neighbours of the same
// sign, not counting the nodes in `skip`.
int AreaSize(const GridView& g, int i0, int j0, const std::set<int>& skip) {
  // The start node sets the sign of the area. It is counted even if it stands in `skip`, because
  // that set is consulted for neighbours alone.
  const bool positive = g.At(i0, j0) > 0;
  std::vector<bool> seen(g.Count(), false);
  std::vector<int> stack{j0 * g.NumLon + i0};
  // A node is marked when it goes onto the stack, not when it comes off. Otherwise two neighbours
  // could both push it and it would be counted twice.
  seen[stack.back()] = true;
  int size = 0;
  while (!stack.empty()) {
    const int k = stack.back();
    stack.pop_back();
    ++size;
    // Undoes the flat index: with 257 columns, 12077 gives column 255 and row 46.
    const int i = k % g.NumLon, j = k / g.NumLon;
    // Nodes that touch at a corner are not joined, so two areas meeting diagonally count as
    // separate.
    const int next[4][2] = {{i - 1, j}, {i + 1, j}, {i, j - 1}, {i, j + 1}};
    for (const auto& n : next) {
      // This has to come before the flat index is formed. Column -1 of row 1 would become element
      // 256, which is a real node but the last one of row 0.
      if (n[0] < 0 || n[0] >= g.NumLon || n[1] < 0 || n[1] >= g.NumLat) continue;
      const int m = n[1] * g.NumLon + n[0];
      if (seen[m] || skip.count(m) || (g.Values[m] > 0) != positive) continue;
      seen[m] = true;
      stack.push_back(m);
    }
  }
  return size;
}

// The grid must split into one connected positive area, one connected negative area and a single
// negative node inside the positive one. Flood fills prove the connection, and the checks after
// them fix where the dividing line runs.
TEST(CorrectionTables, S42LatitudeSignPattern) {
  const GridView& g = kS42dfi;
  // The single negative node, and the last rows and columns in which positive values may stand.
  // All are zero-based indices.
  constexpr int loneColumn = 78, loneRow = 56;
  constexpr int lastPositiveRow = 74, lastPositiveColumn = 216;
  constexpr int westLastPositiveRow = 35, southLastPositiveColumn = 205;

  EXPECT_LT(g.At(loneColumn, loneRow), 0.0);
  // Walks the 3 by 3 block around the lone node and leaves out the centre. With all eight
  // neighbours positive, the node has no link to the negative area, not even by a corner.
  for (int dj = -1; dj <= 1; ++dj) {
    for (int di = -1; di <= 1; ++di) {
      if (di != 0 || dj != 0) {
        EXPECT_GT(g.At(loneColumn + di, loneRow + dj), 0.0) << di << ", " << dj;
      }
    }
  }

  int positives = 0;
  for (int k = 0; k < g.Count(); ++k) positives += g.Values[k] > 0;
  const std::set<int> lone{loneRow * g.NumLon + loneColumn};
  // ASSERT is used because the fill takes its sign from this node; if it were negative, the next
  // count would describe the other area.
  ASSERT_GT(g.At(0, 0), 0.0);  // the positive area lies in the south
  // The fill from the corner reaches as many nodes as there are positive values in the whole grid,
  // so no positive node stands apart.
  EXPECT_EQ(AreaSize(g, 0, 0, {}), positives);
  ASSERT_LT(g.At(g.NumLon - 1, g.NumLat - 1), 0.0);
  // Whatever is not positive is negative, as zeros are ruled out by an earlier test. The 1 taken
  // off is the lone node, which `skip` keeps out of the fill's count as well.
  EXPECT_EQ(AreaSize(g, g.NumLon - 1, g.NumLat - 1, lone), g.Count() - positives - 1);

  // The line between the areas meets the edge twice: on the western edge
  // and on the southern edge.
  for (int j = 0; j < g.NumLat; ++j) {
    // Comparing two truth values checks both directions: rows 0 to 35 must be positive and all
    // rows above must not be.
    EXPECT_EQ(g.At(0, j) > 0, j <= westLastPositiveRow) << "western edge, row " << j;
  }
  for (int i = 0; i < g.NumLon; ++i) {
    EXPECT_EQ(g.At(i, 0) > 0, i <= southLastPositiveColumn) << "southern edge, column " << i;
  }

  // From the row where the line leaves the western edge to the last row
  // with positive values, each row holds fewer positive nodes than the one
  // before it.
  auto positivesInRow = [&g](int j) {
    int n = 0;
    for (int i = 0; i < g.NumLon; ++i) n += g.At(i, j) > 0;
    return n;
  };
  // Makes sure that row 74 really holds a positive value, so the limit is reached and not merely
  // respected.
  EXPECT_GT(positivesInRow(lastPositiveRow), 0);
  // Starts one row after the last positive one on the western edge, so the first comparison is row
  // 36 against row 35.
  for (int j = westLastPositiveRow + 1; j <= lastPositiveRow; ++j) {
    EXPECT_LT(positivesInRow(j), positivesInRow(j - 1)) << "row " << j;
  }
  for (int j = 0; j < g.NumLat; ++j) {
    for (int i = 0; i < g.NumLon; ++i) {
      // The column limit holds for all rows together, and so lies further east than column 205,
      // where the southern edge changes sign.
      if (j > lastPositiveRow || i > lastPositiveColumn) {
        ASSERT_LT(g.At(i, j), 0.0) << "(" << i << ", " << j << ")";
      }
    }
  }
}

// S-JTSK longitude: negative in the west, positive in the east. Each row
// changes sign once, except that one node, (119, 72), is negative between
// two positive neighbours; it is the only negative value east of a positive
// one in its row.
TEST(CorrectionTables, JtskLongitudeRowsChangeSignOnce) {
  const GridView& g = kJtskdla;
  constexpr int loneColumn = 119, loneRow = 72;
  for (int j = 0; j < g.NumLat; ++j) {
    EXPECT_LT(g.At(0, j), 0.0) << "row " << j;
    EXPECT_GT(g.At(g.NumLon - 1, j), 0.0) << "row " << j;
    // Starts afresh for each row. Once a positive value has been met it stays true to the row's
    // end, so a later negative value means a second change of sign.
    bool positiveSeen = false;
    for (int i = 0; i < g.NumLon; ++i) {
      const double v = g.At(i, j);
      if (v < 0 && positiveSeen) {
        // The lone node is allowed but not demanded here; the two checks after the loop require
        // its neighbours to be positive, and its own negative value is pinned among the fixed
        // nodes.
        EXPECT_TRUE(i == loneColumn && j == loneRow) << "negative east of a positive at (" << i << ", " << j << ")";
      }
      positiveSeen = positiveSeen || v > 0;
    }
  }
  EXPECT_GT(g.At(loneColumn - 1, loneRow), 0.0);
  EXPECT_GT(g.At(loneColumn + 1, loneRow), 0.0);
}

// Compares the two end nodes of each row, with the signs the other way round from kJtskdla: row 0
// starts at about 2.10e-5 and ends at about -2.01e-5.
TEST(CorrectionTables, S42LongitudeRowsFallFromPositiveToNegative) {
  const GridView& g = kS42dla;
  for (int j = 0; j < g.NumLat; ++j) {
    EXPECT_GT(g.At(0, j), 0.0) << "row " << j;
    EXPECT_LT(g.At(g.NumLon - 1, j), 0.0) << "row " << j;
  }
}

}  // namespace
