// A map grid over an n x n map (row by row 10, 20, ...) with both axes and
// the two live values of its working point, offline: for the grid's tests
// and benchmarks.
#pragma once

#include <cstdint>

#include "QevGrid.h"
#include "QevMatrix.h"
#include "QevNumber.h"
#include "QevVector.h"
#include "WinMessages.h"

namespace qevtest {

struct MapGridFixture {
    TQevMatrix map;
    TQevVector cols, rows;
    TQevNumber rpm, load;
    TQevGrid grid;

    explicit MapGridFixture(int n)
    {
        map.SetDataLength(2);
        map.SetColCount(n);
        map.SetRowCount(n);
        cols.SetDataLength(2);
        rows.SetDataLength(2);
        cols.SetArrayDimension(n);
        rows.SetArrayDimension(n);
        for (int i = 0; i < n; ++i) {
            cols.SetRawValue(i, 1000 * (i + 1));
            rows.SetRawValue(i, 10 * (i + 1));
            for (int j = 0; j < n; ++j)
                map.SetRawValue(i, j, 10 * (i * n + j + 1));
        }
        rpm.SetDataLength(2);
        load.SetDataLength(2);
        grid.ColReferences()->SetData(&cols);
        grid.RowReferences()->SetData(&rows);
        grid.SetData(&map);
    }

    // The working point on the live values, shown with its active references.
    void followLive()
    {
        TGridWorkingPoint *wp = grid.WorkingPoint();
        wp->SetHorizontalPosition(&rpm);
        wp->SetVerticalPosition(&load);
        wp->SetEnabled(true);
        wp->SetVisible(true);
        wp->SetShowActiveRef(true);
    }

    // New live values, told as the data module tells them.
    void live(int h, int v)
    {
        rpm.SetRawValue(h);
        load.SetRawValue(v);
        rpm.Broadcast(qev::CM_DATACHANGED, reinterpret_cast<intptr_t>(&rpm), 0);
    }
};

}  // namespace qevtest
