// A header that promises more nodes than its file holds is refused before
// anything is allocated for them. A program of its own, since it replaces
// operator new to count the bytes asked of it (CountingNew.cpp).
#include "grids/Gridimport.h"
#include "tests/grids/CountingNew.h"
#include "tests/grids/GridFiles.h"
#include "tests/support/DialogScript.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Strings = std::vector<std::string>;

// 21,000 x 21,000 nodes are 1.76 GB of floats: a 56-byte Surfer 6 file or a
// 512-byte Geosoft file (either orientation) that claims them is refused at
// once with the node read's message. The negative reserve makes any window
// count as fitting memory, so the test does not depend on the machine.
TEST(GridAllocation, HeaderPromisingMoreThanTheFileIsRefusedBeforeAllocating)
{
    gridtest::TTempDir dir;
    struct TCase {
        const char* name;
        gridtest::TBytes bytes;
    };
    std::vector<TCase> cases;
    cases.push_back({"surfer", gridtest::TSurferGrid{21000, 21000, 0, 20999, 0, 20999, {}}.Bytes()});
    for (std::int32_t kx : {1, -1}) {
        gridtest::TGeosoftGrid g;
        g.NE = g.NV = 21000;
        g.KX = kx;
        g.DE = g.DV = 1;
        cases.push_back({kx == 1 ? "geosoft rows" : "geosoft columns", g.Bytes()});
    }
    for (const TCase& k : cases) {
        SCOPED_TRACE(k.name);
        const std::string path = dir.Path(k.name);
        k.bytes.Write(path);
        testsupport::DialogScript script;
        TGridImport g;
        g.MemoryReserve = -1e12;
        const std::size_t before = gridtest::RequestedBytes();
        EXPECT_FALSE(g.LoadGrid(path, 0, 0, 0, 0, 0));
        EXPECT_LT(gridtest::RequestedBytes() - before, std::size_t{1} << 20);
        EXPECT_EQ(script.Messages(),
                  (Strings{"Error by reading grid",
                           "Uknown grid format - allowed format are Surfer6 binary or Geosoft DOS"}));
        EXPECT_EQ(g.FileHandle, -1);
        EXPECT_EQ(g.InMemory, 0);
    }
    // The count sees what a load allocates: a file that holds its
    // 600 x 600 nodes gets their 1.44 MB.
    const std::string whole = dir.Path("whole");
    gridtest::SurferGrid(600, 600, 0, 0, 1, 1, [](int, int) { return 1.0f; }).Bytes().Write(whole);
    TGridImport g;
    g.MemoryReserve = -1e12;
    const std::size_t before = gridtest::RequestedBytes();
    ASSERT_TRUE(g.LoadGrid(whole, 0, 0, 0, 0, 0));
    EXPECT_EQ(g.InMemory, 1);
    EXPECT_GE(gridtest::RequestedBytes() - before, std::size_t{600} * 600 * sizeof(float));
}
