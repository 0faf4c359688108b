// Test helper: fills a correction grid with a known field, so that the
// corrections a conversion applies can be computed by hand.
#pragma once

template <class TGrid, class TField>
void FillGrid(TGrid& grid, TField field)
{
    for (int j = 0; j < grid.NumLat; ++j) {
        for (int i = 0; i < grid.NumLon; ++i) {
            grid.Values[j][i] = field(grid.LatMin + j * grid.DLat, grid.LonMin + i * grid.DLon);
        }
    }
}
